#pragma once
#include "CPlugInView.h"

/** A view listing items; made by the view factories with its default
 *  constructor. [main thread] */
class CItemListView : public CPlugInView {
public:
    CItemListView();
};
