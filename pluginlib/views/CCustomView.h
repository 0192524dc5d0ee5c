#pragma once
#include "CPlugInView.h"

/** A view whose content a product draws itself: the base of the views that
 *  the registry builds by name. It has no children of its own drawing and
 *  answers the size it was given. [main thread] */
class CCustomView : public CPlugInView {
public:
    explicit CCustomView(uint32_t id = 0x4E4F4E45 /* 'NONE' */);
    ~CCustomView() override;
};
