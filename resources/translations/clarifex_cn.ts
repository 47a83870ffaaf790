<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>批处理</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>正在准备...</translation>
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
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>批处理</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>源文件夹</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>目标文件夹</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>包含子文件夹</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>存储为</translation>
    </message>
    <message>
        <source>Target Filename</source>
        <translation>目标文件名</translation>
    </message>
    <message>
        <source>Original filename</source>
        <translation>原文件名</translation>
    </message>
    <message>
        <source>Add suffix</source>
        <translation>添加后缀</translation>
    </message>
    <message>
        <source>New name (with numbering)</source>
        <translation>新名称（带编号）</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG，最佳品质</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG，高品质</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG，中等品质</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF，原始位深度</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG，原始位深度</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>源文件夹名称无效</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>目标文件夹名称无效</translation>
    </message>
    <message>
        <source>Invalid name template</source>
        <translation>名称模板无效</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Time remain</source>
        <translation>剩余时间</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分</translation>
    </message>
    <message>
        <source>hour(s)</source>
        <translation>小时</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>天</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>以及另外 %n 个</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>源文件夹名称无效</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>目标文件夹名称无效</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>正在扫描文件夹</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>没有受支持类型的文件</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>无法创建文件夹</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>正在处理 %1 / %2</translation>
    </message>
    <message>
        <source>Cannot save</source>
        <translation>无法保存</translation>
    </message>
    <message>
        <source>Unknown filter mode</source>
        <translation>未知的滤镜模式</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Gray</source>
        <translation>灰度</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>青</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>洋红</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>明度</translation>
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
        <translation>颜色</translation>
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
        <translation>明亮度</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>Clarifex</name>
    <message>
        <source>Clarifex preset</source>
        <translation>Clarifex 预设</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>导入预设</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>导出预设</translation>
    </message>
    <message>
        <source>Preview Size</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>高质量</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>HINT_PreviewSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;预览&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;设置在调整参数时计算结果所用的尺寸。向左移动滑块可获得更快但较粗略的预览，向右移动可获得全品质的结果。保存的图像始终以完整尺寸计算。</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/8</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;预览：快速&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在缩小到 1/8 的图像上计算结果：尝试设置时响应最快。</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/4</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;预览：1/4&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在缩小到四分之一的图像上计算结果。</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/2</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;预览：1/2&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在缩小到一半的图像上计算结果：细节更多，速度依然很快。</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1:1</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;预览：高质量&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;以图像的完整尺寸计算结果，与保存时完全相同。处理大照片时耗时最长。</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;预设列表&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;从列表中选择一个预设。</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;保存预设&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将当前设置保存为预设。&lt;br&gt;为此，请在 &lt;b&gt;预设&lt;/b&gt; 框中输入新预设的名称，然后按 &lt;b&gt;保存&lt;/b&gt; 按钮。</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;删除预设&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;按此按钮可删除所选预设。</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;复位预设&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将当前预设恢复为默认设置。</translation>
    </message>
</context>
<context>
    <name>ClarifexFLParams</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>离散化</translation>
    </message>
    <message>
        <source>Hint_Discretization</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;离散化&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;设置计算细节时色调范围划分的精细程度。级数越多，过渡越平滑，但耗时越长。</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Hint_Lowlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;阴影&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;提亮照片的暗部，显现其中隐藏的细节。向右移动滑块可提亮阴影；为 0 时保持不变。</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>高光</translation>
    </message>
    <message>
        <source>Hint_Highlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;高光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;压暗照片最亮的部分，恢复其中的细节。向右移动滑块可压住明亮的天空和浅色表面；为 0 时保持不变。</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Hint_Saturation_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;饱和度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;改变颜色的浓度。向右移动滑块颜色更鲜艳，向左则更柔和；居中时保持不变。</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>渐变对比度</translation>
    </message>
    <message>
        <source>Hint_DetailsCoarse</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;渐变对比度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;增强大面积区域和平滑过渡的对比度，使照片更有层次感。数值越高，大形体之间的明暗差越强。</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>细节程度</translation>
    </message>
    <message>
        <source>Hint_DetailsFine</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;细节程度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;增强树叶、织物、头发等细小细节和纹理。数值越高，细微结构越清晰；数值过高也可能使杂色显现。</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>阈值</translation>
    </message>
    <message>
        <source>Hint_BlurSigma</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;阈值&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;设置亮度变化需要多强才被视为边缘，而不是需要增强的细节。数值越高，强边缘越不易出现光晕。</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>明度</translation>
    </message>
    <message>
        <source>Hint_DarkDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;明度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;提亮最暗的细节，使其不至于沉入黑色。向右移动滑块可提亮最深的阴影。</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>亮部细节</translation>
    </message>
    <message>
        <source>Hint_LightDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;亮部细节&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;抑制最亮的细节，使其不至于过曝成白色。</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>降噪</translation>
    </message>
    <message>
        <source>Hint_Denoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;降噪&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;在增强细节之前减少照片的杂色，避免杂色随细节一起被增强。</translation>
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
        <translation>不适用于蒙版</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>不适用于当前通道组合</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>阴影</translation>
    </message>
    <message>
        <source>HINT_Shadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;智能校正&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;针对您选择的颜色，分别校正照片的阴影和高光。</translation>
    </message>
</context>
<context>
    <name>FastClx</name>
    <message>
        <source>Parameters 1</source>
        <translation>锐度</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>半径</translation>
    </message>
    <message>
        <source>FastClxs</source>
        <comment>Correction</comment>
        <translation>强度</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>高光</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>预览窗口大小（像素）</translation>
    </message>
    <message>
        <source>Hint_FC_Radius</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;半径&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此参数决定对象边界锐化区域的宽度。数值过高可能产生光晕。</translation>
    </message>
    <message>
        <source>Hint_FC_Amount</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;强度&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此参数决定沿对象边界增强对比度的程度。增大参数，图像会更清晰。效果取决于 &lt;b&gt;半径&lt;/b&gt; 的数值。</translation>
    </message>
    <message>
        <source>Hint_FC_Dark</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;阴影&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此参数增强阴影。增大数值会使暗部更暗，减小数值则使暗部更亮。</translation>
    </message>
    <message>
        <source>Hint_FC_Light</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;高光&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;将滑块移到 0 的右侧时，图像的亮部会变得更亮。向左移动则增加灰色调的层次。</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;预设列表&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;从列表中选择一个预设。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;保存预设&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将当前设置保存为预设。&lt;br&gt;为此，请在 &lt;b&gt;预设&lt;/b&gt; 框中输入新预设的名称，然后按 &lt;b&gt;保存&lt;/b&gt; 按钮。</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;删除预设&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;按此按钮可删除所选预设。</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;复位预设&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将当前预设恢复为默认设置。</translation>
    </message>
</context>
<context>
    <name>FastClxTools</name>
    <message>
        <source>Preview</source>
        <translation>快速预览</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;快速预览&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此按钮用于打开或关闭快速预览区域。您可以拖动框架，或在图像的任意位置重新绘制，以查看照片的不同部分。预览区域的大小可在 &lt;b&gt;首选项&lt;/b&gt; 中更改。</translation>
    </message>
</context>
<context>
    <name>Ombri::Document::Filters::PresetFilterUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>要覆盖此预设吗？</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>要删除此预设吗？</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>最近打开的文件</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>界面缩放</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>界面主题</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>初始缩放：</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>适合窗口</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>预览窗口大小（像素）</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>提示面板</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>图像窗口下方</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>设置面板下方</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>使用系统文件对话框</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>锁定控制面板</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>使用 GPU</translation>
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
        <source>Default</source>
        <translation>默认</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Unable to create document</source>
        <translation>无法创建文档</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the result is being saved.</source>
        <translation>正在保存结果时无法打开照片。</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the print page is open.</source>
        <translation>打印页面打开时无法打开照片。</translation>
    </message>
    <message>
        <source>A photo cannot be opened while cropping.</source>
        <translation>裁剪时无法打开照片。</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;欢迎使用 Clarifex&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;首先打开一张照片：按左上角的 &lt;b&gt;打开图像&lt;/b&gt; 按钮，或将图像文件拖入窗口。&lt;br&gt;然后在 &lt;b&gt;模式&lt;/b&gt; 列表中选择模式：&lt;b&gt;Clarifex&lt;/b&gt; 显现细节，&lt;b&gt;智能校正&lt;/b&gt; 按颜色校正阴影和高光，&lt;b&gt;印前处理&lt;/b&gt; 为打印进行锐化。调整设置并观察结果。&lt;br&gt;如需对比，可使用图像窗口的分屏按钮将 &lt;b&gt;处理前&lt;/b&gt; 和 &lt;b&gt;处理后&lt;/b&gt; 的图像并排显示。将鼠标停留在任意控件上，即可在此处阅读其用途。</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>关于 %1</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The crop could not be applied.</source>
        <translation>无法应用裁剪。</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>滤镜设置错误</translation>
    </message>
    <message>
        <source>The result cannot be saved while the crop or print page is open.</source>
        <translation>裁剪或打印页面打开时无法保存结果。</translation>
    </message>
    <message>
        <source>The result cannot be saved while a photo is being opened.</source>
        <translation>正在打开照片时无法保存结果。</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>User presets</source>
        <translation>用户预设</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>印前处理</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>智能校正</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>导入预设</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;导入预设&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;从预设文件中将预设载入各模式的预设列表。在打开的对话框中，选择要添加的预设，以及名称已被占用时的处理方式。</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>导出预设</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;导出预设&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将您的预设保存到预设文件中，以便保留或在另一台计算机上使用。在打开的对话框中，选择要导出的预设。</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式：</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>后期处理</translation>
    </message>
</context>
<context>
    <name>PostFilterUiClass</name>
    <message>
        <source> The Histogram shows the tonal range of the image. On the horizontal line the brightness values are set - from the darkest to the lightest. The vertical line sets the number of pixels having this lightness value.&lt;br&gt;Near the histogram there is a drop-down list with image channels. It is possible to adjust every channel separately or correct a combined channel.</source>
        <translation> 直方图显示图像的色调范围。横轴为亮度值，从最暗到最亮；纵轴为具有该亮度值的像素数量。&lt;br&gt;直方图旁边有一个图像通道下拉列表。可以分别调整每个通道，也可以校正复合通道。</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>色阶</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>范围</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>直方图</translation>
    </message>
    <message>
        <source>Min brightness (black points)</source>
        <translation>最小亮度（黑场）</translation>
    </message>
    <message>
        <source>If the histogram does not start at the left end, the image does not have any black pixels (brightness = 0). If you move the black slider to the right, the point against which the slider is located will assume the minimum brightness value. As a result this tone will become black, while other pixels will be re-calculated accordingly. The image will get darker.</source>
        <translation>如果直方图不是从最左端开始，说明图像中没有黑色像素（亮度 = 0）。将黑色滑块向右移动，滑块所对位置的色调将变为最小亮度值。于是该色调变为黑色，其他像素也相应重新计算。图像会变暗。</translation>
    </message>
    <message>
        <source>Brightness = 128 (middle-gray tones)</source>
        <translation>亮度 = 128（中间灰色调）</translation>
    </message>
    <message>
        <source>If you move the slider to the left, the mid-gray tones get lighter; if you move the slider to the right, the mid-gray tones get darker.</source>
        <translation>将滑块向左移动，中间灰色调变亮；向右移动，中间灰色调变暗。</translation>
    </message>
    <message>
        <source>Max brightness (white points)</source>
        <translation>最大亮度（白场）</translation>
    </message>
    <message>
        <source>If the histogram does not have such pixels, the image does not contain any white points. If we move the white slider to the left, the point against which the slider is located will assume the maximum brightness (255) and the pixels having this value will become white. The brightness of other pixels will be re-calculated accordingly. The image will get lighter.</source>
        <translation>如果直方图中没有这样的像素，说明图像中没有白点。将白色滑块向左移动，滑块所对位置的色调将变为最大亮度（255），具有该值的像素变为白色。其他像素的亮度也相应重新计算。图像会变亮。</translation>
    </message>
    <message>
        <source>Change the image brightness. The higher is the value of the parameter, the lighter are all pixels of the image, and vice versa.</source>
        <translation>改变图像的亮度。参数值越高，图像的所有像素越亮，反之越暗。</translation>
    </message>
    <message>
        <source>Change the difference between the bright and dark parts of the image.</source>
        <translation>改变图像亮部与暗部之间的差异。</translation>
    </message>
    <message>
        <source>Change the overall contrast of the image by increasing or reducing mid-tones  and gray mid-tones.</source>
        <translation>通过增强或减弱中间调和灰色中间调，改变图像的整体对比度。</translation>
    </message>
    <message>
        <source>The parameter allows changing the intensity of colors on the image. </source>
        <translation>此参数用于改变图像颜色的浓度。</translation>
    </message>
    <message>
        <source>Reset to default settings.</source>
        <translation>恢复默认设置。</translation>
    </message>
</context>
<context>
    <name>PresetsUIClass</name>
    <message>
        <source>Style:</source>
        <translation>样式：</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>导入前全部删除</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>如果预设名称已被使用，则</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>重命名并添加</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>HINT_DozeView</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;颜色指示器 &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此指示器帮助您为颜色组选择颜色。当光标在图像上移动时，颜色指示器会显示对应点的颜色分量。这有助于更准确地选择用于编辑该区域的颜色组。</translation>
    </message>
    <message>
        <source>HINT_ColorBasket</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;颜色组&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;选择要校正的颜色。原始颜色组由七种颜色组成。其下方还有两个附加颜色组，每组三个格子。您可以将核心组中的颜色移入这些格子。通过拖动颜色，可以得到一到三个颜色组。要在颜色组之间切换，请用鼠标左键单击目标颜色组。所选颜色组以灰色突出显示。</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>半径</translation>
    </message>
    <message>
        <source>Hint_Radius_QuickCorrection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;半径&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此参数决定要分析的区域大小。分析后，该点会被赋予新的颜色和亮度信息，据此将其归入某个颜色组，然后再作进一步处理。</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Hint_AmountShadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;阴影&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此参数的默认值为 0，暗部不作校正。增大参数值，暗部会变亮，其中的细节更易分辨。暗色剪影中的物体会更接近拍摄时的样子。</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>高光</translation>
    </message>
    <message>
        <source>Hint_AmountLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;高光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此参数的默认值为 0，亮部不作校正。增大参数值，亮部会变暗，对比度提高，物体更突出，整个画面更有立体感，也显得更准确。</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;预设列表&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;从列表中选择一个预设。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;保存预设&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将当前设置保存为预设。&lt;br&gt;为此，请在 &lt;b&gt;预设&lt;/b&gt; 框中输入新预设的名称，然后按 &lt;b&gt;保存&lt;/b&gt; 按钮。</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;删除预设&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;按此按钮可删除所选预设。</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;复位预设&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;将当前预设恢复为默认设置。</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>预览窗口大小（像素）</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>快速预览</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;快速预览&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;此按钮用于打开或关闭快速预览区域。您可以拖动框架，或在图像的任意位置重新绘制，以查看照片的不同部分。预览区域的大小可在 &lt;b&gt;首选项&lt;/b&gt; 中更改。</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastClx</source>
        <translation>印前处理</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>增强细节</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>色调校正</translation>
    </message>
</context>
<context>
    <name>TClarifexActionSet</name>
    <message>
        <source>Address not opened</source>
        <translation>无法打开地址</translation>
    </message>
    <message>
        <source>The system could not open this address. You can open it by hand:
%1</source>
        <translation>系统无法打开此地址。您可以手动打开:
%1</translation>
    </message>
</context>
</TS>
