#include "TcpNetworkServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kg::network {

namespace {

uint32_t ReadBigEndian32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

constexpr int kHeaderBytes = 8;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TcpNetworkServer::~TcpNetworkServer()
{
    Shutdown();
}

int32_t TcpNetworkServer::Listen(const char* address, uint16_t port)
{
    if (thread_ || address == nullptr || QCoreApplication::instance() == nullptr)
        return 1;
    const QHostAddress host(QString::fromUtf8(address));
    if (host.isNull() || !host.isLoopback())
        return 1;

    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("Network server"));
    thread_->start();
    context_ = new QObject;
    context_->moveToThread(thread_.get());
    bool ok = false;
    QMetaObject::invokeMethod(
        context_,
        [this, host, port, &ok] {
            clients_ = new std::map<QTcpSocket*, Client>;
            server_ = new QTcpServer(context_);
            server_->setMaxPendingConnections(kMaxClients);
            QObject::connect(server_, &QTcpServer::newConnection, context_, [this] { OnNewConnection(); });
            ok = server_->listen(host, port);
            // Looks a few times per timeout, at least once a second.
            auto* idle = new QTimer(context_);
            QObject::connect(idle, &QTimer::timeout, context_, [this] { DropIdleClients(); });
            idle->start(std::clamp(idleTimeoutMs_ / 4, 10, 1000));
        },
        Qt::BlockingQueuedConnection);
    listening_ = ok;
    if (!ok)
        Shutdown();
    return ok ? 0 : 1;
}

int32_t TcpNetworkServer::CheckStarted()
{
    return listening_ ? 0 : 1;
}

void TcpNetworkServer::SetIdleTimeout(int32_t milliseconds)
{
    if (!thread_)
        idleTimeoutMs_ = std::max(1, milliseconds);
}

void TcpNetworkServer::SetEventCallback(EventCallback callback, void* context)
{
    std::lock_guard lock(callbackMutex_);
    eventCallback_ = callback;
    eventContext_ = context;
}

void TcpNetworkServer::SetStatusCallback(EventCallback callback, void* context)
{
    std::lock_guard lock(callbackMutex_);
    statusCallback_ = callback;
    statusContext_ = context;
}

void TcpNetworkServer::Shutdown()
{
    if (!thread_)
        return;
    QMetaObject::invokeMethod(
        context_,
        [this] {
            // Clients go quietly: the owner is going away.
            for (auto& entry : *clients_)
                QObject::disconnect(entry.first, nullptr, context_, nullptr);
            delete context_;
            context_ = nullptr;
            server_ = nullptr;
            delete clients_;
            clients_ = nullptr;
        },
        Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    thread_.reset();
    listening_ = false;
}

void TcpNetworkServer::OnNewConnection()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (int(clients_->size()) >= kMaxClients) {
            // Every place is taken: the client silent longest gives way.
            const auto quietest = std::min_element(clients_->begin(), clients_->end(), [](const auto& a, const auto& b) {
                return a.second.lastHeardMs < b.second.lastHeardMs;
            });
            Drop(quietest->first);
        }
        socket->setParent(context_);
        (*clients_)[socket].lastHeardMs = NowMs();
        QObject::connect(socket, &QTcpSocket::readyRead, context_, [this, socket] { OnReadyRead(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, context_, [this, socket] { OnDisconnected(socket); });
        Emit(kClientConnected, socket->peerAddress().toString().toUtf8());
    }
}

void TcpNetworkServer::OnReadyRead(QTcpSocket* socket)
{
    auto found = clients_->find(socket);
    if (found == clients_->end())
        return;
    if (socket->bytesAvailable() > 0)
        found->second.lastHeardMs = NowMs();
    QByteArray& buffer = found->second.buffer;
    for (;;) {
        // Read only as far as the frame in hand needs, so a client can never
        // make the buffer grow beyond one bounded frame.
        qint64 wanted = kHeaderBytes - buffer.size();
        if (buffer.size() >= kHeaderBytes) {
            const uint32_t length = ReadBigEndian32(buffer.constData());
            if (length > kMaxFrameBytes) {
                Drop(socket);
                return;
            }
            wanted = qint64(kHeaderBytes) + length - buffer.size();
        }
        if (wanted > 0) {
            const QByteArray chunk = socket->read(wanted);
            if (chunk.isEmpty())
                return;
            buffer.append(chunk);
            continue;
        }
        const uint32_t length = ReadBigEndian32(buffer.constData());
        const uint32_t kind = ReadBigEndian32(buffer.constData() + 4);
        const QByteArray text = buffer.mid(kHeaderBytes, qsizetype(length));
        buffer.clear();
        Emit(kDataReceived | (int32_t(kind) & kConfigMessage), text);
    }
}

void TcpNetworkServer::OnDisconnected(QTcpSocket* socket)
{
    if (clients_->erase(socket) == 0)
        return;
    Emit(kClientDisconnected, socket->peerAddress().toString().toUtf8());
    socket->deleteLater();
}

void TcpNetworkServer::Drop(QTcpSocket* socket)
{
    const QByteArray address = socket->peerAddress().toString().toUtf8();
    QObject::disconnect(socket, nullptr, context_, nullptr);
    socket->abort();
    socket->deleteLater();
    if (clients_->erase(socket) != 0)
        Emit(kClientDisconnected, address);
}

void TcpNetworkServer::DropIdleClients()
{
    const int64_t now = NowMs();
    std::vector<QTcpSocket*> idle;
    for (const auto& [socket, client] : *clients_)
        if (now - client.lastHeardMs >= idleTimeoutMs_)
            idle.push_back(socket);
    for (QTcpSocket* socket : idle)
        Drop(socket);
}

void TcpNetworkServer::Emit(int32_t flags, const QByteArray& text)
{
    std::lock_guard lock(callbackMutex_);
    if (eventCallback_)
        eventCallback_(eventContext_, flags, text.constData(), size_t(text.size()));
}

} // namespace kg::network
