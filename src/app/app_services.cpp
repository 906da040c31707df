/*
 * Joins the main window to the survey display, the graph view, the comparison window and the
 * processing windows, mostly by passing calls on to whichever of them exists. CreateDisplay,
 * CreateComparisonWindow and CreateProcessingWindows set up the parts, and most other methods do
 * nothing, or report success, while their part is missing. CreateDisplay should run first, because
 * the other two take up the grid link and the display it leaves behind. The parts reach each other
 * through callbacks installed here, which look up their state when called.
 */
#include "app/app_services.h"

#include <QMenu>
#include <QTabWidget>

#include <algorithm>

#include "app/cable_tab.h"
#include "app/processing_join.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "display/display_grid_link.h"
#include "display/displayed_values.h"
#include "display/qt/display_builder.h"
#include "display/qt/graph_view.h"
#include "display/qt/multigraph.h"
#include "display/qt/pseudo_section_2d.h"
#include "display/qt/comparison_window.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "chart_editors/print_preview.h"
#include "chart_editors/shape_editors.h"
#include "chart/chart_series_styles.h"
#include "chart/chart_settings.h"
#include "chart/series_types.h"
#include "i18n/chart/russian_chart_texts.h"
#include "platform/color.h"
#include "platform/ui_language.h"
#include "processing/qt/processing_commands.h"

namespace tarv {

AppServices::AppServices() = default;
AppServices::~AppServices() = default;

// Builds the display inside the form's pages, then the grid link, then the graph view, and last
// hangs the callbacks on them. Many callbacks capture the form by reference, so it must outlive
// their use.
void AppServices::CreateDisplay(TForm1& form) {
  auto* pages = form.findChild<QTabWidget*>("PageControl3");
  auto* pane = form.findChild<QWidget*>("ProtocolPane2");
  // With either widget missing nothing is created, and display_ and graphs_ stay unset, which the
  // other methods test for.
  if (pages == nullptr || pane == nullptr) return;
  display_ = new DisplayBuilder(form, form.model(), &form.prompt());
  display_->Build(*pages, *pane);
  gridLink_ = MakeDisplayGridLink(form);
  // The link is owned here; the display, the graph view and later the comparison window only get
  // the raw pointer.
  display_->SetGridLink(gridLink_.get());
  if (CableTab* cable = form.cableTab()) display_->SetCableMarkers(cable->currentRowSeries());
  display_->CurrentDialogOpen = [&form] { return form.protocolTab().SourcePairDialog() != nullptr; };
  form_ = &form;
  // The callbacks below copy this local pointer and so do not go through the services object.
  DisplayBuilder* d = display_;
  // Takes its section and both graph sets from the display, so the display has to be built before
  // it.
  graphs_ = new GraphView(d->Section(), form.model(), d->ObservedGraphs(), d->SecondSetGraphs());
  graphs_->Link = gridLink_.get();
  // Looks up the display's callback at each call, not now: CreateProcessingWindows installs it
  // later, and until then the answer is "no spin".
  graphs_->MergeDialogSpin = [d]() -> std::optional<int> {
    return d->MergeDialogSpin ? d->MergeDialogSpin() : std::nullopt;
  };
  // An empty std::function throws when called, hence the test before the call.
  graphs_->CurrentDialogOpen = [d] { return d->CurrentDialogOpen && d->CurrentDialogOpen(); };
  GraphView* g = graphs_;
  d->BuildGraphView = [g](const DisplayControls& c, const ViewBuildStart& start, bool force) {
    g->BuildGraphs(c, start, force);
  };
  d->SpeedButton26Click = [g] { g->SpeedButton26Click(); };
  if (auto* protocol = form.findChild<QMenu*>("N10")) g->AddHighlightMenu(*protocol);
  chart::TCustomVuzPanel* section = &d->Section();
  // The font editor opens over the section itself when the caller names no owner.
  d->Section().Hooks.ShowChartFontEditor = [section](QWidget* owner, chart::TVuzFont& font) {
    return chart::ShowChartFontEditor(owner ? owner : section, font);
  };
  d->Section().Hooks.SurveyName = [&form] { return form.SurveyName(); };
  // The pointer passing over the plot leaves an edit open in its editor.
  d->Section().Hooks.MayTakeFocus = [&form] { return !form.EditOpen(); };
  // Started from the section, the preview turns an exception into a message to the user; the
  // PreviewPseudoSection method below lets it pass to its caller.
  d->Section().Hooks.PreviewPseudoSection = [&form](chart::TCustomVuzPanel& section) {
    try {
      chart::PreviewPseudoSection(&form, section, form.SurveyName());
    } catch (const std::exception& e) {
      form.prompt().Message(e.what());
    }
  };
}

void AppServices::PreviewPseudoSection(TForm1& form) {
  if (display_) chart::PreviewPseudoSection(&form, display_->Section(), form.SurveyName());
}

void AppServices::LoadCurveSettings(const IniFile& ini, const std::string& prefix) {
  if (graphs_) graphs_->LoadCurveSettings(ini, prefix);
}

Status AppServices::SaveCurveSettings(IniFile& ini, const std::string& prefix) {
  // No graph view means nothing to save, which counts as success; the other Save methods answer
  // the same way.
  return graphs_ ? graphs_->SaveCurveSettings(ini, prefix) : Status::Ok();
}

// Writes through the reference the chart code returns, so it needs no display and may be called
// before CreateDisplay.
void AppServices::SetChartWheelScroll(bool on) { chart::ChartWheelScroll() = on; }

// Maps a settings prefix to the series whose style it holds. "cabser" belongs to the cable tab and
// needs only the form, while "grdser" and "elser" need the display. Null stands for an unknown
// prefix or a missing part, and both style methods then skip their work.
chart::TPointSeries* AppServices::StyledSeries(const std::string& prefix) const {
  if (prefix == "cabser") return form_ && form_->cableTab() ? form_->cableTab()->electrodeSeries() : nullptr;
  if (!display_) return nullptr;
  TPseudoSection2d& section = display_->Section();
  if (prefix == "grdser") return section.FGridSeries;
  if (prefix == "elser") return section.FStationSeries;
  return nullptr;
}

namespace {

// The series' type description in the other chart language, the chart texts left
// as they were; the same text where the description has no translation.
std::string OtherLanguageDescription(const chart::TChartSeries& series) {
  // The description follows the chart texts in force, so the current one must be read before the
  // first switch.
  const std::string now = chart::SeriesTypeDescription(series);
  UseEnglishChartTexts();
  const std::string english = chart::SeriesTypeDescription(series);
  UseRussianChartTexts();
  const std::string russian = chart::SeriesTypeDescription(series);
  if (now != russian) UseEnglishChartTexts();
  // Picks whichever text is not the current one: a Russian description gives the English one, and
  // an English one gives the Russian.
  return now == russian ? english : russian;
}

}  // namespace

void AppServices::LoadSeriesStyle(const IniFile& ini, const std::string& prefix) {
  chart::TPointSeries* series = StyledSeries(prefix);
  if (series == nullptr) return;
  // A style written while the chart spoke the other language (the program ran in
  // it, or closed after a language switch) is the same style.
  const std::string other[] = {OtherLanguageDescription(*series)};
  chart::LoadSeriesStyleFromIni(prefix, *series, ini, other);
}

Status AppServices::SaveSeriesStyle(IniFile& ini, const std::string& prefix) {
  chart::TPointSeries* series = StyledSeries(prefix);
  if (!series) return Status::Ok();
  // The other language's key, where the file has one, gets this style too: the
  // next start may read that one first.
  const std::string other[] = {OtherLanguageDescription(*series)};
  return chart::SaveSeriesStyleToIni(prefix, series, ini, other);
}

void AppServices::LoadAxes(const IniFile& ini, const std::string& prefix) {
  if (display_) chart::LoadAxesFromIni(display_->Section(), prefix, ini);
}

Status AppServices::SaveAxes(IniFile& ini, const std::string& prefix) {
  return display_ ? chart::SaveAxesToIni(display_->Section(), prefix, ini) : Status::Ok();
}

void AppServices::RedrawDataView(int viewMode, int displayParameter, bool force) {
  if (display_) display_->RedrawDataView(viewMode, displayParameter, force);
}

void AppServices::MarkCurrentMeasurement(int row) {
  // Shares the display's marking call with MarkMeasurementInColour, which passes false and its own
  // colour instead.
  if (display_) display_->MarkCurrentMeasurement(row, true, kViewGreen);
}

void AppServices::ForgetMarks() {
  if (display_) display_->ForgetMarks();
}

void AppServices::CableMarksFollow(int row) {
  if (display_) display_->CableMarksFollow(row);
}

void AppServices::ShowView(int viewMode) {
  if (display_) display_->ShowView(viewMode);
}

void AppServices::GraphicsPageShown() {
  if (display_) display_->TabSheet11Show();
}

void AppServices::FillIPWindowList() {
  if (display_) display_->FillIPWindowList();
}

void AppServices::LoadPseudoSectionSettings(const std::string& prefix) {
  if (display_) display_->Section().LoadSettings(prefix);
}

Status AppServices::SavePseudoSectionSettings(const std::string& prefix) {
  if (!display_) return Status::Ok();
  // The raw failure text is wrapped in the section's own wording before it goes to the caller.
  if (const Status s = display_->Section().SaveSettingsQuietly(prefix); !s.ok())
    return Status::Error(TPseudoSection2d::SettingsNotSavedText(s.message()));
  return Status::Ok();
}

void AppServices::PlaceLegend() {
  if (display_) display_->Section().PlaceLegend();
}

void AppServices::SurveyReplaced() {
  if (display_) display_->SurveyReplaced();
  // A replaced survey concerns the display and the processing commands; SurveyRowsReplaced tells
  // only the latter.
  if (processing_) processing_->Commands().SurveyReplaced();
}

void AppServices::EnableArrayChecks() {
  if (display_) display_->EnableArrayChecks();
}

bool AppServices::LeftAxisAutomatic() const {
  // Without a display there is no axis to ask, and the answer is automatic.
  return display_ == nullptr || display_->Section().LeftAxis().Automatic();
}

void AppServices::CreateComparisonWindow(TForm1& form) {
  form4_ = std::make_unique<TForm4>(&form, &form.prompt());
  // Hands over the link as it is now, so a window created before CreateDisplay would get a null
  // one.
  form4_->SetGridLink(gridLink_.get());
  form_ = &form;
}

// Gathers the rows, electrodes and display controls for the comparison charts. It uses form_
// unchecked: callers test form4_ first, and CreateComparisonWindow sets both.
ComparisonInput AppServices::ComparisonData() const {
  SurveyModel& model = form_->model();
  DisplayControls c = display_ ? display_->GatherControls() : DisplayControls{};
  // The model's display parameter overrides the gathered one, and also fills it in when there is
  // no display.
  c.parameter = model.DisplayParameter;
  return ComparisonInput{model.Measurements, model.Electrodes, c};
}

void AppServices::ShowOpposingArrays(bool poleDipole) {
  if (form4_) form4_->ShowOpposingArrays(ComparisonData(), poleDipole);
}

void AppServices::ShowTwoDataSets() {
  if (!form4_) return;
  const ComparisonInput in = ComparisonData();
  // Without a second set's value to show the window would open on two empty charts.
  if (const auto refusal = TwoDataSetsRefusal(in.rows, in.electrodes, in.controls.parameter, UiLanguage())) {
    form_->prompt().Message(*refusal);
    return;
  }
  form4_->ShowTwoDataSets(in);
}

void AppServices::ShowTransforms() {
  if (!form4_) return;
  SurveyModel& model = form_->model();
  form4_->ShowTransforms(model.Measurements, model.Electrodes);
}

// ---- Processing windows.

void AppServices::CreateProcessingWindows(TForm1& form) {
  processing_ = std::make_unique<ProcessingJoin>(form);
  // The display's point styles read the merge dialog's spin through this.
  if (display_) {
    // mergeGroup_ counts from 0 and the spin from 1, so group 2 reads as spin 3; a negative group
    // means no highlight. The value is read at each call, so a later change needs no new callback.
    display_->MergeDialogSpin = [this]() -> std::optional<int> {
      return mergeGroup_ >= 0 ? std::optional<int>(mergeGroup_ + 1) : std::nullopt;
    };
  }
}

void AppServices::SurveyRowsReplaced() {
  if (processing_) processing_->Commands().SurveyRowsReplaced();
}

void AppServices::ErrorDistributionRowClicked(int row) {
  if (processing_) processing_->Commands().ProtocolRowChanged(row);
}

void AppServices::MarkMeasurementInColour(int row, int colour) {
  if (display_) display_->MarkCurrentMeasurement(row, false, colour);
}

void AppServices::RepaintDataView() {
  if (display_) display_->Section().Invalidate();
}

// Only stores the group for the callback above; the repaint is a separate call, RepaintDataView.
void AppServices::SetSpacingMergeHighlight(int spacingGroup) { mergeGroup_ = spacingGroup; }

// Draws the points as a black line in the section's chart. The previous curve goes first, so at
// most one is shown, and it goes even when there is no display to draw a new one.
void AppServices::ShowTypicalCurve(const std::vector<std::pair<double, double>>& points) {
  RemoveTypicalCurve();
  if (!display_) return;
  TPseudoSection2d& section = display_->Section();
  chart::TLineSeries* curve = section.AddSeriesOfClass<chart::TLineSeries>();
  curve->setObjectName("TypicalCurve");
  curve->SetSeriesColor(clBlack);
  curve->SetLineHeight(2);
  curve->LinePen().SetWidth(2);
  curve->SetShowInLegend(false);
  // With no ordering the points keep the sequence they were given in, even where x steps back.
  curve->XValues().SetOrder(chart::TChartListOrder::loNone);
  std::vector<double> xs, ys;
  for (const auto& [x, y] : points) {
    xs.push_back(x);
    ys.push_back(y);
  }
  curve->AddXYValues(xs, ys);
  typicalCurve_ = curve;
}

void AppServices::RemoveTypicalCurve() {
  // Deleting a null pointer does nothing, so this may be called with no curve shown.
  delete typicalCurve_.data();  // leaves the chart as it goes
  typicalCurve_ = nullptr;
}

// Tells for each observed curve whether it is active and how many points it has. Outside view mode
// 2, or without a display, there is no answer, which differs from an empty list.
std::optional<std::vector<std::pair<bool, int>>> AppServices::GraphCurveStates() const {
  if (!display_ || display_->Model().ViewMode != 2) return std::nullopt;
  std::vector<std::pair<bool, int>> states;
  // A curve that no longer exists still gets an entry, (false, 0), so positions in the result
  // match those in Curves.
  for (const QPointer<chart::TLineSeries>& curve : display_->ObservedGraphs().Curves)
    states.emplace_back(curve && curve->Active(), curve ? curve->PointCount() : 0);
  return states;
}

}  // namespace tarv
