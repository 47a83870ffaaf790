<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Batch processing</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Preparing...</translation>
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
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Batch processing</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Source Folder</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Target Folder</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Recursive scanning of folders</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>Target Filename</source>
        <translation>Target Filename</translation>
    </message>
    <message>
        <source>Original filename</source>
        <translation>Original filename</translation>
    </message>
    <message>
        <source>Add suffix</source>
        <translation>Add suffix</translation>
    </message>
    <message>
        <source>New name (with numbering)</source>
        <translation>New name (with numbering)</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, Best Quality</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, High Quality</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, Medium Quality</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, Original Bit Depth</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, Original Bit Depth</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Invalid source folder name</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Invalid target folder name</translation>
    </message>
    <message>
        <source>Invalid name template</source>
        <translation>Invalid name template</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Time remain</source>
        <translation>Time remain</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>sec</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>hour(s)</source>
        <translation>hour(s)</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>day(s)</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Invalid source folder name</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Invalid target folder name</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Scanning of folders</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>There are no files of supported types</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Cannot create folder</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Processing %1 of %2</translation>
    </message>
    <message>
        <source>Cannot save</source>
        <translation>Cannot save</translation>
    </message>
    <message>
        <source>Unknown filter mode</source>
        <translation>Unknown filter mode</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Gray</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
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
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Lightness</translation>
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
        <translation>Colors</translation>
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
        <translation>Luminosity</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>Clarifex</name>
    <message>
        <source>Clarifex preset</source>
        <translation>Clarifex preset</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Import presets</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Export presets</translation>
    </message>
    <message>
        <source>Preview Size</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>HINT_PreviewSize</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preview&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sets the size at which the result is computed while you change the settings. Move the slider to the left for a quicker, rougher preview, to the right for the full-quality result. The saved image is always computed at full size.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/8</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preview: Fast&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The result is computed on the image reduced to 1/8 of its size: the quickest answer while you try out settings.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/4</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preview: 1/4&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The result is computed on the image reduced to a quarter of its size.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/2</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preview: 1/2&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The result is computed on the image reduced to half its size: more detail, still quick.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1:1</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preview: HQ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The result is computed at the full size of the image, exactly as it will be saved. On large photos this takes longest.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preset List&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Select a preset from the list.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Save Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Save the current settings as a preset.&lt;br&gt;For this purpose type in the name of the new preset in the &lt;b&gt;Presets&lt;/b&gt; field and press the button &lt;b&gt;Save&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Delete Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Press the button to delete the selected preset. </translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Reset Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reset to default settings of the current preset.</translation>
    </message>
</context>
<context>
    <name>ClarifexFLParams</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discretization</translation>
    </message>
    <message>
        <source>Hint_Discretization</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Discretization&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sets how finely the tonal range is divided when the details are computed. More steps give smoother transitions but take longer.</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>Hint_Lowlights_FL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Shadows&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lightens the dark parts of the photo and brings out the details hidden in them. Move the slider to the right to open up the shadows; 0 leaves them as they are.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>Hint_Highlights_FL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Highlights&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Darkens the brightest parts of the photo and recovers the details in them. Move the slider to the right to hold back bright skies and light surfaces; 0 leaves them as they are.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Hint_Saturation_FL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Saturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Changes the intensity of the colors. Move the slider to the right for richer colors, to the left for more muted ones; the middle position leaves them unchanged.</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Gradient Contrast</translation>
    </message>
    <message>
        <source>Hint_DetailsCoarse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gradient Contrast&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Strengthens the contrast of large areas and smooth transitions, which gives the photo more depth. Higher values make the steps between big shapes stronger.</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Level of Detail</translation>
    </message>
    <message>
        <source>Hint_DetailsFine</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Level of Detail&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Strengthens small details and textures such as foliage, fabric or hair. Higher values make fine structures crisper; very high values can also bring out noise.</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Hint_BlurSigma</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Threshold&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sets how strong a change in brightness must be to count as an edge rather than as a detail to enhance. Higher values keep strong edges free of halos.</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Lightness</translation>
    </message>
    <message>
        <source>Hint_DarkDetail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lightness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lifts the darkest details so that they do not sink into black. Move the slider to the right to brighten the deepest shadows.</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Light Detail</translation>
    </message>
    <message>
        <source>Hint_LightDetail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Light Detail&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Holds back the lightest details so that they do not burn out to white.</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Denoise</translation>
    </message>
    <message>
        <source>Hint_Denoise</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Denoise&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reduces the noise of the photo before the details are enhanced, so that the noise is not strengthened with them.</translation>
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
        <translation>Not applicable to the mask</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Not applicable to current channel set</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Shadow</translation>
    </message>
    <message>
        <source>HINT_Shadow</source>
        <translation> </translation>
    </message>
</context>
<context>
    <name>FastClx</name>
    <message>
        <source>Parameters 1</source>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radius</translation>
    </message>
    <message>
        <source>FastClxs</source>
        <comment>Correction</comment>
        <translation>Strength</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Preview Window Size (pixels)</translation>
    </message>
    <message>
        <source>Hint_FC_Radius</source>
        <translation>&lt;b&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;Radius&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;This parameter determines the width of the zone in which the boundaries of objects are sharpened. A high value may cause halo artifacts.</translation>
    </message>
    <message>
        <source>Hint_FC_Amount</source>
        <translation>&lt;b&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;Strength&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;This parameter affects the degree of contrast enhancement along the boundaries of objects. When the parameter is increased the image becomes clearer. It depends on the value of &lt;b&gt;Radius&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Hint_FC_Dark</source>
        <translation>&lt;b&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;Shadows&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;This parameter enhances shadows. Increasing the value will make dark areas darker, while decreasing the value makes them lighter.</translation>
    </message>
    <message>
        <source>Hint_FC_Light</source>
        <translation>&lt;b&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;Highlights&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;When you move the cursor to the right of 0, the light areas of images become even more light. Moving the cursor to the left increases the number of gray tones.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preset List&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Select a preset from the list.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Save Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Save the current settings as a preset.&lt;br&gt;For this purpose type in the name of the new preset in the &lt;b&gt;Presets&lt;/b&gt; field and press the button &lt;b&gt;Save&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Delete Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Press the button to delete the selected preset. </translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Reset Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reset to default settings of the current preset.</translation>
    </message>
</context>
<context>
    <name>FastClxTools</name>
    <message>
        <source>Preview</source>
        <translation>Quick Preview</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;Quick Preview&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;This button switches on/off the quick preview area.  You can drag the frame or draw it anew on any part of the image, thus analyzing different parts of the photo. You can change the size of the preview area in the &lt;b&gt;Preferences&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>Ombri::Document::Filters::PresetFilterUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Overwrite this preset?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Delete this preset?</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Interface Scale</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Interface Theme</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Init zoom:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Fit to view</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Preview window size (pixels)</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hints Panel</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Under Image Window</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Under Settings Panel</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Use OS File Dialog</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Lock the Control Panel</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Use GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Unable to create document</source>
        <translation>Unable to create document</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the result is being saved.</source>
        <translation>A photo cannot be opened while the result is being saved.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the print page is open.</source>
        <translation>A photo cannot be opened while the print page is open.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while cropping.</source>
        <translation>A photo cannot be opened while cropping.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Welcome to Clarifex&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;To begin, open a photo: press the &lt;b&gt;Open Image&lt;/b&gt; button at the top left, or drag an image file into the window.&lt;br&gt;Then choose a mode in the &lt;b&gt;Mode&lt;/b&gt; list: &lt;b&gt;Clarifex&lt;/b&gt; brings out detail, &lt;b&gt;Smart Correction&lt;/b&gt; corrects shadows and highlights by color, &lt;b&gt;Prepress&lt;/b&gt; sharpens for print. Change the settings and watch the result.&lt;br&gt;To compare, show the image &lt;b&gt;Before&lt;/b&gt; and &lt;b&gt;After&lt;/b&gt; side by side with the split-view buttons of the image window. Rest the mouse on any control to read here what it does.</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>About %1</translation>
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
        <translation>The crop could not be applied.</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Error of filter setting</translation>
    </message>
    <message>
        <source>The result cannot be saved while the crop or print page is open.</source>
        <translation>The result cannot be saved while the crop or print page is open.</translation>
    </message>
    <message>
        <source>The result cannot be saved while a photo is being opened.</source>
        <translation>The result cannot be saved while a photo is being opened.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>User presets</source>
        <translation>User presets</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Prepress</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Smart Correction</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Import presets</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Import Presets&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Loads presets from a preset file into the preset lists of the modes. In the dialog that opens you choose the presets to add and what happens when a name is already in use.</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Export presets</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Export Presets&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Saves your presets to a preset file, to keep them or to use them on another computer. In the dialog that opens you choose the presets to export.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Post processing</translation>
    </message>
</context>
<context>
    <name>PostFilterUiClass</name>
    <message>
        <source> The Histogram shows the tonal range of the image. On the horizontal line the brightness values are set - from the darkest to the lightest. The vertical line sets the number of pixels having this lightness value.&lt;br&gt;Near the histogram there is a drop-down list with image channels. It is possible to adjust every channel separately or correct a combined channel.</source>
        <translation> The Histogram shows the tonal range of the image. On the horizontal line the brightness values are set - from the darkest to the lightest. The vertical line sets the number of pixels having this lightness value.&lt;br&gt;Near the histogram there is a drop-down list with image channels. It is possible to adjust every channel separately or correct a combined channel.</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Levels</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>Min brightness (black points)</source>
        <translation>Min brightness (black points)</translation>
    </message>
    <message>
        <source>If the histogram does not start at the left end, the image does not have any black pixels (brightness = 0). If you move the black slider to the right, the point against which the slider is located will assume the minimum brightness value. As a result this tone will become black, while other pixels will be re-calculated accordingly. The image will get darker.</source>
        <translation>If the histogram does not start at the left end, the image does not have any black pixels (brightness = 0). If you move the black slider to the right, the point against which the slider is located will assume the minimum brightness value. As a result this tone will become black, while other pixels will be re-calculated accordingly. The image will get darker.</translation>
    </message>
    <message>
        <source>Brightness = 128 (middle-gray tones)</source>
        <translation>Brightness = 128 (middle-gray tones)</translation>
    </message>
    <message>
        <source>If you move the slider to the left, the mid-gray tones get lighter; if you move the slider to the right, the mid-gray tones get darker.</source>
        <translation>If you move the slider to the left, the mid-gray tones get lighter; if you move the slider to the right, the mid-gray tones get darker.</translation>
    </message>
    <message>
        <source>Max brightness (white points)</source>
        <translation>Max brightness (white points)</translation>
    </message>
    <message>
        <source>If the histogram does not have such pixels, the image does not contain any white points. If we move the white slider to the left, the point against which the slider is located will assume the maximum brightness (255) and the pixels having this value will become white. The brightness of other pixels will be re-calculated accordingly. The image will get lighter.</source>
        <translation>If the histogram does not have such pixels, the image does not contain any white points. If we move the white slider to the left, the point against which the slider is located will assume the maximum brightness (255) and the pixels having this value will become white. The brightness of other pixels will be re-calculated accordingly. The image will get lighter.</translation>
    </message>
    <message>
        <source>Change the image brightness. The higher is the value of the parameter, the lighter are all pixels of the image, and vice versa.</source>
        <translation>Change the image brightness. The higher is the value of the parameter, the lighter are all pixels of the image, and vice versa.</translation>
    </message>
    <message>
        <source>Change the difference between the bright and dark parts of the image.</source>
        <translation>Change the difference between the bright and dark parts of the image.</translation>
    </message>
    <message>
        <source>Change the overall contrast of the image by increasing or reducing mid-tones  and gray mid-tones.</source>
        <translation>Change the overall contrast of the image by increasing or reducing mid-tones  and gray mid-tones.</translation>
    </message>
    <message>
        <source>The parameter allows changing the intensity of colors on the image. </source>
        <translation>The parameter allows changing the intensity of colors on the image. </translation>
    </message>
    <message>
        <source>Reset to default settings.</source>
        <translation>Reset to default settings.</translation>
    </message>
</context>
<context>
    <name>PresetsUIClass</name>
    <message>
        <source>Style:</source>
        <translation>Style:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Delete all before import</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>If preset name already used, then</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Rename And Add</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>HINT_DozeView</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Indicator &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;This Indicator helps to select colors for the Color Set. When you move the cursor over the image, the Color Indicator displays the color components of the corresponding point. This helps you select more precisely the color set for editing this area.</translation>
    </message>
    <message>
        <source>HINT_ColorBasket</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Sets&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choose the colors to be corrected. The original set consists of seven colors. There are two additional sets below it, each consisting of three cells. You can move colors from the core set into these cells. By dragging colors you can have from one to three sets of colors. To switch from one color set to another click on it with the left mouse button. The chosen color set is highlighted in grey.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Hint_Radius_QuickCorrection</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;This parameter determines the size of the area to be analyzed. After analysis new color and brightness information is assigned to the point, which is used to assign the point to one of the color sets. Then the point is processed further.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>Hint_AmountShadow</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Shadows&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The default value of this parameter is 0 and dark areas are not corrected. As the parameter&apos;s value is increased, dark areas become lighter, and details there become more discernible. Objects in dark silhouettes become more like they were when photographed.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>Hint_AmountLight</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Highlights&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;By default the value of this parameter is 0 and light areas are not corrected. As the value of the parameter is increased, light areas become darker, contrast increases, and objects stand out more while the picture overall has more volume and appears more accurate.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preset List&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Select a preset from the list.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Save Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Save the current settings as a preset.&lt;br&gt;For this purpose type in the name of the new preset in the &lt;b&gt;Presets&lt;/b&gt; field and press the button &lt;b&gt;Save&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Delete Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Press the button to delete the selected preset. </translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Reset Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reset to default settings of the current preset.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Preview Window Size (pixels)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Quick Preview</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;Quick Preview&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;This button switches on/off the quick preview area.  You can drag the frame or draw it anew on any part of the image, thus analyzing different parts of the photo. You can change the size of the preview area in the &lt;b&gt;Preferences&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastClx</source>
        <translation>Prepress</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Improve Detail</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Tone Correction</translation>
    </message>
</context>
<context>
    <name>TClarifexActionSet</name>
    <message>
        <source>Address not opened</source>
        <translation>Address not opened</translation>
    </message>
    <message>
        <source>The system could not open this address. You can open it by hand:
%1</source>
        <translation>The system could not open this address. You can open it by hand:
%1</translation>
    </message>
</context>
</TS>
