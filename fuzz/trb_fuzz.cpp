// TRB files from any bytes: a file is read or refused with a file error, never a
// crash, and a translator read from one keeps one name per language.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fake_host.h"
#include "i18n/translator.h"
#include "i18n/trb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tarv::testing::FakeWindow window;
  window.AddControl("Label1", "a");
  std::unique_ptr<tarv::TtrLang> t = tarv::LoadStoredTranslator(window, nullptr);
  tarv::TTRBFileManager manager;
  try {
    manager.LoadFromTRB(*t, "TForm2", bytes);
  } catch (const tarv::ETranslationFileError&) {
    // A wrong header, or a file that ends too soon.
  }
  if (t->Detached()) std::abort();
  if (static_cast<std::size_t>(t->NumOfLanguages()) != t->LangNames().size()) std::abort();
  return 0;
}
