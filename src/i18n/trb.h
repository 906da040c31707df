#pragma once
// TRB translation files: the stored translators of several windows in one file,
// found by the window's class name. Little-endian:
//   42 bytes   "TRB file: TtrLang binary translation data" and a zero byte
//   u16 r      number of windows
//   u16 m, m bytes   fixed language names, one per line
//   r times    u16 k, k bytes of a window class name, u32 offset of its record
// A record is a run of named values, each the name (a length byte and its
// letters), 0Ah, a u32 byte count and the bytes, ended by a zero byte: "LangNames"
// (one name per line), "TranslationData" (as a window's resource carries it) and
// "Extended" (exchange text of the extended items). Other values are passed over.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/translation_data.h"
#include "platform/string_list.h"

namespace tarv {

class TtrCustomLang;

inline constexpr std::string_view kTrbHeader{"TRB file: TtrLang binary translation data\0", 42};

// Translator classes by name, for making the stored translators of a file.
// "TtrLang" is there from the start; a name registered already keeps its maker.
using TranslatorFactory = std::function<std::unique_ptr<TtrCustomLang>()>;
void RegisterTranslatorClass(const std::string& name, TranslatorFactory factory);

class TTRBFileManager {
 public:
  std::string Header{kTrbHeader};
  // Sorted, each name once (ASCII case ignored).
  StringList FixedLanguages;
  StringList OwnerNames;

  // Loads `component` from the record of `formClassName`: the sections both have,
  // the window's own entry first in captions, hints, fonts and character sets,
  // then its language names and extended items. Nothing changes when the file has
  // no such record. Raises ETranslationFileError "Unrecognized stream format!" for
  // a wrong header, and for a file that cannot be read or ends too soon.
  void LoadFromFile(TtrCustomLang& component, std::string_view formClassName, const std::filesystem::path& file);
  void LoadFromTRB(TtrCustomLang& component, std::string_view formClassName, std::string_view stream);
  // Section `s` of `translator` from the file, through a temporary translator.
  void LoadSection(TStringsType s, const std::filesystem::path& file, std::string_view formClassName,
                   TtrCustomLang& translator);

  // Components the manager lists: those without a window are its own.
  void AddComponent(std::unique_ptr<TtrCustomLang> component);
  std::vector<const TtrCustomLang*> Components() const;
  void ClearComponents();
  // Header, fixed languages, owner names and copies of the components.
  void AssignTo(TTRBFileManager& destination) const;

 private:
  void LoadRecord(TtrCustomLang& component, std::string_view formClassName, std::string_view stream,
                  std::size_t offset);

  std::vector<std::unique_ptr<TtrCustomLang>> components_;
};

}  // namespace tarv
