// tonehost with the stand-in engine, for the application tests. Besides what
// tonehost does, it prints what a user would see, one line each, on standard
// output: "READY", "STATUS: <status text>", "BOX: <message box text>" (the box
// is then answered OK), "WINDOW: <w>x<h> menu=<h> status=<h> central=<w>x<h>
// fixed=<0|1>", "ACTION: <object name>" (a menu action ran, from its menu
// or its shortcut); and it acts as a user would when asked through the
// environment: KG_FAKE_POWER_ON_MS (choose Power On), KG_FAKE_QUIT_MS (close
// the window), both counted from the start of the event loop;
// KG_FAKE_KEEP_BOXES leaves the boxes open, unanswered. KG_FAKE_START_ERROR
// makes the engine report that error while it starts.
#include "CZVNSoloRackMainWnd.h"
#include "FakeEngine.h"
#include "HostMain.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

void Print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int EnvMs(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : -1;
}

CZVNSoloRackMainWnd* MainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<CZVNSoloRackMainWnd*>(widget))
            return window;
    }
    return nullptr;
}

class Observer : public QObject {
public:
    Observer() : QObject(QCoreApplication::instance())
    {
        connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
        timer_.start(20);
    }

private:
    void Look()
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (box == keptBox_)
                return;
            Print(QStringLiteral("BOX: ") + box->text());
            if (std::getenv("KG_FAKE_KEEP_BOXES") != nullptr)
                keptBox_ = box;
            else
                box->done(QMessageBox::Ok);
            return;
        }
        CZVNSoloRackMainWnd* window = MainWindow();
        if (!window || !window->isVisible())
            return;
        if (!ready_) {
            ready_ = true;
            for (QAction* action : window->findChildren<QAction*>())
                connect(action, &QAction::triggered, this,
                        [action] { Print(QStringLiteral("ACTION: ") + action->objectName()); });
            clock_.start();
            Print(QStringLiteral("READY"));
        }
        const QString status = QStringLiteral("STATUS: ") + window->GetStatusText();
        if (status != status_)
            Print(status_ = status);
        const QWidget* central = window->centralWidget();
        const QString shape = QStringLiteral("WINDOW: %1x%2 menu=%3 status=%4 central=%5x%6 fixed=%7")
                                  .arg(window->width())
                                  .arg(window->height())
                                  .arg(window->menuBar()->height())
                                  .arg(window->statusBar()->height())
                                  .arg(central ? central->width() : 0)
                                  .arg(central ? central->height() : 0)
                                  .arg(window->minimumSize() == window->maximumSize() ? 1 : 0);
        if (shape != shape_)
            Print(shape_ = shape);
        const qint64 elapsed = clock_.elapsed();
        if (!poweredOn_ && EnvMs("KG_FAKE_POWER_ON_MS") >= 0 && elapsed >= EnvMs("KG_FAKE_POWER_ON_MS")) {
            poweredOn_ = true;
            window->ProcessingOn();
        }
        if (!closed_ && EnvMs("KG_FAKE_QUIT_MS") >= 0 && elapsed >= EnvMs("KG_FAKE_QUIT_MS")) {
            closed_ = true;
            window->close();
        }
    }

    QTimer timer_;
    QElapsedTimer clock_;
    QString status_;
    QString shape_;
    bool ready_ = false;
    bool poweredOn_ = false;
    bool closed_ = false;
    // A box left open for the test (compared only, never used).
    const QMessageBox* keptBox_ = nullptr;
};

// Runs as soon as the application object exists, before the start function
// shows any box, so the observer also answers the "already running" box.
void StartObserver()
{
    new Observer();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartObserver)

int main(int argc, char** argv)
{
    const int code = HostMain(argc, argv, [](ZVNHostedEffect) { return MakeFakeEngine(); });
    Print(QStringLiteral("EXIT: %1").arg(code));
    return code;
}
