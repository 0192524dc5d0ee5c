#pragma once
#include <cstdint>
#include <utility>

/** A key pressed or released over a plug-in's editor, as a VST 3 view takes
 *  it: the character as UTF-16 (0 for a key without one), the view's virtual
 *  key code (0 for a plain character) and its modifier bits. It travels in
 *  "FxEditorKey" as the editor events' pair of a number and a pointer: the
 *  character and the press flag in the number, key code and modifiers in the
 *  pointer's low 32 bits.
 *
 *  Threads: a plain value; any thread. */
struct ZVNEditorKey {
    bool pressed = true;
    char16_t character = 0;
    int16_t virtualKey = 0;
    int16_t modifiers = 0;

    // The view's virtual key codes this host sends.
    enum : int16_t {
        kBack = 1,
        kTab = 2,
        kReturn = 4,
        kEscape = 6,
        kSpace = 7,
        kEnd = 9,
        kHome = 10,
        kLeft = 11,
        kUp = 12,
        kRight = 13,
        kDown = 14,
        kPageUp = 15,
        kPageDown = 16,
        kEnter = 19,
        kInsert = 21,
        kDelete = 22,
        kF1 = 40
    };
    // Its modifier bits.
    enum : int16_t { kShift = 1, kAlternate = 2, kCommand = 4, kControl = 8 };

    std::pair<int32_t, void*> Pack() const
    {
        const int32_t number = int32_t(uint16_t(character)) | (pressed ? 0x10000 : 0);
        const uintptr_t bits = uintptr_t(uint16_t(virtualKey)) | (uintptr_t(uint16_t(modifiers)) << 16);
        return {number, reinterpret_cast<void*>(bits)};
    }
    static ZVNEditorKey Unpack(const std::pair<int32_t, void*>& values)
    {
        const auto bits = reinterpret_cast<uintptr_t>(values.second);
        ZVNEditorKey key;
        key.pressed = (values.first & 0x10000) != 0;
        key.character = char16_t(values.first & 0xffff);
        key.virtualKey = int16_t(uint16_t(bits & 0xffff));
        key.modifiers = int16_t(uint16_t((bits >> 16) & 0xffff));
        return key;
    }
};
