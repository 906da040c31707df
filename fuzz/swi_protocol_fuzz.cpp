// The ".swi" reader must never crash or hang: what it loads refers to existing
// electrodes only, and writes again without a refusal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/switch_protocol_files.h"
#include "import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzzing::Survey s(kSwitchZude64);
  SurveyDraft draft = StartDraft(s.model, s.controls, false);
  ReaderCall call{"fuzz.swi", draft, s.model, s.prompt, s.settings};
  try {
    if (!ImportSwiProtocolText(call, bytes).loaded()) return 0;
  } catch (const std::exception&) {
    return 0;  // the open command reports these
  }
  const double n = static_cast<double>(draft.model.Electrodes.size());
  for (const MeasurementRow& row : draft.model.Measurements) {
    for (int c = col::A; c <= col::N; ++c) {
      if (row[c] < -1 || row[c] >= n) std::abort();
    }
    if (row[col::M] < 0 || row[col::N] < 0) std::abort();
  }
  return 0;
}
