<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in serie</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Preparazione...</translation>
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
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in serie</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Cartella di origine</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Cartella di destinazione</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Includi sottocartelle</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Salva come</translation>
    </message>
    <message>
        <source>Target Filename</source>
        <translation>Nome file di destinazione</translation>
    </message>
    <message>
        <source>Original filename</source>
        <translation>Nome file originale</translation>
    </message>
    <message>
        <source>Add suffix</source>
        <translation>Aggiungi suffisso</translation>
    </message>
    <message>
        <source>New name (with numbering)</source>
        <translation>Nuovo nome (con numerazione)</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Avvia</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, qualità massima</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, qualità alta</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, qualità media</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, profondità originale</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, profondità originale</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nome della cartella di origine non valido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nome della cartella di destinazione non valido</translation>
    </message>
    <message>
        <source>Invalid name template</source>
        <translation>Modello di nome non valido</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Time remain</source>
        <translation>Tempo rimanente</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>hour(s)</source>
        <translation>ora/e</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>giorno/i</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>e altri %n</numerusform>
            <numerusform>e altri %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nome della cartella di origine non valido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nome della cartella di destinazione non valido</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Scansione delle cartelle</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>Non ci sono file di tipo supportato</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Impossibile creare la cartella</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Elaborazione di %1 su %2</translation>
    </message>
    <message>
        <source>Cannot save</source>
        <translation>Impossibile salvare</translation>
    </message>
    <message>
        <source>Unknown filter mode</source>
        <translation>Modalità di filtro sconosciuta</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Gray</source>
        <translation>Scala di grigi</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rosso</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Giallo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Nero</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>a</source>
        <translation>a</translation>
    </message>
    <message>
        <source>b</source>
        <translation>b</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Colori</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>CMYK</source>
        <translation>CMYK</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminanza</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Sconosciuto</translation>
    </message>
</context>
<context>
    <name>Clarifex</name>
    <message>
        <source>Clarifex preset</source>
        <translation>Predefinito Clarifex</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Importa predefiniti</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Esporta predefiniti</translation>
    </message>
    <message>
        <source>Preview Size</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Veloce</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefiniti</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>HINT_PreviewSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Anteprima&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imposta la dimensione a cui viene calcolato il risultato mentre si modificano le impostazioni. Spostare il cursore a sinistra per un'anteprima più veloce e approssimativa, a destra per il risultato a piena qualità. L'immagine salvata viene sempre calcolata a dimensione piena.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/8</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Anteprima: Veloce&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il risultato viene calcolato sull'immagine ridotta a 1/8 della sua dimensione: la risposta più rapida mentre si provano le impostazioni.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/4</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Anteprima: 1/4&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il risultato viene calcolato sull'immagine ridotta a un quarto della sua dimensione.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/2</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Anteprima: 1/2&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il risultato viene calcolato sull'immagine ridotta a metà della sua dimensione: più dettaglio, sempre veloce.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1:1</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Anteprima: HQ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il risultato viene calcolato alla dimensione piena dell'immagine, esattamente come verrà salvato. Sulle foto grandi è l'opzione più lenta.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elenco predefiniti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Selezionare un predefinito dall'elenco.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salva predefinito&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva le impostazioni correnti come predefinito.&lt;br&gt;A questo scopo digitare il nome del nuovo predefinito nel campo &lt;b&gt;Predefiniti&lt;/b&gt; e premere il pulsante &lt;b&gt;Salva&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elimina predefinito&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Premere il pulsante per eliminare il predefinito selezionato.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ripristina predefinito&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ripristina le impostazioni di default del predefinito corrente.</translation>
    </message>
</context>
<context>
    <name>ClarifexFLParams</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discretizzazione</translation>
    </message>
    <message>
        <source>Hint_Discretization</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Discretizzazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imposta quanto finemente viene suddivisa la gamma tonale nel calcolo dei dettagli. Più livelli danno transizioni più morbide, ma richiedono più tempo.</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Hint_Lowlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ombre&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schiarisce le parti scure della foto e fa emergere i dettagli nascosti in esse. Spostare il cursore a destra per aprire le ombre; 0 le lascia invariate.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Hint_Highlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scurisce le parti più chiare della foto e ne recupera i dettagli. Spostare il cursore a destra per contenere cieli luminosi e superfici chiare; 0 le lascia invariate.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Hint_Saturation_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Saturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modifica l'intensità dei colori. Spostare il cursore a destra per colori più ricchi, a sinistra per colori più tenui; la posizione centrale li lascia invariati.</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Contrasto sfumature</translation>
    </message>
    <message>
        <source>Hint_DetailsCoarse</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Contrasto sfumature&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rafforza il contrasto delle grandi aree e delle transizioni morbide, dando alla foto più profondità. Valori più alti accentuano i passaggi tra le forme grandi.</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Livello di dettaglio</translation>
    </message>
    <message>
        <source>Hint_DetailsFine</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Livello di dettaglio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rafforza i piccoli dettagli e le texture come fogliame, tessuti o capelli. Valori più alti rendono più nitide le strutture fini; valori molto alti possono far emergere anche il rumore.</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Hint_BlurSigma</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Soglia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imposta quanto deve essere forte una variazione di luminosità per essere considerata un bordo anziché un dettaglio da rafforzare. Valori più alti evitano gli aloni lungo i bordi netti.</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Hint_DarkDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luminosità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Solleva i dettagli più scuri in modo che non sprofondino nel nero. Spostare il cursore a destra per schiarire le ombre più profonde.</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Dettagli chiari</translation>
    </message>
    <message>
        <source>Hint_LightDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dettagli chiari&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trattiene i dettagli più chiari in modo che non si brucino nel bianco.</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Riduci rumore</translation>
    </message>
    <message>
        <source>Hint_Denoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Riduci rumore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Riduce il rumore della foto prima che i dettagli vengano rafforzati, così che il rumore non venga rafforzato insieme a essi.</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>HINT_FastClx</source>
        <translation> </translation>
    </message>
    <message>
        <source>Not applicable to the mask</source>
        <translation>Non applicabile alla maschera</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Non applicabile all'insieme di canali corrente</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Correzione intelligente</translation>
    </message>
    <message>
        <source>HINT_Shadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Correzione intelligente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Corregge le ombre e le luci della foto separatamente per i colori scelti.</translation>
    </message>
</context>
<context>
    <name>FastClx</name>
    <message>
        <source>Parameters 1</source>
        <translation>Nitidezza</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Raggio</translation>
    </message>
    <message>
        <source>FastClxs</source>
        <comment>Correction</comment>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Dimensione della finestra di anteprima (pixel)</translation>
    </message>
    <message>
        <source>Hint_FC_Radius</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Raggio&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Questo parametro determina l'ampiezza della zona in cui vengono resi nitidi i contorni degli oggetti. Un valore alto può causare aloni.</translation>
    </message>
    <message>
        <source>Hint_FC_Amount</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Intensità&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Questo parametro determina quanto viene aumentato il contrasto lungo i contorni degli oggetti. Aumentandolo, l'immagine diventa più nitida. L'effetto dipende dal valore di &lt;b&gt;Raggio&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Hint_FC_Dark</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ombre&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Questo parametro accentua le ombre. Aumentando il valore le aree scure diventano più scure, diminuendolo diventano più chiare.</translation>
    </message>
    <message>
        <source>Hint_FC_Light</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Luci&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Spostando il cursore a destra dello 0, le aree chiare dell'immagine diventano ancora più chiare. Spostandolo a sinistra aumenta il numero di toni di grigio.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefiniti</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elenco predefiniti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Selezionare un predefinito dall'elenco.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salva predefinito&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva le impostazioni correnti come predefinito.&lt;br&gt;A questo scopo digitare il nome del nuovo predefinito nel campo &lt;b&gt;Predefiniti&lt;/b&gt; e premere il pulsante &lt;b&gt;Salva&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elimina predefinito&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Premere il pulsante per eliminare il predefinito selezionato.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ripristina predefinito&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ripristina le impostazioni di default del predefinito corrente.</translation>
    </message>
</context>
<context>
    <name>FastClxTools</name>
    <message>
        <source>Preview</source>
        <translation>Anteprima rapida</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Anteprima rapida&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Questo pulsante attiva o disattiva l'area di anteprima rapida. È possibile trascinare il riquadro o ridisegnarlo su qualsiasi parte dell'immagine, esaminando così diverse parti della foto. La dimensione dell'area di anteprima si modifica nelle &lt;b&gt;Preferenze&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>Ombri::Document::Filters::PresetFilterUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Sovrascrivere questo predefinito?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Eliminare questo predefinito?</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>File recenti</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Scala dell'interfaccia</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema dell'interfaccia</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Zoom iniziale:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Adatta alla vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Dimensione della finestra di anteprima (pixel)</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Pannello suggerimenti</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sotto l'immagine</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sotto i comandi</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Nascondi</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usa la finestra file di sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Blocca il pannello di controllo</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Usa la GPU</translation>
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
        <source>Default</source>
        <translation>Predefinite</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Unable to create document</source>
        <translation>Impossibile creare il documento</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the result is being saved.</source>
        <translation>Non è possibile aprire una foto mentre il risultato viene salvato.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the print page is open.</source>
        <translation>Non è possibile aprire una foto mentre la pagina di stampa è aperta.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while cropping.</source>
        <translation>Non è possibile aprire una foto durante il ritaglio.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Benvenuto in Clarifex&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Per iniziare, aprire una foto: premere il pulsante &lt;b&gt;Apri immagine&lt;/b&gt; in alto a sinistra oppure trascinare un file immagine nella finestra.&lt;br&gt;Scegliere poi una modalità nell'elenco &lt;b&gt;Modalità&lt;/b&gt;: &lt;b&gt;Clarifex&lt;/b&gt; fa emergere i dettagli, &lt;b&gt;Correzione intelligente&lt;/b&gt; corregge ombre e luci per colore, &lt;b&gt;Prestampa&lt;/b&gt; aumenta la nitidezza per la stampa. Modificare le impostazioni e osservare il risultato.&lt;br&gt;Per confrontare, mostrare l'immagine &lt;b&gt;Prima&lt;/b&gt; e &lt;b&gt;Dopo&lt;/b&gt; affiancate con i pulsanti di vista divisa della finestra dell'immagine. Tenere il mouse su un comando per leggere qui che cosa fa.</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Informazioni su %1</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versione</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The crop could not be applied.</source>
        <translation>Impossibile applicare il ritaglio.</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Errore nell'impostazione del filtro</translation>
    </message>
    <message>
        <source>The result cannot be saved while the crop or print page is open.</source>
        <translation>Non è possibile salvare il risultato mentre la pagina di ritaglio o di stampa è aperta.</translation>
    </message>
    <message>
        <source>The result cannot be saved while a photo is being opened.</source>
        <translation>Non è possibile salvare il risultato mentre si apre una foto.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>User presets</source>
        <translation>Predefiniti utente</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Prestampa</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Correzione intelligente</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importa predefiniti</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Importa predefiniti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carica i predefiniti da un file di predefiniti negli elenchi dei predefiniti delle modalità. Nella finestra che si apre si scelgono i predefiniti da aggiungere e che cosa succede quando un nome è già in uso.</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Esporta predefiniti</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Esporta predefiniti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva i predefiniti in un file di predefiniti, per conservarli o usarli su un altro computer. Nella finestra che si apre si scelgono i predefiniti da esportare.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modalità:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parametri</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Post-elaborazione</translation>
    </message>
</context>
<context>
    <name>PostFilterUiClass</name>
    <message>
        <source> The Histogram shows the tonal range of the image. On the horizontal line the brightness values are set - from the darkest to the lightest. The vertical line sets the number of pixels having this lightness value.&lt;br&gt;Near the histogram there is a drop-down list with image channels. It is possible to adjust every channel separately or correct a combined channel.</source>
        <translation> L'istogramma mostra la gamma tonale dell'immagine. Sull'asse orizzontale sono riportati i valori di luminosità, dal più scuro al più chiaro. L'asse verticale indica il numero di pixel con quel valore di luminosità.&lt;br&gt;Accanto all'istogramma c'è un elenco a discesa con i canali dell'immagine. È possibile regolare ogni canale separatamente o correggere un canale composito.</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Gamma tonale</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>Istogramma</translation>
    </message>
    <message>
        <source>Min brightness (black points)</source>
        <translation>Luminosità min. (punto del nero)</translation>
    </message>
    <message>
        <source>If the histogram does not start at the left end, the image does not have any black pixels (brightness = 0). If you move the black slider to the right, the point against which the slider is located will assume the minimum brightness value. As a result this tone will become black, while other pixels will be re-calculated accordingly. The image will get darker.</source>
        <translation>Se l'istogramma non inizia all'estremità sinistra, l'immagine non ha pixel neri (luminosità = 0). Spostando il cursore nero a destra, il tono in corrispondenza del cursore assume il valore di luminosità minimo. Quel tono diventa nero e gli altri pixel vengono ricalcolati di conseguenza. L'immagine diventa più scura.</translation>
    </message>
    <message>
        <source>Brightness = 128 (middle-gray tones)</source>
        <translation>Luminosità = 128 (toni di grigio medi)</translation>
    </message>
    <message>
        <source>If you move the slider to the left, the mid-gray tones get lighter; if you move the slider to the right, the mid-gray tones get darker.</source>
        <translation>Spostando il cursore a sinistra i toni di grigio medi diventano più chiari; spostandolo a destra diventano più scuri.</translation>
    </message>
    <message>
        <source>Max brightness (white points)</source>
        <translation>Luminosità max. (punto del bianco)</translation>
    </message>
    <message>
        <source>If the histogram does not have such pixels, the image does not contain any white points. If we move the white slider to the left, the point against which the slider is located will assume the maximum brightness (255) and the pixels having this value will become white. The brightness of other pixels will be re-calculated accordingly. The image will get lighter.</source>
        <translation>Se l'istogramma non ha tali pixel, l'immagine non contiene punti bianchi. Spostando il cursore bianco a sinistra, il tono in corrispondenza del cursore assume la luminosità massima (255) e i pixel con quel valore diventano bianchi. La luminosità degli altri pixel viene ricalcolata di conseguenza. L'immagine diventa più chiara.</translation>
    </message>
    <message>
        <source>Change the image brightness. The higher is the value of the parameter, the lighter are all pixels of the image, and vice versa.</source>
        <translation>Modifica la luminosità dell'immagine. Più alto è il valore, più chiari sono tutti i pixel dell'immagine, e viceversa.</translation>
    </message>
    <message>
        <source>Change the difference between the bright and dark parts of the image.</source>
        <translation>Modifica la differenza tra le parti chiare e scure dell'immagine.</translation>
    </message>
    <message>
        <source>Change the overall contrast of the image by increasing or reducing mid-tones  and gray mid-tones.</source>
        <translation>Modifica il contrasto complessivo dell'immagine aumentando o riducendo i mezzitoni e i grigi medi.</translation>
    </message>
    <message>
        <source>The parameter allows changing the intensity of colors on the image. </source>
        <translation>Il parametro consente di modificare l'intensità dei colori dell'immagine.</translation>
    </message>
    <message>
        <source>Reset to default settings.</source>
        <translation>Ripristina le impostazioni predefinite.</translation>
    </message>
</context>
<context>
    <name>PresetsUIClass</name>
    <message>
        <source>Style:</source>
        <translation>Stile:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Elimina tutto prima dell'importazione</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Se il nome del predefinito è già in uso</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Rinomina e aggiungi</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importa</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Esporta</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>HINT_DozeView</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Indicatore colore &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questo indicatore aiuta a scegliere i colori per il set di colori. Quando si sposta il cursore sull'immagine, l'indicatore mostra le componenti di colore del punto corrispondente. In questo modo si sceglie con più precisione il set di colori per modificare quell'area.</translation>
    </message>
    <message>
        <source>HINT_ColorBasket</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Set di colori&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scegliere i colori da correggere. Il set originale è composto da sette colori. Sotto ci sono due set aggiuntivi di tre caselle ciascuno. È possibile spostare i colori dal set principale in queste caselle. Trascinando i colori si possono avere da uno a tre set di colori. Per passare da un set all'altro, farvi clic con il pulsante sinistro del mouse. Il set scelto è evidenziato in grigio.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Raggio</translation>
    </message>
    <message>
        <source>Hint_Radius_QuickCorrection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Raggio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questo parametro determina la dimensione dell'area da analizzare. Dopo l'analisi, al punto vengono assegnate nuove informazioni di colore e luminosità, usate per attribuirlo a uno dei set di colori. Il punto viene poi elaborato ulteriormente.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Hint_AmountShadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ombre&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il valore predefinito di questo parametro è 0 e le aree scure non vengono corrette. Aumentando il valore, le aree scure diventano più chiare e i loro dettagli più leggibili. Gli oggetti in sagome scure appaiono più simili a com’erano al momento dello scatto.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Hint_AmountLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Per impostazione predefinita il valore di questo parametro è 0 e le aree chiare non vengono corrette. Aumentando il valore, le aree chiare diventano più scure, il contrasto aumenta e gli oggetti risaltano di più, mentre l'immagine nel complesso acquista volume e appare più fedele.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefiniti</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elenco predefiniti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Selezionare un predefinito dall'elenco.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salva predefinito&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva le impostazioni correnti come predefinito.&lt;br&gt;A questo scopo digitare il nome del nuovo predefinito nel campo &lt;b&gt;Predefiniti&lt;/b&gt; e premere il pulsante &lt;b&gt;Salva&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elimina predefinito&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Premere il pulsante per eliminare il predefinito selezionato.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ripristina predefinito&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ripristina le impostazioni di default del predefinito corrente.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Dimensione della finestra di anteprima (pixel)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Anteprima rapida</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Anteprima rapida&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Questo pulsante attiva o disattiva l'area di anteprima rapida. È possibile trascinare il riquadro o ridisegnarlo su qualsiasi parte dell'immagine, esaminando così diverse parti della foto. La dimensione dell'area di anteprima si modifica nelle &lt;b&gt;Preferenze&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastClx</source>
        <translation>Prestampa</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Migliora dettagli</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Correzione tonale</translation>
    </message>
</context>
<context>
    <name>TClarifexActionSet</name>
    <message>
        <source>Address not opened</source>
        <translation>Indirizzo non aperto</translation>
    </message>
    <message>
        <source>The system could not open this address. You can open it by hand:
%1</source>
        <translation>Il sistema non è riuscito ad aprire questo indirizzo. Può aprirlo manualmente:
%1</translation>
    </message>
</context>
</TS>
