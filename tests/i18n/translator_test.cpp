// The translator's properties, its one-per-window rule and what loading does.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "i18n/locale_settings.h"
#include "i18n/translator.h"
#include "platform/cp1251.h"

namespace tarv {
namespace {

using testing::Entry;
using testing::ErrorMessage;
using testing::FakeWindow;

// Pins down the state that loading starts from. Code that adds to the default lists or reorders
// them will show up here, as entries are checked by position.
TEST(Translator, ANewTranslatorHasTheMessageBoxEntriesAndItsDefaults) {
  FakeWindow window;
  TtrLang t(&window);
  const StringList& dialogs = *t.GetSectionList(stDlgsCaptions);
  ASSERT_EQ(dialogs.size(), 15u);
  EXPECT_EQ(dialogs[0], Entry({"Warning", "Warning"}));
  EXPECT_EQ(dialogs[4], Entry({"Yes", "&Yes"}));
  EXPECT_EQ(dialogs[12], Entry({"No To All", "N&o to All"}));
  EXPECT_EQ(dialogs[13], Entry({"Yes To All", "Yes to &All"}));
  EXPECT_EQ(dialogs[14], Entry({"Help", "&Help"}));
  // These sections start empty but do exist, so their pointers can be used directly.
  for (TStringsType s : {stCaptions, stHints, stDisplayLabels, stFonts, stMultiLines, stStrings, stOtherStrings,
                         stLocales, stCollections, stCharSets}) {
    EXPECT_TRUE(t.GetSectionList(s)->empty()) << SectionName(s);
  }
  // This one has no list at all. Callers have to test the pointer before using it.
  EXPECT_EQ(t.GetSectionList(stListView_TreeView_Items), nullptr);
  EXPECT_EQ(t.NumOfLanguages(), 1);
  EXPECT_EQ(t.ActiveLanguage(), 1);
  EXPECT_EQ(t.LangNames(), (StringList{"Language N1"}));
  EXPECT_EQ(t.Language(), "Language N1");
  EXPECT_EQ(t.LangDelim(), '\x01');
  EXPECT_EQ(t.ChangingCursor(), -1);
  EXPECT_EQ(t.StringsTypes(), (StringList{"TIB_STRINGLIST", "TSTRINGLIST"}));
  ASSERT_EQ(t.ExcludedProperties().size(), 20u);
  EXPECT_EQ(t.ExcludedProperties()[4], "HelpKeyword");
  EXPECT_EQ(t.ExcludedProperties()[19], "MasterFields");
  EXPECT_EQ(t.WideTextCharset(), 0);
}

// A translator registers with its window when constructed and signs off when destroyed.
TEST(Translator, OnlyOnePerWindow) {
  FakeWindow window;
  TtrLang first(&window);
  EXPECT_EQ(ErrorMessage([&] { TtrLang second(&window); }),
            "Only one TtrCustomLang component per Form/DataModule allowed!");
  // The failed construction must not disturb the registration of the first translator.
  EXPECT_EQ(window.Translator(), &first);
  FakeWindow other;
  {
    // Lives only to the end of this block, so its destructor runs before the checks that follow.
    TtrLang mine(&other);
  }
  EXPECT_EQ(other.Translator(), nullptr);
  // The window is free again, so a new translator is accepted.
  EXPECT_NO_THROW(TtrLang again(&other));
}

// Switching on appends 68 texts to the 15 message-box entries; switching off cuts the list back to
// those 15.
TEST(Translator, NeedAllDlgsKeepsAllEightyThreeDialogTexts) {
  FakeWindow window;
  TtrLang t(&window);
  t.SetNeedAllDlgs(true);
  // A reference, not a copy: the checks after switching off see the same list change its size.
  const StringList& dialogs = *t.GetSectionList(stDlgsCaptions);
  ASSERT_EQ(dialogs.size(), 83u);
  EXPECT_EQ(dialogs[15], Entry({"Open", "&Open"}));
  EXPECT_EQ(dialogs[26], Entry({"Define Custom Colors >>", "&Define Custom Colors >>"}));
  EXPECT_EQ(dialogs.back(), Entry({"Close", "Close"}));
  t.SetNeedAllDlgs(false);
  ASSERT_EQ(dialogs.size(), 15u);
  EXPECT_EQ(dialogs[14], Entry({"Help", "&Help"}));
}

TEST(Translator, TheStoredPropertiesOfEveryWindow) {
  FakeWindow window;
  // No resource is given, yet there are two languages where a plain new translator has one: they
  // come from the stored properties.
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(window, nullptr);
  EXPECT_FALSE(t->Loading());
  EXPECT_EQ(t->NumOfLanguages(), 2);
  EXPECT_EQ(t->LangNames(), (StringList{"Language N1", "Language N2"}));
  EXPECT_EQ(t->Language(), "Language N1");
  EXPECT_EQ(t->ActiveLanguage(), 1);
  EXPECT_EQ(t->LangDelim(), '\x01');
  EXPECT_EQ(t->Version(), "6.1.0.1");
  // Loading pads nothing: the message-box entries keep their one text.
  EXPECT_EQ((*t->GetSectionList(stDlgsCaptions))[4], Entry({"Yes", "&Yes"}));
}

// The resource is taken whole or not at all. A section that is present but empty still counts and
// clears the defaults.
TEST(Translator, LoadingReadsTheResourceAndAMalformedOneLeavesTheLists) {
  FakeWindow window;
  // The dialog section is named but has no lines. "Data set" is a literal of its own because its D
  // would otherwise be read as part of the hex escape before it.
  const std::string good = WrapTranslationData(
      Utf8ToCp1251("stCaptions\r\nTForm2\x01Сет измерений\x01" "Data set\x01\r\nstDlgsCaptions\r\n"));
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(window, &good);
  EXPECT_EQ(*t->GetSectionList(stCaptions), (StringList{Entry({"TForm2", "Сет измерений", "Data set"})}));
  // The fifteen default entries are gone, since the resource contains this section without any
  // line.
  EXPECT_TRUE(t->GetSectionList(stDlgsCaptions)->empty());
  // Needed before the next load: an assignment would build the new translator while the old one
  // still holds the window, and only one is allowed.
  t.reset();

  // One byte short is enough for the data to be refused. The captions stay empty, the default
  // dialog entries remain, and the two languages still come from the stored properties.
  std::string truncated = good.substr(0, good.size() - 1);
  t = LoadStoredTranslator(window, &truncated);
  EXPECT_TRUE(t->GetSectionList(stCaptions)->empty());
  EXPECT_EQ(t->GetSectionList(stDlgsCaptions)->size(), 15u);
  EXPECT_EQ(t->NumOfLanguages(), 2);
}

// Going down to one language drops the second text for good; going up again restores the name of
// the language but not its texts.
TEST(Translator, FewerLanguagesCutEveryEntryAfterTheLastText) {
  FakeWindow window;
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(window, nullptr);
  *t->GetSectionList(stCaptions) = {Entry({"Label1", "Задать ток, mА", "Set current, mA"}), "Short\x01only"};
  // "Short\x01only" has just one text and no closing delimiter, so there is nothing to cut and it
  // stays as it is.
  t->SetNumOfLanguages(1);
  EXPECT_EQ(*t->GetSectionList(stCaptions), (StringList{Entry({"Label1", "Задать ток, mА"}), "Short\x01only"}));
  EXPECT_EQ(t->LangNames(), (StringList{"Language N1"}));
  t->SetNumOfLanguages(2);
  EXPECT_EQ(t->LangNames(), (StringList{"Language N1", "Language N2"}));
  // The message-box entries get a place for the new language; captions stay.
  EXPECT_EQ((*t->GetSectionList(stDlgsCaptions))[4], Entry({"Yes", "&Yes", ""}));
  EXPECT_EQ((*t->GetSectionList(stCaptions))[0], Entry({"Label1", "Задать ток, mА"}));
}

// A refused value must leave the old one in place, so each error is followed by a look at the
// property. Not all setters complain: the default language and the version ignore a bad value
// silently.
TEST(Translator, InvalidValuesRaiseAndChangeNothing) {
  FakeWindow window;
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(window, nullptr);
  EXPECT_EQ(ErrorMessage([&] { t->SetNumOfLanguages(0); }),
            "0 - is not a valid property value !\rValue must be more than ZERO !");
  EXPECT_EQ(t->NumOfLanguages(), 2);
  EXPECT_EQ(ErrorMessage([&] { t->SetLanguage("Deutsch"); }), "Language name shall be included in LangNames property!");
  EXPECT_EQ(t->Language(), "Language N1");
  EXPECT_EQ(ErrorMessage([&] { t->SetResourceLanguageIndex(3); }),
            "3 - is not a valid property value!\rValue must be within [1..2]!");
  EXPECT_EQ(t->ResourceLanguageIndex(), 1);
  // 0xC0 is 192, above the limit of 127.
  EXPECT_EQ(ErrorMessage([&] { t->SetLangDelim(0xC0); }),
            "192 - is not a valid property value!\rValue must be within [1..127]!");
  EXPECT_EQ(t->LangDelim(), '\x01');
  // There are only two languages, so 3 is ignored and the default stays 1; the 2 that follows is
  // accepted.
  t->SetDefaultLanguage(3);
  EXPECT_EQ(t->DefaultLanguage(), 1);
  t->SetDefaultLanguage(2);
  EXPECT_EQ(t->DefaultLanguage(), 2);
  // The setter has no effect: the version reads the same afterwards.
  t->SetVersion("7.0");
  EXPECT_EQ(t->Version(), "6.1.0.1");
}

TEST(Translator, LanguageByNameSwitchesTheActiveLanguage) {
  FakeWindow window;
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(window, nullptr);
  // Names are matched without regard to case.
  t->SetLanguage("language n2");
  EXPECT_EQ(t->ActiveLanguage(), 2);
  // While loading an unknown name joins the names.
  TtrLang loading(nullptr);
  // In the loading state a name that is not in the list is no error, as the names may not be
  // complete yet. Outside it the same call raises one.
  loading.BeginLoading();
  loading.SetLanguage("Deutsch");
  EXPECT_EQ(loading.LangNames(), (StringList{"Language N1", "Deutsch"}));
  // The added name is second in the list, but the active language does not follow it.
  EXPECT_EQ(loading.ActiveLanguage(), 1);
}

TEST(Translator, LangNamesSetTheNumberOfLanguages) {
  FakeWindow window;
  TtrLang t(&window);
  // Three names make three languages; there is no need to set the number separately.
  t.SetLangNames({"Русский", "English", "Deutsch"});
  EXPECT_EQ(t.NumOfLanguages(), 3);
  EXPECT_EQ(t.Language(), "Русский");
}

// The delimiter is part of the stored entries, so changing it has to rewrite them, the default
// dialog texts included.
TEST(Translator, ANewDelimiterReplacesTheOldOneInEveryEntry) {
  FakeWindow window;
  TtrLang t(&window);
  *t.GetSectionList(stCaptions) = {Entry({"Label1", "a", "b"})};
  t.SetLangDelim('|');
  EXPECT_EQ((*t.GetSectionList(stCaptions))[0], "Label1|a|b|");
  EXPECT_EQ((*t.GetSectionList(stDlgsCaptions))[0], "Warning|Warning|");
  // Reading by position works with the new delimiter: index 0 gives the text of language 1.
  EXPECT_EQ(t.GetEntryText(*t.GetSectionList(stCaptions), 0, false), "a");
}

// Data saved with TAB separators: either with the TAB delimiter stored, or with
// delimiter 01h stored and TABs in the entries.
TEST(Translator, TabSeparatedDataLoadsWithTheDelimiterByte) {
  // In the first round the stored delimiter is TAB, so the dialog entry uses it too. In the second
  // it is 01h and only the captions contain TABs, which loading has to notice from the entries.
  for (bool storedTab : {true, false}) {
    FakeWindow window;
    TtrLang t(&window);
    t.BeginLoading();
    t.SetNumOfLanguages(2);
    t.SetLangDelim(storedTab ? 9 : 1);
    *t.GetSectionList(stCaptions) = {"Label1\tЗадать ток\tSet current\t", "Button1\tOk\t\t"};
    *t.GetSectionList(stDlgsCaptions) = {storedTab ? "Warning\tWarning\t" : "Warning\x01Warning\x01"};
    // The conversion takes place here, after the properties and lists are in, and the delimiter
    // ends up as 01h in both rounds.
    t.Loaded();
    EXPECT_EQ(t.LangDelim(), '\x01');
    // Each TAB becomes one delimiter, so the two closing TABs of Button1 still stand for an empty
    // second text.
    EXPECT_EQ(*t.GetSectionList(stCaptions),
              (StringList{Entry({"Label1", "Задать ток", "Set current"}), Entry({"Button1", "Ok", ""})}))
        << storedTab;
    EXPECT_EQ((*t.GetSectionList(stDlgsCaptions))[0], Entry({"Warning", "Warning"}));
  }
}

TEST(Translator, TabsInsideTextsStayWhenTheDataIsNotTabSeparated) {
  FakeWindow window;
  TtrLang t(&window);
  t.BeginLoading();
  t.SetNumOfLanguages(2);
  *t.GetSectionList(stCaptions) = {Entry({"Label1", "a\tb", "c"})};
  // The entry is already divided by 01h, so the TAB in "a\tb" is text and must survive.
  t.Loaded();
  EXPECT_EQ((*t.GetSectionList(stCaptions))[0], Entry({"Label1", "a\tb", "c"}));
}

TEST(Translator, ElevenLocalesGainTheMonthAndDayNames) {
  // These settings belong to the whole process. They are reset so that values left by another test
  // cannot reach the expected names.
  ProcessLocale() = LocaleSettings();
  FakeWindow window;
  TtrLang t(&window);
  t.BeginLoading();
  StringList& locales = *t.GetSectionList(stLocales);
  // Eleven is the one count that gets completed: it holds the keys up to the long time format and
  // lacks the four month and day lists.
  for (int k = 1; k <= 11; ++k) locales.push_back(Entry({LocaleKey(k), "x"}));
  t.Loaded();
  // 11 entries plus 4 lists of names give 15; the new ones take the positions 11 to 14.
  ASSERT_EQ(locales.size(), 15u);
  EXPECT_EQ(locales[11], Entry({"Short Month Names", "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec"}));
  EXPECT_EQ(locales[14], Entry({"Long Day Names", "Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday"}));

  // Any other count stays as it is.
  FakeWindow w2;
  // A second window is needed, as the first already has its translator.
  TtrLang ten(&w2);
  ten.BeginLoading();
  StringList& tenLocales = *ten.GetSectionList(stLocales);
  for (int k = 1; k <= 10; ++k) tenLocales.push_back(Entry({LocaleKey(k), "x"}));
  ten.Loaded();
  EXPECT_EQ(tenLocales.size(), 10u);
}

// Switching the option on with an empty list fills in all 15 locale entries, each with one text
// taken from the process settings.
TEST(Translator, ChangeLocalesFillsEmptyLocalesWithTheSavedValues) {
  ProcessLocale() = LocaleSettings();
  FakeWindow window;
  TtrLang t(&window);
  t.SetChangeLocales(true);
  const StringList& locales = *t.GetSectionList(stLocales);
  ASSERT_EQ(locales.size(), 15u);
  EXPECT_EQ(locales[0], Entry({"Currency String", "$"}));
  EXPECT_EQ(locales[2], Entry({"Decimal Separator", "."}));
  EXPECT_EQ(locales[10], Entry({"Long Time Format", "h:mm:ss AMPM"}));
}

TEST(Translator, ExcludedPropertiesRemoveTheirEntriesAtLoading) {
  FakeWindow window;
  TtrLang t(&window);
  t.BeginLoading();
  // The default exclusions are kept and "Text" is added; setting only "Text" would drop the
  // others.
  StringList excluded = InitialExcludedProperties();
  excluded.push_back("Text");
  t.SetExcludedProperties(excluded);
  // This excludes one property of one component, not the property everywhere.
  t.SetSmartExcludeProps({"Grid1.Cells"});
  *t.GetSectionList(stOtherStrings) = {Entry({"Edit1.Text", "1"}), Entry({"Edit2.Hint", "h"}),
                                       Entry({"Edit2.Name", "n"}), Entry({"Grid1.Cells", "c"}),
                                       Entry({"Form.FileName", "f"})};
  *t.GetSectionList(stMultiLines) = {Entry({"Memo1.Lines", "a"}), Entry({"Memo1.Lines.Text", "b"})};
  *t.GetSectionList(stCollections) = {Entry({"StatusBar1.Panels[0].Text", "p"}),
                                      Entry({"StatusBar1.Panels[0].Width", "w"}),
                                      Entry({"Grid1.Columns[0].FieldName", "f"})};
  t.Loaded();
  // Edit1.Text goes because of the added "Text", Grid1.Cells because of the pair above, Edit2.Name
  // and Form.FileName without anything added here. Only Edit2.Hint is left.
  EXPECT_EQ(*t.GetSectionList(stOtherStrings), (StringList{Entry({"Edit2.Hint", "h"})}));
  // The same exclusion of "Text" does not touch the multi-line section: Memo1.Lines.Text stays.
  EXPECT_EQ(*t.GetSectionList(stMultiLines), (StringList{Entry({"Memo1.Lines", "a"}), Entry({"Memo1.Lines.Text", "b"})}));
  // For collections the part after the last dot decides, so Panels[0].Text goes and
  // Panels[0].Width stays.
  EXPECT_EQ(*t.GetSectionList(stCollections), (StringList{Entry({"StatusBar1.Panels[0].Width", "w"})}));
}

// Some excluded properties stand for a whole section. "Font" clears the character sets along with
// the fonts, whereas "Charset" clears the character sets alone.
TEST(Translator, ExcludingASectionsPropertyClearsTheSection) {
  struct Case {
    const char* property;
    std::vector<TStringsType> cleared;
  };
  for (const Case& c : std::vector<Case>{{"Caption", {stCaptions}},
                                         {"Hint", {stHints}},
                                         {"DisplayLabel", {stDisplayLabels}},
                                         {"Font", {stFonts, stCharSets}},
                                         {"Charset", {stCharSets}}}) {
    FakeWindow window;
    TtrLang t(&window);
    t.BeginLoading();
    // All five sections are filled, so the loop at the end can also tell when a section was
    // cleared that should have stayed.
    for (TStringsType s : {stCaptions, stHints, stDisplayLabels, stFonts, stCharSets}) {
      *t.GetSectionList(s) = {Entry({"Label1", "x"})};
    }
    t.SetExcludedProperties({c.property});
    t.Loaded();
    for (TStringsType s : {stCaptions, stHints, stDisplayLabels, stFonts, stCharSets}) {
      const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), s) != c.cleared.end();
      EXPECT_EQ(t.GetSectionList(s)->empty(), cleared) << c.property << " " << SectionName(s);
    }
  }
}

// With this option loading empties both sections, the fifteen default dialog entries as well as
// the locale entry put in here.
TEST(Translator, ExtCommonStringsClearDialogsAndLocalesAtLoading) {
  FakeWindow window;
  TtrLang t(&window);
  t.BeginLoading();
  // Set while loading, since the clearing is expected from Loaded.
  t.SetOptions(loUseExtCommonStrings);
  *t.GetSectionList(stLocales) = {Entry({"Currency String", "р."})};
  t.Loaded();
  EXPECT_TRUE(t.GetSectionList(stDlgsCaptions)->empty());
  EXPECT_TRUE(t.GetSectionList(stLocales)->empty());
}

TEST(Translator, ARemovedComponentLeavesDoNotTranslate) {
  FakeWindow window;
  TtrLang t(&window);
  t.SetDoNotTranslate({"Label1", "Label2"});
  // Only a removal counts; the insertion of a component with that name changes nothing.
  t.Notification("label1", TOperation::opInsert);
  EXPECT_EQ(t.DoNotTranslate().size(), 2u);
  // The name is given in small letters and still removes "Label1".
  t.Notification("label1", TOperation::opRemove);
  EXPECT_EQ(t.DoNotTranslate(), (StringList{"Label2"}));
}

// "Name" is excluded only in this exact spelling, while "filename" and the component pairs ignore
// case. The pair given for Edit1 does not affect the same property of Edit2.
TEST(Translator, PropertyExclusionRules) {
  FakeWindow window;
  TtrLang t(&window);
  t.SetSmartExcludeProps({"Edit1.Text"});
  EXPECT_TRUE(t.IsPropertyExcluded("Edit2", "Name"));
  EXPECT_FALSE(t.IsPropertyExcluded("Edit2", "name"));  // only the exact name
  EXPECT_TRUE(t.IsPropertyExcluded("Edit2", "filename"));
  EXPECT_TRUE(t.IsPropertyExcluded("EDIT1", "text"));
  EXPECT_FALSE(t.IsPropertyExcluded("Edit2", "Text"));
  // The class name is compared without case but as a whole, so "TStrings" does not pass for
  // "TSTRINGLIST".
  EXPECT_TRUE(t.IsStringsType("TStringList"));
  EXPECT_FALSE(t.IsStringsType("TStrings"));
}

// A section is found by its name without the leading "st", in any case. Null means either an
// unknown name or a section without a list.
TEST(Translator, FindsSectionsByNameWithoutTheirPrefix) {
  TtrLang t(nullptr);
  EXPECT_EQ(t.FindSectionList("captions"), t.GetSectionList(stCaptions));
  EXPECT_EQ(t.FindSectionList("OtherStrings"), t.GetSectionList(stOtherStrings));
  EXPECT_EQ(t.FindSectionList("ListView_TreeView_Items"), nullptr);
  EXPECT_EQ(t.FindSectionList("stCaptions"), nullptr);
}

TEST(Translator, PropertyAccessByName) {
  FakeWindow window;
  auto& label = window.AddControl("Label1", "caption");
  label.AddString("Tag");
  window.FontOf(label).face = "Tahoma";
  window.FontOf(label).charset = 204;
  // The name ignores case, but the property's kind has to be in the given set. If a class name
  // follows, that must match too, again without case.
  EXPECT_TRUE(TtrCustomLang::HasProperty(&label, "caption", {PropertyKind::String}));
  EXPECT_FALSE(TtrCustomLang::HasProperty(&label, "Caption", {PropertyKind::Class}));
  EXPECT_TRUE(TtrCustomLang::HasProperty(&label, "Font", {PropertyKind::Class}, "tfont"));
  EXPECT_FALSE(TtrCustomLang::HasProperty(&label, "Font", {PropertyKind::Class}, "TStrings"));
  // A null object is allowed and simply has no such property.
  EXPECT_FALSE(TtrCustomLang::HasProperty(nullptr, "Font", {PropertyKind::Class}));
  EXPECT_EQ(TtrCustomLang::GetPropertyText(&label, "CAPTION"), "caption");
  TtrCustomLang::SetPropertyText(&label, "Tag", "7");
  // Setting a property the object lacks does nothing and raises nothing.
  TtrCustomLang::SetPropertyText(&label, "Missing", "7");
  EXPECT_EQ(label.Text("Tag"), "7");
  EXPECT_EQ(TtrCustomLang::GetFontName(&label), "Tahoma");
  EXPECT_EQ(TtrCustomLang::GetFontCharset(&label), 204);
  // Asking an object without a font for its font name gives an empty text, so callers need no
  // check beforehand.
  EXPECT_EQ(TtrCustomLang::GetFontName(&window.Add("Timer1")), "");
}

TEST(Translator, AWindowWithoutFontNeverAppliesFonts) {
  // Replaces the owner by a bare object without a font, while the controls of the window still
  // have theirs.
  struct NoFontWindow : FakeWindow {
    NoFontWindow() : FakeWindow("TDataModule1", "DataModule1") {}
    testing::FakeObject bare{"DataModule1", "TDataModule1"};
    HostObject& Owner() override { return bare; }
  } window;
  auto& label = window.AddControl("Label1");
  TtrLang t(&window);
  t.SetNumOfLanguages(2);
  *t.GetSectionList(stFonts) = {Entry({"Label1", "MS Sans Serif", "Tahoma"})};
  // Language 2 would give the label Tahoma. Its font must stay as it was, because the owner has
  // none.
  t.SetActiveLanguage(2);
  EXPECT_EQ(window.FontOf(label).face, "MS Sans Serif");
}

// The second argument of CharsetByName says whether case is ignored. An unknown name gives no
// value and an unknown number an empty name, so neither lookup throws.
TEST(Translator, CharsetTable) {
  EXPECT_EQ(CharsetNames().size(), 19u);
  EXPECT_EQ(CharsetByName("RUSSIAN_CHARSET", false), 204);
  EXPECT_EQ(CharsetByName("russian_charset", false), std::nullopt);
  EXPECT_EQ(CharsetByName("russian_charset", true), 204);
  EXPECT_EQ(CharsetByName("OEM_CHARSET", false), 255);
  EXPECT_EQ(CharsetName(77), "MAC_CHARSET");
  EXPECT_EQ(CharsetName(5), "");
}

}  // namespace
}  // namespace tarv
