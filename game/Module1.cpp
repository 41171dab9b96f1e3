#include "Module1.h"

void PlayRollSound(Program& program, Sound& sound) { sound.PlayAsync(program.RollSoundFile()); }
