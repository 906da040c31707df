/*
 * Finds the record of one window class in a TRB byte stream and copies what it stores into a live
 * translator. LoadFromFile reads the whole file, LoadFromTRB checks the header and walks the
 * directory, and LoadRecord parses the matching record into a second translator before the live
 * one is touched. That second translator comes from a registry of makers keyed by class name,
 * which AssignTo also uses for its copies. Malformed or short input ends in ETranslationFileError.
 */
#include "i18n/trb.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "i18n/name_index.h"
#include "i18n/translator.h"
#include "platform/cp1251.h"
#include "platform/file_io.h"

namespace tarv {
namespace {

using Registry = std::map<std::string, TranslatorFactory>;

Registry& Classes() {
  // Built on the first call, so a registration made during another file's static initialisation
  // still finds the built-in entry in place.
  static Registry registry = {{"TtrLang", [] { return std::unique_ptr<TtrCustomLang>(new TtrLang(nullptr)); }}};
  return registry;
}

[[noreturn]] void CutShort() { throw ETranslationFileError("The TRB file ends before its data does."); }

// Cursor over bytes it does not own. pos_ never passes the end, so Remaining() cannot wrap below
// zero, and each read checks the length before it moves.
class Reader {
 public:
  // A start exactly at the end is accepted; the first read then throws.
  explicit Reader(std::string_view bytes, std::size_t at = 0) : bytes_(bytes), pos_(at) {
    if (at > bytes.size()) CutShort();
  }
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  unsigned Byte() {
    if (Remaining() < 1) CutShort();
    return static_cast<unsigned char>(bytes_[pos_++]);
  }
  std::uint32_t Little(int size) {
    if (Remaining() < static_cast<std::size_t>(size)) CutShort();
    std::uint32_t v = 0;
    // Goes from the last byte down so the first ends up lowest: 2A 01 gives 0x01, then 0x012A,
    // which is 298.
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[pos_ + static_cast<std::size_t>(i)]);
    pos_ += static_cast<std::size_t>(size);
    return v;
  }
  // The result points into the caller's buffer and is valid only as long as that buffer is.
  std::string_view Bytes(std::size_t n) {
    if (Remaining() < n) CutShort();
    std::string_view out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_;
};

StringList Lines(std::string_view bytes) { return ParseListText(Cp1251ToUtf8(bytes)); }

}  // namespace

void RegisterTranslatorClass(const std::string& name, TranslatorFactory factory) {
  Classes().try_emplace(name, std::move(factory));
}

void TTRBFileManager::LoadFromFile(TtrCustomLang& component, std::string_view formClassName,
                                   const std::filesystem::path& file) {
  std::string bytes;
  if (Status s = ReadWholeFile(file, bytes); !s.ok()) throw ETranslationFileError(s.message());
  LoadFromTRB(component, formClassName, bytes);
}

void TTRBFileManager::LoadFromTRB(TtrCustomLang& component, std::string_view formClassName,
                                  std::string_view stream) {
  Reader r(stream);
  std::string collected;
  // Stops after the zero byte, which is part of the comparison with Header. The limit of 3 leaves
  // two bytes for the count that follows; a stream without a zero byte fails the comparison.
  while (r.Remaining() >= 3) {
    const char c = static_cast<char>(r.Byte());
    collected += c;
    if (c == '\0') break;
  }
  if (collected != Header) throw ETranslationFileError("Unrecognized stream format!");
  const std::uint32_t count = r.Little(2);
  const std::uint32_t fixedLength = r.Little(2);
  StringList fixed = Lines(r.Bytes(fixedLength));
  // std::unique drops only neighbours, so equal names must first be brought together. The stable
  // sort keeps file order among them, so the earliest spelling survives.
  std::stable_sort(fixed.begin(), fixed.end(), [](const std::string& a, const std::string& b) {
    return TMemIniFile::Fold(a) < TMemIniFile::Fold(b);
  });
  fixed.erase(std::unique(fixed.begin(), fixed.end(),
                          [](const std::string& a, const std::string& b) { return SameTextAscii(a, b); }),
              fixed.end());
  FixedLanguages = std::move(fixed);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string name = Cp1251ToUtf8(r.Bytes(r.Little(2)));
    // Read for every entry passed, matching or not, to bring the cursor to the next one. It counts
    // from the start of the stream.
    const std::uint32_t offset = r.Little(4);
    // The match is exact, case included, and the first one wins.
    if (name == formClassName) {
      LoadRecord(component, formClassName, stream, offset);
      return;
    }
  }
}

// Parsing fills only the temporary translator, so a record that throws halfway leaves the
// component's sections, languages and extended items as they were.
void TTRBFileManager::LoadRecord(TtrCustomLang& component, std::string_view formClassName, std::string_view stream,
                                 std::size_t offset) {
  auto maker = Classes().find(component.ClassName());
  if (maker == Classes().end()) {
    throw ETranslationFileError(std::string("Unable to obtain ") + component.ClassName() +
                                " class reference! Do not mix the two component libraries of the toolkit in one "
                                "application.");
  }
  std::unique_ptr<TtrCustomLang> stored = maker->second();
  const bool wasDetached = component.detached_;
  component.detached_ = true;
  stored->detached_ = true;
  // Puts the flag back on every way out, exceptions included.
  struct Restore {
    TtrCustomLang& c;
    bool detached;
    ~Restore() { c.detached_ = detached; }
  } restore{component, wasDetached};

  Reader r(stream, offset);
  StringList names;
  for (unsigned length; (length = r.Byte()) != 0;) {
    const std::string_view name = r.Bytes(length);
    if (r.Byte() != 0x0A) throw ETranslationFileError("Unrecognized stream format!");
    // The value is taken by its count before its name is looked at, so an unknown one is stepped
    // over.
    const std::string_view value = r.Bytes(r.Little(4));
    if (name == "LangNames") {
      // Kept aside until the whole record is read, so the languages are set last wherever this
      // value stands.
      names = Lines(value);
    } else if (name == "TranslationData") {
      stored->ReadTranslationData(value);
    } else if (name == "Extended") {
      TtrCustomLang::ReadExtendedText(stored->extended_, stored->langDelim_, formClassName, value);
    }
  }
  // A record naming no language leaves the translator's languages alone.
  if (!names.empty()) stored->SetLangNames(names);


  const std::string own = std::string(formClassName) + stored->langDelim_;
  for (int i = 0; i < kSectionCount; ++i) {
    const auto s = static_cast<TStringsType>(i);
    StringList* to = component.GetSectionList(s);
    const StringList* from = stored->GetSectionList(s);
    if (!to || !from) continue;
    *to = *from;
    if (s == stCaptions || s == stHints || s == stFonts || s == stCharSets) {
      // Moves the window's own entry to the front and keeps the others in order: A, B, own, C
      // becomes own, A, B, C. The std::min keeps the start inside an empty list.
      auto first = std::find_if(to->begin() + std::min<std::ptrdiff_t>(1, std::ssize(*to)), to->end(),
                                [&](const std::string& e) { return e.starts_with(own); });
      if (first != to->end()) std::rotate(to->begin(), first, first + 1);
    }
  }
  if (!names.empty()) component.SetLangNames(stored->LangNames());
  component.extended_ = stored->extended_;
}

// Only the one section is assigned, and a load that throws does so before the translator changes.
// Strings also need their indexes rebuilt to match the new list.
void TTRBFileManager::LoadSection(TStringsType s, const std::filesystem::path& file, std::string_view formClassName,
                                  TtrCustomLang& translator) {
  std::unique_ptr<TtrCustomLang> temp = translator.NewTemporary();
  LoadFromFile(*temp, formClassName, file);
  StringList* to = translator.GetSectionList(s);
  const StringList* from = temp->GetSectionList(s);
  if (to && from) *to = *from;
  if (s == stStrings) translator.RebuildStringIndexes();
}

void TTRBFileManager::AddComponent(std::unique_ptr<TtrCustomLang> component) {
  components_.push_back(std::move(component));
}

// The pointers stay owned by the manager and die with ClearComponents.
std::vector<const TtrCustomLang*> TTRBFileManager::Components() const {
  std::vector<const TtrCustomLang*> out;
  for (const auto& c : components_) out.push_back(c.get());
  return out;
}

void TTRBFileManager::ClearComponents() { components_.clear(); }

void TTRBFileManager::AssignTo(TTRBFileManager& destination) const {
  // Without this, ClearComponents would empty the very list about to be copied.
  if (&destination == this) return;
  destination.Header = Header;
  destination.FixedLanguages = FixedLanguages;
  destination.OwnerNames = OwnerNames;
  destination.ClearComponents();
  for (const auto& c : components_) {
    auto maker = Classes().find(c->ClassName());
    // An unregistered class is copied as a plain TtrCustomLang here, whereas LoadRecord throws for
    // it.
    std::unique_ptr<TtrCustomLang> copy =
        maker != Classes().end() ? maker->second() : std::unique_ptr<TtrCustomLang>(new TtrCustomLang(nullptr));
    copy->langDelim_ = c->langDelim_;
    copy->sections_ = c->sections_;
    copy->SetLangNames(c->LangNames());
    copy->extended_ = c->extended_;
    destination.AddComponent(std::move(copy));
  }
}

void LoadSectionFromTrb(TtrCustomLang& translator, TStringsType s, const std::filesystem::path& file) {
  const std::string cls = translator.Owner() ? translator.Owner()->Owner().ClassName() : std::string();
  TTRBFileManager().LoadSection(s, file, cls, translator);
}

void TtrCustomLang::LoadFromTrb(const std::filesystem::path& file) {
  TTRBFileManager manager;
  LoadFromTrb(file, manager);
}

void TtrCustomLang::LoadFromTrb(const std::filesystem::path& file, TTRBFileManager& manager) {
  // Without an owner there is no window class to look up, so the file is not even opened.
  if (!owner_) return;
  manager.LoadFromFile(*this, OwnerClassName(), file);
  // The indexes must match the loaded strings before ApplyAll runs. A failed load throws past both
  // steps.
  RebuildStringIndexes();
  ApplyAll();
}

}  // namespace tarv
