#pragma once
#include <new>

#include "CCustomView.h"
#include "hostlibs/DigiExt.h"

/** Shows an icon resource ('ICON') of the library's resource file; a
 *  missing icon leaves the view empty. [main thread] */
class CIconView : public CCustomView {
public:
    CIconView() = default;
    ~CIconView() override;

    void Draw(const Rect& area) override;

    /** Shows icon `number` (-1: none). */
    void SetIconID(int32_t number);
    int32_t GetIconID() const { return iconId; }
    bool HasIcon() const { return icon != nullptr; }

    static CPlugInView* Create() { return new (std::nothrow) CIconView; }

private:
    int32_t iconId = -1;
    digiext::Handle icon = nullptr;
};
