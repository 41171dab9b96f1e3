#include "Game.h"

#include "Layout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <initializer_list>

namespace {
// Runs a task once, soon after the window has painted its first frame.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> task) : QObject(&window), task_(std::move(task))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                task_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> task_;
};

// Chosen once, at start. Until the install layout is detected in one place,
// a portable copy is known by Rollsound.wav beside the game.
RecordLocation recordLocation()
{
    const QString folder = QCoreApplication::applicationDirPath();
    return ChooseRecordLocation(folder, QFile::exists(folder + "/Rollsound.wav"), UserDataFolder());
}
} // namespace

Game::Game(FrameClock* rollClock)
    : sound_(QCoreApplication::applicationDirPath().toStdString()),
      text_(WindowFont()),
      store_(recordLocation()),
      form_(Platform{random_, dialogs_, sound_, rollClock ? *rollClock : clock_, text_, program_, store_}),
      window_(form_)
{
    for (WindowHook* hook : std::initializer_list<WindowHook*>{&dialogs_, &clock_, &program_})
        hook->attach(&window_, [this] { window_.refresh(); });
}

void Game::start()
{
    form_.Form_Load(); // before the first show: the window opens on a started game
    window_.refresh();
    window_.adjustSize();
    window_.centreOnScreen();
    // The sound library is large; load it once the window is on screen.
    new AfterFirstPaint(window_, [this] { sound_.Load(); });
    window_.show();
}
