#include "probe/sound_speed.h"

#include "platform/acoustic/sound_speed.h"

// The formula lives with the simulated water, which must agree with it to the last bit.
double GetSoundSpeed(double S, double T, double P) { return pc::acoustic::UnescoSoundSpeed(S, T, P); }
