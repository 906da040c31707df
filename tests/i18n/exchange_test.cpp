// The text exchange format: reading and writing a window's sections, whole files,
// merges and the extended items.
#include <gtest/gtest.h>

#include "exchange_text.h"
#include "fake_host.h"
#include "i18n/translator.h"
#include "platform/cp1251.h"

namespace tarv {
namespace {

using testing::Entry;
using testing::ErrorMessage;
using testing::FakeWindow;

using testing::File;
using testing::FileLines;
using testing::WithNamesAndOptions;

// The measurement-set window with two languages, as its resource leaves it.
struct Window {
  // The controls exist before the translator is loaded. The status bar gets two panels, so that
  // collection entries with index 0 and 1 have something to refer to.
  Window() {
    window.AddControl("Label1", "Задать ток, mА");
    window.AddControl("Button1", "Ok");
    auto& bar = window.Add("StatusBar1", "TStatusBar");
    window.AddCollection(bar, "Panels", 2);
    t = LoadStoredTranslator(window, nullptr);
  }
  // The pointer is not checked. A section without a list, such as stListView_TreeView_Items, must
  // be asked for through GetSectionList or the stream methods.
  StringList& List(TStringsType s) { return *t->GetSectionList(s); }

  FakeWindow window;
  std::unique_ptr<TtrLang> t;
};

TEST(Exchange, ASavedSectionHoldsTheWindowsTextsAndLanguageNames) {
  Window w;
  w.List(stCaptions) = {Entry({"TForm2", "Сет измерений", "Data set"}),
                        Entry({"Label1", "Задать ток, mА", "Set current, mA"})};
  std::string stream;
  // The result is the number of entries written. The list begins with the window's own entry, but
  // the file is sorted by key, so Label1 comes before TForm2 in it.
  EXPECT_EQ(w.t->SaveSectionStream(stCaptions, stream, kDefaultExchangeDelimiter), 2);
  EXPECT_EQ(FileLines(stream), WithNamesAndOptions({"[Captions]",
                                                    "TForm2.Label1=Задать ток, mА~!@#Set current, mA~!@#",
                                                    "TForm2.TForm2=Сет измерений~!@#Data set~!@#", ""}));
  // The first line break must directly follow the header, at offset 10, which shows that lines end
  // with CR LF.
  EXPECT_EQ(stream.find("\r\n"), std::string("[Captions]").size());
  // A section without a list is not written.
  std::string untouched = "x";
  EXPECT_EQ(w.t->SaveSectionStream(stListView_TreeView_Items, untouched, "~"), -1);
  EXPECT_EQ(untouched, "x");
}

TEST(Exchange, ReadingASection) {
  Window w;
  // Entries for components the window lacks are parked and not listed, so the components named in
  // the file are added first.
  for (const char* name : {"Label2", "Edit1", "Edit2", "Memo1"}) w.window.AddControl(name);
  // A leftover entry that must disappear, because the last argument of the load below asks for
  // clearing.
  w.List(stCaptions) = {Entry({"Old", "x", "y"})};
  const std::string stream = File(
      "[Captions]\n"
      "TForm2.Label1=Задать ток, mА~!@#Set current, mA~!@#\n"
      "tform2.Button1=Ok\n"                // no delimiter: both languages
      "TForm3.Label1=другое окно~!@#\n"   // another window's key
      "form2.Label2=по имени~!@#by name~!@#\n"
      "TForm2.TForm2=Сет измерений~!@#Data set~!@#\n"
      "TForm2.Memo1=строка 1\x19\x1Aстрока 2~!@#\n"
      "TForm2.Edit1=я\n"                  // the byte FFh is a letter like any other
      "TForm2.Edit2=\n");
  // Nine keys are read and seven count: the one of TForm3 belongs to another window. The class
  // name matches in any case, and the window's plain name "form2" is accepted too. Label2 comes
  // early in the list because its key starts with "form2", which sorts before "tform2".
  EXPECT_EQ(w.t->LoadSectionStream(stCaptions, stream, true), 7);
  // The window's own entry first, the others in the order of the keys.
  EXPECT_EQ(w.List(stCaptions), (StringList{Entry({"TForm2", "Сет измерений", "Data set"}),
                                            Entry({"Label2", "по имени", "by name"}),
                                            Entry({"Button1", "Ok", "Ok"}),
                                            Entry({"Edit1", "я", "я"}),
                                            Entry({"Edit2", ""}),
                                            Entry({"Label1", "Задать ток, mА", "Set current, mA"}),
                                            Entry({"Memo1", "строка 1\r\nстрока 2"})}));
  // Reading applies the active language.
  w.t->SetActiveLanguage(2);
  EXPECT_EQ(w.window.Component("Label1").Text("Caption"), "Set current, mA");
  // The entry named after the class itself is the caption of the window, not of a control.
  EXPECT_EQ(w.window.window().Text("Caption"), "Data set");
  // Without clearing, the entries are added to the list.
  EXPECT_EQ(w.t->LoadSectionStream(stCaptions, File("[Captions]\nTForm2.Label2=a~!@#b~!@#\n"), false), 1);
  EXPECT_EQ(w.List(stCaptions).size(), 8u);
  EXPECT_EQ(w.List(stCaptions).back(), Entry({"Label2", "a", "b"}));
  // Entries of components the window lacks are parked, as for the window's own data.
  EXPECT_EQ(w.t->LoadSectionStream(stCaptions, File("[Captions]\nTForm2.Label9=a~!@#b~!@#\n"), false), 1);
  // The call above counted the parked entry as read, so its result alone does not tell whether an
  // entry reached the list.
  EXPECT_EQ(w.t->ParkedEntries(), (StringList{Entry({"Label9", "a", "b"})}));
  EXPECT_EQ(w.t->LoadSectionStream(stListView_TreeView_Items, stream, true), -1);
}

// The last list setter named the section to apply; a file read after it applies
// what it read all the same.
TEST(Exchange, ReadingAppliesWhatItRead) {
  Window w;
  w.t->SetActiveLanguage(2);
  // Sets captions on purpose, while the file below holds hints. Applying only the captions would
  // leave the hint of Button1 unset.
  w.t->SetSectionList(stCaptions, {Entry({"Label1", "Ток", "Current"})});
  ASSERT_EQ(w.t->LoadSectionStream(stHints, File("[Hints]\nTForm2.Button1=Подсказка~!@#Hint~!@#\n"), true), 1);
  EXPECT_EQ(w.window.Component("Button1").Text("Hint"), "Hint");
}

TEST(Exchange, OptionsAndLanguageNames) {
  Window w;
  // The file's own delimiter "|" replaces the default, so the hint splits into three texts. Three
  // names raise the translator from two languages to three, and Language_Fixed2 marks the second
  // one, which is reported by its name.
  const std::string stream = File(
      "[Options]\n"
      "Delimiter=|\n"
      "Language_Fixed2=1\n"
      "[Language names - for internal use only!]\n"
      "Language_1=Русский\n"
      "Language_2=English\n"
      "Language_3=Deutsch\n"
      "[Hints]\n"
      "TForm2.Button1=Применить|Apply|Anwenden|\n");
  EXPECT_EQ(w.t->LoadSectionStream(stHints, stream, true), 1);
  EXPECT_EQ(w.List(stHints), (StringList{Entry({"Button1", "Применить", "Apply", "Anwenden"})}));
  EXPECT_EQ(w.t->LangNames(), (StringList{"Русский", "English", "Deutsch"}));
  EXPECT_EQ(w.t->NumOfLanguages(), 3);
  EXPECT_EQ(w.t->FixedLanguages(), (StringList{"English"}));

  // A names section without Language_1 names no language: the translator keeps its own.
  EXPECT_EQ(w.t->LoadSectionStream(stHints, File("[Language names - for internal use only!]\nLanguage_2=X\n"), true),
            0);
  EXPECT_EQ(w.t->NumOfLanguages(), 3);
  EXPECT_EQ(w.t->LangNames().front(), "Русский");
}

TEST(Exchange, SkippedKeys) {
  Window w;
  // The exclusion is written in lower case and must still hold back "Button1".
  w.t->SetDoNotTranslate({"button1"});
  // One of four keys survives. The first names an excluded component, the second has no dot after
  // the class and the third has nothing before the dot.
  EXPECT_EQ(w.t->LoadSectionStream(stCaptions,
                                   File("[Captions]\n"
                                        "TForm2.Button1=a~!@#b~!@#\n"
                                        "TForm2Label1=a~!@#b~!@#\n"
                                        ".Label1=a~!@#b~!@#\n"
                                        "TForm2.Label1=a~!@#b~!@#\n"),
                                   true),
            1);
  EXPECT_EQ(w.List(stCaptions), (StringList{Entry({"Label1", "a", "b"})}));
}

TEST(Exchange, CollectionKeysTradeBracketsForMinusAndPlus) {
  Window w;
  w.List(stCollections) = {Entry({"StatusBar1.Panels[0].Text", "Готов", "Ready"})};
  std::string stream;
  ASSERT_EQ(w.t->SaveSectionStream(stCollections, stream, kDefaultExchangeDelimiter), 1);
  // Square brackets enclose the section headers of the file, so the index [0] travels as -0+ and
  // is turned back on reading.
  EXPECT_EQ(FileLines(stream)[1], "TForm2.StatusBar1.Panels-0+.Text=Готов~!@#Ready~!@#");
  w.List(stCollections).clear();
  ASSERT_EQ(w.t->LoadSectionStream(stCollections, stream, true), 1);
  EXPECT_EQ(w.List(stCollections), (StringList{Entry({"StatusBar1.Panels[0].Text", "Готов", "Ready"})}));
}

TEST(Exchange, SavingKeepsOtherWindowsAndDropsTheOldNaming) {
  Window w;
  w.List(stCaptions) = {Entry({"Label1", "Ток", "Current"})};
  // A mix of keys that a save treats differently. "Form2.Label1" uses the window's plain name and
  // gives way to "TForm2.Label1", while "form2.Label2" differs in case and stays. Other windows,
  // other sections and even TForm2.Label7, which the list no longer has, are kept.
  std::string stream = File(
      "; comment\n"
      "[Captions]\n"
      "TForm3.Label1=Другое~!@#Other~!@#\n"
      "Form2.Label1=старое~!@#old~!@#\n"
      "form2.Label2=другой регистр~!@#other case~!@#\n"
      "TForm2.Label7=ушедший~!@#gone~!@#\n"
      "[Hints]\n"
      "TForm3.Button1=Подсказка~!@#Hint~!@#\n"
      "[Language names - for intenal use only!]\n"
      "Language_1=old\n");
  ASSERT_EQ(w.t->SaveSectionStream(stCaptions, stream, kDefaultExchangeDelimiter), 1);
  EXPECT_EQ(FileLines(stream), WithNamesAndOptions({"[Captions]",
                                                    "form2.Label2=другой регистр~!@#other case~!@#",
                                                    "TForm2.Label1=Ток~!@#Current~!@#",
                                                    "TForm2.Label7=ушедший~!@#gone~!@#",
                                                    "TForm3.Label1=Другое~!@#Other~!@#",
                                                    "",
                                                    "[Hints]",
                                                    "TForm3.Button1=Подсказка~!@#Hint~!@#",
                                                    ""}));
}

TEST(Exchange, TextsThatTheFileCannotHoldFailTheSave) {
  Window w;
  std::string stream = File("[Captions]\nTForm3.Label1=a~!@#\n");
  const std::string before = stream;
  // Code page 1251 has no Greek lambda, so the text cannot be written without loss.
  w.List(stCaptions) = {Entry({"Label1", "λ", "lambda"})};
  EXPECT_THROW(w.t->SaveSectionStream(stCaptions, stream, "~!@#"), ETranslationFileError);
  // A failed save must leave the stream exactly as it was, since it also holds the texts of other
  // windows.
  EXPECT_EQ(stream, before);
  // The first "=" of a line ends the key, so this entry would come back under the key "a". The
  // message names the entry and its section.
  w.List(stStrings) = {Entry({"a=b", "x", "y"})};
  EXPECT_EQ(ErrorMessage([&] { w.t->SaveSectionStream(stStrings, stream, "~!@#"); }),
            "The entry \"a=b\" of Strings cannot be written: a key of the file cannot hold \"=\".");
  EXPECT_EQ(stream, before);
}

TEST(Exchange, LineBreaksTravelAsEscapes) {
  Window w;
  w.window.AddControl("Memo1");
  // CR and LF are replaced one by one, as 19h and 1Ah. A lone CR or LF therefore survives as
  // itself, and is not turned into a full line break.
  w.List(stOtherStrings) = {Entry({"Memo1.Text", "a\r\nb", "c\rd\ne"})};
  std::string stream;
  w.t->SaveSectionStream(stOtherStrings, stream, "~!@#");
  const StringList lines = FileLines(stream);
  // The literals are split because a hexadecimal escape takes every hex digit after it: written in
  // one piece, "\x1A" followed by "b" would be read as a single longer escape.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TForm2.Memo1.Text=a\x19\x1A" "b~!@#c\x19" "d\x1A" "e~!@#"),
            lines.end());
  w.List(stOtherStrings).clear();
  w.t->LoadSectionStream(stOtherStrings, stream, true);
  EXPECT_EQ(w.List(stOtherStrings), (StringList{Entry({"Memo1.Text", "a\r\nb", "c\rd\ne"})}));
}

TEST(Exchange, AllSectionsAndTheExtendedItemsRoundTrip) {
  Window w;
  w.List(stCaptions) = {Entry({"TForm2", "Окно", "Window"}), Entry({"Label1", "Ток", "Current"})};
  w.List(stHints) = {Entry({"Button1", "Применить", "Apply"})};
  w.List(stFonts) = {Entry({"TForm2", "MS Sans Serif", "Tahoma"})};
  w.List(stMultiLines) = {Entry({"ComboBox1.Items", "Ток,Напряжение", "Current,Voltage"})};
  w.List(stDlgsCaptions) = {Entry({"Yes", "&Да", "&Yes"})};
  w.List(stStrings) = {Entry({"Greeting", "Привет", "Hello"})};
  // The empty second text must come back empty. Were the delimiters left out, reading would put
  // "10" into both languages.
  w.List(stOtherStrings) = {Entry({"Edit1.Text", "10", ""})};
  w.List(stLocales) = {Entry({"Decimal Separator", ",", "."})};
  w.List(stCollections) = {Entry({"StatusBar1.Panels[1].Text", "Ток", "Current"})};
  w.List(stCharSets) = {Entry({"TForm2", "RUSSIAN_CHARSET", "DEFAULT_CHARSET"})};
  TtrExtendedItem& item = w.t->ExtendedTranslations().Add();
  item.Identifier = "Series1.Marks.Visible";
  item.PropertyType = tkEnumeration;
  item.Values = Entry({"True", "False"});

  // The save appends to what the stream already holds, without a separator. The six letters of the
  // prefix are cut off again before the text is read.
  std::string stream = "prefix";
  w.t->SaveAllStream(stream, "~!@#");
  ASSERT_TRUE(stream.starts_with("prefix["));
  const StringList lines = FileLines(stream.substr(6));
  // An extended item takes two lines: its values under the identifier, and its property type under
  // the same key with "_TypeKind" added.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TForm2.Series1.Marks.Visible=True~!@#False~!@#"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TForm2.Series1.Marks.Visible_TypeKind=tkEnumeration"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Delimiter=~!@#"), lines.end());  // one [OPTIONS] section

  // A second window with the same class, so that the keys match, and with the components the
  // entries name. Otherwise entries would be parked and the lists would differ.
  FakeWindow other;
  other.AddControl("Label1");
  other.AddControl("Button1");
  other.Add("ComboBox1", "TComboBox");
  other.Add("Edit1", "TEdit");
  other.AddCollection(other.Add("StatusBar1", "TStatusBar"), "Panels", 2);
  std::unique_ptr<TtrLang> copy = LoadStoredTranslator(other, nullptr);
  copy->LoadAllStream(stream.substr(6), true);
  for (int s = 0; s < kSectionCount; ++s) {
    const auto section = static_cast<TStringsType>(s);
    // Sections without a list give a null pointer and are passed over. All the others must come
    // back with equal entries in equal order.
    if (const StringList* list = w.t->GetSectionList(section)) {
      EXPECT_EQ(*copy->GetSectionList(section), *list) << SectionName(section);
    }
  }
  ASSERT_EQ(copy->ExtendedTranslations().Count(), 1);
  EXPECT_EQ(copy->ExtendedTranslations().Items(0).Identifier, "Series1.Marks.Visible");
  EXPECT_EQ(copy->ExtendedTranslations().Items(0).PropertyType, tkEnumeration);
  EXPECT_EQ(copy->ExtendedTranslations().Items(0).Values, Entry({"True", "False"}));
  // The copy finds the string in any case without a call to rebuild its indexes. Language one is
  // active, hence the Russian text.
  EXPECT_EQ(copy->LookupString(*copy->GetSectionList(stStrings), "greeting", false), "Привет");
  // Suppression must not outlast the load. The merge tests check the same after success and after
  // failure.
  EXPECT_FALSE(copy->Suppressed());
}

TEST(Exchange, ExtendedItems) {
  Window w;
  // This item is there before the load without clearing. The file's "label1.Width" must update it
  // and not add a second one.
  TtrExtendedItem& kept = w.t->ExtendedTranslations().Add();
  kept.Identifier = "Label1.Width";
  kept.Values = Entry({"1", "2"});
  const std::string stream = File(
      "[Options]\n"
      "Delimiter=;\n"
      "[Extended]\n"
      "TForm2.label1.Width=10;20;\n"
      "TForm2.label1.Width_TypeKind=tkInteger;\n"
      "TForm2.Panel1.Caption=a\x19\x1A" "b;c;\n"
      "TForm2.Panel1.Caption_TypeKind=tkNoSuchKind\n"
      "TForm2.Panel1.Color=1;2;\n"
      "tform2.Other.Width=1;2;\n");
  w.t->LoadExtendedStream(stream, false);
  TtrExtendedItems& items = w.t->ExtendedTranslations();
  // Width, Caption and Color make three. The key beginning with "tform2" is ignored: unlike the
  // sections, the extended items need the class name in its exact case.
  ASSERT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Items(0).Identifier, "Label1.Width");
  EXPECT_EQ(items.Items(0).Values, Entry({"10", "20"}));
  // The delimiter after "tkInteger" in the file does not disturb the type. A type name that is not
  // known gives tkUnknown instead of an error.
  EXPECT_EQ(items.Items(0).PropertyType, tkInteger);
  EXPECT_EQ(items.Items(1).Values, Entry({"a\x19\x1A" "b", "c"}));  // no escapes here
  EXPECT_EQ(items.Items(1).PropertyType, tkUnknown);
  EXPECT_EQ(items.Items(2).Identifier, "Panel1.Color");
  // With clearing, the old item goes, so the identifier now has the file's spelling
  // "label1.Width". Before, the existing "Label1.Width" had kept its own.
  w.t->LoadExtendedStream(stream, true);
  EXPECT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Items(0).Identifier, "label1.Width");

  // A line break would cut the file's line: the save fails instead.
  std::string out;
  items.Items(0).Values = Entry({"a\r\nb", "c"});
  EXPECT_THROW(w.t->SaveExtendedStream(out, "~"), ETranslationFileError);
  // Nothing is written when the save fails, not even the section header.
  EXPECT_TRUE(out.empty());
}

TEST(Exchange, MergingASectionKeepsTheEntriesTheFileLacks) {
  Window w;
  w.List(stCaptions) = {Entry({"Label1", "Ток", "Current"}), Entry({"Button1", "Ок", "Ok"})};
  // The name is matched in any case, and the file's entry replaces the old one together with its
  // spelling. Entries the file lacks follow behind those it holds.
  EXPECT_TRUE(w.t->MergeSectionStream(stCaptions, File("[Captions]\nTForm2.label1=Сила тока~!@#Amperage~!@#\n")));
  EXPECT_EQ(w.List(stCaptions),
            (StringList{Entry({"label1", "Сила тока", "Amperage"}), Entry({"Button1", "Ок", "Ok"})}));
  EXPECT_FALSE(w.t->MergeSectionStream(stListView_TreeView_Items, ""));
  EXPECT_FALSE(w.t->Suppressed());

  // Every section: the one without a list is no failure.
  w.List(stHints) = {Entry({"Button1", "Подсказка", "Hint"})};
  EXPECT_TRUE(w.t->MergeAllStream(File("[Hints]\nTForm2.Label1=Метка~!@#Label~!@#\n")));
  // Label1 is new to the hints and stands first, as the file's entries do. The existing hint of
  // Button1 stays behind it.
  EXPECT_EQ(w.List(stHints), (StringList{Entry({"Label1", "Метка", "Label"}), Entry({"Button1", "Подсказка", "Hint"})}));
  // The file has no captions section, so both captions remain.
  EXPECT_EQ(w.List(stCaptions).size(), 2u);
  EXPECT_FALSE(w.t->Suppressed());
  // Empty input is no failure: there is simply nothing to merge.
  EXPECT_TRUE(w.t->MergeAllStreamAndApply(""));
}

}  // namespace
}  // namespace tarv
