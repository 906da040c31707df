/*
 * Writes charts to the native stream in its binary and text forms, reads them back and compares
 * the result with what was put in. Most tests share a fixture chart with the series A and B and go
 * through the test reader, which first parses the bytes into a tree and then builds a chart from
 * it. The others feed handwritten text to the reader, to cover older stored forms and damaged
 * input. Writing touches state on the live chart, namely its name and the series' data flags, so
 * several tests look at these afterwards. The engine's error prompt and the registered store
 * classes are global, and the tests that change them put them back.
 */
#include "chart_editors/native_chart.h"
#include "chart_editors/export_dialog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "chart/chart.h"
#include "chart/chart_functions.h"
#include "chart/chart_explore_tools.h"
#include "chart/chart_line_series.h"
#include "chart/chart_value_tools.h"
#include "chart/core/chart_exception.h"
#include "chart/stored_properties.h"
#include "native_chart_reader.h"
#include "platform/prompt.h"

namespace tarv::chart {
namespace {

// Binary mode keeps the "\r\n" line ends as they are on every platform, so the result can be
// compared byte for byte. A file that can't be opened gives an empty string.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The tree without the series' "Data".
NativeObject WithoutData(NativeObject tree) {
  // Works on its own copy, so the caller's tree keeps its data. Only direct children of the root
  // are visited, which is where the series are.
  for (NativeObject& s : tree.children)
    std::erase_if(s.properties, [](const NativeProperty& p) { return p.name == "Data"; });
  return tree;
}

// Series A has two points without labels and B has one with the label "b0". Their object names
// matter, because links between series are stored by name.
class NativeChart : public ::testing::Test {
 protected:
  NativeChart() {
    chart.setObjectName("Chart1");
    a = chart.AddSeriesOfClass<TLineSeries>();
    a->setObjectName("A");
    a->AddXYValue(0, 5);
    a->AddXYValue(1, 7);
    b = chart.AddSeriesOfClass<TLineSeries>();
    b->setObjectName("B");
    b->AddXYValue(0, 1, "b0");
  }
  // The chart read back from `bytes`, which must read.
  static std::unique_ptr<TCustomChart> Read(std::string_view bytes) {
    // A failed read is recorded but doesn't end the test, and the null result is passed on for the
    // caller to check.
    std::unique_ptr<TCustomChart> read;
    const Status s = ReadNativeChart(bytes, read);
    EXPECT_TRUE(s.ok()) << s.message();
    return read;
  }
  // The cast to a reference throws std::bad_cast if the series is of another kind, so a wrong
  // class can't go unnoticed.
  static TChartSeries& SeriesAt(TCustomChart& c, int i) { return dynamic_cast<TChartSeries&>(*c.GetSeries(i)); }
  // A text stream of a bare chart with these property lines and series blocks.
  static std::string ChartText(const std::string& lines, const std::string& series = {}) {
    // The property lines come before the child blocks, and each must be indented and end in "\r\n"
    // already.
    return "object TChart\r\n" + lines + series + "end\r\n";
  }

  TChart chart;
  // These point at series that the chart made, and the fixture never deletes them.
  TLineSeries* a;
  TLineSeries* b;
};

TEST_F(NativeChart, BinaryHasTheHeaderAndTextStartsWithObject) {
  const std::string binary = WriteNativeChart(chart, false, false);
  EXPECT_EQ(binary.substr(0, 4), std::string("\x60\x30\x57\x01", 4));
  const std::string text = WriteNativeChart(chart, false, true);
  EXPECT_EQ(text.substr(0, 15), "object TChart\r\n");  // the root carries no name
  // The converter takes only the binary bytes and must arrive at exactly what the writer gives as
  // text, which ties the two forms together.
  std::string converted;
  ASSERT_TRUE(ConvertNativeChartToText(binary, converted).ok());
  EXPECT_EQ(converted, text);
  // The stream has no name for the root, but the live chart must still have its own after both
  // writings.
  EXPECT_EQ(chart.objectName(), "Chart1");
}

TEST_F(NativeChart, WithAndWithoutDataOnlyDataDiffersAndNoFlagStays) {
  b->SkipStoredData = true;  // an editor's choice does not outlive a save
  NativeObject with, without;
  ASSERT_TRUE(ReadNativeTree(WriteNativeChart(chart, true, false), with).ok());
  // The flags steer the writing of the data and must all be clear afterwards, including the one
  // set on B beforehand.
  EXPECT_FALSE(a->SkipStoredData || a->ForceStoredData || b->SkipStoredData || b->ForceStoredData);
  ASSERT_TRUE(ReadNativeTree(WriteNativeChart(chart, false, false), without).ok());
  EXPECT_FALSE(a->SkipStoredData || a->ForceStoredData || b->SkipStoredData || b->ForceStoredData);
  ASSERT_EQ(with.children.size(), 2u);
  // B has its data as well, so the request to include it outweighs the flag that was set to skip
  // it.
  for (const NativeObject& s : with.children) EXPECT_NE(s.Find("Data"), nullptr) << s.name;
  EXPECT_NE(with, without);
  // With the data taken out the trees must be equal, so the choice may not influence any other
  // property.
  EXPECT_EQ(WithoutData(with), without);

  const auto read = Read(WriteNativeChart(chart, true, true));
  ASSERT_EQ(read->SeriesCount(), 2);
  EXPECT_EQ(SeriesAt(*read, 0).PointCount(), 2);
  EXPECT_EQ(SeriesAt(*read, 0).YValues().Value(1), 7);
  EXPECT_EQ(SeriesAt(*read, 1).PointLabel(0), "b0");
  EXPECT_EQ(SeriesAt(*read, 1).objectName(), "B");
  EXPECT_EQ(Read(WriteNativeChart(chart, false, true))->GetSeries(0)->PointCount(), 0);
}

TEST_F(NativeChart, FileNameRuleAndAFailedWriteRestoresNameAndFlags) {
  QTemporaryDir dir;
  const std::string base = dir.filePath("a").toStdString();
  // A name without an extension gets ".vuz" added, while the ".txt" below is kept as given.
  WriteNativeChartFile(chart, base, true, false);
  EXPECT_EQ(FileText(base + ".vuz"), WriteNativeChart(chart, true, false));
  WriteNativeChartFile(chart, base + ".txt", false, true);
  EXPECT_EQ(FileText(base + ".txt").substr(0, 7), "object ");

  // The folder doesn't exist, so the file can't be created and the writer throws. The chart's name
  // has to be back by then, and this flag must end up cleared, not returned to true.
  b->SkipStoredData = true;
  const std::string missing = dir.filePath("no/such/folder/c").toStdString();
  EXPECT_THROW(WriteNativeChartFile(chart, missing, true, false), ChartException);
  EXPECT_FALSE(std::filesystem::exists(missing + ".vuz"));
  EXPECT_EQ(chart.objectName(), "Chart1");
  EXPECT_FALSE(a->ForceStoredData || b->ForceStoredData || b->SkipStoredData);
}

// Every write rule at work: defaults left out, changed values in, conditions of
// their own, always-written list names, links by name and a function child.
TEST_F(NativeChart, WriteReadWriteIsByteIdenticalAndKeepsTheSettings) {
  chart.SetColor(clWhite);
  chart.Legend().SetVisible(false);
  chart.PrintMargins = TRect{10, 20, 30, 40};
  chart.LeftAxis().SetAutomatic(false);
  chart.LeftAxis().SetMinMax(-3, 12.5);
  chart.BottomAxis().Title().SetCaption("x, m");
  // The apostrophe is there because strings are written in single quotes, so it has to survive the
  // quoting.
  chart.Title().SetText({"one", "it's two"});
  chart.BackWall().SetColor(clRed);
  chart.ApplyColorPalette(3);
  TChartAxis& custom = chart.CustomAxes().Add();
  // The link to a custom axis is stored as its index, here "CustomVertAxis = 0", so the axis has
  // to exist in the chart read back before the number can be resolved.
  a->SetCustomVertAxis(&custom);
  a->Identifier = "id";
  a->Style = 5;
  a->SetTitle("Series A");
  const std::vector<std::string> lines{"first", "second"};
  // Asking for item 1 leaves item 0 without settings. It is still written, as an empty TMarksItem
  // block, because the blocks carry no number and the position alone says which point an item
  // belongs to.
  a->Marks().Items().Item(1).SetText(&lines);
  a->Marks().Items().Item(1).SetVisible(false);
  auto* c = chart.AddSeriesOfClass<TLineSeries>();
  c->setObjectName("C");
  // The third series is calculated from the other two. Its function is stored as a child object
  // and its sources as the list ('A', 'B'), whose order must be kept.
  AttachNewFunction(*c, AddFunctionClass());
  c->AddDataSource(a);
  c->AddDataSource(b);

  for (const bool asText : {false, true}) {
    const std::string first = WriteNativeChart(chart, true, asText);
    const auto read = Read(first);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(WriteNativeChart(*read, true, asText), first) << asText;
    EXPECT_EQ(read->PrintMargins, (TRect{10, 20, 30, 40}));
    EXPECT_EQ(read->LeftAxis().Minimum(), -3);
    EXPECT_EQ(read->LeftAxis().Maximum(), 12.5);
    EXPECT_EQ(read->BottomAxis().Title().Caption(), "x, m");
    EXPECT_EQ(read->Title().Text(), (std::vector<std::string>{"one", "it's two"}));
    EXPECT_EQ(read->BackWall().Color(), clRed);
    EXPECT_EQ(read->ColorPaletteIndex(), 3);
    EXPECT_FALSE(read->Legend().Visible());
    TChartSeries& ra = SeriesAt(*read, 0);
    // Compares addresses: the series must point at the axis of the chart just read, not merely at
    // one that looks the same.
    EXPECT_EQ(ra.CustomVertAxis(), &read->CustomAxes().GetAxis(0));
    EXPECT_EQ(ra.Identifier, "id");
    EXPECT_EQ(ra.Style, 5);
    ASSERT_EQ(ra.Marks().Items().Count(), 2);
    ASSERT_NE(ra.Marks().Items().Existing(1), nullptr);
    EXPECT_EQ(ra.Marks().Items().Existing(1)->Text(), lines);
    EXPECT_FALSE(ra.Marks().Items().Existing(1)->Visible());
    EXPECT_EQ(ra.PointCount(), 2);  // the items survive the points read before them
    TChartSeries& rc = SeriesAt(*read, 2);
    ASSERT_NE(rc.SeriesFunction(), nullptr);
    EXPECT_STREQ(rc.SeriesFunction()->ClassName(), "TAddVuzFunction");
    ASSERT_EQ(rc.DataSources().size(), 2u);
    // The sources must likewise be series of the new chart, in the stored order.
    EXPECT_EQ(rc.DataSources()[0], &ra);
    EXPECT_EQ(rc.DataSources()[1], &SeriesAt(*read, 1));
  }
  const std::string text = WriteNativeChart(chart, false, true);
  EXPECT_NE(text.find("    XValues.Name = 'X'\r\n    XValues.Order = loAscending\r\n"), std::string::npos);
  EXPECT_NE(text.find("  PrintMargins = (10, 20, 30, 40)\r\n"), std::string::npos);
  EXPECT_NE(text.find("    DataSources = ('A', 'B')\r\n"), std::string::npos);
  EXPECT_NE(text.find("    CustomVertAxis = 0\r\n"), std::string::npos);
  EXPECT_NE(text.find("    object TMarksItem\r\n    end\r\n    object TMarksItem\r\n"
                      "      Visible = False\r\n      Text = ('first', 'second')\r\n    end\r\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("    object VuzFunction1: TAddVuzFunction\r\n"), std::string::npos) << text;
}

TEST_F(NativeChart, ToolsKeepTheirAxisAndSeries) {
  auto* line = new TColorLineTool(&chart);
  line->SetParentChart(&chart);
  // The axis is stored as a number, "AxisID = 2" for the left axis, while the cursor tool below is
  // tied to a series.
  line->SetAxis(&chart.LeftAxis());
  auto* cursor = new TCursorTool(&chart);
  cursor->SetParentChart(&chart);
  cursor->SetSeries(b);
  cursor->SetActive(false);
  const std::string text = WriteNativeChart(chart, false, true);
  EXPECT_NE(text.find("  object TColorLineTool\r\n    AxisID = 2\r\n    Value = 0.0\r\n  end\r\n"), std::string::npos)
      << text;
  const auto read = Read(text);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->Tools().Count(), 2);
  auto* readLine = dynamic_cast<TColorLineTool*>(read->Tools().GetTool(0));
  ASSERT_NE(readLine, nullptr);
  EXPECT_EQ(readLine->Axis(), &read->LeftAxis());
  auto* readCursor = dynamic_cast<TCursorTool*>(read->Tools().GetTool(1));
  ASSERT_NE(readCursor, nullptr);
  EXPECT_FALSE(readCursor->Active());
  // B is the second series, so the tool has to find the series with index 1 in the new chart.
  EXPECT_EQ(readCursor->Series(), read->GetSeries(1));
  EXPECT_EQ(WriteNativeChart(*read, false, true), text);
}

TEST_F(NativeChart, DefaultsAndReadOnlyPropertiesAreNotWritten) {
  TChart fresh;
  const std::string text = WriteNativeChart(fresh, false, true);
  // The names are searched as plain substrings of the whole text, so "Shadow" also rules out the
  // shadow of a nested object.
  for (const char* absent : {"PrintMargins", "BorderStyle", "AllowZoom", "AnimatedZoom", "BackColor",
                             "ColorPaletteIndex", "Legend.Visible", "Maximum", "Minimum", "Shadow"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  for (const auto& [name, value] : StoredValuesOf(fresh)) {
    const auto declared = StoredPropertiesOf(fresh);
    // The name is captured under a new name because C++17 doesn't let a lambda capture a
    // structured binding directly.
    const auto it = std::find_if(declared.begin(), declared.end(), [&n = name](auto* p) { return p->name == n; });
    ASSERT_NE(it, declared.end());
    // Whatever an untouched chart does write must come from a property with another write rule
    // than this one.
    EXPECT_NE((*it)->write, TStoredWrite::WhenNotDefault) << name;  // a fresh chart has its defaults
  }
}

// Stored forms of older charts and the reading rules, one line of text each.
TEST_F(NativeChart, StoredFormsRead) {
  struct Case {
    const char* line;
    std::function<bool(TCustomChart&)> holds;
  };
  // Older names are led to where the setting lives now, such as BackColor to the back wall and
  // AllowZoom to the zoom object. The number 65280 is 0x00FF00, so a colour may come as a number
  // as well as a name.
  const Case cases[] = {
      {"  BorderStyle = bsSingle\r\n", [](TCustomChart& c) { return c.Border().Visible(); }},
      {"  BorderStyle = bsNone\r\n", [](TCustomChart& c) { return !c.Border().Visible(); }},
      {"  AllowZoom = False\r\n  AnimatedZoom = True\r\n  AnimatedZoomSteps = 12\r\n",
       [](TCustomChart& c) { return !c.Zoom().Allow && c.Zoom().Animated && c.Zoom().AnimatedSteps == 12; }},
      {"  BackColor = clRed\r\n", [](TCustomChart& c) { return c.BackWall().Color() == clRed; }},
      {"  BackColor = 65280\r\n", [](TCustomChart& c) { return c.BackWall().Color() == 0x00FF00; }},
      {"  Legend.ShadowColor = clBlue\r\n  Legend.ShadowSize = 7\r\n",
       [](TCustomChart& c) {
         // The old form has one size for both directions, so the 7 must reach each of them.
         return c.Legend().Shadow()->Color() == clBlue && c.Legend().Shadow()->HorizSize() == 7 &&
                c.Legend().Shadow()->VertSize() == 7;
       }},
      // A maximum read before its minimum, both below the default limits.
      {"  LeftAxis.Automatic = False\r\n  LeftAxis.Maximum = -5.0\r\n  LeftAxis.Minimum = -10.0\r\n",
       [](TCustomChart& c) { return c.LeftAxis().Maximum() == -5 && c.LeftAxis().Minimum() == -10; }},
      {"  PrintMargins = (15, 15, 15, 16)\r\n",
       [](TCustomChart& c) { return c.PrintMargins == TRect{15, 15, 15, 16}; }},
  };
  for (const Case& k : cases) {
    const auto read = Read(ChartText(k.line));
    ASSERT_NE(read, nullptr) << k.line;
    EXPECT_TRUE(k.holds(*read)) << k.line;
    // The loading state has to be over once the chart is handed out.
    EXPECT_FALSE(read->Loading());
  }
  // The legacy forms are never written again.
  const std::string again = WriteNativeChart(*Read(ChartText(cases[0].line)), false, true);
  // The first case holds BorderStyle = bsSingle, which is kept as a visible border and so comes
  // out as "Border.Visible = True".
  EXPECT_EQ(again.find("BorderStyle"), std::string::npos);
  EXPECT_NE(again.find("Border.Visible = True"), std::string::npos);
}

TEST_F(NativeChart, SeriesStoredFormsRead) {
  // Collects the engine's messages, so the test can count them and nobody has to answer a prompt.
  ScriptedPrompt prompt;
  SetEngineErrorPrompt(&prompt);
  const auto series = [](const std::string& lines) {
    return "  object S: TLineSeries\r\n" + lines + "  end\r\n";
  };
  // A multiplier of 1 changes nothing and gives no message. Style 255 has eight bits set, of which
  // the lower six remain, giving 63.
  const auto one = Read(ChartText("", series("    YValues.Multiplier = 1.0\r\n    Style = 255\r\n")));
  EXPECT_TRUE(prompt.Messages().empty());
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(SeriesAt(*one, 0).Style, 63);  // bits 0 to 5 only
  // Another multiplier is reported, but the chart is still read.
  const auto two = Read(ChartText("", series("    XValues.Multiplier = 2\r\n")));
  // Done before the next ASSERT, which may leave the function while the engine still points at the
  // local prompt.
  SetEngineErrorPrompt(nullptr);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].substr(0, 40), "Error: Multiplier property is obsolete.\r");
  EXPECT_NE(two, nullptr);

  // Sources are named before they exist: they attach once the whole chart is read.
  const auto linked = Read(ChartText("", "  object C: TLineSeries\r\n    DataSources = ('A', 'B', 'Gone')\r\n  end\r\n" +
                                             series("") + "  object A: TLineSeries\r\n  end\r\n"
                                             "  object B: TLineSeries\r\n  end\r\n"));
  ASSERT_NE(linked, nullptr);
  TChartSeries& c = SeriesAt(*linked, 0);
  // C comes before its sources in the stream and still gets both. The third name, 'Gone', matches
  // no series and is dropped without refusing the chart.
  ASSERT_EQ(c.DataSources().size(), 2u);
  EXPECT_EQ(c.DataSources()[0]->objectName(), "A");
  EXPECT_EQ(c.DataSources()[1]->objectName(), "B");
}

// An item's own look goes in its block; what is left at the item's defaults does not.
TEST_F(NativeChart, MarksItemsKeepTheirOwnLook) {
  TMarksItem& item = a->Marks().Items().Item(0);
  item.SetColor(clRed);
  item.SetBevel(bvRaised);
  item.SetShapeStyle(fosRoundRectangle);
  item.SetTransparency(30);
  item.Font().SetStyle(fsBold | fsItalic);
  item.Font().SetColor(clBlue);
  item.Gradient().SetVisible(true);
  item.Shadow()->SetHorizSize(4);
  // Skipping item 1 makes the count 3, so the read must keep the gap for this item to stay at
  // index 2.
  a->Marks().Items().Item(2).SetVisible(false);

  for (const bool asText : {false, true}) {
    const std::string first = WriteNativeChart(chart, true, asText);
    const auto read = Read(first);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(WriteNativeChart(*read, true, asText), first) << asText;
    const TMarksItems& items = SeriesAt(*read, 0).Marks().Items();
    ASSERT_EQ(items.Count(), 3);
    ASSERT_NE(items.Existing(0), nullptr);
    const TMarksItem& r = *items.Existing(0);
    EXPECT_EQ(r.Color(), clRed);
    EXPECT_EQ(r.Bevel(), bvRaised);
    EXPECT_EQ(r.ShapeStyle(), fosRoundRectangle);
    EXPECT_EQ(r.Transparency(), 30);
    EXPECT_EQ(r.Font().Style(), fsBold | fsItalic);
    EXPECT_TRUE(r.HasGradient());
    // The item has a look of its own but no text, and reading must not give it one.
    EXPECT_FALSE(r.HasText());
    ASSERT_NE(items.Existing(2), nullptr);
    // Item 2 only had its visibility changed, so it must show the default colour and not the red
    // of item 0.
    EXPECT_EQ(items.Existing(2)->Color(), clInfoBk);
  }
  const std::string text = WriteNativeChart(chart, false, true);
  for (const char* line : {"      Bevel = bvRaised\r\n", "      Color = 255\r\n", "      ShapeStyle = fosRoundRectangle\r\n",
                           "      Transparency = 30\r\n", "      Font.Style = [fsBold, fsItalic]\r\n",
                           "      Gradient.Visible = True\r\n", "      Shadow.HorizSize = 4\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  EXPECT_NE(text.find("    object TMarksItem\r\n      Visible = False\r\n    end\r\n"), std::string::npos) << text;
}

TEST_F(NativeChart, DamagedStreamsGiveTheirMessagesAndNoChart) {
  const std::string invalid = "Invalid Chart in *.vuz file";
  // The first two streams fail before there is a tree and have messages of their own. The others
  // must all give the one general message, which is also what the reader returns for any standard
  // exception thrown while the chart is built. Among them are a link to a custom axis that isn't
  // there and two series with the same name.
  const std::pair<std::string, std::string> cases[] = {
      {"", "Empty *.vuz file"},
      {"xyz", "Wrong *.vuz file format"},
      {"object TForm\r\nend\r\n", invalid},                          // not a chart class
      {ChartText("  NoSuchProperty = 1\r\n"), invalid},
      {ChartText("  View3D = 1\r\n"), invalid},                      // wrong type
      {ChartText("  PrintMargins = (1, 2)\r\n"), invalid},
      {ChartText("  LeftAxis.LogarithmicBase = 1.0\r\n"), invalid},  // the setter refuses
      {ChartText("", "  object S: TNoSuchSeries\r\n  end\r\n"), invalid},
      {ChartText("", "  object S: TLineSeries\r\n    CustomVertAxis = 0\r\n  end\r\n"), invalid},
      {ChartText("", "  object S: TLineSeries\r\n  end\r\n  object S: TLineSeries\r\n  end\r\n"), invalid},
      {ChartText("", "  object S: TLineSeries\r\n    Data = {\r\n      0105\r\n      }\r\n  end\r\n"), invalid},
      {ChartText("", "  object S: TLineSeries\r\n    object TMarksItem\r\n      Pointer.Visible = True\r\n    end\r\n  end\r\n"),
       invalid},
      {ChartText("", "  object S: TLineSeries\r\n    object TMarksItem\r\n      Bevel = bvSideways\r\n    end\r\n  end\r\n"),
       invalid},
  };
  for (const auto& [bytes, message] : cases) {
    std::unique_ptr<TCustomChart> read;
    const Status s = ReadNativeChart(bytes, read);
    EXPECT_FALSE(s.ok()) << bytes;
    EXPECT_EQ(s.message(), message) << bytes;
    EXPECT_EQ(read, nullptr) << bytes;
  }
}

TEST_F(NativeChart, RootClassesOfTheStream) {
  for (const char* root : {"TChart", "TChartChart", "TODBCChart"})
    EXPECT_NE(Read(std::string("object ") + root + "\r\nend\r\n"), nullptr) << root;
  // The registration is shared by the whole process. Without it TODBCChart is refused while TChart
  // still reads, and it has to be restored below so that later tests find it again.
  UnregisterStoreClasses();
  std::unique_ptr<TCustomChart> read;
  EXPECT_FALSE(ReadNativeChart("object TODBCChart\r\nend\r\n", read).ok());
  EXPECT_TRUE(ReadNativeChart("object TChart\r\nend\r\n", read).ok());
  RegisterStoreClasses();
  EXPECT_TRUE(IsNativeChartRootClass("TChartChart"));
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

// The export dialog's "Native" page writes through the writer the editors install.
TEST(NativeChartWriter, InstalledForTheExportDialog) {
  // Checked first, and fatally, because the rest of the test calls the writer.
  ASSERT_TRUE(DefaultNativeWriter());
  TChart chart;
  const std::string binary = DefaultNativeWriter()(chart, false, false);
  ASSERT_GE(binary.size(), 4u);
  EXPECT_EQ(binary.substr(0, 4), std::string("\x60\x30\x57\x01", 4));
  // rfind with position 0 can match only at the start, so this means the text begins with "object
  // ".
  EXPECT_EQ(DefaultNativeWriter()(chart, false, true).rfind("object ", 0), 0u);
  // The writer accepts a panel by its type but can only store a chart, so a bare panel has to end
  // in an exception.
  TCustomVuzPanel panel;
  EXPECT_THROW(DefaultNativeWriter()(panel, false, false), ChartException);
}

}  // namespace
}  // namespace tarv::chart
