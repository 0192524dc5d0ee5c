#include "CItemListView.h"

CItemListView::CItemListView() : CPlugInView(0x4974654C /* 'IteL' */) {}
