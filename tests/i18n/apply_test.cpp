// Switching a window to a language: what is written where, what is left alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_host.h"
#include "i18n/locale_settings.h"
#include "i18n/translator.h"

namespace tarv {
namespace {

using testing::Entry;
using testing::ErrorMessage;
using testing::FakeObject;
using testing::FakeStrings;
using testing::FakeWindow;

// The measurement-set window with its translator loaded as the windows store it.
class MeasurementSet : public ::testing::Test {
 protected:
  // In an entry, field 0 names the component and field n holds its text in language n; language 1
  // is the designed text. The window's own entry is keyed by its class name, TForm2, and stands
  // first. Button1 has an empty second text, the case of a missing translation.
  MeasurementSet() {
    window.window().Text("Caption") = "Сет измерений";
    label = &window.AddControl("Label1", "Задать ток, mА");
    button = &window.AddControl("Button1", "Ok", "TButton");
    t = LoadStoredTranslator(window, nullptr);
    Section(stCaptions) = {Entry({"TForm2", "Сет измерений", "Data set"}),
                           Entry({"Label1", "Задать ток, mА", "Set current, mA"}), Entry({"Button1", "Ok", ""})};
  }
  // Gives the live list, so a test can change entries without applying them; SetSectionList, by
  // contrast, applies most sections at once.
  StringList& Section(TStringsType s) { return *t->GetSectionList(s); }
  // Counts what is written through the property. Text() reaches the stored value directly, so the
  // texts a test sets up are not counted.
  int Writes(FakeObject& c, const std::string& property = "Caption") { return c.Property(property).writes; }

  FakeWindow window;
  FakeObject* label = nullptr;
  FakeObject* button = nullptr;
  std::unique_ptr<TtrLang> t;
};

TEST_F(MeasurementSet, EnglishReplacesTheTextsThatHaveATranslation) {
  int changes = 0;
  t->OnChangeLanguage = [&](TtrCustomLang& sender) {
    EXPECT_EQ(&sender, t.get());
    ++changes;
  };
  t->SetActiveLanguage(2);
  EXPECT_EQ(window.window().Text("Caption"), "Data set");
  EXPECT_EQ(Writes(window.window()), 1);  // its entry is not applied again as a component's
  EXPECT_EQ(label->Text("Caption"), "Set current, mA");
  EXPECT_EQ(button->Text("Caption"), "Ok");
  // An empty translation is not written at all, not even as the same text again.
  EXPECT_EQ(Writes(*button), 0);
  EXPECT_EQ(t->ActiveLanguage(), 2);
  EXPECT_EQ(t->Language(), "Language N2");
  EXPECT_EQ(changes, 1);
  // No entry names a character set, so the default value 1 stays.
  EXPECT_EQ(t->WideTextCharset(), 1);
}

// Language 1 is already active, so the call returns without writing a text or firing the event.
TEST_F(MeasurementSet, TheDesignedLanguageChangesNothing) {
  int changes = 0;
  t->OnChangeLanguage = [&](TtrCustomLang&) { ++changes; };
  t->SetActiveLanguage(1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Writes(window.window()) + Writes(*label) + Writes(*button), 0);
}

// The upper bound is the number of languages, 2 here. The check comes before any change, so after
// the error both the active language and the texts are as before.
TEST_F(MeasurementSet, ALanguageOutsideTheRangeRaises) {
  EXPECT_EQ(ErrorMessage([&] { t->SetActiveLanguage(3); }),
            "3 - is not a valid property value!\rValue must be within [1..2]!");
  EXPECT_EQ(ErrorMessage([&] { t->SetActiveLanguage(0); }),
            "0 - is not a valid property value!\rValue must be within [1..2]!");
  EXPECT_EQ(t->ActiveLanguage(), 1);
  EXPECT_EQ(label->Text("Caption"), "Задать ток, mА");
  // While loading the value is ignored.
  t->BeginLoading();
  // 3 would raise outside loading. Here it is dropped and not kept for later, so language 1 stays
  // active.
  EXPECT_NO_THROW(t->SetActiveLanguage(3));
  EXPECT_EQ(t->ActiveLanguage(), 1);
}

// With ttGetDefault an empty translation is replaced by the text of language 1 instead of leaving
// the control alone. Label2 shows the difference: its caption has been changed since, and is set
// back to the designed one.
TEST_F(MeasurementSet, GetDefaultFallsBackToTheDesignedText) {
  t->SetTranslateType(ttGetDefault);
  Section(stCaptions).push_back(Entry({"Label2", "Напряжение", ""}));
  FakeObject& label2 = window.AddControl("Label2", "changed since");
  t->SetActiveLanguage(2);
  EXPECT_EQ(Writes(*button), 0);  // "Ok" is already its caption
  EXPECT_EQ(label2.Text("Caption"), "Напряжение");
}

TEST_F(MeasurementSet, DefaultLanguageFillsEmptyTexts) {
  // Raises the upper bound from 2 to 3; with the initial count, SetActiveLanguage(3) would raise.
  t->SetNumOfLanguages(3);
  t->SetUseDefaultLanguage(true);
  t->SetDefaultLanguage(2);
  // Label1 lacks its third text and falls back to language 2. Button1 has a third text, so its
  // empty second one plays no part.
  Section(stCaptions) = {Entry({"Label1", "Задать ток", "Set current", ""}),
                         Entry({"Button1", "Ok", "", "Bestätigen"})};
  t->SetActiveLanguage(3);
  EXPECT_EQ(label->Text("Caption"), "Set current");
  EXPECT_EQ(button->Text("Caption"), "Bestätigen");
}

TEST_F(MeasurementSet, WindowCaptionNeedsItsEntryFirst) {
  // The window's caption is looked for only in the first entry. In second place its entry is
  // treated as a component's, and no component is called TForm2.
  Section(stCaptions) = {Entry({"Label1", "Задать ток, mА", "Set current, mA"}),
                         Entry({"TForm2", "Сет измерений", "Data set"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(window.window().Text("Caption"), "Сет измерений");
  EXPECT_EQ(label->Text("Caption"), "Set current, mA");
  // A window entry that is not first names no component: it is parked.
  EXPECT_EQ(t->ParkedEntries(), (StringList{Entry({"TForm2", "Сет измерений", "Data set"})}));
}

TEST_F(MeasurementSet, ExclusionsKeepTheWindowsOwnTexts) {
  struct Case {
    StringList doNotTranslate;
    StringList smartExclude;
    bool windowChanges;
    bool labelChanges;
  };
  // SetDoNotTranslate takes whole names, SetSmartExcludeProps a name with its property. Both spare
  // only what they name, and the lower-case and upper-case names show that letter case does not
  // matter.
  for (const Case& c : std::vector<Case>{
           {{}, {}, true, true},
           {{"tform2"}, {}, false, true},
           {{}, {"TForm2.Caption"}, false, true},
           {{"LABEL1"}, {}, true, false},
       }) {
    // Each case needs a window and translator of its own, since texts written by one case would
    // still be there in the next.
    FakeWindow w;
    w.window().Text("Caption") = "Сет измерений";
    FakeObject& l = w.AddControl("Label1", "Задать ток");
    std::unique_ptr<TtrLang> tr = LoadStoredTranslator(w, nullptr);
    tr->SetDoNotTranslate(c.doNotTranslate);
    tr->SetSmartExcludeProps(c.smartExclude);
    *tr->GetSectionList(stCaptions) = {Entry({"TForm2", "Сет измерений", "Data set"}),
                                       Entry({"Label1", "Задать ток", "Set current"})};
    tr->SetActiveLanguage(2);
    EXPECT_EQ(w.window().Text("Caption") == "Data set", c.windowChanges);
    EXPECT_EQ(l.Text("Caption") == "Set current", c.labelChanges);
  }
}

TEST_F(MeasurementSet, AFailingWindowCaptionSkipsItsHintOnly) {
  // The exception from the caption is caught inside the translator. It also ends the work on the
  // window's own texts, so the hint stays empty, but the components still get theirs.
  window.window().Property("Caption").onWrite = [](const std::string&) { throw std::runtime_error("refused"); };
  Section(stHints) = {Entry({"TForm2", "Окно", "Window"})};
  EXPECT_NO_THROW(t->SetActiveLanguage(2));
  EXPECT_EQ(window.window().Text("Hint"), "");
  EXPECT_EQ(label->Text("Caption"), "Set current, mA");
}

TEST_F(MeasurementSet, FailingTextsAreDiscardedEntryByEntry) {
  label->Property("Caption").onWrite = [](const std::string&) { throw std::runtime_error("refused"); };
  // Stands behind the failing Label1 entry, so it is reached only if the error ends that one entry
  // and not the whole section.
  Section(stCaptions).push_back(Entry({"Label3", "Три", "Three"}));
  FakeObject& label3 = window.AddControl("Label3", "Три");
  t->SetActiveLanguage(2);
  EXPECT_EQ(label->Text("Caption"), "Задать ток, mА");
  EXPECT_EQ(label3.Text("Caption"), "Three");
}

TEST_F(MeasurementSet, TextsOfActionsAreNotTranslated) {
  // A control and a menu item show their link to an action in different ways: the control by its
  // own flag, the menu item by an Action property that holds an object. Both have to be
  // recognised, since the texts then belong to the action.
  button->action = true;
  FakeObject& menuItem = window.Add("N1", "TMenuItem");
  menuItem.AddString("Caption", "Файл");
  FakeObject action("Action1", "TAction");
  menuItem.AddObject("Action", "TBasicAction", &action);
  Section(stCaptions) = {Entry({"TForm2", "Сет измерений", "Data set"}), Entry({"Button1", "Пуск", "Start"}),
                         Entry({"N1", "Файл", "File"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(button->Text("Caption"), "Ok");
  EXPECT_EQ(menuItem.Text("Caption"), "Файл");
  // Their entries are dropped, not parked.
  EXPECT_EQ(Section(stCaptions), (StringList{Entry({"TForm2", "Сет измерений", "Data set"})}));
  EXPECT_TRUE(t->ParkedEntries().empty());
}

TEST_F(MeasurementSet, ARemovedComponentsEntryIsParkedAndNotApplied) {
  // No component is called Gone, so its entry leaves the section and is kept in the parked list,
  // where its texts are not lost.
  Section(stHints) = {Entry({"Label1", "Подсказка", "Hint"}), Entry({"Gone", "Нет", "None"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(label->Text("Hint"), "Hint");
  EXPECT_EQ(Section(stHints), (StringList{Entry({"Label1", "Подсказка", "Hint"})}));
  EXPECT_EQ(t->ParkedEntries(), (StringList{Entry({"Gone", "Нет", "None"})}));
  // Later applications do not bring it back.
  t->SetActiveLanguage(1);
  // Still one: a second application neither drops the parked entry nor parks it twice.
  EXPECT_EQ(t->ParkedEntries().size(), 1u);
  EXPECT_EQ(label->Text("Hint"), "Подсказка");
}

TEST_F(MeasurementSet, ComponentsAreFoundIgnoringCaseTheFirstOneWins) {
  // Differs from Label1 only in case and is added later. The search ignores case and stops at the
  // first match, so the entry never reaches this one.
  FakeObject& lower = window.AddControl("label1", "second");
  t->SetActiveLanguage(2);
  EXPECT_EQ(label->Text("Caption"), "Set current, mA");
  EXPECT_EQ(lower.Text("Caption"), "second");
}

TEST_F(MeasurementSet, ASectionSetterAppliesOnlyThatSection) {
  t->SetActiveLanguage(2);
  // Serves as a marker: if the hint setter applied the captions too, this text would be replaced
  // by the translation.
  label->Text("Caption") = "changed by hand";
  t->SetSectionList(stHints, {Entry({"Label1", "Подсказка", "Hint"})});
  EXPECT_EQ(label->Text("Hint"), "Hint");
  EXPECT_EQ(label->Text("Caption"), "changed by hand");
  // The setter of the dialog texts only copies.
  button->Text("Caption") = "x";
  t->SetSectionList(stDlgsCaptions, {Entry({"Yes", "&Да", "&Yes"})});
  EXPECT_EQ(Section(stDlgsCaptions), (StringList{Entry({"Yes", "&Да", "&Yes"})}));
  EXPECT_EQ(button->Text("Caption"), "x");
}

TEST_F(MeasurementSet, EmptyEntriesAreSkippedWhenAsked) {
  t->SetAutoSkipEmpties(true);
  // An entry goes when all its texts are empty or blank, so the one holding a single space goes as
  // well. Button1 stays because one of its languages has a text.
  Section(stHints) = {Entry({"Label1", "", ""}), Entry({"Button1", "", "Apply"}), Entry({"Label1", " ", ""})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(Section(stHints), (StringList{Entry({"Button1", "", "Apply"})}));
  EXPECT_EQ(button->Text("Hint"), "Apply");

  // Entries after a skipped one still reach their own components.
  t->SetActiveLanguage(1);
  // Removing the blank second entry moves the later ones up by one place. Each must still meet its
  // own component: Button1 gets "Start", and Label1 gets "Current" from its second entry.
  Section(stHints) = {Entry({"TForm2", "Окно", "Window"}), Entry({"Label1", "", ""}),
                      Entry({"Button1", "", "Start"}), Entry({"Label1", "", "Current"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(button->Text("Hint"), "Start");
  EXPECT_EQ(label->Text("Hint"), "Current");
}

TEST_F(MeasurementSet, TheChangingCursorShowsWhileApplying) {
  t->SetChangingCursor(-11);
  int during = 0;
  // The event fires before the cursor is put back, so the handler still sees -11.
  t->OnChangeLanguage = [&](TtrCustomLang&) { during = window.cursor; };
  t->SetActiveLanguage(2);
  EXPECT_EQ(during, -11);
  EXPECT_EQ(window.cursor, 0);

  // A cursor someone else set stays untouched.
  window.cursor = -21;
  // Clears the log so that only changes made by the next switch are counted. With the cursor at
  // -21 instead of the default 0, the translator must neither set its own cursor nor restore one.
  window.cursorChanges.clear();
  t->SetActiveLanguage(1);
  EXPECT_TRUE(window.cursorChanges.empty());
}

// Unlike a failing caption, an error from a collection item's text leaves SetActiveLanguage. The
// cursor must be restored on that path too, or the window would keep the busy one.
TEST_F(MeasurementSet, TheCursorIsRestoredWhenApplyingFails) {
  t->SetChangingCursor(-11);
  FakeObject& bar = window.Add("StatusBar1", "TStatusBar");
  auto& panels = window.AddCollection(bar, "Panels", 1);
  // The item's property is reached through the general lookup, so it is cast to the fake type in
  // order to make its write fail.
  static_cast<testing::FakeProperty&>(*panels.items[0]->FindProperty("Text")).onWrite =
      [](const std::string&) { throw std::runtime_error("panel refused"); };
  Section(stCollections) = {Entry({"StatusBar1.Panels[0].Text", "Готов", "Ready"})};
  EXPECT_EQ(ErrorMessage([&] { t->SetActiveLanguage(2); }), "panel refused");
  EXPECT_EQ(window.cursor, 0);
  // The steps before the failure stay done.
  EXPECT_EQ(label->Text("Caption"), "Set current, mA");
}

// Lists: the items of a combo box, the lines of a memo.
TEST_F(MeasurementSet, ItemListsAreReplacedLineByLineKeepingTheSelection) {
  // An empty translation leaves the list completely alone: no put, no add and no delete, since
  // even writing the same lines could disturb the control.
  FakeStrings& untranslated = window.AddList("ComboBox3", {"0.0005", "0.001"}, 1);
  FakeStrings& currents = window.AddList("ComboBox1", {"Ток", "Напряжение", "Сопротивление"}, 1);
  FakeStrings& longer = window.AddList("ComboBox2", {"a"}, 0);
  // The fields are comma separated. Quotes protect a comma or space inside a line, and a doubled
  // quote stands for one, so the last field gives three lines, the second being: Item "two".
  Section(stMultiLines) = {Entry({"ComboBox3.Items", "0.0005,0.001", ""}),
                           Entry({"ComboBox1.Items", "Ток,Напряжение,Сопротивление", "Current,Voltage"}),
                           Entry({"ComboBox2.Items", "a", "\"Item one\",\"Item \"\"two\"\"\",three"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(untranslated.lines, (StringList{"0.0005", "0.001"}));
  EXPECT_EQ(untranslated.puts + untranslated.adds + untranslated.deletes, 0);
  EXPECT_EQ(currents.lines, (StringList{"Current", "Voltage"}));
  // Lines are overwritten in place and just the difference is added or deleted. Three lines
  // becoming two take 2 puts and 1 delete; one line becoming three takes 2 adds.
  EXPECT_EQ(currents.puts, 2);
  EXPECT_EQ(currents.deletes, 1);
  EXPECT_EQ(window.Component("ComboBox1").itemIndex, 1);
  EXPECT_EQ(longer.lines, (StringList{"Item one", "Item \"two\"", "three"}));
  EXPECT_EQ(longer.adds, 2);
}

TEST_F(MeasurementSet, ASortedListIsFilledUnsortedAndSortedAgain) {
  FakeStrings& sorted = window.AddList("ListBox1", {"b", "c"});
  sorted.sorted = true;
  Section(stMultiLines) = {Entry({"ListBox1.Items", "b,c", "z,y,x"})};
  t->SetActiveLanguage(2);
  // In a list that sorts itself each new line could move at once, and later writes by index would
  // hit the wrong line. Sorting is therefore off while filling and on again afterwards, which
  // turns z, y, x into x, y, z.
  EXPECT_FALSE(sorted.sortedWhileChanging);
  EXPECT_TRUE(sorted.sorted);
  EXPECT_EQ(sorted.lines, (StringList{"x", "y", "z"}));
}

TEST_F(MeasurementSet, AMemoKeepsItsWordWrap) {
  FakeStrings& lines = window.AddList("Memo1", {"Первая", "Вторая"}, -1, "Lines");
  window.Component("Memo1").wordWrap = true;
  Section(stMultiLines) = {Entry({"Memo1.Lines", "Первая,Вторая", "First,Second"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(lines.lines, (StringList{"First", "Second"}));
  // Word wrap is switched off while the lines are replaced and set again after it.
  EXPECT_FALSE(lines.wrappedWhileChanging);
  EXPECT_TRUE(window.Component("Memo1").wordWrap);
}

TEST_F(MeasurementSet, AListErrorEndsOnlyItsEntry) {
  FakeStrings& broken = window.AddList("ComboBox1", {"a"});
  // A list error is caught for its own entry, so the next combo box is still translated. This
  // differs from the error of a status-bar panel, which ends the whole switch.
  broken.failWithListError = true;
  FakeStrings& fine = window.AddList("ComboBox2", {"a"});
  Section(stMultiLines) = {Entry({"ComboBox1.Items", "a", "b"}), Entry({"ComboBox2.Items", "a", "b"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(fine.lines, (StringList{"b"}));
}

TEST_F(MeasurementSet, SubPropertiesNameTheListOrTextOfAnObject) {
  FakeObject& grid = window.Add("Grid1", "TGrid");
  FakeObject& options = grid.Own<FakeObject>("", "TGridOptions");
  auto& headers = options.Own<FakeStrings>();
  headers.lines = {"Электрод", "X"};
  options.AddObject("Headers", "TStrings", &headers);
  options.AddString("Title", "Таблица");
  grid.AddObject("Options", "TGridOptions", &options);
  // The path is read step by step: the component, its Options object, then the list or text in it.
  // A last step that does not exist, as in Grid1.Options.Missing, is passed over without an error.
  Section(stMultiLines) = {Entry({"Grid1.Options.Headers", "Электрод,X", "Electrode,X"})};
  Section(stOtherStrings) = {Entry({"Grid1.Options.Title", "Таблица", "Table"}),
                             Entry({"Grid1.Options.Missing", "", "x"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(headers.lines, (StringList{"Electrode", "X"}));
  EXPECT_EQ(options.Text("Title"), "Table");
}

TEST_F(MeasurementSet, OtherStringsKeepTheirValueWithoutATranslation) {
  FakeObject& edit = window.Add("Edit1", "TEdit");
  edit.AddString("Text", "10");
  FakeObject& hidden = window.Add("Edit2", "TEdit");
  // A property that cannot be read is not written either, although this entry does have a
  // translation.
  hidden.AddString("Text", "a").readable = false;
  Section(stOtherStrings) = {Entry({"Edit1.Text", "10", ""}), Entry({"Edit2.Text", "a", "b"}),
                             Entry({"TForm2.HelpFile", "", "help.hlp"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(edit.Text("Text"), "10");
  EXPECT_EQ(edit.Property("Text").writes, 0);
  EXPECT_EQ(hidden.Property("Text").writes, 0);  // no read accessor
  // The window's own entry stays (its class name keys it) though it has no such property.
  EXPECT_EQ(Section(stOtherStrings).size(), 3u);
}

TEST_F(MeasurementSet, ARelativePathStaysWhenTheValueIsItsFullForm) {
  FakeObject& open = window.Add("OpenDialog1", "TOpenDialog");
  // Built from the current directory at run time, so that "../data" resolves to this very path
  // wherever the test is run. The folder need not exist, because the path is normalised as text
  // only.
  const std::string full = (std::filesystem::current_path().parent_path() / "data").lexically_normal().string();
  open.AddString("InitialFolder", full);
  FakeObject& other = window.Add("OpenDialog2", "TOpenDialog");
  other.AddString("InitialFolder", "/somewhere/else");
  Section(stOtherStrings) = {Entry({"OpenDialog1.InitialFolder", "..\\data", "../data"}),
                             Entry({"OpenDialog2.InitialFolder", "..\\data", "../data"})};
  // For the first dialog the translation, made absolute, equals the current value, so the full
  // path stays. The second holds another folder and therefore gets the relative text as it is
  // written in the entry.
  t->SetActiveLanguage(2);
  EXPECT_EQ(open.Text("InitialFolder"), full);
  EXPECT_EQ(other.Text("InitialFolder"), "../data");
}

// Fonts and character sets.
TEST_F(MeasurementSet, FontsAndCharacterSets) {
  FakeObject& own = window.AddControl("Label2");
  FakeObject& inherits = window.AddControl("Label3");
  // Label3 takes its font from its parent, so writing a face or character set to it would cut that
  // link; its entries must have no effect.
  inherits.parentFont = true;
  Section(stFonts) = {Entry({"TForm2", "MS Sans Serif", "Tahoma"}), Entry({"Label2", "MS Sans Serif", "Arial"}),
                      Entry({"Label3", "MS Sans Serif", "Arial"})};
  // The window and Label2 have the name in lower case, which counts for a control but not for the
  // window itself. Label3 has the exact name, so only its parent font can be the reason it stays
  // unchanged.
  Section(stCharSets) = {Entry({"TForm2", "DEFAULT_CHARSET", "russian_charset"}),
                         Entry({"Label2", "DEFAULT_CHARSET", "russian_charset"}),
                         Entry({"Label3", "DEFAULT_CHARSET", "RUSSIAN_CHARSET"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(window.ownerFont.face, "Tahoma");
  // The window's own character set is taken only in exact letter case.
  EXPECT_EQ(window.ownerFont.charset, 1);
  EXPECT_EQ(t->WideTextCharset(), 1);
  EXPECT_EQ(window.FontOf(own).face, "Arial");
  // 204 is the value of RUSSIAN_CHARSET in the Windows API and 1 that of DEFAULT_CHARSET.
  EXPECT_EQ(window.FontOf(own).charset, 204);
  // A control that takes its parent's font keeps it.
  EXPECT_EQ(window.FontOf(inherits).face, "MS Sans Serif");
  EXPECT_EQ(window.FontOf(inherits).charset, 1);
  EXPECT_EQ(window.FontOf(inherits).faceWrites, 0);
}

TEST_F(MeasurementSet, TheWindowsCharacterSetSetsTheWideTextSet) {
  // With the exact name the window's character set is taken, and the translator uses the same one
  // for wide text. The face has no translation, so it is not written.
  Section(stCharSets) = {Entry({"TForm2", "DEFAULT_CHARSET", "RUSSIAN_CHARSET"})};
  Section(stFonts) = {Entry({"TForm2", "MS Sans Serif", ""})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(t->WideTextCharset(), 204);
  EXPECT_EQ(window.ownerFont.charset, 204);
  EXPECT_EQ(window.ownerFont.face, "MS Sans Serif");
  EXPECT_EQ(window.ownerFont.faceWrites, 0);
}

// Collection items (status-bar panels).
TEST_F(MeasurementSet, CollectionItemsTakeTheirTexts) {
  FakeObject& bar = window.Add("StatusBar1", "TStatusBar");
  auto& panels = window.AddCollection(bar, "Panels", 2);
  panels.items[1]->Text("Text") = "Ток";
  // The number in brackets counts from 0. Panel 0 gets its text, panel 1 keeps its own because the
  // translation is empty, and the third entry names a property these items do not have.
  Section(stCollections) = {Entry({"StatusBar1.Panels[0].Text", "Готов", "Ready"}),
                            Entry({"StatusBar1.Panels[1].Text", "Ток", ""}),
                            Entry({"StatusBar1.Panels[1].Width", "50", "60"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(panels.items[0]->Text("Text"), "Ready");
  EXPECT_EQ(panels.items[1]->Text("Text"), "Ток");
  // An item property the item lacks deletes its entry.
  EXPECT_EQ(Section(stCollections), (StringList{Entry({"StatusBar1.Panels[0].Text", "Готов", "Ready"}),
                                                Entry({"StatusBar1.Panels[1].Text", "Ток", ""})}));
}

// An entry is deleted when its index is not a number or the component has no such collection. It
// is parked when the path is well formed but the component or item is not there. Good entries
// behind the bad ones must still be applied, so removing one may not skip the next.
TEST_F(MeasurementSet, CollectionEntriesThatNameNoItem) {
  FakeObject& bar = window.Add("StatusBar1", "TStatusBar");
  auto& panels = window.AddCollection(bar, "Panels", 2);
  FakeObject& bar2 = window.Add("StatusBar2", "TStatusBar");
  auto& panels2 = window.AddCollection(bar2, "Panels", 1);
  Section(stCollections) = {
      Entry({"StatusBar1.Panels[x].Text", "а", "a"}),    // no number: deleted, the window still opens
      Entry({"StatusBar1.Panels[].Text", "а", "a"}),     // no number
      Entry({"StatusBar1.Panels[5].Text", "б", "b"}),    // past the end: parked
      Entry({"StatusBar1.Panels[-1].Text", "в", "c"}),   // below the start: parked
      Entry({"StatusBar1.Columns[0].Text", "г", "d"}),   // no such collection: deleted
      Entry({"Missing1.Panels[0].Text", "д", "e"}),      // no such component: parked
      Entry({"StatusBar1.Panels[1].Text", "е", "f"}),
      Entry({"StatusBar2.Panels[0].Text", "ж", "g"}),
  };
  EXPECT_NO_THROW(t->SetActiveLanguage(2));
  EXPECT_EQ(panels.items[1]->Text("Text"), "f");
  EXPECT_EQ(panels.items[0]->Property("Text").writes, 0);
  EXPECT_EQ(panels2.items[0]->Text("Text"), "g");
  EXPECT_EQ(Section(stCollections), (StringList{Entry({"StatusBar1.Panels[1].Text", "е", "f"}),
                                                Entry({"StatusBar2.Panels[0].Text", "ж", "g"})}));
  // Parked entries keep the order in which they were met.
  EXPECT_EQ(t->ParkedEntries(), (StringList{Entry({"StatusBar1.Panels[5].Text", "б", "b"}),
                                            Entry({"StatusBar1.Panels[-1].Text", "в", "c"}),
                                            Entry({"Missing1.Panels[0].Text", "д", "e"})}));
}

// Covers the longer paths: a list in an item, an object in an item, and a collection in an object
// of the component.
TEST_F(MeasurementSet, CollectionItemsWithListsAndObjects) {
  FakeObject& grid = window.Add("Grid1", "TGrid");
  auto& columns = window.AddCollection(grid, "Columns", 1, "Caption");
  FakeObject& column = *columns.items[0];
  auto& picks = column.Own<FakeStrings>();
  picks.lines = {"да", "нет"};
  column.AddObject("Values", "TStrings", &picks);
  FakeObject& title = column.Own<FakeObject>("", "TColumnTitle");
  title.AddString("Caption", "Заголовок");
  column.AddObject("Title", "TColumnTitle", &title);
  FakeObject& properties = grid.Own<FakeObject>("", "TGridProperties");
  auto& bands = window.AddCollection(properties, "Bands", 1, "Caption");
  grid.AddObject("Properties", "TGridProperties", &properties);
  // The lines of a list in a collection item are separated by line breaks here, not by commas as
  // in the multi-line section. The last entry asks for band 3 of a single band, so it is parked.
  Section(stCollections) = {Entry({"Grid1.Columns[0].Values", "да\r\nнет", "yes\r\nno\r\nmaybe"}),
                            Entry({"Grid1.Columns[0].Title.Caption", "Заголовок", "Title"}),
                            Entry({"Grid1.Properties.Bands[0].Caption", "Полоса", "Band"}),
                            Entry({"Grid1.Properties.Bands[3].Caption", "Полоса", "Band"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(picks.lines, (StringList{"yes", "no", "maybe"}));
  EXPECT_EQ(title.Text("Caption"), "Title");
  EXPECT_EQ(bands.items[0]->Text("Caption"), "Band");
  EXPECT_EQ(t->ParkedEntries(), (StringList{Entry({"Grid1.Properties.Bands[3].Caption", "Полоса", "Band"})}));
}

// Locale settings.
TEST_F(MeasurementSet, LocalesApplyOnlyWhenAsked) {
  // The locale settings are shared by the whole process, so they are reset here and again at the
  // end to keep other tests unaffected.
  ProcessLocale() = LocaleSettings();
  Section(stLocales) = {Entry({"Decimal Separator", ".", ",;"}), Entry({"Currency String", "$", "руб."}),
                        Entry({"Short Month Names", "", "янв,фев,мар"}),
                        Entry({"Long Day Names", "", "a,b,c,d,e,f,g,h,i"}), Entry({"Unknown Key", "", "x"}),
                        Entry({"Thousand Separator", "", "\xC2\xA0"})};
  t->SetActiveLanguage(2);
  EXPECT_EQ(ProcessLocale().DecimalSeparator, ".");

  // Choosing the active language again would do nothing, so the test goes back to 1 first to make
  // the next switch apply the locales.
  t->SetActiveLanguage(1);
  t->SetChangeLocales(true);
  t->SetActiveLanguage(2);
  const LocaleSettings& l = ProcessLocale();
  // A separator is one character, so only the comma of ",;" is taken. It is one character and not
  // one byte: the no-break space below keeps both of its UTF-8 bytes.
  EXPECT_EQ(l.DecimalSeparator, ",");
  EXPECT_EQ(l.ThousandSeparator, "\xC2\xA0");
  EXPECT_EQ(l.CurrencyString, "руб.");
  EXPECT_EQ(l.ShortMonthNames[0], "янв");
  EXPECT_EQ(l.ShortMonthNames[2], "мар");
  // Only three month names were given, so the fourth and later ones keep their former values. For
  // the days nine were given, and the two beyond the seventh are ignored.
  EXPECT_EQ(l.ShortMonthNames[3], "Apr");
  EXPECT_EQ(l.LongDayNames[6], "g");
  ProcessLocale() = LocaleSettings();
}

// Text lookups.
TEST_F(MeasurementSet, EntryTextLookups) {
  const StringList list = {Entry({"Label1", "a", "b"}), Entry({"LABEL1", "c", "d"}), Entry({"Label2", "e", ""})};
  // Two names match when case is ignored; the first entry wins, giving "b" and not "d". An unknown
  // name gives an empty text, not an error.
  EXPECT_EQ(t->FindEntryText(list, "label1", 2), "b");
  EXPECT_EQ(t->FindEntryText(list, "Label3", 1), "");
  t->SetActiveLanguage(2);
  EXPECT_EQ(t->GetEntryText(list, 2, false), "");
  // The last argument allows the fallback to language 1: the empty second text then yields "e". An
  // index outside the list, 3 or -1, gives an empty text either way.
  EXPECT_EQ(t->GetEntryText(list, 2, true), "e");
  EXPECT_EQ(t->GetEntryText(list, 3, true), "");
  EXPECT_EQ(t->GetEntryText(list, -1, true), "");
  // Dialog texts and locales come from other translators then; without a dispatcher
  // there are none.
  Section(stDlgsCaptions) = {Entry({"Yes", "&Да", "&Yes"})};
  EXPECT_EQ(t->GetEntryText(Section(stDlgsCaptions), 0, false), "&Yes");
  t->SetOptions(loUseExtCommonStrings);
  EXPECT_EQ(t->GetEntryText(Section(stDlgsCaptions), 0, false), "");
}

TEST(TestModeTexts, FlipAndPad) {
  struct Pad {
    std::string text;
    int percent;
    std::string want;
  };
  for (const Pad& c : std::vector<Pad>{
           {"abc", 100, "a*b*c*"},
           {"abc", 167, "a*b**c**"},  // five fill characters
           {"abc", 0, "abc"},
           {"abcd", 50, "abc*d*"},
           {"", 100, ""},
           {"Ёж", 100, "Ё*ж*"},
       }) {
    // The percentage is the number of fill characters relative to the letters: 3 letters at 167
    // percent give 5, and 4 at 50 percent give 2, set behind the last two letters. Letters are
    // counted, not bytes, so the two-byte Cyrillic ones are not split.
    EXPECT_EQ(PadCharacters(c.text, "*", c.percent), c.want) << c.text << " " << c.percent;
  }
  EXPECT_EQ(FlipLetterCase("Ab1"), "aB1");
  // Cyrillic letters change case as well, while digits, spaces and punctuation stay as they are.
  EXPECT_EQ(FlipLetterCase("Ёлка, Ok!"), "ёЛКА, oK!");
}

}  // namespace
}  // namespace tarv
