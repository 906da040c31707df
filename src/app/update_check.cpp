#include "app/update_check.h"

namespace tarv {

UpdateVerdict DecideUpdate(const CalendarDate& executable, const CalendarDate& server) {
  if (server.year == 0 || server.month == 0 || server.day == 0) return UpdateVerdict::NoDate;
  return server > executable ? UpdateVerdict::Newer : UpdateVerdict::NotNewer;
}

std::string LastVersionMessage(const CalendarDate& server) {
  return "Last version : " + std::to_string(server.year) + " " + std::to_string(server.month) + " " +
         std::to_string(server.day);
}

}  // namespace tarv
