// Gathering a window's texts into the translator's sections while it is edited, and
// keeping the sections in step with removed, renamed and untranslated components.
#include <gtest/gtest.h>

#include <functional>

#include "fake_host.h"
#include "i18n/translator.h"

namespace tarv {
namespace {

using testing::Entry;
using testing::FakeObject;
using testing::FakeWindow;

// Assigning the list that is already set runs a gathering without changing what is excluded. The
// copy keeps the argument apart from the translator's own list while the setter replaces that
// list.
void Regather(TtrCustomLang& tr) {
  const StringList excluded = tr.ExcludedProperties();
  tr.SetExcludedProperties(excluded);
}

// A window being edited: its translator as the windows store it, two languages.
class EditedWindow : public ::testing::Test {
 protected:
  // Design mode is switched on before the translator is loaded, because sections are only edited
  // in that mode: with `designing` false, neither ApplyDoNotTranslate nor a remove notification
  // takes entries away. The caption "Сет" is the language-one text of the TForm2 entry that the
  // tests below expect.
  EditedWindow() {
    window.designing = true;
    window.window().Text("Caption") = "Сет";
    t = LoadStoredTranslator(window, nullptr);
  }
  // The reference is to the translator's live list, so a test can both seed a section before
  // gathering and read the result from it.
  StringList& Section(TStringsType s) { return *t->GetSectionList(s); }
  // Assigning the exclusion list gathers, as an editor does after changing it.
  void Collect() { Regather(*t); }

  // `t` is declared after `window` and is therefore destroyed first, while the window it was
  // loaded from still exists.
  FakeWindow window;
  std::unique_ptr<TtrLang> t;
};

// An entry is a key followed by one text per language, separated by \x01. The window itself comes
// first and is keyed by its class, TForm2; its components follow in the order they were added. An
// empty hint still makes an entry, since AutoSkipEmpties is not set here.
TEST_F(EditedWindow, NewTextsEnterAsLanguageOneWithEmptyTranslations) {
  window.AddControl("Label1", "Ток");
  FakeObject& button = window.AddControl("Button1", "Ok", "TButton");
  window.FontOf(button).face = "Tahoma";
  Collect();
  EXPECT_EQ(Section(stCaptions),
            (StringList{Entry({"TForm2", "Сет", ""}), Entry({"Label1", "Ток", ""}), Entry({"Button1", "Ok", ""})}));
  EXPECT_EQ(Section(stHints),
            (StringList{Entry({"TForm2", "", ""}), Entry({"Label1", "", ""}), Entry({"Button1", "", ""})}));
  EXPECT_EQ(Section(stFonts), (StringList{Entry({"TForm2", "MS Sans Serif", ""}),
                                          Entry({"Label1", "MS Sans Serif", ""}), Entry({"Button1", "Tahoma", ""})}));
  EXPECT_EQ(Section(stCharSets).size(), 3u);
  EXPECT_EQ(Section(stCharSets)[2], Entry({"Button1", CharsetName(1), ""}));
}

// Entries are matched by key. The language-one text then follows the component, so "Ток" becomes
// "Ток, мА", while "Current" stays even though the text it translates has changed.
TEST_F(EditedWindow, GatheringAgainKeepsTranslationsAndTakesChangedTexts) {
  FakeObject& label = window.AddControl("Label1", "Ток");
  Section(stCaptions) = {Entry({"TForm2", "Сет", "Set"}), Entry({"Label1", "Ток", "Current"})};
  label.Text("Caption") = "Ток, мА";
  Collect();
  Collect();  // a second gathering finds everything in place
  EXPECT_EQ(Section(stCaptions),
            (StringList{Entry({"TForm2", "Сет", "Set"}), Entry({"Label1", "Ток, мА", "Current"})}));
}

// Only the key changes; "Set" moves along with it, and no second entry for the window appears.
TEST_F(EditedWindow, TheWindowsEntryKeyedByItsNameIsReKeyedByItsClass) {
  Section(stCaptions) = {Entry({"Form2", "Сет", "Set"})};
  Collect();
  EXPECT_EQ(Section(stCaptions), (StringList{Entry({"TForm2", "Сет", "Set"})}));
}

// Label1 is no longer in the window, so its entries are parked, and Label7, which has the same
// caption "Ток" and no entries yet, takes them over. Font and charset come along with the caption.
// The charset entry moves as a whole: its language-one text is still "RUSSIAN_CHARSET" afterwards.
// An empty parking list shows that each parked entry was claimed.
TEST_F(EditedWindow, ARenamedComponentRegainsItsParkedTranslations) {
  window.AddControl("Label7", "Ток");
  Section(stCaptions) = {Entry({"TForm2", "Сет", "Set"}), Entry({"Label1", "Ток", "Current"})};
  Section(stCharSets) = {Entry({"TForm2", CharsetName(1), ""}), Entry({"Label1", "RUSSIAN_CHARSET", "ANSI_CHARSET"})};
  Section(stFonts) = {Entry({"TForm2", "MS Sans Serif", ""}), Entry({"Label1", "MS Sans Serif", "Arial"})};
  Collect();
  EXPECT_EQ(Section(stCaptions), (StringList{Entry({"TForm2", "Сет", "Set"}), Entry({"Label7", "Ток", "Current"})}));
  EXPECT_EQ(Section(stFonts), (StringList{Entry({"TForm2", "MS Sans Serif", ""}),
                                          Entry({"Label7", "MS Sans Serif", "Arial"})}));
  EXPECT_EQ(Section(stCharSets), (StringList{Entry({"TForm2", CharsetName(1), ""}),
                                             Entry({"Label7", "RUSSIAN_CHARSET", "ANSI_CHARSET"})}));
  EXPECT_TRUE(t->ParkedEntries().empty());
}

TEST_F(EditedWindow, ComponentsThatGetNoEntry) {
  // `set` runs on a loaded translator just before the gathering, so it can add components as well
  // as change settings. `section` names the one list that must then hold no entry for the
  // component.
  struct Case {
    const char* what;
    std::function<void(FakeWindow&, TtrCustomLang&)> set;
    TStringsType section;
  };
  const Case cases[] = {
      {"an empty label with AutoSkipEmpties",
       [](FakeWindow& w, TtrCustomLang& tr) {
         w.AddControl("Label1", "");
         tr.SetAutoSkipEmpties(true);
       },
       stCaptions},
      {"a menu separator", [](FakeWindow& w, TtrCustomLang&) { w.AddControl("N1", "-", "TMenuItem"); }, stCaptions},
      {"a control run by an action", [](FakeWindow& w, TtrCustomLang&) { w.AddControl("Label1", "x").action = true; },
       stCaptions},
      {"a control with its parent's font",
       [](FakeWindow& w, TtrCustomLang&) { w.AddControl("Label1", "x").parentFont = true; }, stFonts},
      {"a control with its parent's font", [](FakeWindow& w, TtrCustomLang&) { w.AddControl("Label1", "x").parentFont = true; },
       stCharSets},
      {"a component DoNotTranslate names",
       [](FakeWindow& w, TtrCustomLang& tr) {
         w.AddControl("Label1", "x");
         tr.SetDoNotTranslate({"Label1"});
       },
       stCaptions},
      {"a label when DoNotTranslate names its class",
       [](FakeWindow& w, TtrCustomLang& tr) {
         w.AddControl("Label1", "x");
         // A leading '!' marks a class name; without it the name is that of a single component.
         tr.SetDoNotTranslate({"!TLabel"});
       },
       stCaptions},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own window and translator in place of the fixture's, so that settings and
    // components of one case cannot hide a failure in the next.
    FakeWindow w;
    w.designing = true;
    w.window().Text("Caption") = "Сет";
    auto tr = LoadStoredTranslator(w, nullptr);
    c.set(w, *tr);
    Regather(*tr);
    // The \x01 that ends the key belongs to the prefix; without it "Label1" would also match an
    // entry of Label10.
    for (const std::string& e : *tr->GetSectionList(c.section)) EXPECT_FALSE(e.starts_with("Label1\x01")) << e;
    for (const std::string& e : *tr->GetSectionList(c.section)) EXPECT_FALSE(e.starts_with("N1\x01")) << e;
    EXPECT_EQ(tr->GetSectionList(c.section)->size(), 1u);  // the window's own
  }
}

// Folding only ASCII letters would leave "мЕТКА1" and "Метка1" different. DoNotTranslate takes
// Метка1 out completely, whereas the smart exclusion names one property of one component, so
// Метка2 loses "Подсказка" but keeps its caption.
TEST_F(EditedWindow, ListedNamesIgnoreCyrillicCaseToo) {
  window.AddControl("Метка1", "x");
  window.AddControl("Метка2", "y").AddString("Подсказка", "z");
  t->SetDoNotTranslate({"мЕТКА1"});
  t->SetSmartExcludeProps({"МЕТКА2.подсказка"});
  Collect();
  EXPECT_EQ(Section(stCaptions), (StringList{Entry({"TForm2", "Сет", ""}), Entry({"Метка2", "y", ""})}));
  EXPECT_TRUE(Section(stOtherStrings).empty());
}

// The entries exist before the gathering, and the font even has a translation; taking the parent's
// font removes them all the same. The window's own entries stay.
TEST_F(EditedWindow, ParentFontDeletesAnExistingFontAndCharset) {
  window.AddControl("Label1", "x").parentFont = true;
  Section(stFonts) = {Entry({"TForm2", "MS Sans Serif", ""}), Entry({"Label1", "Arial", "Arial"})};
  Section(stCharSets) = {Entry({"TForm2", CharsetName(1), ""}), Entry({"Label1", CharsetName(1), ""})};
  Collect();
  EXPECT_EQ(Section(stFonts), (StringList{Entry({"TForm2", "MS Sans Serif", ""})}));
  EXPECT_EQ(Section(stCharSets), (StringList{Entry({"TForm2", CharsetName(1), ""})}));
}

// What counts is whether the property can still be found, not whether gathering would have put it
// in that section. "Label1.Caption" therefore stays among the other strings, although captions
// have a section of their own, while Timer1 has no caption and loses its entry.
TEST_F(EditedWindow, EntriesOfMissingPropertiesAreDropped) {
  window.Add("Timer1", "TTimer");  // no caption, no hint
  window.AddControl("Label1", "x");
  Section(stCaptions) = {Entry({"TForm2", "Сет", ""}), Entry({"Timer1", "t", ""}), Entry({"Label1", "x", "y"})};
  Section(stOtherStrings) = {Entry({"Label1.Caption", "x", ""}), Entry({"Label1.Missing", "x", ""})};
  Collect();
  EXPECT_EQ(Section(stCaptions), (StringList{Entry({"TForm2", "Сет", ""}), Entry({"Label1", "x", "y"})}));
  EXPECT_EQ(Section(stOtherStrings), (StringList{Entry({"Label1.Caption", "x", ""})}));
}

// For a collection, the last argument is the start of the property path, and every entry of that
// component below it goes. "Panels[" covers all three indexes of StatusBar1 and leaves StatusBar2
// alone.
TEST_F(EditedWindow, DeleteEntryByPrefix) {
  StringList panels = {Entry({"StatusBar1.Panels[0].Text", "a", ""}), Entry({"StatusBar1.Panels[1].Text", "b", ""}),
                       Entry({"StatusBar1.Panels[2].Text", "c", ""}), Entry({"StatusBar2.Panels[0].Text", "d", ""})};
  t->DeleteEntry(panels, "StatusBar1", stCollections, "Panels[");
  EXPECT_EQ(panels, (StringList{Entry({"StatusBar2.Panels[0].Text", "d", ""})}));

  // Caption keys are bare component names. Of the two entries keyed "Label1", the one at index 2
  // is removed and the one at index 0 stays.
  StringList captions = {Entry({"Label1", "a", ""}), Entry({"Label10", "b", ""}), Entry({"Label1", "c", ""})};
  t->DeleteEntry(captions, "Label1", stCaptions, "Caption");  // the last one only, not Label10's
  EXPECT_EQ(captions, (StringList{Entry({"Label1", "a", ""}), Entry({"Label10", "b", ""})}));
}

// Sections key the window by its class, so TForm2 becomes TForm3 both as a whole key and in front
// of a dot. DoNotTranslate and the extended identifiers hold the instance name, so there Form2
// becomes Form3. TForm20 must not be touched: the name has to match up to its end.
TEST_F(EditedWindow, RenamingTheWindowRenamesItsClassEverywhere) {
  Section(stCaptions) = {Entry({"TForm2", "Сет", "Set"}), Entry({"TForm20", "x", ""})};
  Section(stFonts) = {Entry({"TForm2", "Arial", ""})};
  Section(stOtherStrings) = {Entry({"TForm2.HelpFile", "a", ""})};
  t->SetDoNotTranslate({"Form2", "Label1"});
  t->ExtendedTranslations().Add().Identifier = "Form2.Tag";
  t->RenameComponent("Form2", "Form3");
  EXPECT_EQ(Section(stCaptions), (StringList{Entry({"TForm3", "Сет", "Set"}), Entry({"TForm20", "x", ""})}));
  EXPECT_EQ(Section(stFonts), (StringList{Entry({"TForm3", "Arial", ""})}));
  EXPECT_EQ(Section(stOtherStrings), (StringList{Entry({"TForm3.HelpFile", "a", ""})}));
  EXPECT_EQ(t->DoNotTranslate(), (StringList{"Form3", "Label1"}));
  EXPECT_EQ(t->ExtendedTranslations().Items(0).Identifier, "Form3.Tag");
}

// The old name is replaced only where it is the whole key or the part before the first dot.
// Label10 begins with the same letters and keeps its entries and its identifier.
TEST_F(EditedWindow, RenamingAComponentRenamesItsKeysAndIdentifiers) {
  t->SetSmartExcludeProps({"Label1.Hint"});
  Section(stCaptions) = {Entry({"Label1", "a", ""}), Entry({"Label10", "b", ""})};
  Section(stMultiLines) = {Entry({"Label1.Items", "a", ""})};
  t->ExtendedTranslations().Add().Identifier = "Label1.Font.Size";
  t->ExtendedTranslations().Add().Identifier = "Label10.Font.Size";
  t->RenameComponent("Label1", "Label2");
  EXPECT_EQ(Section(stCaptions), (StringList{Entry({"Label2", "a", ""}), Entry({"Label10", "b", ""})}));
  EXPECT_EQ(Section(stMultiLines), (StringList{Entry({"Label2.Items", "a", ""})}));
  EXPECT_EQ(t->SmartExcludeProps(), (StringList{"Label2.Hint"}));
  EXPECT_EQ(t->ExtendedTranslations().Items(0).Identifier, "Label2.Font.Size");
  EXPECT_EQ(t->ExtendedTranslations().Items(1).Identifier, "Label10.Font.Size");
}

TEST_F(EditedWindow, DoNotTranslateByClassRemovesEveryLabelsEntries) {
  window.AddControl("Label1", "a");
  window.AddControl("Label2", "b");
  window.AddControl("Button1", "c", "TButton");
  Collect();
  // Four entries are the window and three components. Without this check, the removal below could
  // pass on sections that were never filled.
  ASSERT_EQ(Section(stCaptions).size(), 4u);
  t->SetDoNotTranslate({"!TLabel"});
  // After the labels are gone, the window's entry is at index 0 and Button1's at index 1 in each
  // of the four sections. The size is asserted first, because indexing a shorter list would be
  // undefined.
  t->ApplyDoNotTranslate();
  for (TStringsType s : {stCaptions, stHints, stFonts, stCharSets}) {
    SCOPED_TRACE(s);
    ASSERT_EQ(Section(s).size(), 2u);
    EXPECT_TRUE(Section(s)[1].starts_with("Button1\x01"));
  }
}

// The label's entry is gathered in design mode and the mode is switched off before the class is
// listed, so neither the setter nor ApplyDoNotTranslate may take it away. The two entries left are
// the window's and Label1's.
TEST_F(EditedWindow, NothingIsRemovedOutsideDesignMode) {
  window.AddControl("Label1", "a");
  Collect();
  window.designing = false;
  t->SetDoNotTranslate({"!TLabel"});
  t->ApplyDoNotTranslate();
  EXPECT_EQ(Section(stCaptions).size(), 2u);
}

// An item is dropped when a component or an object on the way to its property is gone, as with
// Series2 and Pen. If only the last property is missing, as with Marks.Style, the item stays with
// its old values. That leaves three of the five, in their old order.
TEST_F(EditedWindow, ExtendedItemsTakeTheCurrentValuesAndLoseDeadPaths) {
  FakeObject& series = window.Add("Series1", "TLineSeries");
  FakeObject& marks = series.Own<FakeObject>("", "TSeriesMarks");
  marks.AddTyped("Visible", tkEnumeration, "False", {"False", "True"});
  series.AddObject("Marks", "TSeriesMarks", &marks);
  auto& lines = series.Own<testing::FakeStrings>();
  lines.lines = {"a", "b"};
  series.AddObject("Lines", "TStrings", &lines);
  auto add = [&](const std::string& identifier, TTypeKind kind, const std::string& values) {
    TtrExtendedItem& item = t->ExtendedTranslations().Add();
    item.Identifier = identifier;
    item.PropertyType = kind;
    item.Values = values;
  };
  add("Series1.Marks.Visible", tkEnumeration, Entry({"True", "False"}));
  add("Series1.Pen.Visible", tkEnumeration, Entry({"True", "False"}));  // no Pen
  add("Series1.Marks.Style", tkEnumeration, Entry({"x", "y"}));           // no Style: kept as it is
  add("Series1.Lines", tkClass, Entry({"a", "A,B"}));
  add("Series2.Marks.Visible", tkEnumeration, Entry({"True", ""}));      // no Series2
  Collect();
  const TtrExtendedItems& items = t->ExtendedTranslations();
  ASSERT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Items(0).Identifier, "Series1.Marks.Visible");
  // Language one was stored as "True" and takes the current value "False"; the "False" in second
  // place is the translation and was there before.
  EXPECT_EQ(items.Items(0).Values, Entry({"False", "False"}));
  EXPECT_EQ(items.Items(1).Values, Entry({"x", "y"}));
  // A string list is written as one comma-separated text, so the lines "a" and "b" become "a,b" in
  // language one, and "A,B" stays as the translation.
  EXPECT_EQ(items.Items(2).Values, Entry({"a,b", "A,B"}));
}

// A grid whose "Properties" object holds a list and a string, a status bar whose
// panels carry a text, a list of lines and a title object, and an edit.
class ListsAndCollections : public EditedWindow {
 protected:
  // The base constructor has already loaded the translator, so these components are met only by a
  // later gathering. Edit1's "Name" is a string property that must not turn up among the other
  // strings, and the panel with the empty text must still get an entry.
  ListsAndCollections() {
    window.window().AddString("HelpFile", "help.chm");
    window.AddList("Combo1", {"один", "два три"});
    FakeObject& edit = window.AddControl("Edit1", "e", "TEdit");
    edit.AddString("Name", "Edit1");
    edit.AddString("Text", "Иван");
    edit.AddObject("Strings", "TStrings", nullptr);  // no list behind it
    FakeObject& grid = window.Add("Grid1", "TcxGrid");
    FakeObject& props = grid.Own<FakeObject>("", "TProperties");
    auto& items = props.Own<testing::FakeStrings>();
    items.lines = {"a", "b"};
    props.AddObject("Items", "TStrings", &items);
    props.AddString("Prompt", "Выбор");
    grid.AddObject("Properties", "TProperties", &props);
    FakeObject& bar = window.Add("StatusBar1", "TStatusBar");
    testing::FakeCollection& panels = window.AddCollection(bar, "Panels", 2);
    panels.items[0]->Text("Text") = "Готово";
    panels.items[1]->Text("Text") = "";
    FakeObject& item = *panels.items[1];
    auto& lines = item.Own<testing::FakeStrings>();
    lines.lines = {"x", "y"};
    item.AddObject("Lines", "TStrings", &lines);
    FakeObject& title = item.Own<FakeObject>("", "TTitle");
    title.AddString("Caption", "Заголовок");
    item.AddObject("Title", "TTitle", &title);
    item.AddObject("Owner", "TEdit", &edit);  // a component of the window: not gathered
  }
};

// Keys spell out the path from the component, through objects and item indexes, to the property. A
// list in stMultiLines is comma text, where a line with a blank is quoted: один,"два три". A list
// inside a collection item is stored with line breaks instead: "x\r\ny".
TEST_F(ListsAndCollections, ListsOtherStringsAndCollectionItemsAreGathered) {
  Collect();
  EXPECT_EQ(Section(stMultiLines), (StringList{Entry({"Combo1.Items", "один,\"два три\"", ""}),
                                               Entry({"Grid1.Properties.Items", "a,b", ""})}));
  EXPECT_EQ(Section(stOtherStrings),
            (StringList{Entry({"TForm2.HelpFile", "help.chm", ""}), Entry({"Edit1.Text", "Иван", ""}),
                        Entry({"Grid1.Properties.Prompt", "Выбор", ""})}));
  EXPECT_EQ(Section(stCollections),
            (StringList{Entry({"StatusBar1.Panels[0].Text", "Готово", ""}), Entry({"StatusBar1.Panels[1].Text", "", ""}),
                        Entry({"StatusBar1.Panels[1].Lines", "x\r\ny", ""}),
                        Entry({"StatusBar1.Panels[1].Title.Caption", "Заголовок", ""})}));
}

// Combo1 was stored when its list held "один" alone. Language one grows to both lines, and "one"
// is kept even though it now covers fewer lines. The counts of 2 and 4 show that a second
// gathering adds no duplicates.
TEST_F(ListsAndCollections, GatheringAgainKeepsTranslationsAndTakesChangedTexts) {
  Section(stMultiLines) = {Entry({"Combo1.Items", "один", "one"})};
  Section(stCollections) = {Entry({"StatusBar1.Panels[0].Text", "Готово", "Ready"})};
  Collect();
  Collect();
  EXPECT_EQ(Section(stMultiLines)[0], Entry({"Combo1.Items", "один,\"два три\"", "one"}));
  EXPECT_EQ(Section(stMultiLines).size(), 2u);
  EXPECT_EQ(Section(stCollections)[0], Entry({"StatusBar1.Panels[0].Text", "Готово", "Ready"}));
  EXPECT_EQ(Section(stCollections).size(), 4u);
}

// "Edit1.TextHint" begins with "Edit1.Text", so comparing only the beginning would take the stored
// hint for the text and leave "Иван" out. The stored entry keeps its place at the front, and new
// ones are appended.
TEST_F(ListsAndCollections, AnEntryIsFoundByItsWholeKeyNotByAKeyItBegins) {
  window.Component("Edit1").AddString("TextHint", "подсказка");
  Section(stOtherStrings) = {Entry({"Edit1.TextHint", "подсказка", "hint"})};
  Collect();
  EXPECT_EQ(Section(stOtherStrings),
            (StringList{Entry({"Edit1.TextHint", "подсказка", "hint"}), Entry({"TForm2.HelpFile", "help.chm", ""}),
                        Entry({"Edit1.Text", "Иван", ""}), Entry({"Grid1.Properties.Prompt", "Выбор", ""})}));
}

// The window has no Combo9, and its stored lines equal those of Combo1, which has no entry yet.
// The parked entry is therefore moved to the new key with its translation.
TEST_F(ListsAndCollections, ARenamedListRegainsItsParkedTranslations) {
  Section(stMultiLines) = {Entry({"Combo9.Items", "один,\"два три\"", "one,\"two three\""})};
  Collect();
  EXPECT_EQ(Section(stMultiLines)[0], Entry({"Combo1.Items", "один,\"два три\"", "one,\"two three\""}));
  EXPECT_TRUE(t->ParkedEntries().empty());
}

TEST_F(ListsAndCollections, ExcludedPropertiesLoseTheirEntries) {
  // `excluded` names a property, or a path such as "Properties.Items", on whatever component has
  // it. `smart` puts the component's name in front. For a collection item the index is left out:
  // "StatusBar1.Text" removes the text of both panels.
  struct Case {
    const char* what;
    StringList excluded;
    StringList smart;
    TStringsType section;
    StringList expected;
  };
  const Case cases[] = {
      {"Text", {"Text"}, {}, stOtherStrings,
       {Entry({"TForm2.HelpFile", "help.chm", ""}), Entry({"Grid1.Properties.Prompt", "Выбор", ""})}},
      {"Edit1.Text only", {}, {"Edit1.Text"}, stOtherStrings,
       {Entry({"TForm2.HelpFile", "help.chm", ""}), Entry({"Grid1.Properties.Prompt", "Выбор", ""})}},
      {"a list of the Properties object", {"Properties.Items"}, {}, stMultiLines,
       {Entry({"Combo1.Items", "один,\"два три\"", ""})}},
      {"a string of the Properties object", {"Properties.Prompt"}, {}, stOtherStrings,
       {Entry({"TForm2.HelpFile", "help.chm", ""}), Entry({"Edit1.Text", "Иван", ""})}},
      {"the collection", {"Panels"}, {}, stCollections, {}},
      {"an item property", {}, {"StatusBar1.Text"}, stCollections,
       {Entry({"StatusBar1.Panels[1].Lines", "x\r\ny", ""}),
        Entry({"StatusBar1.Panels[1].Title.Caption", "Заголовок", ""})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigning the initial list gathers again and brings back entries that the previous case
    // removed. The assertion below makes sure there is something to lose.
    t->SetExcludedProperties(InitialExcludedProperties());
    t->SetSmartExcludeProps({});
    ASSERT_FALSE(Section(c.section).empty());
    // The setter replaces the whole list, so the case's names are added to the initial ones.
    StringList excluded = InitialExcludedProperties();
    excluded.insert(excluded.end(), c.excluded.begin(), c.excluded.end());
    // Smart exclusions are set first because assigning the other list starts the gathering, which
    // has to see both.
    t->SetSmartExcludeProps(c.smart);
    t->SetExcludedProperties(excluded);
    EXPECT_EQ(Section(c.section), c.expected);
  }
}

// The exclusion may reach into a nested object: the path names Grid1, its Properties object and
// the list. Here it is set before the first gathering, so the entry never comes into being.
TEST_F(ListsAndCollections, ASmartExcludedPropertiesListIsNotGathered) {
  t->SetSmartExcludeProps({"Grid1.Properties.Items"});
  Collect();
  EXPECT_EQ(Section(stMultiLines), (StringList{Entry({"Combo1.Items", "один,\"два три\"", ""})}));
}

// Three forms of name are used: a component, a class after '!', and the window by its class name,
// as in the section keys. The last keeps TForm2.HelpFile out but does not affect the components in
// the window.
TEST_F(ListsAndCollections, UntranslatedComponentsAreNotGathered) {
  t->SetDoNotTranslate({"Combo1", "!TStatusBar", "TForm2"});
  Collect();
  EXPECT_EQ(Section(stMultiLines), (StringList{Entry({"Grid1.Properties.Items", "a,b", ""})}));
  EXPECT_EQ(Section(stOtherStrings),
            (StringList{Entry({"Edit1.Text", "Иван", ""}), Entry({"Grid1.Properties.Prompt", "Выбор", ""})}));
  EXPECT_TRUE(Section(stCollections).empty());
}

TEST_F(ListsAndCollections, ARemovedComponentTakesItsEntriesAlongWhileEditing) {
  window.AddControl("Edit10", "x", "TEdit");
  Collect();
  t->SetSmartExcludeProps({"Edit1.Hint", "Edit10.Hint"});
  t->SetDoNotTranslate({"Edit1"});  // untranslated: its entries go at once
  for (TStringsType s : {stCaptions, stHints, stFonts, stCharSets, stOtherStrings}) {
    // Plain sections end the component name with \x01 and dotted keys with a dot, so both forms
    // are checked; neither matches Edit10.
    for (const std::string& e : Section(s)) EXPECT_FALSE(e.starts_with("Edit1\x01") || e.starts_with("Edit1.")) << e;
  }
  Collect();
  window.designing = false;
  t->Notification("StatusBar1", TOperation::opRemove);  // a running window keeps them
  EXPECT_EQ(Section(stCollections).size(), 4u);
  window.designing = true;
  // In design mode a removal clears the component's section entries and also its name in
  // DoNotTranslate and its smart exclusions. Edit10.Hint survives because the whole component name
  // is compared.
  t->Notification("StatusBar1", TOperation::opRemove);
  t->Notification("Combo1", TOperation::opRemove);
  t->Notification("Edit1", TOperation::opRemove);
  EXPECT_TRUE(Section(stCollections).empty());
  EXPECT_EQ(Section(stMultiLines), (StringList{Entry({"Grid1.Properties.Items", "a,b", ""})}));
  EXPECT_TRUE(Section(stCaptions).back().starts_with("Edit10\x01"));  // not Edit1's
  EXPECT_TRUE(t->DoNotTranslate().empty());
  EXPECT_EQ(t->SmartExcludeProps(), (StringList{"Edit10.Hint"}));
}

// Outside loading, the same setter removes Edit1's entries at once, as
// ARemovedComponentTakesItsEntriesAlongWhileEditing shows. After BeginLoading it must leave the
// sections untouched, even in design mode.
TEST_F(ListsAndCollections, DoNotTranslateSetWhileLoadingRemovesNothing) {
  Collect();
  const StringList before = Section(stOtherStrings);
  t->BeginLoading();
  t->SetDoNotTranslate({"Edit1"});
  EXPECT_EQ(Section(stOtherStrings), before);
}

}  // namespace
}  // namespace tarv
