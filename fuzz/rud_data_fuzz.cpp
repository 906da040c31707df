// The RUD and ZIRE-24 data readers take any file without crashing, and their
// measurement sets cover the records in order; the imports into a small protocol
// never fill more rows than the chosen set has records.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/rud_data_import.h"
#include "instruments/switch_modes.h"

namespace {

// Checks that the sets tile the records without gap or overlap. `last` is inclusive: for 5 records
// the sets 0-2 and 3-4 pass, as `next` goes 0, 3, 5.
template <typename Records>
void CheckSets(const std::vector<tarv::RecordSet>& sets, const Records& records) {
  std::size_t next = 0;
  for (const tarv::RecordSet& s : sets) {
    if (s.first != next || s.last < s.first) std::abort();
    next = s.last + 1;
  }
  // Catches records left over after the last set; with no sets at all, `next` is still 0 and the
  // file must have no records.
  if (next != records.size()) std::abort();
}

// Eight electrodes 5 apart (x from 0 to 35) on one profile, and four rows that each shift A, B, M,
// N by one electrode. The last row uses 3, 4, 5, 6, so every index stays below 8.
tarv::SurveyModel SmallProtocol() {
  tarv::SurveyModel m;
  tarv::apr p;
  for (int k = 0; k < 8; ++k) {
    tarv::elecrec e;
    e.x = 5.0 * k;
    e.label = k + 1;
    m.Electrodes.push_back(e);
    p.electrodes.push_back(k);
  }
  m.Profiles = {p};
  for (int k = 0; k < 4; ++k) {
    tarv::MeasurementRow r;
    r[tarv::col::A] = k;
    r[tarv::col::B] = k + 1;
    r[tarv::col::M] = k + 2;
    r[tarv::col::N] = k + 3;
    r[tarv::col::Profile] = 0;
    m.Measurements.push_back(r);
  }
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto f = tarv::ReadEraDataFile(bytes)) CheckSets(tarv::SplitEraSets(f->records), f->records);
  if (auto f = tarv::ReadMeri24File(bytes)) CheckSets(tarv::SplitMeri24Sets(f->records), f->records);

  tarv::DataImportSettings settings;
  settings.tables = tarv::SwitchModeTablesFor(tarv::kSwitchRudAbmn);
  settings.firstCurrentElectrode = 2;
  tarv::MeasurementSetWindow window;
  window.FormCreate(tarv::MakeSwitchModeSetup(tarv::kSwitchRudAbmn, false));
  tarv::PreselectedSetChooser chooser;
  for (int kind = 0; kind < 2; ++kind) {
    // Each import starts from a fresh protocol, because it works on the model it is given;
    // settings, window and chooser are shared by both passes.
    tarv::SurveyModel model = SmallProtocol();
    tarv::ScriptedPrompt prompt;
    prompt.AnswerYes();
    tarv::DataImportCall call{bytes, "f.txt", model, settings, window, chooser, prompt, false, {}};
    const tarv::DataImportResult r = kind == 0 ? tarv::ImportEraData(call) : tarv::ImportMeri24Data(call);
    // An import may fill the protocol's rows but must neither add nor drop one, and a refused
    // import must report no filled rows.
    if (model.Measurements.size() != 4) std::abort();
    if (!r.imported() && r.rowsFilled != 0) std::abort();
  }
  return 0;
}
