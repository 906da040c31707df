// Gathering the window's current texts into the sections, and keeping the sections
// in step when components are removed, renamed or left untranslated.
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "i18n/name_index.h"
#include "i18n/translator.h"

namespace tarv {

namespace {

using i18n_detail::FoldEqual;
using i18n_detail::FoldHash;
using i18n_detail::SameText1251;
using i18n_detail::ContainsText1251;

bool InCollectList(const StringList& list, std::string_view text) { return ContainsText1251(list, text); }

// Sections keyed by component and property ("Memo1.Lines") rather than by component.
bool DottedSection(TStringsType section) {
  return section == stMultiLines || section == stOtherStrings || section == stCollections;
}

// The sections a removed or untranslated component's entries leave.
constexpr TStringsType kRemovalSections[] = {stCaptions,   stHints,        stDisplayLabels, stFonts,
                                             stMultiLines, stOtherStrings, stCharSets,      stCollections};

// A control run by an action takes its caption and hint from the action.
bool CollectActionOwns(HostObject& c) {
  // A control answers through HasAction; other objects, such as menu items, are recognised by a
  // class-typed "Action" property that currently holds an object. An empty Action property does
  // not count.
  if (c.IsControl() && c.HasAction()) return true;
  HostProperty* p = c.FindProperty("Action");
  return p && p->Kind() == PropertyKind::Class && p->Object();
}

bool IsTranslatorClass(const std::string& cls) {
  return cls == "TtrLang" || cls == "TtrCustomLang" || cls == "TtrLangDispatcher";
}

// Menu items, whose caption "-" makes a separator (QAction on the Qt host).
bool IsMenuItemClass(const std::string& cls) { return cls == "TMenuItem" || cls == "QAction"; }

// The text before the first "." or delimiter, whichever comes first.
std::string_view FirstKeyField(std::string_view entry, char delimiter) {
  // Without a "." or delimiter `end` is npos and the whole entry is returned. With "|" as
  // delimiter, "Memo1.Lines|a" and "Memo1|a" both give "Memo1", so one comparison serves dotted
  // and plain sections.
  const std::size_t end = entry.find_first_of(std::string{'.', delimiter});
  return entry.substr(0, end);
}

}  // namespace

// One gathering: the window's components by name, and for the section being
// gathered its entries by key and the parked entries by text (first match each, as
// a search from the start finds them), so that a window of thousands of
// components is not searched once per component.
class TtrCustomLang::Collector {
 public:
  explicit Collector(TtrCustomLang& t) : t_(t), d_(t.langDelim_) {}

  // Settles the window's own entries first, at the front of their sections, then prunes and
  // gathers section by section, and validates at the end. parked_ is emptied between these rounds
  // so that a text parked from one section cannot lend its translations to an entry of another.
  void Run() {
    StringList* s = t_.sections_.data();
    OwnerText(stCaptions, "Caption");
    OwnerText(stHints, "Hint");
    OwnerFont();
    t_.parked_.clear();
    // Component fonts are gathered only when the window itself has a TFont property named "Font".
    const bool hasFont = HasProperty(&t_.OwnerObject(), "Font", {PropertyKind::Class}, "TFont");
    const std::pair<TStringsType, const char*> texts[] = {
        {stCaptions, "Caption"}, {stHints, "Hint"}, {stDisplayLabels, "DisplayLabel"}};
    for (const auto& [section, property] : texts) {
      if (InCollectList(t_.excludedProperties_, property)) continue;
      t_.PruneSection(s[section], section);
      CollectTexts(section, property);
      t_.parked_.clear();
    }
    if (!InCollectList(t_.excludedProperties_, "Font") && hasFont) {
      t_.PruneSection(s[stFonts], stFonts);
      CollectFonts();
      // The character sets are pruned only after CollectFonts, which still reads the old entry of
      // a renamed component from that section to carry its values over.
      t_.PruneSection(s[stCharSets], stCharSets);
      t_.parked_.clear();
    }
    // Both list steps work on this section with the same parked entries and key map, so nothing
    // may prune or reindex another section between them.
    t_.PruneSection(s[stMultiLines], stMultiLines);
    CollectLists();
    CollectPropertiesLists();
    t_.parked_.clear();
    t_.PruneSection(s[stOtherStrings], stOtherStrings);
    CollectOtherStrings();
    t_.parked_.clear();
    t_.PruneSection(s[stCollections], stCollections);
    CollectCollections();
    t_.parked_.clear();
    // Pruning is over by now, so the object pointers put into the name map stay good through the
    // validation.
    LoadComponentsByName();
    for (TStringsType section : {stCaptions, stHints, stDisplayLabels, stFonts, stCharSets, stMultiLines,
                                 stOtherStrings, stCollections}) {
      Validate(section);
    }
    t_.RefreshExtendedTranslations();
  }

 private:
  StringList& List(TStringsType section) { return t_.sections_[section]; }

  // The host's objects last until its next listing, which pruning makes: each
  // step lists them again.
  void LoadComponents() { components_ = t_.owner_->Components(); }

  // Only validating looks components up by name.
  void LoadComponentsByName() {
    LoadComponents();
    byName_.clear();
    for (HostObject* c : components_) {
      const std::string name = c->Name();
      // emplace keeps the first component when two names are equal under the map's folding
      // comparison. Nameless components are left out, as no entry could refer to them.
      if (!name.empty()) byName_.emplace(name, c);
    }
  }

  // Builds the key, the text as language 1 and empty fields for the other languages, each field
  // closed by a delimiter. With three languages and "|" as delimiter, "Edit1" and "Name" give
  // "Edit1|Name|||".
  std::string NewEntry(std::string_view key, std::string_view text) const {
    std::string e(key);
    e += d_;
    e += text;
    e.append(static_cast<std::size_t>(t_.numOfLanguages_), d_);
    return e;
  }

  // The window's own caption or hint, first in its section under its class name.
  void OwnerText(TStringsType section, const char* property) {
    HostObject& owner = t_.OwnerObject();
    if (!HasProperty(&owner, property, {PropertyKind::String})) return;
    const std::string cls = owner.ClassName();
    StringList& list = List(section);
    // An exclusion of this class's property deletes the entry. A property excluded by its bare
    // name, or a window that is not translatable, only ends the step here and leaves an existing
    // entry alone.
    if (InCollectList(t_.smartExcludeProps_, cls + "." + property)) {
      t_.DeleteEntry(list, cls, section, property);
      return;
    }
    if (InCollectList(t_.excludedProperties_, property) || !t_.OwnerTranslatable()) return;
    const std::string text = ReadText(owner, property);
    // An empty text adds no entry when empties are skipped, and it does not blank the text of an
    // existing one either.
    if (t_.autoSkipEmpties_ && text.empty()) return;
    PlaceOwnerEntry(list, NewEntry(cls, text), text);
  }

  void OwnerFont() {
    HostObject& owner = t_.OwnerObject();
    if (!HasProperty(&owner, "Font", {PropertyKind::Class}, "TFont")) return;
    const std::string cls = owner.ClassName();
    StringList& fonts = List(stFonts);
    StringList& charsets = List(stCharSets);
    if (InCollectList(t_.smartExcludeProps_, cls + ".Font")) {
      t_.DeleteEntry(fonts, cls, stFonts, "Font");
      t_.DeleteEntry(charsets, cls, stCharSets, "Font");
      return;
    }
    if (InCollectList(t_.excludedProperties_, "Font") || !t_.OwnerTranslatable()) return;
    const std::string face = GetFontName(&owner);
    const std::string charset = CharsetName(GetFontCharset(&owner));
    // Both first keys are repaired before the lists are looked at, so that an entry still filed
    // under the window's name is found as its own and not doubled by a new one.
    RepairFirstKey(fonts, face);
    RepairFirstKey(charsets, charset);
    const bool withCharset = !InCollectList(t_.excludedProperties_, "Charset");
    if (fonts.empty()) {
      fonts.push_back(NewEntry(cls, face));
      if (withCharset) charsets.push_back(NewEntry(cls, charset));
    } else {
      if (!MentionsOwner(fonts.front())) {
        // The font and character set entries of the window go in together, both at the front,
        // where the later steps expect them. The character set is left out when "Charset" is
        // excluded.
        fonts.insert(fonts.begin(), NewEntry(cls, face));
        if (withCharset) charsets.insert(charsets.begin(), NewEntry(cls, charset));
      }
      if (charsets.empty() && withCharset) charsets.push_back(NewEntry(cls, charset));
    }
    // Only the face of the active language follows the window here; a character set entry that
    // already exists keeps its values.
    if (LanguageField(fonts.front(), d_, t_.activeLanguage_) != face) {
      SetLanguageField(fonts.front(), d_, t_.activeLanguage_, face);
    }
  }

  bool MentionsOwner(std::string_view entry) const {
    HostObject& owner = t_.OwnerObject();
    const std::string name = owner.Name();
    // A window without a name must skip the second search, because finding an empty string
    // succeeds in any entry.
    return entry.find(owner.ClassName()) != std::string_view::npos ||
           (!name.empty() && entry.find(name) != std::string_view::npos);
  }

  // The window's entry keyed by its name, or by another key but with its current
  // text, goes under its class name.
  void RepairFirstKey(StringList& list, std::string_view current) {
    if (list.empty()) return;
    HostObject& owner = t_.OwnerObject();
    const std::string cls = owner.ClassName();
    const std::string name = owner.Name();
    std::string& first = list.front();
    const std::string_view key = EntryKey(first, d_);
    const std::string_view text = LanguageField(first, d_, 1);
    const bool byName = !name.empty() && key == name;
    // The key is swapped and the language fields stay: for window Form1 of class TForm1,
    // "Form1|Main|Haupt|" becomes "TForm1|Main|Haupt|". An empty first text is no match, or an
    // entry without text would be taken for the window's whenever the current text is empty too.
    // The new string is complete before the assignment, so the views into the old one are not read
    // afterwards.
    if (byName || (key != cls && !text.empty() && text == current)) first = cls + first.substr(key.size());
  }

  void PlaceOwnerEntry(StringList& list, std::string entry, std::string_view text) {
    RepairFirstKey(list, text);
    if (list.empty()) {
      list.push_back(std::move(entry));
    } else if (!MentionsOwner(list.front())) {
      list.insert(list.begin(), std::move(entry));
    }
    // NewEntry fills language 1 only. With language 2 active, a fresh "TForm1|Main||" becomes
    // "TForm1|Main|Main|" here, while an existing entry gets just its active field updated.
    if (LanguageField(list.front(), d_, t_.activeLanguage_) != text) {
      SetLanguageField(list.front(), d_, t_.activeLanguage_, text);
    }
  }

  static std::string ReadText(HostObject& object, std::string_view property) {
    try {
      return GetPropertyText(&object, property);
    } catch (const std::exception&) {
      return {};  // an unreadable value counts as empty
    }
  }

  // The components gathering looks at.
  bool LookedAt(HostObject& c) const {
    const std::string cls = c.ClassName();
    if (IsTranslatorClass(cls)) return false;
    if (t_.doNotTranslate_.empty()) return true;
    // The list can name one component, as "Edit1", or a whole class, as "!TEdit".
    return !InCollectList(t_.doNotTranslate_, c.Name()) && !InCollectList(t_.doNotTranslate_, "!" + cls);
  }

  void IndexSection(TStringsType section) {
    const StringList& list = List(section);
    keys_.clear();
    keys_.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      // An entry without a delimiter has no key and stays out of the map. emplace keeps the first
      // of several equal keys, so later duplicates are never updated through the map.
      if (list[i].find(d_) != std::string::npos) keys_.emplace(std::string(EntryKey(list[i], d_)), i);
    }
    parkedTexts_.clear();
    for (std::size_t i = 0; i < t_.parked_.size(); ++i) {
      // Parked entries are found by the text they showed in the active language. One that has no
      // translation there is filed under its language 1 text instead.
      std::string_view text = LanguageField(t_.parked_[i], d_, t_.activeLanguage_);
      if (text.empty()) text = LanguageField(t_.parked_[i], d_, 1);
      parkedTexts_.emplace(std::string(text), i);
    }
  }

  enum class Gathered { Existing, FromParked, New, None };

  // Finds, updates or adds the entry of one text. `parkedKey` gets the key of the
  // parked entry a new one took its translations from.
  Gathered Gather(TStringsType section, const std::string& key, const std::string& text, bool mayAdd,
                  std::string* parkedKey = nullptr) {
    StringList& list = List(section);
    // The steps go from cheapest loss to greatest: an entry with this key is updated, otherwise a
    // parked entry with the same text lends its translations, and only then is a blank entry made.
    // keys_ and parkedTexts_ must belong to this section, so IndexSection has to run first.
    if (auto it = keys_.find(key); it != keys_.end()) {
      std::string& entry = list[it->second];
      // An empty text overwrites only language 1. While another language is active it is ignored,
      // so that a control that happens to be empty does not wipe a stored translation.
      if (LanguageField(entry, d_, t_.activeLanguage_) != text && (!text.empty() || t_.activeLanguage_ == 1)) {
        SetLanguageField(entry, d_, t_.activeLanguage_, text);
      }
      return Gathered::Existing;
    }
    // Callers that pass false still get the update above; they are only kept from adding an entry.
    if (!mayAdd) return Gathered::None;
    if (auto it = parkedTexts_.find(text); it != parkedTexts_.end()) {
      const std::string& parked = t_.parked_[it->second];
      if (parkedKey) *parkedKey = std::string(EntryKey(parked, d_));
      // Only the key changes: a parked "Edit1|Name|Nom|" gives the new component Edit2 the entry
      // "Edit2|Name|Nom|". The parked entry is not used up, so several new components with the
      // same text can each copy it.
      Append(list, key, key + parked.substr(parked.find(d_)));
      return Gathered::FromParked;
    }
    if (t_.autoSkipEmpties_ && text.empty()) return Gathered::None;
    Append(list, key, NewEntry(key, text));
    return Gathered::New;
  }

  void Append(StringList& list, const std::string& key, std::string entry) {
    list.push_back(std::move(entry));
    // Every addition during a gathering must enter the map too, or a second text with the same key
    // would add a second entry.
    keys_.emplace(key, list.size() - 1);
  }

  // Deleting shifts the positions the key map holds.
  void Delete(TStringsType section, const std::string& component, std::string_view property) {
    const std::size_t before = List(section).size();
    t_.DeleteEntry(List(section), component, section, property);
    // The maps are rebuilt only when an entry really went, as excluded properties without an entry
    // are the cheap case in a large window.
    if (List(section).size() != before) IndexSection(section);
  }

  void CollectTexts(TStringsType section, const char* property) {
    LoadComponents();
    IndexSection(section);
    for (HostObject* c : components_) {
      const std::string name = c->Name();
      if (name.empty() || !LookedAt(*c)) continue;
      HostProperty* p = c->FindProperty(property);
      // The name is compared again after the search, so that only the exact spelling counts as
      // this property.
      if (!p || p->Name() != property || p->Kind() != PropertyKind::String) continue;
      // Exclusion is tested before readability, so the entry of an excluded property goes even
      // when its value could not be read.
      if (t_.IsPropertyExcluded(name, property)) {
        Delete(section, name, property);
        continue;
      }
      if (!p->Readable() || !p->Writable()) continue;
      const std::string text = ReadValue(*p);  // found above: no second lookup
      // A menu separator has nothing to translate.
      if (section == stCaptions && text == "-" && IsMenuItemClass(c->ClassName())) continue;
      // A caption or hint that comes from an action gets no entry of its own, but an entry that is
      // already there is still kept up to date by Gather.
      const bool mayAdd = !((section == stCaptions || section == stHints) && CollectActionOwns(*c));
      Gather(section, name, text, mayAdd);
    }
  }

  void CollectFonts() {
    LoadComponents();
    IndexSection(stFonts);
    StringList& charsets = List(stCharSets);
    // keys_ serves the font section during this step, so the character sets need a map of their
    // own. It has to follow each addition and deletion in that list, because it holds positions.
    std::unordered_map<std::string, std::size_t> charsetKeys;
    Reindex(charsetKeys);
    for (HostObject* c : components_) {
      const std::string name = c->Name();
      if (name.empty() || !LookedAt(*c)) continue;
      HostProperty* p = c->FindProperty("Font");
      if (!p || p->Name() != "Font" || p->Kind() != PropertyKind::Class) continue;
      HostFont* font = p->Object() ? p->Object()->AsFont() : nullptr;
      if (!font) continue;
      // A control that takes its font from its parent has none of its own to translate, so its
      // entries leave both sections just as for an excluded font.
      if (t_.IsPropertyExcluded(name, "Font") || (c->IsControl() && c->ParentFont())) {
        Delete(stFonts, name, "Font");
        const std::size_t before = charsets.size();
        t_.DeleteEntry(charsets, name, stCharSets, "Font");
        if (charsets.size() != before) Reindex(charsetKeys);
        continue;
      }
      std::string parkedKey;
      const Gathered how = Gather(stFonts, name, font->FaceName(), true, &parkedKey);
      if (how == Gathered::None) continue;
      // An existing font entry normally has its character set already. If that one is missing, the
      // code below adds it from the component's current font.
      if (how == Gathered::Existing && charsetKeys.count(name)) continue;
      std::string entry = NewEntry(name, CharsetName(font->Charset()));
      if (how == Gathered::FromParked && !t_.IsPropertyExcluded(name, "Charset")) {
        // The renamed component keeps its character sets of every language.
        if (auto it = charsetKeys.find(parkedKey); it != charsetKeys.end()) {
          const std::string& old = charsets[it->second];
          // `parkedKey` is the old component name. If Label1 became Label2, the fields of "Label1"
          // are copied behind "Label2". The copy is finished before push_back, which may move the
          // strings and end the reference `old`.
          entry = name + old.substr(old.find(d_));
        }
      }
      charsets.push_back(std::move(entry));
      charsetKeys.emplace(name, charsets.size() - 1);
    }
  }

  // String lists: properties typed TStrings or one of StringsTypes, or holding a list.
  void CollectLists() {
    LoadComponents();
    IndexSection(stMultiLines);
    for (HostObject* c : components_) {
      const std::string name = c->Name();
      if (name.empty() || !LookedAt(*c) || c->ClassName() == "TFormStorage") continue;
      for (HostProperty* p : c->Properties()) {
        if (p->Kind() != PropertyKind::Class) continue;
        HostStrings* list = p->Object() ? p->Object()->AsStrings() : nullptr;
        if (!list) {
          const std::string type = p->TypeName();
          // A property of a list type that holds no list right now still passes, so that its entry
          // can be deleted if it is excluded. Nothing is gathered for it, as there are no lines to
          // read.
          if (!SameText1251(type, "TStrings") && !InCollectList(t_.stringsTypes_, type)) continue;
        }
        const std::string property = p->Name();
        if (t_.IsPropertyExcluded(name, property)) {
          Delete(stMultiLines, name, property);
          continue;
        }
        // CommaText packs the lines into one string, since a list takes one entry under a key such
        // as "Memo1.Lines".
        if (list) Gather(stMultiLines, name + "." + property, CommaText(CollectedLines(*list)), true);
      }
    }
  }

  // The string lists of components' "Properties" objects.
  void CollectPropertiesLists() {
    // Follows CollectLists: its listing and key map still hold.
    if (InCollectList(t_.excludedProperties_, "Properties")) return;
    for (HostObject* c : components_) {
      const std::string name = c->Name();
      if (name.empty() || !LookedAt(*c)) continue;
      HostObject* held = PropertiesObject(*c);
      if (!held) continue;
      for (HostProperty* p : held->Properties()) {
        HostStrings* list = p->Kind() == PropertyKind::Class && p->Object() ? p->Object()->AsStrings() : nullptr;
        if (!list) continue;
        const std::string property = "Properties." + p->Name();
        if (InCollectList(t_.excludedProperties_, property)) {
          Delete(stMultiLines, name, property);
        } else if (!InCollectList(t_.smartExcludeProps_, name + "." + property)) {
          Gather(stMultiLines, name + "." + property, CommaText(CollectedLines(*list)), true);
        }
      }
    }
  }

  // The object a class-typed property named exactly "Properties" holds, or null.
  static HostObject* PropertiesObject(HostObject& c) {
    HostProperty* p = c.FindProperty("Properties");
    return p && p->Name() == "Properties" && p->Kind() == PropertyKind::Class ? p->Object() : nullptr;
  }

  // Leaves out the component's name, which must not be translated, and the three properties that
  // have sections of their own.
  static bool OtherString(HostProperty& p) {
    if (p.Kind() != PropertyKind::String) return false;
    const std::string name = p.Name();
    return name != "Name" && !SameText1251(name, "Caption") && !SameText1251(name, "Hint") &&
           !SameText1251(name, "DisplayLabel");
  }

  // Every other string property; the window's own first, under its class name.
  void CollectOtherStrings() {
    LoadComponents();
    IndexSection(stOtherStrings);
    // The window is not among the components walked below under a name, so it is handled
    // separately, keyed by its class name like its entries in the other sections.
    if (t_.OwnerTranslatable()) OtherStringsOf(t_.OwnerObject(), t_.OwnerClassName());
    for (HostObject* c : components_) {
      const std::string name = c->Name();
      if (!name.empty() && LookedAt(*c)) OtherStringsOf(*c, name);
    }
  }

  void OtherStringsOf(HostObject& c, const std::string& key) {
    for (HostProperty* p : c.Properties()) {
      if (!OtherString(*p)) continue;
      const std::string property = p->Name();
      if (t_.IsPropertyExcluded(key, property)) {
        Delete(stOtherStrings, key, property);
      } else if (p->Readable() && p->Writable()) {
        Gather(stOtherStrings, key + "." + property, ReadValue(*p), true);
      }
    }
    HostObject* held = PropertiesObject(c);
    if (!held) return;
    for (HostProperty* p : held->Properties()) {
      // The filter of OtherString is not applied to the held object: a string property called
      // "Caption" there has no section of its own and is gathered as "Properties.Caption".
      if (p->Kind() != PropertyKind::String || !p->Readable() || !p->Writable()) continue;
      const std::string property = "Properties." + p->Name();
      if (t_.IsPropertyExcluded(key, property)) {
        Delete(stOtherStrings, key, property);
      } else {
        Gather(stOtherStrings, key + "." + property, ReadValue(*p), true);
      }
    }
  }

  // The string properties of collection items, and of the objects items hold.
  void CollectCollections() {
    LoadComponents();
    IndexSection(stCollections);
    std::unordered_set<const HostObject*> owned;
    auto ownedByWindow = [&](const HostObject* o) {
      // The set is filled at the first question, so windows whose collection items hold no objects
      // do not pay for it.
      if (owned.empty()) owned.insert(components_.begin(), components_.end());
      return owned.count(o) != 0;
    };
    for (HostObject* c : components_) {
      const std::string name = c->Name();
      if (name.empty() || !LookedAt(*c)) continue;
      for (HostProperty* p : c->Properties()) {
        HostCollection* coll = p->Kind() == PropertyKind::Class && p->Object() ? p->Object()->AsCollection() : nullptr;
        if (!coll) continue;
        const std::string property = p->Name();
        if (t_.IsPropertyExcluded(name, property)) {
          // The open "[" makes DeleteEntry match the entries of every item at once, such as
          // "Grid1.Columns[0].Title" and "Grid1.Columns[1].Title".
          Delete(stCollections, name, property + "[");
          continue;
        }
        for (int k = 0; k < coll->Count(); ++k) {
          HostObject* item = coll->Item(k);
          // Items are known by position, so a key reads "Grid1.Columns[0].Title", and a string
          // inside an object the item holds adds one more part, as in
          // "Grid1.Columns[0].Title.Text". Moving items therefore changes which entry belongs to
          // which item.
          const std::string itemKey = property + "[" + std::to_string(k) + "].";
          for (HostProperty* ip : item->Properties()) {
            const std::string itemProperty = ip->Name();
            const std::string key = name + "." + itemKey + itemProperty;
            if (ip->Kind() == PropertyKind::String) {
              if (!ip->Readable() || !ip->Writable()) continue;
              // The exclusion is asked for with the bare property name and no index, so one
              // exclusion covers that property in all items of the component's collections.
              if (t_.IsPropertyExcluded(name, itemProperty)) {
                Delete(stCollections, name, itemKey + itemProperty);
              } else {
                Gather(stCollections, key, ReadValue(*ip), true);
              }
              continue;
            }
            HostObject* held = ip->Kind() == PropertyKind::Class ? ip->Object() : nullptr;
            // An item may merely refer to another component of the window. That one is walked on
            // its own, and following the reference would file its texts a second time under the
            // item.
            if (!held || ownedByWindow(held)) continue;
            if (HostStrings* lines = held->AsStrings()) {
              Gather(stCollections, key, ListText(CollectedLines(*lines)), true);
              continue;
            }
            for (HostProperty* sp : held->Properties()) {
              if (sp->Kind() != PropertyKind::String || !sp->Readable() || !sp->Writable()) continue;
              if (t_.IsPropertyExcluded(name, sp->Name())) {
                Delete(stCollections, name, itemKey + itemProperty + "." + sp->Name());
              } else {
                Gather(stCollections, key + "." + sp->Name(), ReadValue(*sp), true);
              }
            }
          }
        }
      }
    }
  }

  static std::string ReadValue(HostProperty& p) {
    try {
      return p.Text();
    } catch (const std::exception&) {
      return {};  // an unreadable value counts as empty
    }
  }

  static StringList CollectedLines(const HostStrings& list) {
    StringList lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
    return lines;
  }

  void Reindex(std::unordered_map<std::string, std::size_t>& keys) const {
    keys.clear();
    const StringList& charsets = t_.sections_[stCharSets];
    for (std::size_t i = 0; i < charsets.size(); ++i) keys.emplace(std::string(EntryKey(charsets[i], d_)), i);
  }

  HostObject* ObjectNamed(std::string_view name) {
    HostObject& owner = t_.OwnerObject();
    // The window answers to its name as well as its class name, since entries may carry either,
    // and it is tried before the components. The name map must have been filled by
    // LoadComponentsByName.
    if (name == owner.Name() || name == owner.ClassName()) return &owner;
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }

  static bool ExpectedKind(TStringsType section, HostProperty& p) {
    // For collections only the outer property is looked up, and its existence is enough.
    if (section == stCollections) return true;
    const bool classKind = section == stFonts || section == stCharSets || section == stMultiLines;
    return classKind ? p.Kind() == PropertyKind::Class : p.Kind() == PropertyKind::String;
  }

  // Deletes entries whose component lacks the property they name.
  void Validate(TStringsType section) {
    // Indexed by section number, which needs captions, hints, display labels and fonts to be
    // sections 0 to 3 in this order. The character sets take the fifth element explicitly.
    static const char* const kProperty[] = {"Caption", "Hint", "DisplayLabel", "Font", "Font"};
    StringList& list = List(section);
    // Kept entries move down to position `w`, which preserves their order and avoids an erase per
    // dropped entry. The views of an entry are used only before it is moved.
    std::size_t w = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string_view entry = list[i];
      std::string_view component;
      std::string_view property;
      if (section == stMultiLines || section == stOtherStrings) {
        const std::string_view key = EntryKey(entry, d_);
        // "Combo1.Properties.Items" splits at its first dot into component "Combo1" and property
        // "Properties.Items"; Keep takes the second part apart. A key without a dot leaves the
        // property empty.
        const std::size_t dot = key.find('.');
        component = key.substr(0, dot);
        property = dot == std::string_view::npos ? std::string_view() : key.substr(dot + 1);
      } else if (section == stCollections) {
        const std::size_t dot = entry.find('.');
        component = entry.substr(0, dot);
        if (dot != std::string_view::npos) {
          property = entry.substr(dot + 1);
          // "Grid1.Columns[2].Title" is reduced to component "Grid1" and property "Columns". The
          // index is not compared with the number of items here.
          property = property.substr(0, property.find('['));
        }
      } else {
        component = EntryKey(entry, d_);
        property = kProperty[section == stCharSets ? 4 : static_cast<int>(section)];
      }
      if (Keep(section, component, property)) {
        if (w != i) list[w] = std::move(list[i]);
        ++w;
      }
    }
    list.resize(w);
  }

  bool Keep(TStringsType section, std::string_view component, std::string_view property) {
    if (component.empty()) return false;
    HostObject* object = ObjectNamed(component);
    if (!object) return false;
    const std::size_t dot = property.find('.');
    // A dotted property is followed one level down: for "Properties.Items" the component must have
    // "Properties", that must hold an object, and the object must have "Items". A missing link
    // anywhere drops the entry.
    HostProperty* p = object->FindProperty(property.substr(0, dot));
    if (p && dot != std::string_view::npos) {
      HostObject* held = p->Object();
      p = held ? held->FindProperty(property.substr(dot + 1)) : nullptr;
    }
    return p && ExpectedKind(section, *p);
  }

  TtrCustomLang& t_;
  // Copied at the start, so one gathering reads and writes its entries with a single delimiter
  // throughout.
  const char d_;
  // Borrowed pointers to the host's objects, good until the next listing.
  std::vector<HostObject*> components_;
  std::unordered_map<std::string, HostObject*, FoldHash, FoldEqual> byName_;
  // Key to position in the section indexed last. The comparison is exact, unlike the folding one
  // of byName_.
  std::unordered_map<std::string, std::size_t> keys_;
  // Text to position in parked_, rebuilt together with keys_.
  std::unordered_map<std::string, std::size_t> parkedTexts_;
};

// Gathers the window's texts through a Collector, which does nothing lasting of its own: its
// results are in the sections. Without an owner, or once detached, there is nothing to gather
// from. The exception flag is off for the duration and gets its former value back even after a
// failing step, because the handler below swallows standard exceptions.
void TtrCustomLang::CollectTranslations() {
  if (detached_ || !owner_) return;
  const bool raise = doRaiseExceptions_;
  doRaiseExceptions_ = false;
  try {
    Collector(*this).Run();
  } catch (const std::exception&) {
    // A failing step ends the gathering with what it has gathered.
  }
  doRaiseExceptions_ = raise;
  // A step that threw may have left entries parked, and they must not reach the next gathering.
  parked_.clear();
}

// Tells two cases apart for the caller: nullopt means the target or property is missing or cannot
// be read, while an empty string is a value, also given for a class-typed property that holds no
// string list. A string list comes back as comma text.
std::optional<std::string> TtrCustomLang::GetExtendedPropertyText(std::string_view identifier) {
  std::string name;
  HostObject* target = FindExtendedTarget(identifier, &name);
  HostProperty* p = target ? target->FindTypedProperty(name) : nullptr;
  if (!p || !p->Readable()) return std::nullopt;
  if (p->TypeKind() == tkClass) {
    HostObject* object = p->Object();
    HostStrings* list = object ? object->AsStrings() : nullptr;
    if (!list) return std::string();
    StringList lines;
    for (int i = 0; i < list->Count(); ++i) lines.push_back(list->Get(i));
    return CommaText(lines);
  }
  return p->ValueText();
}

void TtrCustomLang::RefreshExtendedTranslations() {
  // Runs backwards because deleting an item shifts those behind it, which have been handled by
  // then.
  for (int i = extended_.Count(); i-- > 0;) {
    TtrExtendedItem& item = extended_.Items(i);
    if (!FindExtendedTarget(item.Identifier)) {
      extended_.Delete(i);
      continue;
    }
    // A property the host cannot read keeps the texts it has.
    const std::optional<std::string> current = GetExtendedPropertyText(item.Identifier);
    // Values holds no key in front, so language n is field n - 1 here, where a section entry has
    // it at field n.
    if (!current || *current == LanguageField(item.Values, langDelim_, activeLanguage_ - 1)) continue;
    std::string values;
    // Rebuilds the fields of all languages with only the active one replaced: with three languages
    // and the second active, "Name|Nom||" and the current text "Titre" give "Name|Titre||". Values
    // is assigned last, since the other fields are read from it until then.
    for (int n = 1; n <= numOfLanguages_; ++n) {
      values += n == activeLanguage_ ? std::string_view(*current) : LanguageField(item.Values, langDelim_, n - 1);
      values += langDelim_;
    }
    item.Values = std::move(values);
  }
}

void TtrCustomLang::DeleteEntry(StringList& list, std::string_view componentName, TStringsType section,
                                std::string_view propertyName) {
  // The prefix depends on the section: "Button1|" for captions, where the property name plays no
  // part, "Memo1.Lines|" for lists and other strings, and "Grid1.Columns[" for collections. The
  // closing delimiter keeps Button1 from matching Button10. Collections have none, so one call can
  // take everything below a property.
  std::string prefix(componentName);
  if (DottedSection(section)) {
    prefix += '.';
    prefix += propertyName;
    if (section != stCollections) prefix += langDelim_;
  } else {
    prefix += langDelim_;
  }
  // Walking backwards lets the erase happen without skipping an entry. Outside collections the
  // walk ends after one deletion, which takes the last match if a key occurs twice.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (!list[i].starts_with(prefix)) continue;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    if (section != stCollections) return;
  }
}

void TtrCustomLang::RemoveComponentEntries(StringList& list, HostObject& component, TStringsType section,
                                           TOperation operation) {
  if (operation != TOperation::opRemove || !Designing()) return;
  // The window's entries are filed under its class name, those of a component under its own name.
  RemoveEntriesKeyed(list, &component == &OwnerObject() ? OwnerClassName() : component.Name(), DottedSection(section));
}

void TtrCustomLang::RemoveEntriesKeyed(StringList& list, std::string_view key, bool dotted) const {
  if (list.empty() || list.front().empty()) return;
  std::string prefix(key);
  // The separator belongs to the prefix, so removing Edit1 leaves the entries of Edit10 alone.
  // Unlike DeleteEntry, this takes every entry of the component, whatever the property.
  prefix += dotted ? '.' : langDelim_;
  std::erase_if(list, [&](const std::string& e) { return e.starts_with(prefix); });
}

void TtrCustomLang::RemoveRemovedComponentEntries(std::string_view componentName) {
  // The component is on its way out: only its name is left to go by.
  if (!Designing() || componentName.empty()) return;
  for (TStringsType s : kRemovalSections) RemoveEntriesKeyed(sections_[s], componentName, DottedSection(s));
  // Exclusions are written as "Component.Property", so they are matched with the dot like a dotted
  // section.
  RemoveEntriesKeyed(smartExcludeProps_, componentName, true);
}

void TtrCustomLang::ApplyDoNotTranslate() {
  if (!owner_ || !Designing()) return;
  auto removeAll = [&](HostObject& c) {
    for (TStringsType s : kRemovalSections) RemoveComponentEntries(sections_[s], c, s, TOperation::opRemove);
  };
  // A single listing serves the whole loop, as a new one would end the objects these pointers
  // refer to.
  const std::vector<HostObject*> components = owner_->Components();
  for (const std::string& name : doNotTranslate_) {
    if (name.starts_with("!T")) {
      // Only the "!" is cut off: "!TButton" is compared as class "TButton", and each component of
      // that class loses its entries.
      const std::string_view cls = std::string_view(name).substr(1);
      for (HostObject* c : components) {
        if (c->ClassName() == cls) removeAll(*c);
      }
    } else if (name == OwnerClassName()) {
      removeAll(OwnerObject());
    } else {
      // (FindComponent would list the components again, ending these.)
      for (HostObject* c : components) {
        // Names are compared without regard to ASCII case, and the search stops at the first
        // component that fits.
        if (SameTextAscii(c->Name(), name)) {
          removeAll(*c);
          break;
        }
      }
    }
  }
}

void TtrCustomLang::RenameComponent(std::string_view oldName, std::string_view newName) {
  if (oldName.empty() || oldName == newName) return;
  auto renameIn = [&](StringList& list, std::string_view from, std::string_view to) {
    for (std::string& e : list) {
      // The whole first field has to match, so renaming Edit1 leaves Edit10 alone. Only that field
      // is replaced: "Edit1.Text|Name|" becomes "Edit2.Text|Name|" and keeps its translations.
      if (FirstKeyField(e, langDelim_) == from) e.replace(0, from.size(), to);
    }
  };
  auto renameAll = [&](std::string_view from, std::string_view to) {
    for (StringList& list : sections_) renameIn(list, from, to);
    renameIn(doNotTranslate_, from, to);
    renameIn(smartExcludeProps_, from, to);
  };
  // The window's class name follows its name.
  if (owner_ && oldName == OwnerObject().Name()) {
    // Renaming the window from Form1 to Form2 also turns entries under TForm1 into TForm2, as its
    // own texts are filed under the class name. Entries under the plain name follow below.
    renameAll("T" + std::string(oldName), "T" + std::string(newName));
  }
  renameAll(oldName, newName);
  for (TtrExtendedItem& item : extended_) {
    const std::string& id = item.Identifier;
    // The dot must come right after the name, so "Edit10.Text" is not taken for a property of
    // Edit1. `id` refers to the string being assigned, which works because the new value is put
    // together first.
    if (id.size() > oldName.size() && id.starts_with(oldName) && id[oldName.size()] == '.') {
      item.Identifier = std::string(newName) + id.substr(oldName.size());
    }
  }
}

}  // namespace tarv
