/*
 * Carries out the model's requests for boxes, waits, text widths and the program's end with Qt
 * calls. The calls that show a box or wait run refresh() first, then spin a nested event loop, so
 * the window keeps painting while the caller is held. The window and the refresh function come
 * from attach(); before it, refresh() does nothing and boxes have no parent.
 */
#include "QtSeams.h"

#include "Layout.h"
#include "ModelText.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

namespace {
// Sleeps in the event loop: paints run, nothing spins.
void SleepInEventLoop(int millis)
{
    QEventLoop loop;
    QTimer::singleShot(millis, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int QtDialogs::MsgBox(const std::string& prompt, MsgBoxStyle style, const std::optional<std::string>& title)
{
    refresh(); // "Game over" stands in front of the final totals
    QMessageBox box(window());
    box.setText(ToQString(prompt));
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(title ? ToQString(*title) : QApplication::applicationName());
    switch (style) {
    case MsgBoxStyle::YesNoQuestion:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        box.setIcon(QMessageBox::Question);
        break;
    case MsgBoxStyle::OkExclamation:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgBoxStyle::OkOnly: box.setStandardButtons(QMessageBox::Ok); break;
    }
    box.exec();
    // Escape on a yes/no box counts as No. Anything that is neither Yes nor No ends as AnswerOk.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return AnswerYes;
    case QMessageBox::No: return AnswerNo;
    default: return AnswerOk;
    }
}

std::string QtDialogs::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText)
{
    refresh();
    QInputDialog dialog(window());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(ToQString(prompt));
    dialog.setWindowTitle(ToQString(title));
    dialog.setTextValue(ToQString(defaultText));
    // Cancelling gives an empty string, the same as accepting an empty field, so a caller can't
    // tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue().toStdString();
}

double QtFrameClock::Now() { return double(clock_.nsecsElapsed()) / 1e9; }

// Returns only once Now() is strictly past the deadline, which is in seconds on the same clock.
// With 16.4 ms left, the event loop sleeps 16 ms; the remaining 0.4 ms or so is slept on the
// thread with 20 microseconds added, so that even a remainder of 0 moves past the deadline.
void QtFrameClock::WaitUntilAfter(double deadline)
{
    refresh();
    for (double now = Now(); now <= deadline; now = Now()) {
        const double remaining = deadline - now;
        if (remaining >= 0.001) {
            SleepInEventLoop(int(remaining * 1000.0)); // the whole milliseconds
        } else {
            // The last fraction of a millisecond is finer than the timer; sleep it off.
            std::this_thread::sleep_for(std::chrono::duration<double>(remaining + 20e-6));
        }
    }
}

void QtSaveWait::Pause(int millis)
{
    refresh();
    // Override cursors stack up, so this needs exactly one restore after the wait.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SleepInEventLoop(millis);
    QApplication::restoreOverrideCursor();
}

int QtTextMeasure::TextWidth(const std::string& text)
{
    return QFontMetrics(font_).horizontalAdvance(ToQString(text)) * TwipsPerPixel;
}

void QtProgramEnd::End()
{
    // The window pointer turns null when the window is destroyed; the event loop is told to exit
    // either way.
    if (window())
        window()->close();
    QCoreApplication::exit(0);
}
