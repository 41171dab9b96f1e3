#include "Binder.h"

#include "AccessibleText.h"
#include "Form1.h"
#include "MainWindow.h"
#include "SheetKeys.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>

InputBinder::InputBinder(Form1& form, MainWindow& window)
    : QObject(&window), form_(form), window_(window), held_(window)
{
    const MainWindow::Widgets& w = window_.widgets();
    for (int i = Row::Ones; i < CategoryCount; ++i)
        bindToggle(w.chkScore[std::size_t(i)], form_.chkScore(i));
    for (int k = FirstDie; k <= LastDie; ++k)
        bindToggle(w.chkHold[std::size_t(k)], form_.chkHold(k));
    bindToggle(w.chkBonusPentaro, form_.chkBonusPentaro);
    bindButton(w.cmdRoll, &Form1::cmdRoll_Click);
    bindButton(w.cmdSetScore, &Form1::cmdSetScore_Click);
    bindAction(w.mnuNew, &Form1::mnuNew_Click);
    bindAction(w.mnuExit, &Form1::mnuExit_Click);
    qApp->installEventFilter(this);
}

// toggled, not clicked: an assistive tool's Toggle action calls toggle(),
// which emits only toggled.
void InputBinder::bindToggle(QPushButton* button, ToggleButton& element)
{
    connect(button, &QPushButton::toggled, this, [this, &element](bool checked) { toggled(element, checked); });
}

void InputBinder::bindButton(QPushButton* button, void (Form1::*handler)())
{
    connect(button, &QPushButton::clicked, this, [this, handler] { run(handler); });
}

void InputBinder::bindAction(QAction* action, void (Form1::*handler)())
{
    connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
}

void InputBinder::run(void (Form1::*handler)())
{
    if (!form_.InputBlocked())
        (form_.*handler)();
    window_.refresh();
    // The player closed the window while the dice moved: now they are still.
    if (closeAfterRoll_ && !form_.InputBlocked()) {
        closeAfterRoll_ = false;
        window_.close();
    }
}

void InputBinder::toggled(ToggleButton& element, bool checked)
{
    // A toggle the model holds shut does not move, whatever the widget did.
    const bool pressed = !form_.InputBlocked() && element.Enabled && element.Visible;
    if (pressed)
        element.SetValue(checked ? 1 : 0);
    window_.refresh();
}

// Return and the keypad's Enter press the push button in focus, as Space
// does: no button is the window's default, so nothing else answers them.
// The keypad's other keys stay the screen reader's.
QPushButton* InputBinder::enterKeyTarget(const QKeyEvent& key) const
{
    const bool enter = (key.key() == Qt::Key_Return && key.modifiers() == Qt::NoModifier) ||
                       (key.key() == Qt::Key_Enter && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    return enter && button && button->window() == &window_ && !button->isCheckable() ? button : nullptr;
}

// The top-row digits, R and S, for a player who cannot see where Tab went.
// The keypad stays free: a screen reader reviews the window with it.
QPushButton* InputBinder::singleKeyTarget(const QKeyEvent& key) const
{
    if (QPushButton* button = enterKeyTarget(key))
        return button;
    if (key.modifiers() & ~Qt::ShiftModifier)
        return nullptr;
    const MainWindow::Widgets& w = window_.widgets();
    switch (key.key()) {
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5: return w.chkHold[std::size_t(key.key() - Qt::Key_0)];
    case Qt::Key_R: return w.cmdRoll;
    case Qt::Key_S: return w.cmdSetScore;
    default: return nullptr;
    }
}

// Only keys meant for the game window itself: not while a message box, a
// menu or anything else of its own has the keyboard.
bool InputBinder::forThisWindow(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == &window_ && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

bool InputBinder::singleKey(QObject* watched, QEvent* event)
{
    if (!forThisWindow(watched))
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    QPushButton* button = singleKeyTarget(key);
    if (!button)
        return false;
    if (key.isAutoRepeat()) // a held key presses once
        return true;
    // Exactly a click: a disabled or hidden element ignores it.
    if (button->isEnabled() && button->isVisible()) {
        button->click();
        // A hold toggle takes the focus, so its new state is spoken.
        if (button->isCheckable())
            button->setFocus(Qt::ShortcutFocusReason);
    }
    return true;
}

// Home and End from anywhere but a text box, where they move in the text;
// the arrows once the focus is on the sheet. Plain keys only: the keypad is
// the screen reader's.
bool InputBinder::sheetKey(QObject* watched, QEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (!forThisWindow(watched) || !focus)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.modifiers() != Qt::NoModifier || focus->inherits("QLineEdit") || focus->inherits("QAbstractScrollArea"))
        return false;
    const MainWindow::Widgets& w = window_.widgets();
    std::vector<SheetSpot> open;
    for (int i = Row::Ones; i < CategoryCount; ++i)
        if (Choosable(form_, RowChoice(i)))
            open.push_back({w.chkScore[std::size_t(i)], {}, false});
    if (Choosable(form_, BonusChoice))
        open.push_back({w.chkBonusPentaro, {}, true});
    for (SheetSpot& spot : open)
        spot.rect = spot.widget->geometry();
    QWidget* target = SheetKeyTarget(key.key(), focus, open);
    if (!target)
        return false;
    if (target != focus)
        target->setFocus(Qt::TabFocusReason);
    return true;
}

bool InputBinder::eventFilter(QObject* watched, QEvent* event)
{
    // Every window of the game, its boxes and menus too: a key pressed in one
    // may be let go in another.
    if (watched->isWindowType())
        held_.watch(static_cast<QWindow*>(watched));
    if (!form_.InputBlocked()) {
        if (event->type() == QEvent::KeyPress && (singleKey(watched, event) || sheetKey(watched, event)))
            return true;
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    // The window manager's close cannot end the program in the middle of a
    // roll's handler, and is not lost either: the window closes as soon as
    // the dice stop. During a save's wait it is dropped like any input. The
    // game's own End() closes still.
    case QEvent::Close:
        if (!event->spontaneous())
            return false;
        closeAfterRoll_ = closeAfterRoll_ || form_.Rolling();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Dropped before the window's own filter meets it: a key let go
        // during a roll is up when the dice stop, one pressed then is held.
        if (watched->isWindowType())
            held_.see(watched, static_cast<QKeyEvent&>(*event));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease: return true; // dropped, never replayed
    default: return QObject::eventFilter(watched, event);
    }
}
