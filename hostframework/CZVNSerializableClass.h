#pragma once
#include <memory>

class CZVNDictionary;

/** An object that declares its persistent members to its own dictionary, which
 *  writes and reads it as a property-list `dict`. One dictionary per object,
 *  never shared with another object.
 *
 *  Copying: copy construction is left to the classes that need it (the copy
 *  gets a new, empty dictionary and declares nothing); copy assignment keeps
 *  the target's own dictionary, whose attributes point at the target's
 *  members.
 *
 *  Threads: no locking: one thread at a time uses an object and its
 *  dictionary. */
class CZVNSerializableClass {
public:
    virtual ~CZVNSerializableClass();

    /** Resets every persistent member to its unset value. */
    virtual void Clear() = 0;

    /** Hands one attribute per persistent member to the dictionary; the
     *  constructor of each concrete class calls it once. */
    virtual void DeclareAttributes() = 0;

    /** The object's own dictionary. */
    virtual std::shared_ptr<CZVNDictionary> GetDictionary() const;

protected:
    CZVNSerializableClass();
    /** Copies nothing: a copy gets a new, empty dictionary. */
    CZVNSerializableClass(const CZVNSerializableClass&);
    /** Keeps this object's dictionary. */
    CZVNSerializableClass& operator=(const CZVNSerializableClass&) { return *this; }

private:
    std::shared_ptr<CZVNDictionary> dictionary_;
};
