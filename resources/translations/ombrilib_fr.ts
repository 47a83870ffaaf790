<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Choisir une couleur</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Couches</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Fusion si</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Ce calque</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Calque sous-jacent</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Transfert</translation>
    </message>
    <message>
        <source>HINT_PassThrough</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Transfert&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les calques du groupe se fondent avec les calques inférieurs comme s'ils n'étaient pas dans un groupe.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>HINT_Normal</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche le calque tel quel ; les calques inférieurs n'apparaissent qu'à travers ses zones transparentes.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Fondu</translation>
    </message>
    <message>
        <source>HINT_Dissolve</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Fondu&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Remplace des pixels aléatoires du calque par les calques inférieurs, d'autant plus nombreux que l'opacité est faible.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Obscurcir</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Obscurcir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Conserve, couche par couche, la valeur la plus sombre entre le calque et les calques inférieurs.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Produit</translation>
    </message>
    <message>
        <source>HINT_Multiply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Produit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplie le calque par les calques inférieurs : le résultat est toujours plus sombre, et le blanc ne change rien.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Densité couleur +</translation>
    </message>
    <message>
        <source>HINT_ColorBurn</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Densité couleur +&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Assombrit les calques inférieurs selon le calque et augmente leur contraste ; le blanc ne change rien.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Éclaircir</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Éclaircir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Conserve, couche par couche, la valeur la plus claire entre le calque et les calques inférieurs.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Superposition</translation>
    </message>
    <message>
        <source>HINT_Screen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Superposition&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplie les couleurs inversées : le résultat est toujours plus clair, et le noir ne change rien.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Densité couleur -</translation>
    </message>
    <message>
        <source>HINT_ColorDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Densité couleur -&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Éclaircit les calques inférieurs selon le calque et réduit leur contraste ; le noir ne change rien.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Densité linéaire -</translation>
    </message>
    <message>
        <source>HINT_LinearDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Densité linéaire -&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ajoute le calque aux calques inférieurs, ce qui les éclaircit ; le noir ne change rien.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Incrustation</translation>
    </message>
    <message>
        <source>HINT_Overlay</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Incrustation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Applique Produit ou Superposition selon les calques inférieurs : leurs hautes lumières et leurs ombres sont conservées, tandis que les couleurs du calque se mélangent.</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Lumière tamisée</translation>
    </message>
    <message>
        <source>HINT_SoftLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lumière tamisée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Assombrit ou éclaircit doucement selon le calque : plus clair que le gris moyen éclaircit, plus sombre assombrit.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Lumière crue</translation>
    </message>
    <message>
        <source>HINT_HardLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lumière crue&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Applique Produit ou Superposition selon le calque, comme si une lumière dure éclairait les calques inférieurs.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Différence</translation>
    </message>
    <message>
        <source>HINT_Difference</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Différence&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Soustrait la plus sombre des deux valeurs de la plus claire : les zones identiques deviennent noires.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>HINT_Exclusion</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exclusion&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Comme Différence, avec un contraste plus faible : le gris moyen reste gris.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Soustraction</translation>
    </message>
    <message>
        <source>HINT_Subtract</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Soustraction&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Soustrait le calque des calques inférieurs : le résultat est plus sombre.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Division</translation>
    </message>
    <message>
        <source>HINT_Divide</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Division&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Divise les calques inférieurs par le calque : le résultat est plus clair.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Ouvrir une image</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Enregistrer l'image sous</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>À propos du programme</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Exécuter</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ouvrir une image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton ouvre une image à traiter. Un clic droit sur ce bouton affiche la liste des fichiers récents.&lt;br&gt;Vous pouvez aussi faire glisser l'image dans l'espace de travail du programme.</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Enregistrer l'image sous&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton ouvre la boîte de dialogue &lt;b&gt;Enregistrer sous&lt;/b&gt; pour enregistrer l'image traitée.</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Imprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton ouvre la boîte de dialogue &lt;b&gt;Imprimer&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aide&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les fichiers d'aide sont copiés sur votre ordinateur lors de l'installation du programme.&lt;br&gt;Cliquez sur ce bouton pour ouvrir l'aide du programme. Le raccourci est &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;À propos du programme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton ouvre la fenêtre &lt;b&gt;À propos&lt;/b&gt; avec la version du programme, son copyright et l'adresse de son site web.</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Appliquer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton applique le résultat à l'image et ferme le module.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Préférences&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton ouvre la boîte de dialogue &lt;b&gt;Préférences&lt;/b&gt; pour modifier les options du programme.</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exécuter &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton lance le traitement de l'image avec les réglages actuels. &lt;br&gt;Si vous modifiez d'autres paramètres, cliquez de nouveau sur ce bouton pour traiter l'image avec les nouveaux réglages.</translation>
    </message>
    <message>
        <source>HINT_Cancel</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Annuler&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur ce bouton pour fermer le module sans enregistrer les modifications.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Annuler&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton annule la dernière opération. Vous pouvez annuler plusieurs opérations à la suite.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rétablir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton rétablit la dernière opération annulée. Vous pouvez rétablir plusieurs opérations à la suite.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Traitement par lots&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton ouvre la boîte de dialogue &lt;b&gt;Traitement par lots&lt;/b&gt; pour traiter automatiquement une série d'images.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Partager&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton permet de publier des images depuis le programme sur les réseaux sociaux.</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>Couleur du masque</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Couleur du masque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La couleur qui recouvre la partie de la photo située hors du cadre de recadrage. Cliquez sur la vignette pour choisir une autre couleur ; &lt;b&gt;Opacité&lt;/b&gt; règle la force de ce recouvrement.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacité :</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Taille non valide pour le recadrage.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>Zone de recadrage en dehors du rectangle d'origine.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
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
        <translation>Pouce</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centimètre</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Proportions</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Taille fixe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Calque %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copie</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Groupe %1</translation>
    </message>
    <message>
        <source>Snapshot %1</source>
        <translation>Instantané %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>No layer selected</source>
        <translation>Aucun calque sélectionné</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Plus d'un calque sélectionné</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Les données du calque ne sont pas de type matriciel</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Calque inaccessible</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Toutes les données du calque sont verrouillées</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Espace de travail non défini</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Espace de travail en cours de transaction</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Outil Recadrage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Coupe les bords de la photo. Tracez le cadre sur l'image ou saisissez sa taille dans le panneau de recadrage, choisissez des proportions fixes si vous le souhaitez, puis cliquez sur &lt;b&gt;OK&lt;/b&gt; pour recadrer ou sur &lt;b&gt;Annuler&lt;/b&gt; pour garder la photo telle qu'elle était.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Outil Main&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Déplace l'image dans la fenêtre : faites-la glisser pour voir d'autres parties. Double-cliquez sur le bouton pour adapter toute l'image à la fenêtre.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Outil Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur l'image pour zoomer, ou tracez un cadre autour de la partie à agrandir. Maintenez &lt;b&gt;Alt&lt;/b&gt; enfoncée et cliquez pour dézoomer. Double-cliquez sur le bouton pour afficher l'image à son échelle d'origine.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Image types</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>Images RAW</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Afficher les options</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Sélectionner le fichier à ouvrir</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Sélectionner les fichiers à ouvrir</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Masquer les options</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Annulé par l'utilisateur</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existe déjà.
Voulez-vous le remplacer ?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Croissant</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Décroissant</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>Dans le dossier :</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Renommer</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Afficher les fichiers &amp;cachés</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nouveau dossier</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Fichier introuvable.
Vérifiez que le nom de fichier indiqué est correct.</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparence</translation>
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
        <translation>Calques</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Espace colorimétrique</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profondeur de couleur</translation>
    </message>
    <message>
        <source>Ombri Info</source>
        <comment>Attention</comment>
        <translation>Infos Ombri</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Attention ! Données perdues :</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Erreur de lecture !</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Erreur de positionnement !</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Erreur d'écriture !</translation>
    </message>
    <message>
        <source>Unsupported bitmap header!</source>
        <translation>En-tête bitmap non pris en charge !</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Espace colorimétrique non pris en charge !</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Impossible d'ouvrir le fichier</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>L'image est trop grande !</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profondeur de couleur non prise en charge !</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>The %1 metadata is too large for a JPEG file and was not saved.</source>
        <translation>Les métadonnées %1 sont trop volumineuses pour un fichier JPEG et n’ont pas été enregistrées.</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Exception inconnue</translation>
    </message>
    <message>
        <source>Too many scans in the JPEG data!</source>
        <translation>Trop de passes dans les données JPEG !</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Impossible de créer JpegFileStruct !</translation>
    </message>
    <message>
        <source>JPEG data ends before the last row!</source>
        <translation>Les données JPEG se terminent avant la dernière ligne !</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Erreur CRC !</translation>
    </message>
    <message>
        <source>Image data ends before the last row!</source>
        <translation>Les données de l'image se terminent avant la dernière ligne !</translation>
    </message>
    <message>
        <source>Missing 'IDAT' chunk!</source>
        <translation>Bloc 'IDAT' manquant !</translation>
    </message>
    <message>
        <source>Missing 'IEND' chunk!</source>
        <translation>Bloc 'IEND' manquant !</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Fichier endommagé !</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>La largeur de l'image est nulle !</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>La hauteur de l'image est nulle !</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profondeur de couleur non valide !</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Type de couleur non valide !</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Méthode de compression inconnue !</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Méthode de filtrage inconnue !</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Méthode d'entrelacement inconnue !</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Taille de palette non valide !</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Méthode de compression du profil inconnue !</translation>
    </message>
    <message>
        <source>Can not compress the color profile!</source>
        <translation>Impossible de compresser le profil colorimétrique !</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Format de fichier incorrect</translation>
    </message>
    <message>
        <source>The image cannot be converted to the colour space of this format</source>
        <translation>L'image ne peut pas être convertie dans l'espace colorimétrique de ce format</translation>
    </message>
    <message>
        <source>Unsupported file</source>
        <translation>Fichier non pris en charge</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>Impossible de créer DngFileStruct !</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compression non prise en charge : %1</translation>
    </message>
    <message>
        <source>Can not create OrfFileStruct!</source>
        <translation>Impossible de créer OrfFileStruct !</translation>
    </message>
    <message>
        <source>Can not create PefFileStruct!</source>
        <translation>Impossible de créer PefFileStruct !</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>Impossible de créer RafFileStruct !</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Balise incorrecte !</translation>
    </message>
    <message>
        <source>Unsupported file: no colour filter pattern</source>
        <translation>Fichier non pris en charge : aucune matrice de filtres couleur</translation>
    </message>
    <message>
        <source>Can not create Rw2FileStruct!</source>
        <translation>Impossible de créer Rw2FileStruct !</translation>
    </message>
    <message>
        <source>Unsupported compression</source>
        <translation>Compression non prise en charge</translation>
    </message>
    <message>
        <source>Can not create SrwFileStruct!</source>
        <translation>Impossible de créer SrwFileStruct !</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lecture au-delà de la fin du fichier !</translation>
    </message>
    <message>
        <source>The file %1 is read-only.</source>
        <translation>Le fichier %1 est en lecture seule.</translation>
    </message>
    <message>
        <source>Camera raw files (%1) cannot be opened yet</source>
        <translation>Les fichiers RAW d'appareil photo (%1) ne peuvent pas encore être ouverts</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Le fichier est séquentiel !</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Impossible de créer TiffFileStruct !</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Format d'échantillon non pris en charge !</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Prédicteur non pris en charge !</translation>
    </message>
    <message>
        <source>Can not write the color profile!</source>
        <translation>Impossible d'écrire le profil colorimétrique !</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, the limit of TIFF!</source>
        <translation>Le fichier dépasserait 4 Gio, la limite du format TIFF !</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Balise TIFF incorrecte !</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Enregistrer...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimer...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Exécuter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Aide...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>Site web OMBRI</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>À propos d'OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Aller à la page d'accueil de %1</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Traitement par lots...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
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
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Notifications&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ouvre le panneau des notifications avec les dernières nouvelles du programme.</translation>
    </message>
</context>
<context>
    <name>Ombri::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Adapter l'image</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Navigateur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ici, vous pouvez parcourir l'image et changer son échelle. Le cadre montre la partie de l'image actuellement visible dans la fenêtre d'image. Faites glisser le cadre pour afficher d'autres parties de l'image. Utilisez le curseur ou les boutons &lt;b&gt;+&lt;/b&gt; et &lt;b&gt;-&lt;/b&gt; pour changer l'échelle. Le menu déroulant propose quelques facteurs d'agrandissement courants.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigateur</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Réduire l'échelle</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Augmenter l'échelle</translation>
    </message>
</context>
<context>
    <name>Ombri::GPU::GPUWidget</name>
    <message>
        <source>Please send the newest log file (Ombri_N.log, the one with the highest number N) from %1 to support@clarifex.example.</source>
        <translation>Veuillez envoyer le fichier journal le plus récent (Ombri_N.log, celui dont le numéro N est le plus élevé) depuis %1 à support@clarifex.example.</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Aucun accélérateur graphique 3D n'a été trouvé.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La carte graphique &lt;%1&gt; ne dispose pas des capacités requises :
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Taille de texture trop petite : %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Pas assez d’étapes de mélange : %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Format de texture non pris en charge : %1
</translation>
    </message>
</context>
<context>
    <name>Ombri::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Partager sur %1</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Vous êtes connecté en tant que </translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Dossier d'envoi</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nouvel album</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Choisir un album :</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publier au nom de </translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Le programme a besoin d'accéder à vos albums photo et de l'autorisation de publier pour envoyer des photos en votre nom</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr. Flickr is a trademark of its owner.</source>
        <translation>Ce produit utilise l'API Flickr mais n'est ni approuvé ni certifié par Flickr. Flickr est une marque de son propriétaire.</translation>
    </message>
    <message>
        <source>Publishing</source>
        <translation>Publication</translation>
    </message>
    <message>
        <source>Publishing is not available while the program runs as root.</source>
        <translation>La publication n'est pas disponible lorsque le programme s'exécute en tant que root.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Réalisé avec </translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Publication sur %1</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Préparation de l'image...</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Une erreur s'est produite !</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Cliquez sur 'Connexion' pour vous connecter à %1</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Écrivez quelque chose :</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Envoi en cours...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Image publiée. Cliquez sur 'Afficher' pour la voir</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion en cours...</translation>
    </message>
    <message>
        <source>The dialog is closed</source>
        <translation>La boîte de dialogue est fermée</translation>
    </message>
    <message>
        <source>The address of the %1 service is not an https address</source>
        <translation>L'adresse du service %1 n'est pas une adresse https</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Choisir un blog :</translation>
    </message>
</context>
<context>
    <name>OmbriFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Dossier parent</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Vignettes</translation>
    </message>
</context>
<context>
    <name>OmbriFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Type</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Date de modification</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Propriétés de l'image</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Fichiers récents</translation>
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
        <translation>pouces</translation>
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
        <translation>po</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Aucune imprimante trouvée</translation>
    </message>
    <message>
        <source>Printing was cancelled.</source>
        <translation>L'impression a été annulée.</translation>
    </message>
    <message>
        <source>The printed image is smaller than one printer dot.</source>
        <translation>L'image imprimée est plus petite qu'un point d'imprimante.</translation>
    </message>
    <message>
        <source>The printer refused a new sheet.</source>
        <translation>L'imprimante a refusé une nouvelle feuille.</translation>
    </message>
    <message>
        <source>No valid printer.</source>
        <translation>Aucune imprimante valide.</translation>
    </message>
    <message>
        <source>No file to print into.</source>
        <translation>Aucun fichier dans lequel imprimer.</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>Impossible d'écrire le fichier : %1</translation>
    </message>
    <message>
        <source>The printer cannot be opened for painting.</source>
        <translation>Impossible d'ouvrir l'imprimante pour le dessin.</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>L'impression a échoué.</translation>
    </message>
    <message>
        <source>Sheets already sent to the printer: %1</source>
        <translation>Feuilles déjà envoyées à l'imprimante : %1</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Nombre de copies</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Paysage</translation>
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
        <translation>Mise en page</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Marges par défaut</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Adapter à la page</translation>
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
        <translation>pouces</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Cadre d'impression</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Couleur d'arrière-plan</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copies par page</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Horizontalement</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Verticalement</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Espacement</translation>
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
        <translation>Marges de collage</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Numéros de page</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Traits de coupe</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Affiche</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Imprimer...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>Voulez-vous vraiment supprimer « %1 » ?</translation>
    </message>
    <message>
        <source>Delete the folder %1 and everything in it?</source>
        <translation>Supprimer le dossier %1 et tout son contenu ?</translation>
    </message>
    <message>
        <source>Could not delete %1.</source>
        <translation>Impossible de supprimer %1.</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 To</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 Go</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 Ko</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;Ne pas enregistrer</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Voulez-vous enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Voulez-vous enregistrer les modifications de %1 ?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pouces</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimètres</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimètres</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Picas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Pourcentage</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compresser (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverser l'ordre des lignes</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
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
        <translation>Qualité</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelacé</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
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
        <translation>Découpage</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Entier</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>En bandes</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>En mosaïque</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Lignes par bande</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Largeur des tuiles</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Hauteur des tuiles</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordre des octets</translation>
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
        <translation>Ordre des pixels</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Entrelacé (RVBRVB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Par couche (RRVVBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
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
        <translation>Calques</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualité JPEG</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Remplissage de la forme</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Couleur du contour</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Couleur du texte</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Couleur actuelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur la vignette pour choisir une autre couleur.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Tramage</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Aligner sur le calque</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Rotation </translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lisser</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Valeurs par défaut</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Passer du mode onglets au mode vue partagée</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Intervertir les vues en mode vue partagée</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Définir la couleur d'arrière-plan de la vue</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Crop Tool</source>
        <translation>Outil Recadrage</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Outil Main</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Outil Zoom</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Question, avertissement ou message</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Progression de la compilation</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>Préparation de l'accélération GPU...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Voulez-vous vraiment annuler le traitement ?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Annulation du traitement, veuillez patienter...</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publication</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Libellé</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nouvel album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
</TS>
