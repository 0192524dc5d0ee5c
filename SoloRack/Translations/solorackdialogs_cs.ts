<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>AudioPrefsDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>ASIO Driver</source>
        <translation>Ovladač ASIO</translation>
    </message>
    <message>
        <source>Audio Device:</source>
        <translation>Zvukové zařízení:</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>Vzorkovací frekvence:</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Ovládací panel</translation>
    </message>
    <message>
        <source>Buffer Size:</source>
        <translation>Velikost bufferu:</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Input Channels:</source>
        <translation>Vstupní kanály:</translation>
    </message>
    <message>
        <source>Output Channels:</source>
        <translation>Výstupní kanály:</translation>
    </message>
    <message>
        <source>Latency:</source>
        <translation>Latence:</translation>
    </message>
    <message>
        <source>Channel Setup</source>
        <translation>Nastavení kanálů</translation>
    </message>
    <message>
        <source>Input Channel L:</source>
        <translation>Vstupní kanál L:</translation>
    </message>
    <message>
        <source>Input Channel R:</source>
        <translation>Vstupní kanál R:</translation>
    </message>
    <message>
        <source>Output Channel L:</source>
        <translation>Výstupní kanál L:</translation>
    </message>
    <message>
        <source>Output Channel R:</source>
        <translation>Výstupní kanál R:</translation>
    </message>
</context>
<context>
    <name>CZVNAudioPrefsDlg</name>
    <message>
        <source>Samples</source>
        <translation>vzorků</translation>
    </message>
</context>
<context>
    <name>CZVNGeneralPrefsDlg</name>
    <message>
        <source>Circular</source>
        <translation>Kruhový</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineární</translation>
    </message>
</context>
<context>
    <name>CZVNMIDIPrefsDlg</name>
    <message>
        <source>Enabled</source>
        <translation>Zapnuto</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Název zařízení</translation>
    </message>
</context>
<context>
    <name>CZVNPrefsDlg</name>
    <message>
        <source>Audio</source>
        <translation>Zvuk</translation>
    </message>
    <message>
        <source>MIDI</source>
        <translation>MIDI</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Obecné</translation>
    </message>
</context>
<context>
    <name>GeneralPrefsDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>Obecná nastavení</translation>
    </message>
    <message>
        <source>Run processing after startup</source>
        <translation>Spustit zpracování po startu</translation>
    </message>
    <message>
        <source>Knob Mode:</source>
        <translation>Režim knoflíků:</translation>
    </message>
</context>
<context>
    <name>MIDIPrefsDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>MIDI Inputs</source>
        <translation>Vstupy MIDI</translation>
    </message>
</context>
<context>
    <name>PrefsDlg</name>
    <message>
        <source>Options</source>
        <translation>Možnosti</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
</context>
</TS>
