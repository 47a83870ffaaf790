<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Farbe auswählen</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Farbbereich</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Diese Ebene</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Darunter liegende Ebene</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Hindurchwirken</translation>
    </message>
    <message>
        <source>HINT_PassThrough</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hindurchwirken&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Ebenen der Gruppe werden mit den darunter liegenden Ebenen verrechnet, als wären sie nicht in einer Gruppe.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>HINT_Normal</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt die Ebene, wie sie ist; die darunter liegenden Ebenen scheinen nur an transparenten Stellen durch.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Sprenkeln</translation>
    </message>
    <message>
        <source>HINT_Dissolve</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sprenkeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ersetzt zufällige Pixel der Ebene durch die darunter liegenden Ebenen, umso mehr, je geringer die Deckkraft ist.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Abdunkeln</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Abdunkeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Behält Kanal für Kanal den dunkleren Wert aus der Ebene und den darunter liegenden Ebenen.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplizieren</translation>
    </message>
    <message>
        <source>HINT_Multiply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Multiplizieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multipliziert die Ebene mit den darunter liegenden Ebenen: Das Ergebnis ist immer dunkler, Weiß ändert nichts.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Farbig nachbelichten</translation>
    </message>
    <message>
        <source>HINT_ColorBurn</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Farbig nachbelichten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dunkelt die darunter liegenden Ebenen entsprechend der Ebene ab und erhöht ihren Kontrast; Weiß ändert nichts.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aufhellen</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aufhellen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Behält Kanal für Kanal den helleren Wert aus der Ebene und den darunter liegenden Ebenen.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Negativ multiplizieren</translation>
    </message>
    <message>
        <source>HINT_Screen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Negativ multiplizieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multipliziert die umgekehrten Farben: Das Ergebnis ist immer heller, Schwarz ändert nichts.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Farbig abwedeln</translation>
    </message>
    <message>
        <source>HINT_ColorDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Farbig abwedeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hellt die darunter liegenden Ebenen entsprechend der Ebene auf und verringert ihren Kontrast; Schwarz ändert nichts.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Linear abwedeln</translation>
    </message>
    <message>
        <source>HINT_LinearDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Linear abwedeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Addiert die Ebene zu den darunter liegenden Ebenen und hellt sie so auf; Schwarz ändert nichts.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Ineinanderkopieren</translation>
    </message>
    <message>
        <source>HINT_Overlay</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ineinanderkopieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multipliziert oder negativ multipliziert je nach den darunter liegenden Ebenen: Deren Lichter und Tiefen bleiben erhalten, während sich die Farben der Ebene einmischen.</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Weiches Licht</translation>
    </message>
    <message>
        <source>HINT_SoftLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Weiches Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dunkelt je nach Ebene sanft ab oder hellt auf: Heller als mittleres Grau hellt auf, dunkler dunkelt ab.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Hartes Licht</translation>
    </message>
    <message>
        <source>HINT_HardLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hartes Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multipliziert oder negativ multipliziert je nach Ebene, als schiene ein grelles Licht auf die darunter liegenden Ebenen.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>HINT_Difference</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Differenz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zieht den dunkleren der beiden Werte vom helleren ab: Gleiche Bereiche werden schwarz.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Ausschluss</translation>
    </message>
    <message>
        <source>HINT_Exclusion</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ausschluss&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie Differenz, aber mit geringerem Kontrast: Mittleres Grau bleibt grau.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>HINT_Subtract</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Subtrahieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Subtrahiert die Ebene von den darunter liegenden Ebenen: Das Ergebnis ist dunkler.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividieren</translation>
    </message>
    <message>
        <source>HINT_Divide</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dividieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dividiert die darunter liegenden Ebenen durch die Ebene: Das Ergebnis ist heller.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Bild speichern unter</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Über das Programm</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bild öffnen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet ein Bild zur Bearbeitung. Ein Rechtsklick auf die Schaltfläche zeigt die Liste der zuletzt geöffneten Dateien.&lt;br&gt;Sie können das Bild auch in den Arbeitsbereich des Programms ziehen.</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bild speichern unter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Speichern unter&lt;/b&gt;, um das bearbeitete Bild zu speichern.</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Drucken&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Drucken&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hilfe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Hilfedateien werden bei der Installation des Programms auf Ihren Computer kopiert.&lt;br&gt;Klicken Sie auf diese Schaltfläche, um die Hilfe des Programms zu öffnen. Die Tastenkombination ist &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Über das Programm&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet das Fenster &lt;b&gt;Über&lt;/b&gt; mit der Version des Programms, seinem Copyright und der Adresse seiner Website.</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Anwenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche wendet das Ergebnis auf das Bild an und schließt das Plug-in.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Einstellungen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Einstellungen&lt;/b&gt;, in dem Sie die Optionen des Programms ändern.</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ausführen &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche startet die Bildbearbeitung mit den aktuellen Einstellungen. &lt;br&gt;Wenn Sie weitere Parameter ändern, klicken Sie erneut auf die Schaltfläche, um das Bild mit den neuen Einstellungen noch einmal zu bearbeiten.</translation>
    </message>
    <message>
        <source>HINT_Cancel</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Abbrechen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf die Schaltfläche, um das Plug-in zu schließen, ohne die Änderungen zu speichern.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rückgängig&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit dieser Schaltfläche machen Sie den letzten Arbeitsschritt rückgängig. Sie können mehrere Schritte nacheinander rückgängig machen.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Wiederholen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit dieser Schaltfläche stellen Sie den zuletzt rückgängig gemachten Arbeitsschritt wieder her. Sie können mehrere Schritte nacheinander wiederherstellen.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Stapelverarbeitung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Stapelverarbeitung&lt;/b&gt;, um eine Reihe von Bildern automatisch zu bearbeiten.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Teilen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit dieser Schaltfläche veröffentlichen Sie Bilder aus dem Programm in sozialen Netzwerken.</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>Abdeckfarbe</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Abdeckfarbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Farbe, die den Teil des Fotos außerhalb des Freistellrahmens abdeckt. Klicken Sie auf das Farbfeld, um eine andere Farbe zu wählen; &lt;b&gt;Deckkraft&lt;/b&gt; legt fest, wie stark sie abdeckt.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Deckkraft:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Ungültige Größe zum Freistellen.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>Der Freistellbereich liegt außerhalb des Quellrechtecks.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Eigenes</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Zentimeter</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Seitenverhältnis</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Feste Größe</translation>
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
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Ebene %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>Kopie</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Gruppe %1</translation>
    </message>
    <message>
        <source>Snapshot %1</source>
        <translation>Schnappschuss %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>No layer selected</source>
        <translation>Keine Ebene ausgewählt</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Mehr als eine Ebene ausgewählt</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Die Ebenendaten sind keine Rasterdaten</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Ebene nicht zugänglich</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Alle Ebenendaten gesperrt</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Arbeitsbereich nicht festgelegt</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Arbeitsbereich in einer Transaktion</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Freistellungswerkzeug&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schneidet die Ränder des Fotos ab. Ziehen Sie den Rahmen auf dem Bild auf oder geben Sie seine Größe im Freistellfeld ein, wählen Sie bei Bedarf ein festes Seitenverhältnis und klicken Sie dann auf &lt;b&gt;OK&lt;/b&gt;, um freizustellen, oder auf &lt;b&gt;Abbrechen&lt;/b&gt;, um das Foto unverändert zu lassen.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hand-Werkzeug&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Verschiebt das Bild im Fenster: Ziehen Sie es, um andere Bereiche zu sehen. Ein Doppelklick auf die Schaltfläche passt das ganze Bild in das Fenster ein.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Zoom-Werkzeug&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie in das Bild, um es zu vergrößern, oder ziehen Sie einen Rahmen um den zu vergrößernden Teil. Halten Sie &lt;b&gt;Alt&lt;/b&gt; gedrückt und klicken Sie, um zu verkleinern. Ein Doppelklick auf die Schaltfläche zeigt das Bild in Originalgröße.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Image types</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>RAW-Bilder</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Optionen einblenden</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Datei zum Öffnen auswählen</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Dateien zum Öffnen auswählen</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Optionen ausblenden</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>Im Ordner:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>&amp;Versteckte Dateien anzeigen</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Neuer Ordner</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Datei nicht gefunden.
Bitte prüfen Sie, ob der Dateiname richtig angegeben wurde.</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Profil</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Farbraum</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Farbtiefe</translation>
    </message>
    <message>
        <source>Ombri Info</source>
        <comment>Attention</comment>
        <translation>Ombri-Info</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Achtung! Verlorene Daten:</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Lesefehler!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Positionierungsfehler!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Schreibfehler!</translation>
    </message>
    <message>
        <source>Unsupported bitmap header!</source>
        <translation>Nicht unterstützter Bitmap-Header!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Nicht unterstützter Farbraum!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>Das Bild ist zu groß!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Nicht unterstützte Farbtiefe!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The %1 metadata is too large for a JPEG file and was not saved.</source>
        <translation>Die %1-Metadaten sind für eine JPEG-Datei zu groß und wurden nicht gespeichert.</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Unbekannter Ausnahmefehler</translation>
    </message>
    <message>
        <source>Too many scans in the JPEG data!</source>
        <translation>Zu viele Scans in den JPEG-Daten!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>JpegFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>JPEG data ends before the last row!</source>
        <translation>Die JPEG-Daten enden vor der letzten Zeile!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC-Fehler!</translation>
    </message>
    <message>
        <source>Image data ends before the last row!</source>
        <translation>Die Bilddaten enden vor der letzten Zeile!</translation>
    </message>
    <message>
        <source>Missing 'IDAT' chunk!</source>
        <translation>'IDAT'-Chunk fehlt!</translation>
    </message>
    <message>
        <source>Missing 'IEND' chunk!</source>
        <translation>'IEND'-Chunk fehlt!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Beschädigte Datei!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Die Bildbreite ist null!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Die Bildhöhe ist null!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Ungültige Farbtiefe!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Ungültiger Farbtyp!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Unbekannte Komprimierungsmethode!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Unbekannte Filtermethode!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Unbekannte Interlace-Methode!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Ungültige Palettengröße!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Unbekannte Komprimierungsmethode des Profils!</translation>
    </message>
    <message>
        <source>Can not compress the color profile!</source>
        <translation>Das Farbprofil kann nicht komprimiert werden!</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Ungültiges Dateiformat</translation>
    </message>
    <message>
        <source>The image cannot be converted to the colour space of this format</source>
        <translation>Das Bild kann nicht in den Farbraum dieses Formats umgewandelt werden</translation>
    </message>
    <message>
        <source>Unsupported file</source>
        <translation>Nicht unterstützte Datei</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>DngFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Nicht unterstützte Komprimierung: %1</translation>
    </message>
    <message>
        <source>Can not create OrfFileStruct!</source>
        <translation>OrfFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Can not create PefFileStruct!</source>
        <translation>PefFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>RafFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Ungültiges Tag!</translation>
    </message>
    <message>
        <source>Unsupported file: no colour filter pattern</source>
        <translation>Nicht unterstützte Datei: kein Farbfiltermuster</translation>
    </message>
    <message>
        <source>Can not create Rw2FileStruct!</source>
        <translation>Rw2FileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Unsupported compression</source>
        <translation>Nicht unterstützte Komprimierung</translation>
    </message>
    <message>
        <source>Can not create SrwFileStruct!</source>
        <translation>SrwFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lesen über das Dateiende hinaus!</translation>
    </message>
    <message>
        <source>The file %1 is read-only.</source>
        <translation>Die Datei %1 ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>Camera raw files (%1) cannot be opened yet</source>
        <translation>Kamera-RAW-Dateien (%1) können noch nicht geöffnet werden</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Die Datei ist sequenziell!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>TiffFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Nicht unterstütztes Sample-Format!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Nicht unterstützter Prädiktor!</translation>
    </message>
    <message>
        <source>Can not write the color profile!</source>
        <translation>Das Farbprofil kann nicht geschrieben werden!</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, the limit of TIFF!</source>
        <translation>Die Datei wäre größer als 4 GiB, die Grenze von TIFF!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Ungültiges TIFF-Tag!</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Öffnen...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Speichern...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ausführen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Hilfe...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>OMBRI-Website</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>Über OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden von</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Zur Homepage von %1</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Stapelverarbeitung...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Mitteilungen</translation>
    </message>
    <message>
        <source>HINT_Notifications</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Mitteilungen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Öffnet das Mitteilungsfeld mit den neuesten Nachrichten über das Programm.</translation>
    </message>
</context>
<context>
    <name>Ombri::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Bild einpassen</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hier können Sie im Bild navigieren und es skalieren. Der Rahmen zeigt den Teil des Bildes, der gerade im Bildfenster sichtbar ist. Ziehen Sie den Rahmen, um andere Teile des Bildes sichtbar zu machen. Mit dem Regler oder den Schaltflächen &lt;b&gt;+&lt;/b&gt; und &lt;b&gt;-&lt;/b&gt; skalieren Sie das Bild. Das Aufklappmenü bietet einige häufig verwendete Zoomstufen.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Vergrößern</translation>
    </message>
</context>
<context>
    <name>Ombri::GPU::GPUWidget</name>
    <message>
        <source>Please send the newest log file (Ombri_N.log, the one with the highest number N) from %1 to support@clarifex.example.</source>
        <translation>Bitte senden Sie die neueste Protokolldatei (Ombri_N.log, die mit der höchsten Nummer N) aus %1 an support@clarifex.example.</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Es wurde kein 3D-Grafikbeschleuniger gefunden.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Die Grafikkarte &lt;%1&gt; bietet nicht die nötigen Fähigkeiten:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Zu kleine Texturgröße: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Zu wenige Blend-Stufen: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Nicht unterstütztes Texturformat: %1
</translation>
    </message>
</context>
<context>
    <name>Ombri::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Auf %1 teilen</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Sie sind angemeldet als </translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Upload-Ordner</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Neues Album</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Album auswählen:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Veröffentlichen im Namen von </translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Das Programm benötigt Zugriff auf Ihre Fotoalben und die Berechtigung, in Ihrem Namen Fotos hochzuladen</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr. Flickr is a trademark of its owner.</source>
        <translation>Dieses Produkt verwendet die Flickr-API, wird aber von Flickr weder unterstützt noch zertifiziert. Flickr ist eine Marke ihres Inhabers.</translation>
    </message>
    <message>
        <source>Publishing</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Publishing is not available while the program runs as root.</source>
        <translation>Veröffentlichen ist nicht möglich, solange das Programm als root läuft.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Erstellt mit </translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Veröffentlichen auf %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Bild wird vorbereitet...</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Ein Fehler ist aufgetreten!</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Klicken Sie auf 'Anmelden', um sich bei %1 anzumelden</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Schreiben Sie etwas:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Wird hochgeladen...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Bild veröffentlicht. Klicken Sie auf 'Anzeigen', um es anzusehen</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>The dialog is closed</source>
        <translation>Der Dialog ist geschlossen</translation>
    </message>
    <message>
        <source>The address of the %1 service is not an https address</source>
        <translation>Die Adresse des Dienstes %1 ist keine https-Adresse</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Blog auswählen:</translation>
    </message>
</context>
<context>
    <name>OmbriFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Eine Ebene höher</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Miniaturen</translation>
    </message>
</context>
<context>
    <name>OmbriFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Art</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Bildeigenschaften</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Zuletzt geöffnete Dateien</translation>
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
        <translation>Zoll</translation>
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
        <translation>Zoll</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Kein Drucker gefunden</translation>
    </message>
    <message>
        <source>Printing was cancelled.</source>
        <translation>Der Druck wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The printed image is smaller than one printer dot.</source>
        <translation>Das gedruckte Bild ist kleiner als ein Druckerpunkt.</translation>
    </message>
    <message>
        <source>The printer refused a new sheet.</source>
        <translation>Der Drucker hat ein neues Blatt abgelehnt.</translation>
    </message>
    <message>
        <source>No valid printer.</source>
        <translation>Kein gültiger Drucker.</translation>
    </message>
    <message>
        <source>No file to print into.</source>
        <translation>Keine Datei, in die gedruckt werden kann.</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>Die Datei kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The printer cannot be opened for painting.</source>
        <translation>Der Drucker kann nicht zum Zeichnen geöffnet werden.</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>Drucken fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Sheets already sent to the printer: %1</source>
        <translation>Bereits an den Drucker gesendete Blätter: %1</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Anzahl Kopien</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Seite einrichten</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Standardränder</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>An Seite anpassen</translation>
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
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Druckrahmen</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Kopien pro Seite</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Vertikal</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Kleberänder</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Seitenzahlen</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Schnittlinien</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Poster</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>Möchten Sie „%1“ wirklich löschen?</translation>
    </message>
    <message>
        <source>Delete the folder %1 and everything in it?</source>
        <translation>Den Ordner %1 und seinen gesamten Inhalt löschen?</translation>
    </message>
    <message>
        <source>Could not delete %1.</source>
        <translation>%1 konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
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
        <translation>%1 Byte</translation>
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
        <translation>Achtung</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;Nicht speichern</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Möchten Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Möchten Sie die Änderungen an %1 speichern?</translation>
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
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Zentimeter</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimeter</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Pica</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Prozent</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Komprimieren (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Zeilenfolge umkehren</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Zeilensprung</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Kompression</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Kompression</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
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
        <translation>Aufteilung</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Ganz</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>In Streifen</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>In Kacheln</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Zeilen pro Streifen</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Kachelbreite</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Kachelhöhe</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Bytereihenfolge</translation>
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
        <translation>Pixelreihenfolge</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Verschachtelt (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Pro Kanal (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG-Qualität</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Formfüllung</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Konturfarbe</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Schriftfarbe</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aktuelle Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um eine andere Farbe zu wählen.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>An Ebene ausrichten</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Drehen </translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standardwerte</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Zwischen Registerkarten und geteilter Ansicht wechseln</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Ansichten in der geteilten Ansicht tauschen</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Hintergrundfarbe der Ansicht festlegen</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Crop Tool</source>
        <translation>Freistellungswerkzeug</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand-Werkzeug</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom-Werkzeug</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Frage, Warnung oder Meldung</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Kompilierungsfortschritt</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>GPU-Beschleunigung wird vorbereitet...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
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
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Beschriftung</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Neues Album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Hochladen</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
</TS>
