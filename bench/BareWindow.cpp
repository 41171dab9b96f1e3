// The reference for the start-up and idle benchmarks: an empty window of the
// game's size, with the same window flags, and nothing in it.
//   bare_window          report the first painted frame and quit
//   bare_window --idle   processor time over 10 s of the idle window
#include "BareWindow.h"
#include "FirstPaint.h"
#include "IdleMeasure.h"

#include <QApplication>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    makeBareWindow(window);
    if (argc >= 2 && std::strcmp(argv[1], "--idle") == 0)
        measureIdleThenQuit(1000, 10000);
    else
        new FirstPaintReporter(window);
    window.show();
    return app.exec();
}
