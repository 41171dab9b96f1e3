#pragma once
// The record as the game keeps it on disk: read from every file this copy
// may have saved to, written to the one chosen at start, replaced only under
// the record's lock and only by a higher score, so that two windows finishing
// games at once never lose the better record.

#include "HighScoreFile.h"
#include "RecordLocation.h"
#include "RecordLock.h"
#include "Seams.h"

class RecordFilesUnderLock : public RecordKeeper {
public:
    // lockLongestWait: how long a save waits for another window's lock.
    explicit RecordFilesUnderLock(RecordLocation location, HighScoreFile file = HighScoreFile(),
                                  RecordLock::Pause pause = {},
                                  std::chrono::milliseconds lockLongestWait = Durations::RecordLockLongestWait);

    std::optional<std::string> Path() const override;
    // The highest record of every place this copy may have saved to; a tie
    // goes to the place in use. Unreadable when any of them cannot be read.
    HighScoreRecord Load() override;
    HighScoreSave SaveIfHigher(const std::string& name, double score) override;

    // The lock beside the record that every save of the game takes; none
    // without a place for the record.
    std::optional<std::string> LockPath() const;

private:
    void removeLeftovers(const std::string& record) const;

    RecordLocation location_;
    HighScoreFile file_;
    RecordLock::Pause pause_;
    std::chrono::milliseconds lockLongestWait_;
};
