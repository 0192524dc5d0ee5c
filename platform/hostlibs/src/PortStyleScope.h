#pragma once
#include "hostlibs/HostDrawing.h"

namespace digiext {

/** Makes a port current for the object's life; at its end the port's
 *  colours and text style (font, size, face, mode) are as they were and the
 *  port that was current is current again. [main thread] */
class PortStyleScope {
public:
    explicit PortStyleScope(GrafPtr port)
        : font_(GetPortTextFont(port)), size_(GetPortTextSize(port)), face_(GetPortTextFace(port)),
          mode_(GetPortTextMode(port))
    {
        GetPort(&saved_);
        SetPort(port);
        GetForeColor(&fore_);
        GetBackColor(&back_);
    }
    ~PortStyleScope()
    {
        TextFont(font_);
        TextSize(size_);
        TextFace(face_);
        TextMode(mode_);
        RGBForeColor(fore_);
        RGBBackColor(back_);
        SetPort(saved_);
    }
    PortStyleScope(const PortStyleScope&) = delete;
    PortStyleScope& operator=(const PortStyleScope&) = delete;

private:
    GrafPtr saved_ = nullptr;
    RGBColor fore_;
    RGBColor back_;
    int16_t font_;
    int16_t size_;
    int16_t face_;
    int16_t mode_;
};

} // namespace digiext
