/*
 * Reads a list of factory-made sub-objects from a plist array of dicts, and drops any dict that
 * fails to read instead of failing the document. Read follows the dictionary's two passes: in the
 * checking pass each entry is read into a throwaway object; in the applying pass it is read again
 * and the member vector is replaced with the entries that survived.
 */
#include "CZVNCacheListAttribute.h"

#include "CZVNDictionary.h"
#include "CZVNPlistError.h"
#include "CZVNSerializableClass.h"
#include "PlistFormat.h"

#include <tinyxml.h>

#include <utility>

CZVNCacheListAttribute::CZVNCacheListAttribute(std::string name, ZVNObjectVector* member, ZVNFactory factory)
    : CZVNAttribute<ZVNObjectVector>(std::move(name), member, factory), entries_(member), make_(factory)
{
}

int32_t CZVNCacheListAttribute::Read(const TiXmlElement& key, bool apply)
{
    // A key of another attribute answers 1, so ReadFromDict moves on to the next key; 0 ends the
    // search.
    if (zvnplist::ElementText(key) != GetName())
        return 1;
    const TiXmlElement* array = zvnplist::NextElement(key);
    // A matching key that has no array after it still counts as handled and leaves the list
    // unchanged.
    if (!array || array->ValueStr() != "array")
        return 0;
    if (!make_)
        throw CZVNPlistError("no factory for key \"" + GetName() + "\"");
    ZVNObjectVector items;
    for (const TiXmlElement* child = array->FirstChildElement("dict"); child;
         child = child->NextSiblingElement("dict")) {
        ZVNObjectPtr object = make_();
        if (!object)
            throw CZVNPlistError("the factory for key \"" + GetName() + "\" made nothing");
        // Checked on its own in both passes, so that both drop the same entries.
        try {
            object->GetDictionary()->ApplyNode(*child, false);
        } catch (const CZVNPlistError&) {
            continue;
        }
        if (apply) {
            object->GetDictionary()->ApplyNode(*child, true);
            items.push_back(std::move(object));
        }
    }
    if (apply)
        *entries_ = std::move(items);
    return 0;
}
