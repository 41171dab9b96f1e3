#pragma once
// The reference window of the benchmarks: empty, of the game's client size,
// with the game's window flags and a File menu.
#include <QMainWindow>
#include <QMenuBar>

inline void makeBareWindow(QMainWindow& window)
{
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle("Bare");
    window.menuBar()->addMenu("&File");
    auto* client = new QWidget;
    client->setFixedSize(358, 446);
    window.setCentralWidget(client);
    window.setFixedSize(window.sizeHint());
}
