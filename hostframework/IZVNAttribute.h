#pragma once
#include <cstdint>
#include <string>

class TiXmlElement;

/** One persistent member of a serialisable object bound to its property-list
 *  key. Writing and reading throw CZVNPlistError on failure; the dictionary
 *  that owns the attribute catches it.
 *
 *  Threads: one thread at a time (the thread using the owning object). */
class IZVNAttribute {
public:
    virtual ~IZVNAttribute() = default;

    /** The key name. */
    virtual std::string GetName() const = 0;

    /** Appends the key and the value element(s) to the parent `dict`; writes
     *  nothing at all when the member is unset or empty. */
    virtual void Serialize(TiXmlElement& parentDict) const = 0;

    /** Reads the member from the value that follows `key` when the key's text
     *  is this attribute's name: answers 0; otherwise answers 1 and touches
     *  nothing. */
    int32_t Deserialize(const TiXmlElement& key) { return Read(key, true); }

    /** As Deserialize; with `apply` false only checks that the read would
     *  succeed (throws where Deserialize would) and changes nothing. */
    virtual int32_t Read(const TiXmlElement& key, bool apply) = 0;

    /** Applies a whole `dict`: offers its keys in document order to Read and
     *  stops at the first one taken (so the first of repeated keys wins).
     *  A map of sub-objects reads all of its entry keys instead. */
    virtual void ReadFromDict(const TiXmlElement& dict, bool apply);
};
