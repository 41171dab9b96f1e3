// The real game window, wired as the program wires it, for the benchmarks:
//   game_probe            report the first painted frame and quit (start-up)
//   game_probe --idle     processor time over 10 s of an idle window
//   game_probe --roll N   processor time and frame-wait lateness of N rolls
//   game_probe --sound-peak   peak memory once one roll has played its sound
#include "CpuClock.h"
#include "EarlyFonts.h"
#include "FirstPaint.h"
#include "Game.h"
#include "IdleMeasure.h"
#include "Percentile.h"
#include "SoundPeak.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Forwards to the real frame clock and notes how late each wait ended.
class LatenessClock : public FrameClock {
public:
    FrameClock* real = nullptr;
    std::vector<double> lateness;

    double Now() override { return real->Now(); }
    void WaitUntilAfter(double deadline) override
    {
        real->WaitUntilAfter(deadline);
        lateness.push_back(real->Now() - deadline);
    }
};

void measureRolls(Game& game, LatenessClock& clock, int rolls)
{
    std::vector<double> cpuShare, wall;
    for (int i = 0; i < rolls; ++i) {
        game.form().RollNumber = 1; // every roll a turn's first: all five dice move
        const double cpu0 = processCpuSeconds(), wall0 = wallSeconds();
        game.form().cmdRoll_Click();
        game.window().refresh();
        const double cpu = processCpuSeconds() - cpu0, elapsed = wallSeconds() - wall0;
        cpuShare.push_back(cpu / elapsed);
        wall.push_back(elapsed);
    }
    std::printf("roll_cpu_percent %.2f\n", Percentile(cpuShare, 0.5) * 100.0);
    std::printf("roll_wall_s %.4f\n", Percentile(wall, 0.5));
    std::printf("frame_late_ms_median %.3f\n", Percentile(clock.lateness, 0.5) * 1000.0);
    std::printf("frame_late_ms_p99 %.3f\n", Percentile(clock.lateness, 0.99) * 1000.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    const std::jthread fonts = ReadFontConfigurationAside(); // as the game's main does
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pentaro");
    LatenessClock clock;
    Game game(&clock);
    clock.real = &game.frameClock();

    if (argc >= 3 && std::strcmp(argv[1], "--roll") == 0) {
        const int rolls = std::atoi(argv[2]);
        game.start();
        QTimer::singleShot(500, [&] {
            measureRolls(game, clock, rolls);
            QCoreApplication::exit(0);
        });
    } else if (argc >= 2 && std::strcmp(argv[1], "--sound-peak") == 0) {
        game.start();
        QTimer::singleShot(500, [&] {
            game.form().cmdRoll_Click();
            QTimer::singleShot(SoundPlayedMs, reportSoundPeakAndQuit);
        });
    } else if (argc >= 2 && std::strcmp(argv[1], "--idle") == 0) {
        game.start();
        measureIdleThenQuit(1000, 10000);
    } else {
        game.start();
        new FirstPaintReporter(game.window());
    }
    return app.exec();
}
