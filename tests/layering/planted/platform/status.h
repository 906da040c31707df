// Planted for the layering test: the platform layer includes nothing of ours.
#include "model/survey.h"
