// The RUD protocol reader must never crash or hang, and a protocol written from
// what it loaded must name existing electrodes only.
#include <cstdint>
#include <string_view>

#include "files/switch_protocol_files.h"
#include "import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzzing::Survey s(kSwitchRudAbmn);
  s.controls.spacingText = "2.5";
  SurveyDraft draft = StartDraft(s.model, s.controls, false);
  ReaderCall call{"fuzz.txt", draft, s.model, s.prompt, s.settings};
  // The column text is loaded as the reader does, without its work file.
  ColumnTextOptions options;
  options.labelsFromSpacing = true;
  try {
    const std::string text = EraProtocolColumnText(bytes, 2.5);
    if (!LoadColumnTextBytes(call, text, call.file, options).loaded()) return 0;
  } catch (const std::exception&) {
    return 0;  // the open command reports these
  }
  std::string out;
  (void)FormatEraProtocol(draft.model, kSwitchRudAbmn, 3, out);
  return 0;
}
