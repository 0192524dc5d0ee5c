// A stand-in "Network" library for the network module's tests. Its behaviour
// comes from KG_NETWORK_STUB ("ok", "no-factory", "create-fails",
// "start-fails"); it logs every call, and KgNetworkStubEmit calls the event
// callback from a thread of its own, as the real server does.
#include "platform/network/NetworkLibrary.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// C linkage and default visibility let dlsym find these functions by their plain names.
#define KG_STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Guards the log and the callback pair. Emit holds it while the callback runs.
std::mutex g_mutex;
std::string g_log;
// Set by SetEventCallback; while it is null, Emit does nothing.
kg::network::EventCallback g_callback = nullptr;
void* g_context = nullptr;

void Log(const std::string& entry)
{
    std::lock_guard lock(g_mutex);
    g_log += entry + ";";
}

std::string Mode()
{
    // Read on every call, so a ScopedEnv change takes effect without reloading the library.
    const char* mode = std::getenv("KG_NETWORK_STUB");
    return mode ? mode : "ok";
}

class StubServer final : public kg::network::INetworkServer {
public:
    int32_t Listen(const char* address, uint16_t port) override
    {
        Log(std::string("listen ") + address + " " + std::to_string(port));
        return 0;
    }
    int32_t CheckStarted() override
    {
        Log("check");
        // "start-fails" fails only at the check, after listen has already succeeded.
        return Mode() == "start-fails" ? 1 : 0;
    }
    void SetEventCallback(kg::network::EventCallback callback, void* context) override
    {
        Log(callback ? "event callback" : "event callback off");
        std::lock_guard lock(g_mutex);
        g_callback = callback;
        g_context = context;
    }
    // Only logged; the status callback is never stored or called.
    void SetStatusCallback(kg::network::EventCallback callback, void*) override
    {
        Log(callback ? "status callback" : "status callback off");
    }
    void Shutdown() override { Log("shutdown"); }
};

class StubFactory final : public kg::network::INetworkFactory {
public:
    int32_t CreateInstance(const kg::network::NetworkId& classId, const kg::network::NetworkId& interfaceId,
                           std::shared_ptr<kg::network::INetworkServer>* out) override
    {
        Log("create");
        // Returns 1 in "create-fails" mode or when either id is not the server's.
        if (Mode() == "create-fails" || !kg::network::SameId(classId, kg::network::kServerClassId) ||
            !kg::network::SameId(interfaceId, kg::network::kServerInterfaceId))
            return 1;
        *out = std::make_shared<StubServer>();
        return 0;
    }
};

} // namespace

#ifndef KG_STUB_NO_ENTRY
// Logs "factory" even when "no-factory" mode makes it return null. Builds with KG_STUB_NO_ENTRY
// leave this entry point out.
KG_STUB_EXPORT kg::network::INetworkFactory* GetObjectFactory()
{
    Log("factory");
    static StubFactory factory;
    return Mode() == "no-factory" ? nullptr : &factory;
}
#endif

KG_STUB_EXPORT const char* KgNetworkStubLog()
{
    // A static copy keeps the returned pointer valid after the lock is released, until the next
    // call.
    static std::string copy;
    std::lock_guard lock(g_mutex);
    copy = g_log;
    return copy.c_str();
}

KG_STUB_EXPORT void KgNetworkStubReset()
{
    std::lock_guard lock(g_mutex);
    g_log.clear();
}

KG_STUB_EXPORT void KgNetworkStubEmit(int32_t flags, const char* text)
{
    // Joined before returning, so the callback has finished and `text` is still alive when fire
    // returns.
    std::thread([flags, text] {
        std::lock_guard lock(g_mutex);
        if (g_callback)
            g_callback(g_context, flags, text, std::char_traits<char>::length(text));
    }).join();
}
