#pragma once
// The process-wide locale settings a translator may switch with its window's
// language. Nothing else in the program formats numbers or dates through them, so
// they are plain data with fixed start values.
#include <array>
#include <string>

namespace tarv {

struct LocaleSettings {
  std::string CurrencyString = "$";
  // Separators are one character each.
  std::string ThousandSeparator = ",";
  std::string DecimalSeparator = ".";
  std::string DateSeparator = "/";
  std::string ShortDateFormat = "M/d/yyyy";
  std::string LongDateFormat = "dddd, MMMM d, yyyy";
  std::string TimeSeparator = ":";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string ShortTimeFormat = "h:mm AMPM";
  std::string LongTimeFormat = "h:mm:ss AMPM";
  std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames = {"January", "February", "March",     "April",
                                                 "May",     "June",     "July",      "August",
                                                 "September", "October", "November", "December"};
  std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
};

// The one object of the process (user-interface thread only).
LocaleSettings& ProcessLocale();

}  // namespace tarv
