<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Préparation...</translation>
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
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Dossier source</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Dossier cible</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Parcourir les sous-dossiers</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Préréglage</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer en</translation>
    </message>
    <message>
        <source>Target Filename</source>
        <translation>Nom des fichiers cibles</translation>
    </message>
    <message>
        <source>Original filename</source>
        <translation>Nom d'origine</translation>
    </message>
    <message>
        <source>Add suffix</source>
        <translation>Ajouter un suffixe</translation>
    </message>
    <message>
        <source>New name (with numbering)</source>
        <translation>Nouveau nom (numéroté)</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, qualité optimale</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, haute qualité</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, qualité moyenne</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, profondeur d'origine</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, profondeur d'origine</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nom du dossier source non valide</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nom du dossier cible non valide</translation>
    </message>
    <message>
        <source>Invalid name template</source>
        <translation>Modèle de nom non valide</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Time remain</source>
        <translation>Temps restant</translation>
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
        <translation>heure(s)</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>jour(s)</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nom du dossier source non valide</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nom du dossier cible non valide</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Analyse des dossiers</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>Aucun fichier d'un type pris en charge</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Impossible de créer le dossier</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Traitement de %1 sur %2</translation>
    </message>
    <message>
        <source>Cannot save</source>
        <translation>Impossible d'enregistrer</translation>
    </message>
    <message>
        <source>Unknown filter mode</source>
        <translation>Mode de filtre inconnu</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Gray</source>
        <translation>Niveaux de gris</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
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
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosité</translation>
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
        <translation>Couleurs</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RVB</translation>
    </message>
    <message>
        <source>CMYK</source>
        <translation>CMJN</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminance</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Inconnu</translation>
    </message>
</context>
<context>
    <name>Clarifex</name>
    <message>
        <source>Clarifex preset</source>
        <translation>Préréglage Clarifex</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Importer des préréglages</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Exporter des préréglages</translation>
    </message>
    <message>
        <source>Preview Size</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Rapide</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sauver</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>HINT_PreviewSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aperçu&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Définit la taille à laquelle le résultat est calculé pendant que vous modifiez les réglages. Déplacez le curseur vers la gauche pour un aperçu plus rapide mais plus grossier, vers la droite pour le résultat en pleine qualité. L'image enregistrée est toujours calculée en taille réelle.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/8</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aperçu : Rapide&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le résultat est calculé sur l'image réduite à 1/8 de sa taille : la réponse la plus rapide pendant que vous essayez des réglages.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/4</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aperçu : 1/4&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le résultat est calculé sur l'image réduite au quart de sa taille.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/2</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aperçu : 1/2&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le résultat est calculé sur l'image réduite à la moitié de sa taille : plus de détails, toujours rapide.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1:1</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aperçu : HQ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le résultat est calculé à la taille réelle de l'image, exactement comme il sera enregistré. Sur les grandes photos, c'est le plus long.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Liste des préréglages&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez un préréglage dans la liste.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Enregistrer le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistre les réglages actuels comme préréglage.&lt;br&gt;Pour cela, saisissez le nom du nouveau préréglage dans le champ &lt;b&gt;Préréglages&lt;/b&gt; et cliquez sur le bouton &lt;b&gt;Sauver&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Supprimer le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur ce bouton pour supprimer le préréglage sélectionné.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Réinitialiser le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rétablit les réglages par défaut du préréglage actuel.</translation>
    </message>
</context>
<context>
    <name>ClarifexFLParams</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discrétisation</translation>
    </message>
    <message>
        <source>Hint_Discretization</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Discrétisation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Définit la finesse avec laquelle la gamme tonale est divisée pour le calcul des détails. Plus de niveaux donnent des transitions plus douces, mais le calcul est plus long.</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Hint_Lowlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ombres&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Éclaircit les parties sombres de la photo et fait ressortir les détails qui s'y cachent. Déplacez le curseur vers la droite pour déboucher les ombres ; 0 les laisse telles quelles.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Hautes lumières</translation>
    </message>
    <message>
        <source>Hint_Highlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hautes lumières&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Assombrit les parties les plus claires de la photo et y récupère les détails. Déplacez le curseur vers la droite pour retenir les ciels lumineux et les surfaces claires ; 0 les laisse telles quelles.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Hint_Saturation_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Saturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modifie l'intensité des couleurs. Déplacez le curseur vers la droite pour des couleurs plus riches, vers la gauche pour des couleurs plus douces ; la position centrale les laisse inchangées.</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Contraste des dégradés</translation>
    </message>
    <message>
        <source>Hint_DetailsCoarse</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Contraste des dégradés&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Renforce le contraste des grandes zones et des transitions douces, ce qui donne plus de profondeur à la photo. Des valeurs élevées accentuent les écarts entre les grandes formes.</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Niveau de détail</translation>
    </message>
    <message>
        <source>Hint_DetailsFine</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Niveau de détail&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Renforce les petits détails et les textures comme le feuillage, les tissus ou les cheveux. Des valeurs élevées rendent les structures fines plus nettes ; des valeurs très élevées peuvent aussi faire ressortir le bruit.</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Hint_BlurSigma</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Seuil&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Définit l'ampleur qu'un changement de luminosité doit avoir pour compter comme un bord plutôt que comme un détail à renforcer. Des valeurs élevées évitent les halos le long des bords marqués.</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Hint_DarkDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luminosité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Relève les détails les plus sombres pour qu'ils ne se perdent pas dans le noir. Déplacez le curseur vers la droite pour éclaircir les ombres les plus profondes.</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Détails clairs</translation>
    </message>
    <message>
        <source>Hint_LightDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Détails clairs&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Retient les détails les plus clairs pour qu'ils ne soient pas brûlés en blanc.</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Débruitage</translation>
    </message>
    <message>
        <source>Hint_Denoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Débruitage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Réduit le bruit de la photo avant le renforcement des détails, afin que le bruit ne soit pas renforcé avec eux.</translation>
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
        <translation>Non applicable au masque</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Non applicable à l'ensemble de couches actuel</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Correction intelligente</translation>
    </message>
    <message>
        <source>HINT_Shadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Correction intelligente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Corrige les ombres et les hautes lumières de la photo séparément pour les couleurs que vous choisissez.</translation>
    </message>
</context>
<context>
    <name>FastClx</name>
    <message>
        <source>Parameters 1</source>
        <translation>Netteté</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>FastClxs</source>
        <comment>Correction</comment>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Hautes lumières</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Taille de la fenêtre d'aperçu (pixels)</translation>
    </message>
    <message>
        <source>Hint_FC_Radius</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Rayon&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ce paramètre détermine la largeur de la zone dans laquelle les contours des objets sont accentués. Une valeur élevée peut provoquer des halos.</translation>
    </message>
    <message>
        <source>Hint_FC_Amount</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Intensité&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ce paramètre règle le renforcement du contraste le long des contours des objets. Plus la valeur est élevée, plus l'image paraît nette. L'effet dépend de la valeur du &lt;b&gt;Rayon&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Hint_FC_Dark</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ombres&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ce paramètre renforce les ombres. Une valeur plus élevée assombrit les zones sombres, une valeur plus faible les éclaircit.</translation>
    </message>
    <message>
        <source>Hint_FC_Light</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Hautes lumières&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Lorsque vous déplacez le curseur à droite de 0, les zones claires de l'image deviennent encore plus claires. Le déplacer vers la gauche augmente le nombre de tons gris.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Liste des préréglages&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez un préréglage dans la liste.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sauver</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Enregistrer le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistre les réglages actuels comme préréglage.&lt;br&gt;Pour cela, saisissez le nom du nouveau préréglage dans le champ &lt;b&gt;Préréglages&lt;/b&gt; et cliquez sur le bouton &lt;b&gt;Sauver&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Supprimer le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur ce bouton pour supprimer le préréglage sélectionné.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Réinitialiser le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rétablit les réglages par défaut du préréglage actuel.</translation>
    </message>
</context>
<context>
    <name>FastClxTools</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu rapide</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aperçu rapide&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ce bouton active ou désactive la zone d'aperçu rapide. Vous pouvez déplacer le cadre ou le tracer à nouveau sur n'importe quelle partie de l'image pour examiner différentes parties de la photo. La taille de la zone d'aperçu se règle dans les &lt;b&gt;Préférences&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>Ombri::Document::Filters::PresetFilterUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Remplacer ce préréglage ?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Supprimer ce préréglage ?</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Échelle de l'interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Thème de l'interface</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Zoom initial :</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Adapter à l'affichage</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Taille de la fenêtre d'aperçu (pixels)</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panneau des conseils</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sous l'image</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sous les réglages</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Utiliser la boîte de dialogue du système</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Verrouiller le panneau de contrôle</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Utiliser le GPU</translation>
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
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Unable to create document</source>
        <translation>Impossible de créer le document</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the result is being saved.</source>
        <translation>Impossible d'ouvrir une photo pendant l'enregistrement du résultat.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the print page is open.</source>
        <translation>Impossible d'ouvrir une photo tant que la page d'impression est ouverte.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while cropping.</source>
        <translation>Impossible d'ouvrir une photo pendant le recadrage.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bienvenue dans Clarifex&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pour commencer, ouvrez une photo : cliquez sur le bouton &lt;b&gt;Ouvrir une image&lt;/b&gt; en haut à gauche, ou faites glisser un fichier image dans la fenêtre.&lt;br&gt;Choisissez ensuite un mode dans la liste &lt;b&gt;Mode&lt;/b&gt; : &lt;b&gt;Clarifex&lt;/b&gt; fait ressortir les détails, &lt;b&gt;Correction intelligente&lt;/b&gt; corrige les ombres et les hautes lumières par couleur, &lt;b&gt;Prépresse&lt;/b&gt; accentue la netteté pour l'impression. Modifiez les réglages et observez le résultat.&lt;br&gt;Pour comparer, affichez l'image &lt;b&gt;Avant&lt;/b&gt; et &lt;b&gt;Après&lt;/b&gt; côte à côte avec les boutons de vue partagée de la fenêtre d'image. Placez la souris sur une commande pour lire ici ce qu'elle fait.</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>À propos de %1</translation>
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
        <translation>Le recadrage n'a pas pu être appliqué.</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Erreur de réglage du filtre</translation>
    </message>
    <message>
        <source>The result cannot be saved while the crop or print page is open.</source>
        <translation>Impossible d'enregistrer le résultat tant que la page de recadrage ou d'impression est ouverte.</translation>
    </message>
    <message>
        <source>The result cannot be saved while a photo is being opened.</source>
        <translation>Impossible d'enregistrer le résultat pendant l'ouverture d'une photo.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>User presets</source>
        <translation>Mes préréglages</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Prépresse</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Correction intelligente</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importer des préréglages</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Importer des préréglages&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Charge des préréglages depuis un fichier dans les listes de préréglages des modes. Dans la boîte de dialogue qui s'ouvre, vous choisissez les préréglages à ajouter et ce qui se passe lorsqu'un nom est déjà utilisé.</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Exporter des préréglages</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exporter des préréglages&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistre vos préréglages dans un fichier, pour les conserver ou les utiliser sur un autre ordinateur. Dans la boîte de dialogue qui s'ouvre, vous choisissez les préréglages à exporter.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Mode :</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Post-traitement</translation>
    </message>
</context>
<context>
    <name>PostFilterUiClass</name>
    <message>
        <source> The Histogram shows the tonal range of the image. On the horizontal line the brightness values are set - from the darkest to the lightest. The vertical line sets the number of pixels having this lightness value.&lt;br&gt;Near the histogram there is a drop-down list with image channels. It is possible to adjust every channel separately or correct a combined channel.</source>
        <translation> L'histogramme montre la gamme tonale de l'image. L'axe horizontal porte les valeurs de luminosité, de la plus sombre à la plus claire. L'axe vertical indique le nombre de pixels ayant cette valeur de luminosité.&lt;br&gt;À côté de l'histogramme se trouve une liste déroulante des couches de l'image. Vous pouvez régler chaque couche séparément ou corriger une couche composite.</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Plage</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>Histogramme</translation>
    </message>
    <message>
        <source>Min brightness (black points)</source>
        <translation>Luminosité min. (point noir)</translation>
    </message>
    <message>
        <source>If the histogram does not start at the left end, the image does not have any black pixels (brightness = 0). If you move the black slider to the right, the point against which the slider is located will assume the minimum brightness value. As a result this tone will become black, while other pixels will be re-calculated accordingly. The image will get darker.</source>
        <translation>Si l'histogramme ne commence pas à l'extrémité gauche, l'image ne contient aucun pixel noir (luminosité = 0). Si vous déplacez le curseur noir vers la droite, le ton situé en face du curseur prend la valeur de luminosité minimale. Ce ton devient noir et les autres pixels sont recalculés en conséquence. L'image devient plus sombre.</translation>
    </message>
    <message>
        <source>Brightness = 128 (middle-gray tones)</source>
        <translation>Luminosité = 128 (tons gris moyens)</translation>
    </message>
    <message>
        <source>If you move the slider to the left, the mid-gray tones get lighter; if you move the slider to the right, the mid-gray tones get darker.</source>
        <translation>Si vous déplacez le curseur vers la gauche, les tons gris moyens deviennent plus clairs ; vers la droite, ils deviennent plus sombres.</translation>
    </message>
    <message>
        <source>Max brightness (white points)</source>
        <translation>Luminosité max. (point blanc)</translation>
    </message>
    <message>
        <source>If the histogram does not have such pixels, the image does not contain any white points. If we move the white slider to the left, the point against which the slider is located will assume the maximum brightness (255) and the pixels having this value will become white. The brightness of other pixels will be re-calculated accordingly. The image will get lighter.</source>
        <translation>Si l'histogramme ne contient pas de tels pixels, l'image ne contient aucun point blanc. Si l'on déplace le curseur blanc vers la gauche, le ton situé en face du curseur prend la luminosité maximale (255) et les pixels ayant cette valeur deviennent blancs. La luminosité des autres pixels est recalculée en conséquence. L'image devient plus claire.</translation>
    </message>
    <message>
        <source>Change the image brightness. The higher is the value of the parameter, the lighter are all pixels of the image, and vice versa.</source>
        <translation>Modifie la luminosité de l'image. Plus la valeur est élevée, plus tous les pixels de l'image sont clairs, et inversement.</translation>
    </message>
    <message>
        <source>Change the difference between the bright and dark parts of the image.</source>
        <translation>Modifie l'écart entre les parties claires et sombres de l'image.</translation>
    </message>
    <message>
        <source>Change the overall contrast of the image by increasing or reducing mid-tones  and gray mid-tones.</source>
        <translation>Modifie le contraste global de l'image en renforçant ou en réduisant les tons moyens et les gris moyens.</translation>
    </message>
    <message>
        <source>The parameter allows changing the intensity of colors on the image. </source>
        <translation>Ce paramètre permet de modifier l'intensité des couleurs de l'image.</translation>
    </message>
    <message>
        <source>Reset to default settings.</source>
        <translation>Rétablir les réglages par défaut.</translation>
    </message>
</context>
<context>
    <name>PresetsUIClass</name>
    <message>
        <source>Style:</source>
        <translation>Style :</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Tout supprimer avant l'import</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Si le nom du préréglage est déjà utilisé</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renommer et ajouter</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>HINT_DozeView</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Indicateur de couleur &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cet indicateur aide à choisir les couleurs du jeu de couleurs. Lorsque vous déplacez le pointeur sur l'image, l'indicateur affiche les composantes de couleur du point correspondant. Vous choisissez ainsi plus précisément le jeu de couleurs pour retoucher cette zone.</translation>
    </message>
    <message>
        <source>HINT_ColorBasket</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Jeux de couleurs&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez les couleurs à corriger. Le jeu d'origine comprend sept couleurs. En dessous se trouvent deux jeux supplémentaires de trois cases chacun. Vous pouvez faire glisser des couleurs du jeu principal dans ces cases. En déplaçant les couleurs, vous obtenez un à trois jeux de couleurs. Pour passer d'un jeu à l'autre, cliquez dessus avec le bouton gauche de la souris. Le jeu choisi est surligné en gris.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>Hint_Radius_QuickCorrection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rayon&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre détermine la taille de la zone analysée. Après l'analyse, le point reçoit de nouvelles informations de couleur et de luminosité, qui servent à l'affecter à l'un des jeux de couleurs. Le point est ensuite traité.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Hint_AmountShadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ombres&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La valeur par défaut de ce paramètre est 0 et les zones sombres ne sont pas corrigées. Plus la valeur augmente, plus les zones sombres s'éclaircissent et plus leurs détails deviennent lisibles. Les objets en silhouette sombre retrouvent l'aspect qu'ils avaient à la prise de vue.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Hautes lumières</translation>
    </message>
    <message>
        <source>Hint_AmountLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hautes lumières&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Par défaut, la valeur de ce paramètre est 0 et les zones claires ne sont pas corrigées. Plus la valeur augmente, plus les zones claires s'assombrissent, le contraste augmente et les objets ressortent davantage, tandis que l'image gagne en volume et paraît plus juste.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Liste des préréglages&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez un préréglage dans la liste.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sauver</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Enregistrer le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistre les réglages actuels comme préréglage.&lt;br&gt;Pour cela, saisissez le nom du nouveau préréglage dans le champ &lt;b&gt;Préréglages&lt;/b&gt; et cliquez sur le bouton &lt;b&gt;Sauver&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Supprimer le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur ce bouton pour supprimer le préréglage sélectionné.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Réinitialiser le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rétablit les réglages par défaut du préréglage actuel.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Taille de la fenêtre d'aperçu (pixels)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu rapide</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aperçu rapide&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ce bouton active ou désactive la zone d'aperçu rapide. Vous pouvez déplacer le cadre ou le tracer à nouveau sur n'importe quelle partie de l'image pour examiner différentes parties de la photo. La taille de la zone d'aperçu se règle dans les &lt;b&gt;Préférences&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastClx</source>
        <translation>Prépresse</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Améliorer les détails</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Correction tonale</translation>
    </message>
</context>
<context>
    <name>TClarifexActionSet</name>
    <message>
        <source>Address not opened</source>
        <translation>Adresse non ouverte</translation>
    </message>
    <message>
        <source>The system could not open this address. You can open it by hand:
%1</source>
        <translation>Le système n'a pas pu ouvrir cette adresse. Vous pouvez l'ouvrir vous-même :
%1</translation>
    </message>
</context>
</TS>
