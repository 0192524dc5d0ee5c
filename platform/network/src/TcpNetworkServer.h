#pragma once
#include "platform/network/NetworkLibrary.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include <QThread>

class QByteArray;
class QObject;
class QTcpServer;
class QTcpSocket;

namespace kg::network {

/** The library's server: a QTcpServer on a thread of its own, listening on
 *  a loopback address only. Received frames are checked for size and handed
 *  to the event callback as text; nothing received is interpreted here. A
 *  client silent for the idle timeout is disconnected, and a client beyond
 *  kMaxClients takes the place of the one silent longest, so clients that
 *  connect and say nothing never lock the others out.
 *  Needs a running QCoreApplication instance (any thread's event loop is
 *  its own). Public methods: one thread at a time (the engine's main thread);
 *  the callbacks run on the server's thread. */
class TcpNetworkServer final : public INetworkServer {
public:
    TcpNetworkServer() = default;
    TcpNetworkServer(const TcpNetworkServer&) = delete;
    TcpNetworkServer& operator=(const TcpNetworkServer&) = delete;
    ~TcpNetworkServer() override;

    int32_t Listen(const char* address, uint16_t port) override;
    int32_t CheckStarted() override;
    void SetEventCallback(EventCallback callback, void* context) override;
    void SetStatusCallback(EventCallback callback, void* context) override;
    void Shutdown() override;

    void SetIdleTimeout(int32_t milliseconds) override;

private:
    /** One connected client: its frame read so far and when it last sent. */
    struct Client {
        QByteArray buffer;
        int64_t lastHeardMs = 0;
    };

    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    void OnDisconnected(QTcpSocket* socket);
    /** Disconnects a client now and says so. */
    void Drop(QTcpSocket* socket);
    void DropIdleClients();
    void Emit(int32_t flags, const QByteArray& text);

    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr; // lives on thread_, parent of the server, the clients and the idle timer
    QTcpServer* server_ = nullptr;
    std::map<QTcpSocket*, Client>* clients_ = nullptr; // touched on thread_ only
    int32_t idleTimeoutMs_ = kDefaultIdleTimeoutMs;
    bool listening_ = false;

    std::mutex callbackMutex_;
    EventCallback eventCallback_ = nullptr;
    void* eventContext_ = nullptr;
    EventCallback statusCallback_ = nullptr;
    void* statusContext_ = nullptr;
};

} // namespace kg::network
