#pragma once
#include "CCustomView.h"

class IEffectCustomUI;

/** The library view registered as "NoUIView": it draws nothing itself and
 *  hands every drawing request to the effect's custom UI (which redraws its
 *  editor). [main thread] */
class CZVNEffectView : public CCustomView {
public:
    /** The registry name. */
    static constexpr char kTypeName[] = "NoUIView";

    CZVNEffectView();
    ~CZVNEffectView() override;

    /** Forwards the area to the custom UI, which redraws its editor. */
    void Draw(const Rect& area) override;
    /** Stores the custom UI (not owned; null: draw nothing). */
    void SetCustomUI(IEffectCustomUI* ui) { customUI = ui; }
    IEffectCustomUI* GetCustomUI() const { return customUI; }

private:
    IEffectCustomUI* customUI = nullptr;
};

/** The creator registered under "NoUIView": a new effect view, or null. */
CPlugInView* CreateEffectView();
