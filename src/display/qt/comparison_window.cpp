/*
 * Runs a modal window that compares two pseudo-sections, one above the other, with a third for
 * their difference. Each Show method points rows_ at the caller's table, fills the sections, sets
 * the titles, calls Finish to scale and draw, and then blocks in ShowModal. Finish also indexes
 * the table's rows by node, and a click on a grid point of the upper or lower section uses that
 * index to move the linked grid to a row of the node. The table must therefore outlive the modal
 * run, and filling must come before Finish.
 */
#include "display/qt/comparison_window.h"

#include <QVBoxLayout>
#include <algorithm>

#include "chart/chart_line_series.h"
#include "display/display_grid_link.h"
#include "display/qt/pseudo_section_2d.h"
#include "i18n/qt/qt_host.h"
#include "i18n/translator.h"
#include "model/messages.h"
#include "platform/color.h"
#include "widgets/split_panel.h"

namespace tarv {

using chart::TPointSeries;

namespace {

constexpr TColor kUpperMarkerColor = clLime;
constexpr TColor kLowerMarkerColor = 8454016;

// The split's client size in the design: the window is 794 x 517 with its frame.
constexpr int kClientWidth = 786;
constexpr int kClientHeight = 490;

// Gives the widget a layout without margins or gaps, so that what is added to it covers it fully.
// NewSection and the constructor rely on the panes having one.
QVBoxLayout* FillingLayout(QWidget* w) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  return l;
}

// The divider is in pixels. The panes are created in order, so GetPane(0) is the first and
// GetPane(1) the second.
TabcBiSplit* NewSplit(QWidget* parent, const char* name, int height, int divider) {
  auto* s = new TabcBiSplit(parent);
  s->setObjectName(name);
  s->BeginLoading();
  s->setGeometry(0, 0, kClientWidth, height);
  s->SetLayout(bslHorz);
  s->SetSplitVPos(divider);
  for (int i = 0; i < 2; ++i) FillingLayout(new TabcSplitPane(s));
  s->EndLoading();
  return s;
}

// The pane must already have its layout, since the section is added through it.
TPseudoSection2d* NewSection(QWidget* pane, const char* name, Prompt* prompt,
                             const std::filesystem::path& colorNames) {
  auto* s = new TPseudoSection2d(pane, prompt, colorNames);
  s->setObjectName(name);
  s->SetView3D(false);
  pane->layout()->addWidget(s);
  return s;
}

// The clear brush leaves only a ring, so the marked node stays visible inside it. NodeClick clears
// the series before adding a point, so it holds at most one.
TPointSeries* NewMarker(QObject* owner, TPseudoSection2d& section, const char* name, TColor color) {
  auto* s = new TPointSeries(owner);
  s->setObjectName(name);
  section.AddSeries(s);
  s->Pointer().SetVisible(true);
  s->Pointer().SetStyle(chart::psCircle);
  s->Pointer().Brush().SetStyle(chart::bsClear);
  s->Pointer().Pen().SetColor(color);
  s->SetSeriesColor(color);
  s->Marks().SetVisible(false);
  s->XValues().SetOrder(chart::TChartListOrder::loAscending);
  return s;
}

}  // namespace

// The dialog gets no Qt parent; owner is kept only to centre the window, so it does not delete the
// dialog.
TForm4::TForm4(QWidget* owner, Prompt* prompt, const std::filesystem::path& colorNamesFile)
    : QDialog(nullptr), owner_(owner) {
  setObjectName(kClassName);
  setWindowTitle(QStringLiteral("Встречные псевдоразрезы"));
  setModal(true);
  auto* layout = FillingLayout(this);
  abcBiSplit1 = NewSplit(this, "abcBiSplit1", kClientHeight, 160);
  layout->addWidget(abcBiSplit1);
  PseudoSection2d1 = NewSection(abcBiSplit1->GetPane(0), "PseudoSection2d1", prompt, colorNamesFile);
  QWidget* lowerPane = abcBiSplit1->GetPane(1);
  // The second split takes its height from the lower pane, so the first split must be complete by
  // now. The height is kept at 1 or more in case the pane has none yet.
  abcBiSplit2 = NewSplit(lowerPane, "abcBiSplit2", std::max(1, lowerPane->height()), 166);
  lowerPane->layout()->addWidget(abcBiSplit2);
  PseudoSection2d2 = NewSection(abcBiSplit2->GetPane(0), "PseudoSection2d2", prompt, colorNamesFile);
  PseudoSection2d3 = NewSection(abcBiSplit2->GetPane(1), "PseudoSection2d3", prompt, colorNamesFile);

  Series1 = NewMarker(this, *PseudoSection2d1, "Series1", kUpperMarkerColor);
  Series2 = NewMarker(this, *PseudoSection2d2, "Series2", kLowerMarkerColor);

  // The handlers drop the panel and the mouse position and pass on the rest. The difference
  // section gets no handler, so clicks there select no row.
  auto& upper = static_cast<chart::TCustomAxisPanel&>(*PseudoSection2d1);
  upper.OnClickSeries = [this](chart::TCustomAxisPanel&, chart::PanelSeries& s, int index,
                               chart::TMouseButton button, chart::TShiftState shift, int, int) {
    PseudoSection2d1ClickSeries(s, index, button, shift);
  };
  auto& lower = static_cast<chart::TCustomAxisPanel&>(*PseudoSection2d2);
  lower.OnClickSeries = [this](chart::TCustomAxisPanel&, chart::PanelSeries& s, int index,
                               chart::TMouseButton button, chart::TShiftState shift, int, int) {
    PseudoSection2d2ClickSeries(s, index, button, shift);
  };

  resize(kClientWidth, kClientHeight);
  // Comes last, because it uses both marker series and hands the finished window to the translator
  // host.
  FormCreate();
}

TForm4::~TForm4() = default;

void TForm4::FormCreate() {
  translatorHost_ = std::make_unique<QtTranslatorHost>(this, kClassName);
  // The translator is loaded through the host, so the host must exist first. The language number
  // passed on is one above MessageLanguage(): 0 becomes 1.
  trLang1_ = LoadWindowTranslator(*translatorHost_);
  trLang1_->SetActiveLanguage(MessageLanguage() + 1);
  for (TPointSeries* s : {Series1, Series2}) {
    s->Locked = true;
    // Markers must not widen an automatic axis range or add legend entries; they only point at an
    // existing node.
    s->SetExcludeFromAutoX(true);
    s->SetExcludeFromAutoY(true);
    s->SetShowInLegend(false);
  }
}

void TForm4::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TForm4::FormResize() {
  // The splits keep their bars in pixels; the window keeps them in proportion.
  abcBiSplit1->SetSplitVPercent(abcBiSplit1->SplitVPercent());
  // The outer bar is set first, because this split lies inside the outer one's lower pane.
  abcBiSplit2->SetSplitVPercent(abcBiSplit2->SplitVPercent());
}

ComparisonSections TForm4::Sections() {
  return {PseudoSection2d1->Data(), PseudoSection2d2->Data(), PseudoSection2d3->Data()};
}

void TForm4::HideIsolinesAndGridPoints() {
  for (TPseudoSection2d* s : {PseudoSection2d1, PseudoSection2d2, PseudoSection2d3}) {
    s->Data().FShowIsolines = false;
    s->FGridSeries->SetActive(false);
  }
}

// Sorting the points by x or y would shift their indices, and NodeClick would then look up the
// rows of another node. The difference section takes no node clicks and is left out.
void TForm4::UnorderGridPoints() {
  // Point k - 1 stays node k for the node clicks.
  for (TPseudoSection2d* s : {PseudoSection2d1, PseudoSection2d2}) {
    s->FGridSeries->XValues().SetOrder(chart::TChartListOrder::loNone);
    s->FGridSeries->YValues().SetOrder(chart::TChartListOrder::loNone);
  }
}

// A title that is not given leaves the section's present title as it is.
void TForm4::SetTitles(const ComparisonTitles& titles) {
  const auto set = [](TPseudoSection2d* s, const std::optional<std::string>& t) {
    if (t) s->Title().SetText({*t});
  };
  set(PseudoSection2d1, titles.upper);
  set(PseudoSection2d2, titles.lower);
  set(PseudoSection2d3, titles.difference);
}

// The text joins the last line: "a", "b" with " 5" becomes "a", "b 5". An empty title first gets
// an empty line, since back() needs one.
void TForm4::AppendTitle(TPseudoSection2d& section, const std::string& text) {
  std::vector<std::string> lines = section.Title().Text();
  if (lines.empty()) lines.emplace_back();
  lines.back() += text;
  section.Title().SetText(std::move(lines));
}

void TForm4::FitAxes(bool withDifference) {
  const auto bounds = CombinedNodeBounds(PseudoSection2d1->Data(), PseudoSection2d2->Data());
  if (!bounds) return;  // nothing plotted: the axes stay as they are
  std::vector<TPseudoSection2d*> sections{PseudoSection2d1, PseudoSection2d2};
  if (withDifference) sections.push_back(PseudoSection2d3);
  PseudoSection2d1->BottomAxis().SetMinMax(bounds->xmin, bounds->xmax);
  PseudoSection2d1->LeftAxis().SetMinMax(bounds->ymin, bounds->ymax);
  // The other sections copy the limits read back from the upper axes, so they match whatever those
  // axes hold after the setting.
  const auto& bottom = PseudoSection2d1->BottomAxis();
  const auto& left = PseudoSection2d1->LeftAxis();
  for (TPseudoSection2d* s : sections) {
    if (s == PseudoSection2d1) continue;
    s->BottomAxis().SetMinMax(bottom.Minimum(), bottom.Maximum());
    s->LeftAxis().SetMinMax(left.Minimum(), left.Maximum());
  }
}

// Both sections are rebuilt before the shared scale is applied to their data, and colour levels
// are built before the images are refreshed. The titles must already be set, because node counts
// are appended to them. Axis limits come after the switch to automatic, which would otherwise
// replace them.
void TForm4::Finish(bool withDifference, bool nodeCounts) {
  PseudoSection2d1->Rebuild(true);
  PseudoSection2d2->Rebuild(true);
  ApplySharedScale(PseudoSection2d1->Data(), PseudoSection2d2->Data());
  std::vector<TPseudoSection2d*> sections{PseudoSection2d1, PseudoSection2d2};
  if (withDifference) {
    PseudoSection2d3->Rebuild(true);
    sections.push_back(PseudoSection2d3);
  }
  PseudoSection2d1->LeftAxis().SetAutomatic(true);
  PseudoSection2d2->LeftAxis().SetAutomatic(true);
  for (TPseudoSection2d* s : sections) s->BuildColorLevels();
  for (TPseudoSection2d* s : sections) s->RefreshImage();
  if (nodeCounts) {
    for (TPseudoSection2d* s : {PseudoSection2d3, PseudoSection2d2, PseudoSection2d1})
      AppendTitle(*s, NodeCountSuffix(s->Data().NodeCount()));
  }
  FitAxes(withDifference);
  // Indexes the rows as just filled, so rows_ must be set before Finish.
  if (rows_ != nullptr) nodeRows_.Build(*rows_);
}

// Centres the window on the owner: with the owner's centre at (800, 500), a 786 x 490 window moves
// to (407, 255). Without an owner no position is set. The call returns when the dialog closes.
void TForm4::ShowModal(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
  if (owner_) {
    const QRect o = owner_->frameGeometry();
    move(o.center() - QPoint(width() / 2, height() / 2));
  }
  exec();
}

void TForm4::ShowOpposingArrays(const ComparisonInput& in, bool poleDipole) {
  // The first filling hides isolines and grid points; later ones keep the user's
  // choice once the upper section has held nine nodes.
  if (PseudoSection2d1->Data().FNextNode < 10) HideIsolinesAndGridPoints();
  UnorderGridPoints();
  rows_ = &in.rows;
  // The two sides are passed as a pair of consecutive numbers: 1 and 2 for pole-dipole, 3 and 4
  // for dipole-dipole.
  const int c1 = poleDipole ? 1 : 3;
  FillOpposingArrays(Sections(), in, c1, c1 + 1);
  const auto kind = poleDipole ? ComparisonKind::OpposingPoleDipole : ComparisonKind::OpposingDipoleDipole;
  SetTitles(ComparisonSectionTitles(kind, in.controls.parameter, MessageLanguage()));
  Finish(true, poleDipole);
  ShowModal(ComparisonCaption(kind, MessageLanguage()));
}

void TForm4::ShowTwoDataSets(const ComparisonInput& in) {
  HideIsolinesAndGridPoints();
  UnorderGridPoints();
  rows_ = &in.rows;
  FillTwoDataSets(Sections(), in);
  const auto kind = ComparisonKind::TwoDataSets;
  SetTitles(ComparisonSectionTitles(kind, in.controls.parameter, MessageLanguage()));
  Finish(true, false);
  ShowModal(ComparisonCaption(kind, MessageLanguage()));
}

void TForm4::ShowTransforms(MeasurementTable& rows, std::span<const elecrec> electrodes) {
  HideIsolinesAndGridPoints();
  rows_ = &rows;
  FillTransforms(Sections(), rows, electrodes);
  const auto kind = ComparisonKind::Transforms;
  SetTitles(ComparisonSectionTitles(kind, 0, MessageLanguage()));
  Finish(false, false);
  // This comparison does not rebuild the third section, so it is hidden while the window runs and
  // shown again afterwards for the next comparison.
  PseudoSection2d3->hide();
  ShowModal(ComparisonCaption(kind, MessageLanguage()));
  PseudoSection2d3->show();
}

void TForm4::PseudoSection2d1ClickSeries(chart::PanelSeries& series, int valueIndex,
                                         chart::TMouseButton button, chart::TShiftState shift) {
  NodeClick(kUpperSide, series, valueIndex, button, shift);
}

void TForm4::PseudoSection2d2ClickSeries(chart::PanelSeries& series, int valueIndex,
                                         chart::TMouseButton button, chart::TShiftState shift) {
  NodeClick(kLowerSide, series, valueIndex, button, shift);
}

void TForm4::NodeClick(int side, chart::PanelSeries& series, int valueIndex,
                       chart::TMouseButton button, chart::TShiftState shift) {
  TPseudoSection2d* section = side == kUpperSide ? PseudoSection2d1 : PseudoSection2d2;
  TPointSeries* grid = section->FGridSeries;
  // Clicks with Shift held and clicks on another series, such as the marker, are ignored.
  if ((shift & chart::ssShift) != 0 || &series != static_cast<chart::PanelSeries*>(grid)) return;
  if (rows_ == nullptr || gridLink_ == nullptr) return;
  if (valueIndex < 0 || valueIndex >= grid->PointCount()) return;
  TPointSeries* marker = side == kUpperSide ? Series1 : Series2;
  const double x = grid->XValues().Value(valueIndex);
  const double y = grid->YValues().Value(valueIndex);
  MeasurementTable& rows = *rows_;
  // Grid points count from 0 and nodes from 1, so point 4 is node 5.
  const std::int32_t node = valueIndex + 1;
  // A right click ticks or unticks the node's rows.
  if (button == chart::mbRight) gridLink_->TakeUndoStep();
  for (const std::uint32_t i : nodeRows_.Rows(side, node)) {
    // The index is of the filling; a row must still name this node.
    if (i >= rows.size() || rows[i][col::CompareNode] != node || rows[i][col::CompareSide] != side)
      continue;
    // A measurement without a grid row gives a value below 1 and is passed over.
    const int j = gridLink_->GridRowOfMeasurement(static_cast<int>(i));
    if (j < 1) continue;
    // A left click on a node whose row is already current goes on to its next row. With grid rows
    // 5 and 9, repeated clicks alternate between them. On a right click stay is false, so the loop
    // ends after the first row found in the grid.
    const bool stay = gridLink_->CurrentGridRow() == j && button != chart::mbRight;
    gridLink_->SetCurrentGridRow(j);
    marker->ClearValues();
    marker->AddXYValue(x, y);
    if (button == chart::mbRight) {
      MeasurementRow& row = rows[i];
      // The exclusive or flips the lowest bit and keeps the others within 0..127: 0 becomes 1, 3
      // becomes 2. A missing value counts as 0 and so becomes ticked.
      row[col::Selected] = (row.Int(col::Selected, 0) ^ 1) & 127;
      gridLink_->RefreshProtocolRow(static_cast<int>(i));
    }
    if (!stay) return;
  }
}

}  // namespace tarv
