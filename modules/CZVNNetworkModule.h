#pragma once
#include "CZVNModule.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/network/NetworkLibrary.h"

class CZVNNetworkCfg;

/** Starts the TCP/IP server of the outside library "Network" when the
 *  configuration's "Server Enabled" is true, and reports client connections
 *  on the standard output stream.
 *
 *  The library is loaded only from the folder given by SetLibraryFolder (the
 *  application's own folder), never in safe mode, and stays loaded for the
 *  life of the process. The server listens on a loopback address only
 *  ("Server IP Address", 127.0.0.1 when empty) at "Server Port".
 *
 *  What clients send is untrusted: the library bounds each frame, and a
 *  configuration message received is only read as property-list data into a
 *  message object of its own (its local flag set); nothing received is passed
 *  on or executed.
 *
 *  Threads: everything on the main thread except the event callback, which
 *  runs on the server's thread and touches only the standard output and
 *  error streams, its own message object and atomic counters. A refused
 *  message is logged as one short line: its size, the reason and its first
 *  bytes, escaped. */
class CZVNNetworkModule : public CZVNModule {
public:
    CZVNNetworkModule(std::shared_ptr<CZVNHostController> controller, std::string name);
    /** Shuts the server down (no callback runs afterwards). */
    ~CZVNNetworkModule() override;

    /** The folder that holds the library (UTF-8). [main thread, before configuring] */
    void SetLibraryFolder(const std::string& folder) { libraryFolder_ = folder; }
    /** In safe mode the library is never loaded. [main thread, before configuring] */
    void SetSafeMode(bool safeMode) { safeMode_ = safeMode; }
    /** How long a client may stay silent before the server disconnects it
     *  (the library's default, a minute, until set). [main thread, before
     *  the server starts] */
    void SetClientIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }

    /** Keeps the configuration; starts the module when it has a broker and
     *  answers 0 (1 without a broker). Does not start the server. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Keeps the configuration and applies it (ApplyServerSetting). */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;

    /** Starts the server when "Server Enabled" is true and none runs; stops a
     *  running one when it is false. Answers 0, or 1 after reporting "Can't
     *  initialize network module!" (no library, entry point, factory or
     *  server) or "Can't start TCP/IP server!" (the server did not start, or
     *  the address is not a loopback address or the port is out of range). */
    int32_t ApplyServerSetting();

    /** Whether a server runs. [main thread] */
    bool IsServerRunning() const { return server_ != nullptr; }
    /** Configuration messages received and read so far. Any thread. */
    size_t GetReceivedMessageCount() const { return received_.load(std::memory_order_acquire); }
    /** Configuration messages refused (not a readable property list). Any thread. */
    size_t GetRefusedMessageCount() const { return refused_.load(std::memory_order_acquire); }

    /** The library's file name inside its folder. */
    static constexpr const char* kLibraryFileName = "libNetwork.so";

private:
    static void OnNetworkEvent(void* context, int32_t flags, const char* text, size_t size) noexcept;
    static void OnNetworkStatus(void* context, int32_t flags, const char* text, size_t size) noexcept;
    int32_t StartServer();
    void StopServer();

    std::shared_ptr<CZVNNetworkCfg> network_;
    std::shared_ptr<kg::network::INetworkServer> server_;
    bool started_ = false;
    bool safeMode_ = false;
    bool safeModeReported_ = false;
    std::string libraryFolder_;
    std::chrono::milliseconds idleTimeout_{kg::network::kDefaultIdleTimeoutMs};
    std::atomic<size_t> received_{0};
    std::atomic<size_t> refused_{0};
};
