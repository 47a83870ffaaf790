<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Select Color</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Blend If</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>This Layer</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Underlying Layer</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Pass Through</translation>
    </message>
    <message>
        <source>HINT_PassThrough</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pass Through&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The group&apos;s layers blend with the layers below as if they were not in a group.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>HINT_Normal</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows the layer as it is; the layers below show through only where it is transparent.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolve</translation>
    </message>
    <message>
        <source>HINT_Dissolve</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dissolve&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Replaces random pixels of the layer with the layers below, more of them the lower the opacity.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Darken</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Darken&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Keeps, channel by channel, the darker of the layer and the layers below.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiply</translation>
    </message>
    <message>
        <source>HINT_Multiply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Multiply&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplies the layer with the layers below: the result is always darker, and white changes nothing.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Color Burn</translation>
    </message>
    <message>
        <source>HINT_ColorBurn</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Burn&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Darkens the layers below to reflect the layer and raises their contrast; white changes nothing.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Lighten</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lighten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Keeps, channel by channel, the lighter of the layer and the layers below.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>HINT_Screen</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Screen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplies the inverse colors: the result is always lighter, and black changes nothing.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Color Dodge</translation>
    </message>
    <message>
        <source>HINT_ColorDodge</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Dodge&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Brightens the layers below to reflect the layer and lowers their contrast; black changes nothing.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Linear Dodge</translation>
    </message>
    <message>
        <source>HINT_LinearDodge</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Linear Dodge&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Adds the layer to the layers below, which brightens them; black changes nothing.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>HINT_Overlay</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Overlay&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplies or screens depending on the layers below: their highlights and shadows stay while the colors of the layer mix in.</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Soft Light</translation>
    </message>
    <message>
        <source>HINT_SoftLight</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Soft Light&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Darkens or lightens gently depending on the layer: lighter than middle gray lightens, darker darkens.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Hard Light</translation>
    </message>
    <message>
        <source>HINT_HardLight</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hard Light&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplies or screens depending on the layer, as if a harsh light shone on the layers below.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>HINT_Difference</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Difference&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Subtracts the darker of the two from the lighter: equal areas turn black.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>HINT_Exclusion</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exclusion&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Like Difference with lower contrast: middle gray stays gray.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtract</translation>
    </message>
    <message>
        <source>HINT_Subtract</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtract&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Subtracts the layer from the layers below: the result is darker.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Divide</translation>
    </message>
    <message>
        <source>HINT_Divide</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Divide&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Divides the layers below by the layer: the result is lighter.</translation>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Open Image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens an image for processing. Right mouse click on this button displays the list of recent files.&lt;br&gt;You can also drag the  image into the workspace of the program.</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Save Image As&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens the &lt;b&gt;Save As&lt;/b&gt; dialog to save the processed image.</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Print&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens the &lt;b&gt;Print&lt;/b&gt; dialog.</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Help&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The Help files are copied to your computer during the installation of the program.&lt;br&gt;Press this button to open the help files of the program. The hot key is &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;About the Program&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens the &lt;b&gt;About&lt;/b&gt; window with the program&apos;s version, its copyright and the address of its web site.</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Apply&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button applies the result to the image and closes the plugin.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferences&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens the &lt;b&gt;Preferences&lt;/b&gt; dialog box for changing the program&apos;s options.</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Run &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button starts image processing with the current settings. &lt;br&gt;When you change other parameters, you have to press the button  to have the image processed once again with the new settings.</translation>
    </message>
    <message>
        <source>HINT_Cancel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cancel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click the button to close the plugin without saving the changes.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Undo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use the button to cancel the last operation. It is possible to cancel several operations in a row.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Redo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use the button to return the last cancelled operation. It is possible to return several operations in a row.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Batch Processing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button opens the &lt;b&gt;Batch Processing&lt;/b&gt; dialog to automatically process a series of images.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Share&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The button lets posting pictures from the program to the social networks.</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>Shield Color</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Shield Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The color that covers the part of the photo outside the crop frame. Click the swatch to choose another color; &lt;b&gt;Opacity&lt;/b&gt; sets how strongly it covers.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacity:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Invalid size for crop operation.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>Crop area outside of source rectangle.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>Without restriction</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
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
        <translation>Inch</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centimeter</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Ratio</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Fix size</translation>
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
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Layer %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copy</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Group %1</translation>
    </message>
    <message>
        <source>Snapshot %1</source>
        <translation>Snapshot %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>No layer selected</source>
        <translation>No layer selected</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>More than one layer selected</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Layer data has non-raster type</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Layer inaccessible</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>All layer data locked</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Work Space not defined</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Work Space in transaction</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crop Tool&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuts away the edges of the photo. Drag the frame on the image or type its size in the crop panel, choose a fixed ratio if you want one, then press &lt;b&gt;OK&lt;/b&gt; to crop or &lt;b&gt;Cancel&lt;/b&gt; to keep the photo as it was.</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hand Tool&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Moves the image in the window: drag it to see other parts. Double-click the button to fit the whole image into the window.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom Tool&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click the image to zoom in, or drag a frame around the part to enlarge. Hold down &lt;b&gt;Alt&lt;/b&gt; and click to zoom out. Double-click the button to show the image at its original scale.</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Cancel</translation>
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
        <translation>RAW Images</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Show Options</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Select File to Open</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Select Files to Open</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Hide Options</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Canceled by user</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Ascending</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Descending</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>In Folder:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Directory</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Rename</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Show &amp;hidden files</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;New Folder</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
File not found.
Please verify the correct file name was given.</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Profile</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Layers</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Color Space</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Bit Depth</translation>
    </message>
    <message>
        <source>Ombri Info</source>
        <comment>Attention</comment>
        <translation>Ombri Info</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Attention! Lost data:</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Read error!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Seek error!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Write error!</translation>
    </message>
    <message>
        <source>Unsupported bitmap header!</source>
        <translation>Unsupported bitmap header!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Unsupported color space!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Can not open file</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>Image is too large!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Unsupported bit depth!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>The %1 metadata is too large for a JPEG file and was not saved.</source>
        <translation>The %1 metadata is too large for a JPEG file and was not saved.</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Unknown exception</translation>
    </message>
    <message>
        <source>Too many scans in the JPEG data!</source>
        <translation>Too many scans in the JPEG data!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Can not create JpegFileStruct!</translation>
    </message>
    <message>
        <source>JPEG data ends before the last row!</source>
        <translation>JPEG data ends before the last row!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC error!</translation>
    </message>
    <message>
        <source>Image data ends before the last row!</source>
        <translation>Image data ends before the last row!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Missing &apos;IDAT&apos; chunk!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Missing &apos;IEND&apos; chunk!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Damaged file!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Image width is zero!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Image height is zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Invalid bit depth!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Invalid color type!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Unknown compression method!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Unknown filter method!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Unknown interlace method!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Invalid palette size!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Unknown profile compression method!</translation>
    </message>
    <message>
        <source>Can not compress the color profile!</source>
        <translation>Can not compress the color profile!</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Bad File Format</translation>
    </message>
    <message>
        <source>The image cannot be converted to the colour space of this format</source>
        <translation>The image cannot be converted to the colour space of this format</translation>
    </message>
    <message>
        <source>Unsupported file</source>
        <translation>Unsupported file</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>Can not create DngFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Unsupported compression: %1</translation>
    </message>
    <message>
        <source>Can not create OrfFileStruct!</source>
        <translation>Can not create OrfFileStruct!</translation>
    </message>
    <message>
        <source>Can not create PefFileStruct!</source>
        <translation>Can not create PefFileStruct!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>Can not create RafFileStruct!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Bad tag!</translation>
    </message>
    <message>
        <source>Unsupported file: no colour filter pattern</source>
        <translation>Unsupported file: no colour filter pattern</translation>
    </message>
    <message>
        <source>Can not create Rw2FileStruct!</source>
        <translation>Can not create Rw2FileStruct!</translation>
    </message>
    <message>
        <source>Unsupported compression</source>
        <translation>Unsupported compression</translation>
    </message>
    <message>
        <source>Can not create SrwFileStruct!</source>
        <translation>Can not create SrwFileStruct!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Read beyond of file!</translation>
    </message>
    <message>
        <source>The file %1 is read-only.</source>
        <translation>The file %1 is read-only.</translation>
    </message>
    <message>
        <source>Camera raw files (%1) cannot be opened yet</source>
        <translation>Camera raw files (%1) cannot be opened yet</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>File is sequential!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Can not create TiffFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Unsupported sample format!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Unsupported predictor!</translation>
    </message>
    <message>
        <source>Can not write the color profile!</source>
        <translation>Can not write the color profile!</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, the limit of TIFF!</source>
        <translation>The file would be larger than 4 GiB, the limit of TIFF!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Bad TIFF tag!</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Before</translation>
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
        <translation>Notifications</translation>
    </message>
    <message>
        <source>HINT_Notifications</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Notifications&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;It opens the Notification Panel with the latest news about the program.</translation>
    </message>
</context>
<context>
    <name>Ombri::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Fit image</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Here you can navigate and scale the image. The frame shows the part of the image that is now visible in the Image Window. Drag the frame to make other parts of the image visible. Use the slider or the buttons &lt;b&gt;+&lt;/b&gt; and &lt;b&gt;-&lt;/b&gt;, to scale the image. The fall-down menu shows some frequently used coefficients.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reduce Scale</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Increase Scale</translation>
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
    <message>
        <source>You&apos;ve signed in as </source>
        <translation>You&apos;ve signed in as </translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Upload Directory</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>New Album</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Select album:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publish on behalf of </translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>The Program requires access to your photo albums and publish permission to upload photos on your behalf</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr. Flickr is a trademark of its owner.</source>
        <translation>This product uses the Flickr API but is not endorsed or certified by Flickr. Flickr is a trademark of its owner.</translation>
    </message>
    <message>
        <source>Publishing</source>
        <translation>Publishing</translation>
    </message>
    <message>
        <source>Publishing is not available while the program runs as root.</source>
        <translation>Publishing is not available while the program runs as root.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Made with </translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 Publishing</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparing image...</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Press &apos;Login&apos; to log in %1</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Write something:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Uploading...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image published. Press &apos;Show&apos; to check it out</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>The dialog is closed</source>
        <translation>The dialog is closed</translation>
    </message>
    <message>
        <source>The address of the %1 service is not an https address</source>
        <translation>The address of the %1 service is not an https address</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Select Blog:</translation>
    </message>
</context>
<context>
    <name>OmbriFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Up One Level</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>New Folder</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Thumbnails</translation>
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
        <translation>Size</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Date Modified</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Image Properties</translation>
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
        <translation>Landscape</translation>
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
        <translation>Are you sure you want to delete '%1'?</translation>
    </message>
    <message>
        <source>Delete the folder %1 and everything in it?</source>
        <translation>Delete the folder %1 and everything in it?</translation>
    </message>
    <message>
        <source>Could not delete %1.</source>
        <translation>Could not delete %1.</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>New Folder</translation>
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
        <translation>%1 bytes</translation>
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
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Inches</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimeters</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimeters</translation>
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
        <translation>Percent</translation>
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
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compress (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Flip row order</translation>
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
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Quality</translation>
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
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlaced</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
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
        <translation>None</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation>Pack bits</translation>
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
        <translation>Division</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Whole</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Stripped</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Tiled</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Rows per strip</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Tile width</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Tile height</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Byte order</translation>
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
        <translation>Pixel order</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Interleaved (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Per channel (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG Quality</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Shape Fill</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Stroke Color</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Font Color</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Current Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click the swatch to choose another color.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Align with Layer</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Rotate </translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Defaults</translation>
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
    <name>UndoRedo</name>
    <message>
        <source>Crop Tool</source>
        <translation>Crop Tool</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand Tool</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom Tool</translation>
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
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publishing</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Sign Out</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>New Album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
