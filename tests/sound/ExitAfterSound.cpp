// Plays the roll sound through the module beside the game, then ends the
// normal way (the window's event loop returns, everything is torn down) after
// the milliseconds given: before, while or just after the sound ends. It
// says "closing" on its output at that moment, so a caller can time the end.
//   exit_after_sound MODULE_FOLDER WAV MS
#include "LazySound.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 4)
        return 2;
    QCoreApplication app(argc, argv);
    LazySound sound(argv[1]);
    sound.PlayAsync(argv[2]);
    QTimer::singleShot(std::atoi(argv[3]), &app, [&app] {
        std::puts("closing");
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
