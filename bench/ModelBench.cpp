// Whole games a second played headless by the random player of the soak test.
#include "FakePlatform.h"
#include "RandomPlayer.h"

#include <chrono>
#include <cstdio>

int main()
{
    FakePlatform fake;
    fake.dialogs.defaultYesNo = AnswerYes;
    int games = 0;
    // Counts finished games by the box that announces each: the comparison is true, and adds 1,
    // when the prompt begins with "Game over".
    fake.dialogs.onBox = [&](const std::string& prompt) { games += prompt.rfind("Game over", 0) == 0; };
    Form1 form(fake.platform());
    form.Form_Load();
    // A fixed seed gives the player the same random sequence on every run.
    std::mt19937 rng(1);
    RandomPlayer player(form, rng);

    const int target = 20000;
    auto start = std::chrono::steady_clock::now();
    while (games < target) {
        player.act();
        // Emptied after each act so the fakes' records do not pile up over 20000 games.
        fake.clock.waits.clear();
        fake.sound.played.clear();
        fake.dialogs.boxes.clear();
        fake.dialogs.inputs.clear();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("model_games_per_second %.0f\n", target / seconds);
}
