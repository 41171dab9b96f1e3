// Starts the game.
#include "Game.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pentaro"); // the title of a box given none
    Game game;
    game.start();
    return app.exec();
}
