/*
 * Holds a message id that may be absent and an attribute list that is created on the first
 * getAttributes call and released with the message.
 */
#include "CZVNVST3Message.h"

#include <new>

CZVNVST3Message::~CZVNVST3Message()
{
    ZVNVst3Release(attributes_);
}

void CZVNVST3Message::setMessageID(vst3::FIDString id)
{
    // A null id clears the stored one, so getMessageID returns null again.
    if (id == nullptr)
        id_.reset();
    else
        id_ = std::string(id);
}

vst3::IAttributeList* CZVNVST3Message::getAttributes()
{
    if (attributes_ == nullptr)
        attributes_ = new (std::nothrow) CZVNVST3AttributeList;
    return attributes_;
}
