// The reference of the sound benchmarks: the bare window, silent, on the
// same timeline as the candidates.
#include "SoundCandidate.h"

int main(int argc, char* argv[]) { return runSoundCandidate(argc, argv, {}); }
