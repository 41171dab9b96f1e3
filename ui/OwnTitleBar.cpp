/*
 * Replaces the desktop's frame with a bar that is a child widget of the main window.
 * AddOwnTitleBar removes the frame, creates the bar and reserves a top margin of the same height,
 * into which the bar places itself by hand, outside the window's own layout. The buttons, the
 * popup menu and its shortcut all act through the window's own minimize and close slots. An event
 * filter on the window keeps the bar's width, text and icon in step with it.
 */
#include "OwnTitleBar.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace {
constexpr int Height = 28;
constexpr int IconSize = 16;

// The bar owns the button as its parent. The button shows only an icon, so text serves as both
// tooltip and accessible name.
QToolButton* MakeButton(QWidget* bar, const char* name, const QString& text, QStyle::StandardPixmap pixmap)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setIcon(bar->style()->standardIcon(pixmap));
    b->setToolTip(text);
    b->setAccessibleName(text);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // the window's Tab round stays as it is
    return b;
}
} // namespace

// Matches by prefix, so a platform name such as "wayland-egl" counts too. The name is known only
// once the application object exists.
bool WantsOwnTitleBar() { return QGuiApplication::platformName().startsWith("wayland"); }

// Call it before the window is shown: setWindowFlags hides a visible window.
void AddOwnTitleBar(QMainWindow* window)
{
    // Frameless alone: Qt drops the hint when title-bar hints come with it.
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto* bar = new OwnTitleBar(window);
    // The constructor has already set the bar's height, so this reserves 28 pixels and the menu
    // bar starts right below.
    window->setContentsMargins(0, bar->height(), 0, 0);
}

OwnTitleBar::OwnTitleBar(QWidget* window) : QWidget(window)
{
    setObjectName("titleBar");
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Mid);
    setFixedHeight(Height);

    icon_ = new QLabel(this);
    icon_->setObjectName("titleIcon");
    title_ = new QLabel(this);
    title_->setObjectName("titleText");
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    // Needs both labels to exist. A title or icon set before the filter is installed sends no
    // event here, so they are read once now.
    showTitle();

    QToolButton* minimize = MakeButton(this, "titleMinimize", tr("Minimize"), QStyle::SP_TitleBarMinButton);
    QToolButton* close = MakeButton(this, "titleClose", tr("Close"), QStyle::SP_TitleBarCloseButton);
    connect(minimize, &QToolButton::clicked, window, &QWidget::showMinimized);
    connect(close, &QToolButton::clicked, window, &QWidget::close);

    // The window menu, for the keyboard too: the bar's buttons take no focus.
    menu_ = new QMenu(this);
    menu_->setObjectName("titleMenu");
    menu_->setAccessibleName(tr("Window menu"));
    menu_->addAction(tr("Mi&nimize"), window, &QWidget::showMinimized)->setObjectName("titleMenuMinimize");
    menu_->addAction(tr("&Close"), window, &QWidget::close)->setObjectName("titleMenuClose");
    auto* menuKey = new QAction(this);
    menuKey->setObjectName("titleMenuKey");
    menuKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    // The point (0, height()) is the bar's lower left corner, so the menu opens just under it.
    connect(menuKey, &QAction::triggered, this, [this] { menu_->popup(mapToGlobal(QPoint(0, height()))); });
    // A shortcut works only while its action belongs to a widget; having the bar as parent is not
    // enough.
    addAction(menuKey);

    auto* row = new QHBoxLayout(this);
    // Of the 28 pixels, 2 above and 2 below leave 24 for the row, enough for the 16-pixel icon.
    row->setContentsMargins(6, 2, 4, 2);
    row->setSpacing(6);
    row->addWidget(icon_);
    // The stretch gives the title all spare width and keeps the buttons at the right edge.
    row->addWidget(title_, 1);
    row->addWidget(minimize);
    row->addWidget(close);

    window->installEventFilter(this); // to follow its width, title and icon
    setGeometry(0, 0, window->width(), Height);
}

void OwnTitleBar::showTitle()
{
    icon_->setPixmap(window()->windowIcon().pixmap(IconSize, IconSize));
    title_->setText(window()->windowTitle());
}

// Dragging the bar moves the window; the compositor does the moving.
void OwnTitleBar::mousePressEvent(QMouseEvent* event)
{
    // windowHandle() is null until the native window has been created.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    event->accept();
}

// The window has one size: nothing to maximize or restore.
void OwnTitleBar::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void OwnTitleBar::contextMenuEvent(QContextMenuEvent* event)
{
    menu_->popup(event->globalPos());
    event->accept();
}

bool OwnTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window()) {
        // Resize arrives after the window has its new size, so width() is already current.
        if (event->type() == QEvent::Resize)
            setGeometry(0, 0, window()->width(), Height);
        else if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WindowIconChange)
            showTitle();
    }
    // The filter only observes: the base class returns false, and the window still handles the
    // event itself.
    return QWidget::eventFilter(watched, event);
}
