// Planted for the layering test: the model includes nothing above it, nor the Qt
// part of the platform layer (three violations).
#include "display/section.h"
#include "processing/averaging.h"
#include "platform/qt/qt_prompt.h"
#include "model/qt_forms.h"
