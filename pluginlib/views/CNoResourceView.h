#pragma once
#include <string>

#include "CCustomView.h"

/**
 * A window's root view made without a dialog resource: sized in code and
 * filled with views made from one-line view descriptions such as
 * "!NoUIView[('NoID')]". A line that is no description leaves a static-text
 * view without text in its place (the registry's "StaticText" type, a plain
 * custom view while none is registered). [main thread]
 */
class CNoResourceView : public CCustomView {
public:
    CNoResourceView();
    /** A view of a size (`SetSize`). */
    CNoResourceView(int32_t width, int32_t height);
    ~CNoResourceView() override;

    /** Rectangle top 0, left 0, bottom height - 1, right width - 1. */
    void SetSize(int32_t width, int32_t height);
    /** Adds the view a line describes at (left, top), extent width x
     *  height (bottom = top + height, right = left + width); backquotes in
     *  the line stand for double quotes. Answers the added view (opened), or
     *  null when no item record could be made. */
    CPlugInView* AddViewFromText(const std::string& text, int16_t left, int16_t top, int16_t width, int16_t height,
                                 bool enabled);
    /** The same with an inclusive extent (width - 1 and height - 1 are
     *  passed on); answers whether a view was added. */
    bool AddViewFromTextInclusive(const std::string& text, int16_t left, int16_t top, int16_t width, int16_t height,
                                  bool enabled);
};
