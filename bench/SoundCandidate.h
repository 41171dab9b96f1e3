#pragma once
// One candidate for the roll sound, measured as a program of its own: the
// bare reference window that plays "Rollsound.wav" from its own folder once,
// after its first painted frame. `play` is empty for the reference itself.
#include "BareWindow.h"
#include "SoundPeak.h"

#include <QApplication>
#include <QEvent>
#include <QFile>

#include <functional>
#include <string>

class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> then) : QObject(&window), then_(std::move(then))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && then_) {
            QTimer::singleShot(0, std::exchange(then_, {}));
        }
        return false;
    }

private:
    std::function<void()> then_;
};

inline int runSoundCandidate(int argc, char* argv[], const std::function<void(const std::string&)>& play)
{
    QApplication app(argc, argv);
    QMainWindow window;
    makeBareWindow(window);
    const std::string wav = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/Rollsound.wav";
    new AfterFirstPaint(window, [&] {
        QTimer::singleShot(SoundSettleMs, [&] {
            if (play)
                play(wav);
            QTimer::singleShot(SoundPlayedMs, reportSoundPeakAndQuit);
        });
    });
    window.show();
    return app.exec();
}
