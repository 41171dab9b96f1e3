#include "Binder.h"

#include "Form1.h"
#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPushButton>

InputBinder::InputBinder(Form1& form, MainWindow& window) : QObject(&window), form_(form), window_(window)
{
    for (int i = 0; i <= 12; ++i)
        bindToggle(QStringLiteral("chkScore_%1").arg(i), form_.chkScore(i));
    for (int k = 1; k <= 5; ++k)
        bindToggle(QStringLiteral("chkHold_%1").arg(k), form_.chkHold(k));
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
    if (!form_.Rolling())
        (form_.*handler)();
    window_.refresh();
}

void InputBinder::toggled(ToggleButton& element, bool checked)
{
    // A toggle the model holds shut does not move, whatever the widget did.
    if (!form_.Rolling() && element.Enabled && element.Visible)
        element.SetValue(checked ? 1 : 0);
    window_.refresh();
}

bool InputBinder::eventFilter(QObject* watched, QEvent* event)
{
    if (!form_.Rolling())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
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
    case QEvent::TabletRelease:
        return true; // dropped, never replayed
    default:
        return QObject::eventFilter(watched, event);
    }
}
