#pragma once
#include "FakePlatform.h"
#include "Form1.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

// A started game with helpers that play it the way a player would.
class GameTest : public ::testing::Test {
protected:
    FakePlatform fake;
    std::unique_ptr<Form1> form;

    void SetUp() override { start(); }

    void start()
    {
        form = std::make_unique<Form1>(fake.platform());
        form->Form_Load();
    }

    const std::string path = "/games/pentaro/HighScore.txt";

    // Rolls so that the dice that are not held end on the given faces (0 for
    // a held die).
    void roll(std::array<int, 5> faces)
    {
        ScriptRoll(fake.random, *form, faces);
        form->cmdRoll_Click();
        ASSERT_TRUE(fake.random.script.empty());
    }

    void press(int row) { form->chkScore(row).Press(); }
    void pressBonus() { form->chkBonusPentaro.Press(); }

    void setScore()
    {
        ASSERT_TRUE(form->cmdSetScore.Enabled);
        form->cmdSetScore_Click();
    }

    // One whole turn: a single roll, then the row committed.
    void turn(std::array<int, 5> faces, int row)
    {
        roll(faces);
        press(row);
        setScore();
    }

    std::string cell(int row) const { return form->lblScore(row).Caption; }
    int redCells() const
    {
        int n = 0;
        for (int i = Row::Ones; i < CategoryCount; ++i)
            n += form->lblScore(i).ForeColor == Red;
        return n;
    }
};
