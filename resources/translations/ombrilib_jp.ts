<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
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
        <translation>OMBRI ウェブサイト</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>OMBRI について</translation>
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
        <translation>終了</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>%1 ホームページ...</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>バッチ処理...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>最近使ったファイル</translation>
    </message>
</context>
</TS>
