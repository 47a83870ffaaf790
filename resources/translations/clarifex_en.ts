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
        <translation>%1 home page...</translation>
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
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Radius&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;This parameter determines the width of the zone in which the boundaries of objects are sharpened. A high value may cause halo artifacts.</translation>
    </message>
    <message>
        <source>Hint_FC_Amount</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Strength&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;This parameter affects the degree of contrast enhancement along the boundaries of objects. When the parameter is increased the image becomes clearer. It depends on the value of &lt;b&gt;Radius&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Hint_FC_Dark</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Shadows&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;This parameter enhances shadows. Increasing the value will make dark areas darker, while decreasing the value makes them lighter.</translation>
    </message>
    <message>
        <source>Hint_FC_Light</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Highlights&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;When you move the cursor to the right of 0, the light areas of images become even more light. Moving the cursor to the left increases the number of gray tones.</translation>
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
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Quick Preview&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;This button switches on/off the quick preview area.  You can drag the frame or draw it anew on any part of the image, thus analyzing different parts of the photo. You can change the size of the preview area in the &lt;b&gt;Preferences&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>HINT_FastClx</source>
        <translation> </translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastClx</source>
        <translation>Prepress</translation>
    </message>
</context>
</TS>
