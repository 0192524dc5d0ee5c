/*
 * Tests the input side of the host layer: the angle of a point in a rectangle, the screen
 * rectangle tests can set, how X keysyms and state masks become key codes, characters, modifier
 * bits and key-down events, and how scripted keys and mouse positions reach GetKeys, Button and
 * GetMouse. Tests that use HostScript reset it at start and end so scripted state does not leak
 * between them.
 */
#include "hostlibs/HostEvents.h"
#include "hostlibs/HostInput.h"
#include "hostlibs/HostScript.h"

#include <gtest/gtest.h>

// After the test framework: X.h defines names it uses.
#include <X11/X.h>
#include <X11/keysym.h>

using namespace digiext;
using kg::hostlibs::HostScript;

namespace {

struct AngleCase {
    Rect rect;
    Point where;
    int16_t degrees;
};

TEST(PointToAngle, MeasuresClockwiseFromTheTopAroundTheCentre)
{
    const Rect square{0, 0, 100, 100};
    // The rectangle's proportions scale the angle, so its corners answer 45, 135, 225 and 315 just
    // as a square's do.
    const Rect wide{0, 0, 100, 200}; // corners still at 45-degree steps
    // Points are v, h. Example: (25, 93) lies 43 right of and 25 above the centre, about 59.8
    // degrees clockwise from the top, giving 60; the centre itself gives 0.
    const AngleCase cases[] = {
        {square, {0, 50}, 0},     {square, {0, 100}, 45},  {square, {50, 100}, 90}, {square, {100, 100}, 135},
        {square, {100, 50}, 180}, {square, {100, 0}, 225}, {square, {50, 0}, 270},  {square, {0, 0}, 315},
        {square, {50, 50}, 0},    {square, {1, 49}, 359},  {wide, {0, 200}, 45},    {wide, {50, 200}, 90},
        {wide, {100, 0}, 225},    {square, {25, 93}, 60},
    };
    for (const AngleCase& c : cases)
        EXPECT_EQ(PtToAngle(c.rect, c.where), c.degrees) << "point v " << c.where.v << " h " << c.where.h;
}

TEST(ScreenRect, TestsCanSetItAndTakeItBack)
{
    HostScript::Reset();
    const Rect small{0, 0, 480, 640};
    SetScreenRect(&small);
    Rect screen;
    GetScreenRect(&screen);
    EXPECT_EQ(screen, small);
    // A null rectangle drops the test's one for a non-empty one.
    SetScreenRect(nullptr);
    GetScreenRect(&screen);
    EXPECT_FALSE(EmptyRect(screen));
    SetScreenRect(&small);
    HostScript::Reset(); // a reset forgets it too
    GetScreenRect(&screen);
    EXPECT_FALSE(screen == small);
}

struct KeysymCase {
    unsigned long keysym;
    int16_t keyCode;
    uint8_t character;
};

TEST(XKeys, MapKeysymsToTheHostsKeyCodesAndCharacters)
{
    // Modifier keysyms give key codes, left and right alike, and no character; other keys give -1
    // and a character; F1 gives neither.
    const KeysymCase cases[] = {
        {XK_Control_L, 55, 0}, {XK_Control_R, 55, 0},    {XK_Shift_L, 56, 0}, {XK_Shift_R, 56, 0},
        {XK_Alt_L, 58, 0},     {XK_Meta_R, 58, 0},       {XK_Super_L, 59, 0}, {XK_KP_Enter, -1, 3},
        {XK_Tab, -1, 9},       {XK_ISO_Left_Tab, -1, 9}, {XK_Return, -1, 13}, {XK_Escape, -1, 27},
        {XK_Up, -1, 30},       {XK_Down, -1, 31},        {XK_Left, -1, 28},   {XK_Right, -1, 29},
        {XK_BackSpace, -1, 8}, {XK_a, -1, 'a'},          {XK_V, -1, 'V'},     {XK_F1, -1, 0},
    };
    for (const KeysymCase& c : cases) {
        EXPECT_EQ(KeyCodeFromKeysym(c.keysym), c.keyCode) << std::hex << c.keysym;
        EXPECT_EQ(CharacterFromKeysym(c.keysym), c.character) << std::hex << c.keysym;
    }
}

TEST(XKeys, MapStateMasksToModifierBits)
{
    const struct {
        unsigned int state;
        uint16_t bits;
    } cases[] = {
        {0, kButtonStateBit},
        {ControlMask, kCommandModifier | kButtonStateBit},
        {ShiftMask, 0x0200 | kButtonStateBit},
        {Mod1Mask, 0x0800 | kButtonStateBit},
        {ControlMask | ShiftMask | Mod1Mask | Button1Mask, 0x0100 | 0x0200 | 0x0800},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModifiersFromXState(c.state), c.bits) << c.state;

    const EventRecord key = KeyDownFromX(XK_Tab, ShiftMask, 1000, Point{5, 6});
    EXPECT_EQ(key.what, kKeyDown);
    EXPECT_EQ(key.message & 0xFF, 9u);
    EXPECT_EQ(key.modifiers & kShiftModifier, kShiftModifier);
    // The time 1000 passed in comes back as 60.
    EXPECT_EQ(key.when, 60u);
    EXPECT_EQ(key.where, (Point{5, 6}));
}

TEST(KeyMap, ReportsScriptedModifierKeys)
{
    HostScript::Reset();
    HostScript::SetKeysDown({55, 58});
    uint8_t map[16];
    GetKeys(map);
    EXPECT_TRUE(IsKeyDown(map, 55));
    EXPECT_FALSE(IsKeyDown(map, 56));
    EXPECT_TRUE(IsKeyDown(map, 58));
    // Key 58 likewise sets bit 2 of byte 7.
    EXPECT_EQ(map[6], 0x80); // key code 55: bit 7 of byte 6
    HostScript::Reset();
}

TEST(Mouse, FollowsTheScriptThenRestsWithTheButtonUp)
{
    HostScript::Reset();
    HostScript::ScriptMouse({{true, {10, 20}}, {true, {11, 21}}});
    Point where;
    EXPECT_TRUE(Button());
    GetMouse(&where);
    EXPECT_EQ(where, (Point{10, 20}));
    EXPECT_TRUE(Button());
    GetMouse(&where);
    // Once the script's points are used up the button reads up and the position stays at the last
    // point.
    EXPECT_FALSE(Button());
    GetMouse(&where);
    EXPECT_EQ(where, (Point{11, 21}));
    HostScript::Reset();
}

} // namespace
