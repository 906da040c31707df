// What the main window's views and the windows beside it show once a survey is
// open: the controls agree with the views, the charts keep their settings between
// runs, the measuring windows leave the main window's menu and questions free, and
// columns, boxes and panes are wide enough for their texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>
#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <QProcess>
#include <QImage>
#include <QDialog>
#include <algorithm>

#include <utility>
#include <vector>

#include "app/app_services.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/processing_join.h"
#include "processing/qt/processing_commands.h"
#include "app/protocol_tab.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "chart/series_types.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/preview_panel.h"
#include "chart_editors/print_preview.h"
#include "platform/qt/win_painter.h"
#include "display/qt/display_builder.h"
#include "display/qt/graph_view.h"
#include "display/qt/pseudo_section_2d.h"
#include "files/open_save.h"
#include "files/project_file.h"
#include "grid/ext_string_grid.h"
#include "model/protocol_table.h"
#include "platform/file_chooser.h"
#include "platform/ini_file.h"
#include "i18n/translator.h"
#include "model/messages.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"
#include "support/survey_fixtures.h"
#include "widgets/split_panel.h"
#include "support/temp_dir.h"
#include "support/test_data.h"
#include "survey_window.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

class ViewsOnScreen : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }
  void Start() {
    form_.reset();
    auto prompt = std::make_unique<ScriptedPrompt>();
    prompt_ = prompt.get();
    form_ = testing::ShowMainWindow(dir_.path(), std::move(prompt), 1280, 860);
    form_->fileCommands().setChooser(&chooser_);
    services_ = dynamic_cast<AppServices*>(&form_->services());
    ASSERT_NE(services_, nullptr);
  }
  void Open(const fs::path& file, int filter = 1) {
    chooser_.AnswerFile(file.string(), filter);
    form_->fileCommands().SpeedButton1Click();
  }
  fs::path Fixture(const char* name) { return ::testing::TestDataDir() / "files" / name; }
  TPseudoSection2d& Section() { return services_->display()->Section(); }
  template <class T>
  T* W(const char* name) {
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void ShowPage(const char* name) {
    form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>(name));
    QApplication::processEvents();
  }

  testing::TempDir dir_;
  ScriptedFileChooser chooser_;
  ScriptedPrompt* prompt_ = nullptr;
  std::unique_ptr<TForm1> form_;
  AppServices* services_ = nullptr;
};

// ---- The views agree with their controls.

TEST_F(ViewsOnScreen, AfterAnOpenTheGroupingButtonsShowTheCurvesDrawn) {
  ASSERT_TRUE(W<QRadioButton>("RadioButton2")->isChecked());
  Open(Fixture("survey.qkp"));
  // The open groups by spacing when the Wenner or "other" arrays are shown.
  ASSERT_EQ(form_->model().GraphGrouping, 0);
  EXPECT_TRUE(W<QRadioButton>("RadioButton1")->isChecked());
  EXPECT_FALSE(W<QRadioButton>("RadioButton2")->isChecked());
  testing::ClickButton(*form_, "SpeedButton5");
  EXPECT_EQ(static_cast<std::size_t>(services_->graphs()->ObservedGraphs.CurveCount),
            form_->model().Spacings.size());
  EXPECT_TRUE(W<QRadioButton>("RadioButton1")->isChecked());
}

// Selecting the rows of an electrode from the electrode list recolours the
// observation scheme's frames: blue for the selected rows, red for the others.
TEST_F(ViewsOnScreen, SelectingByElectrodeRecoloursTheScheme) {
  Open(Fixture("survey.qkp"));
  testing::ClickButton(*form_, "SpeedButton22");
  ASSERT_EQ(form_->model().ViewMode, 0);
  TPseudoSection2d& section = Section();
  chart::TPointSeries& grid = *section.FGridSeries;
  ASSERT_GT(grid.PointCount(), 0);
  const auto blueAround = [&](const QImage& img, std::size_t row) {
    const int k = form_->model().Measurements[row].Int(col::Node, -1);
    const int x = grid.CalcXPos(k), y = grid.CalcYPos(k);
    int blue = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const QColor c = img.pixelColor(x + dx, y + dy);
        blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
      }
    return blue;
  };
  QImage before = section.grab().toImage();
  // Electrode index 5: a row that uses it, and one that does not.
  std::size_t user = 0, other = 0;
  for (std::size_t i = 0; i < form_->model().Measurements.size(); ++i) {
    const MeasurementRow& r = form_->model().Measurements[i];
    const bool uses = r[col::A] == 5 || r[col::B] == 5 || r[col::M] == 5 || r[col::N] == 5;
    if (uses && user == 0) user = i;
    if (!uses && other == 0) other = i;
  }
  ASSERT_EQ(blueAround(before, user), 0);
  services_->processing()->Commands().PopupElectrode = 5;
  W<QAction>("N61")->trigger();
  ASSERT_EQ(form_->model().Measurements[user][col::Selected], 1);
  const QImage after = section.grab().toImage();
  testing::SaveScreenshot(after, "scheme_selected_by_electrode");
  EXPECT_GT(blueAround(after, user), 0);
  EXPECT_EQ(blueAround(after, other), 0);
}

// K of a row whose receiver came turned (M beyond N) reads the same before and
// after the protocol page is shown again, which recomputes every row.
TEST_F(ViewsOnScreen, TheSignOfKStaysWhenTheProtocolPageIsShownAgain) {
  const fs::path csv = dir_.path() / "turned.csv";
  {
    std::ofstream out(csv, std::ios::binary);
    out << "A,B,M,N,I,U,Q,Remark\r\n"
           "0.0,2.5,7.5,5.0,0.05,132.091,0.171,a\r\n"
           "2.5,0.0,10.0,7.5,0.05,51.616,0.067,a\r\n"
           "2.5,5.0,7.5,10.0,0.05,135.88,0.045,a\r\n";
  }
  Open(csv, 5);
  SurveyModel& m = form_->model();
  ASSERT_EQ(m.Measurements.size(), 3u) << ::testing::PrintToString(prompt_->Messages());
  std::vector<double> k, rho;
  for (const MeasurementRow& r : m.Measurements) {
    k.push_back(r[col::K]);
    rho.push_back(r[col::Rho]);
  }
  ShowPage("TabSheet2");
  ShowPage("TabSheet1");
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
    EXPECT_DOUBLE_EQ(m.Measurements[i][col::K], k[i]) << i;
    EXPECT_DOUBLE_EQ(m.Measurements[i][col::Rho], rho[i]) << i;
  }
}

// The graphs of a short line on screen, then a file of a long one opened: in every
// grouping the view shown is drawn on the new survey's x range, every point of it
// inside the axis.
TEST_F(ViewsOnScreen, OpeningAFileDrawsTheGraphsOnTheNewSurveysRange) {
  // Project files of dipole-dipole lines of 24 electrodes, MN 1 and spacings 1 to 3.
  const auto line = [&](const char* name, double spacing) {
    SurveyModel s = testing::LineSurvey(24, spacing);
    for (int n = 1; n <= 3; ++n) {
      for (int a = 0; a + n + 2 < 24; ++a) {
        MeasurementRow r = testing::Quad(a, a + 1, a + n + 1, a + n + 2);
        r[col::UI] = 1.0 / (n * n * n);
        r[col::Rho] = 100;
        s.Measurements.push_back(r);
      }
    }
    const fs::path file = dir_.path() / name;
    std::ofstream(file, std::ios::binary) << FormatProjectFile(s, {3, 7, 0});
    return file;
  };
  const fs::path shortLine = line("short.qkp", 0.25), longLine = line("long.qkp", 10.0);
  for (const char* grouping : {"RadioButton1", "RadioButton2", "RadioButton3"}) {
    Open(shortLine);
    ASSERT_FALSE(form_->model().Measurements.empty()) << ::testing::PrintToString(prompt_->Messages());
    testing::ClickButton(*form_, grouping);
    testing::ClickButton(*form_, "SpeedButton5");
    (void)Section().grab();
    ASSERT_LT(Section().BottomAxis().Maximum(), 10) << grouping;
    Open(longLine);
    ASSERT_EQ(form_->model().ViewMode, 2);
    ASSERT_TRUE(prompt_->unexpected().empty()) << ::testing::PrintToString(prompt_->unexpected());
    (void)Section().grab();
    const chart::TChartAxis& x = Section().BottomAxis();
    double lowest = 1e300, highest = -1e300;
    int points = 0;
    for (const auto& curve : services_->graphs()->ObservedGraphs.Curves) {
      if (!curve || !curve->Active()) continue;
      for (int i = 0; i < curve->PointCount(); ++i) {
        lowest = std::min(lowest, curve->XValue(i));
        highest = std::max(highest, curve->XValue(i));
        ++points;
      }
    }
    ASSERT_GT(points, 0) << grouping;
    EXPECT_LE(x.Minimum(), lowest) << grouping;
    EXPECT_GE(x.Maximum(), highest) << grouping;
    EXPECT_GT(highest, 10) << grouping << ": past the last survey's range";
  }
  EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
}

// Ctrl+wheel away from the user on each grid of the main window, far past where it
// stops: the text stays readable (7 points at the least) and the rows hold it.
TEST_F(ViewsOnScreen, CtrlWheelKeepsEveryGridsTextReadable) {
  testing::ShowSurvey(*form_, testing::Survey48());
  int grids = 0;
  for (const char* page : {"TabSheet1", "TabSheet2"}) {
    ShowPage(page);
    for (grid::TExtStringGrid* g : form_->findChildren<grid::TExtStringGrid*>()) {
      if (!g->isVisible() || !g->IntelliZoom) continue;
      ++grids;
      const int smallest = std::min(g->Font.Size, g->FixedFont.Size);
      for (int notch = 0; notch < 12; ++notch) {
        const QPointF at(g->viewport()->width() / 2.0, g->viewport()->height() / 2.0);
        QWheelEvent e(at, g->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g->viewport(), &e);
      }
      const std::string name = g->objectName().toStdString();
      if (smallest > grid::TExtStringGrid::kReadableFontSize) EXPECT_LT(g->FontZoom, 0) << name << ": it zooms out";
      EXPECT_EQ(smallest + g->FontZoom, std::min(smallest, grid::TExtStringGrid::kReadableFontSize)) << name;
      EXPECT_GE(g->GridFont().pointSize(), grid::TExtStringGrid::kReadableFontSize) << name;
      const int text = QFontMetrics(g->GridFont()).height();
      for (int r = g->FixedRows(); r < std::min(g->RowCount(), 5); ++r)
        EXPECT_GE(g->RowHeights(r), text) << name << " row " << r;
      testing::SaveScreenshot(g->grab().toImage(), QString("grid_zoomed_out_") + g->objectName());
    }
  }
  EXPECT_GE(grids, 1);
}

// Ctrl+wheel toward the user on each grid of the main window, to the largest font:
// every text shown whole before (0.0884, -11309.7) is shown whole at each step.
TEST_F(ViewsOnScreen, CtrlWheelEnlargingKeepsEveryWholeTextWhole) {
  testing::ShowSurvey(*form_, testing::Survey48());
  int grids = 0;
  for (const char* page : {"TabSheet1", "TabSheet2"}) {
    ShowPage(page);
    for (grid::TExtStringGrid* g : form_->findChildren<grid::TExtStringGrid*>()) {
      if (!g->isVisible() || !g->IntelliZoom) continue;
      ++grids;
      const std::string name = g->objectName().toStdString();
      const int rows = std::min(g->RowCount(), g->FixedRows() + 4);
      std::vector<std::pair<int, int>> whole;
      for (int c = 0; c < g->ColCount(); ++c)
        for (int r = 0; r < rows; ++r)
          if (!g->ShownCellText(c, r).isEmpty() && !g->ShownCellText(c, r).endsWith(QChar(0x2026)))
            whole.emplace_back(c, r);
      ASSERT_FALSE(whole.empty()) << name;
      for (int notch = 0; notch < 5; ++notch) {
        const QPointF at(g->viewport()->width() / 2.0, g->viewport()->height() / 2.0);
        QWheelEvent e(at, g->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g->viewport(), &e);
        for (const auto& [c, r] : whole)
          EXPECT_FALSE(g->ShownCellText(c, r).endsWith(QChar(0x2026)))
              << name << " zoom " << g->FontZoom << " (" << c << ", " << r << "): " << g->GetCell(c, r);
      }
      EXPECT_GT(g->FontZoom, 0) << name;
    }
  }
  EXPECT_GE(grids, 1);
}

// The save dialogs a user meets after opening "field_line.csv" offer that name: Save
// As from the exit question, the section's PDF, its picture and its XYZ file.
TEST_F(ViewsOnScreen, SaveDialogsOfferTheSurveysName) {
  const fs::path csv = dir_.path() / "field_line.csv";
  {
    std::ofstream out(csv, std::ios::binary);
    out << "A,B,M,N,I,U,Q,Remark\r\n"
           "0.0,2.5,5.0,7.5,0.05,132.091,0.171,a\r\n"
           "2.5,5.0,7.5,10.0,0.05,51.616,0.067,a\r\n"
           "5.0,7.5,10.0,12.5,0.05,135.88,0.045,a\r\n";
  }
  Open(csv, 5);
  ASSERT_EQ(form_->model().Measurements.size(), 3u) << ::testing::PrintToString(prompt_->Messages());
  EXPECT_EQ(form_->SurveyName(), "field_line");

  // "Сохранить", the dialog cancelled.
  chooser_.AnswerCancel();
  testing::ClickButton(*form_, "SpeedButton2");
  ASSERT_FALSE(chooser_.requests().empty());
  EXPECT_EQ(chooser_.requests().back().Kind, FileDialogKind::Save);
  EXPECT_EQ(chooser_.requests().back().FileName, "field_line.qkp");

  // File → Выход on a changed survey, "Да", and the file dialog cancelled.
  form_->model().Measurements.pop_back();
  prompt_->AnswerChoice(Prompt::Answer::Yes);
  chooser_.AnswerCancel();
  const std::size_t asked = chooser_.requests().size();
  W<QAction>("N25")->trigger();
  EXPECT_TRUE(form_->isVisible()) << "the close waits for the save";
  ASSERT_EQ(chooser_.requests().size(), asked + 1);
  EXPECT_EQ(chooser_.requests().back().Kind, FileDialogKind::Save);
  EXPECT_EQ(chooser_.requests().back().FileName, "field_line.qkp");

  // "Печать", Qt's PDF printer, "Печать": the PDF's file dialog.
  ScriptedFileChooser pdfFiles;
  pdfFiles.AnswerCancel();
  chart::SetEditorFileChooser(&pdfFiles);
  chart::ScriptedDialogs dialogs;
  dialogs.Then([](QDialog& d) {
    auto* printers = d.findChild<QComboBox*>("CBPrinters");
    ASSERT_NE(printers, nullptr);
    const int last = printers->count() - 1;
    printers->setCurrentIndex(last);
    emit printers->activated(last);
    auto* print = d.findChild<QPushButton*>("BPrint");
    ASSERT_NE(print, nullptr);
    print->click();
  });
  W<QAction>("N15")->trigger();
  chart::SetEditorFileChooser(nullptr);
  EXPECT_TRUE(dialogs.AllStepsUsed()) << "no print preview";
  ASSERT_EQ(pdfFiles.requests().size(), 1u);
  EXPECT_EQ(pdfFiles.requests()[0].FileName, "field_line.pdf");

  // The section's own menu: "Save picture" and "Save XYZ file".
  ScriptedFileChooser sectionFiles;
  sectionFiles.AnswerCancel().AnswerCancel();
  Section().SetFileChooser(&sectionFiles);
  Section().PopupMenuClick(5);
  Section().PopupMenuClick(6);
  Section().SetFileChooser(nullptr);
  ASSERT_EQ(sectionFiles.requests().size(), 2u);
  EXPECT_EQ(sectionFiles.requests()[0].FileName, "field_line.svg");
  EXPECT_EQ(sectionFiles.requests()[1].FileName, "field_line.dat");
}

// A survey of more electrodes than the box's designed 256 shows its own count in
// "Количество электродов"; the next, smaller one its own again.
TEST_F(ViewsOnScreen, TheElectrodeCountShowsTheOpenedSurveysCount) {
  const struct {
    int electrodes, remote, shown;
  } cases[] = {{400, 0, 400}, {300, 40, 260}, {24, 0, 24}, {257, 0, 257}, {48, 2, 46}};
  for (const auto& c : cases) {
    SurveyModel s = testing::LineSurvey(c.electrodes, 5.0);
    for (int i = 0; i < c.remote; ++i) s.Electrodes[static_cast<std::size_t>(i)].remote = 1;
    const fs::path file = dir_.path() / ("line" + std::to_string(c.electrodes) + ".qkp");
    {
      std::ofstream(file, std::ios::binary) << FormatProjectFile(s, {3, 7, 0});
    }
    Open(file);
    ASSERT_EQ(form_->model().Electrodes.size(), static_cast<std::size_t>(c.electrodes))
        << ::testing::PrintToString(prompt_->Messages());
    EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), c.shown) << c.electrodes;
    EXPECT_EQ(W<QSpinBox>("SpinEdit1")->text(), QString::number(c.shown));
  }
}

// ---- Chart settings of the whole program.

TEST_F(ViewsOnScreen, TheWheelScrollsNoChartAndThePseudosectionStylesLastBetweenRuns) {
  EXPECT_FALSE(chart::ChartWheelScroll());
  TPseudoSection2d& s = Section();
  s.FGridSeries->Pointer().SetHorizSize(5);
  s.FStationSeries->Pointer().SetVertSize(6);
  s.BottomAxis().SetTickLength(9);
  s.LeftAxis().SetMinorTickCount(4);
  // The key names the series type as the chart engine describes it at the moment
  // (its class name until the engine registers the types).
  const std::string key = "ser_" + chart::SeriesTypeDescription(*s.FGridSeries);
  form_->FormClose();
  const IniFile ini(dir_.path() / "tarvprotocol.in");
  EXPECT_NE(ini.ReadString("grdser_serie", key, ""), "");
  EXPECT_NE(ini.ReadString("elser_serie", key, ""), "");
  EXPECT_NE(ini.ReadString("psaxi_axes", "bottom", ""), "");
  EXPECT_NE(ini.ReadString("psaxi_axes", "left", ""), "");

  chart::ChartWheelScroll() = true;
  Start();
  EXPECT_FALSE(chart::ChartWheelScroll());
  EXPECT_EQ(Section().FGridSeries->Pointer().HorizSize(), 5);
  EXPECT_EQ(Section().BottomAxis().TickLength(), 9);
  EXPECT_EQ(Section().LeftAxis().MinorTickCount(), 4);
  // "elser" is read back too.
  EXPECT_EQ(Section().FStationSeries->Pointer().VertSize(), 6);
}

// ---- Sizes at the test's DPI and font.

// A 100,000-row protocol: the number column shows every row number whole, and the
// pane opens wide enough for the electrodes and the selection box.
TEST_F(ViewsOnScreen, TheProtocolGridShowsItsRowNumbersAndRowsWhole) {
  SurveyModel s = testing::LineSurvey(256, 5.0);
  for (int i = 0; i < 100000; ++i) {
    const int a = i % 250;
    s.Measurements.push_back(testing::Quad(a, a + 1, a + 2 + (i / 250) % 3, a + 3 + (i / 250) % 3));
  }
  testing::ShowSurvey(*form_, s);
  ShowPage("TabSheet1");
  auto& grid = *W<grid::TExtStringGrid>("ExtStringGrid1");
  ASSERT_EQ(grid.RowCount(), 100001);
  EXPECT_GE(grid.ColWidths(pcol::Number), grid.TextColumnWidth(pcol::Number, 1, "100000"));
  EXPECT_GT(grid.TextColumnWidth(pcol::Number, 1, "100000"), 30) << "wider than designed";
  // The pane shows the columns up to the selection box without scrolling (the
  // number column is the grid's row header, beside its viewport).
  int columns = 0;
  for (int c = pcol::A; c <= pcol::Selected; ++c) columns += grid.ColWidths(c);
  EXPECT_GE(grid.viewport()->width(), columns);
  EXPECT_EQ(grid.verticalHeader()->width(), grid.ColWidths(pcol::Number));
  grid.SetGridCurrentRow(100000);
  QApplication::processEvents();
  testing::SaveScreenshot(grid.grab().toImage(), "protocol_grid_100000_rows");
}

TEST_F(ViewsOnScreen, HeadersAndBoxesShowTheirTextsWhole) {
  // The electrode list's "Комментарий".
  auto& electrodes = *W<grid::TExtStringGrid>("ExtStringGrid2");
  for (int c = 0; c < electrodes.ColCount(); ++c)
    EXPECT_GE(electrodes.ColWidths(c), electrodes.TextColumnWidth(c, 0, electrodes.GetCell(c, 0))) << c;
  // The survey type: "2D" and "3D" in sight, in both languages.
  auto* type = W<QComboBox>("ComboBox1");
  ASSERT_EQ(type->count(), 5);
  EXPECT_EQ(type->itemText(0).toStdString(), "Наземная 2D");
  EXPECT_EQ(type->itemText(1).toStdString(), "Наземная 3D");
  const QFontMetrics fm(type->font());
  testing::SaveScreenshot(type->parentWidget()->grab().toImage(), "cable_page_survey_type");
  for (int i = 0; i < type->count(); ++i) EXPECT_GT(type->width(), fm.horizontalAdvance(type->itemText(i))) << i;
  {
    testing::MessageLanguageScope english(kLanguageEnglish);
    form_->translator().SetActiveLanguage(2);
    EXPECT_EQ(type->itemText(0).toStdString(), "Surface 2D");
    EXPECT_EQ(type->itemText(1).toStdString(), "Surface 3D");
    EXPECT_EQ(type->itemText(2).toStdString(), "Cross-hole 2D");
    form_->translator().SetActiveLanguage(1);
  }
  // The current entry dialog's four headers.
  SurveyModel& m = form_->model();
  m.Electrodes = testing::Line(12, 5.0);
  for (std::size_t i = 0; i < 12; ++i) m.Electrodes[i].label = static_cast<double>(i) + 1;
  MeasurementRow r = testing::Quad(-1, 7, 1, 2);
  r[col::Current] = 2;
  m.Measurements = {r};
  W<QAction>("N88")->trigger();
  ASSERT_NE(form_->currentEntryDialog(), nullptr);
  auto* table = form_->currentEntryDialog()->findChild<QTableWidget*>("CurrentEntryGrid");
  ASSERT_NE(table, nullptr);
  QApplication::processEvents();
  const QFontMetrics hm(table->horizontalHeader()->font());
  for (int c = 0; c < table->columnCount(); ++c) {
    const QString header = table->horizontalHeaderItem(c)->text();
    EXPECT_GE(table->columnWidth(c), hm.horizontalAdvance(header)) << header.toStdString();
  }
  int total = 0;
  for (int c = 0; c < table->columnCount(); ++c) total += table->columnWidth(c);
  EXPECT_GE(table->viewport()->width(), total);
  testing::SaveScreenshot(form_->currentEntryDialog()->grab().toImage(), "current_entry_headers");
  form_->currentEntryDialog()->close();
}

// What a page shows of the pseudosection: its fill (the widest run of coloured
// columns, without the colour bar), the isolines crossed along rows of the fill, the
// pixels of lighter lines within a band (seams between the triangles), and the
// sides of the fill along which a dark line runs (the plot frame and axes).
struct SectionInk {
  QRect fill;
  long long isolineCrossings = 0;
  long long seamPixels = 0;
  int framedSides = 0;
};

SectionInk MeasureSectionInk(const QImage& source) {
  const QImage page = source.convertToFormat(QImage::Format_RGB32);
  const auto coloured = [&](int x, int y) {
    const QColor c(page.pixel(x, y));
    return c.hsvSaturation() > 60 && c.value() > 60;
  };
  const auto dark = [&](int x, int y) {
    const QColor c(page.pixel(x, y));
    return std::max({c.red(), c.green(), c.blue()}) < 100;
  };
  const auto widestRun = [](const std::vector<int>& counts, int least) {
    int best = 0, bestStart = 0, start = -1;
    for (int i = 0; i <= static_cast<int>(counts.size()); ++i) {
      const bool in = i < static_cast<int>(counts.size()) && counts[static_cast<std::size_t>(i)] >= least;
      if (in && start < 0) start = i;
      if (!in && start >= 0) {
        if (i - start > best) best = i - start, bestStart = start;
        start = -1;
      }
    }
    return std::pair<int, int>(bestStart, best);
  };
  std::vector<int> columns(static_cast<std::size_t>(page.width()));
  for (int x = 0; x < page.width(); ++x)
    for (int y = 0; y < page.height(); ++y) columns[static_cast<std::size_t>(x)] += coloured(x, y) ? 1 : 0;
  const auto [x0, runWidth] = widestRun(columns, 3);
  const int w = runWidth;
  std::vector<int> rows(static_cast<std::size_t>(page.height()));
  for (int y = 0; y < page.height(); ++y)
    for (int x = x0; x < x0 + w; ++x) rows[static_cast<std::size_t>(y)] += coloured(x, y) ? 1 : 0;
  const auto [y0, runHeight] = widestRun(rows, std::max(3, w / 4));
  const int h = runHeight;
  SectionInk ink;
  ink.fill = QRect(x0, y0, w, h);
  if (w < 20 || h < 20) return ink;
  // Isolines: along 24 rows through the fill, the runs of pixels unlike the band on
  // both sides of them, 3 pixels away (a band's edge without its line is like one
  // side; a line too thin or faint to see is like both). A seam: a pixel lighter
  // than its two neighbours across it, which are alike, coloured and no isoline's
  // (the isolines run from red to blue through purple, without green).
  const auto differ = [&](QPoint a, QPoint b) {
    const QColor p(page.pixel(a)), q(page.pixel(b));
    return std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
  };
  const auto lightness = [&](QPoint a) {
    const QColor c(page.pixel(a));
    return std::max({c.red(), c.green(), c.blue()}) + std::min({c.red(), c.green(), c.blue()});
  };
  const auto isolineColour = [&](QPoint a) {
    const QColor c(page.pixel(a));
    return c.green() < 20 && c.red() >= 24 && c.blue() >= 24;
  };
  for (int k = 1; k < 25; ++k) {
    const int y = ink.fill.top() + h * k / 25;
    bool before = false;
    for (int x = ink.fill.left() + 3; x < ink.fill.left() + w - 3; ++x) {
      const QPoint p(x, y), l(x - 3, y), r(x + 3, y);
      const bool in = differ(p, l) > 60 && differ(p, r) > 60 && coloured(l.x(), y) && coloured(r.x(), y);
      ink.isolineCrossings += in && !before ? 1 : 0;
      before = in;
    }
  }
  const QRect inner = ink.fill.adjusted(4, 4, -4, -4);
  for (int y = inner.top(); y <= inner.bottom(); ++y) {
    for (int x = inner.left(); x <= inner.right(); ++x) {
      const QPoint p(x, y);
      for (const QPoint step : {QPoint(0, 1), QPoint(1, 0)}) {
        const QPoint a = p - step, b = p + step;
        if (differ(a, b) < 24 && coloured(a.x(), a.y()) && !isolineColour(a) &&
            lightness(p) > std::max(lightness(a), lightness(b)) + 40) {
          ++ink.seamPixels;
          break;
        }
      }
    }
  }
  // A side is framed where, within a band beside it, one line is dark along 90 %
  // of the side.
  const int bandX = std::max(6, w / 20), bandY = std::max(6, h / 20);
  const auto rowLine = [&](int y) {
    int n = 0;
    for (int x = ink.fill.left(); x <= ink.fill.right(); ++x) n += dark(x, y) ? 1 : 0;
    return n >= w * 9 / 10;
  };
  const auto columnLine = [&](int x) {
    int n = 0;
    for (int y = ink.fill.top(); y <= ink.fill.bottom(); ++y) n += dark(x, y) ? 1 : 0;
    return n >= h * 9 / 10;
  };
  const auto anyRow = [&](int from, int to) {
    for (int y = std::max(0, from); y <= std::min(page.height() - 1, to); ++y)
      if (rowLine(y)) return true;
    return false;
  };
  const auto anyColumn = [&](int from, int to) {
    for (int x = std::max(0, from); x <= std::min(page.width() - 1, to); ++x)
      if (columnLine(x)) return true;
    return false;
  };
  ink.framedSides = (anyRow(ink.fill.top() - bandY, ink.fill.top() + 2) ? 1 : 0) +
                    (anyRow(ink.fill.bottom() - 2, ink.fill.bottom() + bandY) ? 1 : 0) +
                    (anyColumn(ink.fill.left() - bandX, ink.fill.left() + 2) ? 1 : 0) +
                    (anyColumn(ink.fill.right() - 2, ink.fill.right() + bandX) ? 1 : 0);
  return ink;
}

// File -> Print preview, Qt's PDF printer, "Печать": the page in the PDF file,
// rendered at the size of the preview's paper, carries what the preview shows: the
// isolines (at least 70 % of the preview's crossings: the two rasterisers differ;
// the one-device-pixel lines of a page without the mend give about 35 %), the plot frame (every side the preview frames) and a fill without seams
// (no more seam pixels than the preview's plus 0.5 % of the fill: a page without
// the mend has 7 % to 10 %), on a landscape
// and a portrait page in both languages.
TEST_F(ViewsOnScreen, ThePrintedPseudosectionCarriesWhatThePreviewShows) {
  {
    SurveyModel survey = testing::Survey48();
    FileControls controls;
    FileSettings settings;
    FileContext ctx{survey, controls, *prompt_, settings};
    ASSERT_TRUE(SaveByExtension(ctx, dir_.path() / "line48.qkp").done);
  }
  Open(dir_.path() / "line48.qkp");
  ASSERT_FALSE(form_->model().Measurements.empty());
  ShowPage("TabSheet11");
  form_->N31Click();
  QApplication::processEvents();
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    testing::MessageLanguageScope scope(language);
    for (int orientation : {1, 0}) {
      SCOPED_TRACE((language == kLanguageEnglish ? "English, " : "Russian, ") +
                   std::string(orientation == 1 ? "landscape" : "portrait"));
      const fs::path pdf = dir_.path() / ("section_" + std::to_string(language) + std::to_string(orientation) + ".pdf");
      ScriptedFileChooser pdfFiles;
      pdfFiles.AnswerFile(pdf.string());
      chart::SetEditorFileChooser(&pdfFiles);
      chart::ScriptedDialogs dialogs;
      QImage shown;
      dialogs.Then([&](QDialog& d) {
        auto* printers = d.findChild<QComboBox*>("CBPrinters");
        ASSERT_NE(printers, nullptr);
        const int last = printers->count() - 1;
        printers->setCurrentIndex(last);
        emit printers->activated(last);
        auto* group = d.findChild<QWidget*>("Orientation");
        ASSERT_NE(group, nullptr);
        const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
        ASSERT_EQ(items.size(), 2);
        items[orientation]->click();
        QApplication::processEvents();
        auto* form = dynamic_cast<chart::TChartPreview*>(&d);
        ASSERT_NE(form, nullptr);
        chart::TVuzPreviewPanel* preview = &form->PreviewPanel();
        const QImage whole = preview->grab().toImage();
        const QRect paper = ToQRect(preview->PaperRect()).normalized();
        ASSERT_GT(paper.width(), 100);
        shown = whole.copy(paper);
        d.findChild<QPushButton*>("BPrint")->click();
      });
      W<QAction>("N15")->trigger();
      chart::SetEditorFileChooser(nullptr);
      ASSERT_TRUE(dialogs.AllStepsUsed());
      ASSERT_TRUE(fs::exists(pdf)) << "nothing printed";
      ASSERT_FALSE(shown.isNull());
      EXPECT_EQ(shown.width() > shown.height(), orientation == 1) << "the preview's paper";
      const fs::path png = dir_.path() / "page";
      QProcess render;
      render.start("pdftoppm", {"-png", "-singlefile", "-scale-to-x", QString::number(shown.width()), "-scale-to-y",
                                QString::number(shown.height()), QString::fromStdString(pdf.string()),
                                QString::fromStdString(png.string())});
      ASSERT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) did not run";
      ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
      const QImage printed(QString::fromStdString(png.string() + ".png"));
      ASSERT_EQ(printed.size(), shown.size());
      testing::SaveScreenshot(shown, QString("print_preview_%1").arg(orientation));
      testing::SaveScreenshot(printed, QString("printed_page_%1").arg(orientation));
      const SectionInk a = MeasureSectionInk(shown), b = MeasureSectionInk(printed);
      ASSERT_GT(a.fill.width(), shown.width() / 5) << "no section on the preview's paper";
      EXPECT_NEAR(b.fill.width(), a.fill.width(), a.fill.width() / 20 + 2) << "the printed section's place";
      EXPECT_NEAR(b.fill.height(), a.fill.height(), a.fill.height() / 20 + 2);
      ASSERT_GT(a.isolineCrossings, 0) << "the preview shows no isolines";
      EXPECT_GE(b.isolineCrossings * 10, a.isolineCrossings * 7) << "isolines lost: " << b.isolineCrossings << " of "
                                                            << a.isolineCrossings;
      EXPECT_GE(a.framedSides, 2);
      EXPECT_GE(b.framedSides, a.framedSides) << "the plot frame lost";
      const long long area = static_cast<long long>(a.fill.width()) * a.fill.height();
      EXPECT_LE(b.seamPixels, a.seamPixels + area / 200) << "seams between the triangles";
    }
  }
}

}  // namespace
}  // namespace tarv
