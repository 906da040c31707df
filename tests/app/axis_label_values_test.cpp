// Every logarithmic axis of the program, in both languages, over generated ranges
// (many decades, fractions of a decade, the ranges users meet): each label reads as
// the value of its tick (the raised exponent only for a power of ten), no two
// labels cover each other, each lies whole inside its chart, and the Russian
// program groups thousands without a comma.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_services.h"
#include "app/decay_window.h"
#include "app/grounding_window.h"
#include "app/main_window.h"
#include "app/viviro_page.h"
#include "chart/chart.h"
#include "chart/chart_resources.h"
#include "chart/chart_legend.h"
#include "chart_editors/axis_editor.h"
#include "chart_editors/editor_kit.h"
#include "display/qt/display_builder.h"
#include "display/qt/graph_view.h"
#include "display/qt/pseudo_section_2d.h"
#include "i18n/qt/chart_translate.h"
#include "language_window.h"
#include "processing/qt/error_distribution_window.h"
#include "processing/qt/histogram_window.h"
#include "processing/qt/processing_commands.h"
#include "support/survey_48.h"
#include "support/temp_dir.h"
#include "survey_window.h"
#include "widgets/tool_window.h"

namespace tarv {
namespace {

constexpr int kRussian = kLanguageRussian;
constexpr int kEnglish = kLanguageEnglish;

// Many decades, fractions of a decade and the ranges of the surveys users open.
std::vector<std::pair<double, double>> LogRanges() {
  std::vector<std::pair<double, double>> out = {{0.2, 20},   {37, 63},       {50, 200},   {0.002, 0.009},
                                                {1, 1e6},    {3e-4, 7e3},    {95, 105},   {1000, 100000},
                                                {2.5, 4},    {0.5, 0.8},     {10, 10000}, {120, 9800}};
  for (double lo : {1e-3, 0.07, 1.0, 3.3, 45.0, 700.0, 12000.0}) {
    for (double factor : {1.3, 2.0, 3.0, 7.0, 30.0, 1e3, 1e5}) out.emplace_back(lo, lo * factor);
  }
  // The decay times of the IP windows the instruments use (first to last window).
  for (auto [lo, hi] : {std::pair{0.02, 1.86}, {0.06, 1.9}, {0.14, 0.9}, {0.08, 1.2}, {0.01, 2.0}, {0.26, 1.98}}) {
    out.emplace_back(lo, hi);
  }
  return out;
}

// Ranges from zero, as a log axis over data that hold zeros has them (bar heights,
// counts, mean errors): the scale is signed-logarithmic.
std::vector<std::pair<double, double>> RangesFromZero() {
  std::vector<std::pair<double, double>> out;
  for (double hi : {5e-4, 0.003, 0.05, 0.7, 1.0, 2.0, 9.0, 35.0, 140.0, 1000.0, 3e4, 1e6}) out.emplace_back(0, hi);
  return out;
}

// The labels of `axis` as drawn on `chart` over lo .. hi, checked against the rules.
void CheckLabels(chart::TCustomAxisPanel& chart, chart::TChartAxis& axis, double lo, double hi, int language,
                 const std::string& where) {
  axis.SetAutomatic(false);
  axis.SetMinMax(lo, hi);
  (void)chart.grab();
  ASSERT_TRUE(axis.Logarithmic()) << where;
  chart::AxisTextMetrics& metrics = chart.TextMetrics();
  const int fontHeight = metrics.FontHeight(axis.LabelsFont());
  const std::vector<chart::AxisLabel> labels = axis.CalcLabels();
  // Positive values only, at least three of them across the range.
  EXPECT_GE(labels.size(), 3u) << where;
  for (const chart::AxisLabel& l : labels) {
    EXPECT_GT(l.value, 0) << where << ": \"" << l.text << "\"";
    EXPECT_GT(chart::AxisLabelReading(l.text, axis.LabelsExponent()), 0) << where << ": \"" << l.text << "\"";
  }
  struct Drawn {
    int pixel, width;
    std::string text;
  };
  std::vector<Drawn> drawn;
  for (const chart::AxisLabel& l : labels) {
    const double read = chart::AxisLabelReading(l.text, axis.LabelsExponent());
    EXPECT_NEAR(read, l.value, 1e-6 * std::fabs(l.value)) << where << ": \"" << l.text << "\"";
    if (language == kRussian) {
      EXPECT_EQ(l.text.find(','), std::string::npos) << where << ": " << l.text;
    }
    drawn.push_back({l.pixel, metrics.TextWidth(axis.LabelsFont(), l.text), l.text});
  }
  std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.pixel < b.pixel; });
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    const int apart = drawn[i].pixel - drawn[i - 1].pixel;
    const int needed = axis.Horizontal() ? (drawn[i].width + drawn[i - 1].width + 1) / 2 : fontHeight;
    EXPECT_GE(apart, needed) << where << ": \"" << drawn[i - 1].text << "\" and \"" << drawn[i].text << "\"";
  }
  for (const Drawn& d : drawn) {
    if (axis.Horizontal()) {
      EXPECT_GE(d.pixel - d.width / 2, 0) << where << ": " << d.text;
      EXPECT_LE(d.pixel + d.width / 2, chart.width()) << where << ": " << d.text;
    } else {
      EXPECT_GE(d.pixel - fontHeight / 2, 0) << where << ": " << d.text;
      EXPECT_LE(d.pixel + fontHeight / 2, chart.height()) << where << ": " << d.text;
      if (!axis.OtherSide()) {
        EXPECT_GE(axis.LabelsPos() - d.width, 0) << where << ": " << d.text;
      }
    }
  }
}

void CheckAllRanges(chart::TCustomAxisPanel& chart, chart::TChartAxis& axis, int language, const std::string& where,
                    bool fromZero = false) {
  std::vector<std::pair<double, double>> ranges = LogRanges();
  if (fromZero) {
    for (const auto& r : RangesFromZero()) ranges.push_back(r);
  }
  for (const auto& [lo, hi] : ranges) {
    CheckLabels(chart, axis, lo, hi, language, where + " " + std::to_string(lo) + " .. " + std::to_string(hi));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(LogAxisLabels, EveryLogarithmicAxisOfTheProgramLabelsTheValuesOfItsTicks) {
  for (int language : {kRussian, kEnglish}) {
    testing::LanguageWindow w(language, false);
    const std::string l = language == kRussian ? " ru" : " en";
    // The decay window: the time axis.
    DecayWindow* decay = w.form->decayWindow();
    decay->ShowIPDecay(0);
    ASSERT_TRUE(decay->toolWindow()->isVisible());
    CheckAllRanges(*decay->chart(), decay->chart()->BottomAxis(), language, "decay time" + l);
    // The grounding results: resistances.
    GroundingWindow& grounding = w.form->vivIroPage().groundingWindow();
    grounding.ShowBars({{1, 600, GroundingColour::Black}, {2, 12000, GroundingColour::Red}, {3, 3000, GroundingColour::Blue}});
    auto* groundingChart = grounding.findChild<chart::TChart*>("Chart1");
    ASSERT_NE(groundingChart, nullptr);
    CheckAllRanges(*groundingChart, groundingChart->LeftAxis(), language, "grounding" + l);
    // The graph view of the apparent resistivity.
    w.form->mainPages()->setCurrentWidget(w.form->findChild<QWidget*>("TabSheet1"));
    w.form->findChild<QComboBox*>("ComboBox9")->setCurrentIndex(1);
    w.services.display()->ComboBox9Change();
    testing::ClickButton(*w.form, "SpeedButton5");
    TPseudoSection2d& graphs = w.services.graphs()->Section();
    CheckAllRanges(graphs, graphs.LeftAxis(), language, "graph view" + l);
    // The error distribution, its count axis switched to logarithmic.
    TForm6& errors = w.Processing().Form6();
    errors.Chart1().LeftAxis().SetLogarithmic(true);
    CheckAllRanges(errors.Chart1(), errors.Chart1().LeftAxis(), language, "error distribution" + l);
    // The parameter histogram of the apparent resistivity, as the menu opens it.
    bool histogram = false;
    w.Processing().RunDialog = [&](QDialog& d) {
      auto* h = dynamic_cast<Tdistrfrm*>(&d);
      if (h == nullptr) return int(QDialog::Rejected);
      histogram = true;
      d.show();
      CheckAllRanges(h->Chart1(), h->Chart1().BottomAxis(), language, "histogram" + l);
      d.hide();
      return int(QDialog::Rejected);
    };
    w.W<QAction>("N52")->trigger();
    w.Processing().RunDialog = [](QDialog& d) { return d.exec(); };
    EXPECT_TRUE(histogram) << l;
  }
}


// The user switches an axis to logarithmic in its graphic editor ("Правка левой
// оси" → "Логарифмическая"): labelled over the range its data give it, zeros among
// them, and over generated ranges, from zero too, it shows positive values only,
// at least three ("0" labelled the mean errors' axis).
TEST(LogAxisLabels, AnAxisTheUserSwitchesToLogarithmicLabelsOnlyPositiveValues) {
  for (int language : {kRussian, kEnglish}) {
    testing::LanguageWindow w(language, false);
    const std::string l = language == kRussian ? " ru" : " en";
    const auto switchToLog = [](chart::TCustomAxisPanel& chart, chart::TChartAxis& axis, const std::string& where) {
      chart::ScriptedDialogs dialogs;
      dialogs.Then([&](QDialog& d) {
        auto* log = d.findChild<QCheckBox*>("CBLogarithmic");
        ASSERT_NE(log, nullptr) << where;
        ASSERT_FALSE(log->isChecked()) << where;
        log->click();
        d.accept();
      });
      chart::ShowAxisDialog(chart, axis);
      ASSERT_TRUE(axis.Logarithmic()) << where;
      // The range the data give it, when they give one.
      (void)chart.grab();
      const std::vector<chart::AxisLabel> labels = axis.CalcLabels();
      if (axis.Maximum() > 0) EXPECT_GE(labels.size(), 3u) << where;
      for (const chart::AxisLabel& label : labels) {
        EXPECT_GT(label.value, 0) << where << ": \"" << label.text << "\"";
        EXPECT_GT(chart::AxisLabelReading(label.text, axis.LabelsExponent()), 0) << where << ": \"" << label.text << "\"";
      }
    };
    // Options → the mean error by measurement, its left axis.
    w.W<QAction>("N48")->trigger();
    QApplication::processEvents();
    TForm6& errors = w.Processing().Form6();
    errors.show();  // also where this survey gives no bars
    switchToLog(errors.Chart1(), errors.Chart1().LeftAxis(), "mean errors" + l);
    CheckAllRanges(errors.Chart1(), errors.Chart1().LeftAxis(), language, "mean errors" + l, true);
    // The decay window's values.
    DecayWindow* decay = w.form->decayWindow();
    decay->ShowIPDecay(0);
    switchToLog(*decay->chart(), decay->chart()->LeftAxis(), "decay values" + l);
    CheckAllRanges(*decay->chart(), decay->chart()->LeftAxis(), language, "decay values" + l, true);
    // The histogram's counts.
    bool histogram = false;
    w.Processing().RunDialog = [&](QDialog& d) {
      auto* h = dynamic_cast<Tdistrfrm*>(&d);
      if (h == nullptr) return int(QDialog::Rejected);
      histogram = true;
      d.show();
      switchToLog(h->Chart1(), h->Chart1().LeftAxis(), "histogram counts" + l);
      CheckAllRanges(h->Chart1(), h->Chart1().LeftAxis(), language, "histogram counts" + l, true);
      d.hide();
      return int(QDialog::Rejected);
    };
    w.W<QAction>("N52")->trigger();
    w.Processing().RunDialog = [](QDialog& d) { return d.exec(); };
    EXPECT_TRUE(histogram) << l;
  }
}


// The IP decay window's log time axis: every window time of the curve has a label
// within a factor of 2.5 of it (0.01, 0.1 and 1 alone left 0.384 s and 1.536 s
// far from any).
TEST(LogAxisLabels, EveryPointOfTheDecayCurveHasALabelNearIt) {
  for (int language : {kRussian, kEnglish}) {
    testing::LanguageWindow w(language, false);
    DecayWindow* decay = w.form->decayWindow();
    decay->ShowIPDecay(0);
    chart::TChartAxis& time = decay->chart()->BottomAxis();
    (void)decay->chart()->grab();
    const std::vector<chart::AxisLabel> labels = time.CalcLabels();
    ASSERT_GE(labels.size(), 3u);
    ASSERT_FALSE(w.form->model().IPWindows.empty());
    for (const auto& window : w.form->model().IPWindows) {
      const double t = window.im;
      double nearest = 1e9;
      for (const chart::AxisLabel& l : labels) nearest = std::min(nearest, std::fabs(std::log10(t / l.value)));
      EXPECT_LE(nearest, std::log10(2.5) + 1e-9) << "window at " << t << " s, language " << language;
    }
  }
}

}  // namespace
}  // namespace tarv
