<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Vorbereitung...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Soll der Vorgang wirklich abgebrochen werden?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Der Vorgang wird abgebrochen, bitte warten...</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Quellordner</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Unterordner einbeziehen</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Vorgabe</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern als</translation>
    </message>
    <message>
        <source>Target Filename</source>
        <translation>Zieldateiname</translation>
    </message>
    <message>
        <source>Original filename</source>
        <translation>Ursprünglicher Dateiname</translation>
    </message>
    <message>
        <source>Add suffix</source>
        <translation>Suffix anhängen</translation>
    </message>
    <message>
        <source>New name (with numbering)</source>
        <translation>Neuer Name (mit Nummerierung)</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, beste Qualität</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, hohe Qualität</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, mittlere Qualität</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, ursprüngliche Farbtiefe</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, ursprüngliche Farbtiefe</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Ungültiger Name des Quellordners</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Ungültiger Name des Zielordners</translation>
    </message>
    <message>
        <source>Invalid name template</source>
        <translation>Ungültige Namensvorlage</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Time remain</source>
        <translation>Verbleibende Zeit</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>Sek.</translation>
    </message>
    <message>
        <source>min</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>hour(s)</source>
        <translation>Std.</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>Tag(e)</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weitere</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Ungültiger Name des Quellordners</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Ungültiger Name des Zielordners</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Ordner werden durchsucht</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>Es gibt keine Dateien unterstützter Typen</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Ordner kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Verarbeitung %1 von %2</translation>
    </message>
    <message>
        <source>Cannot save</source>
        <translation>Speichern nicht möglich</translation>
    </message>
    <message>
        <source>Unknown filter mode</source>
        <translation>Unbekannter Filtermodus</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Gray</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Helligkeit</translation>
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
        <translation>Farben</translation>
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
        <translation>Luminanz</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
</context>
<context>
    <name>Clarifex</name>
    <message>
        <source>Clarifex preset</source>
        <translation>Clarifex-Vorgabe</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Vorgaben importieren</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Vorgaben exportieren</translation>
    </message>
    <message>
        <source>Preview Size</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Schnell</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>HINT_PreviewSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorschau&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Legt fest, in welcher Größe das Ergebnis berechnet wird, während Sie die Einstellungen ändern. Schieben Sie den Regler nach links für eine schnellere, gröbere Vorschau, nach rechts für das Ergebnis in voller Qualität. Das gespeicherte Bild wird immer in voller Größe berechnet.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/8</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorschau: Schnell&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnis wird auf dem auf 1/8 verkleinerten Bild berechnet: die schnellste Antwort, während Sie Einstellungen ausprobieren.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/4</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorschau: 1/4&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnis wird auf dem auf ein Viertel verkleinerten Bild berechnet.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/2</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorschau: 1/2&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnis wird auf dem auf die Hälfte verkleinerten Bild berechnet: mehr Details, trotzdem schnell.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1:1</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorschau: HQ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnis wird in voller Bildgröße berechnet, genau so, wie es gespeichert wird. Bei großen Fotos dauert das am längsten.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabenliste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie eine Vorgabe aus der Liste.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Speichert die aktuellen Einstellungen als Vorgabe.&lt;br&gt;Geben Sie dazu den Namen der neuen Vorgabe in das Feld &lt;b&gt;Vorgaben&lt;/b&gt; ein und klicken Sie auf &lt;b&gt;Speichern&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe löschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf die Schaltfläche, um die gewählte Vorgabe zu löschen.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe zurücksetzen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Setzt die Einstellungen der aktuellen Vorgabe auf ihre Standardwerte zurück.</translation>
    </message>
</context>
<context>
    <name>ClarifexFLParams</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Abstufung</translation>
    </message>
    <message>
        <source>Hint_Discretization</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Abstufung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Legt fest, wie fein der Tonwertbereich bei der Berechnung der Details unterteilt wird. Mehr Stufen ergeben weichere Übergänge, dauern aber länger.</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>Hint_Lowlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tiefen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hellt die dunklen Bereiche des Fotos auf und holt die darin verborgenen Details hervor. Schieben Sie den Regler nach rechts, um die Tiefen aufzuhellen; 0 lässt sie unverändert.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Hint_Highlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lichter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dunkelt die hellsten Bereiche des Fotos ab und stellt die Details darin wieder her. Schieben Sie den Regler nach rechts, um helle Himmel und Flächen zurückzuhalten; 0 lässt sie unverändert.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Hint_Saturation_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sättigung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ändert die Intensität der Farben. Schieben Sie den Regler nach rechts für kräftigere Farben, nach links für gedämpftere; die Mittelstellung lässt sie unverändert.</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Verlaufskontrast</translation>
    </message>
    <message>
        <source>Hint_DetailsCoarse</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Verlaufskontrast&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Verstärkt den Kontrast großer Flächen und weicher Übergänge, was dem Foto mehr Tiefe verleiht. Höhere Werte betonen die Abstufungen zwischen großen Formen stärker.</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Detailgrad</translation>
    </message>
    <message>
        <source>Hint_DetailsFine</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Detailgrad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Verstärkt kleine Details und Texturen wie Laub, Stoff oder Haare. Höhere Werte machen feine Strukturen knackiger; sehr hohe Werte können auch Rauschen hervorheben.</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Schwellenwert</translation>
    </message>
    <message>
        <source>Hint_BlurSigma</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Schwellenwert&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Legt fest, wie stark eine Helligkeitsänderung sein muss, um als Kante statt als zu verstärkendes Detail zu gelten. Höhere Werte halten kräftige Kanten frei von Lichthöfen.</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Hint_DarkDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Helligkeit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hebt die dunkelsten Details an, damit sie nicht im Schwarz versinken. Schieben Sie den Regler nach rechts, um die tiefsten Schatten aufzuhellen.</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Helle Details</translation>
    </message>
    <message>
        <source>Hint_LightDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Helle Details&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hält die hellsten Details zurück, damit sie nicht zu Weiß ausbrennen.</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Entrauschen</translation>
    </message>
    <message>
        <source>Hint_Denoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Entrauschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Verringert das Rauschen des Fotos, bevor die Details verstärkt werden, damit das Rauschen nicht mit verstärkt wird.</translation>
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
        <translation>Auf die Maske nicht anwendbar</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Auf die aktuelle Kanalauswahl nicht anwendbar</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Smarte Korrektur</translation>
    </message>
    <message>
        <source>HINT_Shadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Smarte Korrektur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Korrigiert Tiefen und Lichter des Fotos getrennt für die von Ihnen gewählten Farben.</translation>
    </message>
</context>
<context>
    <name>FastClx</name>
    <message>
        <source>Parameters 1</source>
        <translation>Schärfe</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radius</translation>
    </message>
    <message>
        <source>FastClxs</source>
        <comment>Correction</comment>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Größe des Vorschaufensters (Pixel)</translation>
    </message>
    <message>
        <source>Hint_FC_Radius</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Radius&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Dieser Parameter bestimmt die Breite der Zone, in der die Kanten von Objekten geschärft werden. Ein hoher Wert kann Lichthöfe verursachen.</translation>
    </message>
    <message>
        <source>Hint_FC_Amount</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Stärke&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Dieser Parameter bestimmt, wie stark der Kontrast entlang der Kanten von Objekten angehoben wird. Je höher der Wert, desto klarer wirkt das Bild. Die Wirkung hängt vom Wert &lt;b&gt;Radius&lt;/b&gt; ab.</translation>
    </message>
    <message>
        <source>Hint_FC_Dark</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Tiefen&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Dieser Parameter verstärkt die Tiefen. Ein höherer Wert macht dunkle Bereiche dunkler, ein niedrigerer macht sie heller.</translation>
    </message>
    <message>
        <source>Hint_FC_Light</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Lichter&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Wenn Sie den Regler über 0 hinaus nach rechts schieben, werden helle Bildbereiche noch heller. Schieben nach links erhöht die Zahl der Grautöne.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabenliste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie eine Vorgabe aus der Liste.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Speichert die aktuellen Einstellungen als Vorgabe.&lt;br&gt;Geben Sie dazu den Namen der neuen Vorgabe in das Feld &lt;b&gt;Vorgaben&lt;/b&gt; ein und klicken Sie auf &lt;b&gt;Speichern&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe löschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf die Schaltfläche, um die gewählte Vorgabe zu löschen.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe zurücksetzen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Setzt die Einstellungen der aktuellen Vorgabe auf ihre Standardwerte zurück.</translation>
    </message>
</context>
<context>
    <name>FastClxTools</name>
    <message>
        <source>Preview</source>
        <translation>Schnellvorschau</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Schnellvorschau&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Diese Schaltfläche schaltet den Bereich der Schnellvorschau ein und aus. Sie können den Rahmen verschieben oder auf einem beliebigen Teil des Bildes neu aufziehen und so verschiedene Bereiche des Fotos prüfen. Die Größe des Vorschaubereichs stellen Sie in den &lt;b&gt;Einstellungen&lt;/b&gt; ein.</translation>
    </message>
</context>
<context>
    <name>Ombri::Document::Filters::PresetFilterUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Diese Vorgabe überschreiben?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Achtung</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Diese Vorgabe löschen?</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Zuletzt geöffnete Dateien</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Skalierung der Oberfläche</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Design der Oberfläche</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Anfangszoom:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>An Ansicht anpassen</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Größe des Vorschaufensters (Pixel)</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hinweisfeld</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Unter dem Bild</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Unter den Reglern</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Dateidialog des Systems verwenden</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bedienfeld fixieren</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>GPU verwenden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Unable to create document</source>
        <translation>Dokument kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the result is being saved.</source>
        <translation>Während das Ergebnis gespeichert wird, kann kein Foto geöffnet werden.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the print page is open.</source>
        <translation>Während die Druckseite geöffnet ist, kann kein Foto geöffnet werden.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while cropping.</source>
        <translation>Während des Freistellens kann kein Foto geöffnet werden.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Willkommen bei Clarifex&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Öffnen Sie zuerst ein Foto: Klicken Sie oben links auf &lt;b&gt;Bild öffnen&lt;/b&gt; oder ziehen Sie eine Bilddatei in das Fenster.&lt;br&gt;Wählen Sie dann in der Liste &lt;b&gt;Modus&lt;/b&gt; einen Modus: &lt;b&gt;Clarifex&lt;/b&gt; holt Details hervor, &lt;b&gt;Smarte Korrektur&lt;/b&gt; korrigiert Tiefen und Lichter nach Farben, &lt;b&gt;Druckvorstufe&lt;/b&gt; schärft für den Druck. Ändern Sie die Einstellungen und beobachten Sie das Ergebnis.&lt;br&gt;Zum Vergleichen zeigen Sie das Bild &lt;b&gt;Vorher&lt;/b&gt; und &lt;b&gt;Nachher&lt;/b&gt; nebeneinander an, mit den Schaltflächen für die geteilte Ansicht im Bildfenster. Halten Sie die Maus über ein Bedienelement, um hier zu lesen, was es tut.</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The crop could not be applied.</source>
        <translation>Das Freistellen konnte nicht angewendet werden.</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Fehler bei der Filtereinstellung</translation>
    </message>
    <message>
        <source>The result cannot be saved while the crop or print page is open.</source>
        <translation>Das Ergebnis kann nicht gespeichert werden, solange die Freistell- oder Druckseite geöffnet ist.</translation>
    </message>
    <message>
        <source>The result cannot be saved while a photo is being opened.</source>
        <translation>Das Ergebnis kann nicht gespeichert werden, während ein Foto geöffnet wird.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>User presets</source>
        <translation>Eigene Vorgaben</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Druckvorstufe</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Smarte Korrektur</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Vorgaben importieren</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgaben importieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lädt Vorgaben aus einer Vorgabendatei in die Vorgabenlisten der Modi. Im folgenden Dialog wählen Sie die hinzuzufügenden Vorgaben und was geschehen soll, wenn ein Name schon vergeben ist.</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Vorgaben exportieren</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgaben exportieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Speichert Ihre Vorgaben in einer Vorgabendatei, um sie aufzubewahren oder auf einem anderen Computer zu verwenden. Im folgenden Dialog wählen Sie die zu exportierenden Vorgaben.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Nachbearbeitung</translation>
    </message>
</context>
<context>
    <name>PostFilterUiClass</name>
    <message>
        <source> The Histogram shows the tonal range of the image. On the horizontal line the brightness values are set - from the darkest to the lightest. The vertical line sets the number of pixels having this lightness value.&lt;br&gt;Near the histogram there is a drop-down list with image channels. It is possible to adjust every channel separately or correct a combined channel.</source>
        <translation> Das Histogramm zeigt den Tonwertumfang des Bildes. Auf der waagerechten Achse sind die Helligkeitswerte aufgetragen, vom dunkelsten bis zum hellsten. Die senkrechte Achse zeigt die Anzahl der Pixel mit dem jeweiligen Helligkeitswert.&lt;br&gt;Neben dem Histogramm befindet sich eine Liste mit den Kanälen des Bildes. Sie können jeden Kanal einzeln oder einen kombinierten Kanal korrigieren.</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Tonwerte</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Tonumfang</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>Histogramm</translation>
    </message>
    <message>
        <source>Min brightness (black points)</source>
        <translation>Minimale Helligkeit (Schwarzpunkt)</translation>
    </message>
    <message>
        <source>If the histogram does not start at the left end, the image does not have any black pixels (brightness = 0). If you move the black slider to the right, the point against which the slider is located will assume the minimum brightness value. As a result this tone will become black, while other pixels will be re-calculated accordingly. The image will get darker.</source>
        <translation>Beginnt das Histogramm nicht am linken Rand, enthält das Bild keine schwarzen Pixel (Helligkeit = 0). Wenn Sie den schwarzen Regler nach rechts schieben, erhält der Tonwert an der Position des Reglers die minimale Helligkeit. Dieser Ton wird schwarz, die übrigen Pixel werden entsprechend neu berechnet. Das Bild wird dunkler.</translation>
    </message>
    <message>
        <source>Brightness = 128 (middle-gray tones)</source>
        <translation>Helligkeit = 128 (mittlere Grautöne)</translation>
    </message>
    <message>
        <source>If you move the slider to the left, the mid-gray tones get lighter; if you move the slider to the right, the mid-gray tones get darker.</source>
        <translation>Schieben Sie den Regler nach links, werden die mittleren Grautöne heller; schieben Sie ihn nach rechts, werden sie dunkler.</translation>
    </message>
    <message>
        <source>Max brightness (white points)</source>
        <translation>Maximale Helligkeit (Weißpunkt)</translation>
    </message>
    <message>
        <source>If the histogram does not have such pixels, the image does not contain any white points. If we move the white slider to the left, the point against which the slider is located will assume the maximum brightness (255) and the pixels having this value will become white. The brightness of other pixels will be re-calculated accordingly. The image will get lighter.</source>
        <translation>Enthält das Histogramm keine solchen Pixel, hat das Bild keine weißen Punkte. Wenn Sie den weißen Regler nach links schieben, erhält der Tonwert an der Position des Reglers die maximale Helligkeit (255), und Pixel mit diesem Wert werden weiß. Die Helligkeit der übrigen Pixel wird entsprechend neu berechnet. Das Bild wird heller.</translation>
    </message>
    <message>
        <source>Change the image brightness. The higher is the value of the parameter, the lighter are all pixels of the image, and vice versa.</source>
        <translation>Ändert die Helligkeit des Bildes. Je höher der Wert, desto heller werden alle Pixel des Bildes, und umgekehrt.</translation>
    </message>
    <message>
        <source>Change the difference between the bright and dark parts of the image.</source>
        <translation>Ändert den Unterschied zwischen den hellen und dunklen Bereichen des Bildes.</translation>
    </message>
    <message>
        <source>Change the overall contrast of the image by increasing or reducing mid-tones  and gray mid-tones.</source>
        <translation>Ändert den Gesamtkontrast des Bildes, indem die Mitteltöne und grauen Mitteltöne angehoben oder abgesenkt werden.</translation>
    </message>
    <message>
        <source>The parameter allows changing the intensity of colors on the image. </source>
        <translation>Mit diesem Parameter ändern Sie die Intensität der Farben im Bild.</translation>
    </message>
    <message>
        <source>Reset to default settings.</source>
        <translation>Auf die Standardeinstellungen zurücksetzen.</translation>
    </message>
</context>
<context>
    <name>PresetsUIClass</name>
    <message>
        <source>Style:</source>
        <translation>Stil:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Vor dem Import alle löschen</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Wenn der Vorgabenname schon vergeben ist:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Umbenennen und hinzufügen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>HINT_DozeView</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Farbanzeige &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Farbanzeige hilft bei der Auswahl der Farben für den Farbsatz. Wenn Sie den Mauszeiger über das Bild bewegen, zeigt sie die Farbanteile des jeweiligen Punktes. So können Sie den Farbsatz für die Bearbeitung dieses Bereichs genauer wählen.</translation>
    </message>
    <message>
        <source>HINT_ColorBasket</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Farbsätze&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie die zu korrigierenden Farben. Der Grundsatz besteht aus sieben Farben. Darunter liegen zwei weitere Sätze mit je drei Feldern. Sie können Farben aus dem Grundsatz in diese Felder ziehen. Durch Ziehen der Farben erhalten Sie einen bis drei Farbsätze. Um zwischen den Farbsätzen zu wechseln, klicken Sie mit der linken Maustaste darauf. Der gewählte Farbsatz ist grau hervorgehoben.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Hint_Radius_QuickCorrection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Radius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dieser Parameter bestimmt die Größe des untersuchten Bereichs. Nach der Analyse erhält der Punkt neue Farb- und Helligkeitswerte, anhand derer er einem der Farbsätze zugeordnet wird. Danach wird der Punkt weiterverarbeitet.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>Hint_AmountShadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tiefen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Standardwert dieses Parameters ist 0, dunkle Bereiche werden dann nicht korrigiert. Je höher der Wert, desto heller werden dunkle Bereiche und desto besser sind die Details darin zu erkennen. Objekte in dunklen Silhouetten wirken wieder so, wie sie beim Fotografieren aussahen.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Hint_AmountLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lichter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Standardwert dieses Parameters ist 0, helle Bereiche werden dann nicht korrigiert. Je höher der Wert, desto dunkler werden helle Bereiche, der Kontrast steigt und Objekte treten deutlicher hervor, während das Bild insgesamt plastischer und genauer wirkt.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabenliste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie eine Vorgabe aus der Liste.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Speichert die aktuellen Einstellungen als Vorgabe.&lt;br&gt;Geben Sie dazu den Namen der neuen Vorgabe in das Feld &lt;b&gt;Vorgaben&lt;/b&gt; ein und klicken Sie auf &lt;b&gt;Speichern&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe löschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf die Schaltfläche, um die gewählte Vorgabe zu löschen.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe zurücksetzen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Setzt die Einstellungen der aktuellen Vorgabe auf ihre Standardwerte zurück.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Größe des Vorschaufensters (Pixel)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Schnellvorschau</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Schnellvorschau&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Diese Schaltfläche schaltet den Bereich der Schnellvorschau ein und aus. Sie können den Rahmen verschieben oder auf einem beliebigen Teil des Bildes neu aufziehen und so verschiedene Bereiche des Fotos prüfen. Die Größe des Vorschaubereichs stellen Sie in den &lt;b&gt;Einstellungen&lt;/b&gt; ein.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastClx</source>
        <translation>Druckvorstufe</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Details verbessern</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Tonwertkorrektur</translation>
    </message>
</context>
<context>
    <name>TClarifexActionSet</name>
    <message>
        <source>Address not opened</source>
        <translation>Adresse nicht geöffnet</translation>
    </message>
    <message>
        <source>The system could not open this address. You can open it by hand:
%1</source>
        <translation>Das System konnte diese Adresse nicht öffnen. Sie können sie von Hand öffnen:
%1</translation>
    </message>
</context>
</TS>
