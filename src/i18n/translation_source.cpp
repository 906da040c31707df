#include "i18n/translation_source.h"

#include <memory>
#include <set>
#include <sstream>
#include <unordered_set>

#include "i18n/host.h"
#include "i18n/mem_ini.h"
#include "i18n/translator.h"
#include "platform/cp1251.h"

namespace tarv {
namespace {

constexpr std::string_view kSourceLanguageNames = "Language names - for internal use only!";

// A window of the source's class whose components are the ones its keys name, so
// that the translator keeps every entry.
class StandIn : public HostObject {
 public:
  StandIn(std::string name, std::string className) : name_(std::move(name)), class_(std::move(className)) {}
  std::string Name() const override { return name_; }
  std::string ClassName() const override { return class_; }
  HostProperty* FindProperty(std::string_view) override { return nullptr; }

 private:
  std::string name_;
  std::string class_;
};

class StandInWindow : public TranslatorHost {
 public:
  // The owner's name stays empty; only its class name is given, which is what the keys are checked
  // against.
  explicit StandInWindow(std::string className) : owner_({}, std::move(className)) {}
  HostObject& Owner() override { return owner_; }
  // The pointers are borrowed: the components live as long as this window.
  std::vector<HostObject*> Components() override {
    std::vector<HostObject*> out;
    for (auto& c : components_) out.push_back(c.get());
    return out;
  }
  TtrCustomLang* Translator() const override { return translator_; }
  void SetTranslator(TtrCustomLang* t) override { translator_ = t; }
  void AddComponent(const std::string& name) {
    // The names are compared folded, so "Edit1" and "EDIT1" give one component, named as it was
    // first written.
    if (names_.insert(TMemIniFile::Fold(name)).second) components_.push_back(std::make_unique<StandIn>(name, "TComponent"));
  }

 private:
  StandIn owner_;
  std::vector<std::unique_ptr<StandIn>> components_;
  std::set<std::string> names_;
  TtrCustomLang* translator_ = nullptr;
};

Status Error(std::string_view file, std::size_t line, const std::string& what) {
  std::ostringstream s;
  s << file << ':' << line << ": " << what;
  return Status::Error(s.str());
}

// The first character of the line that Windows-1251 cannot hold, for the message.
std::string Unwritable(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t start = i;
    const char32_t cp = NextUtf8CodePoint(line, i);
    const std::string_view c = line.substr(start, i - start);
    if (cp == kInvalidCodePoint) return "a byte that is no UTF-8";
    // A character fits when it survives the way to Windows-1251 and back unchanged.
    if (Cp1251ToUtf8(Utf8ToCp1251(c)) != c) return "\"" + std::string(c) + "\"";
  }
  return {};
}

bool SourceStartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

}  // namespace

Status CompileTranslationSource(std::string_view className, std::string_view source, std::string_view fileName,
                                std::string& resource) {
  const std::string cls(className);
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);  // an editor's byte-order mark
  const StringList lines = ParseListText(source);
  // Declared before the translator, so it is destroyed after it: the translator's destructor still
  // calls the host.
  StandInWindow window(cls);

  std::set<std::string> known = {TMemIniFile::Fold("OPTIONS"), TMemIniFile::Fold("Extended"),
                                 TMemIniFile::Fold(kSourceLanguageNames)};
  for (int s = 0; s < kSectionCount; ++s) known.insert(TMemIniFile::Fold(ExchangeSectionName(static_cast<TStringsType>(s))));

  std::string section;  // folded; empty before the first header
  // Section and key together, so the same key may stand in several sections.
  std::set<std::pair<std::string, std::string>> seen;
  std::string bytes;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::size_t number = n + 1;
    if (std::string why = Unwritable(line); !why.empty()) {
      return Error(fileName, number, "the line holds " + why + ", which Windows-1251 text cannot hold");
    }
    // Comments and empty lines are encoded too; the translator gets the text line for line.
    bytes += Utf8ToCp1251(line);
    bytes += "\r\n";
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      section = TMemIniFile::Fold(std::string_view(line).substr(1, line.size() - 2));
      if (!known.contains(section)) return Error(fileName, number, "unknown section " + line);
      continue;
    }
    if (section.empty()) return Error(fileName, number, "a key before the first section is read by nobody");
    // Without an equals sign, find gives npos and the whole line is the key.
    const std::string key = line.substr(0, line.find('='));
    if (!seen.emplace(section, TMemIniFile::Fold(key)).second) {
      return Error(fileName, number, "the key \"" + key + "\" is given twice; only the last would count");
    }
    // Keys of this section must match the class name exactly; those of the text sections below may
    // differ in ASCII case.
    const bool extended = section == TMemIniFile::Fold("Extended");
    if (extended || section == TMemIniFile::Fold("OPTIONS") || section == TMemIniFile::Fold(kSourceLanguageNames)) {
      if (extended && !key.starts_with(cls + ".")) {
        return Error(fileName, number, "the key \"" + key + "\" does not start with \"" + cls + ".\" and would be skipped");
      }
      continue;
    }
    if (!SourceStartsWithNoCase(key, cls + ".")) {
      return Error(fileName, number, "the key \"" + key + "\" does not start with \"" + cls + ".\" and would be skipped");
    }
    // For the class TMain, the key "TMain.Edit1.Hint" leaves "Edit1.Hint", and the component added
    // is "Edit1".
    const std::string rest = key.substr(cls.size() + 1);
    window.AddComponent(rest.substr(0, rest.find('.')));
  }

  TtrLang t(&window);
  t.BeginLoading();
  SetStoredProperties(t);
  t.Loaded();
  // Set after Loaded, which returns early for a detached translator and would then skip its work
  // on the lists.
  t.SetDetached(true);  // nothing to write the texts into
  t.LoadAllStream(bytes, true);

  // SetStoredProperties has already set these two names, so a difference here comes from the
  // source.
  if (t.LangNames() != StringList{"Language N1", "Language N2"}) {
    return Error(fileName, 1, "the languages must be \"Language N1\" and \"Language N2\"");
  }
  TMemIniFile ini;
  ini.SetStrings(lines);
  for (int s = 0; s < kSectionCount; ++s) {
    const auto type = static_cast<TStringsType>(s);
    StringList keys;
    ini.ReadSection(ExchangeSectionName(type), keys);
    const StringList* list = t.GetSectionList(type);
    // GetSectionList gives no list for the last section, so a single key there is enough to fail.
    // Elsewhere the number of entries must equal the number of keys.
    if (!keys.empty() && (!list || list->size() != keys.size())) {
      return Error(fileName, 1, std::string("the section ") + ExchangeSectionName(type) + " is not read whole");
    }
  }
  if (!t.ParkedEntries().empty()) return Error(fileName, 1, "an entry was set aside");

  std::ostringstream payload;
  if (Status s = t.WriteTranslationData(payload); !s.ok()) return Error(fileName, 1, s.message());
  resource = WrapTranslationData(payload.str());
  return Status::Ok();
}

}  // namespace tarv
