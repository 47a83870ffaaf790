<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Сохранить...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Печать...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Выполнить</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;справка...</translation>
    </message>
    <message>
        <source>OMBRI web-site</source>
        <translation>Веб-сайт OMBRI</translation>
    </message>
    <message>
        <source>About OMBRI</source>
        <translation>О программе OMBRI</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Настройки...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Домашняя страница %1...</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Пакетная обработка...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Недавние файлы</translation>
    </message>
</context>
</TS>
