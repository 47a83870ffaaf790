<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Seleziona colore</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canali</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Fondi se</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Questo livello</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Livello sottostante</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Passaggio</translation>
    </message>
    <message>
        <source>HINT_PassThrough</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Passaggio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I livelli del gruppo si fondono con i livelli sottostanti come se non fossero in un gruppo.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>HINT_Normal</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Normale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra il livello così com’è; i livelli sottostanti traspaiono solo dove è trasparente.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolvi</translation>
    </message>
    <message>
        <source>HINT_Dissolve</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dissolvi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sostituisce pixel casuali del livello con i livelli sottostanti, tanto più numerosi quanto minore è l'opacità.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Scurisci</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Scurisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mantiene, canale per canale, il valore più scuro tra il livello e i livelli sottostanti.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Moltiplica</translation>
    </message>
    <message>
        <source>HINT_Multiply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Moltiplica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Moltiplica il livello per i livelli sottostanti: il risultato è sempre più scuro e il bianco non cambia nulla.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Brucia colore</translation>
    </message>
    <message>
        <source>HINT_ColorBurn</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Brucia colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scurisce i livelli sottostanti in base al livello e ne aumenta il contrasto; il bianco non cambia nulla.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Schiarisci</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Schiarisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mantiene, canale per canale, il valore più chiaro tra il livello e i livelli sottostanti.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Scolora</translation>
    </message>
    <message>
        <source>HINT_Screen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Scolora&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Moltiplica i colori inversi: il risultato è sempre più chiaro e il nero non cambia nulla.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Colore scherma</translation>
    </message>
    <message>
        <source>HINT_ColorDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Colore scherma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schiarisce i livelli sottostanti in base al livello e ne riduce il contrasto; il nero non cambia nulla.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Scherma lineare</translation>
    </message>
    <message>
        <source>HINT_LinearDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Scherma lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Somma il livello ai livelli sottostanti, schiarendoli; il nero non cambia nulla.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sovrapponi</translation>
    </message>
    <message>
        <source>HINT_Overlay</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sovrapponi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Moltiplica o scolora in base ai livelli sottostanti: le loro luci e ombre restano, mentre i colori del livello si mescolano.</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luce soffusa</translation>
    </message>
    <message>
        <source>HINT_SoftLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luce soffusa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scurisce o schiarisce delicatamente in base al livello: più chiaro del grigio medio schiarisce, più scuro scurisce.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luce intensa</translation>
    </message>
    <message>
        <source>HINT_HardLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luce intensa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Moltiplica o scolora in base al livello, come se una luce dura illuminasse i livelli sottostanti.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenza</translation>
    </message>
    <message>
        <source>HINT_Difference</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Differenza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sottrae il più scuro dei due valori dal più chiaro: le aree uguali diventano nere.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Esclusione</translation>
    </message>
    <message>
        <source>HINT_Exclusion</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Esclusione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come Differenza, ma con meno contrasto: il grigio medio resta grigio.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>HINT_Subtract</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sottrai&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sottrae il livello dai livelli sottostanti: il risultato è più scuro.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividi</translation>
    </message>
    <message>
        <source>HINT_Divide</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dividi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Divide i livelli sottostanti per il livello: il risultato è più chiaro.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Apri immagine</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salva immagine con nome</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Informazioni sul programma</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Esegui</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in serie</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Condividi</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Apri immagine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre un'immagine da elaborare. Con un clic destro su questo pulsante si visualizza l'elenco dei file recenti.&lt;br&gt;È anche possibile trascinare l'immagine nell'area di lavoro del programma.</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salva immagine con nome&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Salva con nome&lt;/b&gt; per salvare l'immagine elaborata.</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Stampa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Stampa&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Guida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I file della guida vengono copiati sul computer durante l'installazione del programma.&lt;br&gt;Premere questo pulsante per aprire la guida del programma. Il tasto di scelta rapida è &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Informazioni sul programma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Informazioni&lt;/b&gt; con la versione del programma, il copyright e l'indirizzo del sito web.</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Applica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante applica il risultato all'immagine e chiude il plug-in.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Preferenze&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Preferenze&lt;/b&gt; per modificare le opzioni del programma.</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Esegui &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante avvia l'elaborazione dell'immagine con le impostazioni correnti. &lt;br&gt;Se si modificano altri parametri, premere di nuovo il pulsante per elaborare l'immagine con le nuove impostazioni.</translation>
    </message>
    <message>
        <source>HINT_Cancel</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Annulla&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul pulsante per chiudere il plug-in senza salvare le modifiche.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Annulla&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Usare il pulsante per annullare l'ultima operazione. È possibile annullare più operazioni di seguito.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ripeti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Usare il pulsante per ripristinare l'ultima operazione annullata. È possibile ripristinare più operazioni di seguito.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elaborazione in serie&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Elaborazione in serie&lt;/b&gt; per elaborare automaticamente una serie di immagini.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Condividi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante consente di pubblicare immagini dal programma sui social network.</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>Colore di protezione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Colore di protezione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il colore che copre la parte della foto fuori dal riquadro di ritaglio. Fare clic sul campione per scegliere un altro colore; &lt;b&gt;Opacità&lt;/b&gt; imposta quanto copre.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacità:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Dimensione non valida per il ritaglio.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>Area di ritaglio fuori dal rettangolo di origine.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Libero</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzato</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Originale</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Pollice</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centimetro</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Proporzioni</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Dimensione fissa</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Livello %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Gruppo %1</translation>
    </message>
    <message>
        <source>Snapshot %1</source>
        <translation>Istantanea %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>No layer selected</source>
        <translation>Nessun livello selezionato</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Più di un livello selezionato</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>I dati del livello non sono di tipo raster</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Livello non accessibile</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Tutti i dati del livello sono bloccati</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Area di lavoro non definita</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Area di lavoro in una transazione</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Strumento Taglierina&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Taglia i bordi della foto. Trascinare il riquadro sull'immagine o digitarne la dimensione nel pannello di ritaglio, scegliere proporzioni fisse se si desidera, quindi premere &lt;b&gt;OK&lt;/b&gt; per ritagliare o &lt;b&gt;Annulla&lt;/b&gt; per lasciare la foto com’era.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Strumento Mano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sposta l'immagine nella finestra: trascinarla per vederne altre parti. Fare doppio clic sul pulsante per adattare l'intera immagine alla finestra.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Strumento Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sull'immagine per ingrandire, oppure trascinare un riquadro attorno alla parte da ingrandire. Tenere premuto &lt;b&gt;Alt&lt;/b&gt; e fare clic per ridurre. Fare doppio clic sul pulsante per mostrare l'immagine alla scala originale.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Image types</source>
        <translation>Immagini</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>Immagini RAW</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Mostra opzioni</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Seleziona il file da aprire</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Seleziona i file da aprire</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Nascondi opzioni</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Annullato dall'utente</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Salva con nome</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 esiste già.
Sostituirlo?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Crescente</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Decrescente</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>Nella cartella:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Cartella</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nome file</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Rinomina</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Elimina</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>&amp;Mostra file nascosti</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nuova cartella</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordina</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
File non trovato.
Verificare che il nome del file indicato sia corretto.</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Spazio colore</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profondità di bit</translation>
    </message>
    <message>
        <source>Ombri Info</source>
        <comment>Attention</comment>
        <translation>Info Ombri</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Attenzione! Dati persi:</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Errore di lettura!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Errore di posizionamento!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Errore di scrittura!</translation>
    </message>
    <message>
        <source>Unsupported bitmap header!</source>
        <translation>Intestazione bitmap non supportata!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Spazio colore non supportato!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Impossibile aprire il file</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>L'immagine è troppo grande!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profondità di bit non supportata!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>The %1 metadata is too large for a JPEG file and was not saved.</source>
        <translation>I metadati %1 sono troppo grandi per un file JPEG e non sono stati salvati.</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Eccezione sconosciuta</translation>
    </message>
    <message>
        <source>Too many scans in the JPEG data!</source>
        <translation>Troppe scansioni nei dati JPEG!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Impossibile creare JpegFileStruct!</translation>
    </message>
    <message>
        <source>JPEG data ends before the last row!</source>
        <translation>I dati JPEG terminano prima dell'ultima riga!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Errore CRC!</translation>
    </message>
    <message>
        <source>Image data ends before the last row!</source>
        <translation>I dati dell'immagine terminano prima dell'ultima riga!</translation>
    </message>
    <message>
        <source>Missing 'IDAT' chunk!</source>
        <translation>Blocco 'IDAT' mancante!</translation>
    </message>
    <message>
        <source>Missing 'IEND' chunk!</source>
        <translation>Blocco 'IEND' mancante!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>File danneggiato!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>La larghezza dell'immagine è zero!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>L'altezza dell'immagine è zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profondità di bit non valida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Tipo di colore non valido!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Metodo di compressione sconosciuto!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Metodo di filtro sconosciuto!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Metodo di interlacciamento sconosciuto!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Dimensione della tavolozza non valida!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Metodo di compressione del profilo sconosciuto!</translation>
    </message>
    <message>
        <source>Can not compress the color profile!</source>
        <translation>Impossibile comprimere il profilo colore!</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato di file non valido</translation>
    </message>
    <message>
        <source>The image cannot be converted to the colour space of this format</source>
        <translation>L'immagine non può essere convertita nello spazio colore di questo formato</translation>
    </message>
    <message>
        <source>Unsupported file</source>
        <translation>File non supportato</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>Impossibile creare DngFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compressione non supportata: %1</translation>
    </message>
    <message>
        <source>Can not create OrfFileStruct!</source>
        <translation>Impossibile creare OrfFileStruct!</translation>
    </message>
    <message>
        <source>Can not create PefFileStruct!</source>
        <translation>Impossibile creare PefFileStruct!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>Impossibile creare RafFileStruct!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Tag non valido!</translation>
    </message>
    <message>
        <source>Unsupported file: no colour filter pattern</source>
        <translation>File non supportato: nessuno schema del filtro colore</translation>
    </message>
    <message>
        <source>Can not create Rw2FileStruct!</source>
        <translation>Impossibile creare Rw2FileStruct!</translation>
    </message>
    <message>
        <source>Unsupported compression</source>
        <translation>Compressione non supportata</translation>
    </message>
    <message>
        <source>Can not create SrwFileStruct!</source>
        <translation>Impossibile creare SrwFileStruct!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lettura oltre la fine del file!</translation>
    </message>
    <message>
        <source>The file %1 is read-only.</source>
        <translation>Il file %1 è di sola lettura.</translation>
    </message>
    <message>
        <source>Camera raw files (%1) cannot be opened yet</source>
        <translation>I file raw della fotocamera (%1) non possono ancora essere aperti</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Il file è sequenziale!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Impossibile creare TiffFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Formato del campione non supportato!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Predittore non supportato!</translation>
    </message>
    <message>
        <source>Can not write the color profile!</source>
        <translation>Impossibile scrivere il profilo colore!</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, the limit of TIFF!</source>
        <translation>Il file supererebbe 4 GiB, il limite del formato TIFF!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Tag TIFF non valido!</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Dopo</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Prima</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Apri...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Salva...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>S&amp;tampa...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Esegui</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Guida</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Guida...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>Sito web OMBRI</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>Informazioni su OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferenze...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci da</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Vai alla home page di %1</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Elaborazione in serie...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Notifiche</translation>
    </message>
    <message>
        <source>HINT_Notifications</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Notifiche&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apre il pannello delle notifiche con le ultime novità sul programma.</translation>
    </message>
</context>
<context>
    <name>Ombri::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Adatta immagine</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Navigatore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Qui è possibile spostarsi nell'immagine e cambiarne la scala. Il riquadro mostra la parte dell'immagine ora visibile nella finestra dell'immagine. Trascinare il riquadro per rendere visibili altre parti dell'immagine. Usare il cursore o i pulsanti &lt;b&gt;+&lt;/b&gt; e &lt;b&gt;-&lt;/b&gt; per cambiare la scala. Il menu a discesa offre alcuni fattori di uso frequente.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigatore</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Riduci scala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumenta scala</translation>
    </message>
</context>
<context>
    <name>Ombri::GPU::GPUWidget</name>
    <message>
        <source>Please send the newest log file (Ombri_N.log, the one with the highest number N) from %1 to support@clarifex.example.</source>
        <translation>Inviare il file di log più recente (Ombri_N.log, quello con il numero N più alto) da %1 a support@clarifex.example.</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Non è stato trovato alcun acceleratore grafico 3D.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La scheda video &lt;%1&gt; non ha le capacità richieste:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Dimensione delle texture troppo piccola: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Stadi di fusione insufficienti: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato di texture non supportato: %1
</translation>
    </message>
</context>
<context>
    <name>Ombri::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Condividi su %1</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Accesso effettuato come </translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Cartella di caricamento</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nuovo album</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Seleziona album:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Pubblica per conto di </translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Il programma richiede l'accesso ai tuoi album fotografici e il permesso di pubblicazione per caricare foto per tuo conto</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr. Flickr is a trademark of its owner.</source>
        <translation>Questo prodotto usa l'API di Flickr ma non è approvato né certificato da Flickr. Flickr è un marchio del rispettivo proprietario.</translation>
    </message>
    <message>
        <source>Publishing</source>
        <translation>Pubblicazione</translation>
    </message>
    <message>
        <source>Publishing is not available while the program runs as root.</source>
        <translation>La pubblicazione non è disponibile mentre il programma è eseguito come root.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Realizzato con </translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Pubblicazione su %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparazione dell'immagine...</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Si è verificato un errore!</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Premere 'Accedi' per accedere a %1</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Scrivi qualcosa:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Immagine pubblicata. Premere 'Mostra' per vederla</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>The dialog is closed</source>
        <translation>La finestra è chiusa</translation>
    </message>
    <message>
        <source>The address of the %1 service is not an https address</source>
        <translation>L'indirizzo del servizio %1 non è un indirizzo https</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Seleziona blog:</translation>
    </message>
</context>
<context>
    <name>OmbriFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Avanti</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Livello superiore</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Nuova cartella</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Elenco</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Dettagli</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Miniature</translation>
    </message>
</context>
<context>
    <name>OmbriFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Data di modifica</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Proprietà dell'immagine</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>File recenti</translation>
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
        <translation>pollici</translation>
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
        <translation>poll.</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Nessuna stampante trovata</translation>
    </message>
    <message>
        <source>Printing was cancelled.</source>
        <translation>La stampa è stata annullata.</translation>
    </message>
    <message>
        <source>The printed image is smaller than one printer dot.</source>
        <translation>L'immagine stampata è più piccola di un punto della stampante.</translation>
    </message>
    <message>
        <source>The printer refused a new sheet.</source>
        <translation>La stampante ha rifiutato un nuovo foglio.</translation>
    </message>
    <message>
        <source>No valid printer.</source>
        <translation>Nessuna stampante valida.</translation>
    </message>
    <message>
        <source>No file to print into.</source>
        <translation>Nessun file su cui stampare.</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>Impossibile scrivere il file: %1</translation>
    </message>
    <message>
        <source>The printer cannot be opened for painting.</source>
        <translation>Impossibile aprire la stampante per il disegno.</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>Stampa non riuscita.</translation>
    </message>
    <message>
        <source>Sheets already sent to the printer: %1</source>
        <translation>Fogli già inviati alla stampante: %1</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Numero di copie</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Orizzontale</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Verticale</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientamento</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Imposta pagina</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Ripristina margini</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Adatta alla pagina</translation>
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
        <translation>pollici</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Cornice di stampa</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Colore di sfondo</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copie per pagina</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>In orizzontale</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>In verticale</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Spaziatura</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Pagina</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pagine</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Margini di incollaggio</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Numeri di pagina</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Linee di taglio</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Poster</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Stampa...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automatico</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>Eliminare davvero «%1»?</translation>
    </message>
    <message>
        <source>Delete the folder %1 and everything in it?</source>
        <translation>Eliminare la cartella %1 e tutto il suo contenuto?</translation>
    </message>
    <message>
        <source>Could not delete %1.</source>
        <translation>Impossibile eliminare %1.</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nuova cartella</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 TB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 byte</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;Non salvare</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salva</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Salvare le modifiche?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Salvare le modifiche a %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pollici</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimetri</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimetri</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punti</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Pica</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Percentuale</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimi (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverti l'ordine delle righe</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlacciato</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuna</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation>PackBits</translation>
    </message>
    <message>
        <source>Deflate</source>
        <translation>Deflate</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>Division</source>
        <translation>Suddivisione</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Intera</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>A strisce</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>A riquadri</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Righe per striscia</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Larghezza riquadro</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Altezza riquadro</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordine dei byte</translation>
    </message>
    <message>
        <source>Intel (LSB)</source>
        <translation>Intel (LSB)</translation>
    </message>
    <message>
        <source>Motorola (MSB)</source>
        <translation>Motorola (MSB)</translation>
    </message>
    <message>
        <source>Pixel order</source>
        <translation>Ordine dei pixel</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Interlacciato (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Per canale (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualità JPEG</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Riempimento forma</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Colore traccia</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Colore carattere</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Colore corrente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul campione per scegliere un altro colore.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Allinea al livello</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Ruota </translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussa</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Valori predefiniti</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Passa dalla modalità a schede alla vista divisa</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Scambia le viste nella vista divisa</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Imposta il colore di sfondo della vista</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Crop Tool</source>
        <translation>Strumento Taglierina</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Strumento Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Strumento Zoom</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Messaggio</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Domanda, avviso o messaggio</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Avanzamento della compilazione</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>Preparazione dell'accelerazione GPU...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Interrompere davvero l'elaborazione?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Interruzione dell'elaborazione, attendere...</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Pubblicazione</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Etichetta</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Disconnetti</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nuovo album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostra</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
</TS>
