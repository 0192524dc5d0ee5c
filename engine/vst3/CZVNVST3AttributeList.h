#pragma once
#include <map>
#include <string>
#include <vector>

#include "ZVNVst3Object.h"

/** The attributes of a message (IAttributeList): integers, floats, UTF-16
 *  texts and byte blocks, each kind keyed by the attribute id text.
 *  getBinary hands out the list's own copy, which stays valid while the
 *  list holds that attribute (until it is set again or the list goes); the
 *  attribute stays, so it can be read again.
 *
 *  Threads: no lock; used by the thread that calls it. */
class CZVNVST3AttributeList : public ZVNVst3Object<vst3::IAttributeList, vst3::kIAttributeListIid> {
public:
    CZVNVST3AttributeList() = default;

    vst3::tresult setInt(vst3::AttrID id, int64_t value) override;
    vst3::tresult getInt(vst3::AttrID id, int64_t& value) override;
    vst3::tresult setFloat(vst3::AttrID id, double value) override;
    vst3::tresult getFloat(vst3::AttrID id, double& value) override;
    vst3::tresult setString(vst3::AttrID id, const vst3::TChar* string) override;
    /** Cuts the text so that it and its terminating zero fit `sizeInBytes`. */
    vst3::tresult getString(vst3::AttrID id, vst3::TChar* string, uint32_t sizeInBytes) override;
    vst3::tresult setBinary(vst3::AttrID id, const void* data, uint32_t sizeInBytes) override;
    vst3::tresult getBinary(vst3::AttrID id, const void*& data, uint32_t& sizeInBytes) override;

private:
    std::map<std::string, int64_t> integers_;
    std::map<std::string, double> floats_;
    std::map<std::string, std::u16string> strings_;
    std::map<std::string, std::vector<char>> binaries_;
};
