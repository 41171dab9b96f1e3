// An installed game keeps its roll sound away from the program: the roll
// plays the file the location names, not one beside the program.
#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace {
class InstalledRollSound : public RollSoundLocation {
public:
    std::string RollSoundFile() override { return "/usr/share/pentaro/Rollsound.wav"; }
};
} // namespace

TEST(RollSoundFile, RollPlaysTheFileTheLocationNames)
{
    FakePlatform fake;
    InstalledRollSound installed;
    Platform platform{fake.random, fake.dialogs, fake.sound,      fake.clock,
                      fake.text,   installed,    fake.programEnd, fake.store};
    Form1 form(platform);
    form.Form_Load();
    ScriptRoll(fake.random, form, {1, 2, 3, 4, 5});
    form.cmdRoll_Click();
    ASSERT_EQ(fake.sound.played.size(), 1u);
    EXPECT_EQ(fake.sound.played[0], "/usr/share/pentaro/Rollsound.wav");
}
