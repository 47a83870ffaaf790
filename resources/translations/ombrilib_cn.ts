<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>选择颜色</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>混合颜色带</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>本图层</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>下一图层</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>穿透</translation>
    </message>
    <message>
        <source>HINT_PassThrough</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;穿透&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;组内的图层与下方图层混合，就像它们不在组中一样。</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>HINT_Normal</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;正常&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;按原样显示图层；只有在其透明处才能看到下方图层。</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>溶解</translation>
    </message>
    <message>
        <source>HINT_Dissolve</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;溶解&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用下方图层随机替换本图层的像素，不透明度越低，替换越多。</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>变暗</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;变暗&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;逐通道保留本图层与下方图层中较暗的一方。</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>正片叠底</translation>
    </message>
    <message>
        <source>HINT_Multiply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;正片叠底&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将本图层与下方图层相乘：结果总是更暗，白色不产生变化。</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>颜色加深</translation>
    </message>
    <message>
        <source>HINT_ColorBurn</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;颜色加深&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;根据本图层加深下方图层并提高其对比度；白色不产生变化。</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>变亮</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;变亮&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;逐通道保留本图层与下方图层中较亮的一方。</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>滤色</translation>
    </message>
    <message>
        <source>HINT_Screen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;滤色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将反相后的颜色相乘：结果总是更亮，黑色不产生变化。</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>颜色减淡</translation>
    </message>
    <message>
        <source>HINT_ColorDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;颜色减淡&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;根据本图层提亮下方图层并降低其对比度；黑色不产生变化。</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>线性减淡</translation>
    </message>
    <message>
        <source>HINT_LinearDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;线性减淡&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将本图层与下方图层相加，使其变亮；黑色不产生变化。</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>叠加</translation>
    </message>
    <message>
        <source>HINT_Overlay</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;叠加&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;根据下方图层进行正片叠底或滤色：保留下方图层的高光和阴影，同时混入本图层的颜色。</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>柔光</translation>
    </message>
    <message>
        <source>HINT_SoftLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;柔光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;根据本图层柔和地变暗或变亮：比中性灰亮则变亮，比中性灰暗则变暗。</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>强光</translation>
    </message>
    <message>
        <source>HINT_HardLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;强光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;根据本图层进行正片叠底或滤色，效果如同用强烈的光线照射下方图层。</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差值</translation>
    </message>
    <message>
        <source>HINT_Difference</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;差值&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用两者中较亮的减去较暗的：相同的区域变为黑色。</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>排除</translation>
    </message>
    <message>
        <source>HINT_Exclusion</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;排除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;与差值类似，但对比度较低：中性灰保持灰色。</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>减去</translation>
    </message>
    <message>
        <source>HINT_Subtract</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;减去&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;从下方图层中减去本图层：结果更暗。</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>划分</translation>
    </message>
    <message>
        <source>HINT_Divide</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;划分&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用本图层去除下方图层：结果更亮。</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>打开图像</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>图像另存为</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>关于本程序</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>批处理</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>分享</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;打开图像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮用于打开要处理的图像。在此按钮上单击鼠标右键可显示最近打开的文件列表。&lt;br&gt;也可以将图像拖入程序的工作区。</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;图像另存为&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮打开 &lt;b&gt;另存为&lt;/b&gt; 对话框，用于保存处理后的图像。</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;打印&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮打开 &lt;b&gt;打印&lt;/b&gt; 对话框。</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;帮助&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;帮助文件在安装程序时复制到您的计算机上。&lt;br&gt;按此按钮可打开程序的帮助文件。快捷键为 &lt;b&gt;F1&lt;/b&gt;。</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;关于本程序&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮打开 &lt;b&gt;关于&lt;/b&gt; 窗口，其中显示程序的版本、版权信息和网站地址。</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;应用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮将结果应用到图像并关闭插件。</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;首选项&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮打开 &lt;b&gt;首选项&lt;/b&gt; 对话框，用于更改程序的选项。</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;运行 &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮以当前设置开始处理图像。&lt;br&gt;更改其他参数后，需要再次按此按钮，以新设置重新处理图像。</translation>
    </message>
    <message>
        <source>HINT_Cancel</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;取消&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击此按钮可关闭插件而不保存更改。</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;撤销&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;使用此按钮可撤销上一步操作。可以连续撤销多步操作。</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;重做&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;使用此按钮可恢复上一步撤销的操作。可以连续恢复多步操作。</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;批处理&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮打开 &lt;b&gt;批处理&lt;/b&gt; 对话框，用于自动处理一系列图像。</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;分享&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮可将程序中的图片发布到社交网络。</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>遮罩颜色</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;遮罩颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;覆盖裁剪框外照片部分的颜色。单击色块可选择其他颜色；&lt;b&gt;不透明度&lt;/b&gt; 决定覆盖的程度。</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>不透明度：</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>裁剪尺寸无效。</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>裁剪区域超出了源图像范围。</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>不受限制</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>原始比例</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>英寸</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>比例</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>固定尺寸</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>图层 %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>拷贝</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>组 %1</translation>
    </message>
    <message>
        <source>Snapshot %1</source>
        <translation>快照 %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>No layer selected</source>
        <translation>未选择图层</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>选择了多个图层</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>图层数据不是栅格类型</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>无法访问图层</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>图层数据已全部锁定</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>未定义工作区</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>工作区正在执行操作</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;裁剪工具&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;裁掉照片的边缘。在图像上拖动裁剪框，或在裁剪面板中输入尺寸，如有需要可选择固定比例，然后按 &lt;b&gt;确定&lt;/b&gt; 进行裁剪，或按 &lt;b&gt;取消&lt;/b&gt; 保持照片原样。</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;抓手工具&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在窗口中移动图像：拖动即可查看其他部分。双击此按钮可使整个图像适合窗口。</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;缩放工具&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击图像可放大，也可以在要放大的部分周围拖出一个框。按住 &lt;b&gt;Alt&lt;/b&gt; 键单击可缩小。双击此按钮可按原始比例显示图像。</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>停止</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Image types</source>
        <translation>图像</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>RAW 图像</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>显示选项</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>选择要打开的文件</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>选择要打开的多个文件</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>隐藏选项</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>已被用户取消</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>存储为</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
要替换它吗？</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>升序</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>降序</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>位置：</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>重命名(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>显示隐藏文件(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>新建文件夹(&amp;N)</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>排序</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
找不到文件。
请确认文件名是否正确。</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>图层</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>色彩空间</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>位深度</translation>
    </message>
    <message>
        <source>Ombri Info</source>
        <comment>Attention</comment>
        <translation>OMBRI 信息</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>注意！将丢失以下数据：</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>读取错误！</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>定位错误！</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>写入错误！</translation>
    </message>
    <message>
        <source>Unsupported bitmap header!</source>
        <translation>不支持的位图文件头！</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>不支持的色彩空间！</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>图像过大！</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>不支持的位深度！</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The %1 metadata is too large for a JPEG file and was not saved.</source>
        <translation>%1 元数据对于 JPEG 文件过大，未被保存。</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>未知异常</translation>
    </message>
    <message>
        <source>Too many scans in the JPEG data!</source>
        <translation>JPEG 数据中的扫描过多！</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>无法创建 JPEG 文件结构！</translation>
    </message>
    <message>
        <source>JPEG data ends before the last row!</source>
        <translation>JPEG 数据在最后一行之前结束！</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC 错误！</translation>
    </message>
    <message>
        <source>Image data ends before the last row!</source>
        <translation>图像数据在最后一行之前结束！</translation>
    </message>
    <message>
        <source>Missing 'IDAT' chunk!</source>
        <translation>缺少 'IDAT' 数据块！</translation>
    </message>
    <message>
        <source>Missing 'IEND' chunk!</source>
        <translation>缺少 'IEND' 数据块！</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>文件已损坏！</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>图像宽度为零！</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>图像高度为零！</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>位深度无效！</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>颜色类型无效！</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>未知的压缩方法！</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>未知的过滤方法！</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>未知的隔行扫描方法！</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>调色板大小无效！</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>未知的配置文件压缩方法！</translation>
    </message>
    <message>
        <source>Can not compress the color profile!</source>
        <translation>无法压缩颜色配置文件！</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>文件格式错误</translation>
    </message>
    <message>
        <source>The image cannot be converted to the colour space of this format</source>
        <translation>无法将图像转换到此格式的色彩空间</translation>
    </message>
    <message>
        <source>Unsupported file</source>
        <translation>不支持的文件</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>无法创建 DNG 文件结构！</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>不支持的压缩方式：%1</translation>
    </message>
    <message>
        <source>Can not create OrfFileStruct!</source>
        <translation>无法创建 ORF 文件结构！</translation>
    </message>
    <message>
        <source>Can not create PefFileStruct!</source>
        <translation>无法创建 PEF 文件结构！</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>无法创建 RAF 文件结构！</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>标签错误！</translation>
    </message>
    <message>
        <source>Unsupported file: no colour filter pattern</source>
        <translation>不支持的文件：没有滤色阵列</translation>
    </message>
    <message>
        <source>Can not create Rw2FileStruct!</source>
        <translation>无法创建 RW2 文件结构！</translation>
    </message>
    <message>
        <source>Unsupported compression</source>
        <translation>不支持的压缩方式</translation>
    </message>
    <message>
        <source>Can not create SrwFileStruct!</source>
        <translation>无法创建 SRW 文件结构！</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>读取超出文件末尾！</translation>
    </message>
    <message>
        <source>The file %1 is read-only.</source>
        <translation>文件 %1 为只读。</translation>
    </message>
    <message>
        <source>Camera raw files (%1) cannot be opened yet</source>
        <translation>暂时无法打开相机 RAW 文件（%1）</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>文件为顺序存取！</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>无法创建 TIFF 文件结构！</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>不支持的采样格式！</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>不支持的预测器！</translation>
    </message>
    <message>
        <source>Can not write the color profile!</source>
        <translation>无法写入颜色配置文件！</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, the limit of TIFF!</source>
        <translation>文件将超过 TIFF 的上限 4 GiB！</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>TIFF 标签错误！</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>处理后</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>处理前</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>打开(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>保存(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>打印(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>运行(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>帮助(&amp;H)...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>OMBRI 网站</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>关于 OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>首选项...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>转到 %1 主页</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>批处理...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>HINT_Notifications</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;通知&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;打开通知面板，查看有关本程序的最新消息。</translation>
    </message>
</context>
<context>
    <name>Ombri::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>适合窗口</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;导航器&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在此可以浏览和缩放图像。框架显示当前在图像窗口中可见的部分。拖动框架可查看图像的其他部分。使用滑块或 &lt;b&gt;+&lt;/b&gt; 和 &lt;b&gt;-&lt;/b&gt; 按钮缩放图像。下拉菜单列出了一些常用的缩放比例。</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>导航器</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>放大</translation>
    </message>
</context>
<context>
    <name>Ombri::GPU::GPUWidget</name>
    <message>
        <source>Please send the newest log file (Ombri_N.log, the one with the highest number N) from %1 to support@clarifex.example.</source>
        <translation>请将 %1 中最新的日志文件（Ombri_N.log 中编号 N 最大的那个）发送至 support@clarifex.example。</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>未找到 3D 图形加速器。
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>显卡 &lt;%1&gt; 不支持所需的功能：
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> 纹理尺寸过小：%1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> 混合阶段不足：%1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> 不支持的纹理格式：%1
</translation>
    </message>
</context>
<context>
    <name>Ombri::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>分享到 %1</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>您已登录为 </translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>上传目录</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新建相册</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>选择相册：</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>发布身份：</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>本程序需要访问您的相册并获得发布权限，才能代表您上传照片</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr. Flickr is a trademark of its owner.</source>
        <translation>本产品使用 Flickr API，但未获得 Flickr 的认可或认证。Flickr 是其所有者的商标。</translation>
    </message>
    <message>
        <source>Publishing</source>
        <translation>发布</translation>
    </message>
    <message>
        <source>Publishing is not available while the program runs as root.</source>
        <translation>程序以 root 身份运行时无法发布。</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>制作工具：</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 发布</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>正在准备图像...</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>发生错误！</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>按“登录”以登录 %1</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>写点什么：</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>正在上传...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>图像已发布。按“显示”查看</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>The dialog is closed</source>
        <translation>对话框已关闭</translation>
    </message>
    <message>
        <source>The address of the %1 service is not an https address</source>
        <translation>%1 服务的地址不是 https 地址</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>选择博客：</translation>
    </message>
</context>
<context>
    <name>OmbriFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>向上一级</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>详细信息</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>缩略图</translation>
    </message>
</context>
<context>
    <name>OmbriFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>种类</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>修改日期</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>图像属性</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>最近打开的文件</translation>
    </message>
</context>
<context>
    <name>PrintDlgClass</name>
    <message>
        <source>cm</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>英寸</translation>
    </message>
</context>
<context>
    <name>PrintFiler</name>
    <message>
        <source>cm</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>in</source>
        <translation>英寸</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>未找到打印机</translation>
    </message>
    <message>
        <source>Printing was cancelled.</source>
        <translation>打印已取消。</translation>
    </message>
    <message>
        <source>The printed image is smaller than one printer dot.</source>
        <translation>打印的图像小于一个打印点。</translation>
    </message>
    <message>
        <source>The printer refused a new sheet.</source>
        <translation>打印机拒绝了新的纸张。</translation>
    </message>
    <message>
        <source>No valid printer.</source>
        <translation>没有有效的打印机。</translation>
    </message>
    <message>
        <source>No file to print into.</source>
        <translation>没有要打印到的文件。</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>无法写入文件：%1</translation>
    </message>
    <message>
        <source>The printer cannot be opened for painting.</source>
        <translation>无法打开打印机进行绘制。</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>打印失败。</translation>
    </message>
    <message>
        <source>Sheets already sent to the printer: %1</source>
        <translation>已发送到打印机的页数：%1</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>打印份数</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>横向</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>纵向</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>页面设置</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>重置边距</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>适合页面</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>英寸</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>打印边框</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> 厘米</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>每页份数</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>水平</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>间距</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>页</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页数</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>粘贴边</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>页码</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>裁切线</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>海报</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>打印...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>确定要删除“%1”吗?</translation>
    </message>
    <message>
        <source>Delete the folder %1 and everything in it?</source>
        <translation>要删除文件夹 %1 及其中的所有内容吗？</translation>
    </message>
    <message>
        <source>Could not delete %1.</source>
        <translation>无法删除 %1。</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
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
        <translation>%1 字节</translation>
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
        <translation>注意</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>不保存(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>要保存更改吗？</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>要保存对 %1 的更改吗？</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>英寸</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>点</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>派卡</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>百分比</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>压缩（RLE）</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>翻转行顺序</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>品质</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>隔行扫描</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>压缩</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>压缩</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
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
        <translation>分割</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>整体</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>条带</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>平铺</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>每条带行数</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>图块宽度</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>图块高度</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>字节顺序</translation>
    </message>
    <message>
        <source>Intel (LSB)</source>
        <translation>Intel（LSB）</translation>
    </message>
    <message>
        <source>Motorola (MSB)</source>
        <translation>Motorola（MSB）</translation>
    </message>
    <message>
        <source>Pixel order</source>
        <translation>像素顺序</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>交错（RGBRGB）</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>按通道（RRGGBB）</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>图层</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG 品质</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>形状填充</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>描边颜色</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>字体颜色</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;当前颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击色块可选择其他颜色。</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>仿色</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>与图层对齐</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>旋转 </translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>平滑</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>默认值</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>切换标签页模式或分屏模式</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>在分屏模式中交换视图</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>设置视图背景颜色</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Crop Tool</source>
        <translation>裁剪工具</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>抓手工具</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>缩放工具</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>问题、警告或消息</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>编译进度</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>正在准备 GPU 加速...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>确定要取消处理吗？</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>正在取消处理，请等待结束...</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>发布</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新建相册</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
</TS>
