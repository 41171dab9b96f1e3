#pragma once
// The game window as a plain object: every element the rules read or write,
// the window-level variables, and the event handlers. The Qt view mirrors the
// elements onto widgets and forwards the player's presses; the rules live here.

#include "Controls.h"
#include "Dice.h"
#include "GameEvents.h"
#include "GameState.h"
#include "IndexedArray.h"
#include "Scoring.h"
#include "Seams.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The outside world, as the window model sees it.
struct Platform {
    RandomSource& random;
    Dialogs& dialogs;
    Sound& sound;
    FrameClock& clock;
    TextMeasure& text;
    RollSoundLocation& rollSoundLocation;
    ProgramEnd& programEnd;
    RecordKeeper& store;
};

class Form1 {
public:
    explicit Form1(const Platform& platform);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Score sheet: row i is the toggle chkScore(i) with its cell lblScore(i).
    IndexedArray<ToggleButton, Row::Ones, CategoryCount - 1> chkScore;
    IndexedArray<Label, Row::Ones, CategoryCount - 1> lblScore;
    ToggleButton chkBonusPentaro;
    Label lblTopSubScore, lblBonusScore, lblTopScore, lblBottomScore, lblTotalScore;

    // Turn elements.
    CommandButton cmdRoll, cmdSetScore;
    IndexedArray<ToggleButton, FirstDie, LastDie> chkHold;
    IndexedArray<PictureBox, FirstDie, LastDie> picDice;
    FaceImages imgDice;

    // The stored best score on show.
    TextBox txtHighName1, txtHighName2, txtHighScore;

    // Window-level variables.
    DiceArray DiceValues;
    std::int16_t RollNumber = 0;
    bool Updating = false;
    std::string HighName;
    double HighScore = 0;

    // True while the dice move.
    bool Rolling() const { return rolling_; }
    // True while the dice move or a new record is being saved (which may
    // wait for another window's lock): the view takes no input then.
    bool InputBlocked() const { return rolling_ || saving_; }

    // The state in game terms (GameState.h), read off the elements.
    RowState StateOf(std::int16_t row) const;
    BonusState Bonus() const;
    // Rolls still to come in this turn: RollsPerTurn before the first, 0 after the last.
    int RollsLeft() const;
    // Rolls finished and turns ended since the program started.
    std::uint32_t RollsMade() const { return rollsMade_; }
    std::uint32_t TurnsEnded() const { return turnsEnded_; }

    // What the handlers did since the last call, oldest first; the call
    // empties the list. The view takes them at each refresh, through the
    // model it only reads: the list is news for the view, not game state, and
    // taking it changes nothing the rules see.
    std::vector<GameEvent> TakeEvents() const;

    // Event handlers.
    void Form_Load();
    void cmdRoll_Click();
    void chkScore_Click(std::int16_t Index);
    void chkBonusPentaro_Click();
    void cmdSetScore_Click();
    void mnuNew_Click();
    void mnuExit_Click();

    // The file that keeps the best score, as the store chose it at start;
    // none when there is no place for one.
    std::optional<std::string> HighScorePath() const;

    // What the view may say before the player presses: the score the dice
    // would give in row Index, and what cell 11 would show if the bonus
    // toggle were pressed now. Read-only; the rules stay here.
    std::int16_t WouldScore(std::int16_t Index) const;
    std::string BonusPreview() const;

private:
    void Happened(GameEvent::Kind kind, std::int16_t row = GameEvent::NoRow);

    void DisplayAndSaveDiceValues(PictureBox& picbox);
    std::int16_t ScoreValue(std::int16_t Index) const;
    std::string CreateDiceString() const;
    void NewHighScore();
    void BeginNewGame();
    void LoadAndShowHighScore();

    bool SomeRowIsChosen() const;
    std::string PentaroCellWithBonus() const;
    void ClearTurnRows(int keep);
    std::array<Label*, 5> TotalsCells();
    void CategoryPass();
    void AnimateRoll();
    void SetTotals();
    void CloseRows();
    bool AnythingLeftToPlay() const;
    void PrepareNextTurn();
    void EndGame();

    // Sets a flag for as long as it lives, and clears it however the scope ends.
    struct RaisedWhile {
        explicit RaisedWhile(bool& flag) : flag_(flag) { flag_ = true; }
        ~RaisedWhile() { flag_ = false; }
        RaisedWhile(const RaisedWhile&) = delete;
        RaisedWhile& operator=(const RaisedWhile&) = delete;

    private:
        bool& flag_;
    };

    Platform platform_;
    bool rolling_ = false;
    bool saving_ = false;
    std::uint32_t rollsMade_ = 0;
    std::uint32_t turnsEnded_ = 0;
    // A game's worth is a few hundred; a model with no view to take them
    // (the rules' tests) lets them pile up, which costs nothing that matters.
    mutable std::vector<GameEvent> events_;
};
