<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>準備中...</translation>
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
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>元のフォルダー</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>保存先フォルダー</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>サブフォルダーも検索</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>保存形式</translation>
    </message>
    <message>
        <source>Target Filename</source>
        <translation>保存ファイル名</translation>
    </message>
    <message>
        <source>Original filename</source>
        <translation>元のファイル名</translation>
    </message>
    <message>
        <source>Add suffix</source>
        <translation>サフィックスを追加</translation>
    </message>
    <message>
        <source>New name (with numbering)</source>
        <translation>新しい名前 (連番付き)</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG、最高画質</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG、高画質</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG、標準画質</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF、元のビット深度</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG、元のビット深度</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>元のフォルダー名が正しくありません</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>保存先フォルダー名が正しくありません</translation>
    </message>
    <message>
        <source>Invalid name template</source>
        <translation>名前のテンプレートが正しくありません</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Time remain</source>
        <translation>残り時間</translation>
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
        <translation>時間</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>日</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>ほか %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>元のフォルダー名が正しくありません</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>保存先フォルダー名が正しくありません</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>フォルダーを検索中</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>対応する形式のファイルがありません</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>フォルダーを作成できません</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>処理中 %1 / %2</translation>
    </message>
    <message>
        <source>Cannot save</source>
        <translation>保存できません</translation>
    </message>
    <message>
        <source>Unknown filter mode</source>
        <translation>不明なフィルターモード</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Gray</source>
        <translation>グレースケール</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>レッド</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>グリーン</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>ブルー</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>シアン</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>マゼンタ</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>イエロー</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>ブラック</translation>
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
        <translation>カラー</translation>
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
        <translation>輝度</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
</context>
<context>
    <name>Clarifex</name>
    <message>
        <source>Clarifex preset</source>
        <translation>Clarifex プリセット</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>プリセットの読み込み</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>プリセットの書き出し</translation>
    </message>
    <message>
        <source>Preview Size</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>高速</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>高画質</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>HINT_PreviewSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プレビュー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;設定を変更している間、結果を計算するサイズを指定します。スライダーを左に動かすと速く粗いプレビューに、右に動かすと最高画質の結果になります。保存される画像は常にフルサイズで計算されます。</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/8</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プレビュー: 高速&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像を 1/8 に縮小して結果を計算します。設定を試すときに最も速く結果が得られます。</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/4</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プレビュー: 1/4&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像を 1/4 に縮小して結果を計算します。</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/2</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プレビュー: 1/2&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像を半分に縮小して結果を計算します。より細部まで確認でき、速さも十分です。</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1:1</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プレビュー: 高画質&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像のフルサイズで、保存されるとおりに結果を計算します。大きな写真では最も時間がかかります。</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセット一覧&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;一覧からプリセットを選択します。</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットの保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の設定をプリセットとして保存します。&lt;br&gt;新しいプリセットの名前を &lt;b&gt;プリセット&lt;/b&gt; 欄に入力し、&lt;b&gt;保存&lt;/b&gt; ボタンを押してください。</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットの削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択したプリセットを削除するには、このボタンを押します。</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットのリセット&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在のプリセットを初期設定に戻します。</translation>
    </message>
</context>
<context>
    <name>ClarifexFLParams</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>階調分割</translation>
    </message>
    <message>
        <source>Hint_Discretization</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;階調分割&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ディテールを計算するときに、階調範囲をどれだけ細かく分割するかを指定します。段階を増やすと移り変わりがなめらかになりますが、時間がかかります。</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>Hint_Lowlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;シャドウ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;写真の暗い部分を明るくし、その中に隠れたディテールを引き出します。スライダーを右に動かすとシャドウが持ち上がります。0 ではそのままです。</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>Hint_Highlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ハイライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;写真の最も明るい部分を暗くし、そこにあるディテールを復元します。スライダーを右に動かすと、明るい空や白っぽい面が抑えられます。0 ではそのままです。</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Hint_Saturation_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;彩度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;色の鮮やかさを変更します。スライダーを右に動かすと色が豊かに、左に動かすと落ち着いた色になります。中央ではそのままです。</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>階調コントラスト</translation>
    </message>
    <message>
        <source>Hint_DetailsCoarse</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;階調コントラスト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;広い面やなめらかな移り変わりのコントラストを強め、写真に奥行きを与えます。値を大きくすると、大きな形の間の段差が強くなります。</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>ディテール</translation>
    </message>
    <message>
        <source>Hint_DetailsFine</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ディテール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;木の葉、布地、髪の毛などの細かなディテールや質感を強調します。値を大きくすると細かな構造がくっきりします。値が大きすぎるとノイズも目立つことがあります。</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>しきい値</translation>
    </message>
    <message>
        <source>Hint_BlurSigma</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;しきい値&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;明るさの変化がどれだけ大きければ、強調するディテールではなくエッジとみなすかを指定します。値を大きくすると、強いエッジにハローが出にくくなります。</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>明度</translation>
    </message>
    <message>
        <source>Hint_DarkDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;明度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;最も暗いディテールを持ち上げ、黒につぶれないようにします。スライダーを右に動かすと、最も深いシャドウが明るくなります。</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>明部のディテール</translation>
    </message>
    <message>
        <source>Hint_LightDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;明部のディテール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;最も明るいディテールを抑え、白飛びしないようにします。</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>ノイズ除去</translation>
    </message>
    <message>
        <source>Hint_Denoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ノイズ除去&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ディテールを強調する前に写真のノイズを減らし、ノイズが一緒に強調されないようにします。</translation>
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
        <translation>マスクには適用できません</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>現在のチャンネル構成には適用できません</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>HINT_Shadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;スマート補正&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択した色ごとに、写真のシャドウとハイライトを個別に補正します。</translation>
    </message>
</context>
<context>
    <name>FastClx</name>
    <message>
        <source>Parameters 1</source>
        <translation>シャープネス</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>半径</translation>
    </message>
    <message>
        <source>FastClxs</source>
        <comment>Correction</comment>
        <translation>強さ</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>プレビュー枠のサイズ (ピクセル)</translation>
    </message>
    <message>
        <source>Hint_FC_Radius</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;半径&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;オブジェクトの境界をシャープにする範囲の幅を指定します。値が大きいとハローが生じることがあります。</translation>
    </message>
    <message>
        <source>Hint_FC_Amount</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;強さ&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;オブジェクトの境界に沿ったコントラスト強調の度合いを指定します。値を大きくすると画像がくっきりします。効果は &lt;b&gt;半径&lt;/b&gt; の値によって変わります。</translation>
    </message>
    <message>
        <source>Hint_FC_Dark</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;シャドウ&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;シャドウを強調します。値を大きくすると暗い部分がより暗く、小さくすると明るくなります。</translation>
    </message>
    <message>
        <source>Hint_FC_Light</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;ハイライト&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;スライダーを 0 より右に動かすと、画像の明るい部分がさらに明るくなります。左に動かすと中間のグレーの階調が増えます。</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセット一覧&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;一覧からプリセットを選択します。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットの保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の設定をプリセットとして保存します。&lt;br&gt;新しいプリセットの名前を &lt;b&gt;プリセット&lt;/b&gt; 欄に入力し、&lt;b&gt;保存&lt;/b&gt; ボタンを押してください。</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットの削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択したプリセットを削除するには、このボタンを押します。</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットのリセット&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在のプリセットを初期設定に戻します。</translation>
    </message>
</context>
<context>
    <name>FastClxTools</name>
    <message>
        <source>Preview</source>
        <translation>クイックプレビュー</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;クイックプレビュー&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;クイックプレビュー枠の表示をオン/オフします。枠をドラッグしたり画像の任意の部分に描き直したりして、写真のさまざまな部分を確認できます。プレビュー枠のサイズは &lt;b&gt;環境設定&lt;/b&gt; で変更できます。</translation>
    </message>
</context>
<context>
    <name>Ombri::Document::Filters::PresetFilterUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>このプリセットを上書きしますか？</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>このプリセットを削除しますか？</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>最近使用したファイル</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>インターフェースの拡大率</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>インターフェースのテーマ</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>開始時の表示倍率:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>ウィンドウに合わせる</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>プレビュー枠のサイズ (ピクセル)</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>ヒントパネル</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>画像ウィンドウの下</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>設定パネルの下</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>表示しない</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>OS のファイルダイアログを使用</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>コントロールパネルを固定</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>GPU を使用</translation>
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
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Unable to create document</source>
        <translation>ドキュメントを作成できません</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the result is being saved.</source>
        <translation>結果の保存中は写真を開けません。</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the print page is open.</source>
        <translation>印刷ページを開いている間は写真を開けません。</translation>
    </message>
    <message>
        <source>A photo cannot be opened while cropping.</source>
        <translation>切り抜き中は写真を開けません。</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Clarifex へようこそ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;まず写真を開きます。左上の &lt;b&gt;画像を開く&lt;/b&gt; ボタンを押すか、画像ファイルをウィンドウにドラッグしてください。&lt;br&gt;次に &lt;b&gt;モード&lt;/b&gt; の一覧からモードを選びます。&lt;b&gt;Clarifex&lt;/b&gt; はディテールを引き出し、&lt;b&gt;スマート補正&lt;/b&gt; は色ごとにシャドウとハイライトを補正し、&lt;b&gt;プリプレス&lt;/b&gt; は印刷用にシャープにします。設定を変えて結果を確認してください。&lt;br&gt;比較するには、画像ウィンドウの分割表示ボタンで &lt;b&gt;補正前&lt;/b&gt; と &lt;b&gt;補正後&lt;/b&gt; を並べて表示します。コントロールにマウスを置くと、その働きがここに表示されます。</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>%1 について</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The crop could not be applied.</source>
        <translation>切り抜きを適用できませんでした。</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>フィルター設定のエラー</translation>
    </message>
    <message>
        <source>The result cannot be saved while the crop or print page is open.</source>
        <translation>切り抜きまたは印刷ページを開いている間は結果を保存できません。</translation>
    </message>
    <message>
        <source>The result cannot be saved while a photo is being opened.</source>
        <translation>写真を開いている間は結果を保存できません。</translation>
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
        <translation>ユーザープリセット</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>プリプレス</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>スマート補正</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>プリセットの読み込み</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットの読み込み&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プリセットファイルからプリセットを各モードのプリセット一覧に読み込みます。開いたダイアログで、追加するプリセットと、名前がすでに使われている場合の処理を選びます。</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>プリセットの書き出し</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットの書き出し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プリセットをプリセットファイルに保存し、保管したり別のコンピューターで使ったりできるようにします。開いたダイアログで、書き出すプリセットを選びます。</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>モード:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>パラメーター</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>後処理</translation>
    </message>
</context>
<context>
    <name>PostFilterUiClass</name>
    <message>
        <source> The Histogram shows the tonal range of the image. On the horizontal line the brightness values are set - from the darkest to the lightest. The vertical line sets the number of pixels having this lightness value.&lt;br&gt;Near the histogram there is a drop-down list with image channels. It is possible to adjust every channel separately or correct a combined channel.</source>
        <translation> ヒストグラムは画像の階調範囲を表します。横軸は最も暗い値から最も明るい値までの明るさ、縦軸はその明るさを持つピクセルの数です。&lt;br&gt;ヒストグラムの横には画像のチャンネルのドロップダウンリストがあります。チャンネルごとに調整することも、複合チャンネルを補正することもできます。</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>レベル</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>ヒストグラム</translation>
    </message>
    <message>
        <source>Min brightness (black points)</source>
        <translation>最小の明るさ (黒点)</translation>
    </message>
    <message>
        <source>If the histogram does not start at the left end, the image does not have any black pixels (brightness = 0). If you move the black slider to the right, the point against which the slider is located will assume the minimum brightness value. As a result this tone will become black, while other pixels will be re-calculated accordingly. The image will get darker.</source>
        <translation>ヒストグラムが左端から始まっていない場合、画像には黒いピクセル (明るさ = 0) がありません。黒のスライダーを右に動かすと、スライダーの位置にある階調が最小の明るさになります。その結果この階調は黒になり、ほかのピクセルもそれに合わせて再計算されます。画像は暗くなります。</translation>
    </message>
    <message>
        <source>Brightness = 128 (middle-gray tones)</source>
        <translation>明るさ = 128 (中間グレー)</translation>
    </message>
    <message>
        <source>If you move the slider to the left, the mid-gray tones get lighter; if you move the slider to the right, the mid-gray tones get darker.</source>
        <translation>スライダーを左に動かすと中間グレーの階調が明るくなり、右に動かすと暗くなります。</translation>
    </message>
    <message>
        <source>Max brightness (white points)</source>
        <translation>最大の明るさ (白点)</translation>
    </message>
    <message>
        <source>If the histogram does not have such pixels, the image does not contain any white points. If we move the white slider to the left, the point against which the slider is located will assume the maximum brightness (255) and the pixels having this value will become white. The brightness of other pixels will be re-calculated accordingly. The image will get lighter.</source>
        <translation>ヒストグラムにそのようなピクセルがない場合、画像には白い点がありません。白のスライダーを左に動かすと、スライダーの位置にある階調が最大の明るさ (255) になり、その値を持つピクセルは白になります。ほかのピクセルの明るさもそれに合わせて再計算されます。画像は明るくなります。</translation>
    </message>
    <message>
        <source>Change the image brightness. The higher is the value of the parameter, the lighter are all pixels of the image, and vice versa.</source>
        <translation>画像の明るさを変更します。値が大きいほど画像のすべてのピクセルが明るくなり、小さいほど暗くなります。</translation>
    </message>
    <message>
        <source>Change the difference between the bright and dark parts of the image.</source>
        <translation>画像の明るい部分と暗い部分の差を変更します。</translation>
    </message>
    <message>
        <source>Change the overall contrast of the image by increasing or reducing mid-tones  and gray mid-tones.</source>
        <translation>中間調とグレーの中間調を強めたり弱めたりして、画像全体のコントラストを変更します。</translation>
    </message>
    <message>
        <source>The parameter allows changing the intensity of colors on the image. </source>
        <translation>画像の色の鮮やかさを変更します。</translation>
    </message>
    <message>
        <source>Reset to default settings.</source>
        <translation>初期設定に戻します。</translation>
    </message>
</context>
<context>
    <name>PresetsUIClass</name>
    <message>
        <source>Style:</source>
        <translation>スタイル:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>読み込む前にすべて削除</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>プリセット名がすでに使われている場合</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>名前を変えて追加</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換え</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>書き出し</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>HINT_DozeView</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;カラーインジケーター &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーセットの色を選ぶのに役立ちます。画像の上でカーソルを動かすと、その位置の色成分が表示されます。その部分を補正するカラーセットをより正確に選ぶことができます。</translation>
    </message>
    <message>
        <source>HINT_ColorBasket</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;カラーセット&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;補正する色を選びます。元のセットは 7 色です。その下に 3 つのセルからなる追加のセットが 2 つあり、元のセットの色をこれらのセルに移動できます。色をドラッグして、1～3 つのカラーセットを作れます。カラーセットを切り替えるには、そのセットをマウスの左ボタンでクリックします。選択中のカラーセットはグレーで強調表示されます。</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>半径</translation>
    </message>
    <message>
        <source>Hint_Radius_QuickCorrection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;半径&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;分析する範囲の大きさを指定します。分析によって点に新しい色と明るさの情報が割り当てられ、それに基づいて点がいずれかのカラーセットに振り分けられます。その後、点はさらに処理されます。</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>Hint_AmountShadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;シャドウ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このパラメーターの初期値は 0 で、暗い部分は補正されません。値を大きくすると暗い部分が明るくなり、そこにあるディテールが見分けやすくなります。暗いシルエットの被写体が、撮影時の見た目に近づきます。</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>Hint_AmountLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ハイライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このパラメーターの初期値は 0 で、明るい部分は補正されません。値を大きくすると明るい部分が暗くなってコントラストが上がり、被写体が際立ち、写真全体に立体感と正確さが増します。</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセット一覧&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;一覧からプリセットを選択します。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットの保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の設定をプリセットとして保存します。&lt;br&gt;新しいプリセットの名前を &lt;b&gt;プリセット&lt;/b&gt; 欄に入力し、&lt;b&gt;保存&lt;/b&gt; ボタンを押してください。</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットの削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択したプリセットを削除するには、このボタンを押します。</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットのリセット&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在のプリセットを初期設定に戻します。</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>プレビュー枠のサイズ (ピクセル)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>クイックプレビュー</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;クイックプレビュー&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;クイックプレビュー枠の表示をオン/オフします。枠をドラッグしたり画像の任意の部分に描き直したりして、写真のさまざまな部分を確認できます。プレビュー枠のサイズは &lt;b&gt;環境設定&lt;/b&gt; で変更できます。</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastClx</source>
        <translation>プリプレス</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>ディテールの強調</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>トーン補正</translation>
    </message>
</context>
<context>
    <name>TClarifexActionSet</name>
    <message>
        <source>Address not opened</source>
        <translation>アドレスを開けませんでした</translation>
    </message>
    <message>
        <source>The system could not open this address. You can open it by hand:
%1</source>
        <translation>システムはこのアドレスを開けませんでした。手動で開いてください:
%1</translation>
    </message>
</context>
</TS>
