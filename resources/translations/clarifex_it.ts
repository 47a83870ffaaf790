<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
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
        <translation>&amp;Apri...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Salva...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>S&amp;tampa...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Esegui</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Guida</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;guida...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>Sito web OMBRI</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>Informazioni su OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferenze...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Home page di %1...</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Elaborazione in serie...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>File recenti</translation>
    </message>
</context>
</TS>
