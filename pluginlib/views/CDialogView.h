#pragma once
#include <new>

#include "CItemListView.h"

/**
 * An item-list view sized by a dialog resource ('DLOG') of the library's
 * resource file, whose item list it shows, on a background pattern of the
 * library's resource file. [main thread]
 */
class CDialogView : public CItemListView {
public:
    CDialogView() = default;
    /** Disposes of the background pattern. */
    ~CDialogView() override;

    /** Reads the dialog resource (size, item list), then builds. */
    void Attach() override;
    /** Loads the background pattern on the first attach. */
    void SetWindow(GrafPtr window) override;
    PixPatHandle GetBackPattern() override;

    // ------------------------------------------------------------ added virtual operations, in slot order
    virtual int16_t GetDialogID();
    virtual void SetDialogID(int16_t number);
    virtual int16_t GetPatternID();
    virtual void SetPatternID(int16_t number);

    static CPlugInView* Create() { return new (std::nothrow) CDialogView; }

private:
    int16_t dialogId = 1;
    int16_t patternId = 1000;
    PixPatHandle pattern = nullptr;
};
