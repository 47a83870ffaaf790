<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Abrir...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Salvar...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Executar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;juda</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;ajuda...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>Site da OMBRI</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>Sobre a OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferências...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Página inicial do %1...</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Processamento em lote...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Arquivos recentes</translation>
    </message>
</context>
</TS>
