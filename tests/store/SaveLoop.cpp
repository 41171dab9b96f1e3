// Saves two records in turn, for ever, until it is killed. The kill test
// stops it at random moments and looks at what it left behind.
#include "HighScoreFile.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_loop FILE\n");
        return 2;
    }
    HighScoreFile file;
    // A long name makes each save take long enough to be caught in the middle.
    const std::string names[2] = {std::string(20000, 'a'), std::string(30000, 'b')};
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (long i = 0;; ++i) {
        if (auto failure = file.Save(argv[1], names[i % 2], double(100 + i % 2))) {
            std::fprintf(stderr, "save failed: %s\n", failure->c_str());
            return 1;
        }
    }
}
