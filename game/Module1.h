#pragma once
#include "Seams.h"

// Starts the roll sound, "Rollsound.wav" beside the program, and returns at once.
void PlayRollSound(Program& program, Sound& sound);
