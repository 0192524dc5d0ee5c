#pragma once
#include <QApplication>
#include <QString>

/** The Qt application with a guard against a second instance of the program
 *  for the same user.
 *
 *  The guard is an exclusive advisory lock (flock) on a file named after the
 *  key in the user's runtime folder ($XDG_RUNTIME_DIR, else the temporary
 *  folder with the user id appended). The kernel drops the lock when the
 *  holding process ends in any way, so a crashed instance never locks the
 *  user out, and a lock file left behind is simply locked again.
 *
 *  [main thread] */
class CZVNSingleApplication : public QApplication {
    Q_OBJECT
public:
    /** Builds the QApplication and runs the guard: when another live process
     *  holds the lock, IsAlreadyRunning answers true. When the lock file
     *  cannot be opened, the debug text "Unable to create single instance."
     *  is written and the program goes on as the first instance. The
     *  `qtVersion` number is kept for callers written against older Qt
     *  versions and is not used. */
    CZVNSingleApplication(int& argc, char** argv, int qtVersion, const QString& key);
    ~CZVNSingleApplication() override;

    /** True when another instance held the guard at construction. */
    bool IsAlreadyRunning() const { return alreadyRunning_; }

    /** The lock file used for `key`. */
    static QString LockFilePath(const QString& key);

private:
    bool alreadyRunning_ = false;
    int lockFd_ = -1;
};
