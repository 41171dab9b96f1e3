/*
 * Looks up the sound's path anew on each call and keeps no state.
 */
#include "Module1.h"

void PlayRollSound(RollSoundLocation& location, Sound& sound) { sound.PlayAsync(location.RollSoundFile()); }
