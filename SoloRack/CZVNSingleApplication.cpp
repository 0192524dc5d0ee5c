#include "CZVNSingleApplication.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CZVNSingleApplication::CZVNSingleApplication(int& argc, char** argv, int qtVersion, const QString& key)
    : QApplication(argc, argv)
{
    (void)qtVersion;
    const QByteArray path = QFile::encodeName(LockFilePath(key));
    // O_NOFOLLOW: in a shared temporary folder another user's symbolic link
    // must not make us create or lock a file elsewhere.
    lockFd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        qDebug() << "Unable to create single instance.";
        return;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0)
        return;
    if (errno == EWOULDBLOCK) {
        alreadyRunning_ = true;
    } else {
        qDebug() << "Unable to create single instance.";
    }
    ::close(lockFd_);
    lockFd_ = -1;
}

CZVNSingleApplication::~CZVNSingleApplication()
{
    // The file stays: removing it while a starting instance has it open
    // would let two instances lock two different files.
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString CZVNSingleApplication::LockFilePath(const QString& key)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QLatin1Char('/') + key + QStringLiteral(".lock");
    return QDir::tempPath() + QLatin1Char('/') + key + QLatin1Char('-') + QString::number(::getuid()) +
           QStringLiteral(".lock");
}
