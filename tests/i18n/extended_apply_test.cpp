// Extended items: any published property by its path, its text converted to the
// property's kind when a language is applied.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "i18n/dispatcher.h"
#include "i18n/translator.h"

namespace tarv {
namespace {

using testing::Entry;
using testing::FakeCollection;
using testing::FakeObject;
using testing::FakeWindow;

// A chart whose series shows marks, and a status bar with two panels.
struct ExtendedWindow {
  // Every property gets a known starting value here (50, 0, 1, an empty set, "Таблица", three
  // lines), so a test can tell a refused write from a completed one by finding that value
  // unchanged.
  ExtendedWindow() {
    FakeObject& series = window.Add("Series1", "TLineSeries");
    // Own keeps the marks object alive, but it has no name of its own. What makes the path
    // Series1.Marks.Visible resolvable is the class property Marks, added below, which points at
    // it.
    marks = &series.Own<FakeObject>("", "TSeriesMarks");
    marks->AddTyped("Visible", tkEnumeration, "True", {"False", "True"});
    series.AddObject("Marks", "TSeriesMarks", marks);
    FakeObject& bar = window.Add("StatusBar1", "TStatusBar");
    // The collection holds two panels, so index 1 is the last valid one and Panels[7] is out of
    // range.
    panels = &window.AddCollection(bar, "Panels", 2, "Text");
    for (int i = 0; i < 2; ++i) static_cast<FakeObject*>(panels->Item(i))->AddTyped("Width", tkInteger, "50");
    FakeObject& grid = window.Add("Grid1", "TGrid");
    grid.AddTyped("Count", tkInt64, "0");
    grid.AddTyped("Scale", tkFloat, "1");
    grid.AddTyped("Options", tkSet, "", {"goEditing", "goRowSelect"});
    grid.AddString("Title", "Таблица");
    lines = &grid.Own<testing::FakeStrings>();
    lines->lines = {"a", "b", "c"};
    grid.AddObject("Lines", "TStrings", lines);
    t = LoadStoredTranslator(window, nullptr);
  }
  // Adds an item with one text per language, in language order. Entry joins them, so {"True",
  // "False"} becomes True, 01h, False, 01h, and language 2 takes the second field.
  void AddItem(const std::string& identifier, TTypeKind kind, std::initializer_list<std::string> texts) {
    TtrExtendedItem& item = t->ExtendedTranslations().Add();
    item.Identifier = identifier;
    item.PropertyType = kind;
    item.Values = Entry(texts);
  }
  std::string Value(const std::string& component, const std::string& property) {
    return window.Component(component).Text(property);
  }

  FakeWindow window;
  FakeObject* marks = nullptr;
  FakeCollection* panels = nullptr;
  testing::FakeStrings* lines = nullptr;
  // Declared after window, so it is destroyed first, while the host it was loaded with still
  // exists.
  std::unique_ptr<TtrLang> t;
};

TEST(ExtendedItems, MarksShowInLanguageOneAndHideInLanguageTwo) {
  ExtendedWindow w;
  w.AddItem("Series1.Marks.Visible", tkEnumeration, {"True", "False"});
  w.t->SetActiveLanguage(2);
  EXPECT_EQ(w.marks->Text("Visible"), "False");
  // Going back has to write the first text again, so the item works in both directions and not
  // just away from the starting value.
  w.t->SetActiveLanguage(1);
  EXPECT_EQ(w.marks->Text("Visible"), "True");
}

TEST(ExtendedItems, TextsConvertToTheKindOrLeaveThePropertyAlone) {
  const struct {
    const char* identifier;
    // The numbers probe the limits of each kind. 3000000000 is above the 32-bit maximum of
    // 2147483647 and is refused for a tkInteger width, while 5000000000 fits the tkInt64 Count.
    // 9223372036854775808 is one more than the largest 64-bit value, and its negative is exactly
    // the smallest.
    const char* text;
    bool written;
    // Null means that the value is read from the Width of the panel at index 1, which has no
    // component name to look up.
    const char* component;
    const char* property;
    // For a refused text this is the starting value from ExtendedWindow. The scale reads
    // "2.500000" because FakeProperty stores a float through std::to_string, which prints six
    // decimals.
    const char* expected;
  } cases[] = {
      {"StatusBar1.Panels[1].Width", "120", true, nullptr, nullptr, "120"},
      {"StatusBar1.Panels[1].Width", "abc", false, nullptr, nullptr, "50"},
      {"StatusBar1.Panels[1].Width", "3000000000", false, nullptr, nullptr, "50"},
      {"StatusBar1.Panels[7].Width", "120", false, nullptr, nullptr, "50"},
      {"Grid1.Count", "5000000000", true, "Grid1", "Count", "5000000000"},
      {"Grid1.Count", "-9223372036854775808", true, "Grid1", "Count", "-9223372036854775808"},
      {"Grid1.Count", "9223372036854775808", false, "Grid1", "Count", "0"},
      {"Grid1.Scale", "2.5", true, "Grid1", "Scale", "2.500000"},
      {"Grid1.Scale", "two", false, "Grid1", "Scale", "1"},
      {"Grid1.Options", "goEditing,goRowSelect", true, "Grid1", "Options", "goEditing,goRowSelect"},
      {"Grid1.Options", "goNothing", false, "Grid1", "Options", ""},
      {"grid1.Title", "Table", true, "Grid1", "Title", "Table"},
      {"Grid1.Missing.Title", "Table", false, "Grid1", "Title", "Таблица"},
      {"Nobody.Title", "Table", false, "Grid1", "Title", "Таблица"},
  };
  for (const auto& c : cases) {
    // A new window for each row keeps a value written by one row from satisfying or spoiling the
    // next.
    ExtendedWindow w;
    EXPECT_EQ(w.t->SetExtendedPropertyText(c.identifier, c.text), c.written) << c.identifier << ' ' << c.text;
    const std::string got = c.component ? w.Value(c.component, c.property)
                                        : static_cast<FakeObject*>(w.panels->Item(1))->Text("Width");
    EXPECT_EQ(got, c.expected) << c.identifier << ' ' << c.text;
  }
}

// The component name has to match up to the dot and without regard to case: removing Grid1 also
// drops grid1.Lines, while Grid10.Title stays although it begins with the same letters.
TEST(ExtendedItems, ARemovedComponentTakesItsItemsAlong) {
  ExtendedWindow w;
  w.AddItem("Grid1.Title", tkString, {"a", "b"});
  w.AddItem("Grid10.Title", tkString, {"a", "b"});
  w.AddItem("grid1.Lines", tkClass, {"a", "b"});
  w.t->Notification("Grid1", TOperation::opRemove);
  ASSERT_EQ(w.t->ExtendedTranslations().Count(), 1);
  EXPECT_EQ(w.t->ExtendedTranslations().Items(0).Identifier, "Grid10.Title");
}

// The list starts as a, b, c. The first text overwrites two lines and drops the third; the second
// overwrites those two and appends two more.
TEST(ExtendedItems, AListTextReplacesAppendsAndShortens) {
  ExtendedWindow w;
  ASSERT_TRUE(w.t->SetExtendedPropertyText("Grid1.Lines", "x,y"));
  EXPECT_EQ(w.lines->lines, (StringList{"x", "y"}));
  // The quotes keep "q r" together as one line in spite of its space, so four lines result, not
  // five.
  ASSERT_TRUE(w.t->SetExtendedPropertyText("Grid1.Lines", "p,\"q r\",s,t"));
  EXPECT_EQ(w.lines->lines, (StringList{"p", "q r", "s", "t"}));
}

// Both the caption section and an extended item target the same caption with different texts, so
// whichever is applied last shows: "Amps" from the item by default, "Current" from the section
// once the items go first.
TEST(ExtendedItems, AppliedAfterTheSectionsOrFirstWhenAsked) {
  ExtendedWindow w;
  w.window.AddControl("Label1", "Ток");
  w.t->GetSectionList(stCaptions)->push_back(Entry({"Label1", "Ток", "Current"}));
  w.AddItem("Label1.Caption", tkString, {"Ток", "Amps"});
  w.t->SetActiveLanguage(2);
  EXPECT_EQ(w.window.Component("Label1").Text("Caption"), "Amps");
  // Returning to language 1 makes the next SetActiveLanguage(2) a change of language again, now
  // under the other order.
  w.t->SetActiveLanguage(1);
  w.t->SetTranslateExtendedFirst(true);
  w.t->SetActiveLanguage(2);
  EXPECT_EQ(w.window.Component("Label1").Text("Caption"), "Current");
  // A single section's setter leaves the items alone.
  w.window.Component("Label1").Text("Caption") = "?";
  // The "?" placed in the caption survives only if nothing rewrites it, which shows that setting
  // the hints did not apply the Label1.Caption item.
  w.t->SetSectionList(stHints, {});
  EXPECT_EQ(w.window.Component("Label1").Text("Caption"), "?");
}

TEST(ExtendedItems, EmptyTextsFallBackAsTheSectionsDo) {
  ExtendedWindow w;
  TtrLangDispatcher d;
  d.SetNumOfLanguages(3);
  w.t->SetLangDispatcher(&d);
  w.AddItem("Grid1.Title", tkString, {"Таблица", "", ""});
  d.SetActiveLanguage(2);
  EXPECT_EQ(w.Value("Grid1", "Title"), "Таблица");
  w.t->SetTranslateType(ttGetDefault);
  // The property already held "Таблица" from the start, so the check above cannot tell a write
  // from no write. With "?" in its place, finding the first language's text again proves that it
  // was written.
  w.Value("Grid1", "Title") = "?";
  d.SetActiveLanguage(3);
  EXPECT_EQ(w.Value("Grid1", "Title"), "Таблица");
  // The fallback text goes through test mode as well: with flipped case "Таблица" comes out as
  // "тАБЛИЦА".
  d.TestModeInfo() = {true, tmkFlipCase, 100, 100, '*'};
  d.SetActiveLanguage(2);
  EXPECT_EQ(w.Value("Grid1", "Title"), "тАБЛИЦА");
}

TEST(ExtendedItems, ValuesAreStoredAsValuesExOnlyWhenTheyAddSomething) {
  // The literal is split after \x01 because F and a are hexadecimal digits: joined, the escape
  // would swallow the start of "False".
  TtrExtendedItem item{"Series1.Marks.Visible", tkEnumeration, "True\x01" "False\x01"};
  // A separate object with equal contents, so the inherited case has to be decided by comparing
  // values and not addresses.
  TtrExtendedItem same = item;
  TtrExtendedItem other{"Series1.Marks.Visible", tkEnumeration, "True\x01" "True\x01"};
  TtrExtendedItem empty{"Series1.Marks.Visible", tkEnumeration, ""};
  struct Case {
    const char* what;
    const TtrExtendedItem& item;
    const TtrExtendedItem* ancestor;
    bool useInheritedData;
    bool stored;
  };
  const Case cases[] = {
      {"own values", item, nullptr, false, true},
      {"empty values", empty, nullptr, false, false},
      {"empty values, another inherited", empty, &other, false, false},
      {"the inherited item's values", item, &same, false, false},
      {"values of its own over inherited ones", item, &other, false, true},
      {"inherited data in use", item, &other, true, false},
      {"no inherited item, inherited data in use", item, nullptr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> bytes = StoredValuesEx(c.item, c.ancestor, c.useInheritedData);
    ASSERT_EQ(bytes.has_value(), c.stored);
    // Whatever is stored must read back to the same values, delimiters included.
    if (bytes) {
      EXPECT_EQ(ReadValuesEx(*bytes), c.item.Values);
    }
  }
  // The layout is a length byte and the name (8, ValuesEx), the byte 0A, a four-byte little-endian
  // length and the data. The data is 11 bytes: 5 for "True" and 6 for "False", each with its
  // delimiter. The explicit total is needed because the zero bytes in the length would otherwise
  // end the string early.
  EXPECT_EQ(*StoredValuesEx(item, nullptr, false),
            std::string("\x08" "ValuesEx" "\x0A" "\x0B\x00\x00\x00" "True\x01" "False\x01", 1 + 8 + 1 + 4 + 11));
  // An empty value that is present reads as an empty string, which differs from the missing result
  // given for bytes of another wrapping.
  EXPECT_EQ(ReadValuesEx(WrapBinaryProperty("ValuesEx", "")), std::string());
  EXPECT_FALSE(ReadValuesEx(WrapTranslationData("True\x01")).has_value());
}

}  // namespace
}  // namespace tarv
