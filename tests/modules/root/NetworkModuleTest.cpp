// The network module against the test library, and the real loopback server.
#include "CZVNApplicationConnection.h"
#include "CZVNConfigMessage.h"
#include "CZVNDictionary.h"
#include "CZVNHeadlessConnection.h"
#include "CZVNHostController.h"
#include "CZVNNetworkCfg.h"
#include "CZVNNetworkModule.h"
#include "RootFakes.h"
#include "ZVNDefaultProgram.h"
#include "platform/network/NetworkLibrary.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <chrono>
#include <dlfcn.h>

using namespace kgtest;

namespace {

constexpr const char* kNetworkAddress = "<dict><key>Network Configuration</key></dict>";
// Exact texts that FailuresAreReportedWithTheirOwnText counts in `errors`: the first follows every
// failure to load the library or make its server, the second a server whose start check fails.
constexpr const char* kCannotInitialize = "Can't initialize network module!";
constexpr const char* kCannotStart = "Can't start TCP/IP server!";

// Opens the library from the stub folder so the test can read the call log and fire events. The
// tests expect this log to show the calls the module makes on the library it loads from the same
// folder.
struct StubLibrary {
    // RTLD_NOW resolves all of the library's symbols when it is opened rather than at first use.
    StubLibrary() : handle(dlopen(KG_NETWORK_STUB_DIR "/libNetwork.so", RTLD_NOW | RTLD_LOCAL))
    {
        reset = reinterpret_cast<void (*)()>(dlsym(handle, "KgNetworkStubReset"));
        log = reinterpret_cast<const char* (*)()>(dlsym(handle, "KgNetworkStubLog"));
        fire = reinterpret_cast<void (*)(int32_t, const char*)>(dlsym(handle, "KgNetworkStubEmit"));
        // Clears any log left by an earlier test, so each test starts with an empty log.
        reset();
    }
    // Drops only this handle's reference; the library stays loaded while any other handle holds
    // it.
    ~StubLibrary() { dlclose(handle); }
    void* handle;
    void (*reset)();
    const char* (*log)();
    // Points to KgNetworkStubEmit, which calls the module's registered event callback from another
    // thread and waits for it.
    void (*fire)(int32_t, const char*);
};

// Wires an engine connection to a headless GUI whose error sink appends each reported text to
// `errors`. Modules are built on the engine's controller.
class NetworkModule : public ::testing::Test {
protected:
    NetworkModule()
    {
        // Each side is attached as the other's peer, so reports from a module reach the GUI's
        // error sink.
        engine.AttachPeer(&gui);
        gui.Start("", false);
        gui.AttachPeer(&engine);
    }
    std::shared_ptr<CZVNNetworkModule> Module(const std::string& folder, ZVNTribool enabled,
                                              const std::string& address = "127.0.0.1", int32_t port = 5001)
    {
        auto module = std::make_shared<CZVNNetworkModule>(engine.GetController(), kNetworkAddress);
        module->SetLibraryFolder(folder);
        // `config` is one fixture member, so each call overwrites the settings used by earlier
        // modules in the same test.
        config->SetServerEnabled(enabled);
        config->SetServerIPAddress(address);
        config->SetServerPort(port);
        EXPECT_EQ(module->Configure(config), 0);
        return module;
    }
    // Counts reports equal to `text`, not reports that contain it.
    int Count(const std::string& text) const { return int(std::count(errors.begin(), errors.end(), text)); }

    // Declared first: the log is reset before any module exists, and the handle is closed after
    // everything else is destroyed.
    StubLibrary stub;
    TempDir dir;
    std::shared_ptr<CZVNNetworkCfg> config = std::make_shared<CZVNNetworkCfg>();
    // Declared before `gui`, whose callback pushes into it, so the vector outlives the callback.
    std::vector<std::string> errors;
    CZVNApplicationConnection engine;
    CZVNHeadlessConnection gui{[this](const std::string&, const std::string& text) { errors.push_back(text); },
                               kZVNDefaultEffectName};
};

// Serializes a load-type configuration message. It is the one payload the tests expect the module
// to count as a received message.
std::string ConfigMessageText()
{
    CZVNConfigMessage message("GUI Connection", "client", "<dict></dict>", "", CZVNConfigMessage::kLoad, "");
    std::string text;
    message.GetDictionary()->SerializeToString(text);
    return text;
}

TEST_F(NetworkModule, DisabledOrUnsetNeverLoadsTheLibrary)
{
    // Each value is built as ZVNTribool so the initializer list holds a single type.
    for (const ZVNTribool enabled : {ZVNTribool(boost::logic::indeterminate), ZVNTribool(false)}) {
        auto module = Module(KG_NETWORK_STUB_DIR, enabled);
        EXPECT_EQ(module->ApplyServerSetting(), 0);
        EXPECT_FALSE(module->IsServerRunning());
    }
    EXPECT_STREQ(stub.log(), "");
    EXPECT_TRUE(errors.empty());
}

TEST_F(NetworkModule, StartsTheServerAndStopsItWhenSwitchedOff)
{
    auto module = Module(KG_NETWORK_STUB_DIR, true, "", kZVNUnsetLong);
    module->SetConfiguration(config);
    EXPECT_TRUE(module->IsServerRunning());
    // Start order: factory, instance, listen, start check, then both callbacks registered.
    EXPECT_STREQ(stub.log(), "factory;create;listen 127.0.0.1 5001;check;event callback;status callback;");

    stub.reset();
    // Setting the value to indeterminate logs nothing, so "unset" is not treated as a switch-off.
    config->SetServerEnabled(boost::logic::indeterminate);
    EXPECT_EQ(module->ApplyServerSetting(), 0);
    EXPECT_STREQ(stub.log(), "") << "unset leaves a running server alone";
    config->SetServerEnabled(false);
    EXPECT_EQ(module->ApplyServerSetting(), 0);
    EXPECT_FALSE(module->IsServerRunning());
    // On stop, both callbacks are cleared before the server is shut down.
    EXPECT_STREQ(stub.log(), "event callback off;status callback off;shutdown;");
    EXPECT_TRUE(errors.empty()) << errors.front();

    // A stopped server can be started again from the same module.
    config->SetServerEnabled(true);
    EXPECT_EQ(module->ApplyServerSetting(), 0);
    EXPECT_TRUE(module->IsServerRunning());
}

TEST_F(NetworkModule, FailuresAreReportedWithTheirOwnText)
{
    struct Case {
        const char* name;
        std::string folder;
        const char* mode;
        const char* report;
    };
    // `dir.folder()` is an empty folder, so there is no library to load. The no-entry folder holds
    // a build without GetObjectFactory.
    const Case cases[] = {
        {"no library", dir.folder(), "ok", kCannotInitialize},
        {"no entry point", KG_NETWORK_NOENTRY_DIR, "ok", kCannotInitialize},
        {"no factory", KG_NETWORK_STUB_DIR, "no-factory", kCannotInitialize},
        {"create fails", KG_NETWORK_STUB_DIR, "create-fails", kCannotInitialize},
        {"start fails", KG_NETWORK_STUB_DIR, "start-fails", kCannotStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the stub's mode only for this iteration.
        ScopedEnv mode("KG_NETWORK_STUB", c.mode);
        errors.clear();
        auto module = Module(c.folder, true);
        EXPECT_EQ(module->ApplyServerSetting(), 1);
        EXPECT_FALSE(module->IsServerRunning());
        // A failed load is tried again; a server that did not start is not.
        EXPECT_EQ(module->ApplyServerSetting(), c.report == kCannotStart ? 0 : 1);
        // Load failures are reported on both applies (count 2). A failed start is reported once:
        // the second apply returns 0 and reports nothing.
        EXPECT_EQ(Count(c.report), c.report == kCannotStart ? 1 : 2);
    }
}

TEST_F(NetworkModule, ListensOnLoopbackOnly)
{
    // Any address other than a loopback one is refused with a single report that mentions
    // loopback.
    for (const char* address : {"0.0.0.0", "192.168.1.10", "example.org"}) {
        errors.clear();
        auto module = Module(KG_NETWORK_STUB_DIR, true, address);
        EXPECT_EQ(module->ApplyServerSetting(), 1) << address;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("loopback"), std::string::npos) << errors[0];
    }
    errors.clear();
    // Port 70000 does not fit in 16 bits and is refused. The empty log shows that none of the
    // applies in this test reached the library's factory.
    EXPECT_EQ(Module(KG_NETWORK_STUB_DIR, true, "127.0.0.1", 70000)->ApplyServerSetting(), 1);
    EXPECT_STREQ(stub.log(), "");
    // The name "localhost" counts as loopback and starts the server.
    EXPECT_EQ(Module(KG_NETWORK_STUB_DIR, true, "localhost")->ApplyServerSetting(), 0);
}

TEST_F(NetworkModule, SafeModeLoadsNoLibrary)
{
    auto module = Module(KG_NETWORK_STUB_DIR, true);
    module->SetSafeMode(true);
    // In safe mode, apply reports success (0) but no library is opened.
    EXPECT_EQ(module->ApplyServerSetting(), 0);
    EXPECT_FALSE(module->IsServerRunning());
    EXPECT_STREQ(stub.log(), "");
}

TEST_F(NetworkModule, EventsPrintClientsAndReadMessagesAsDataOnly)
{
    auto module = Module(KG_NETWORK_STUB_DIR, true);
    ASSERT_EQ(module->ApplyServerSetting(), 0);
    using namespace kg::network;

    // Stdout is captured so the connect and disconnect lines can be compared exactly.
    testing::internal::CaptureStdout();
    stub.fire(kClientConnected, "127.0.0.1");
    stub.fire(kClientDisconnected, "127.0.0.1");
    // A data-received flag combined with kClientConnected prints nothing; only the two plain
    // events produce lines.
    stub.fire(kDataReceived | kClientConnected, "<dict></dict>");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Client on IP: 127.0.0.1 connected to the server!\n"
                                                      "Client on IP: 127.0.0.1 disconnected from the server!\n");

    const std::string message = ConfigMessageText();
    // Only data flagged as a configuration message is counted.
    stub.fire(kDataReceived | kConfigMessage, message.c_str());
    EXPECT_EQ(module->GetReceivedMessageCount(), 1u);
    // None of these four malformed payloads is counted, and none stops later events.
    for (const char* junk : {"", "<dict><key>Data</key>", "<plist>", "\xff\xfe"})
        stub.fire(kDataReceived | kConfigMessage, junk);
    // Valid message text without the kConfigMessage flag is ignored.
    stub.fire(kDataReceived, message.c_str());
    EXPECT_EQ(module->GetReceivedMessageCount(), 1u);
}

/** The real library's server on a free loopback port, run by a module. */
class NetworkServer : public ::testing::Test {
protected:
    /** Starts the server; clients silent for `idleTimeout` are disconnected. */
    void Start(std::chrono::milliseconds idleTimeout = std::chrono::milliseconds(kg::network::kDefaultIdleTimeoutMs))
    {
        {
            // Listening on port 0 lets the system pick a free port. The probe closes at the end of
            // the block so the module can bind that port.
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            port = quint16(probe.serverPort());
        }
        auto config = std::make_shared<CZVNNetworkCfg>();
        config->SetDefaults();
        config->SetServerEnabled(true);
        config->SetServerPort(port);
        module = std::make_shared<CZVNNetworkModule>(engine.GetController(), kNetworkAddress);
        module->SetLibraryFolder(KG_NETWORK_LIBRARY_DIR);
        // Must be set before Configure and apply start the server.
        module->SetClientIdleTimeout(idleTimeout);
        ASSERT_EQ(module->Configure(config), 0);
        ASSERT_EQ(module->ApplyServerSetting(), 0);
        ASSERT_TRUE(module->IsServerRunning());
    }
    // Stops the server before the fixture's members are destroyed.
    void TearDown() override { module.reset(); }

    // Frame layout: length and kind as big-endian 32-bit words, then the payload. For example,
    // length 5 gives the bytes 00 00 00 05. Tests can announce a length that differs from the
    // payload's size.
    static QByteArray Frame(uint32_t length, uint32_t kind, const std::string& text)
    {
        QByteArray bytes;
        for (uint32_t word : {length, kind})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.append(char((word >> shift) & 0xFF));
        bytes.append(text.data(), qsizetype(text.size()));
        return bytes;
    }
    // Uses the payload's true length and the kind the server counts as a configuration message.
    static QByteArray Message(const std::string& text) { return Frame(uint32_t(text.size()), 0x4000 | 256 | 1, text); }
    /** Waits up to `seconds` for `done`. */
    template <class Predicate>
    static bool WaitFor(Predicate done, int seconds = 20)
    {
        // Polls every 5 ms. The final call to done() counts a success that arrives just at the
        // deadline.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < end)
            QThread::msleep(5);
        return done();
    }
    std::unique_ptr<QTcpSocket> Connect() const
    {
        auto client = std::make_unique<QTcpSocket>();
        client->connectToHost(QHostAddress::LocalHost, port);
        // EXPECT rather than ASSERT: the socket is returned even when the connection times out.
        EXPECT_TRUE(client->waitForConnected(10000));
        return client;
    }
    /** Sends a configuration message and waits until the module has read it. */
    void Say(QTcpSocket& client)
    {
        // Waits for the count to rise above this snapshot, so earlier messages do not matter.
        const size_t before = module->GetReceivedMessageCount();
        client.write(Message(ConfigMessageText()));
        client.flush();
        client.waitForBytesWritten(5000);
        EXPECT_TRUE(WaitFor([&] { return module->GetReceivedMessageCount() > before; }));
    }

    // QCoreApplication keeps references to argc and argv, so they are members declared before
    // `app`. `name` holds 18 characters plus the terminator.
    int argc = 1;
    char name[19] = "root_modules_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    CZVNApplicationConnection engine;
    std::shared_ptr<CZVNNetworkModule> module;
    quint16 port = 0;
};

TEST_F(NetworkServer, RealLibraryTakesBoundedFramesFromLoopbackClients)
{
    Start();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(5000));
    const std::string text = ConfigMessageText();
    // One message split across writes, then one that is no configuration message.
    const QByteArray first = Message(text);
    // Five bytes is less than the eight-byte header. The pause lets the server see a partial
    // header before the rest arrives.
    client.write(first.left(5));
    client.flush();
    client.waitForBytesWritten(1000);
    QThread::msleep(20);
    client.write(first.mid(5));
    // This frame's kind is not a configuration message, so the count stays at 1.
    client.write(Frame(uint32_t(text.size()), 0x10000 | 1, text));
    client.flush();
    EXPECT_TRUE(WaitFor([&] { return module->GetReceivedMessageCount() == 1; }));

    // A frame announcing more than the bound ends the connection.
    client.write(Frame(kg::network::kMaxFrameBytes + 1, 0x4000, ""));
    client.flush();
    EXPECT_TRUE(client.waitForDisconnected(5000));
    EXPECT_EQ(module->GetReceivedMessageCount(), 1u);
}

TEST_F(NetworkServer, RefusedMessagesAreLoggedAsOneShortLineEach)
{
    Start();
    // Frames of the greatest size, full of terminal escapes and line ends.
    constexpr int kFrames = 10;
    // 1048576 bytes, which the log line below expects. Every 64th position gets the five-character
    // escape-and-newline sequence, so there are 16384 of them per frame.
    std::string junk(kg::network::kMaxFrameBytes, 'A');
    for (size_t i = 0; i < junk.size(); i += 64)
        junk.replace(i, 5, "\x1b[2J\n");
    testing::internal::CaptureStderr();
    {
        auto client = Connect();
        for (int i = 0; i < kFrames; ++i)
            client->write(Message(junk));
        client->flush();
        // Ten frames of about 1 MiB exceed the socket buffers, so writes are drained in a loop
        // until nothing is left.
        while (client->bytesToWrite() > 0 && client->waitForBytesWritten(10000)) {
        }
        EXPECT_TRUE(WaitFor([&] { return module->GetRefusedMessageCount() == kFrames; }, 60));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // One line per refused frame, even though each frame holds 16384 newlines.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), kFrames) << log.substr(0, 2000);
    // Fewer than 400 bytes per line on average, so payloads are cut short in the log.
    EXPECT_LT(log.size(), size_t(kFrames) * 400) << log.substr(0, 2000);
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << "escapes reach the terminal";
    EXPECT_NE(log.find("refused a message of 1048576 bytes"), std::string::npos) << log.substr(0, 2000);
    // Control bytes appear as \x1B and \x0A escapes instead of being written raw.
    EXPECT_NE(log.find("\\x1B[2J\\x0A"), std::string::npos) << log.substr(0, 2000);
}

TEST_F(NetworkServer, SilentClientsAreDisconnectedAfterTheIdleTimeout)
{
    const auto timeout = std::chrono::milliseconds(300);
    Start(timeout);
    const auto since = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    // Fills every client place with clients that never send anything.
    for (int i = 0; i < kg::network::kMaxClients; ++i)
        silent.push_back(Connect());
    for (auto& client : silent)
        EXPECT_TRUE(client->state() == QAbstractSocket::UnconnectedState || client->waitForDisconnected(20000));
    // None was dropped before the timeout had passed.
    EXPECT_GE(std::chrono::steady_clock::now() - since, timeout);

    // Their places are free again.
    auto next = Connect();
    // A new client can connect and its message is read, so the places were freed.
    Say(*next);
}

TEST_F(NetworkServer, ANewClientTakesThePlaceOfTheOneSilentLongest)
{
    Start();
    // Every place taken; each client has spoken once, the first one earliest.
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < kg::network::kMaxClients; ++i) {
        clients.push_back(Connect());
        Say(*clients.back());
    }
    auto next = Connect();
    Say(*next);
    // The first client spoke earliest, so it is the one dropped. The last client to speak stays
    // connected.
    EXPECT_TRUE(clients.front()->waitForDisconnected(20000));
    EXPECT_EQ(clients.back()->state(), QAbstractSocket::ConnectedState);
}

} // namespace
