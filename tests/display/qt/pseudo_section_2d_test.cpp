#include "display/qt/pseudo_section_2d.h"
#include "platform/ui_language.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QApplication>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "chart/chart_line_series.h"
#include "chart/core/chart_colors.h"
#include "chart/legend_scroll_bar.h"
#include "model/number_text.h"
#include "platform/file_chooser.h"
#include "platform/file_io.h"
#include "platform/prompt.h"
#include "support/qt_fixtures.h"
#include "support/recording_paint_device.h"
#include "support/language_guard.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

constexpr const char* kDefaultText =
    " 16711680 255 16711680 255 32768 65535 15 25 70 1 20 0 1 0 1 1 * *";

const std::filesystem::path kNoColors = "/nonexistent-dir/attrib.ini";

// A 4 x 4 grid of nodes with values rising to the right and downwards.
void FillGrid(TPseudoSection2d& s, double x0 = 0, double dx = 10, double y0 = 1, double dy = 2) {
  s.Data().FNextNode = 1;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) s.AddNode(false, x0 + c * dx + (r % 2) * 0.5, y0 + r * dy, 10 + c + r * 4);
  s.Rebuild(true);
  s.BuildColorLevels();
}

class Section : public ::testing::Test {
 protected:
  Section() : section(nullptr, &prompt, kNoColors) {
    section.resize(600, 400);
    section.setFont(testing::FixedFont());
  }
  QImage Paint() {
    QImage img(section.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    section.render(&img);
    return img;
  }
  ScriptedPrompt prompt;
  TPseudoSection2d section;
};

TEST_F(Section, ConstructionGivesTheDefaultSettingsTextAndFourHiddenHelperSeries) {
  EXPECT_EQ(section.SettingsToText(), kDefaultText);
  EXPECT_EQ(section.SeriesCount(), 4);
  EXPECT_TRUE(section.FImageTool->FlipVertical);
  EXPECT_EQ(section.FImageTool->Series(), section.FImageSeries);
  EXPECT_FALSE(section.FImageSeries->Pointer().Visible());
  EXPECT_TRUE(section.FGridSeries->ExcludeFromAutoX());
  EXPECT_TRUE(section.LeftAxis().Inverted());
  EXPECT_FALSE(section.Legend().Visible());
  EXPECT_EQ(section.Data().FPictureWidth % 5, 0);
}

TEST_F(Section, SettingsTextsAreAppliedWholeOrNotAtAll) {
  section.SettingsFromText(" 1 2 3 4 5 6 7 8 9 10 11 1 0 1 0 0 150.5 2.25");
  EXPECT_EQ(section.SettingsToText(), " 1 2 3 4 5 6 7 8 9 10 11 1 0 1 0 0 150.500000 2.250000");
  EXPECT_EQ(section.MarginLeft(), 8);
  EXPECT_EQ(section.MarginRight(), 9);
  EXPECT_FALSE(section.FGridSeries->Active());
  const std::string before = section.SettingsToText();
  section.SettingsFromText(" 9 9 9 9 9 9 9 9 9 9 9 1 0 1 0 0 5");  // 17 words
  section.SettingsFromText(" 9 9 9 9 9 9 9 9 9 9 9 1 0 1 x y z");  // 15 numbers
  EXPECT_EQ(section.SettingsToText(), before);
}

TEST_F(Section, RegistryValueRoundTrips) {
  QTemporaryDir dir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  section.SettingsFromText(" 1 2 3 4 5 6 7 8 9 10 11 1 0 1 0 0 150.5 2.25");
  section.SaveSettings("ps1");
  EXPECT_TRUE(TPseudoSection2d::SettingsKey("ps1").startsWith("Software/ps1_"));
  EXPECT_TRUE(TPseudoSection2d::SettingsKey("ps1").endsWith("_colorbar"));
  TPseudoSection2d other(nullptr, nullptr, kNoColors);
  other.LoadSettings("ps1");
  EXPECT_EQ(other.SettingsToText(), section.SettingsToText());
  TPseudoSection2d fresh(nullptr, nullptr, kNoColors);
  fresh.LoadSettings("other");
  EXPECT_EQ(fresh.SettingsToText(), kDefaultText);
}

TEST_F(Section, RefreshImageAnchorsTheExtentAndDrawsBandPolygons) {
  FillGrid(section);
  section.RefreshImage();
  ASSERT_EQ(section.FImageSeries->PointCount(), 2);
  EXPECT_EQ(section.FImageSeries->XValue(0), 0);
  EXPECT_EQ(section.FImageSeries->YValue(0), 1);
  EXPECT_EQ(section.FImageSeries->XValue(1), 30.5);
  EXPECT_EQ(section.FImageSeries->YValue(1), 7);
  ASSERT_FALSE(section.FImageTool->Picture().isNull());
  EXPECT_EQ(section.FImageTool->Picture().boundingRect(),
            QRect(0, 0, section.Data().FPictureWidth, section.Data().FPictureHeight));
  testing::RecordingPaintDevice rec(section.Data().FPictureWidth, section.Data().FPictureHeight);
  {
    QPainter p(&rec);
    p.drawPicture(0, 0, section.FImageTool->Picture());
  }
  // The band polygons first, point for point, then one open polygon per isoline piece.
  const SectionPicture expected = section.Data().RenderSection();
  std::size_t pieces = 0;
  for (const Isoline& line : expected.isolines) pieces += line.drawing.PieceCount();
  const auto& recorded = rec.Engine().polygons;
  ASSERT_GT(expected.bands.polygons.size(), 0u);
  ASSERT_GT(pieces, 0u);
  ASSERT_EQ(recorded.size(), expected.bands.polygons.size() + pieces);
  // Band by band, each band's polygons in the engine's order.
  std::vector<BandPolygon> order = expected.bands.polygons;
  std::stable_sort(order.begin(), order.end(),
                   [](const BandPolygon& a, const BandPolygon& b) { return a.band < b.band; });
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto points = expected.bands.Points(order[i]);
    ASSERT_EQ(recorded[i].size(), points.size()) << i;
    for (std::size_t k = 0; k < points.size(); ++k)
      EXPECT_EQ(recorded[i][k], QPointF(points[k].x, points[k].y)) << i << " " << k;
  }

  // A second refresh moves the two anchors instead of adding more.
  section.RefreshImage();
  EXPECT_EQ(section.FImageSeries->PointCount(), 2);
}

TEST_F(Section, PictureIsEmptiedWhenTheNewDataHasNothingToShow) {
  FillGrid(section);
  section.RefreshImage();
  ASSERT_FALSE(section.FImageTool->Picture().isNull());
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> nodes;
  };
  const Case cases[] = {
      {"no nodes", {}},
      {"one node", {{1, 1, 5}}},
      {"one row", {{0, 1, 5}, {10, 1, 6}, {20, 1, 7}, {30, 1, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillGrid(section);
    section.RefreshImage();
    section.Data().FNextNode = 1;
    for (const auto& n : c.nodes) section.AddNode(false, n[0], n[1], n[2]);
    section.Rebuild(true);
    section.BuildColorLevels();
    section.RefreshImage();
    EXPECT_TRUE(section.FImageTool->Picture().isNull());
  }
}

TEST_F(Section, LogLeftAxisProjectsDepthsAndTheImageCoversTheNodeExtent) {
  FillGrid(section, 0, 10, 1, 3);  // depths 1, 4, 7, 10
  section.LeftAxis().SetLogarithmic(true);
  section.RefreshImage();
  EXPECT_DOUBLE_EQ(section.Data().FNodes[1].y, 0.0);
  EXPECT_DOUBLE_EQ(section.Data().FNodes[16].y, 1.0);
  EXPECT_DOUBLE_EQ(section.Data().FNodes[16].x, section.Data().FNodes[16].x0);
  const QImage img = Paint();
  testing::SaveScreenshot(img, "section_log_axis");
  const chart::TRect r = section.FImageTool->ImageRect;
  EXPECT_EQ(r.Left, section.BottomAxis().ValueToPixel(0));
  EXPECT_EQ(r.Right, section.BottomAxis().ValueToPixel(30.5));
  EXPECT_EQ(r.Top, section.LeftAxis().ValueToPixel(1));
  EXPECT_EQ(r.Bottom, section.LeftAxis().ValueToPixel(10));
  EXPECT_LT(r.Top, r.Bottom);  // depth grows downwards
}

TEST_F(Section, ColourBarBesideThePlotShowsTheBandsTopDown) {
  FillGrid(section);
  section.RefreshImage();
  QImage img = Paint();
  testing::SaveScreenshot(img, "section_colour_bar");
  const SectionRect plot = section.PlotRect();
  const auto& fills = section.Data().FFillColors;
  const int x = plot.right + kColorBarGap + kColorBarWidth / 2;
  const double h = static_cast<double>(plot.bottom - plot.top) / fills.size();
  const auto rgb = [](std::int32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
  EXPECT_EQ(img.pixel(x, plot.top + static_cast<int>(h / 2)) & 0xFFFFFF,
            rgb(fills.back()) & 0xFFFFFF);
  EXPECT_EQ(img.pixel(x, plot.bottom - static_cast<int>(h / 2)) & 0xFFFFFF,
            rgb(fills.front()) & 0xFFFFFF);

  section.Data().FShowColorBar = false;
  section.Invalidate();
  img = Paint();
  EXPECT_EQ(img.pixel(x, plot.top + static_cast<int>(h / 2)) & 0xFFFFFF, 0xFFFFFFu);
}

// Labels wider than the margin leaves them (a difference section's "-23.0720", here
// "-1023.0720")
// stay inside the chart: the plot gives them the room for the pass, and the
// user's margin stays as set. The labels' ink beside the bar is the same as on a
// chart whose margin leaves them room to spare: whole.
TEST_F(Section, TheColourBarsLabelsStayInsideTheChart) {
  const auto fill = [](TPseudoSection2d& s) {
    s.Data().FNextNode = 1;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) s.AddNode(false, c * 10 + (r % 2) * 0.5, 1 + r * 2, -1023.0811 + 0.0006 * (c + r * 4));
    s.Rebuild(true);
    s.BuildColorLevels();
    s.RefreshImage();
  };
  // The ink right of the bar: its first and last columns.
  const auto labelInk = [](TPseudoSection2d& s, const QImage& img) {
    const SectionRect plot = s.PlotRect();
    int first = -1, last = -1;
    for (int x = plot.right + kColorBarGap + kColorBarWidth + 1; x < img.width(); ++x) {
      for (int y = plot.top; y < plot.bottom; ++y) {
        if (qGray(img.pixel(x, y)) < 100) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    }
    return std::pair{first, last};
  };
  TPseudoSection2d wide(nullptr, &prompt, kNoColors);
  wide.resize(800, 400);
  wide.setFont(testing::FixedFont());
  wide.SetMargin(2, 270);
  fill(wide);
  fill(section);
  QImage wideImage(wide.size(), QImage::Format_RGB32);
  wideImage.fill(Qt::white);
  wide.render(&wideImage);
  const QImage img = Paint();
  testing::SaveScreenshot(img, "section_wide_colour_bar_labels");
  const auto [wideFirst, wideLast] = labelInk(wide, wideImage);
  const auto [first, last] = labelInk(section, img);
  ASSERT_GT(wideFirst, 0) << "labels drawn";
  EXPECT_GT(wideLast + 1 - wide.PlotRect().right, 70) << "wider than the margin leaves";
  EXPECT_EQ(last - first, wideLast - wideFirst) << "the labels whole";
  EXPECT_LT(last, img.width() - 1);
  EXPECT_EQ(section.MarginRight(), 70);
}

TEST_F(Section, DoubleClickOpensTheMenuOnlyBesideThePictureWithTheBarShown) {
  FillGrid(section);
  section.RefreshImage();
  Paint();
  std::vector<QString> captions;
  std::vector<bool> checked;
  int shown = 0;
  section.PopupExecHook = [&](QMenu& menu) -> QAction* {
    ++shown;
    captions.clear();
    checked.clear();
    for (QAction* a : menu.actions()) {
      captions.push_back(a->text());
      checked.push_back(a->isChecked());
    }
    return nullptr;
  };
  section.FRegion = 0;
  section.InternalDblClick();
  EXPECT_EQ(shown, 0);
  section.FRegion = 1;
  section.InternalDblClick();
  ASSERT_EQ(shown, 1);
  EXPECT_TRUE(section.StopMouse);
  EXPECT_EQ(captions, (std::vector<QString>{"Log data scale", "Display grid point",
                                            "Display ColorBar", "Setup", "Print preview",
                                            "Save picture", "Save XYZ file", "Default"}));
  EXPECT_EQ(checked, (std::vector<bool>{false, true, true, false, false, false, false, false}));
  section.Data().FShowColorBar = false;
  section.InternalDblClick();
  EXPECT_EQ(shown, 1);
}

TEST_F(Section, LogDataScaleNeedsPositiveLimits) {
  section.Data().FNextNode = 1;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) section.AddNode(false, c * 10.0 + r, r * 5.0 + 1, -5 + c + r * 3);
  section.Rebuild(true);
  section.BuildColorLevels();
  section.RefreshImage();
  const auto levels = section.Data().FLevels;
  section.PopupMenuClick(0);
  EXPECT_FALSE(section.Data().FLogScale);
  EXPECT_EQ(section.Data().FLevels, levels);

  FillGrid(section);
  section.PopupMenuClick(0);
  EXPECT_TRUE(section.Data().FLogScale);
  section.PopupMenuClick(0);
  EXPECT_FALSE(section.Data().FLogScale);
}

TEST_F(Section, SwitchItemsToggleGridPointsAndColourBar) {
  section.PopupMenuClick(1);
  EXPECT_FALSE(section.FGridSeries->Active());
  section.PopupMenuClick(2);
  EXPECT_FALSE(section.Data().FShowColorBar);
  const std::string before = section.SettingsToText();
  section.PopupMenuClick(7);  // "Default"
  EXPECT_EQ(section.SettingsToText(), before);
}

TEST_F(Section, SavesAreSaveDialogsAndReportFailures) {
  testing::TempDir dir;
  ScriptedFileChooser chooser;
  section.SetFileChooser(&chooser);
  FillGrid(section);
  section.RefreshImage();
  chooser.AnswerFile((dir.path() / "nodes.txt").string());
  section.PopupMenuClick(6);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir.path() / "nodes.dat", bytes).ok());
  EXPECT_EQ(bytes, SectionXyzText(section.Data()));
  // A save dialog with the filter and the default extension, in the last folder.
  ASSERT_EQ(chooser.requests().size(), 1u);
  EXPECT_EQ(chooser.requests()[0].Kind, FileDialogKind::Save);
  // In the program's language (Russian unless chosen otherwise).
  const bool en = UiLanguage() == kLanguageEnglish;
  EXPECT_EQ(chooser.requests()[0].Title, en ? "Save XYZ file" : "Сохранить файл XYZ");
  EXPECT_EQ(chooser.requests()[0].Filter, en ? "XYZ files [*.dat]|*.dat" : "Файлы XYZ [*.dat]|*.dat");
  EXPECT_EQ(chooser.requests()[0].DefaultExt, "dat");

  chooser.AnswerFile((dir.path() / "picture").string());
  section.PopupMenuClick(5);
  ASSERT_EQ(chooser.requests().size(), 2u);
  EXPECT_EQ(chooser.requests()[1].Kind, FileDialogKind::Save);
  EXPECT_EQ(chooser.requests()[1].Title, en ? "Save picture" : "Сохранить рисунок");
  EXPECT_EQ(chooser.requests()[1].Filter, en ? "Meta files [*.svg]|*.svg" : "Метафайлы [*.svg]|*.svg");
  EXPECT_EQ(chooser.requests()[1].DefaultExt, "svg");
  EXPECT_EQ(chooser.requests()[1].InitialDir, dir.path().string());
  ASSERT_TRUE(ReadWholeFile(dir.path() / "picture.svg", bytes).ok());
  EXPECT_NE(bytes.find("<svg"), std::string::npos);
  // The section goes into the file as vectors, one shape per band polygon at least.
  std::size_t shapes = 0;
  for (std::size_t at = bytes.find("<path"); at != std::string::npos;
       at = bytes.find("<path", at + 1))
    ++shapes;
  EXPECT_GE(shapes, section.Data().RenderSection().bands.polygons.size());
  EXPECT_EQ(bytes.find("<image"), std::string::npos);

  // A folder in the way: reported, nothing written.
  std::filesystem::create_directory(dir.path() / "busy.dat");
  chooser.AnswerFile((dir.path() / "busy").string());
  section.PopupMenuClick(6);
  EXPECT_EQ(prompt.Messages().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "busy.dat"));

  chooser.AnswerCancel();
  section.PopupMenuClick(6);
  EXPECT_EQ(chooser.unexpected(), 0);
  EXPECT_TRUE(chooser.AllAnswersUsed());
  EXPECT_TRUE(prompt.unexpected().empty());
}

// The section's saves keep the survey's own file: the name they offer is not it.
// A choice that would write over an existing file (the save puts its own extension
// in place of the one typed) asks first, whatever the file holds, an earlier node
// file too; No keeps the dialog open and the file as it was, Yes replaces it. A new
// file is written unasked.
TEST_F(Section, SavesKeepTheSurveysFileAndAskBeforeReplacingAFile) {
  testing::TempDir dir;
  ScriptedFileChooser chooser;
  chooser.SetPrompt(&prompt);
  section.SetFileChooser(&chooser);
  section.Hooks.SurveyName = [] { return std::string("target"); };
  FillGrid(section);
  section.RefreshImage();
  const std::string data = "Seven readings\r\n2.5\r\n7\r\n";
  const std::filesystem::path target = dir.Write("target.dat", data);
  const std::filesystem::path picture = dir.Write("target.svg", data);
  const std::filesystem::path other = dir.Write("other.dat", data);
  const std::filesystem::path nodes = dir.Write("nodes.dat", "X -Y  Z\r\n");
  enum class Asked { Not, No, Yes };
  struct Case {
    const char* name;
    int item;
    std::filesystem::path readFrom;
    std::filesystem::path chosen;
    std::filesystem::path written;
    Asked asked;
    const char* offered;  // the survey's name, offered where it names no file of another kind
  };
  const Case cases[] = {
      {"node file over the survey's file", 6, target, dir.path() / "target.txt", target, Asked::No, ""},
      {"node file over a data file", 6, {}, other, other, Asked::No, "target.dat"},
      {"node file over a node file", 6, target, nodes, nodes, Asked::Yes, ""},
      // The dialog opens in the folder chosen last from here on.
      {"picture over the survey's file", 5, picture, dir.path() / "target", picture, Asked::No, ""},
      {"picture as a new file, target.svg a text", 5, {}, dir.path() / "other.svg", dir.path() / "other.svg",
       Asked::Not, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SurveyFilesSource source([&] { return SurveyFiles{c.readFrom, {}}; });
    const std::size_t asked = prompt.asked().size();
    chooser.AnswerFile(c.chosen.string());
    if (c.asked == Asked::No) {
      prompt.AnswerNo();
      chooser.AnswerCancel();
    } else if (c.asked == Asked::Yes) {
      prompt.AnswerYes();
    }
    section.PopupMenuClick(c.item);
    EXPECT_EQ(chooser.requests().back().FileName, c.offered);
    if (c.asked == Asked::Not) {
      EXPECT_EQ(prompt.asked().size(), asked);
      EXPECT_TRUE(std::filesystem::exists(c.written));
      continue;
    }
    ASSERT_EQ(prompt.asked().size(), asked + 1);
    EXPECT_EQ(prompt.asked().back().text.rfind(c.written.string() + "\n", 0), 0u) << prompt.asked().back().text;
    if (c.asked == Asked::No) {
      std::string bytes;
      ASSERT_TRUE(ReadWholeFile(c.written, bytes).ok());
      EXPECT_EQ(bytes, data);
    }
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(nodes, bytes).ok());
  EXPECT_EQ(bytes, SectionXyzText(section.Data()));
  EXPECT_TRUE(chooser.AllAnswersUsed());
  EXPECT_EQ(chooser.unexpected(), 0);
  EXPECT_TRUE(prompt.unexpected().empty());
}

TEST_F(Section, MouseMoveShowsDataCoordinatesAndRegions) {
  FillGrid(section);
  section.RefreshImage();
  Paint();
  std::string status;
  section.Hooks.ShowStatus = [&status](const std::string& t) { status = t; };
  const chart::TRect r = section.FImageTool->ImageRect;
  const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
  section.InternalMouseMove(0, x, y);
  EXPECT_EQ(section.FRegion, 0);
  const std::string expected =
      FloatToStrDigits(section.BottomAxis().PixelToValue(x), 0, 1) + " " +
      FloatToStrDigits(section.LeftAxis().PixelToValue(y), 0, 1);
  EXPECT_EQ(status, expected);
  const SectionRect plot = section.PlotRect();
  section.InternalMouseMove(0, plot.left - 5, y);
  EXPECT_EQ(section.FRegion, 1);
  section.InternalMouseMove(0, plot.left - 5, plot.top - 5);  // a corner keeps it
  EXPECT_EQ(section.FRegion, 1);
  section.InternalMouseMove(0, x, plot.bottom + 5);
  EXPECT_EQ(section.FRegion, 4);

  int brush = 0;
  section.Hooks.ViewMode = [] { return 2; };
  section.Hooks.DrawBrushCursor = [&brush](chart::TShiftState, int, int) { ++brush; };
  section.InternalMouseMove(0, x, y);
  section.InternalMouseMove(chart::ssAlt, x, y);
  EXPECT_EQ(brush, 1);
}

}  // namespace
}  // namespace tarv

namespace tarv {
namespace {

// What construction sets beyond the defaults: axes with value labels, the legend
// placed by pixels beside the plot, the marker series coloured per point.
TEST_F(Section, ConstructionSetsAxesLegendAndSeriesOptions) {
  chart::TChartAxis& left = section.LeftAxis();
  EXPECT_TRUE(left.Automatic());
  EXPECT_EQ(left.StartPosition(), 5);
  EXPECT_EQ(left.LabelsSize(), 1);
  EXPECT_EQ(left.MinorTickCount(), 1);
  EXPECT_EQ(left.LabelStyle(), chart::talValue);
  EXPECT_FALSE(left.Grid().Visible());
  EXPECT_EQ(section.BottomAxis().LabelStyle(), chart::talValue);
  EXPECT_FALSE(section.BottomAxis().Grid().Visible());
  EXPECT_TRUE(section.Legend().CheckBoxes());
  EXPECT_FALSE(section.Legend().ResizeChart());
  EXPECT_EQ(section.Legend().PositionUnits(), chart::muPixels);
  ASSERT_NE(section.FLegendScrollBar, nullptr);
  EXPECT_TRUE(section.FLegendScrollBar->Active());
  EXPECT_EQ(section.FLegendScrollBar->Size(), 7);
  EXPECT_TRUE(section.FMarkerSeries->ColorEachPoint());
  EXPECT_TRUE(section.FMarkerSeries->Marks().Visible());
  EXPECT_EQ(section.FGridSeries->Marks().Style(), chart::smsLabel);
  EXPECT_FALSE(section.FGridSeries->Marks().Visible());
  EXPECT_FALSE(section.FGridSeries->ShowInLegend());
  EXPECT_EQ(section.FStationSeries->Pointer().Style(), chart::psDownTriangle);
}

// The grid points follow the nodes: one per node with its label on a changed
// build, the labels again on an unchanged one, none after emptying.
// Placed before the first paint there is no plot yet: the legend must still end up
// beside the plot once the chart has been drawn.
TEST_F(Section, ALegendPlacedBeforeTheFirstPaintMovesBesideThePlot) {
  FillGrid(section);
  section.Legend().SetVisible(true);
  section.PlaceLegend();
  Paint();
  Paint();
  const SectionRect plot = section.PlotRect();
  ASSERT_GT(plot.right, plot.left);
  EXPECT_EQ(section.Legend().Left(), plot.right + 5);
  EXPECT_EQ(section.Legend().Top(), plot.top);
  // Another size gives another plot; the legend follows.
  section.resize(800, 500);
  Paint();
  Paint();
  EXPECT_EQ(section.Legend().Left(), section.PlotRect().right + 5);
}

// The screen draws once after a splitter move: that one pass already shows the
// legend beside the new plot, not where the old plot ended.
TEST_F(Section, OnePassAfterAResizeDrawsTheLegendBesideThePlot) {
  FillGrid(section);
  // A curve of the graphs view, listed in the legend.
  section.AddSeriesOfClass<chart::TLineSeries>()->AddXYValue(5, 3);
  section.Legend().SetVisible(true);
  section.PlaceLegend();
  Paint();
  Paint();
  chart::TRect drawn{};
  section.OnGetLegendRect = [&](chart::TCustomChart&, chart::TRect& r) { drawn = r; };
  for (const QSize size : {QSize(420, 400), QSize(800, 500), QSize(600, 400)}) {
    section.resize(size);
    Paint();
    const SectionRect plot = section.PlotRect();
    // Beside the plot, or as far right as the chart leaves it whole.
    const chart::TVuzShadow* shadow = section.Legend().Shadow();
    const int room = section.width() - (shadow ? std::max(shadow->HorizSize(), 0) : 0);
    EXPECT_EQ(drawn.Left, std::min(plot.right + 5, room - (drawn.Right - drawn.Left))) << size.width();
    EXPECT_LE(drawn.Right, room) << size.width();
    EXPECT_EQ(drawn.Top, plot.top) << size.width();
  }
}

TEST_F(Section, RebuildKeepsTheGridPointsWithTheNodes) {
  FillGrid(section);
  chart::TPointSeries& g = *section.FGridSeries;
  ASSERT_EQ(g.PointCount(), 16);
  EXPECT_EQ(g.XValue(5), section.Data().FNodes[6].x0);
  EXPECT_EQ(g.PointLabel(5), section.Data().FNodes[6].Label);
  g.PutLabel(5, "x");
  section.Rebuild(false);
  EXPECT_EQ(g.PointCount(), 16);
  EXPECT_EQ(g.PointLabel(5), section.Data().FNodes[6].Label);
  section.Data().FNextNode = 1;
  section.Rebuild(true);
  EXPECT_EQ(g.PointCount(), 0);
}

// The isolines lie on top of the bands in their colour, one screen pixel wide
// whatever the picture's scale: a probe at the midpoints of the traced crossings
// (which the smoothed line passes through) finds the line's colour there, and
// only there once the lines are switched off does the band show.
TEST_F(Section, IsolinesAreDrawnInTheirColourOverTheBands) {
  FillGrid(section);
  section.RefreshImage();
  const QImage on = Paint();
  testing::SaveScreenshot(on, "section_isolines_on");
  const SectionPicture picture = section.Data().RenderSection();
  ASSERT_FALSE(picture.isolines.empty());
  const auto rgb = [](std::int32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
  // The colour of the line within one pixel of the probe.
  const auto near = [&](const QImage& img, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((img.pixel(x + dx, y + dy) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
  };
  int probes = 0, found = 0;
  std::vector<QPoint> probed;
  std::vector<QRgb> colours;
  for (const Isoline& line : picture.isolines) {
    for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
      const DataPoint a = line.points[k], b = line.points[k + 1];
      if (a == b) continue;
      const int x = section.BottomAxis().ValueToPixel((a.x + b.x) / 2);
      const int y = section.LeftAxis().ValueToPixel((a.y + b.y) / 2);
      ++probes;
      if (near(on, x, y, rgb(line.color))) ++found;
      probed.emplace_back(x, y);
      colours.push_back(rgb(line.color));
    }
  }
  ASSERT_GT(probes, 5);
  EXPECT_EQ(found, probes);

  section.Data().FShowIsolines = false;
  section.RefreshImage();
  const QImage off = Paint();
  testing::SaveScreenshot(off, "section_isolines_off");
  int stillThere = 0;
  for (std::size_t i = 0; i < probed.size(); ++i)
    if (near(off, probed[i].x(), probed[i].y(), colours[i])) ++stillThere;
  EXPECT_LT(stillThere, probes / 4);
  // The lines are visible, not a few stray pixels.
  int changed = 0;
  for (int y = 0; y < on.height(); ++y)
    for (int x = 0; x < on.width(); ++x) changed += on.pixel(x, y) != off.pixel(x, y);
  EXPECT_GT(changed, 300);
}

// The isoline colours the setup dialog's buttons show are the colours drawn, a system
// colour ("button face") too.
TEST_F(Section, ASystemColourIsDrawnAsTheColourItNames) {
  FillGrid(section);
  section.Data().FLineMinColor = clBtnFace;
  section.Data().FLineMaxColor = clBtnFace;
  // As the setup dialog applies its colours.
  section.Rebuild(false);
  section.BuildColorLevels();
  section.RefreshImage();
  const std::int32_t face = chart::ColorToRGB(clBtnFace);
  ASSERT_FALSE(section.Data().FLineColors.empty());
  for (std::int32_t c : section.Data().FLineColors) EXPECT_EQ(c, face);
}

// Zoomed in, the section's saved picture keeps within the plot as the screen does:
// nothing of the picture or of the grid points beyond the plot's frame, the frame's
// four sides drawn, the axis labels and the colour bar uncovered.
TEST_F(Section, AZoomedSectionSavedAsAPictureStaysWithinItsPlot) {
  testing::TempDir dir;
  FillGrid(section);
  section.FGridSeries->SetActive(true);
  section.RefreshImage();
  section.BottomAxis().SetMinMax(8, 22);
  section.LeftAxis().SetMinMax(2.5, 5.5);
  section.RefreshImage();
  const QImage screen = Paint();
  ASSERT_TRUE(section.SavePicture(dir.path() / "zoomed.svg"));
  QSvgRenderer svg(QString::fromStdString((dir.path() / "zoomed.svg").string()));
  ASSERT_TRUE(svg.isValid());
  QImage saved(section.size(), QImage::Format_RGB32);
  saved.fill(Qt::white);
  {
    QPainter p(&saved);
    svg.render(&p);
  }
  testing::SaveScreenshot(screen, "section_zoomed_screen");
  testing::SaveScreenshot(saved, "section_zoomed_svg");
  const SectionRect plot = section.PlotRect();
  const auto coloured = [](QRgb c) {
    return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 80;
  };
  // Outside the frame, up to the colour bar: the section's colours nowhere.
  const auto spilled = [&](const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < plot.right + kColorBarGap; ++x) {
        const bool outside = x < plot.left - 1 || x > plot.right + 1 || y < plot.top - 1 || y > plot.bottom + 1;
        if (outside && coloured(img.pixel(x, y))) ++n;
      }
    return n;
  };
  EXPECT_EQ(spilled(screen), 0);
  EXPECT_EQ(spilled(saved), 0) << "the picture beyond the plot";
  // The frame: its sides dark along the plot.
  const auto dark = [](QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}) < 100; };
  for (const QImage* img : std::initializer_list<const QImage*>{&screen, &saved}) {
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int y = plot.top; y <= plot.bottom; ++y) {
      left += dark(img->pixel(plot.left, y));
      right += dark(img->pixel(plot.right, y));
    }
    for (int x = plot.left; x <= plot.right; ++x) {
      top += dark(img->pixel(x, plot.top));
      bottom += dark(img->pixel(x, plot.bottom));
    }
    const int h = plot.bottom - plot.top + 1, w = plot.right - plot.left + 1;
    EXPECT_GE(left * 10, h * 9) << (img == &saved ? "saved" : "screen");
    EXPECT_GE(right * 10, h * 9) << (img == &saved ? "saved" : "screen");
    EXPECT_GE(top * 10, w * 9) << (img == &saved ? "saved" : "screen");
    EXPECT_GE(bottom * 10, w * 9) << (img == &saved ? "saved" : "screen");
  }
}

// The printed page: the chart's own drawing pass at the printer's resolution, the
// fonts scaled with the page and the bands as polygons in printer pixels, never an
// image of the screen.
TEST_F(Section, ThePrintedPageHasReadableLabelsAndVectorBands) {
  FillGrid(section);
  section.resize(600, 400);
  section.RefreshImage();
  Paint();
  const int dpi = 1200;
  const chart::TRect page{1437, 4521, 8146, 9178};
  testing::RecordingPaintDevice device(9583, 13699, dpi);
  section.PrintToCanvas(device, page);
  const auto& e = device.Engine();
  EXPECT_TRUE(e.images.empty()) << "the bands as a bitmap";
  EXPECT_GE(e.polygons.size(), section.Data().RenderSection().bands.polygons.size());
  // The axis labels: the left axis's depths "1" .. "7".
  double label = 0;
  for (const testing::RecordedText& t : e.texts)
    if (t.text == "5") label = t.height * 72.0 / dpi;
  ASSERT_GT(label, 0);
  EXPECT_GE(label, 6.0) << "points";
  EXPECT_LE(label, 12.0) << "points";
  // The chart fills the page rectangle.
  double right = 0;
  for (const auto& poly : e.polygons)
    for (const QPointF& p : poly) right = std::max(right, p.x());
  EXPECT_LE(right, page.Right + 1);
  EXPECT_GT(right, page.Left + page.Width() / 2);
}

// The picture reaches the image tool as recorded vectors of the picture's size.
TEST_F(Section, ThePictureIsRecordedForTheChartsImageTool) {
  FillGrid(section);
  section.RefreshImage();
  const QPicture& p = section.FImageTool->Picture();
  ASSERT_FALSE(p.isNull());
  EXPECT_EQ(p.boundingRect(), QRect(0, 0, section.Data().FPictureWidth, section.Data().FPictureHeight));
  EXPECT_TRUE(section.FImageTool->Image().isNull());
}


// The main window makes its section before it sets the language chosen: a fault of
// the colour file is told once the window's events run, in the language then in
// force, and by one section only.
TEST(SectionColourFile, AFaultIsToldOnceInTheLanguageSetAfterTheSectionWasMade) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "attrib.ini";
  {
    std::ofstream out(file, std::ios::binary);
    out << "[Colors]\r\nRed=255 0\r\nBlack=0 0 0\r\n";
  }
  testing::MessageLanguageScope scope(kLanguageRussian);
  ScriptedPrompt prompt;
  TPseudoSection2d first(nullptr, &prompt, file);
  TPseudoSection2d second(nullptr, &prompt, file);
  EXPECT_TRUE(prompt.Messages().empty()) << "told before the language is set";
  EXPECT_EQ(first.Data().FColorNames.size(), 2u) << "the good line is read at once";
  SetUiLanguage(kLanguageEnglish);
  QCoreApplication::processEvents();
  EXPECT_EQ(prompt.Messages(),
            std::vector<std::string>{"Colour file attrib.ini, line 2: expected name=red green blue with three whole "
                                     "numbers 0..255, found \"Red=255 0\"; the line is skipped."});
}

}  // namespace
}  // namespace tarv
