// The 2-D IP file reader must never crash or hang, every data line it writes must
// carry its position fields as numbers or "*", and the text must load.
#include <cstdint>
#include <string_view>

#include "files/ip2d_import.h"
#include "import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!fuzzing::AsReadFromFile(bytes)) return 0;
  ImportedText text;
  if (!ConvertIP2dText(bytes, "fuzz", text).loaded()) return 0;
  fuzzing::CheckLeadingFields(text.columnText, 4);
  fuzzing::LoadConverted(text);
  return 0;
}
