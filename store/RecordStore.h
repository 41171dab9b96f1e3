#pragma once
// The record as the game keeps it: one file, chosen at start, replaced only
// under a lock and only by a higher score, so that two windows finishing
// games at once never lose the better record.

#include "HighScoreFile.h"
#include "RecordLocation.h"
#include "Seams.h"

class RecordStore : public HighScoreStore {
public:
    // A save holds the lock for milliseconds; a lock older than this was
    // left by a save that never finished and is taken over.
    static constexpr int StaleLockMillis = 10000;

    explicit RecordStore(RecordLocation location, HighScoreFile file = HighScoreFile());

    std::string Path() const override;
    HighScoreRecord Load() override;
    HighScoreSave SaveIfHigher(const std::string& name, double score) override;

    // The lock beside the record that every save of the game takes.
    QString LockPath() const;

private:
    RecordLocation location_;
    HighScoreFile file_;
};
