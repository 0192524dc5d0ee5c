#pragma once
#include <string>

#include "vst/Vst3Abi.h"

/** The host application (IHostApplication): the context every component
 *  and controller is initialised with. It names the host and makes the
 *  host-side objects a plug-in asks for. One process-wide instance,
 *  "deVarro", lives for the whole run; addRef and release count nothing.
 *
 *  Threads: any thread; it holds no state that changes. */
class CZVNVST3Host : public vst3::IHostApplication {
public:
    explicit CZVNVST3Host(std::string name);

    /** FUnknown and IHostApplication; any other id answers kResultFalse. */
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    /** The name in UTF-16, at most 127 characters and the terminator. */
    vst3::tresult getName(vst3::String128 name) override;
    /** A new message, attribute list, event list (1024 events), parameter
     *  changes, value queue (id 0) or unit handler when cid and iid both
     *  name that interface (the caller owns the one reference); any other
     *  pair: kNotImplemented. */
    vst3::tresult createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;

    /** The process-wide "deVarro". */
    static CZVNVST3Host& Instance();

private:
    std::string name_;
};
