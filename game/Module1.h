#pragma once
#include "Seams.h"

// Starts the roll sound where the location names it and returns at once.
void PlayRollSound(RollSoundLocation& location, Sound& sound);
