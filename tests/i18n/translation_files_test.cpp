// Translation files: loading and saving sections, importing one language, merging
// a file's sections with the languages matched by name, and TRB files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "exchange_text.h"
#include "fake_host.h"
#include "i18n/translator.h"
#include "i18n/trb.h"
#include "platform/cp1251.h"
#include "support/temp_dir.h"
#include "trb_writer.h"

namespace tarv {
namespace {

using testing::Entry;
using testing::ErrorMessage;
using testing::FakeWindow;
using testing::TempDir;

using testing::File;
const auto Read = testing::ReadText;

// Shared fixture: a fake window, a translator with the stored properties, and a temporary folder.
// Members are destroyed in reverse order, so the translator goes before the window it registered
// with; keep `window` declared above `t`.
struct Window {
  Window() {
    // Label3 is left out on purpose; the merging test adds it itself, because one of its files
    // brings an entry for it.
    for (const char* name : {"Label1", "Label2", "Button1"}) window.AddControl(name);
    // With a null resource only the stored properties are set: two languages, "Language N1" and
    // "Language N2", and an empty caption list that each test fills for itself.
    t = LoadStoredTranslator(window, nullptr);
  }
  // Gives the translator's own list, so a test can fill or clear it in place. The pointer is
  // dereferenced unchecked: stListView_TreeView_Items has no list and must not be passed here.
  StringList& List(TStringsType s) { return *t->GetSectionList(s); }

  FakeWindow window;
  std::unique_ptr<TtrLang> t;
  TempDir dir;
};

// Language numbers count from 1, and the key before the first delimiter is not a field. Deleting
// cuts the field with the delimiter before it and puts one delimiter at the end: "Key|a|b|"
// without field 1 is "Key|b|", then "Key|b||". So the later languages move up and the last place
// becomes empty. A move shifts the fields in between and does not swap the two: 3 to 1 turns a, b,
// c into c, a, b.
TEST(TranslationFiles, DeleteAndMoveLanguageFields) {
  // The same byte as the \1 in the literals below; both functions get it as an argument.
  const char D = '\x01';
  const struct {
    const char* entry;
    int from, to;  // to 0: delete `from`
    const char* expected;
  } cases[] = {
      {"Key\1a\1b\1", 1, 0, "Key\1b\1\1"},
      {"Key\1a\1b\1", 2, 0, "Key\1a\1\1"},
      {"Key\1a\1b\1", 3, 0, "Key\1a\1b\1"},
      {"Key\1a\1b", 2, 0, "Key\1a\1"},
      {"Key", 1, 0, "Key\1"},
      {"Key\1a\1b\1", 2, 1, "Key\1b\1a\1"},
      {"Key\1a\1b\1", 1, 2, "Key\1b\1a\1"},
      {"Key\1a\1b\1c\1", 3, 1, "Key\1c\1a\1b\1"},
      {"Key\1a\1b\1c\1", 1, 3, "Key\1b\1c\1a\1"},
      {"Key\1a\1b\1", 2, 2, "Key\1a\1b\1"},
  };
  for (const auto& c : cases) {
    const std::string got = c.to == 0 ? DeleteLanguageField(c.entry, c.from, D)
                                      : MoveLanguageField(c.entry, c.from, c.to, D);
    EXPECT_EQ(got, c.expected) << c.entry << ' ' << c.from << ' ' << c.to;
  }
  // The overloads taking a list change its entries in place. The deletion works on the moved
  // texts, so b and d disappear, not a and c.
  StringList list = {"A\1a\1b\1", "B\1c\1d\1"};
  MoveLanguageField(list, 2, 1, D);
  EXPECT_EQ(list, (StringList{"A\1b\1a\1", "B\1d\1c\1"}));
  DeleteLanguageField(list, 1, D);
  EXPECT_EQ(list, (StringList{"A\1a\1\1", "B\1c\1\1"}));
}

TEST(TranslationFiles, SectionFiles) {
  Window w;
  const auto path = w.dir.path() / "texts.lng";
  // A file that does not exist is answered with -1, not with an exception.
  EXPECT_EQ(w.t->LoadSectionFile(stCaptions, path, true), -1);
  w.List(stCaptions) = {Entry({"Label1", "Ток", "Current"})};
  EXPECT_EQ(w.t->SaveSectionFile(stCaptions, path, "~!@#"), 1);
  w.List(stHints) = {Entry({"Button1", "Подсказка", "Hint"})};
  // The second save goes to the same file and must leave the [Captions] section of the first one
  // alone; both are looked for below.
  EXPECT_EQ(w.t->SaveSectionFile(stHints, path, "~!@#"), 1);
  const std::string text = Read(path);
  // On saving, the key gets the window's class as a prefix, the separator passed in takes the
  // place of the 01h delimiter, and lines end in CR LF.
  EXPECT_NE(text.find("[Captions]\r\nTForm2.Label1=Ток~!@#Current~!@#\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Hints]\r\nTForm2.Button1=Подсказка~!@#Hint~!@#\r\n"), std::string::npos);

  // Emptied so that the entry found afterwards can only have come from the file.
  w.List(stCaptions).clear();
  EXPECT_EQ(w.t->LoadSectionFile(stCaptions, path, true), 1);
  EXPECT_EQ(w.List(stCaptions), (StringList{Entry({"Label1", "Ток", "Current"})}));
  w.List(stStrings) = {Entry({"Hello", "Привет", "Hello"})};
  EXPECT_EQ(w.t->SaveStringsFile(path, "~!@#"), 1);
  w.List(stStrings).clear();
  EXPECT_EQ(w.t->LoadStringsFile(path, true), 1);
  // The key is found although its case differs, and the answer is the text of language 1, the
  // active one.
  EXPECT_EQ(w.t->LookupString(w.List(stStrings), "HELLO", false), "Привет");
}

// A save replaced the file in place, so a failure left it half written; now the
// file changes only once the whole text is written.
TEST(TranslationFiles, AFailedSaveLeavesTheFileAsItWas) {
  // Two causes of failure are tried: a text the file's encoding cannot hold, and a folder that
  // refuses new files. After each one the old bytes must still be there.
  Window w;
  // The file belongs to another window, TForm3, so a careless save would lose texts that this
  // translator could not write again.
  const auto path = w.dir.Write("texts.lng", File("[Captions]\nTForm3.Label1=a~!@#b~!@#\n"));
  const std::string before = Read(path);
  // Windows-1251 has no λ, so the text cannot be encoded and both kinds of save must throw.
  w.List(stCaptions) = {Entry({"Label1", "λ", "lambda"})};
  EXPECT_THROW(w.t->SaveSectionFile(stCaptions, path, "~!@#"), ETranslationFileError);
  EXPECT_THROW(w.t->SaveAllFile(path, "~!@#"), ETranslationFileError);
  EXPECT_EQ(Read(path), before);

  // A folder that cannot be written to: the error says so, nothing is left behind.
  if (::geteuid() != 0) {
    // Mode 0555 takes away the right to create or rename files in the folder. Root is not bound by
    // permission bits, hence the check of the user id. The mode goes back to 0755 before the last
    // checks, which also lets the temporary folder be removed.
    const auto locked = w.dir.path() / "locked";
    std::filesystem::create_directory(locked);
    // Written before the folder is locked, since afterwards this would fail as well.
    const auto inside = w.dir.Write("locked/texts.lng", File("[Captions]\nTForm3.Label1=a~!@#b~!@#\n"));
    ::chmod(locked.c_str(), 0555);
    // This text can be encoded, so the error that follows must come from the folder.
    w.List(stCaptions) = {Entry({"Label1", "Ток", "Current"})};
    EXPECT_NE(ErrorMessage([&] { w.t->SaveSectionFile(stCaptions, inside, "~!@#"); }).find("texts.lng"),
              std::string::npos);
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(Read(inside), before);
    // One directory entry means only texts.lng is there, with no partly written file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked), std::filesystem::directory_iterator()), 1);
  }
}

TEST(TranslationFiles, SavingEverythingKeepsOtherWindows) {
  Window w;
  // Two sections already hold lines of TForm3. Saving TForm2 must add its own lines to them and
  // keep these.
  const auto path = w.dir.Write("all.lng", File("[Captions]\nTForm3.Label1=a~!@#b~!@#\n[Extended]\nTForm3.X=1~!@#\n"));
  w.List(stCaptions) = {Entry({"Label1", "Ток", "Current"})};
  TtrExtendedItem& item = w.t->ExtendedTranslations().Add();
  // The identifier carries no window class; the save writes it as "TForm2.Label1.Width".
  item.Identifier = "Label1.Width";
  item.PropertyType = tkInteger;
  // Values holds the texts alone, without a key in front, so the first field is already language
  // 1.
  item.Values = Entry({"10", "20"});
  w.t->SaveAllFile(path, "~!@#");
  const std::string text = Read(path);
  // Both windows' lines must be present. An extended item takes two lines, its values and a
  // _TypeKind line naming the property type, and the [Dialogs] header is written too.
  for (const char* line : {"TForm3.Label1=a~!@#b~!@#", "TForm2.Label1=Ток~!@#Current~!@#", "TForm3.X=1~!@#",
                           "TForm2.Label1.Width=10~!@#20~!@#", "TForm2.Label1.Width_TypeKind=tkInteger",
                           "[Dialogs]"}) {
    EXPECT_NE(text.find(std::string(line) + "\r\n"), std::string::npos) << line;
  }
  // A second window of the same class, so the TForm2 keys in the file are its own.
  FakeWindow other;
  other.AddControl("Label1");
  std::unique_ptr<TtrLang> copy = LoadStoredTranslator(other, nullptr);
  copy->LoadAllSections(path, true);
  EXPECT_EQ(*copy->GetSectionList(stCaptions), w.List(stCaptions));
  EXPECT_EQ(copy->ExtendedTranslations().Count(), 1);
  EXPECT_FALSE(copy->Suppressed());
  // The extended items were already read by LoadAllSections. Reading them again must not add a
  // second copy, so the count stays at 1.
  copy->LoadExtendedFile(path, true);
  EXPECT_EQ(copy->ExtendedTranslations().Count(), 1);
}

// A language is picked by its name in the file, and its number there need not be its number here.
// Deutsch is the file's second language but becomes the translator's third, so "Strom", field 2 of
// the line, lands in field 3 of the entry.
TEST(TranslationFiles, ImportingANewLanguageAppendsIt) {
  Window w;
  w.List(stCaptions) = {Entry({"Label1", "Ток", "Current"}), Entry({"Button1", "Ок", "Ok"})};
  const auto path = w.dir.Write("de.lng", File(
                                              "[Language names - for internal use only!]\n"
                                              "Language_1=English\n"
                                              "Language_2=Deutsch\n"
                                              "[Captions]\n"
                                              "TForm2.Label1=Current~!@#Strom~!@#\n"
                                              "TForm2.Label2=Label~!@#Beschriftung~!@#\n"
                                              "tform2.Button1=Ok~!@#Gut~!@#\n"
                                              "[Extended]\n"
                                              "TForm2.Label1.Width=10~!@#12~!@#\n"));
  // Reads the captions and the extended items in one call; the file's English texts are left out,
  // as they were not asked for.
  w.t->LoadLanguageFile(path, "Deutsch");
  EXPECT_EQ(w.t->NumOfLanguages(), 3);
  EXPECT_EQ(w.t->LangNames(), (StringList{"Language N1", "Language N2", "Deutsch"}));
  // Texts go last; a key written in another case is no key of this window.
  // (An entry with as many delimiters as the new language's number ends with its text.)
  EXPECT_EQ(w.List(stCaptions), (StringList{"Label1\1Ток\1Current\1Strom", Entry({"Button1", "Ок", "Ok"}),
                                            Entry({"Label2", "", "", "Beschriftung"})}));
  ASSERT_EQ(w.t->ExtendedTranslations().Count(), 1);
  // The window had no such item, so one is made with empty places for languages 1 and 2. The 12 is
  // the second value of "10~!@#12~!@#".
  EXPECT_EQ(w.t->ExtendedTranslations().Items(0).Values, Entry({"", "", "12"}));
  EXPECT_FALSE(w.t->Suppressed());

  // "English" is no name of this translator either: a fourth language.
  w.t->LoadLanguageSection(stCaptions, path, "English");
  EXPECT_EQ(w.t->NumOfLanguages(), 4);
  // English is the file's first language, hence "Label" and not "Beschriftung". The entry already
  // had four delimiters, so the fourth text is added without a closing one.
  EXPECT_EQ(w.List(stCaptions)[2], "Label2\1\1\1Beschriftung\1Label");
  // A language it has: the texts are replaced in place.
  w.List(stCaptions)[0] = Entry({"Label1", "Ток", "Current", "alt", "old"});
  w.t->LoadLanguageSection(stCaptions, path, "Deutsch");
  // Only field 3 changes from "alt" to "Strom"; the fourth language keeps "old".
  EXPECT_EQ(w.List(stCaptions)[0], Entry({"Label1", "Ток", "Current", "Strom", "old"}));
  EXPECT_EQ(w.t->NumOfLanguages(), 4);

  // A language the file does not have.
  w.t->LoadLanguageSection(stCaptions, path, "Français");
  EXPECT_EQ(w.t->NumOfLanguages(), 4);
  // Without this switch the unknown language above passed silently. With it on, LoadLanguageFile
  // raises an error naming the language and the file, and must still leave the translator
  // unsuppressed.
  w.t->SetDoRaiseExceptions(true);
  EXPECT_EQ(ErrorMessage([&] { w.t->LoadLanguageFile(path, "Français"); }),
            "Français not found in " + path.string());
  EXPECT_FALSE(w.t->Suppressed());
  // A missing file is no error here even with exceptions switched on, unlike a missing language.
  w.t->LoadLanguageFile(w.dir.path() / "missing.lng", "Deutsch");  // nothing
  EXPECT_EQ(w.t->NumOfLanguages(), 4);
}

// Strings are looked up by key, so it is not enough for the import to extend the list: a lookup in
// the new language must find the text as well.
TEST(TranslationFiles, TheNewLanguageOfStringsReachesTheIndex) {
  Window w;
  w.t->SetSectionList(stStrings, {Entry({"Hello", "Привет", "Hello"})});
  const auto path = w.dir.Write("de.lng", File(
                                              "[Language names - for internal use only!]\n"
                                              "Language_1=Deutsch\n"
                                              "[Strings]\n"
                                              "TForm2.Hello=Hallo~!@#\n"));
  w.t->LoadLanguageSection(stStrings, path, "Deutsch");
  // Two languages were stored, so the imported one has number 3.
  w.t->SetActiveLanguage(3);
  EXPECT_EQ(w.t->LookupString(w.List(stStrings), "hello", false), "Hallo");
  EXPECT_EQ(w.List(stStrings), (StringList{"Hello\1Привет\1Hello\1Hallo"}));
}

// Merging a section of a file whose languages are named and ordered otherwise.
// Reading the file's section gave the translator the file's languages, so they
// were never matched, and matching them by moves field after field put two
// swapped languages back where they were.
TEST(TranslationFiles, MergingMatchesTheLanguagesByName) {
  const struct {
    // The position of a name in this list becomes the n of its Language_n line.
    const char* names;  // the file's, one a line
    const char* captions;
    StringList expected;
  } cases[] = {
      {"language n2\nDeutsch\nLanguage N1",
       "TForm2.Label1=Amperage~!@#Strom~!@#Сила тока~!@#\nTForm2.Button1=Okay~!@#Gut~!@#~!@#",
       {Entry({"Button1", "", "Okay"}), Entry({"Label1", "Сила тока", "Amperage"}), Entry({"Label2", "Метка", "Label"})}},
      {"Language N2\nLanguage N1", "TForm2.Label1=Amperage~!@#Сила тока~!@#",
       {Entry({"Label1", "Сила тока", "Amperage"}), Entry({"Label2", "Метка", "Label"}), Entry({"Button1", "Ок", "Ok"})}},
      // A language the file names otherwise keeps its texts.
      {"Language N2", "TForm2.Label1=Amperage~!@#\nTForm2.Label3=Label~!@#",
       {Entry({"Label1", "Ток", "Amperage"}), Entry({"Label3", "", "Label"}), Entry({"Label2", "Метка", "Label"}),
        Entry({"Button1", "Ок", "Ok"})}},
      // Texts past the file's named languages stand in order.
      {"Language N1", "TForm2.Label1=Сила тока~!@#Amperage~!@#",
       {Entry({"Label1", "Сила тока", "Amperage"}), Entry({"Label2", "Метка", "Label"}), Entry({"Button1", "Ок", "Ok"})}},
  };
  for (const auto& c : cases) {
    Window w;
    // The third row's file has an entry for Label3, which the fixture's window does not contain.
    w.window.AddControl("Label3");
    // Set anew for each row, as a merge changes the list and the rows must not build on one
    // another.
    w.List(stCaptions) = {Entry({"Label1", "Ток", "Current"}), Entry({"Label2", "Метка", "Label"}),
                          Entry({"Button1", "Ок", "Ok"})};
    std::string text = "[Language names - for internal use only!]\n";
    int n = 0;
    // Numbering starts at 1: the first name is written as Language_1 and stands for the first text
    // of each line.
    for (const std::string& name : ParseListText(c.names)) text += "Language_" + std::to_string(++n) + "=" + name + "\n";
    const auto path = w.dir.Write("texts.lng", File(text + "[Captions]\n" + c.captions + "\n"));
    ASSERT_TRUE(w.t->LoadSectionFromFile(stCaptions, path)) << c.names;
    EXPECT_EQ(w.List(stCaptions), c.expected) << c.names;
    // The translator keeps its own languages, and shows the merged texts.
    EXPECT_EQ(w.t->LangNames(), (StringList{"Language N1", "Language N2"}));
    EXPECT_EQ(w.t->NumOfLanguages(), 2);
    EXPECT_FALSE(w.t->Suppressed());
    w.t->SetActiveLanguage(2);
    // "Amperage" is the language 2 text in all four rows, though its place in the file's line
    // differs. Switching shows that the merged text reaches the control and not only the list.
    EXPECT_EQ(w.window.Component("Label1").Text("Caption"), "Amperage") << c.names;
  }
}

// A merge adds to what the window has: a section missing from the file stays untouched, and keys
// missing from a section that is there are kept.
TEST(TranslationFiles, MergingEverySection) {
  Window w;
  w.List(stCaptions) = {Entry({"Label1", "Ток", "Current"})};
  w.List(stHints) = {Entry({"Button1", "Подсказка", "Hint"})};
  w.t->SetSectionList(stStrings, {Entry({"Old", "Старое", "Old"})});
  // A missing file gives false and no exception. The check after it matters because a translator
  // left suppressed would no longer apply the merges below.
  EXPECT_FALSE(w.t->LoadAllFromFile(w.dir.path() / "missing.lng"));
  EXPECT_FALSE(w.t->Suppressed());  // later merges apply again
  EXPECT_FALSE(w.t->LoadSectionFromFile(stCaptions, w.dir.path() / "missing.lng"));

  const auto path = w.dir.Write("texts.lng", File(
                                                 "[Captions]\n"
                                                 "TForm2.Label2=Метка~!@#Label~!@#\n"
                                                 "[Strings]\n"
                                                 "TForm2.New=Новое~!@#New~!@#\n"));
  // This section has no list in the translator; the call still succeeds since the file itself can
  // be read.
  EXPECT_TRUE(w.t->LoadSectionFromFile(stListView_TreeView_Items, path));
  EXPECT_TRUE(w.t->LoadAllFromFileAndApply(path));
  // Label2 came from the file and stands before Label1, which the window already had.
  EXPECT_EQ(w.List(stCaptions), (StringList{Entry({"Label2", "Метка", "Label"}), Entry({"Label1", "Ток", "Current"})}));
  EXPECT_EQ(w.List(stHints), (StringList{Entry({"Button1", "Подсказка", "Hint"})}));
  // The merged key and the old one must both be found by lookup, not merely stand in the list.
  EXPECT_EQ(w.t->LookupString(w.List(stStrings), "new", false), "Новое");
  EXPECT_EQ(w.t->LookupString(w.List(stStrings), "old", false), "Старое");
  EXPECT_FALSE(w.t->Suppressed());
}

// ---- TRB files

std::string Payload(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// A record has three parts: the language names, the entries under their section names, and the
// extended items as INI text. The window's own entry, TForm2, stands second among the captions on
// purpose, so the loading test can see it move to the front. Some literals are split after \x01
// because a hex escape takes in all hex digits that follow, and the D of "Data" or the A of
// "Apply" would become part of it.
std::string MeasurementSetRecord() {
  return testing::TrbRecord(Payload("Language N1\r\nLanguage N2\r\n"),
                            Payload("stCaptions\r\n"
                                    "Label1\x01Задать ток, mА\x01Set current, mA\x01\r\n"
                                    "TForm2\x01Сет измерений\x01" "Data set\x01\r\n"
                                    "stHints\r\n"
                                    "Button1\x01Применить\x01" "Apply\x01\r\n"),
                            Payload("[Extended]\r\nTForm2.Label1.Width=10~!@#20~!@#\r\n"
                                    "TForm2.Label1.Width_TypeKind=tkInteger\r\n"));
}

// The header is checked before anything else is read. A file shorter than the whole header gets
// the same message as one whose header does not match.
TEST(TrbFiles, AHeaderOneByteShortIsRefused) {
  Window w;
  std::string bytes = testing::TrbFile({{"TForm2", MeasurementSetRecord()}});
  bytes.erase(40, 1);  // "…dat" and the zero byte
  const auto path = w.dir.Write("short.trb", bytes);
  EXPECT_EQ(ErrorMessage([&] { w.t->LoadFromTrb(path); }), "Unrecognized stream format!");
  EXPECT_EQ(ErrorMessage([&] { w.t->LoadFromTrb(w.dir.Write("tiny.trb", "TRB")); }), "Unrecognized stream format!");
}

// The record is a valid one, only filed under TForm3. Not finding the window's class is no error:
// texts and number of languages stay.
TEST(TrbFiles, AFileWithoutTheWindowChangesNothing) {
  Window w;
  w.List(stCaptions) = {Entry({"Label1", "Ток", "Current"})};
  const auto path = w.dir.Write("other.trb", testing::TrbFile({{"TForm3", MeasurementSetRecord()}}));
  w.t->LoadFromTrb(path);
  EXPECT_EQ(w.List(stCaptions), (StringList{Entry({"Label1", "Ток", "Current"})}));
  EXPECT_EQ(w.t->NumOfLanguages(), 2);
}

// The TForm3 record comes first in the file, so the loader has to pass over it to reach the one
// for TForm2.
TEST(TrbFiles, TheWindowsRecordLoadsWithItsOwnEntryFirst) {
  Window w;
  // The record has no font section; this entry is here to show that loading clears it.
  w.List(stFonts) = {Entry({"Label1", "Arial", "Tahoma"})};
  const auto path = w.dir.Write(
      "all.trb", testing::TrbFile({{"TForm3", testing::TrbRecord(Payload("A\r\n"), Payload("stCaptions\r\nX\x01x\x01\r\n"))},
                                   {"TForm2", MeasurementSetRecord()}},
                                  Payload("Language N2\r\nlanguage n2\r\nDeutsch\r\n")));
  w.t->LoadFromTrb(path);
  // The record lists Label1 before TForm2; after loading the window's own entry is in front.
  EXPECT_EQ(w.List(stCaptions), (StringList{Entry({"TForm2", "Сет измерений", "Data set"}),
                                            Entry({"Label1", "Задать ток, mА", "Set current, mA"})}));
  EXPECT_EQ(w.List(stHints), (StringList{Entry({"Button1", "Применить", "Apply"})}));
  EXPECT_TRUE(w.List(stFonts).empty());  // the record's sections replace the window's
  ASSERT_EQ(w.t->ExtendedTranslations().Count(), 1);
  EXPECT_EQ(w.t->ExtendedTranslations().Items(0).Values, Entry({"10", "20"}));
  EXPECT_FALSE(w.t->Detached());
  w.t->SetActiveLanguage(2);
  // The entry keyed with the class name holds the window's own caption, so switching the language
  // changes the window itself.
  EXPECT_EQ(w.window.window().Text("Caption"), "Data set");

  testing::FakeWindow plain;
  // Made directly, this translator starts with one language; the second name checked below comes
  // from the record.
  TtrLang reader(&plain);
  TTRBFileManager manager;
  manager.LoadFromFile(reader, "TForm2", path);
  // The file was written with "Language N2", "language n2" and "Deutsch". Names differing only in
  // case count once, and the list comes out sorted.
  EXPECT_EQ(manager.FixedLanguages, (StringList{"Deutsch", "Language N2"}));
  EXPECT_EQ(reader.LangNames(), (StringList{"Language N1", "Language N2"}));

  StringList names;
  w.t->GetFileLanguageNames(path, names);
  // These are the languages of the window's record, not the file's fixed languages.
  EXPECT_EQ(names, (StringList{"Language N1", "Language N2"}));

  TTRBFileManager copy;
  // Set by hand so that the comparison after the copy does not rest on an empty list.
  manager.OwnerNames = {"Form2"};
  manager.AssignTo(copy);
  EXPECT_EQ(copy.FixedLanguages, manager.FixedLanguages);
  EXPECT_EQ(copy.OwnerNames, manager.OwnerNames);
  EXPECT_EQ(copy.Header, kTrbHeader);
}

TEST(TrbFiles, DamagedFilesAndUnknownClasses) {
  Window w;
  const std::string good = testing::TrbFile({{"TForm2", MeasurementSetRecord()}});
  const StringList before = w.List(stCaptions);
  // Cut inside the directory and inside the record.
  for (std::size_t size : {std::size_t{47}, good.size() - 5}) {
    const auto path = w.dir.Write("cut.trb", good.substr(0, size));
    EXPECT_THROW(w.t->LoadFromTrb(path), ETranslationFileError) << size;
  }
  // Unlike the text formats, a missing TRB file raises an error.
  EXPECT_THROW(w.t->LoadFromTrb(w.dir.path() / "missing.trb"), ETranslationFileError);

  // The base class is not registered for making stored translators.
  FakeWindow window;
  TtrCustomLang base(&window);
  const auto path = w.dir.Write("good.trb", good);
  // rfind with position 0 can only match at the start, so this compares the beginning of the
  // message and leaves the rest open.
  EXPECT_EQ(ErrorMessage([&] { base.LoadFromTrb(path); }).rfind("Unable to obtain TtrCustomLang class reference!", 0),
            0u);
  // Loading makes a translator through the factory registered under the class name, so the call
  // that just failed now works. The factory passes no window, which keeps the one-per-window rule
  // out of play.
  RegisterTranslatorClass("TtrCustomLang", [] { return std::make_unique<TtrCustomLang>(nullptr); });
  base.LoadFromTrb(path);
  EXPECT_EQ(*base.GetSectionList(stCaptions), (StringList{Entry({"TForm2", "Сет измерений", "Data set"})}));
  // This window has no controls. Its own entry stays in the section, while the one for Label1 is
  // found among the parked entries.
  EXPECT_EQ(base.ParkedEntries(), (StringList{Entry({"Label1", "Задать ток, mА", "Set current, mA"})}));
}

TEST(TrbFiles, MergingFromATrbFile) {
  Window w;
  w.List(stCaptions) = {Entry({"Label2", "Метка", "Label"})};
  w.List(stHints) = {Entry({"Label2", "Подсказка", "Hint"})};
  // The extension is in capitals: the choice between TRB and text must not depend on its case.
  const auto path = w.dir.Write("texts.TRB", testing::TrbFile({{"TForm2", MeasurementSetRecord()}}));
  // Through the general call a TRB section is merged, so Label2, unknown to the record, survives
  // at the end.
  ASSERT_TRUE(w.t->LoadSectionFromFile(stCaptions, path));
  EXPECT_EQ(w.List(stCaptions), (StringList{Entry({"TForm2", "Сет измерений", "Data set"}),
                                            Entry({"Label1", "Задать ток, mА", "Set current, mA"}),
                                            Entry({"Label2", "Метка", "Label"})}));
  // This function replaces the section instead: the hint of Label2 is gone and only the record's
  // entry is left.
  LoadSectionFromTrb(*w.t, stHints, path);
  EXPECT_EQ(w.List(stHints), (StringList{Entry({"Button1", "Применить", "Apply"})}));
}

}  // namespace
}  // namespace tarv
