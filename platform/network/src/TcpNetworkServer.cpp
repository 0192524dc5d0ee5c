#include "TcpNetworkServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace kg::network {

namespace {

uint32_t ReadBigEndian32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

constexpr int kHeaderBytes = 8;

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
            buffers_ = new std::map<QTcpSocket*, QByteArray>;
            server_ = new QTcpServer(context_);
            server_->setMaxPendingConnections(kMaxClients);
            QObject::connect(server_, &QTcpServer::newConnection, context_, [this] { OnNewConnection(); });
            ok = server_->listen(host, port);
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
            for (auto& entry : *buffers_)
                QObject::disconnect(entry.first, nullptr, context_, nullptr);
            delete context_;
            context_ = nullptr;
            server_ = nullptr;
            delete buffers_;
            buffers_ = nullptr;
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
        if (int(buffers_->size()) >= kMaxClients) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(context_);
        (*buffers_)[socket];
        QObject::connect(socket, &QTcpSocket::readyRead, context_, [this, socket] { OnReadyRead(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, context_, [this, socket] { OnDisconnected(socket); });
        Emit(kClientConnected, socket->peerAddress().toString().toUtf8());
    }
}

void TcpNetworkServer::OnReadyRead(QTcpSocket* socket)
{
    auto found = buffers_->find(socket);
    if (found == buffers_->end())
        return;
    QByteArray& buffer = found->second;
    for (;;) {
        // Read only as far as the frame in hand needs, so a client can never
        // make the buffer grow beyond one bounded frame.
        qint64 wanted = kHeaderBytes - buffer.size();
        if (buffer.size() >= kHeaderBytes) {
            const uint32_t length = ReadBigEndian32(buffer.constData());
            if (length > kMaxFrameBytes) {
                socket->abort();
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
    if (buffers_->erase(socket) == 0)
        return;
    Emit(kClientDisconnected, socket->peerAddress().toString().toUtf8());
    socket->deleteLater();
}

void TcpNetworkServer::Emit(int32_t flags, const QByteArray& text)
{
    std::lock_guard lock(callbackMutex_);
    if (eventCallback_)
        eventCallback_(eventContext_, flags, text.constData(), size_t(text.size()));
}

} // namespace kg::network
