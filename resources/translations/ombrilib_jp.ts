<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>色の選択</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>ブレンド条件</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>このレイヤー</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>下になっているレイヤー</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>通過</translation>
    </message>
    <message>
        <source>HINT_PassThrough</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;通過&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;グループ内のレイヤーが、グループに入っていないときと同じように下のレイヤーと合成されます。</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>HINT_Normal</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;通常&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーをそのまま表示します。下のレイヤーは透明な部分でだけ透けて見えます。</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>ディザ合成</translation>
    </message>
    <message>
        <source>HINT_Dissolve</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ディザ合成&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーのピクセルをランダムに下のレイヤーで置き換えます。不透明度が低いほど多く置き換わります。</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>比較 (暗)</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;比較 (暗)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;チャンネルごとに、レイヤーと下のレイヤーのうち暗い方を残します。</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>乗算</translation>
    </message>
    <message>
        <source>HINT_Multiply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;乗算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーと下のレイヤーを掛け合わせます。結果は常に暗くなり、白は何も変えません。</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>焼き込みカラー</translation>
    </message>
    <message>
        <source>HINT_ColorBurn</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;焼き込みカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーの色に応じて下のレイヤーを暗くし、コントラストを上げます。白は何も変えません。</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>比較 (明)</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;比較 (明)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;チャンネルごとに、レイヤーと下のレイヤーのうち明るい方を残します。</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>スクリーン</translation>
    </message>
    <message>
        <source>HINT_Screen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;スクリーン&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;反転した色を掛け合わせます。結果は常に明るくなり、黒は何も変えません。</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>覆い焼きカラー</translation>
    </message>
    <message>
        <source>HINT_ColorDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;覆い焼きカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーの色に応じて下のレイヤーを明るくし、コントラストを下げます。黒は何も変えません。</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>覆い焼き (リニア)</translation>
    </message>
    <message>
        <source>HINT_LinearDodge</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;覆い焼き (リニア)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーを下のレイヤーに加算して明るくします。黒は何も変えません。</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>オーバーレイ</translation>
    </message>
    <message>
        <source>HINT_Overlay</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;オーバーレイ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;下のレイヤーに応じて乗算またはスクリーンで合成します。下のレイヤーのハイライトとシャドウを保ったまま、レイヤーの色が混ざります。</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>ソフトライト</translation>
    </message>
    <message>
        <source>HINT_SoftLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ソフトライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーに応じて穏やかに暗くまたは明るくします。中間グレーより明るい部分は明るく、暗い部分は暗くします。</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>ハードライト</translation>
    </message>
    <message>
        <source>HINT_HardLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ハードライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;レイヤーに応じて乗算またはスクリーンで合成し、下のレイヤーに強い光を当てたような効果になります。</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差の絶対値</translation>
    </message>
    <message>
        <source>HINT_Difference</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;差の絶対値&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;2 つのうち明るい方から暗い方を引きます。同じ部分は黒になります。</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>除外</translation>
    </message>
    <message>
        <source>HINT_Exclusion</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;除外&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;差の絶対値に似ていますが、コントラストが低くなります。中間グレーはグレーのままです。</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>減算</translation>
    </message>
    <message>
        <source>HINT_Subtract</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;減算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;下のレイヤーからレイヤーを引きます。結果は暗くなります。</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>除算</translation>
    </message>
    <message>
        <source>HINT_Divide</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;除算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;下のレイヤーをレイヤーで割ります。結果は明るくなります。</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>画像を開く</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>このプログラムについて</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>取り消し</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;画像を開く&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;処理する画像を開きます。このボタンを右クリックすると、最近使用したファイルの一覧が表示されます。&lt;br&gt;画像をプログラムの作業領域にドラッグして開くこともできます。</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;名前を付けて保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;処理した画像を保存するための &lt;b&gt;名前を付けて保存&lt;/b&gt; ダイアログを開きます。</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;印刷&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;印刷&lt;/b&gt; ダイアログを開きます。</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ヘルプ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ヘルプファイルはプログラムのインストール時にコンピューターにコピーされます。&lt;br&gt;このボタンを押すとプログラムのヘルプが開きます。ショートカットキーは &lt;b&gt;F1&lt;/b&gt; です。</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;このプログラムについて&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムのバージョン、著作権表示、Web サイトのアドレスを示す &lt;b&gt;バージョン情報&lt;/b&gt; ウィンドウを開きます。</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;適用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果を画像に適用し、プラグインを閉じます。</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;環境設定&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムのオプションを変更する &lt;b&gt;環境設定&lt;/b&gt; ダイアログを開きます。</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;実行 &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の設定で画像の処理を開始します。&lt;br&gt;ほかのパラメーターを変更した場合は、このボタンをもう一度押すと新しい設定で画像が処理されます。</translation>
    </message>
    <message>
        <source>HINT_Cancel</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;キャンセル&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;変更を保存せずにプラグインを閉じるには、このボタンをクリックします。</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;取り消し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;最後の操作を取り消します。複数の操作を続けて取り消すことができます。</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;やり直し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;最後に取り消した操作をやり直します。複数の操作を続けてやり直すことができます。</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;バッチ処理&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;一連の画像を自動で処理する &lt;b&gt;バッチ処理&lt;/b&gt; ダイアログを開きます。</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;共有&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムから SNS に写真を投稿できます。</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>シールドの色</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;シールドの色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;切り抜き枠の外側の部分を覆う色です。見本をクリックすると別の色を選べます。&lt;b&gt;不透明度&lt;/b&gt; で覆う強さを指定します。</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>不透明度:</translation>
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
        <translation>切り抜きのサイズが正しくありません。</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>切り抜き範囲が元の画像からはみ出しています。</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Without restriction</source>
        <translation>制限なし</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>元の比率</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>インチ</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>センチ</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>縦横比</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>サイズ固定</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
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
        <translation>レイヤー %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>グループ %1</translation>
    </message>
    <message>
        <source>Snapshot %1</source>
        <translation>スナップショット %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>No layer selected</source>
        <translation>レイヤーが選択されていません</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>複数のレイヤーが選択されています</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>レイヤーのデータがラスターではありません</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>レイヤーにアクセスできません</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>レイヤーのデータがすべてロックされています</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>作業領域が定義されていません</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>作業領域が処理中です</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;切り抜きツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;写真の端を切り落とします。画像上で枠をドラッグするか、切り抜きパネルにサイズを入力し、必要なら固定の縦横比を選んでから、&lt;b&gt;OK&lt;/b&gt; を押して切り抜くか、&lt;b&gt;キャンセル&lt;/b&gt; を押して元の写真のままにします。</translation>
    </message>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;手のひらツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ウィンドウ内で画像を動かします。ドラッグすると画像のほかの部分が見えます。ボタンをダブルクリックすると、画像全体がウィンドウに収まります。</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ズームツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像をクリックすると拡大します。拡大したい部分を枠で囲むこともできます。&lt;b&gt;Alt&lt;/b&gt; キーを押しながらクリックすると縮小します。ボタンをダブルクリックすると、画像を原寸で表示します。</translation>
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
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Image types</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>RAW 画像</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>オプションを表示</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>開くファイルを選択</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>開くファイルを選択 (複数可)</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>オプションを隠す</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>ユーザーによって中止されました</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>保存形式</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 はすでに存在します。
置き換えますか？</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>昇順</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>降順</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>場所:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>名前の変更(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>削除(&amp;D)</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>隠しファイルを表示(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>新しいフォルダー(&amp;N)</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
ファイルが見つかりません。
ファイル名が正しいか確認してください。</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>カラースペース</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>ビット深度</translation>
    </message>
    <message>
        <source>Ombri Info</source>
        <comment>Attention</comment>
        <translation>OMBRI 情報</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>注意: 次のデータが失われます:</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>読み込みエラー！</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>シークエラー！</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>書き込みエラー！</translation>
    </message>
    <message>
        <source>Unsupported bitmap header!</source>
        <translation>対応していないビットマップヘッダーです！</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>対応していないカラースペースです！</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>ファイルを開けません</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>画像が大きすぎます！</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>対応していないビット深度です！</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The %1 metadata is too large for a JPEG file and was not saved.</source>
        <translation>%1 メタデータが JPEG ファイルには大きすぎるため、保存されませんでした。</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>不明な例外</translation>
    </message>
    <message>
        <source>Too many scans in the JPEG data!</source>
        <translation>JPEG データのスキャン数が多すぎます！</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>JPEG ファイル構造を作成できません！</translation>
    </message>
    <message>
        <source>JPEG data ends before the last row!</source>
        <translation>JPEG データが最後の行の前で終わっています！</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC エラー！</translation>
    </message>
    <message>
        <source>Image data ends before the last row!</source>
        <translation>画像データが最後の行の前で終わっています！</translation>
    </message>
    <message>
        <source>Missing 'IDAT' chunk!</source>
        <translation>'IDAT' チャンクがありません！</translation>
    </message>
    <message>
        <source>Missing 'IEND' chunk!</source>
        <translation>'IEND' チャンクがありません！</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>ファイルが破損しています！</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>画像の幅が 0 です！</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>画像の高さが 0 です！</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>ビット深度が正しくありません！</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>カラータイプが正しくありません！</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>不明な圧縮方式です！</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>不明なフィルター方式です！</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>不明なインターレース方式です！</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>パレットのサイズが正しくありません！</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>不明なプロファイル圧縮方式です！</translation>
    </message>
    <message>
        <source>Can not compress the color profile!</source>
        <translation>カラープロファイルを圧縮できません！</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>ファイル形式が正しくありません</translation>
    </message>
    <message>
        <source>The image cannot be converted to the colour space of this format</source>
        <translation>画像をこの形式のカラースペースに変換できません</translation>
    </message>
    <message>
        <source>Unsupported file</source>
        <translation>対応していないファイルです</translation>
    </message>
    <message>
        <source>Can not create DngFileStruct!</source>
        <translation>DNG ファイル構造を作成できません！</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>対応していない圧縮方式です: %1</translation>
    </message>
    <message>
        <source>Can not create OrfFileStruct!</source>
        <translation>ORF ファイル構造を作成できません！</translation>
    </message>
    <message>
        <source>Can not create PefFileStruct!</source>
        <translation>PEF ファイル構造を作成できません！</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>RAF ファイル構造を作成できません！</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>不正なタグです！</translation>
    </message>
    <message>
        <source>Unsupported file: no colour filter pattern</source>
        <translation>対応していないファイルです: カラーフィルター配列がありません</translation>
    </message>
    <message>
        <source>Can not create Rw2FileStruct!</source>
        <translation>RW2 ファイル構造を作成できません！</translation>
    </message>
    <message>
        <source>Unsupported compression</source>
        <translation>対応していない圧縮方式です</translation>
    </message>
    <message>
        <source>Can not create SrwFileStruct!</source>
        <translation>SRW ファイル構造を作成できません！</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>ファイルの終わりを越えて読み込もうとしました！</translation>
    </message>
    <message>
        <source>The file %1 is read-only.</source>
        <translation>ファイル %1 は読み取り専用です。</translation>
    </message>
    <message>
        <source>Camera raw files (%1) cannot be opened yet</source>
        <translation>カメラ RAW ファイル (%1) はまだ開けません</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>ファイルがシーケンシャルです！</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>TIFF ファイル構造を作成できません！</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>対応していないサンプル形式です！</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>対応していないプレディクターです！</translation>
    </message>
    <message>
        <source>Can not write the color profile!</source>
        <translation>カラープロファイルを書き込めません！</translation>
    </message>
    <message>
        <source>The file would be larger than 4 GiB, the limit of TIFF!</source>
        <translation>ファイルが TIFF の上限である 4 GiB を超えてしまいます！</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>不正な TIFF タグです！</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>補正後</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>補正前</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>保存(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>印刷(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>実行(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>ヘルプ(&amp;H)...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>OMBRI の Web サイト</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>バージョン情報: OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>%1 のホームページへ</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>バッチ処理...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>HINT_Notifications</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;お知らせ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムに関する最新ニュースを載せたお知らせパネルを開きます。</translation>
    </message>
</context>
<context>
    <name>Ombri::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>全体表示</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ナビゲーター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像の表示位置と表示倍率を変更できます。枠は、現在画像ウィンドウに表示されている部分を示します。枠をドラッグすると画像のほかの部分が表示されます。表示倍率を変えるには、スライダーまたは &lt;b&gt;+&lt;/b&gt; と &lt;b&gt;-&lt;/b&gt; ボタンを使います。ドロップダウンメニューには、よく使う倍率が表示されます。</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>ナビゲーター</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>表示倍率</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>拡大</translation>
    </message>
</context>
<context>
    <name>Ombri::GPU::GPUWidget</name>
    <message>
        <source>Please send the newest log file (Ombri_N.log, the one with the highest number N) from %1 to support@clarifex.example.</source>
        <translation>%1 にある最新のログファイル (Ombri_N.log のうち番号 N が最も大きいもの) を support@clarifex.example までお送りください。</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>3D グラフィックアクセラレーターが見つかりません。
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>ビデオカード &lt;%1&gt; は必要な機能に対応していません:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> テクスチャサイズが小さすぎます: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> ブレンドステージが足りません: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> 対応していないテクスチャ形式です: %1
</translation>
    </message>
</context>
<context>
    <name>Ombri::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>%1 で共有</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>サインイン中のアカウント: </translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>アップロード先</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新しいアルバム</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>アルバムを選択:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>投稿者: </translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>あなたの代わりに写真をアップロードするため、このプログラムはフォトアルバムへのアクセスと投稿の許可を必要とします</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr. Flickr is a trademark of its owner.</source>
        <translation>この製品は Flickr API を使用していますが、Flickr による推奨または認定を受けたものではありません。Flickr はその所有者の商標です。</translation>
    </message>
    <message>
        <source>Publishing</source>
        <translation>投稿</translation>
    </message>
    <message>
        <source>Publishing is not available while the program runs as root.</source>
        <translation>プログラムが root として実行されている間は投稿できません。</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>作成ツール: </translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 に投稿</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>画像を準備中...</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>エラーが発生しました！</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>%1 にログインするには「ログイン」を押してください</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>コメントを入力:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>アップロード中...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>画像を投稿しました。「表示」を押すと確認できます</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>接続中...</translation>
    </message>
    <message>
        <source>The dialog is closed</source>
        <translation>ダイアログが閉じられました</translation>
    </message>
    <message>
        <source>The address of the %1 service is not an https address</source>
        <translation>%1 サービスのアドレスが https ではありません</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>ブログを選択:</translation>
    </message>
</context>
<context>
    <name>OmbriFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>進む</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>上へ</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>新しいフォルダー</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>一覧</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>詳細</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>サムネイル</translation>
    </message>
</context>
<context>
    <name>OmbriFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>種類</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>更新日時</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>画像のプロパティ</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>最近使用したファイル</translation>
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
        <translation>インチ</translation>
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
        <translation>警告</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>プリンターが見つかりません</translation>
    </message>
    <message>
        <source>Printing was cancelled.</source>
        <translation>印刷は中止されました。</translation>
    </message>
    <message>
        <source>The printed image is smaller than one printer dot.</source>
        <translation>印刷する画像がプリンターの 1 ドットより小さくなっています。</translation>
    </message>
    <message>
        <source>The printer refused a new sheet.</source>
        <translation>プリンターが新しい用紙を受け付けませんでした。</translation>
    </message>
    <message>
        <source>No valid printer.</source>
        <translation>有効なプリンターがありません。</translation>
    </message>
    <message>
        <source>No file to print into.</source>
        <translation>印刷先のファイルがありません。</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>ファイルに書き込めません: %1</translation>
    </message>
    <message>
        <source>The printer cannot be opened for painting.</source>
        <translation>プリンターを描画用に開けません。</translation>
    </message>
    <message>
        <source>Printing failed.</source>
        <translation>印刷に失敗しました。</translation>
    </message>
    <message>
        <source>Sheets already sent to the printer: %1</source>
        <translation>プリンターに送信済みの用紙: %1</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>印刷</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Print</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>印刷部数</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>横</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>縦</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>用紙の向き</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>ページ設定</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>余白をリセット</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>拡大・縮小</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>ページに合わせる</translation>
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
        <translation>インチ</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>印刷枠</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>1 ページあたりの部数</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>横方向</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>縦方向</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>ページ数</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>のりしろ</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>ページ番号</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>裁断線</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>ポスター</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>印刷...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>「%1」を削除してもよろしいですか?</translation>
    </message>
    <message>
        <source>Delete the folder %1 and everything in it?</source>
        <translation>フォルダー %1 とその中身をすべて削除しますか？</translation>
    </message>
    <message>
        <source>Could not delete %1.</source>
        <translation>%1 を削除できませんでした。</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新しいフォルダー</translation>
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
        <translation>%1 バイト</translation>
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
        <translation>保存しない(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>変更を保存しますか？</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>%1 への変更を保存しますか？</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>インチ</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>センチメートル</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>ミリメートル</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>ポイント</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>パイカ</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>パーセント</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>圧縮 (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>行の順序を反転</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>画質</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>インターレース</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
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
        <translation>分割なし</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>ストリップ</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>タイル</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>ストリップあたりの行数</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>タイルの幅</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>タイルの高さ</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>バイト順</translation>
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
        <translation>ピクセル順</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>インターリーブ (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>チャンネルごと (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG 画質</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>シェイプの塗り</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>線の色</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>フォントの色</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;現在の色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;見本をクリックすると別の色を選べます。</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>ディザ</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>レイヤーに揃える</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>拡大・縮小</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>回転 </translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>なめらか</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>初期設定</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>タブ表示と分割表示を切り替えます</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>分割表示で左右の表示を入れ替えます</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>表示の背景色を設定します</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Crop Tool</source>
        <translation>切り抜きツール</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>手のひらツール</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>ズームツール</translation>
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
        <translation>質問、警告またはメッセージ</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>コンパイルの進行状況</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>GPU アクセラレーションを準備中...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>処理を中止します。よろしいですか？</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>処理を中止しています。終了までお待ちください...</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>投稿</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキスト</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>サインアウト</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新しいアルバム</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>アップロード</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
</TS>
