#pragma once
// The program's resource strings: a table of texts by identifier, read through one
// loader. When a window's translator handles resource strings, the loader gives
// each text in that translator's active language.
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarv {

class TtrCustomLang;

// A resource string as the program names it: an identifier of the table, or the
// text itself.
class ResStringRec {
 public:
  explicit ResStringRec(int identifier) : identifier_(identifier) {}
  explicit ResStringRec(std::string text) : holdsText_(true), text_(std::move(text)) {}
  bool HoldsText() const { return holdsText_; }
  int Identifier() const { return identifier_; }
  const std::string& Text() const { return text_; }

 private:
  int identifier_ = 0;
  bool holdsText_ = false;
  std::string text_;
};

// Sets the table's text for an identifier (the program does this at start).
void SetResourceString(int identifier, std::string text);

// The record's text (empty for an identifier the table lacks), replaced by its
// translation when a resource-string translator exists whose active language
// differs from its ResourceLanguageIndex and that holds a non-empty translation
// of exactly that text.
std::string TranslatedLoadResString(const ResStringRec& record);
std::string TranslatedLoadStr(int identifier);
// The text with "%s" and "%d" replaced by the arguments in turn ("%%" is "%").
std::string TranslatedFmtLoadStr(int identifier, std::initializer_list<std::string_view> arguments);

// The process's resource-string translator, or null. The first translator loaded
// with HandleResourceStrings becomes it; it stays until it is destroyed.
TtrCustomLang* ResourceStringTranslator();
// True when `translator` became it (there was none).
bool InstallResourceStringTranslator(TtrCustomLang* translator);
// The process has none afterwards when it was `translator`.
void ForgetResourceStringTranslator(TtrCustomLang* translator);

}  // namespace tarv
