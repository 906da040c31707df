// Exchange text and translation data from any bytes: reading, merging, importing
// and writing never crash, bulk operations always end, and the translator keeps
// one name per language.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fake_host.h"
#include "i18n/translator.h"

namespace {

void Check(const tarv::TtrCustomLang& t) {
  if (t.Suppressed()) std::abort();
  if (t.NumOfLanguages() < 1 || static_cast<std::size_t>(t.NumOfLanguages()) != t.LangNames().size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tarv::testing::FakeWindow window;
  window.AddControl("Label1", "a");
  window.AddList("ComboBox1", {"a", "b"}, 1);
  auto& bar = window.Add("StatusBar1", "TStatusBar");
  window.AddCollection(bar, "Panels", 2);
  std::unique_ptr<tarv::TtrLang> t = tarv::LoadStoredTranslator(window, nullptr);
  try {
    t->LoadAllStream(bytes, true);
    Check(*t);
    t->MergeAllStreamAndApply(bytes);
    Check(*t);
    std::string saved;
    t->SaveAllStream(saved, "~!@#");
    t->LoadAllStream(saved, true);
    Check(*t);
    t->SetActiveLanguage(t->NumOfLanguages());
  } catch (const tarv::ETranslationFileError&) {
    // A text the file cannot hold is refused, not written.
  } catch (const tarv::ELanguageError&) {
    // A language number the data does not have.
  }
  Check(*t);
  return 0;
}
