#pragma once
// The game's own title bar, for a Wayland desktop that leaves the window's
// frame to the program: there Qt's frame would offer maximize on the fixed
// window, and a compositor that honours it ends the game for not filling
// the screen. This one has the icon, the title, minimize and close, and
// moves the window when dragged. Its window menu, on a right click or
// Alt+Space, offers Minimize and Close too; a double click, which elsewhere
// maximizes, does nothing. Elsewhere the desktop draws the frame.

#include <QWidget>

class QLabel;
class QMainWindow;
class QMenu;

// Whether the window system leaves the frame to us: Qt's Wayland platform.
bool WantsOwnTitleBar();

// Makes the window frameless and puts the title bar above its menu bar.
void AddOwnTitleBar(QMainWindow* window);

class OwnTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit OwnTitleBar(QWidget* window);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTitle();

    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QMenu* menu_ = nullptr;
};
