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
</TS>
