// The chart editor's Data page: the point grid of the whole chart, its four
// display switches and its pop-up menu.
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "chart/chart.h"
#include "chart/chart_series.h"
#include "chart/core/series_data.h"
#include "chart_editors/chart_edit_form.h"
#include "chart_editors/chart_grid.h"
#include "chart_editors/core/chart_edit_rules.h"
#include "chart_editors/core/series_editor_rules.h"
#include "chart_editors/editor_routines.h"

namespace tarv::chart {

namespace {

// A null series counts as having none, so FirstSeries() can be passed in without a check.
bool HasThreeDValues(const TChartSeries* series) { return series && series->HasGrid3DData(); }

// Hands the grid's mouse presses to the form before the grid sees them.
class DataGridPressFilter : public QObject {
 public:
  DataGridPressFilter(QObject* parent, std::function<void(QMouseEvent&)> onPress)
      : QObject(parent), onPress_(std::move(onPress)) {}

 protected:
  // The callback runs first, then the base class returns false and the press goes on to the grid.
  // A press that switches the matrix mode is therefore handled by the grid in its new mode.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) onPress_(static_cast<QMouseEvent&>(*event));
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(QMouseEvent&)> onPress_;
};

// A point with a colour of its own among the first 10001.
bool SeriesOwnsPointColors(const TChartSeries& s) {
  // The cap keeps the scan short on long series. With 50000 points only indices 0 to 10000 are
  // read, so a colour set on point 20000 alone is not noticed.
  const int n = std::min(s.PointCount(), 10001);
  std::vector<TColor> colors;
  colors.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) colors.push_back(s.StoredPointColor(i));
  return SeriesHasPointColors(colors, s.SeriesColor());
}

// The data page's small glyphs: a word, or three colour chips.
QPixmap TextGlyph(const QString& text) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QFont font = painter.font();
  // The glyph is 16 pixels wide: "X" and "ab" are drawn 11 pixels high, while the three letters of
  // "xyz" drop to 8.
  font.setPixelSize(text.size() > 2 ? 8 : 11);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
  return pixmap;
}

QPixmap ColorsGlyph() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QColor chips[] = {Qt::red, Qt::green, Qt::blue};
  // Each chip is 4 pixels wide and 8 high, stepping by 5: the columns are 1 to 4, 6 to 9 and 11 to
  // 14, with one pixel free between chips and at both edges.
  for (int i = 0; i < 3; ++i) painter.fillRect(1 + 5 * i, 4, 4, 8, chips[i]);
  return pixmap;
}

}  // namespace

// Runs once, from the constructor, while no chart is set. The grid made here stays unbound until
// ShowDataPage gives it the chart, and the buttons take their real state there too.
void TChartEditForm::BuildDataPage(QWidget& sheet) {
  auto* column = new QVBoxLayout(&sheet);
  auto* bar = new QHBoxLayout;
  column->addLayout(bar);
  chartGrid1_ = new TChartGrid(&sheet);
  chartGrid1_->setObjectName(QStringLiteral("ChartGrid1"));
  auto* navigator = new TChartGridNavigator(&sheet);
  navigator->setObjectName(QStringLiteral("ChartGridNavigator1"));
  navigator->setFixedSize(180, 25);
  navigator->SetGrid(chartGrid1_);
  bar->addWidget(navigator);
  // Glyph buttons that stay down, each on its own; their captions are their
  // hints, so the page stays as narrow as the editor's default width.
  auto speed = [&sheet, bar](const char* name, const char* caption, QPixmap glyph) {
    auto* b = new QToolButton(&sheet);
    b->setObjectName(QString::fromLatin1(name));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIcon(QIcon(glyph));
    b->setFixedSize(25, 25);
    b->setText(QString::fromLatin1(caption));
    b->setToolTip(QString::fromLatin1(caption));
    bar->addWidget(b);
    return b;
  };
  sbGridText_ = speed("SBGridText", "Show labels", TextGlyph(QStringLiteral("ab")));
  sbGridCol_ = speed("SBGridCol", "Show colors", ColorsGlyph());
  sbGrid3D_ = speed("SBGrid3D", "XYZ series", TextGlyph(QStringLiteral("xyz")));
  sbGridX_ = speed("SBGridX", "Show X values", TextGlyph(QStringLiteral("X")));
  bar->addStretch(1);
  column->addWidget(chartGrid1_, 1);

  // These connections use clicked, which setChecked does not emit. ShowDataPage and GridMouseDown
  // can therefore set the buttons to match the grid without a switch being sent back to it.
  connect(sbGridText_, &QToolButton::clicked, this, [this](bool down) { chartGrid1_->SetShowLabels(down); });
  connect(sbGridCol_, &QToolButton::clicked, this, [this](bool down) { chartGrid1_->SetShowColors(down); });
  connect(sbGrid3D_, &QToolButton::clicked, this, [this](bool down) { chartGrid1_->SetMatrixMode(down); });
  connect(sbGridX_, &QToolButton::clicked, this,
          [this](bool down) { chartGrid1_->SetShowXValues(down ? cgsYes : cgsNo); });

  // Mouse events of a scroll area arrive at its viewport, so the filter has to sit there and not
  // on the grid itself. The grid is the filter's parent and deletes it.
  chartGrid1_->viewport()->installEventFilter(new DataGridPressFilter(
      chartGrid1_, [this](QMouseEvent& e) { GridMouseDown(e.button(), e.modifiers()); }));

  popupData_ = new QMenu(this);
  popupData_->setObjectName(QStringLiteral("PopupData"));
  // The menu owns the actions. Only the ones that PopupDataPopup shows or hides are kept in
  // members; the row and font items stay visible for every cell.
  auto item = [this](const char* name, const char* caption, std::function<void()> action) {
    QAction* a = popupData_->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, std::move(action));
    return a;
  };
  editColor1_ = item("EditColor1", "&Edit Color...", [this] { chartGrid1_->EditCellColor(); });
  defaultColor1_ = item("DefaultColor1", "Default &Color", [this] { chartGrid1_->SetCurrentColor(clDefault); });
  makeNullPoint1_ = item("Makenullpoint1", "Make &null point", [this] { chartGrid1_->SetCurrentColor(clNone); });
  n1_ = popupData_->addSeparator();
  n1_->setObjectName(QStringLiteral("N1"));
  item("Insertrow1", "&Append row", [this] { chartGrid1_->AppendRow(); });
  item("Deleterow1", "&Delete row", [this] { chartGrid1_->DeleteRow(); });
  popupData_->addSeparator()->setObjectName(QStringLiteral("N2"));
  item("extfont1", "&Text font...", [this] { ExtFontClick(); });
  // With this policy Qt sends a signal instead of opening a menu. The position of a scroll area's
  // request is in viewport coordinates, hence the mapping through the viewport. The items are
  // adjusted before the menu opens, so it appears with the right entries.
  chartGrid1_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(chartGrid1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PopupDataPopup();
    popupData_->popup(chartGrid1_->viewport()->mapToGlobal(at));
  });
}

// Null when there is no chart, when the chart has no series, or when its first entry is not a
// TChartSeries.
TChartSeries* TChartEditForm::FirstSeries() const {
  TCustomAxisPanel* chart = EditedChart();
  if (!chart || chart->SeriesList().empty()) return nullptr;
  return dynamic_cast<TChartSeries*>(chart->SeriesList().front());
}

// The order counts: the grid gets its chart, then the colour switch, then recalculates, and only
// then are the buttons read back from it. The colour switch is chosen afresh from the first series
// at each call, so an earlier choice by the user does not last. The X button follows the series'
// data and not the grid.
void TChartEditForm::ShowDataPage() {
  chartGrid1_->SetChart(dynamic_cast<TCustomChart*>(EditedChart()));
  TChartSeries* first = FirstSeries();
  chartGrid1_->SetShowColors(first && SeriesOwnsPointColors(*first));
  chartGrid1_->RecalcGrid();
  sbGridCol_->setChecked(chartGrid1_->ShowColors());
  sbGridText_->setChecked(chartGrid1_->ShowLabels());
  sbGrid3D_->setChecked(chartGrid1_->MatrixMode());
  sbGrid3D_->setEnabled(HasThreeDValues(first));
  sbGridX_->setChecked(first && HasOwnXValues(first->XValues(), first->MayHaveXValues));
  if (!TreeMode()) chartGrid1_->setFocus();
}

// Alt with the right button switches the matrix mode, provided the first series has 3D values;
// other modifiers held as well do not matter. The button is set by hand because the mode was not
// changed through it.
void TChartEditForm::GridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (button != Qt::RightButton || !(modifiers & Qt::AltModifier) || !HasThreeDValues(FirstSeries())) return;
  chartGrid1_->SetMatrixMode(!chartGrid1_->MatrixMode());
  sbGrid3D_->setChecked(chartGrid1_->MatrixMode());
}

// The starting values describe a cell that is no point. The separator N1 follows the edit item, so
// the menu does not begin with a line when the colour items are hidden.
void TChartEditForm::PopupDataPopup() {
  TChartSeries* series = nullptr;
  TColor color = clDefault;
  const bool point = chartGrid1_->CurrentColor(series, color);
  const DataPopupItems items = DataPopupItemsFor(point, color);
  editColor1_->setVisible(items.editColor);
  n1_->setVisible(items.editColor);
  defaultColor1_->setVisible(items.defaultColor);
  makeNullPoint1_->setVisible(items.makeNull);
}

// Cancelling the picker leaves the grid as it is. The present grid font serves as the base when
// the choice is turned back into a Qt font. The row height has to follow by hand: a font 15 pixels
// high gives rows of 17.
void TChartEditForm::ExtFontClick() {
  TFont font;
  AssignQtFont(chartGrid1_->font(), font);
  if (!PickFont(this, font)) return;
  const QFont chosen = QtFontOf(font, chartGrid1_->font());
  chartGrid1_->setFont(chosen);
  chartGrid1_->verticalHeader()->setDefaultSectionSize(QFontMetrics(chosen).height() + 2);
}

}  // namespace tarv::chart
