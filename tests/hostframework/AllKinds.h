/*
 * Test fixtures for the dictionary store. Leaf declares one integer setting and also serves as the
 * element factory for object lists and maps. AllKinds registers one member of each kind listed
 * under its own key in its constructor, so reading and writing its dictionary touches all of them.
 * CapturedErrors sends the store's error texts into a string for as long as it lives, and Compact
 * gives an object's compact text for comparisons.
 */
#pragma once
#include "CZVNDictionary.h"
#include "IZVNConfiguration.h"

#include <memory>

/** A small configuration with one setting of every attribute kind. */
class Leaf : public IZVNConfiguration {
public:
    Leaf() { DeclareAttributes(); }
    /* Clear sets the unset marker while SetDefaults sets 1, so a test can tell a cleared leaf from
       a defaulted one. */
    void Clear() override { value = kZVNUnsetLong; }
    void SetDefaults() override { value = 1; }
    void DeclareAttributes() override { GetDictionary()->Add("Value", value); }
    static ZVNObjectPtr Create() { return std::make_shared<Leaf>(); }
    int32_t value = kZVNUnsetLong;
};

class AllKinds : public IZVNConfiguration {
public:
    AllKinds() { DeclareAttributes(); }
    void Clear() override
    {
        longValue = kZVNUnsetLong;
        doubleValue = kZVNUnsetDouble;
        text.clear();
        flag = boost::logic::indeterminate;
        leaf.reset();
        texts.clear();
        longs.clear();
        floats.clear();
        doubles.clear();
        flags.clear();
        leaves.clear();
        bytes.clear();
        channels.clear();
        routes.clear();
    }
    /* Defaults change nothing here, so an AllKinds starts with the unset values its member
       initialisers give. */
    void SetDefaults() override { }
    void DeclareAttributes() override
    {
        auto d = GetDictionary();
        d->Add("Long", longValue);
        d->Add("Double", doubleValue);
        d->Add("Text", text);
        d->Add("Flag", flag);
        d->Add("Leaf", leaf);
        d->Add("Texts", texts);
        d->Add("Longs", longs);
        d->Add("Floats", floats);
        d->Add("Doubles", doubles);
        d->Add("Flags", flags);
        /* Leaf::Create makes each element as the list is read back. */
        d->Add("Leaves", leaves, &Leaf::Create);
        d->Add("Bytes", bytes);
        d->Add("Channels", channels);
        /* The key is "Route" although the member is routes. */
        d->Add("Route", routes, &Leaf::Create);
    }

    int32_t longValue = kZVNUnsetLong;
    double doubleValue = kZVNUnsetDouble;
    std::string text;
    ZVNTribool flag = boost::logic::indeterminate;
    std::shared_ptr<Leaf> leaf;
    std::vector<std::string> texts;
    std::vector<int32_t> longs;
    std::vector<float> floats;
    std::vector<double> doubles;
    std::vector<ZVNTribool> flags;
    ZVNObjectVector leaves;
    std::vector<char> bytes;
    ZVNTextMap channels;
    ZVNObjectMap routes;
};

/** Captures the store's error texts for a test's lifetime. */
class CapturedErrors {
public:
    CapturedErrors()
    {
        /* The reporter keeps this object's address, so the object must stay where it is while it
           captures. */
        CZVNDictionary::SetErrorReporter([this](const std::string& t) { text += t; });
    }
    /* Setting the reporter back to null here ends the capture. */
    ~CapturedErrors() { CZVNDictionary::SetErrorReporter(nullptr); }
    std::string text;
};

/** The compact text of a serialisable object. */
inline std::string Compact(const CZVNSerializableClass& object)
{
    std::string out;
    object.GetDictionary()->SerializeToString(out);
    return out;
}
