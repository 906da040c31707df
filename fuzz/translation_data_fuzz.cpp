// Translation data from any bytes: reading never fails, switching the language of a
// window with such data never crashes, and what is read writes back to data that
// reads the same.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fake_host.h"
#include "i18n/translator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string_view payload = bytes;
  if (auto inner = tarv::UnwrapTranslationData(bytes)) payload = *inner;

  tarv::testing::FakeWindow window;
  window.AddControl("Label1", "a");
  window.AddList("ComboBox1", {"a", "b"}, 1);
  auto& bar = window.Add("StatusBar1", "TStatusBar");
  window.AddCollection(bar, "Panels", 2);
  const std::string resource = tarv::WrapTranslationData(payload);
  std::unique_ptr<tarv::TtrLang> t = tarv::LoadStoredTranslator(window, &resource);
  try {
    t->SetChangeLocales(true);
    t->SetActiveLanguage(2);
  } catch (const tarv::ELanguageError&) {
    // Data that names fewer languages is no crash.
  }

  tarv::TtrLang first(nullptr);
  first.ReadTranslationData(payload);
  std::ostringstream written;
  if (!first.WriteTranslationData(written).ok()) std::abort();
  tarv::TtrLang second(nullptr);
  second.ReadTranslationData(written.str());
  for (int s = 0; s < tarv::kSectionCount; ++s) {
    const auto section = static_cast<tarv::TStringsType>(s);
    const tarv::StringList* a = first.GetSectionList(section);
    const tarv::StringList* b = second.GetSectionList(section);
    if (a && *a != *b) std::abort();
  }
  return 0;
}
