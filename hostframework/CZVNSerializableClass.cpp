/*
 * Gives each serialisable object a dictionary of its own from construction on.
 */
#include "CZVNSerializableClass.h"

#include "CZVNDictionary.h"

CZVNSerializableClass::CZVNSerializableClass() : dictionary_(std::make_shared<CZVNDictionary>())
{
}

// The source's dictionary is not shared, since its attributes point at the source's members.
CZVNSerializableClass::CZVNSerializableClass(const CZVNSerializableClass&)
    : dictionary_(std::make_shared<CZVNDictionary>())
{
}

CZVNSerializableClass::~CZVNSerializableClass() = default;

std::shared_ptr<CZVNDictionary> CZVNSerializableClass::GetDictionary() const
{
    return dictionary_;
}
