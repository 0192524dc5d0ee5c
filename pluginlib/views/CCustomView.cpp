#include "CCustomView.h"

CCustomView::CCustomView(uint32_t id) : CPlugInView(id) {}

CCustomView::~CCustomView() = default;
