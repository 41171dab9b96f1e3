#pragma once
// The elements the model mirrors, as the window builds them: the captions and
// first state of its buttons and toggles, and the rectangles of the high-score
// boxes, which the model needs to place the score beside the name. The model
// starts from these and the view's layout table reads them, so the two cannot
// disagree; the score sheet's rows are ScoreSheet.h's, and everything else
// about the layout is the view's alone.

#include "Rules.h"
#include "ScoreSheet.h"

#include <string>
#include <string_view>

namespace ElementsAtStart {

struct Button {
    std::string Caption;
    bool Enabled = true;
    bool Visible = true;
};

// The roll button with this many rolls of the turn left: "Roll [3]".
inline std::string RollCaption(int rollsLeft) { return "Roll [" + std::to_string(rollsLeft) + "]"; }

inline const Button cmdRoll{RollCaption(RollsPerTurn)};
inline const Button cmdSetScore{"Set Score", false};
inline const Button chkBonusPentaro{"Bonus Pentaro", true, false};
inline const Button chkHold{"Hold", false};
inline Button chkScore(int i) { return {std::string(CategoryCaption(i)), false}; }

// The five totals cells.
inline constexpr std::string_view TotalCaption = "0";

// In twips, like the rest of the layout.
inline constexpr TwipRect txtHighName2{1080, 0, 3735, 315}; // single line
inline constexpr TwipRect txtHighName1{1080, 0, 3735, 555}; // multi-line, for a name too wide for the other
inline constexpr TwipRect txtHighScore{4920, 0, 375, 285};  // moved beside the name at every game start

} // namespace ElementsAtStart
