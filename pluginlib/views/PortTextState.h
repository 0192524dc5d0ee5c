#pragma once
#include <cstdint>
#include <optional>

#include "hostlibs/HostDrawing.h"

/** Saves the current port's text font, size, face and mode, sets the ones a
 *  view draws with, and puts the saved ones back when it leaves scope (the
 *  face too, also when it was left as it was). [main thread] */
class PortTextState {
public:
    /** Sets font, size and mode; keeps the face. */
    PortTextState(int16_t font, int16_t size, int16_t mode) : PortTextState(font, size, std::nullopt, mode) { }
    /** Sets font, size, face and mode. */
    PortTextState(int16_t font, int16_t size, std::optional<int16_t> face, int16_t mode)
    {
        digiext::GetPort(&port);
        savedFont = digiext::GetPortTextFont(port);
        savedSize = digiext::GetPortTextSize(port);
        savedFace = digiext::GetPortTextFace(port);
        savedMode = digiext::GetPortTextMode(port);
        digiext::TextFont(font);
        digiext::TextSize(size);
        if (face)
            digiext::TextFace(*face);
        digiext::TextMode(mode);
    }
    ~PortTextState()
    {
        digiext::TextFont(savedFont);
        digiext::TextSize(savedSize);
        digiext::TextFace(savedFace);
        digiext::TextMode(savedMode);
    }
    PortTextState(const PortTextState&) = delete;
    PortTextState& operator=(const PortTextState&) = delete;

private:
    digiext::GrafPtr port = nullptr;
    int16_t savedFont = 0, savedSize = 0, savedFace = 0, savedMode = 0;
};
