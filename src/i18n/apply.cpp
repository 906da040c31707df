// Writing the active language into the window: the owner's texts, then each section.
#include <algorithm>
#include <filesystem>

#include "i18n/locale_settings.h"
#include "i18n/name_index.h"
#include "i18n/translator.h"
#include "platform/cp1251.h"
#include "platform/int_text.h"

namespace tarv {

using i18n_detail::NameIndex;

// One application of a language looks components up by name and character sets
// by key for every entry: both are mapped once (first occurrence, ASCII case
// ignored, as a search from the start would find them).
class TtrCustomLang::Pass {
 public:
  // Lists the owner's components and indexes their names and the character sets. With a pass
  // already active, or without an owner, it does nothing and owns_ stays false: an ApplySection
  // inside ApplyTranslation then shares the outer pass through pass_.
  explicit Pass(TtrCustomLang& t) : t_(t) {
    if (t.pass_ || !t.owner_) return;
    components_ = t.owner_->Components();
    componentNames_.reserve(components_.size());  // never grows: the index views these names
    names_ = NameIndex(components_.size());
    for (std::size_t i = 0; i < components_.size(); ++i) {
      componentNames_.push_back(components_[i]->Name());
      if (!componentNames_.back().empty()) names_.Add(componentNames_.back(), i);
    }
    const StringList& charsets = t.sections_[stCharSets];
    charsets_ = NameIndex(charsets.size());
    for (std::size_t i = 0; i < charsets.size(); ++i) charsets_.Add(EntryKey(charsets[i], t.langDelim_), i);
    // Published last: if collecting the names throws, pass_ is still null and no half-built index
    // is left behind.
    t.pass_ = this;
    owns_ = true;
  }
  ~Pass() {
    if (owns_) t_.pass_ = nullptr;
  }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;

  HostObject* Component(std::string_view name) const {
    const std::size_t i = names_.Find(name);
    return i == NameIndex::kNone ? nullptr : components_[i];
  }
  std::string_view CharsetText(std::string_view key, int language) const {
    const std::size_t i = charsets_.Find(key);
    if (i == NameIndex::kNone) return {};
    return LanguageField(t_.sections_[stCharSets][i], t_.langDelim_, language);
  }

  // The components pruning found for the entries of a list, by position, so that
  // applying the list right after does not look them up again.
  void Remember(const StringList& list, std::vector<HostObject*> found) {
    // The list is known by its address and its entries by position, so the memory holds as long as
    // no entry is added, dropped or moved.
    rememberedList_ = &list;
    remembered_ = std::move(found);
  }
  void Forget() { rememberedList_ = nullptr; }
  HostObject* Remembered(const StringList& list, std::size_t i) const {
    return rememberedList_ == &list && i < remembered_.size() ? remembered_[i] : nullptr;
  }

 private:
  TtrCustomLang& t_;
  bool owns_ = false;
  std::vector<HostObject*> components_;
  std::vector<std::string> componentNames_;
  NameIndex names_;
  NameIndex charsets_;
  const StringList* rememberedList_ = nullptr;
  std::vector<HostObject*> remembered_;
};

namespace {

// Without c the whole text comes back, whereas AfterFirst gives an empty one. For "A.B.C" and '.'
// the pair yields "A" and "B.C".
std::string_view BeforeFirst(std::string_view s, char c) { return s.substr(0, s.find(c)); }

std::string_view AfterFirst(std::string_view s, char c) {
  std::size_t p = s.find(c);
  return p == std::string_view::npos ? std::string_view() : s.substr(p + 1);
}

bool Contains(const StringList& list, std::string_view text) { return IndexOfText(list, text).has_value(); }

// A decimal item index; none for anything else.
std::optional<int> ParseIndex(std::string_view text) { return ParseInt32(text); }

// The full path a relative one stands for; backslashes of paths written on Windows
// count as separators.
std::string ExpandFileName(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return std::filesystem::absolute(std::filesystem::path(text)).lexically_normal().string();
}

// The first character of a text (a UTF-8 sequence).
std::string FirstChar(std::string_view text) {
  std::size_t end = 0;
  if (!text.empty()) NextUtf8CodePoint(text, end);
  return std::string(text.substr(0, end));
}

StringList Lines(const HostStrings& list) {
  StringList lines;
  const int n = list.Count();
  lines.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) lines.push_back(list.Get(i));
  return lines;
}

// Overwrites the lines the list has, appends the rest and cuts what is left over, so
// that a list control keeps its items where they stay.
void CopyLines(HostStrings& list, const StringList& lines) {
  // A sorted list picks its own positions, which would break the writing by index, so sorting is
  // off meanwhile and comes back on also when a call throws.
  const bool sorted = list.Sorted();
  if (sorted) list.SetSorted(false);
  try {
    const int wanted = static_cast<int>(lines.size());
    const int have = list.Count();
    // With 5 items and 3 lines, items 0 to 2 are overwritten, nothing is added, and items 4 and 3
    // are deleted.
    for (int i = 0; i < std::min(have, wanted); ++i) list.Put(i, lines[static_cast<std::size_t>(i)]);
    for (int i = have; i < wanted; ++i) list.Add(lines[static_cast<std::size_t>(i)]);
    while (list.Count() > wanted) list.Delete(list.Count() - 1);
  } catch (...) {
    if (sorted) list.SetSorted(true);
    throw;
  }
  if (sorted) list.SetSorted(true);
}

bool HoldsObject(HostObject& component, std::string_view property) {
  HostProperty* p = component.FindProperty(property);
  return p && p->Kind() == PropertyKind::Class && p->Object();
}

// Whether the component's caption and hint belong to an action.
bool ActionOwnsTexts(HostObject& component) {
  return (component.IsControl() && component.HasAction()) || HoldsObject(component, "Action");
}

// Removes the entries `drop` says so, keeping the order of the rest. Entries the
// step did not reach stay in place when `step` throws.
template <typename Step>
void Compact(StringList& list, std::size_t start, Step step) {
  // step(i) returns true to keep entry i and false to drop it, and runs once per entry in rising
  // order. w is where the next kept entry goes; it never passes i, so entries not yet visited are
  // still at their old positions. Of A, B, C with B dropped, C moves from 2 to 1 and the list is
  // cut to 2. A step that returns false may have moved the text out of list[i].
  std::size_t w = start;
  std::size_t i = start;
  try {
    for (; i < list.size(); ++i) {
      if (step(i)) {
        if (w != i) list[w] = std::move(list[i]);
        ++w;
      }
    }
  } catch (...) {
    // The entry whose step threw counts as kept, so the list closes up without losing it.
    for (; i < list.size(); ++i, ++w) {
      if (w != i) list[w] = std::move(list[i]);
    }
    list.resize(w);
    throw;
  }
  list.resize(w);
}

}  // namespace

HostObject* TtrCustomLang::FindComponent(std::string_view name) const {
  if (pass_) return pass_->Component(name);
  if (!owner_) return nullptr;
  for (HostObject* c : owner_->Components()) {
    if (SameTextAscii(c->Name(), name)) return c;
  }
  return nullptr;
}

std::string TtrCustomLang::GetEntryText(const StringList& list, int index, bool fallBack) const {
  return std::string(EntryTextView(list, index, fallBack));
}

// The view points into a list entry and is good until that entry changes; GetEntryText makes a
// copy instead. An index out of range gives an empty text. With fallBack, an empty active language
// gives way to language 1.
std::string_view TtrCustomLang::EntryTextView(const StringList& list, int index, bool fallBack) const {
  // These two sections can be lent by another translator. They are recognised by address, so a
  // copy of one is not redirected.
  if ((options_ & loUseExtCommonStrings) &&
      (&list == &sections_[stLocales] || &list == &sections_[stDlgsCaptions])) {
    bool borrowed = false;
    const TtrCustomLang* lender = Lender(list, borrowed);
    if (!lender) return {};
    if (lender != this) {
      const bool locales = &list == &sections_[stLocales];
      return lender->EntryTextView(lender->sections_[locales ? stLocales : stDlgsCaptions], index, fallBack);
    }
  }
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
  const std::string& entry = list[static_cast<std::size_t>(index)];
  std::string_view text = LanguageField(entry, langDelim_, activeLanguage_);
  if (text.empty() && fallBack) text = LanguageField(entry, langDelim_, 1);
  return text;
}

std::string TtrCustomLang::FindEntryText(const StringList& list, std::string_view key, int language) const {
  for (const std::string& entry : list) {
    if (SameTextAscii(EntryKey(entry, langDelim_), key)) return ExtractLanguageField(entry, langDelim_, language);
  }
  return {};
}

// The active language's text of an entry, with the fallbacks the properties ask for;
// a test-mode text is made in `scratch`.
std::string_view TtrCustomLang::EntryText(const StringList& list, std::size_t index, std::string& scratch) const {
  // Fallback order: the active language; the default language, if enabled and different; a
  // test-mode text made from language 1; with ttGetDefault, EntryTextView's own fallback to
  // language 1. A later step runs just when text is still empty. The result views a list entry or
  // scratch, so both must outlive it. index is not checked and must be in range.
  const std::string& entry = list[index];
  std::string_view text = LanguageField(entry, langDelim_, activeLanguage_);
  if (useDefaultLanguage_ && text.empty() && activeLanguage_ != defaultLanguage_) {
    text = LanguageField(entry, langDelim_, defaultLanguage_);
  }
  // Fonts, locale settings and character sets hold values rather than words to read, so no test
  // text is made for them.
  if (text.empty() && &list != &sections_[stFonts] && &list != &sections_[stLocales] &&
      &list != &sections_[stCharSets] && TestModeOn()) {
    scratch = TestModeTextOf(LanguageField(entry, langDelim_, 1));
    text = scratch;
  }
  if (text.empty() && translateType_ == ttGetDefault) text = EntryTextView(list, static_cast<int>(index), true);
  return text;
}

void TtrCustomLang::ApplyTranslation() {
  if (detached_ || !owner_) return;
  {
    // Kept open across the sections so that the ApplySection calls share its indexes; the block
    // closes it before OnChangeLanguage runs.
    Pass pass(*this);
    const std::string cls = OwnerClassName();
    const std::optional<int> charset = CharsetByName(pass_->CharsetText(cls, activeLanguage_), false);
    wideTextCharset_ = charset ? *charset : 1;

    if (translateExtendedFirst_ && sectionForChange_ == -1) ApplyExtendedTranslations();
    ApplyOwnerTexts();
    // A sectionForChange_ of -1 means the whole language; another value limits the run to the
    // sections that depend on it. The owner's texts and font are written in either case.
    auto changed = [&](std::initializer_list<int> sections) {
      return sectionForChange_ == -1 ||
             std::find(sections.begin(), sections.end(), sectionForChange_) != sections.end();
    };
    if (changed({stCaptions})) ApplySection(sections_[stCaptions], stCaptions);
    if (changed({stHints})) ApplySection(sections_[stHints], stHints);
    if (changed({stDisplayLabels})) ApplySection(sections_[stDisplayLabels], stDisplayLabels);
    // A change of character sets reapplies the fonts too, since ApplyFont takes the character set
    // from that section.
    if (changed({stFonts, stCharSets}) && !ownerWithoutFont_) ApplySection(sections_[stFonts], stFonts);
    ApplyOwnerFont();
    if (changed({stMultiLines})) ApplySection(sections_[stMultiLines], stMultiLines);
    if (changed({stOtherStrings})) ApplySection(sections_[stOtherStrings], stOtherStrings);
    if (changed({stLocales}) && changeLocales_) ApplySection(sections_[stLocales], stLocales);
    if (changed({stCollections})) ApplySection(sections_[stCollections], stCollections);
    if (!translateExtendedFirst_ && sectionForChange_ == -1) ApplyExtendedTranslations();
  }
  // After the pass: a handler may change the lists.
  if (OnChangeLanguage) OnChangeLanguage(*this);
}

// Writes the owner's own caption and hint. Its entry must come first in the list, under the class
// name, or the property is left alone. An entry such as "TForm1.Caption" in smartExcludeProps_
// also blocks it.
void TtrCustomLang::ApplyOwnerTexts() {
  HostObject& owner = OwnerObject();
  const std::string cls = owner.ClassName();
  try {
    for (auto [section, property] : {std::pair{stCaptions, "Caption"}, std::pair{stHints, "Hint"}}) {
      const StringList& list = sections_[section];
      if (list.empty() || !OwnerTranslatable() || Contains(smartExcludeProps_, cls + "." + property) ||
          !HasProperty(&owner, property, {PropertyKind::String})) {
        continue;
      }
      if (!SameTextAscii(EntryKey(list.front(), langDelim_), cls)) continue;
      std::string scratch;
      const std::string text(EntryText(list, 0, scratch));
      if (text.empty()) continue;
      if (HasProperty(&owner, "Action", {PropertyKind::Class}) && owner.IsControl() && owner.HasAction()) continue;
      owner.FindProperty(property)->SetText(text);
    }
  } catch (const std::exception&) {
    // The window keeps its designed caption and hint.
  }
}

// Face name and character set are independent: the face needs the owner's entry at the front of
// the font section, while the character set is looked up under the class name in its own section.
// An empty font section skips both.
void TtrCustomLang::ApplyOwnerFont() {
  HostObject& owner = OwnerObject();
  const std::string cls = owner.ClassName();
  const StringList& fonts = sections_[stFonts];
  if (fonts.empty() || !OwnerTranslatable() || Contains(smartExcludeProps_, cls + ".Font") ||
      !HasProperty(&owner, "Font", {PropertyKind::Class}, "TFont")) {
    return;
  }
  HostObject* held = owner.FindProperty("Font")->Object();
  HostFont* font = held ? held->AsFont() : nullptr;
  if (!font) return;
  if (SameTextAscii(EntryKey(fonts.front(), langDelim_), cls)) {
    std::string face = ExtractLanguageField(fonts.front(), langDelim_, activeLanguage_);
    if (face.empty() && translateType_ == ttGetDefault) face = GetEntryText(fonts, 0, true);
    if (!face.empty()) font->SetFaceName(face);
  }
  const std::string charsetText =
      pass_ ? std::string(pass_->CharsetText(cls, activeLanguage_))
            : FindEntryText(sections_[stCharSets], cls, activeLanguage_);
  if (std::optional<int> charset = CharsetByName(charsetText, false)) font->SetCharset(*charset);
}

// Prunes the section, then writes what is left. Called on its own it opens a pass itself, which is
// why pass_ is used below without a check. Pruning leaves the components it found in that pass.
void TtrCustomLang::ApplySection(StringList& list, TStringsType section) {
  if (!owner_) return;
  Pass pass(*this);
  PruneSection(list, section);
  if (list.empty()) return;
  if (section == stCollections) {
    ApplyCollections(list);
    return;
  }
  std::size_t start = 0;
  if ((section == stCaptions || section == stHints || section == stFonts) && owner_->OwnerIsForm() &&
      OwnerTranslatable() && list.front().find(OwnerClassName() + langDelim_) != std::string::npos) {
    start = 1;
  }
  for (std::size_t i = start; i < list.size(); ++i) ApplyEntry(list, i, section, pass_->Remembered(list, i));
}

void TtrCustomLang::ApplyEntry(StringList& list, std::size_t index, TStringsType section, HostObject* component) {
  const std::string_view key = EntryKey(list[index], langDelim_);
  std::string_view componentName = key;
  std::string_view propertyName;
  std::string_view subProperty;
  if (section == stMultiLines || section == stOtherStrings) {
    componentName = BeforeFirst(key, '.');
    propertyName = AfterFirst(key, '.');
    // For "Grid1.Title.Font" the parts are Grid1, Title and Font. A further dot would stay inside
    // subProperty.
    if (propertyName.find('.') != std::string_view::npos) {
      subProperty = AfterFirst(propertyName, '.');
      propertyName = BeforeFirst(propertyName, '.');
    }
  } else if (section <= stFonts) {
    // Indexed by the value of section, so the order must match the first four values of
    // TStringsType.
    static constexpr std::array<std::string_view, 4> kProperties = {"Caption", "Hint", "DisplayLabel", "Font"};
    propertyName = kProperties[static_cast<std::size_t>(section)];
  }
  if (!doNotTranslate_.empty() && Contains(doNotTranslate_, componentName)) return;
  std::string scratch;
  const std::string_view text = EntryText(list, index, scratch);
  if (section == stLocales) {
    ApplyLocale(key, text);
    return;
  }
  if (!component) component = FindComponent(componentName);
  if (!component) {
    HostObject& owner = OwnerObject();
    // These entries are for the owner itself; letter case counts here, unlike in FindComponent.
    if (componentName != owner.ClassName() && componentName != owner.Name()) return;
    component = &owner;
  }
  HostProperty* property = component->FindProperty(propertyName);
  if (!property || !property->Readable() || !property->Writable()) return;
  switch (section) {
    case stFonts:
      // For fonts and lines just EListError is swallowed, and another exception passes on to the
      // caller. The string branch swallows any std::exception, so one text that cannot be written
      // does not stop the section.
      try {
        ApplyFont(*component, componentName, *property, text);
      } catch (const EListError&) {
      }
      break;
    case stMultiLines:
      try {
        ApplyLines(*component, *property, subProperty, text);
      } catch (const EListError&) {
      }
      break;
    default:
      try {
        ApplyString(*component, *property, subProperty, section, text);
      } catch (const std::exception&) {
        // A text that cannot be written leaves the designed one.
      }
      break;
  }
}

void TtrCustomLang::ApplyFont(HostObject& component, std::string_view componentName, HostProperty& property,
                              std::string_view text) {
  HostObject* held = property.Kind() == PropertyKind::Class ? property.Object() : nullptr;
  HostFont* font = held ? held->AsFont() : nullptr;
  if (!font) return;
  // A control that follows its parent's font gets neither character set nor face, so that it goes
  // on inheriting both.
  const bool parentFont = component.IsControl() && component.ParentFont();
  const std::string charsetText = pass_ ? std::string(pass_->CharsetText(componentName, activeLanguage_))
                                        : FindEntryText(sections_[stCharSets], componentName, activeLanguage_);
  if (std::optional<int> charset = CharsetByName(charsetText, true); charset && !parentFont) {
    font->SetCharset(*charset);
  }
  if (!text.empty() && !parentFont) font->SetFaceName(std::string(text));
}

void TtrCustomLang::ApplyLines(HostObject& component, HostProperty& property, std::string_view subProperty,
                               std::string_view text) {
  if (text.empty()) return;
  HostStrings* lines = nullptr;
  HostObject* held = property.Object();
  if (!subProperty.empty()) {
    HostProperty* sub = held ? held->FindProperty(subProperty) : nullptr;
    HostObject* subHeld = sub ? sub->Object() : nullptr;
    lines = subHeld ? subHeld->AsStrings() : nullptr;
  } else {
    lines = held ? held->AsStrings() : nullptr;
  }
  // Equal content is left alone, which spares the control a rewrite. The comparison uses the comma
  // form because the entry's text is in that form.
  if (!lines || CommaText(Lines(*lines)) == text) return;
  const StringList wanted = ParseCommaText(text);
  if (!subProperty.empty()) {
    CopyLines(*lines, wanted);
    return;
  }
  const bool listControl = component.IsListControl();
  // Rewriting the items can disturb the selection, so the index is saved and set again afterwards.
  const int itemIndex = listControl ? component.ItemIndex() : -1;
  const bool wordWrap = component.IsMemo() && component.WordWrap();
  // Word wrap is off while CopyLines addresses lines by index, so that wrapping plays no part in
  // the line count.
  if (wordWrap) component.SetWordWrap(false);
  CopyLines(*lines, wanted);
  if (listControl) component.SetItemIndex(itemIndex);
  if (wordWrap) component.SetWordWrap(true);
}

void TtrCustomLang::ApplyString(HostObject& component, HostProperty& property, std::string_view subProperty,
                                TStringsType section, std::string_view text) {
  if (section == stOtherStrings && !subProperty.empty()) {
    HostObject* held = property.Object();
    HostProperty* target = held ? held->FindProperty(subProperty) : nullptr;
    if (target && target->Kind() == PropertyKind::String && !text.empty() && text != target->Text()) {
      target->SetText(std::string(text));
    }
    return;
  }
  if (text.empty() || property.Kind() != PropertyKind::String) return;
  const std::string current = property.Text();
  if (text == current) return;
  if (section == stDisplayLabels || section == stOtherStrings) {
    // A relative path stays when the value already holds it expanded.
    const bool relative = text.find("..") != std::string::npos || text.find(".\\") != std::string::npos;
    // The path is resolved against the current directory: from /app/bin, "..\data\a.txt" becomes
    // /app/bin/../data/a.txt and then /app/data/a.txt. If the property already holds that, writing
    // the relative form would undo the expansion.
    if (relative && ExpandFileName(std::string(text)) == current) return;
    property.SetText(std::string(text));
    return;
  }
  // Captions and hints get this far. A control that reports no action is written; otherwise an
  // object in the Action property means that the action supplies the text.
  if (!(component.IsControl() && !component.HasAction()) && HoldsObject(component, "Action")) return;
  property.SetText(std::string(text));
}

// Writes to the settings object that ProcessLocale returns, not to the owner. The key must equal a
// LocaleKey exactly; an unknown one leaves k at 0 and changes nothing. The case numbers are
// LocaleKey's, so the two must stay in step.
void TtrCustomLang::ApplyLocale(std::string_view key, std::string_view text) {
  if (text.empty()) return;
  int k = 0;
  for (int i = 1; i <= kLocaleKeyCount; ++i) {
    if (key == LocaleKey(i)) k = i;
  }
  LocaleSettings& l = ProcessLocale();
  auto names = [&](auto& target) {
    const StringList items = ParseCommaText(text);
    // With 3 items, the names from the fourth on stay as they are; items beyond the target's size
    // are dropped.
    for (std::size_t i = 0; i < items.size() && i < target.size(); ++i) target[i] = items[i];
  };
  switch (k) {
    case 1: l.CurrencyString = text; break;
    case 2: l.ThousandSeparator = FirstChar(text); break;
    case 3: l.DecimalSeparator = FirstChar(text); break;
    case 4: l.DateSeparator = FirstChar(text); break;
    case 5: l.ShortDateFormat = text; break;
    case 6: l.LongDateFormat = text; break;
    case 7: l.TimeSeparator = FirstChar(text); break;
    case 8: l.TimeAMString = text; break;
    case 9: l.TimePMString = text; break;
    case 10: l.ShortTimeFormat = text; break;
    case 11: l.LongTimeFormat = text; break;
    case 12: names(l.ShortMonthNames); break;
    case 13: names(l.LongMonthNames); break;
    case 14: names(l.ShortDayNames); break;
    case 15: names(l.LongDayNames); break;
    default: break;
  }
}

void TtrCustomLang::ApplyCollections(StringList& list) {
  // i is the position before compaction, the one Remembered counts by. Entries dropped here shift
  // the rest, so the remembered positions may no longer fit afterwards; PruneSection forgets them
  // before its next run.
  Compact(list, 0, [&](std::size_t i) { return ApplyCollectionEntry(list[i], i, list, pass_->Remembered(list, i)); });
}

// Key: component "." collection ["." sub-collection] "[" index "]." item property.
// An entry this window cannot resolve is deleted, a text that needs no change is not
// written.
bool TtrCustomLang::ApplyCollectionEntry(const std::string& entry, std::size_t index, const StringList& list,
                                         HostObject* component) {
  // In "Grid1.Columns[2].Title" the first dot is at 5 and the brackets are at 13 and 15, so
  // collection is characters 6 to 12, "Columns", the index text is "2", and itemProperty starts at
  // 15 + 2 = 17. Returning true keeps the entry; false deletes it without parking it.
  const std::string_view e = entry;
  const std::size_t dot = e.find('.');
  const std::size_t open = e.find('[');
  const std::size_t close = e.find(']');
  const std::string_view componentName = BeforeFirst(e, '.');
  std::string_view collection;
  std::string_view subCollection;
  if (dot != std::string_view::npos && open != std::string_view::npos && open > dot) {
    collection = e.substr(dot + 1, open - dot - 1);
    if (collection.find('.') != std::string_view::npos) {
      subCollection = AfterFirst(collection, '.');
      collection = BeforeFirst(collection, '.');
    }
  }
  std::string_view itemProperty;
  if (close != std::string_view::npos && close + 2 <= e.size()) {
    itemProperty = BeforeFirst(e.substr(close + 2), langDelim_);
  }

  if (!doNotTranslate_.empty() && Contains(doNotTranslate_, componentName)) return true;
  std::string scratch;
  const std::string_view text = EntryText(list, index, scratch);
  // Pruning looked the component up by the key's part before its first ".".
  if (!component || dot >= e.find(langDelim_)) component = FindComponent(componentName);
  // A missing component keeps the entry, whereas a missing property, index or item further down
  // deletes it.
  if (!component) return true;
  HostProperty* property = component->FindProperty(collection);
  if (!property) return false;
  // An index that is no number names no item.
  std::optional<int> item = std::nullopt;
  if (open != std::string::npos && close != std::string::npos && close > open) {
    item = ParseIndex(e.substr(open + 1, close - open - 1));
  }
  if (!item) return false;

  HostObject* holder = property->Object();
  HostObject* collectionObject = holder;
  if (!subCollection.empty()) {
    HostProperty* sub = holder ? holder->FindProperty(subCollection) : nullptr;
    collectionObject = sub ? sub->Object() : nullptr;
  }
  HostCollection* items = collectionObject ? collectionObject->AsCollection() : nullptr;
  if (!items || *item < 0 || *item >= items->Count()) return false;
  HostObject* target = items->Item(*item);
  if (!target) return false;

  // A dotted item property such as "Font.Name" goes one object deeper, and what follows the first
  // dot is looked up as one name. An empty or equal text still keeps the entry.
  if (subCollection.empty() && itemProperty.find('.') != std::string_view::npos) {
    HostProperty* first = target->FindProperty(BeforeFirst(itemProperty, '.'));
    if (!first || !first->Readable() || !first->Writable() || !first->Object()) return false;
    HostProperty* second = first->Object()->FindProperty(AfterFirst(itemProperty, '.'));
    if (!second || !second->Readable() || !second->Writable()) return false;
    if (second->Kind() == PropertyKind::String && !text.empty() && text != second->Text()) second->SetText(std::string(text));
    return true;
  }
  HostProperty* p = target->FindProperty(itemProperty);
  if (!p) return false;
  if (p->Kind() == PropertyKind::Class) {
    HostObject* held = p->Object();
    if (!held) return false;
    // A string list is compared and written in the list-text form, not the comma form of
    // ApplyLines. Other held objects receive nothing, but their entry stays.
    if (HostStrings* lines = held->AsStrings()) {
      if (!text.empty() && text != ListText(Lines(*lines))) CopyLines(*lines, ParseListText(text));
    }
    return true;
  }
  std::string current;
  if (p->Readable()) {
    try {
      // A read that throws counts as an empty value, so a text that is not empty is still written.
      current = p->Text();
    } catch (const std::exception&) {
      current.clear();
    }
  }
  if (!p->Readable() || !p->Writable()) return false;
  if (p->Kind() == PropertyKind::String && !text.empty() && text != current) p->SetText(std::string(text));
  return true;
}

// Takes out entries this owner cannot use and remembers the components of the rest. Removed
// entries differ in fate: those without a component go to parked_, while captions and hints that
// an action owns, and entries skipped as empty, are discarded.
void TtrCustomLang::PruneSection(StringList& list, TStringsType section) {
  if (section == stDlgsCaptions || section == stStrings || section == stLocales) return;
  if (!owner_) return;
  Pass pass(*this);
  // Old positions would mislead once entries move. If something below throws, nothing stays
  // remembered and later lookups go by name.
  pass_->Forget();
  // The component of each entry that stays, in step with the list.
  std::vector<HostObject*> found;
  found.reserve(list.size());
  if (section == stCollections) {
    PruneCollections(list, found);
  } else {
    HostObject& owner = OwnerObject();
    const std::string cls = owner.ClassName();
    std::size_t start = 0;
    // When the owner has the section's property, the first line is taken as the owner's own and
    // skips the component check, since its class name need not be found among the components.
    if ((section == stCaptions && HasProperty(&owner, "Caption", {PropertyKind::String})) ||
        (section == stHints && HasProperty(&owner, "Hint", {PropertyKind::String})) ||
        ((section == stFonts || section == stCharSets) &&
         HasProperty(&owner, "Font", {PropertyKind::Class}, "TFont"))) {
      start = std::min<std::size_t>(1, list.size());
    }
    // A null stands in for the skipped line so that found[i] still belongs to list[i].
    found.assign(start, nullptr);
    const bool dotted = section == stMultiLines || section == stOtherStrings || section == stCollections ||
                        section == stListView_TreeView_Items;
    Compact(list, start, [&](std::size_t i) {
      const std::string_view key = EntryKey(list[i], langDelim_);
      const std::string_view name = dotted ? BeforeFirst(key, '.') : key;
      HostObject* component = FindComponent(name);
      // A dotted entry under the owner's class stays, with a null component; ApplyEntry then
      // resolves it to the owner.
      if (!component && !(dotted && name == cls)) {
        parked_.push_back(std::move(list[i]));
        return false;
      }
      // (The whole key names the component here.)
      if ((section == stCaptions || section == stHints) && component && ActionOwnsTexts(*component)) return false;
      found.push_back(component);
      return true;
    });
  }
  if (autoSkipEmpties_) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string& e = list[i];
      // An entry goes when trimming removes more bytes than there are languages. With 2 languages
      // and 10 bytes, 10 - 2 - 1 = 7, so it is dropped at a trimmed length of 7 or less and kept
      // at 8. Signed arithmetic keeps a very short entry from wrapping round.
      const auto textLength = static_cast<long long>(e.size()) - numOfLanguages_ - 1;
      if (textLength >= static_cast<long long>(TrimText(e).size())) continue;
      if (w != i) {
        list[w] = std::move(list[i]);
        // found moves along with the list, or the components would end up beside the wrong
        // entries.
        found[w] = found[i];
      }
      ++w;
    }
    list.resize(w);
    found.resize(w);
  }
  // Recorded after both compactions, when the positions are final. ApplySection reads them through
  // its own pass; a pass opened here takes them away when it ends.
  pass_->Remember(list, std::move(found));
}

// Parks entries whose component is missing or whose item index is out of range. Where the
// collection or the index cannot be made out, the entry stays and ApplyCollectionEntry decides.
void TtrCustomLang::PruneCollections(StringList& list, std::vector<HostObject*>& found) {
  Compact(list, 0, [&](std::size_t i) {
    const std::string_view key = EntryKey(list[i], langDelim_);
    HostObject* component = FindComponent(BeforeFirst(key, '.'));
    if (!component) {
      parked_.push_back(std::move(list[i]));
      return false;
    }
    std::string_view rest = AfterFirst(key, '.');
    HostObject* object = component;
    // For "Grid1.Properties.Columns[2].Title" the 11 characters of "Properties." are removed, and
    // the search goes on inside the held object with "Columns[2].Title".
    if (rest.starts_with("Properties.")) {
      HostProperty* p = component->FindProperty("Properties");
      object = p ? p->Object() : nullptr;
      rest.remove_prefix(11);
    }
    if (object) {
      const std::string_view part = BeforeFirst(rest, '.');
      const std::size_t open = part.find('[');
      const std::string_view name = part.substr(0, open);
      HostProperty* p = object->FindProperty(name);
      HostObject* held = p && p->Name() == name ? p->Object() : nullptr;
      HostCollection* items = held ? held->AsCollection() : nullptr;
      // For the part "Columns[2]", open is 7 and the size 10, so the index text has 10 - 7 - 2 = 1
      // character. A key with a sub-collection has no bracket in this part, so its index is not
      // checked here.
      if (items && open != std::string_view::npos && part.size() >= open + 2) {
        // Items past the end, and the invalid negative ones, have nothing to receive a text.
        const std::optional<int> item = ParseIndex(part.substr(open + 1, part.size() - open - 2));
        if (item && (*item < 0 || *item >= items->Count())) {
          parked_.push_back(std::move(list[i]));
          return false;
        }
      }
    }
    found.push_back(component);
    return true;
  });
}

}  // namespace tarv
