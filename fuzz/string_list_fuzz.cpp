// Whatever text a string list reads, what it writes must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/string_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const tarv::StringList items = tarv::ParseCommaText(text);
  if (tarv::ParseCommaText(tarv::CommaText(items)) != items) std::abort();
  const tarv::StringList lines = tarv::ParseListText(text);
  if (tarv::ParseListText(tarv::ListText(lines)) != lines) std::abort();
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  return 0;
}
