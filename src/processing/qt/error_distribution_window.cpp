/*
 * Shows one ErrorDistribution as bars and turns clicks, line drags and the button into markers, a
 * title and ticked rows. A command first empties the window through a Prepare method;
 * ShowDistribution then stores the result in d_, fills the bars and, by measurement, copies the
 * electrodes of the table. The click and the button reach the live table through d_, so they
 * compare it with that copy first and drop the bars when it differs. Chart and button events run
 * inside RunStep, and settingGridRow_ keeps a click's own grid move from coming back as a second
 * click.
 */
#include "processing/qt/error_distribution_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "chart/chart.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_line_series.h"
#include "chart/chart_value_tools.h"
#include "i18n/qt/qt_host.h"
#include "i18n/translator.h"
#include "model/messages.h"
#include "platform/color.h"
#include "processing/error_markers.h"
#include "processing/qt/processing_host.h"

namespace tarv {
namespace {

// Returns the widget under its own type, so that creation, naming and the assignment to a typed
// member fit in one expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

void StylePoints(chart::TPointSeries& s, int size) {
  s.Pointer().SetStyle(chart::psCircle);
  s.Pointer().SetHorizSize(size);
  s.Pointer().SetVertSize(size);
  s.Marks().SetVisible(false);
  s.SetShowInLegend(false);
}

}  // namespace

TForm6::TForm6(ProcessingHost& host, QWidget* parent) : QWidget(parent, Qt::Window), host_(host) {
  setObjectName(kClassName);
  // Above the main window as its own window, not above every window: the open
  // and save dialogs come over it.
  setWindowTitle(QStringLiteral("Распределение ошибок"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  toolBar1_ = Named(new QToolBar(this), "ToolBar1");
  toolBar1_->addSeparator();
  speedButton1_ = Named(new QToolButton(toolBar1_), "SpeedButton1");
  speedButton1_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  speedButton1_->setToolTip(QStringLiteral("Выделить в протоколе измерения выше линии"));
  toolBar1_->addWidget(speedButton1_);
  toolBar1_->addSeparator();
  panel1_ = Named(new QFrame(toolBar1_), "Panel1");
  toolBar1_->addWidget(panel1_);
  layout->addWidget(toolBar1_);

  chart1_ = Named(new chart::TChart(this), "Chart1");
  layout->addWidget(chart1_, 1);
  chart1_->SetColor(clWhite);
  chart1_->Legend().SetVisible(false);
  chart1_->SetView3D(false);
  for (chart::TChartAxis* axis : {&chart1_->BottomAxis(), &chart1_->LeftAxis()}) {
    axis->Axis().SetVisible(false);
    axis->Grid().SetColor(clSilver);
    axis->Grid().SetSmallDots(true);
  }

  series1_ = chart1_->AddSeriesOfClass<chart::TBarSeries>();
  series1_->setObjectName("Series1");
  series1_->BarPen().SetVisible(false);
  series1_->SetColorEachPoint(true);
  series1_->Marks().SetVisible(false);
  series1_->SetDark3D(false);
  series1_->SetMultiBar(chart::mbNone);
  series2_ = chart1_->AddSeriesOfClass<chart::TPointSeries>();
  series2_->setObjectName("Series2");
  StylePoints(*series2_, 2);
  series2_->SetSeriesColor(clRed);
  series3_ = chart1_->AddSeriesOfClass<chart::TPointSeries>();
  series3_->setObjectName("Series3");
  StylePoints(*series3_, 3);
  series3_->Pointer().Pen().SetColor(clRed);
  series3_->SetColorEachPoint(true);

  chartTool1_ = new chart::TColorLineTool(chart1_);
  chartTool1_->setObjectName("ChartTool1");
  chart1_->Tools().AddTool(chartTool1_);
  chartTool1_->SetAxis(&chart1_->LeftAxis());
  chartTool1_->Pen().SetWidth(2);
  chartTool1_->DragRepaint = true;
  chartTool1_->SetValue(1.0);
  chartTool1_->OnEndDragLine = [this](chart::TColorLineTool&) { RunStep(host_, [this] { ChartTool1EndDragLine(); }); };

  // The press handler fires the axis panel's event; the chart's own of that name
  // is never fired.
  chart::TCustomAxisPanel& panel = *chart1_;
  panel.OnClickSeries = [this](chart::TCustomAxisPanel&, chart::PanelSeries& s, int index, chart::TMouseButton b,
                               chart::TShiftState, int x, int y) {
    // The event hands over the base type, so series1_ is cast to it before the pointers are
    // compared. Clicks on the two point series are ignored.
    if (&s == static_cast<chart::PanelSeries*>(series1_)) RunStep(host_, [&] { Chart1ClickSeries(index, b, x, y); });
  };
  // The rows above the line get their ticks: a step of the undo history of its own.
  connect(speedButton1_, &QToolButton::clicked, this, [this] {
    RunStep(host_, [this] {
      host_.TakeUndoStep();
      SpeedButton1Click();
    });
  });

  // FormCreate.
  translatorHost_ = std::make_unique<QtTranslatorHost>(this, kClassName);
  // The translator is made from the host, so the host comes first; the member order also destroys
  // the translator before the host.
  trLang1_ = LoadWindowTranslator(*translatorHost_);
  trLang1_->SetActiveLanguage(MessageLanguage() + 1);
  // Without sorting, a bar keeps the place it was added at. Chart1ClickSeries relies on this: it
  // uses the clicked value index directly as an index into d_.bars.
  series1_->XValues().SetOrder(chart::TChartListOrder::loNone);
  series1_->YValues().SetOrder(chart::TChartListOrder::loNone);
  series2_->XValues().SetOrder(chart::TChartListOrder::loNone);
  series2_->YValues().SetOrder(chart::TChartListOrder::loNone);
  series1_->SetBarWidthPercent(50);
  chart1_->LeftAxis().SetLinLog(true);

  resize(kWidth, kHeight);
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

// Defaulted here, where the translator types are complete; the header only declares them, and
// unique_ptr needs the full type to delete.
TForm6::~TForm6() = default;

// Leaves series3_ and d_ to the callers, which differ in whether the click markers go too.
void TForm6::ClearBars() {
  series1_->ClearValues();
  series2_->ClearValues();
}

void TForm6::PrepareForMeanErrors(ErrorGrouping grouping) {
  // The list type is spelled out because the series pointers have different types, from which a
  // plain braced list could not deduce one.
  for (chart::TChartSeries* s : std::initializer_list<chart::TChartSeries*>{series1_, series2_, series3_})
    s->Locked = true;
  series3_->ClearValues();
  ClearBars();
  // The new grouping is set before the command runs, so a command that ends without a result
  // leaves an empty distribution of that grouping and no stale row lists.
  d_ = ErrorDistribution{};
  d_.groupBy = grouping;
  filledRows_.clear();
}

void TForm6::PrepareForDispersion() {
  ClearBars();
  // Markers of another grouping sit at positions these bars do not have, and
  // would stretch the axis over them.
  if (d_.groupBy != ErrorGrouping::Electrode) series3_->ClearValues();
  // Reset only after the test above, which needs the grouping of the bars shown until now.
  d_ = ErrorDistribution{};
  d_.groupBy = ErrorGrouping::Electrode;
  filledRows_.clear();
}

void TForm6::ShowDistribution(ErrorDistribution d) {
  d_ = std::move(d);
  filledRows_.clear();
  // Only bars by measurement are tied to single table rows, so only they need the copy that
  // RowsChangedSinceFill compares with.
  if (d_.groupBy == ErrorGrouping::Measurement) {
    const MeasurementTable& rows = host_.Model().Measurements;
    filledRows_.reserve(rows.size());
    for (const MeasurementRow& r : rows) filledRows_.push_back({r[col::A], r[col::B], r[col::M], r[col::N]});
  }
  std::vector<double> xs, ys;
  std::vector<chart::TColor> colours;
  xs.reserve(d_.bars.size());
  ys.reserve(d_.bars.size());
  colours.reserve(d_.bars.size());
  for (const ErrorBar& b : d_.bars) {
    xs.push_back(b.position);
    ys.push_back(b.height);
    colours.push_back(static_cast<chart::TColor>(b.colour));
  }
  series1_->ClearValues();
  series1_->AddXYValues(xs, ys, {}, colours);
  chart1_->update();
  chart1_->LeftAxis().ComputeLimits();
  chartTool1_->SetValue(d_.overallMean);
  // Called directly, as if the line had been dropped at the mean, so that the title and the
  // protocol grid match the new bars and line.
  ChartTool1EndDragLine();
  show();
  raise();
}

// The grouping stays. By measurement, the emptied copy no longer matches a table that has rows, so
// the button and clicks end up here again until ShowDistribution makes a new copy; with no bars
// left, ClickedBarRow finds no row either.
void TForm6::RowSetChanged() {
  ClearBars();
  series3_->ClearValues();
  d_.bars.clear();
  d_.rowLists.clear();
  filledRows_.clear();
  chart1_->Title().SetText({});
}

bool TForm6::RowsChangedSinceFill() const {
  if (d_.groupBy != ErrorGrouping::Measurement) return false;
  const MeasurementTable& rows = host_.Model().Measurements;
  // The count is compared first, which also keeps filledRows_[i] in range below. Only electrodes
  // are compared: a changed tick does not make the bars out of date.
  if (rows.size() != filledRows_.size()) return true;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& f = filledRows_[i];
    const MeasurementRow& r = rows[i];
    // Exact and NaN-safe: a row is unchanged when each electrode compares equal.
    if (!(r[col::A] == f[0] && r[col::B] == f[1] && r[col::M] == f[2] && r[col::N] == f[3])) return true;
  }
  return false;
}

void TForm6::ChartTool1EndDragLine() {
  chart1_->update();
  const std::string title = ErrorDistributionTitle(d_, chartTool1_->Value(), host_.Model().Measurements.size());
  chart1_->Title().SetText({title});
  host_.FillProtocolGrid();
}

// The undo step is taken by the connected handler before this runs, so a direct caller has to take
// its own.
void TForm6::SpeedButton1Click() {
  if (RowsChangedSinceFill()) {
    RowSetChanged();
    return;
  }
  SelectRowsAboveLine(host_.Model(), d_, chartTool1_->Value());
  host_.FillProtocolGrid();
}

// Marks the bar's row and the rows it was compared with. A position of 0, 0 stands for a follow
// from FollowGridRow: it marks, but neither moves the grid nor ticks the row. The old markers go
// first, so each early return leaves none behind.
void TForm6::Chart1ClickSeries(int valueIndex, chart::TMouseButton button, int x, int y) {
  series3_->ClearValues();
  if (d_.groupBy != ErrorGrouping::Measurement) return;
  if (RowsChangedSinceFill()) {
    RowSetChanged();
    return;
  }
  const std::size_t rowCount = host_.Model().Measurements.size();
  const std::optional<int> r = ClickedBarRow(d_, valueIndex, rowCount);
  if (!r) return;
  const int gridRows = host_.ProtocolGridRowCount();
  // Grid row 0 is never a target, so a grid of 11 rows takes table rows 0 to 9. The row from
  // GridRowOf is tested on its own, as it need not be *r + 1.
  if (*r + 1 > gridRows - 1) return;
  const int g = host_.GridRowOf(static_cast<std::size_t>(*r));
  if (g < 1 || g > gridRows - 1) return;
  // In range, since ClickedBarRow gave a row only for an index that names a bar.
  const ErrorBar& bar = d_.bars[static_cast<std::size_t>(valueIndex)];
  series3_->AddXYValue(bar.position, bar.height, {}, clLime);
  if (x != 0 || y != 0) {
    // The grid's row change calls back here as a follow; this click marks itself.
    settingGridRow_ = true;
    try {
      host_.SetCurrentGridRow(g);
    } catch (...) {
      // Reset on failure too; left set, it would make FollowGridRow ignore all later row changes.
      settingGridRow_ = false;
      throw;
    }
    settingGridRow_ = false;
    if (button == chart::mbRight) {
      host_.Model().Measurements[static_cast<std::size_t>(*r)][col::Selected] = 1;
      host_.RefreshProtocolRow(static_cast<std::size_t>(*r));
    }
  }
  for (const BarMarker& m : BarClickMarkers(d_, *r, rowCount)) {
    host_.MarkMeasurement(m.row, m.colour);
    // The own row already has its lime point from above, and a row without a bar is marked through
    // the host only.
    if (m.own || !m.bar) continue;
    const ErrorBar& b = d_.bars[*m.bar];
    series3_->AddXYValue(b.position, b.height, {}, static_cast<chart::TColor>(m.colour));
  }
}

// The row doubles as the bar index, which fits bars by measurement, where bar q is row q.
// ClickedBarRow turns away a row that has no bar.
void TForm6::FollowGridRow(int row) {
  if (!isVisible() || settingGridRow_) return;
  RunStep(host_, [&] { Chart1ClickSeries(row, chart::mbLeft, 0, 0); });
}

void TForm6::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Clicks put marks on the data view through MarkMeasurement, so it is redrawn on closing. The
  // bars and d_ are kept.
  RunStep(host_, [this] {
    host_.RedrawDataView();
    host_.FillProtocolGrid();
  });
}

}  // namespace tarv
