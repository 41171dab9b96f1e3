// Another window of the game saving a record, for the two-window tests.
//   record_writer FILE NAME SCORE          saves as the game does: under the lock, if higher
//   record_writer FILE NAME SCORE HOLD_MS  takes the lock, prints "locked", holds it for
//                                          HOLD_MS, then writes the record and lets go
#include "RecordFilesUnderLock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char* argv[])
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: record_writer FILE NAME SCORE [HOLD_MS]\n");
        return 2;
    }
    RecordFilesUnderLock store({argv[1], {}});
    const double score = std::atof(argv[3]);
    if (argc == 4) {
        HighScoreSave saved = store.SaveIfHigher(argv[2], score);
        if (saved.outcome == HighScoreSave::Outcome::Failed)
            std::fprintf(stderr, "record_writer: %s\n", saved.reason.c_str());
        return saved.outcome == HighScoreSave::Outcome::Failed ? 1 : 0;
    }
    RecordLock lock(*store.LockPath());
    if (auto failure = lock.Acquire({})) {
        std::fprintf(stderr, "record_writer: %s\n", failure->c_str());
        return 1;
    }
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[4])));
    if (auto failure = HighScoreFile().Save(argv[1], argv[2], score)) {
        std::fprintf(stderr, "record_writer: %s\n", failure->c_str());
        return 1;
    }
    return 0;
}
