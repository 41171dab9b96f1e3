#include "Binder.h"

#include "Form1.h"
#include "Layout.h"
#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

InputBinder::InputBinder(Form1& form, MainWindow& window) : QObject(&window), form_(form), window_(window)
{
    for (int i = Row::Ones; i <= Row::Chance; ++i)
        bindToggle(ElementName("chkScore", i), form_.chkScore(i));
    for (int k = FirstDie; k <= LastDie; ++k)
        bindToggle(ElementName("chkHold", k), form_.chkHold(k));
    bindToggle("chkBonusPentaro", form_.chkBonusPentaro);
    bindButton("cmdRoll", &Form1::cmdRoll_Click);
    bindButton("cmdSetScore", &Form1::cmdSetScore_Click);
    bindAction("mnuNew", &Form1::mnuNew_Click);
    bindAction("mnuExit", &Form1::mnuExit_Click);
    qApp->installEventFilter(this);
}

// toggled, not clicked: an assistive tool's Toggle action calls toggle(),
// which emits only toggled.
void InputBinder::bindToggle(const QString& name, ToggleButton& element)
{
    auto* button = window_.element<QPushButton>(name);
    connect(button, &QPushButton::toggled, this, [this, &element](bool checked) { toggled(element, checked); });
}

void InputBinder::bindButton(const QString& name, void (Form1::*handler)())
{
    auto* button = window_.element<QPushButton>(name);
    connect(button, &QPushButton::clicked, this, [this, handler] { run(handler); });
}

void InputBinder::bindAction(const QString& name, void (Form1::*handler)())
{
    auto* action = window_.findChild<QAction*>(name);
    connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
}

void InputBinder::run(void (Form1::*handler)())
{
    if (!form_.InputBlocked())
        (form_.*handler)();
    window_.refresh();
}

void InputBinder::toggled(ToggleButton& element, bool checked)
{
    // A toggle the model holds shut does not move, whatever the widget did.
    if (!form_.InputBlocked() && element.Enabled && element.Visible)
        element.SetValue(checked ? 1 : 0);
    window_.refresh();
}

// The top-row digits, R and S, for a player who cannot see where Tab went.
// The keypad stays free: a screen reader reviews the window with it.
QPushButton* InputBinder::singleKeyTarget(const QKeyEvent& key) const
{
    if (key.modifiers() & ~Qt::ShiftModifier)
        return nullptr;
    switch (key.key()) {
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5: return window_.element<QPushButton>(ElementName("chkHold", key.key() - Qt::Key_0));
    case Qt::Key_R: return window_.element<QPushButton>("cmdRoll");
    case Qt::Key_S: return window_.element<QPushButton>("cmdSetScore");
    default: return nullptr;
    }
}

// Only keys meant for the game window itself: not while a message box, a
// menu or anything else of its own has the keyboard.
bool InputBinder::singleKey(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &window_ || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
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

bool InputBinder::eventFilter(QObject* watched, QEvent* event)
{
    if (!form_.InputBlocked()) {
        if (event->type() == QEvent::KeyPress && singleKey(watched, event))
            return true;
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    // Closing from the window manager is input too; the game's own End() closes still.
    case QEvent::Close: return event->spontaneous();
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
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
