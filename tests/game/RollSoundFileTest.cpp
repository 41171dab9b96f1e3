// An installed game keeps its roll sound away from the program: the roll
// plays the file the program names, not one beside it.
#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace {
class InstalledProgram : public FakeProgram {
public:
    std::string RollSoundFile() override { return "/usr/share/pentaro/Rollsound.wav"; }
};
} // namespace

TEST(RollSoundFile, RollPlaysTheFileTheProgramNames)
{
    FakePlatform fake;
    InstalledProgram program;
    Platform platform{fake.random, fake.dialogs, fake.sound, fake.clock, fake.text, program, fake.store};
    Form1 form(platform);
    form.Form_Load();
    ScriptRoll(fake.random, form, {1, 2, 3, 4, 5});
    form.cmdRoll_Click();
    ASSERT_EQ(fake.sound.played.size(), 1u);
    EXPECT_EQ(fake.sound.played[0], "/usr/share/pentaro/Rollsound.wav");
}
