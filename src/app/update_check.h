#pragma once
// The update check: the date of the newest package on the maker's server against
// the date of the running executable.
#include <string>

namespace tarv {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

enum class UpdateVerdict { Newer, NotNewer, NoDate };

// Compares calendar dates; a server date with a zero year, month or day is no date.
UpdateVerdict DecideUpdate(const CalendarDate& executable, const CalendarDate& server);

// "Last version : 2012 5 17".
std::string LastVersionMessage(const CalendarDate& server);

// The address of the update package.
inline constexpr const char* kUpdatePackageUrl = "http://www.tarvprotocol.ru/download/TarvProtocol.zip";

}  // namespace tarv
