#include "MainWindow.h"

#include "Announcer.h"
#include "Dice.h"
#include "DieBoxWidget.h"
#include "Icon.h"
#include "Layout.h"
#include "OwnTitleBar.h"
#include "Scoring.h"
#include "ShutButton.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr Qt::WindowFlags FixedFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowCloseButtonHint;

QPushButton* MakeButton(const ElementRow& e, QWidget* parent)
{
    auto* b = new ShutButton(e.caption, parent);
    b->setCheckable(e.kind == ElementKind::Toggle);
    // No button answers Enter on behalf of the window.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* MakeLabel(const ElementRow& e, QWidget* parent)
{
    auto* l = new QLabel(e.caption, parent);
    l->setAlignment(e.align);
    l->setTextFormat(Qt::PlainText);
    if (e.kind == ElementKind::Cell)
        l->setAutoFillBackground(true);
    return l;
}

QWidget* MakeTextBox(const ElementRow& e, QWidget* parent)
{
    if (e.kind == ElementKind::TextLine) {
        auto* line = new QLineEdit(parent);
        line->setReadOnly(true);
        return line;
    }
    // A long name scrolls sideways rather than wrapping.
    auto* multi = new QPlainTextEdit(parent);
    multi->setReadOnly(true);
    multi->setLineWrapMode(QPlainTextEdit::NoWrap);
    multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    multi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    multi->setTabChangesFocus(true);
    return multi;
}

QWidget* MakeWidget(const ElementRow& e, QWidget* parent)
{
    switch (e.kind) {
    case ElementKind::Toggle:
    case ElementKind::PushButton: return MakeButton(e, parent);
    case ElementKind::StaticLabel:
    case ElementKind::Cell: return MakeLabel(e, parent);
    case ElementKind::TextLine:
    case ElementKind::TextMulti: return MakeTextBox(e, parent);
    case ElementKind::DieBox: {
        auto* box = new DieBoxWidget(parent);
        box->setFocusPolicy(Qt::StrongFocus); // a die box is a stop on the Tab round
        return box;
    }
    }
    return nullptr;
}

// A label sized to its text keeps the edge its alignment hangs on: the
// right-aligned captions keep their right edge, so they stay flush with the
// toggles and cells beside them whatever the font's metrics.
QRect SizedToText(const ElementRow& e, const QFont& font)
{
    const QFontMetrics metrics(font);
    const QRect designed = e.pixels();
    const int width = metrics.horizontalAdvance(e.caption);
    QRect r(designed.left(), designed.top(), width, metrics.height());
    if (e.align & Qt::AlignRight)
        r.moveRight(designed.right());
    return r;
}

} // namespace

MainWindow::MainWindow(const Form1& form, QWidget* parent) : QMainWindow(parent, FixedFrame), form_(form)
{
    setObjectName("Form1");
    setWindowTitle("Pentaro");
    setWindowIcon(PentaroIcon());
    setFont(WindowFont());

    auto* client = new QWidget(this);
    client->setObjectName("client");
    client->setFixedSize(Pixels(ClientWidth), Pixels(ClientHeight));
    setCentralWidget(client);
    buildElements(client);
    findWidgets();
    buildMenus();
    if (WantsOwnTitleBar())
        AddOwnTitleBar(this);
    setUpFocus();
    // The frame fits the client area and the menu bar, and nothing can resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    refresh();
}

MainWindow::~MainWindow()
{
    // The widgets below go only after this part of the window is gone, and the
    // focus leaving them must not call back into it.
    disconnect(qApp, &QApplication::focusChanged, this, &MainWindow::focusMoved);
    delete announcer_; // nor into what reads its widgets
}

void MainWindow::buildElements(QWidget* client)
{
    for (const ElementRow& e : ElementTable()) {
        QWidget* w = MakeWidget(e, client);
        w->setObjectName(e.name);
        const QFont font = WindowFont(e.font);
        w->setFont(font);
        w->setGeometry(e.sizedToText ? SizedToText(e, font) : e.pixels());
        if (!e.accessibleName.isEmpty())
            w->setAccessibleName(e.accessibleName);
        roles_.insert(e.name, e.accessibleName);
        w->setEnabled(!e.disabled);
        w->setVisible(!e.hidden);
        elements_.insert(e.name, w);
    }
    const QStringList& order = TabOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(element(order[i - 1]), element(order[i]));
}

MainWindow::Cell MainWindow::cell(const QString& name) const { return {element<QLabel>(name), roles_.value(name)}; }

void MainWindow::findWidgets()
{
    // A name the table did not build, or built as another kind, stops the game
    // here and says which, rather than leaving a null widget for refresh().
    const auto find = [this]<class T>(T*& widget, const QString& name) {
        widget = element<T>(name);
        if (!widget)
            qFatal("The window has no element %s of the kind it needs", qPrintable(name));
    };
    const auto findCell = [&](Cell& c, const QString& name) {
        c = cell(name);
        find(c.label, name);
    };
    for (int i = Row::Ones; i < CategoryCount; ++i) {
        find(w_.chkScore[std::size_t(i)], ElementName("chkScore", i));
        findCell(w_.lblScore[std::size_t(i)], ElementName("lblScore", i));
    }
    find(w_.chkBonusPentaro, "chkBonusPentaro");
    findCell(w_.lblTopSubScore, "lblTopSubScore");
    findCell(w_.lblBonusScore, "lblBonusScore");
    findCell(w_.lblTopScore, "lblTopScore");
    findCell(w_.lblBottomScore, "lblBottomScore");
    findCell(w_.lblTotalScore, "lblTotalScore");
    find(w_.cmdRoll, "cmdRoll");
    find(w_.cmdSetScore, "cmdSetScore");
    for (int k = FirstDie; k <= LastDie; ++k) {
        find(w_.chkHold[std::size_t(k)], ElementName("chkHold", k));
        find(w_.picDice[std::size_t(k)], ElementName("picDice", k));
    }
    find(w_.txtHighName1, "txtHighName1");
    find(w_.txtHighName2, "txtHighName2");
    find(w_.txtHighScore, "txtHighScore");
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    file->menuAction()->setObjectName("mnuFile");

    QAction* newGame = w_.mnuNew = file->addAction("&New Game");
    newGame->setObjectName("mnuNew");
    newGame->setShortcut(Qt::Key_F2);
    // F2 starts a new game whatever has the focus in the window, menu open or not.
    newGame->setShortcutContext(Qt::WindowShortcut);
    addAction(newGame);
    file->addSeparator()->setObjectName("sep1");
    w_.mnuExit = file->addAction("E&xit Game");
    w_.mnuExit->setObjectName("mnuExit");

    // Bonus options the game never offers: the branch is there, greyed and shut.
    QMenu* options = menuBar()->addMenu("&Options");
    options->setObjectName("mnuOptions");
    options->menuAction()->setObjectName("mnuOptions");
    options->menuAction()->setEnabled(false);
    QMenu* bonus = options->addMenu("&Bonus Pentaro");
    bonus->setObjectName("mnuBonusPentaro");
    bonus->menuAction()->setObjectName("mnuBonusPentaro");
    bonus->menuAction()->setVisible(false);
    const char* choices[] = {"&Not allowed", "&Three per game", "&Unlimited"};
    for (int n = 1; n <= 3; ++n) {
        QAction* choice = bonus->addAction(choices[n - 1]);
        choice->setObjectName(QStringLiteral("mnuBonusOpt_%1").arg(n));
        choice->setCheckable(true);
        choice->setChecked(n == 2);
    }
}

void MainWindow::centreOnScreen()
{
    const QScreen* s = screen();
    if (!s)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    focusAtFirstShow();
}

// The window has one size, so a maximized or full-screen state, asked for
// by a program or by the desktop, is undone as soon as the change has been
// dealt with. On Wayland the compositor's answer comes back as a second
// change and is undone the same way; a compositor that holds a maximized
// window to the screen's size (weston) would otherwise end the game at its
// next paint. Undone within the change itself, the undo reaches weston
// before the window has taken the granted state, weston never answers it,
// and Qt 6.8 keeps the screen's size.
static constexpr Qt::WindowStates Stretched = Qt::WindowMaximized | Qt::WindowFullScreen;

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Stretched))
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Stretched)
                setWindowState(windowState() & ~Stretched);
        });
}
