// Starts the game.
#include "ExitWithoutLibraryTeardown.h"
#include "Game.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    int code = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName("Pentaro"); // the title of a box given none
        Game game;
        game.start();
        code = app.exec();
    }
    ExitWithoutLibraryTeardown(code); // the last roll's sound may just be ending
}
