<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Abrir...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Salvar...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Executar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;juda</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;ajuda...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>Site da OMBRI</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>Sobre a OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferências...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Página inicial do %1...</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Processamento em lote...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Arquivos recentes</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Select Color</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Load image from file</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>HINT_LoadImage</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Save result image into file</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>HINT_SaveImage</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Print result image on printer</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>HINT_Print</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>HINT_Help</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>HINT_Info</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Apply the result to the image</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>HINT_Apply</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>BTN_OPTION_HINT</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>HINT_Run</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Cancel the result</translation>
    </message>
    <message>
        <source>HINT_Cancel</source>
        <translation>HINT_Cancel</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>BTN_UNDO_HINT</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>BTN_REDO_HINT</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Batch processing</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>BTN_BATCH_HINT</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>BTN_SHARE_HINT</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>HINT_Notifications</source>
        <translation>HINT_Notifications</translation>
    </message>
</context>
<context>
    <name>Ombri::GPU::GPUWidget</name>
    <message>
        <source>Please send the newest log file (Ombri_N.log, the one with the highest number N) from %1 to support@clarifex.example.</source>
        <translation>Please send the newest log file (Ombri_N.log, the one with the highest number N) from %1 to support@clarifex.example.</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>No graphic 3d accelerator has been found.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Videocard &lt;%1&gt; not supported required caps:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Too small texture size: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Not enough blend stages: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Not supported texture format: %1
</translation>
    </message>
</context>
<context>
    <name>Ombri::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Share on %1</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Don&apos;t save</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Do you want to save the changes?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Do you want to save the changes to %1?</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>To set a tab mode or anything split mode</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>To swap views in split mode</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>To set a color of view background</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>WarningDlg</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Question, Warning or Message</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Compilation Progress</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>Preparing for GPU acceleration...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Process will be canceled, you are assured ?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Process is canceled, wait for end...</translation>
    </message>
</context>
<context>
    <name>PrintDlgClass</name>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>inches</translation>
    </message>
</context>
<context>
    <name>PrintFiler</name>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>in</source>
        <translation>in</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>No printer found</translation>
    </message>
    <message>
        <source>Printing was cancelled.</source>
        <translation>Printing was cancelled.</translation>
    </message>
    <message>
        <source>The printed image is smaller than one printer dot.</source>
        <translation>The printed image is smaller than one printer dot.</translation>
    </message>
    <message>
        <source>The printer refused a new sheet.</source>
        <translation>The printer refused a new sheet.</translation>
    </message>
    <message>
        <source>No valid printer.</source>
        <translation>No valid printer.</translation>
    </message>
    <message>
        <source>No file to print into.</source>
        <translation>No file to print into.</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>The file cannot be written: %1</translation>
    </message>
    <message>
        <source>The printer cannot be opened for painting.</source>
        <translation>The printer cannot be opened for painting.</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>Printing failed.</translation>
    </message>
    <message>
        <source>Sheets already sent to the printer: %1</source>
        <translation>Sheets already sent to the printer: %1</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Print copies</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Page Setup</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Reset margins</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Fit to Page</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>inches</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Print Frame</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copies per Page</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Horizontally</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Vertically</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Glue Margins</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Page Numbers</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Lines of the cut</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Poster</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
