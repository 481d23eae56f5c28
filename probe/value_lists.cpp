#include "probe/value_lists.h"

float MinTemp = -2.0f;
float MaxTemp = 50.0f;
float MaxSR = 25.0f;
