// The reference for the start-up and idle benchmarks: an empty window of the
// game's size, with the same window flags, and nothing in it.
//   bare_window          report the first painted frame and quit
//   bare_window --idle   processor time over 10 s of the idle window
#include "FirstPaint.h"
#include "IdleMeasure.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle("Bare");
    window.menuBar()->addMenu("&File");
    auto* client = new QWidget;
    client->setFixedSize(358, 446);
    window.setCentralWidget(client);
    window.setFixedSize(window.sizeHint());
    if (argc >= 2 && std::strcmp(argv[1], "--idle") == 0)
        measureIdleThenQuit(1000, 10000);
    else
        new FirstPaintReporter(window);
    window.show();
    return app.exec();
}
