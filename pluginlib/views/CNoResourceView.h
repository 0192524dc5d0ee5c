#pragma once
#include <string>

#include "CPlugInView.h"

/** A window's root view made without a resource: a size and subviews built
 *  from short view descriptions of the form "!Name[('ID')]" (a registered
 *  view type and its four-character control id; 'NoID', 'NoId' and 'NONE'
 *  mean no control). It draws, binds and unbinds its subviews in order.
 *  [main thread] */
class CNoResourceView : public CPlugInView {
public:
    CNoResourceView(int32_t width, int32_t height);
    ~CNoResourceView() override;

    /** Builds the subview a description names and adds it; answers it, or
     *  null when the description is malformed or names no registered type
     *  (nothing is added then). */
    CPlugInView* AddSubview(const std::string& description);

    void Draw(const void* rectangle) override;
    void Connect(bool connect) override;

    /** A parsed description: the type name and the control id (0 none). */
    struct Description {
        std::string type;
        uint32_t id = 0;
        bool valid = false;
    };
    static Description ParseDescription(const std::string& text);
};
