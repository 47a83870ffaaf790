<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="xx" sourcelanguage="en">
<!-- A language no release ships, for the language tests: it translates the
     Open item and lacks the Help item's "&help...", which the English
     catalogue has. -->
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Open [xx]...</translation>
    </message>
</context>
</TS>
