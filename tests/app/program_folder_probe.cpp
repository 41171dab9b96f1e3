// Prints the folder the game finds itself in, found as the game finds it.
#include "InstallLayout.h"

#include <cstdio>

int main()
{
    std::printf("%s\n", ProgramFolder().c_str());
    return 0;
}
