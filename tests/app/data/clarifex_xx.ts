<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="xx" sourcelanguage="en">
<!-- A language no release ships, for the language tests: it translates the
     Open item and lacks the Help item's "&help...", which the English
     catalogue has. The home page item is unfinished and "LookIn" repeats its
     source: compiled as the shipped non-English catalogues are, both are left
     out, and the English texts show. -->
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Open [xx]...</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation type="unfinished">%1 home page [xx]...</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>LookIn</source>
        <translation>LookIn</translation>
    </message>
</context>
</TS>
