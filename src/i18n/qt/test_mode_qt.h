#pragma once
// What the dispatcher's test mode measures with on the screen: "Tahoma" 8.
#include "i18n/dispatcher.h"

namespace tarv {

TextMeasurer ScreenTextMeasurer();

}  // namespace tarv
