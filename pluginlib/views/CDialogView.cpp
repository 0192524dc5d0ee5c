#include "CDialogView.h"

CDialogView::CDialogView() : CPlugInView(0x4469616C /* 'Dial' */) {}
