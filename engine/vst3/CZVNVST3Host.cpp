/*
 * Answers a plug-in's requests to the host. queryInterface hands out the host itself for two
 * interface ids, getName converts the stored UTF-8 name to UTF-16, and createInstance builds a new
 * host-side object when the class and interface ids name the same supported interface. The shared
 * instance is a function-local static, so it is built on first use and then reused.
 */
#include "CZVNVST3Host.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CZVNVST3AttributeList.h"
#include "CZVNVST3EventList.h"
#include "CZVNVST3Message.h"
#include "CZVNVST3ParamValueQueue.h"
#include "CZVNVST3ParameterChanges.h"
#include "CZVNVST3UnitHandler.h"
#include "platform/Utf16Codec.h"

namespace {
constexpr int32_t kEventListCapacity = 1024;
}

CZVNVST3Host::CZVNVST3Host(std::string name) : name_(std::move(name))
{
}

CZVNVST3Host& CZVNVST3Host::Instance()
{
    static CZVNVST3Host host("deVarro");
    return host;
}

vst3::tresult CZVNVST3Host::queryInterface(const vst3::TUID iid, void** obj)
{
    if (obj == nullptr)
        return vst3::kInvalidArgument;
    // Both ids yield the same pointer, cast to IHostApplication; no reference is added, since
    // addRef counts nothing.
    if (vst3::kFUnknownIid.Matches(iid) || vst3::kIHostApplicationIid.Matches(iid)) {
        *obj = static_cast<vst3::IHostApplication*>(this);
        return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kResultFalse;
}

vst3::tresult CZVNVST3Host::getName(vst3::String128 name)
{
    if (name == nullptr)
        return vst3::kInvalidArgument;
    std::u16string wide;
    // A name that fails to convert is reported as an empty string, not as an error.
    if (!kg::platform::Utf8ToUtf16(name_, wide))
        wide.clear();
    // String128 holds 128 units, so at most 127 are copied to leave room for the terminator; a
    // 200-character name is cut to its first 127.
    const size_t count = std::min<size_t>(wide.size(), 127);
    std::memcpy(name, wide.data(), count * sizeof(vst3::TChar));
    name[count] = 0;
    return vst3::kResultOk;
}

vst3::tresult CZVNVST3Host::createInstance(vst3::TUID cid, vst3::TUID iid, void** obj)
{
    // Only requests whose cid equals iid byte for byte are served; a differing pair or any null
    // pointer gets kNotImplemented.
    if (obj == nullptr || cid == nullptr || iid == nullptr || std::memcmp(cid, iid, sizeof(vst3::TUID)) != 0)
        return vst3::kNotImplemented;
    vst3::FUnknown* made = nullptr;
    // Each branch uses nothrow new, so a failed allocation leaves made null and is answered with
    // kOutOfMemory below instead of throwing into the plug-in.
    if (vst3::kIMessageIid.Matches(cid))
        made = static_cast<vst3::IMessage*>(new (std::nothrow) CZVNVST3Message);
    else if (vst3::kIAttributeListIid.Matches(cid))
        made = static_cast<vst3::IAttributeList*>(new (std::nothrow) CZVNVST3AttributeList);
    else if (vst3::kIEventListIid.Matches(cid))
        made = static_cast<vst3::IEventList*>(new (std::nothrow) CZVNVST3EventList(kEventListCapacity));
    else if (vst3::kIParameterChangesIid.Matches(cid))
        made = static_cast<vst3::IParameterChanges*>(new (std::nothrow) CZVNVST3ParameterChanges);
    else if (vst3::kIParamValueQueueIid.Matches(cid))
        made = static_cast<vst3::IParamValueQueue*>(new (std::nothrow) CZVNVST3ParamValueQueue(0));
    else if (vst3::kIUnitHandlerIid.Matches(cid))
        made = static_cast<vst3::IUnitHandler*>(new (std::nothrow) CZVNVST3UnitHandler);
    else
        return vst3::kNotImplemented;
    if (made == nullptr)
        return vst3::kOutOfMemory;
    *obj = made;
    return vst3::kResultOk;
}
