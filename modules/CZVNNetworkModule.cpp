/*
 * Loads the networking library from the application folder, asks its factory for a server object
 * and runs that server on a loopback address, as the configuration's server setting says.
 * Configure only keeps the CZVNNetworkCfg; SetConfiguration keeps it and goes on to
 * ApplyServerSetting, which calls StartServer or StopServer. Once started, the server's thread
 * calls the static OnNetworkEvent with this module as context. That callback reads configuration
 * messages into a message object it then drops, counts them in atomics and logs connections.
 * StopServer clears both callbacks before shutting the server down, and the destructor unregisters
 * before stopping.
 */
#include "CZVNNetworkModule.h"

#include "CZVNConfigMessage.h"
#include "CZVNDictionary.h"
#include "CZVNHostController.h"
#include "CZVNNetworkCfg.h"
#include "IZVNUnknown.h"
#include "ZVNEventVocabulary.h"
#include "platform/SharedLibrary.h"
#include "platform/network/NetworkLibrary.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

constexpr const char* kCannotInitialize = QT_TRANSLATE_NOOP("CZVNNetworkModule", "Can't initialize network module!");
constexpr const char* kCannotStart = QT_TRANSLATE_NOOP("CZVNNetworkModule", "Can't start TCP/IP server!");
// Used when the configured address is empty or "localhost".
constexpr const char* kDefaultAddress = "127.0.0.1";
// Used when the configured port is unset.
constexpr int32_t kDefaultPort = 5001;
// How much of a refused message and of its reason the log shows.
constexpr size_t kShownTextBytes = 48;
constexpr size_t kShownReasonBytes = 120;

// Looks the text up in the same "CZVNNetworkModule" context that QT_TRANSLATE_NOOP marked it with,
// so a translation is found for it.
std::string Translated(const char* text)
{
    return QCoreApplication::translate("CZVNNetworkModule", text).toStdString();
}

// At most `limit` bytes of `bytes` as printable ASCII: anything else (line
// ends, terminal escapes, UTF-8) as \xNN, a cut text ending in "...".
std::string Escaped(const std::string& bytes, size_t limit)
{
    std::string out;
    const size_t shown = std::min(bytes.size(), limit);
    for (size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The backslash is escaped too, so a literal "\x0A" in the input cannot pass for an escape
        // made here. Example: "ok\n" becomes "ok\x0A"; a 60-byte text with limit 48 shows its
        // first 48 bytes, then "...".
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += char(c);
        } else {
            char hex[8];
            // "\xNN" takes five bytes with its terminator, which fits in the eight.
            std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(c));
            out += hex;
        }
    }
    if (shown < bytes.size())
        out += "...";
    return out;
}

// The broker keeps the server alive as one of its objects.
class ServerHolder final : public IZVNUnknown {
public:
    // Answers only IZVNUnknown; the server stays alive as long as the broker keeps this holder.
    explicit ServerHolder(std::shared_ptr<kg::network::INetworkServer> server) : server_(std::move(server)) { }
    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override
    {
        return AnswerQuery(iid, IID_IZVNUnknown, out);
    }

private:
    std::shared_ptr<kg::network::INetworkServer> server_;
};

// The library stays mapped once loaded: the server's code lives in it, and
// the broker may hold the server until the very end.
std::unique_ptr<kg::platform::SharedLibrary> OpenLibrary(const std::string& folder, std::string& error)
{
    if (folder.empty()) {
        error = "no application folder";
        return nullptr;
    }
    std::string path = folder;
    // path.back() is safe because an empty folder returned above. Example: "/opt/app" becomes
    // "/opt/app/libNetwork.so".
    if (path.back() != '/')
        path += '/';
    path += CZVNNetworkModule::kLibraryFileName;
    return kg::platform::SharedLibrary::Load(path, error, kg::platform::SharedLibrary::Unmap::Never);
}

} // namespace

CZVNNetworkModule::CZVNNetworkModule(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name))
{
    // Subscribes on "Engine Connection" to networking events only.
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kNetworkingEvent});
}

CZVNNetworkModule::~CZVNNetworkModule()
{
    // Unregisters first so no message arrives during teardown; StopServer then clears the
    // callbacks before Shutdown, so none runs on a destroyed module.
    UnregisterFromController();
    StopServer();
}

int32_t CZVNNetworkModule::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // Null for any other configuration type, and then ApplyServerSetting does nothing; this call
    // never starts the server.
    network_ = std::dynamic_pointer_cast<CZVNNetworkCfg>(configuration);
    return CZVNModule::Configure(std::move(configuration));
}

void CZVNNetworkModule::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    network_ = std::dynamic_pointer_cast<CZVNNetworkCfg>(configuration);
    CZVNModule::SetConfiguration(std::move(configuration));
    ApplyServerSetting();
}

int32_t CZVNNetworkModule::ApplyServerSetting()
{
    if (!network_)
        return 0;
    // Each comparison goes through bool(), so only a definite true starts and only a definite
    // false stops; any other value leaves the server as it is.
    const ZVNTribool enabled = network_->GetServerEnabled();
    if (!started_)
        return bool(enabled == true) ? StartServer() : 0;
    if (bool(enabled == false)) {
        // Switched off: stop the server; a later configuration may start it again.
        StopServer();
        started_ = false;
    }
    return 0;
}

int32_t CZVNNetworkModule::StartServer()
{
    // Safe mode counts as success (0); safeModeReported_ keeps repeated configurations from
    // posting the notice again.
    if (safeMode_) {
        if (!safeModeReported_)
            PostErrorToGui("The network server does not start in safe mode.", zvnevent::kInfoMessage);
        safeModeReported_ = true;
        return 0;
    }

    std::string address = network_->GetServerIPAddress();
    if (address.empty() || address == "localhost")
        address = kDefaultAddress;
    const QHostAddress host(QString::fromStdString(address));
    if (host.isNull() || !host.isLoopback()) {
        // The message shows the configured text, not the substituted one.
        PostErrorToGui(Translated(kCannotStart) + " The server listens on a loopback address only, not on \"" +
                       network_->GetServerIPAddress() + "\".");
        return 1;
    }
    int32_t port = network_->GetServerPort();
    if (port == kZVNUnsetLong)
        port = kDefaultPort;
    // Checked after the default, so an unset port becomes 5001 while 0 or 70000 is refused.
    if (port < 1 || port > 65535) {
        PostErrorToGui(Translated(kCannotStart) + " The port " + std::to_string(port) + " is out of range.");
        return 1;
    }

    std::string error;
    // `library` goes out of scope when this method returns; the Never unmapping chosen in
    // OpenLibrary keeps the code mapped.
    const auto library = OpenLibrary(libraryFolder_, error);
    kg::network::INetworkFactory* factory = nullptr;
    if (library) {
        // Each step sets `error` only when it fails, and only the first failure is recorded. Every
        // failure ends at the `!server` check below, which logs the reason to stderr and reports
        // kCannotInitialize.
        auto entry = reinterpret_cast<kg::network::GetObjectFactoryFn>(library->Symbol(kg::network::kFactoryEntryName));
        if (entry == nullptr)
            error = std::string("no entry point ") + kg::network::kFactoryEntryName;
        else if ((factory = entry()) == nullptr)
            error = "no object factory";
    }
    std::shared_ptr<kg::network::INetworkServer> server;
    if (factory != nullptr &&
        (factory->CreateInstance(kg::network::kServerClassId, kg::network::kServerInterfaceId, &server) != 0 ||
         !server))
        error = "no server object";
    if (!server) {
        std::cerr << "Network library: " << error << std::endl;
        PostErrorToGui(Translated(kCannotInitialize));
        return 1;
    }

    // Clamped to at least 1 and at most INT32_MAX milliseconds: 0 becomes 1, and 3,000,000,000
    // becomes 2147483647.
    server->SetIdleTimeout(int32_t(std::clamp<int64_t>(idleTimeout_.count(), 1, INT32_MAX)));
    // Both Listen and CheckStarted must answer 0; on failure the server is shut down, and the
    // local pointer drops it.
    if (server->Listen(address.c_str(), uint16_t(port)) != 0 || server->CheckStarted() != 0) {
        server->Shutdown();
        started_ = true;
        PostErrorToGui(Translated(kCannotStart));
        return 1;
    }
    // Callbacks are attached only after a successful start; StopServer detaches them.
    server->SetEventCallback(&CZVNNetworkModule::OnNetworkEvent, this);
    server->SetStatusCallback(&CZVNNetworkModule::OnNetworkStatus, this);
    if (auto controller = GetController())
        controller->AddObject(std::make_shared<ServerHolder>(server));
    // Assigned last, so IsServerRunning reports only a server that has fully started.
    server_ = std::move(server);
    started_ = true;
    return 0;
}

void CZVNNetworkModule::StopServer()
{
    if (!server_)
        return;
    server_->SetEventCallback(nullptr, nullptr);
    server_->SetStatusCallback(nullptr, nullptr);
    server_->Shutdown();
    server_.reset();
}

// Static, so the library can call it through a plain function pointer; `context` is the module
// passed to SetEventCallback.
void CZVNNetworkModule::OnNetworkEvent(void* context, int32_t flags, const char* text, size_t size) noexcept
{
    try {
        auto* self = static_cast<CZVNNetworkModule*>(context);
        // Copies exactly `size` bytes, so embedded NULs and unterminated data survive; a null text
        // becomes empty and its size is ignored.
        const std::string value(text != nullptr ? text : "", text != nullptr ? size : 0);
        // Received data that is not a configuration message is dropped without a log line.
        if (flags & kg::network::kDataReceived) {
            if (!(flags & kg::network::kConfigMessage))
                return;
            // Read as data into a message of our own; it goes nowhere.
            auto message = std::make_shared<CZVNConfigMessage>();
            // A refused text is logged as one short line: it comes from
            // outside and may be a megabyte of anything.
            if (message->GetDictionary()->DeserializeQuietly(value) == 0) {
                message->SetLocal(1);
                // acq_rel pairs with the acquire loads in the count getters, which may run on any
                // thread.
                self->received_.fetch_add(1, std::memory_order_acq_rel);
            } else {
                self->refused_.fetch_add(1, std::memory_order_acq_rel);
                std::cerr << "Network: refused a message of " << value.size() << " bytes ("
                          << Escaped(message->GetDictionary()->GetLastError(), kShownReasonBytes)
                          << "): " << Escaped(value, kShownTextBytes) << std::endl;
            }
        } else if (flags & kg::network::kClientConnected) {
            // For connection events the text is the client's IP address.
            std::cout << "Client on IP: " << value << " connected to the server!" << std::endl;
        } else if (flags & kg::network::kClientDisconnected) {
            std::cout << "Client on IP: " << value << " disconnected from the server!" << std::endl;
        }
    } catch (...) {
        // Nothing may cross back into the library.
    }
}

void CZVNNetworkModule::OnNetworkStatus(void*, int32_t, const char*, size_t) noexcept
{
}
