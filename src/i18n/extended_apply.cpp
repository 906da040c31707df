// Writing the extended items: a property found by its path, its text converted to
// the property's kind.
#include <charconv>
#include <limits>

#include "i18n/locale_settings.h"
#include "i18n/locale_text.h"
#include "i18n/translator.h"
#include "platform/int_text.h"

namespace tarv {
namespace {

// An optional sign and decimal digits within 64 bits, leading blanks allowed.
std::optional<std::int64_t> ParseInt64Text(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // The sign is taken off by hand so that the digits can be read as unsigned, which leaves room
  // for the magnitude of the lowest negative value.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A digit must come straight after the sign, so an empty text, a lone "+" and "- 5" all end
  // here.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // The digits must run to the end of the text: "12 " and "12x" are refused, as is a number too
  // large for 64 unsigned bits.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // The negative side reaches one further: 9223372036854775808 passes with a minus sign and is
  // refused without one.
  if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
  // The minimum is returned directly because its magnitude has no positive int64 counterpart to
  // negate.
  if (negative) return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

// The comma text's lines over a list: replaced, appended, the rest cut.
void PutCommaText(HostStrings& list, std::string_view text) {
  // With two parsed lines over a list of three, entries 0 and 1 are overwritten and entry 2 is
  // deleted; no parsed lines empties the list.
  const StringList lines = ParseCommaText(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (static_cast<int>(i) < list.Count()) {
      list.Put(static_cast<int>(i), lines[i]);
    } else {
      list.Add(lines[i]);
    }
  }
  while (list.Count() > static_cast<int>(lines.size())) list.Delete(list.Count() - 1);
}

}  // namespace

// Walks the path one segment at a time and returns the object holding the last one, whose name
// goes to property. For "Grid.Columns[2].Title.Caption" it starts at component Grid, takes item 2
// of the collection Columns, moves on to Title and yields "Caption". The result is null, with
// property left unwritten, when there is no owner, no dot, or a step that leads nowhere.
HostObject* TtrCustomLang::FindExtendedTarget(std::string_view identifier, std::string* property) {
  if (!owner_) return nullptr;
  const std::size_t firstDot = identifier.find('.');
  if (firstDot == std::string_view::npos) return nullptr;
  const std::string cls = OwnerClassName();
  HostObject* current = identifier.substr(0, firstDot) == cls ? &OwnerObject()
                                                                : FindComponent(identifier.substr(0, firstDot));
  std::string_view rest = identifier.substr(firstDot + 1);
  while (current) {
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) break;
    const std::size_t open = rest.find('[');
    // Without a bracket this looks up the whole remaining path, and with one in a later segment it
    // spans a dot; the second lookup, up to the dot, covers both cases.
    HostProperty* p = current->FindProperty(rest.substr(0, open));
    if (!p) p = current->FindProperty(rest.substr(0, dot));
    if (!p || p->Kind() != PropertyKind::Class) return nullptr;
    current = p->Object();
    if (current && current->AsCollection()) {
      const std::size_t close = rest.find(']');
      // A missing or unreadable index leaves this empty, which ends the walk with null rather than
      // picking a default item.
      const std::optional<std::int32_t> index =
          open != std::string_view::npos && close != std::string_view::npos && close > open
              ? ParseInt32(rest.substr(open + 1, close - open - 1))
              : std::nullopt;
      HostCollection& items = *current->AsCollection();
      // An index outside the collection names no item.
      current = index && *index >= 0 && *index < items.Count() ? items.Item(*index) : nullptr;
    }
    rest.remove_prefix(dot + 1);
  }
  if (current && property) *property = std::string(rest.substr(rest.rfind('.') == std::string_view::npos ? 0 : rest.rfind('.') + 1));
  return current;
}

// Returns false when the target is not found, the property is not writable, or the text does not
// convert; a failed number conversion never reaches the setter.
bool TtrCustomLang::SetExtendedPropertyText(std::string_view identifier, std::string_view text) {
  std::string name;
  HostObject* target = FindExtendedTarget(identifier, &name);
  HostProperty* p = target ? target->FindTypedProperty(name) : nullptr;
  if (!p || !p->Writable()) return false;
  switch (p->TypeKind()) {
    case tkInteger: {
      std::int32_t value = 0;
      return TryStrToInt(text, value) && p->SetOrdinal(value);
    }
    case tkInt64: {
      const std::optional<std::int64_t> value = ParseInt64Text(text);
      return value && p->SetOrdinal(*value);
    }
    case tkChar:
    case tkString:
    case tkLString:
    case tkWChar:
    case tkWString:
      // A property whose type kind is textual can still report itself as a class, and then text is
      // not written to it.
      if (p->Kind() == PropertyKind::Class) return false;
      p->SetText(std::string(text));
      return true;
    case tkEnumeration:
      return p->SetEnumName(text);
    case tkFloat: {
      const std::optional<double> value = LocaleTextToFloat(text, ProcessLocale());
      return value && p->SetFloat(*value);
    }
    case tkSet:
      return p->SetSetText(text);
    case tkClass: {
      HostObject* object = p->Object();
      HostStrings* list = object ? object->AsStrings() : nullptr;
      // Among object properties only string lists can be filled from text.
      if (!list) return false;
      PutCommaText(*list, text);
      return true;
    }
    default:
      return false;
  }
}

// Picks each item's text in order: active language, default language if enabled, test mode text
// made from the first field, then that field itself under ttGetDefault.
void TtrCustomLang::ApplyExtendedTranslations() {
  // Identifiers are copied: a write may run code that changes the items.
  for (int i = 0; i < extended_.Count(); ++i) {
    const TtrExtendedItem& item = extended_.Items(i);
    const std::string values = item.Values;
    const std::string identifier = item.Identifier;
    // Language numbers count from 1 and fields from 0, so language 3 reads field 2.
    std::string text(LanguageField(values, langDelim_, activeLanguage_ - 1));
    if (useDefaultLanguage_ && text.empty() && activeLanguage_ != defaultLanguage_) {
      text = LanguageField(values, langDelim_, defaultLanguage_ - 1);
    }
    if (text.empty()) text = TestModeTextOf(LanguageField(values, langDelim_, 0));
    if (text.empty() && translateType_ == ttGetDefault) text = LanguageField(values, langDelim_, 0);
    // With no text found the property keeps its value. The result is ignored, so one failed item
    // does not stop the rest.
    if (!text.empty()) SetExtendedPropertyText(identifier, text);
  }
}

}  // namespace tarv
