/*
 * Turns MIDI controller numbers into the texts the control routes dialog shows. On first use, a
 * short list of named numbers is expanded into a 128-entry table prefilled with "---".
 * ControllerName looks numbers up in that table, and ControllerText builds on it. Numbers outside
 * 0..127 give an empty string and never index the table.
 */
#include "ZVNMIDIControllerNames.h"

#include <array>

namespace zvnmidinames {
namespace {

// Size of the lookup table; valid numbers are 0..127.
constexpr int kControllers = 128;

// number must lie in 0..127: it indexes the table without a check.
struct Named {
    int number;
    const char* name;
};

// Controller numbers with a name; every other number reads "---". The
// leading blank of 32 and the two blanks of 125 are part of the names.
constexpr Named kNamed[] = {
    {0, "Bank Select MSB"},
    {1, "Modulation Wheel"},
    {2, "Breath controller"},
    {4, "Foot Controller"},
    {5, "Portamento Time"},
    {6, "Data Entry MSB"},
    {7, "Channel Volume (formerly Main Volume)"},
    {8, "Balance"},
    {10, "Pan"},
    {11, "Expression"},
    {12, "Effect Control 1"},
    {13, "Effect Control 2"},
    {16, "General Purpose Controller #1"},
    {17, "General Purpose Controller #2"},
    {18, "General Purpose Controller #3"},
    {19, "General Purpose Controller #4"},
    {32, " Bank Select LSB"},
    {38, "Data Entry LSB"},
    {64, "Damper Pedal On/Off (Sustain)"},
    {65, "Portamento On/Off"},
    {66, "Sustenuto On/Off"},
    {67, "Soft Pedal On/Off"},
    {68, "Legato Footswitch On/Off"},
    {69, "Hold 2 On/Off"},
    {70, "Sound Variation"},
    {71, "Filter Cutoff (Timbre/Harmonic Intensity)"},
    {72, "Release Time"},
    {73, "Attack Time"},
    {74, "Filter Resonance (Brightness)"},
    {75, "Decay Time"},
    {76, "Vibrato Rate"},
    {77, "Vibrato Depth"},
    {78, "Vibrato Delay"},
    {79, "undefined"},
    {80, "General Purpose Controller #5"},
    {81, "General Purpose Controller #6"},
    {82, "General Purpose Controller #7"},
    {83, "General Purpose Controller #8"},
    {84, "Portamento Control"},
    {91, "Effect 1 Depth (Reverb Send Level)"},
    {92, "Effect 2 Depth"},
    {93, "Effect 3 Depth (Chorus Send Level)"},
    {94, "Effect 4 Depth (Delay/Variation Level)"},
    {95, "Effect 5 Depth"},
    {96, "Data Increment (+1)"},
    {97, "Data Decrement (-1)"},
    {98, "NRPN Select LSB"},
    {99, "NRPN Select MSB"},
    {100, "RPN Select LSB"},
    {101, "RPN Select MSB"},
    {120, "All Sounds Off"},
    {121, "Reset All Controllers"},
    {122, "Local Control On/Off"},
    {123, "All Notes Off"},
    {124, "Omni Mode Off + All Notes Off"},
    {125, "Omni Mode On  + All Notes Off"},
    {126, "Poly Mode On/Off + All Sounds Off"},
    {127, "Poly Mode On"},
};

const std::array<QString, kControllers>& Names()
{
    // A function-local static is built once, on the first call, and lives until the process ends.
    // The references that ControllerName returns therefore stay valid.
    static const std::array<QString, kControllers> names = [] {
        std::array<QString, kControllers> table;
        table.fill(QStringLiteral("---"));
        for (const Named& named : kNamed)
            table[size_t(named.number)] = QString::fromLatin1(named.name);
        return table;
    }();
    return names;
}

} // namespace

const QString& ControllerName(int number)
{
    // An empty static string lets an out-of-range number still get a reference.
    static const QString none;
    return number >= 0 && number < kControllers ? Names()[size_t(number)] : none;
}

QString ControllerText(int number)
{
    if (number < 0 || number >= kControllers)
        return QString();
    // Example: 7 gives "7: Channel Volume (formerly Main Volume)", and 3 gives "3: ---".
    return QString::number(number) + QStringLiteral(": ") + ControllerName(number);
}

QString RangePercent(int value)
{
    // The 64-bit product cannot overflow for any int. Division truncates: 127 reads "100 %", 1
    // gives 100 / 127 = 0, and -1 also reads "0 %".
    return QString::number(int64_t(value) * 100 / 127) + QStringLiteral(" %");
}

} // namespace zvnmidinames
