#pragma once
#include "Seams.h"

// Starts the roll sound the program names and returns at once.
void PlayRollSound(Program& program, Sound& sound);
