#include "Game.h"

#include "Binder.h"
#include "Layout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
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

} // namespace

Game::Game(FrameClock* rollClock)
    : layout_(DetectInstallLayout(ProgramFolder())), sound_(layout_.moduleFolder), text_(WindowFont()),
      rollSound_(layout_.soundFile),
      // Chosen once, at start: every message about the record names this path.
      store_(ChooseRecordLocation(layout_.programFolder, layout_.portable, UserDataFolder()), HighScoreFile(),
             [this](int millis) { saveWait_.Pause(millis); }),
      form_(
          Platform{random_, dialogs_, sound_, rollClock ? *rollClock : clock_, text_, rollSound_, programEnd_, store_}),
      window_(form_)
{
    if (layout_.programFolder.empty())
        std::fputs("pentaro: the game's own folder cannot be found (neither /proc/self/exe nor the path it was "
                   "opened by names it): a record kept beside the game is not read, and the roll is silent\n",
                   stderr);
    new InputBinder(form_, window_); // owned by the window; the only writer of the model from input
    for (WindowAware* seam : std::initializer_list<WindowAware*>{&dialogs_, &clock_, &programEnd_, &saveWait_})
        seam->attach(&window_, [this] { window_.refresh(); });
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
