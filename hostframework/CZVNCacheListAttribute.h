#pragma once
#include "CZVNAttribute.h"
#include "ZVNTypes.h"

#include <string>

/** A list of sub-objects that the program can make again from what it
 *  finds (a cache, such as the plug-in list of the folders), written as
 *  every object list. Reading keeps the rest of the document: an entry that
 *  does not read (a number out of range, a value missing) is dropped instead
 *  of failing the whole read, and the program makes it again.
 *
 *  Threads: as every attribute: one thread at a time, no locks. */
class CZVNCacheListAttribute : public CZVNAttribute<ZVNObjectVector> {
public:
    CZVNCacheListAttribute(std::string name, ZVNObjectVector* member, ZVNFactory factory);

    int32_t Read(const TiXmlElement& key, bool apply) override;

private:
    ZVNObjectVector* entries_;
    ZVNFactory make_;
};
