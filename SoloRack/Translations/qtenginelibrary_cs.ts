<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>CZVNSoloRackMainWnd</name>
    <message>
        <source>Power Off</source>
        <translation>Vypnuto</translation>
    </message>
    <message>
        <source>Power On</source>
        <translation>Zapnuto</translation>
    </message>
    <message>
        <source>The current processing status</source>
        <translation>Aktuální stav zpracování</translation>
    </message>
    <message>
        <source>Safe mode activated!</source>
        <translation>Nouzový režim je zapnutý!</translation>
    </message>
</context>
<context>
    <name>HostMain</name>
    <message>
        <source>Another instance of the </source>
        <translation>Jiná instance aplikace </translation>
    </message>
    <message>
        <source> application is already running!</source>
        <translation> již běží!</translation>
    </message>
    <message>
        <source>Hosts one VST 2 or VST 3 effect live through the audio driver.</source>
        <translation>Hostí jeden efekt VST 2 nebo VST 3 živě přes zvukový ovladač.</translation>
    </message>
    <message>
        <source>Hosts the scanned effect NAME (kept for later starts).</source>
        <translation>Hostí nalezený efekt NAME (zůstane i pro další spuštění).</translation>
    </message>
</context>
<context>
    <name>PlugInEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulář</translation>
    </message>
</context>
<context>
    <name>SoloRackMainWnd</name>
    <message>
        <source>MainWindow</source>
        <translation>Hlavní okno</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Soubor</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Úpravy</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Možnosti</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Předvolby</translation>
    </message>
    <message>
        <source>Ctrl+,</source>
        <translation>Ctrl+,</translation>
    </message>
    <message>
        <source>Rescan Plug-ins</source>
        <translation>Znovu prohledat zásuvné moduly</translation>
    </message>
    <message>
        <source>Opens every plug-in file of the plug-in folders again, those that failed before included</source>
        <translation>Znovu otevře každý soubor zásuvného modulu ve složkách zásuvných modulů, i ty, které dříve selhaly</translation>
    </message>
    <message>
        <source>Power On</source>
        <translation>Zapnout</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Power Off</source>
        <translation>Vypnout</translation>
    </message>
    <message>
        <source>Shift+Space</source>
        <translation>Shift+Space</translation>
    </message>
    <message>
        <source>MIDI Control Routes</source>
        <translation>Směrování MIDI ovladačů</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Konec</translation>
    </message>
</context>
</TS>
