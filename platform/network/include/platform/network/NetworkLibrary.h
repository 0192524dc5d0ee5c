#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

/** What tonehost expects of the outside library "Network" (on Linux
 *  `libNetwork.so`, loaded at run time from the application's own folder):
 *  one C entry point, GetObjectFactory, answering a factory that creates a
 *  TCP/IP server object. Both sides are built by the same compiler, so the
 *  objects are plain C++ interfaces; no exception leaves the library.
 *
 *  Wire format a client sends: frames of a 4-byte big-endian length n, a
 *  4-byte big-endian kind (Message Type | Command | 1 of the message) and n
 *  bytes of UTF-8 property-list text. A frame longer than kMaxFrameBytes, or
 *  a client silent for longer than the idle timeout, is disconnected. The server hands received
 *  text over as data only: flags kDataReceived, plus kConfigMessage when the
 *  kind says so; it never interprets the text. */
namespace kg::network {

/** Flags of a network event record. */
inline constexpr int32_t kDataReceived = 0x1;
inline constexpr int32_t kClientConnected = 0x8;
inline constexpr int32_t kClientDisconnected = 0x10;
inline constexpr int32_t kConfigMessage = 0x4000;

/** Largest text of one frame (bytes). */
inline constexpr uint32_t kMaxFrameBytes = 1u << 20;
/** Clients served at once. When all are taken, a new client takes the place
 *  of the one that has been silent longest. */
inline constexpr int kMaxClients = 8;
/** How long a client may stay silent before it is disconnected, unless the
 *  host sets another time. */
inline constexpr int32_t kDefaultIdleTimeoutMs = 60000;

/** The entry point's name. */
inline constexpr const char* kFactoryEntryName = "GetObjectFactory";

/** A 16-byte class or interface id as stored (most significant byte first). */
struct NetworkId {
    uint8_t bytes[16];
};

/** Receives a network event record: flags and a text of `size` bytes (not
 *  zero-terminated). Called on the server's own thread; must not throw. */
using EventCallback = void (*)(void* context, int32_t flags, const char* text, size_t size) noexcept;

/** The server object. All calls on one thread (the engine's main thread). */
class INetworkServer {
public:
    virtual ~INetworkServer() = default;
    /** Starts listening on `address` (a numeric loopback address) and
     *  `port`; answers 0 when listening. */
    virtual int32_t Listen(const char* address, uint16_t port) = 0;
    /** 0 when the server runs, non-zero when it did not start. */
    virtual int32_t CheckStarted() = 0;
    /** Disconnects a client that sent nothing for `milliseconds` (at least
     *  1); call before Listen. A server without the limit ignores it. */
    virtual void SetIdleTimeout(int32_t milliseconds) { (void)milliseconds; }
    /** Installs the event callback (null removes it). */
    virtual void SetEventCallback(EventCallback callback, void* context) = 0;
    /** Installs the status callback, called with flags 0 and a text when the
     *  server stops on an error (null removes it). */
    virtual void SetStatusCallback(EventCallback callback, void* context) = 0;
    /** Stops listening, closes every client and ends the server's thread; no
     *  callback runs after it returns. */
    virtual void Shutdown() = 0;
};

/** The library's object factory. */
class INetworkFactory {
public:
    /** Creates a server when `classId` and `interfaceId` are the server's
     *  ids; answers 0 with `out` filled, non-zero otherwise. */
    virtual int32_t CreateInstance(const NetworkId& classId, const NetworkId& interfaceId,
                                   std::shared_ptr<INetworkServer>* out) = 0;

protected:
    ~INetworkFactory() = default;
};

/** The ids the module asks for (words 0x3DFCB7E5 47B72A40 8F60083A 2A1F1081
 *  and 0x6A8DA5D0 7B9CD943 B0C69947 CF01C5DC). */
inline constexpr NetworkId kServerClassId{
    {0x3D, 0xFC, 0xB7, 0xE5, 0x47, 0xB7, 0x2A, 0x40, 0x8F, 0x60, 0x08, 0x3A, 0x2A, 0x1F, 0x10, 0x81}};
inline constexpr NetworkId kServerInterfaceId{
    {0x6A, 0x8D, 0xA5, 0xD0, 0x7B, 0x9C, 0xD9, 0x43, 0xB0, 0xC6, 0x99, 0x47, 0xCF, 0x01, 0xC5, 0xDC}};

inline bool SameId(const NetworkId& a, const NetworkId& b) noexcept
{
    for (int i = 0; i < 16; ++i)
        if (a.bytes[i] != b.bytes[i])
            return false;
    return true;
}

/** Type of the entry point. */
using GetObjectFactoryFn = INetworkFactory* (*)();

} // namespace kg::network
