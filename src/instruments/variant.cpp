/*
 * Lower-cases both paths before searching, so a folder name containing "SGD" selects the variant
 * too.
 */
#include "instruments/variant.h"

#include "platform/cp1251.h"

namespace tarv {

bool IsVivIroVariant(std::string_view startedAs, std::string_view absolutePath) {
  auto has_sgd = [](std::string_view path) {
    return LowerCaseUtf8(path).find("sgd") != std::string::npos;
  };
  return has_sgd(startedAs) || has_sgd(absolutePath);
}

}  // namespace tarv
