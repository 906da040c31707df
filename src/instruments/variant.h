#pragma once
// The VIV-IRO variant of the program is chosen by the name it was started as.
#include <string_view>

namespace tarv {

// True when the executable's path, in any letter case, contains "sgd". Both the
// path as started (argv[0]) and the resolved absolute path are tested.
bool IsVivIroVariant(std::string_view startedAs, std::string_view absolutePath = {});

}  // namespace tarv
