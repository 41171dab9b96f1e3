// The sound module that LazySound loads: the sound server's client library
// behind the sound seam, kept out of the game's start-up.
#include "LazySound.h"
#include "PulseSound.h"

extern "C" __attribute__((visibility("default"))) Sound* pentaro_create_sound() { return new PulseSound; }
