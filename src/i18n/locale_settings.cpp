/*
 * Holds one settings object, built on the first call.
 */
#include "i18n/locale_settings.h"

namespace tarv {

LocaleSettings& ProcessLocale() {
  static LocaleSettings settings;
  return settings;
}

}  // namespace tarv
