<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Save...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Help...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>OMBRI web-site</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>About OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferences...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Go To %1 Home Page</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Batch processing...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Recent Files</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Open Image</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Save Image As</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>About the Program</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Batch Processing</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Open Image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens an image for processing. Right mouse click on this button displays the list of recent files.&lt;br&gt;You can also drag the  image into the workspace of the program.</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Save Image As&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens the &lt;b&gt;Save As&lt;/b&gt; dialog to save the processed image.</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Print&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens the &lt;b&gt;Print&lt;/b&gt; dialog.</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Help&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The Help files are copied to your computer during the installation of the program.&lt;br&gt;Press this button to open the help files of the program. The hot key is &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;About the Program&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens the &lt;b&gt;About&lt;/b&gt; window with the program&apos;s version, its copyright and the address of its web site.</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Apply&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button applies the result to the image and closes the plugin.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Preferences&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens the &lt;b&gt;Preferences&lt;/b&gt; dialog box for changing the program&apos;s options.</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Run &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button starts image processing with the current settings. &lt;br&gt;When you change other parameters, you have to press the button  to have the image processed once again with the new settings.</translation>
    </message>
    <message>
        <source>HINT_Cancel</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Cancel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click the button to close the plugin without saving the changes.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Undo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use the button to cancel the last operation. It is possible to cancel several operations in a row.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Redo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use the button to return the last cancelled operation. It is possible to return several operations in a row.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Batch Processing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens the &lt;b&gt;Batch Processing&lt;/b&gt; dialog to automatically process a series of images.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Share&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button lets posting pictures from the program to the social networks.</translation>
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
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Notifications&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;It opens the Notification Panel with the latest news about the program.</translation>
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
