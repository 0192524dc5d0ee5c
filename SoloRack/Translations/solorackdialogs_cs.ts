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
    <name>CZVNMIDIControlRoutesDlg</name>
    <message>
        <source>On</source>
        <translation>Zap</translation>
    </message>
    <message>
        <source>MIDI Input</source>
        <translation>Vstup MIDI</translation>
    </message>
    <message>
        <source>In Channel</source>
        <translation>Vstupní kanál</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>Ovladač</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parametr</translation>
    </message>
    <message>
        <source>Par. Min</source>
        <translation>Par. min</translation>
    </message>
    <message>
        <source>Par. Max</source>
        <translation>Par. max</translation>
    </message>
    <message>
        <source>Please switch off learning first.</source>
        <translation>Nejprve prosím vypněte učení.</translation>
    </message>
    <message>
        <source>Are you sure to remove all control routes ?</source>
        <translation>Opravdu chcete odstranit všechna směrování ovladačů?</translation>
    </message>
    <message>
        <source>Insert Control Route</source>
        <translation>Vložit směrování ovladače</translation>
    </message>
    <message>
        <source>Duplicate Control Route</source>
        <translation>Duplikovat směrování ovladače</translation>
    </message>
    <message>
        <source>Remove Control Route</source>
        <translation>Odstranit směrování ovladače</translation>
    </message>
    <message>
        <source>Remove All Control Routes</source>
        <translation>Odstranit všechna směrování ovladačů</translation>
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
    <name>MIDIControlRoutesDlg</name>
    <message>
        <source>MIDI Control Routes</source>
        <translation>Směrování MIDI ovladačů</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nová</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplikovat</translation>
    </message>
    <message>
        <source>Learn</source>
        <translation>Učit se</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Odstranit</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Odstranit vše</translation>
    </message>
    <message>
        <source>Routing Properties</source>
        <translation>Vlastnosti směrování</translation>
    </message>
    <message>
        <source>MIDI Input</source>
        <translation>Vstup MIDI</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanál</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>Ovladač</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parametr</translation>
    </message>
    <message>
        <source>Parameter Range</source>
        <translation>Rozsah parametru</translation>
    </message>
    <message>
        <source>0 %</source>
        <translation>0 %</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>All Channels</source>
        <translation>Všechny kanály</translation>
    </message>
    <message>
        <source>All Devices</source>
        <translation>Všechna zařízení</translation>
    </message>
    <message>
        <source>No PlugIn Found!</source>
        <translation>Nenalezen žádný plug-in!</translation>
    </message>
    <message>
        <source>No Parameters</source>
        <translation>Žádné parametry</translation>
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
