// Wires the window model to the real world and starts the game.
#include "ClockSeededRandom.h"
#include "Form1.h"
#include "HighScoreFile.h"
#include "Layout.h"
#include "MainWindow.h"
#include "QtSeams.h"
#include "QtSound.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pentaro"); // the title of a box given none

    ClockSeededRandom random;
    QtDialogs dialogs;
    QtSound sound;
    QtFrameClock clock;
    QtTextMeasure text(WindowFont());
    QtProgram program;
    HighScoreFile store;
    Form1 form(Platform{random, dialogs, sound, clock, text, program, store});

    MainWindow window(form);
    for (WindowHook* hook : std::initializer_list<WindowHook*>{&dialogs, &clock, &program})
        hook->attach(&window, [&window] { window.refresh(); });

    form.Form_Load(); // before the first show: the window opens on a started game
    window.refresh();
    window.adjustSize();
    window.centreOnScreen();
    window.show();
    return app.exec();
}
