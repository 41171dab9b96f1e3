// The game window on known dice, for the tests that drive it from outside
// (over the accessibility bus, and with a screen reader listening).
// PENTARO_ROLLS lists the faces of each roll in turn, "22123 00226": a roll
// ends with each die that is not held on its digit. Dialogs answer No, or Yes
// with PENTARO_PLAY_AGAIN=1: a game over then starts the next game.
#include "TestWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <cstdio>
#include <deque>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pentaro");
    std::deque<std::array<int, 5>> rolls;
    for (const QString& roll : qEnvironmentVariable("PENTARO_ROLLS").split(' ', Qt::SkipEmptyParts)) {
        if (roll.size() != 5) {
            std::fprintf(stderr, "ScriptedGame: a roll is five digits, not \"%s\"\n", qPrintable(roll));
            return 2;
        }
        std::array<int, 5> faces{};
        for (int k = 0; k < 5; ++k)
            faces[std::size_t(k)] = roll[k].digitValue();
        rolls.push_back(faces);
    }

    TestWindow t{RealSeams{.clock = true}}; // driven from outside, it rolls as the game does
    if (qEnvironmentVariable("PENTARO_PLAY_AGAIN") == "1")
        t.fake.dialogs.defaultYesNo = AnswerYes;
    // pressed comes before clicked, which rolls: a key (R, Space) or a click
    // alike script the draws with the holds as they stand.
    QObject::connect(t.w<QPushButton>("cmdRoll"), &QPushButton::pressed, [&] {
        if (rolls.empty())
            return;
        t.scriptRoll(rolls.front());
        rolls.pop_front();
    });
    t.window.show();
    return app.exec();
}
