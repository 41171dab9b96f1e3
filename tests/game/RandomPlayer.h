#pragma once
// A player who presses whatever is pressable at random, now and then chasing
// five of a kind so that the bonus gets played too. Drives the soak test and
// the model benchmark.

#include "Form1.h"

#include <random>

class RandomPlayer {
public:
    RandomPlayer(Form1& form, std::mt19937& rng) : form_(form), rng_(rng) {}

    // One press of something the player could press now.
    void act()
    {
        int pick = chance(1000) / 10;
        if (chance(1000) == 0) {
            form_.mnuNew_Click();
        } else if (form_.cmdSetScore.Enabled && pick < 30) {
            form_.cmdSetScore_Click();
        } else if (form_.cmdRoll.Enabled && pick < 60) {
            form_.cmdRoll_Click();
        } else if (pick < 75) {
            holdMostCommonFace();
        } else if (pick < 80) {
            form_.chkHold(1 + chance(5)).Press();
        } else if (pick < 88) {
            form_.chkBonusPentaro.Press();
        } else {
            form_.chkScore(chance(CategoryCount)).Press();
        }
    }

private:
    int chance(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Chases five of a kind, so that the bonus gets played too.
    void holdMostCommonFace()
    {
        int count[7] = {};
        for (int k = 1; k <= 5; ++k)
            ++count[int(FaceNumber(form_.DiceValues(k)))];
        int best = 1;
        for (int f = 2; f <= 6; ++f)
            if (count[f] > count[best])
                best = f;
        for (int k = 1; k <= 5; ++k)
            if ((FaceNumber(form_.DiceValues(k)) == best) != (form_.chkHold(k).Value() == 1))
                form_.chkHold(k).Press();
    }

    Form1& form_;
    std::mt19937& rng_;
};
