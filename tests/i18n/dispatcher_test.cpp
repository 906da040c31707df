// The language dispatcher: one language list for several windows, the file it
// feeds them from, the lists it lends, and the test mode.
#include <gtest/gtest.h>

#include "exchange_text.h"
#include "fake_host.h"
#include "i18n/dispatcher.h"
#include "i18n/resource_strings.h"
#include "i18n/translator.h"
#include "platform/cp1251.h"
#include "support/temp_dir.h"
#include "trb_writer.h"

namespace tarv {
namespace {

using testing::Entry;
using testing::ErrorMessage;
using testing::FakeObject;
using testing::FakeWindow;

// A window with a label and its translator loaded as the windows store it.
struct LinkedWindow {
  // The window's own name is the class name without its first letter, so "TForm3" gives "Form3".
  // The control is added before the translator is loaded, and the one caption entry has no second
  // text, which lets a test see whether a file or the test mode filled it.
  explicit LinkedWindow(const std::string& cls = "TForm2") : window(cls, cls.substr(1)) {
    label = &window.AddControl("Label1", "Сет");
    t = LoadStoredTranslator(window, nullptr);
    List(stCaptions) = {Entry({"Label1", "Сет", ""})};
  }
  // The pointer is not checked, so this is only for sections that have a list.
  StringList& List(TStringsType s) { return *t->GetSectionList(s); }

  // Members are destroyed in reverse order, so the translator goes before the window it was loaded
  // for. The label points to a control of that window and must not be used after it.
  FakeWindow window;
  FakeObject* label = nullptr;
  std::unique_ptr<TtrLang> t;
};

// A new place gets "Language N" and its number, and cutting removes names from the end, so going
// from three to one leaves "Language N1".
TEST(Dispatcher, NumberOfLanguagesGrowsAndCutsTheNames) {
  TtrLangDispatcher d;
  EXPECT_EQ(d.LangNames(), StringList{"Language N1"});
  d.SetNumOfLanguages(3);
  EXPECT_EQ(d.LangNames(), (StringList{"Language N1", "Language N2", "Language N3"}));
  d.SetNumOfLanguages(1);
  EXPECT_EQ(d.LangNames(), StringList{"Language N1"});
  EXPECT_EQ(d.NumOfLanguages(), 1);
}

TEST(Dispatcher, LinkingWithoutAFileGivesTheLanguageOnce) {
  TtrLangDispatcher d;
  d.SetLangNames({"Русский", "English"});
  d.SetActiveLanguage(2);
  int links = 0;
  d.OnLinkToDispatcher = [&](TtrLangDispatcher& sender, TtrCustomLang& t) {
    EXPECT_EQ(&sender, &d);
    // The handler already sees language 2, so the dispatcher hands over its language before it
    // calls the event.
    EXPECT_EQ(t.ActiveLanguage(), 2);
    ++links;
  };
  // A file that does not exist neither stops the linking nor empties the names set above.
  d.SetFileName("/nonexistent/texts.lng");
  LinkedWindow w;
  w.List(stCaptions) = {Entry({"Label1", "Сет", "Set"})};
  w.t->SetLangDispatcher(&d);
  EXPECT_EQ(links, 1);
  EXPECT_EQ(w.t->LangNames(), (StringList{"Русский", "English"}));
  EXPECT_EQ(w.t->Language(), "English");
  EXPECT_EQ(w.label->Text("Caption"), "Set");
  // Linked already: nothing changes.
  d.Link(*w.t);
  w.t->SetLangDispatcher(&d);
  EXPECT_EQ(links, 1);
  EXPECT_EQ(d.Linked().size(), 1u);
}

TEST(Dispatcher, AFileFeedsEveryLinkingTranslatorAndNamesTheLanguages) {
  testing::TempDir dir;
  // Each value ends with the delimiter "~!@#", so three texts need three of them. The key starts
  // with the window's class, which is why this file serves TForm2.
  const auto exchange = dir.Write("texts.lng", testing::File("[Language names - for internal use only!]\n"
                                                             "Language_1=Русский\n"
                                                             "Language_2=English\n"
                                                             "Language_3=Deutsch\n"
                                                             "[Captions]\n"
                                                             "TForm2.Label1=Сет~!@#Set~!@#Satz~!@#\n"));
  // The binary file is looked up by window class as well. Its record carries the language names in
  // code page 1251, one per line.
  const auto trb = dir.Write("texts.trb", testing::TrbFile({{"TForm3", testing::TrbRecord(
                                                                      Utf8ToCp1251("Русский\r\nEnglish\r\nDeutsch"), "")}}));
  {
    // The block ends the first dispatcher and its window before the second pair starts, so nothing
    // carries over from one file format to the other.
    TtrLangDispatcher d;
    d.SetFileName(exchange.string());
    d.SetNumOfLanguages(3);
    d.SetActiveLanguage(3);
    int links = 0;
    d.OnLinkToDispatcher = [&](TtrLangDispatcher&, TtrCustomLang&) { ++links; };
    // The window starts with an empty second text and no third. The full entry expected below can
    // therefore only come from the file.
    LinkedWindow w;
    w.t->SetLangDispatcher(&d);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(w.t->ActiveLanguage(), 3);
    EXPECT_EQ(w.List(stCaptions), StringList{Entry({"Label1", "Сет", "Set", "Satz"})});
    EXPECT_EQ(d.LangNames(), (StringList{"Русский", "English", "Deutsch"}));
    EXPECT_EQ(d.NumOfLanguages(), 3);
  }
  // A new dispatcher has one language and no call raises the number here, so the three names and
  // the translator's count of three come from the file.
  TtrLangDispatcher d;
  d.SetFileName(trb.string());
  LinkedWindow w("TForm3");
  w.t->SetLangDispatcher(&d);
  EXPECT_EQ(d.LangNames(), (StringList{"Русский", "English", "Deutsch"}));
  EXPECT_EQ(w.t->NumOfLanguages(), 3);
}

TEST(Dispatcher, ItsLanguageSwitchesEveryLinkedWindowInLinkOrder) {
  TtrLangDispatcher d;
  d.SetNumOfLanguages(2);
  LinkedWindow a("TForm2"), b("TForm3");
  std::vector<std::string> order;
  // The windows are linked in the opposite order to their declaration, so the expected order below
  // proves that link order decides.
  for (LinkedWindow* w : {&b, &a}) {
    w->List(stCaptions) = {Entry({"Label1", "Сет", "Set"})};
    w->t->OnChangeLanguage = [&order](TtrCustomLang& t) { order.push_back(t.Owner()->Owner().ClassName()); };
    w->t->SetLangDispatcher(&d);
  }
  // Drops whatever linking itself recorded, so that only the switch to language 2 is counted.
  order.clear();
  d.SetActiveLanguage(2);
  EXPECT_EQ(order, (std::vector<std::string>{"TForm3", "TForm2"}));
  EXPECT_EQ(a.label->Text("Caption"), "Set");
  EXPECT_EQ(b.label->Text("Caption"), "Set");
  EXPECT_EQ(d.Language(), "Language N2");

  // Names are matched without regard to case. An unknown name throws and leaves both the name and
  // the active number as they were.
  d.SetLanguage("language n1");
  EXPECT_EQ(d.ActiveLanguage(), 1);
  EXPECT_EQ(a.t->ActiveLanguage(), 1);
  EXPECT_EQ(ErrorMessage([&] { d.SetLanguage("x"); }), "Language name shall be included in LangNames property!");
  EXPECT_EQ(d.Language(), "Language N1");
  EXPECT_EQ(d.ActiveLanguage(), 1);

  // Changes made after linking reach the linked translators too: the number of languages, the
  // default language and the flag that uses it.
  d.SetNumOfLanguages(3);
  EXPECT_EQ(a.t->NumOfLanguages(), 3);
  d.SetDefaultLanguage(2);
  d.SetUseDefaultLanguage(true);
  EXPECT_EQ(b.t->DefaultLanguage(), 2);
  EXPECT_TRUE(b.t->UseDefaultLanguage());
}

TEST(Dispatcher, FreeingEitherSideUnlinks) {
  // These two are declared outside the block so that they outlive the dispatcher in it. The third
  // window dies first, which covers both directions.
  LinkedWindow a("TForm2"), b("TForm3");
  {
    TtrLangDispatcher d;
    auto c = std::make_unique<LinkedWindow>("TForm4");
    for (LinkedWindow* w : {&a, &b, c.get()}) w->t->SetLangDispatcher(&d);
    c.reset();
    // Destroying the third translator took it off the list. The size is asserted because the next
    // line indexes the list.
    ASSERT_EQ(d.Linked().size(), 2u);
    EXPECT_EQ(d.Linked()[1], b.t.get());
    b.t->SetLangDispatcher(nullptr);
    EXPECT_EQ(d.Linked(), std::vector<TtrCustomLang*>{a.t.get()});
    // Linked again so that the dispatcher still has two translators when the block ends. Its
    // destruction must clear their pointers, or they would refer to a dead object.
    b.t->SetLangDispatcher(&d);
  }
  EXPECT_EQ(a.t->LangDispatcher(), nullptr);
  EXPECT_EQ(b.t->LangDispatcher(), nullptr);

  // A dispatcher removed from the window is forgotten without unlinking.
  TtrLangDispatcher d;
  d.SetName("trLangDispatcher1");
  a.t->SetLangDispatcher(&d);
  // The dispatcher is recognised by the name set above. The object itself is still alive here, so
  // its list can be checked afterwards.
  a.t->Notification("trLangDispatcher1", TOperation::opRemove);
  EXPECT_EQ(a.t->LangDispatcher(), nullptr);
  EXPECT_TRUE(d.Linked().empty());
}

TEST(Dispatcher, ATranslatorLoadedWithADispatcherLinksAtTheEnd) {
  TtrLangDispatcher d;
  d.SetNumOfLanguages(3);
  d.SetDefaultLanguage(2);
  FakeWindow window;
  TtrLang t(&window);
  // Between BeginLoading and Loaded the translator takes over the number of languages and the
  // default at once, but it enters the dispatcher's list only in Loaded.
  t.BeginLoading();
  t.SetLangDispatcher(&d);
  EXPECT_EQ(t.NumOfLanguages(), 3);
  EXPECT_EQ(t.DefaultLanguage(), 2);
  EXPECT_TRUE(d.Linked().empty());
  t.Loaded();
  EXPECT_EQ(d.Linked(), std::vector<TtrCustomLang*>{&t});
}

TEST(Dispatcher, CommonStringsComeFromTheFirstLinkedTranslatorThatHasThem) {
  LinkedWindow borrower("TForm2"), empty("TForm3"), lender("TForm4");
  // With this option set, Loaded leaves the borrower's own dialog captions and locales empty. That
  // is what makes it ask other translators.
  borrower.t->SetOptions(loUseExtCommonStrings);
  borrower.t->Loaded();
  EXPECT_TRUE(borrower.List(stDlgsCaptions).empty());
  EXPECT_TRUE(borrower.List(stLocales).empty());
  // Without a dispatcher nobody lends them.
  EXPECT_EQ(borrower.t->LookupString(borrower.List(stDlgsCaptions), "Warning", true), "");

  TtrLangDispatcher d;
  d.SetNumOfLanguages(2);
  // This window is linked before the lender but has no dialog captions. The search must pass over
  // it instead of stopping at the first linked translator.
  empty.List(stDlgsCaptions).clear();
  lender.List(stDlgsCaptions) = {Entry({"Warning", "Внимание", "Attention"})};
  lender.List(stLocales) = {Entry({"Currency String", "р.", "$"})};
  for (LinkedWindow* w : {&borrower, &empty, &lender}) w->t->SetLangDispatcher(&d);
  d.SetActiveLanguage(2);
  EXPECT_EQ(borrower.t->LookupString(borrower.List(stDlgsCaptions), "warning", true), "Attention");
  EXPECT_EQ(borrower.t->LookupString(borrower.List(stLocales), "Currency String", true), "$");
  // Passing the borrower's empty list stands for the lender's list of the same section. Index 0 is
  // the lender's only entry, and index 1 lies past its end and gives an empty text.
  EXPECT_EQ(borrower.t->GetEntryText(borrower.List(stDlgsCaptions), 0, false), "Attention");
  EXPECT_EQ(borrower.t->GetEntryText(borrower.List(stDlgsCaptions), 1, false), "");
  // The lender answers from its own lists.
  lender.t->SetOptions(loUseExtCommonStrings);
  EXPECT_EQ(lender.t->LookupString(lender.List(stDlgsCaptions), "Warning", false), "Attention");
}

// ---- Test mode

TEST(TestMode, UntranslatedTextsShowTheTransformOfLanguageOne) {
  TtrLangDispatcher d;
  d.SetNumOfLanguages(2);
  d.TestModeInfo().Active = true;
  // With 6 units a byte, "Abc" is 18 wide and 100 percent asks for 36, which takes three padding
  // characters. Expanding by characters instead puts one after each letter at 100 percent.
  const struct {
    TTestModeKind kind;
    int percent;
    const char* text;
    const char* expected;
  } cases[] = {
      {tmkFlipCase, 0, "Сет", "сЕТ"},
      {tmkExpandChars, 100, "abc", "a*b*c*"},
      {tmkExpandWidth, 0, "Abc", "ABC"},
      {tmkExpandWidth, 100, "Abc", "AB***C"},
  };
  for (const auto& c : cases) {
    d.TestModeInfo().Kind = c.kind;
    // Both percentages get the same number, as the kind decides which of them counts. Flipping the
    // case works with 0 as well.
    d.TestModeInfo().ExpandCharsPercent = c.percent;
    d.TestModeInfo().ExpandWidthPercent = c.percent;
    d.SetTextMeasurer([](std::string_view text) { return 6 * static_cast<int>(text.size()); });
    LinkedWindow w;
    w.label->Text("Caption") = c.text;
    w.List(stCaptions) = {Entry({"Label1", c.text, ""})};
    w.List(stFonts) = {Entry({"Label1", "Arial", ""})};
    w.List(stStrings) = {Entry({"Id", c.text, ""})};
    // The strings were written straight into the list, so their indexes are rebuilt before the
    // lookup by identifier.
    w.t->RebuildStringIndexes();
    const std::string face = w.window.FontOf(*w.label).FaceName();
    w.t->SetLangDispatcher(&d);
    d.SetActiveLanguage(2);
    EXPECT_EQ(w.label->Text("Caption"), c.expected) << c.text;
    EXPECT_EQ(w.t->LookupString(w.List(stStrings), "id", false), c.expected);
    EXPECT_EQ(w.t->LookupString(w.List(stCaptions), "Label1", false), c.expected);
    EXPECT_EQ(w.window.FontOf(*w.label).FaceName(), face) << "fonts take no test-mode text";
    // Back to language 1, so that the next case also links its new window there and makes a real
    // switch to language 2.
    d.SetActiveLanguage(1);
  }
}

TEST(TestMode, LanguageOneAndTranslatedTextsStayAsTheyAre) {
  TtrLangDispatcher d;
  d.SetNumOfLanguages(2);
  d.TestModeInfo() = {true, tmkFlipCase, 100, 100, '*'};
  LinkedWindow w;
  w.List(stCaptions) = {Entry({"Label1", "Сет", "Set"})};
  w.window.AddControl("Label2", "Ток");
  w.List(stCaptions).push_back(Entry({"Label2", "Ток", ""}));
  w.t->SetLangDispatcher(&d);
  d.SetActiveLanguage(2);
  EXPECT_EQ(w.label->Text("Caption"), "Set");
  EXPECT_EQ(w.window.Component("Label2").Text("Caption"), "тОК");
  // Turning the mode off takes effect on the next lookup without a language switch: the
  // untranslated entry gives its empty text again.
  d.TestModeInfo().Active = false;
  EXPECT_EQ(w.t->LookupString(w.List(stCaptions), "Label2", false), "");
}

TEST(TestMode, ExpandWidthPadsFromTheEndAtEverySecondPlace) {
  const TextMeasurer sixEach = [](std::string_view text) { return 6 * static_cast<int>(text.size()); };
  EXPECT_EQ(ExpandWidthText("abc", 0, '*', sixEach), "ABC");
  EXPECT_EQ(ExpandWidthText("abc", 100, '*', sixEach), "AB***C");
  // Six letters are 36 wide and 50 percent more is 54, so three stars are needed. They go in front
  // of F, D and B, two letters apart from the end.
  EXPECT_EQ(ExpandWidthText("abcdef", 50, '*', sixEach), "A*BC*DE*F");
  EXPECT_EQ(ExpandWidthText("a", 200, '-', sixEach), "--A");
  EXPECT_EQ(ExpandWidthText("", 100, '*', sixEach), "");
  // A padding character without width cannot widen the text: it ends.
  const TextMeasurer starless = [](std::string_view text) {
    return 6 * static_cast<int>(text.size() - std::count(text.begin(), text.end(), '*'));
  };
  EXPECT_EQ(ExpandWidthText("abc", 100, '*', starless), "ABC");
  // Without a measurer every character counts one; Cyrillic is upper-cased too.
  EXPECT_EQ(ExpandWidthText("сет", 100, '*', nullptr), "СЕ***Т");
}

TEST(TestMode, ResourceStringsTakeItForAnEmptyTranslation) {
  TtrLangDispatcher d;
  d.SetNumOfLanguages(2);
  d.TestModeInfo() = {true, tmkFlipCase, 100, 100, '*'};
  LinkedWindow w;
  w.List(stStrings) = {Entry({"S1", "Файл", ""})};
  w.t->SetHandleResourceStrings(true);
  w.t->Loaded();
  // The last check reads through this global translator, so the test stops here if Loaded did not
  // install it.
  ASSERT_EQ(ResourceStringTranslator(), w.t.get());
  w.t->SetLangDispatcher(&d);
  d.SetActiveLanguage(2);
  // The record carries the text of language one and not the key "S1". The entry's second text is
  // empty, so the answer is the flipped original.
  EXPECT_EQ(TranslatedLoadResString(ResStringRec(std::string("Файл"))), "фАЙЛ");
}

}  // namespace
}  // namespace tarv
