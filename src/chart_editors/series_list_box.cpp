/*
 * Shows the series of a chart, or of one group, as rows of a list view, and lets the user toggle,
 * rename, recolour, retype, delete and reorder them. Three containers hold the rows: series, texts
 * and a series-to-row map; they must change together, inside the model's notifications. Changes in
 * the chart come back through a listener into ChartEvent, which refills, drops a row, renews a
 * text or only repaints. Commands therefore mostly act on the series or chart and let those events
 * update the rows. The picker form at the end is independent and moves items between two list
 * widgets.
 */
#include "chart_editors/series_list_box.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>

#include "chart/chart.h"
#include "chart/chart_controls.h"
#include "chart/chart_resources.h"
#include "chart/chart_series.h"
#include "chart/core/chart_texts.h"
#include "chart/core/series_groups.h"
#include "chart/qpainter_canvas.h"
#include "chart/series_types.h"
#include "chart_editors/editor_routines.h"
#include "platform/prompt.h"
#include "platform/qt/qt_color.h"

namespace tarv::chart {

// Returned by reference so that other code can install its function. The static is built at the
// first call, so a hook can be set even during another file's static initialisation.
NewSeriesGalleryHookType& NewSeriesGalleryHook() {
  static NewSeriesGalleryHookType hook;
  return hook;
}

ChangeSeriesTypeHookType& ChangeSeriesTypeHook() {
  static ChangeSeriesTypeHookType hook;
  return hook;
}

namespace {

// The conversion to the base class gives the pointer type used by the row map and by the chart's
// series list, so lookups in both compare like with like.
const PanelSeries* KeyOf(const TChartSeries* series) { return series; }

// The icon of a class the resources lack is its parent class's.
std::string ParentClassName(const TChartSeries& series) {
  // A series without a known class, or whose class has no parent, falls back to the base name.
  const TSeriesClass* c = SeriesClassOf(series);
  return c && c->parent ? c->parent->name : std::string("TChartSeries");
}

QString ListedText(const TChartSeries& series, bool showNames) {
  return showNames ? series.objectName() : QString::fromStdString(SeriesDisplayTitle(series));
}

}  // namespace

// ---- The rows' model: texts only; the list keeps the series beside them.
class TChartListBox::Model : public QAbstractListModel {
 public:
  // The list is also the QObject parent, so Qt deletes the model together with it.
  explicit Model(TChartListBox& list) : QAbstractListModel(&list), list_(list) {}
  int rowCount(const QModelIndex& parent) const override {
    // A flat list: a valid parent means Qt is asking for the children of a row, and rows have
    // none.
    return parent.isValid() ? 0 : list_.Count();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= list_.Count()) return {};
    if (role == Qt::DisplayRole) return list_.texts_[index.row()];
    // Must agree with the delegate's sizeHint. The title gets 216 pixels after the columns before
    // it: a title starting at 80 makes a row 296 wide.
    if (role == Qt::SizeHintRole) return QSize(list_.columns_.SectionLeft(ListColumn::Title) + 216, ListRowHeight);
    return {};
  }
  // The change must run between the two calls, since views drop their indexes, selection and
  // current row on a reset. Whoever resets has to set the current row again, as FillItems does.
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }
  // The range is inclusive, so row to row removes exactly one. Unlike a reset, this keeps the
  // selection on the remaining rows and shifts it with them.
  void Remove(int row, const std::function<void()>& change) {
    beginRemoveRows({}, row, row);
    change();
    endRemoveRows();
  }
  void RowChanged(int row) { emit dataChanged(index(row), index(row)); }
  // Reported as two changed rows, not as a move, so the selection stays on the row numbers and
  // does not follow the series; ExchangeItems sets it afterwards.
  void RowsSwapped(int i, int j) {
    RowChanged(i);
    RowChanged(j);
  }

 private:
  TChartListBox& list_;
};

// ---- One row: icon, check, colour symbol and title.
class TChartListBox::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(TChartListBox& list) : QStyledItemDelegate(&list), list_(list) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {list_.columns_.SectionLeft(ListColumn::Title) + 216, ListRowHeight};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int row = index.row();
    const QRect r = option.rect;
    const ListColumns& columns = list_.columns_;
    const bool focused = list_.hasFocus();
    const bool current = list_.currentIndex().row() == row;
    // Without focus the current row is painted as selected even if the selection does not hold it,
    // so the user still sees which series the commands act on.
    const bool selected = (option.state & QStyle::State_Selected) || (!focused && current);
    const QColor listColor = option.palette.color(QPalette::Base);
    QColor back;
    if (selected) {
      // Only the current row of an unfocused list gets the inactive colour; other selected rows
      // keep the normal highlight.
      back = ToQColor(!focused && current ? clInactiveCaption : clHighlight, option.palette);
    } else {
      back = (option.state & QStyle::State_HasFocus) ? ToQColor(clInactiveCaption, option.palette)
                                                     : listColor;
    }
    painter->fillRect(r, back);
    // Icon, check and colour never appear highlighted.
    const int titleLeft = columns.SectionLeft(ListColumn::Title);
    // Painted over the row background just filled, up to two pixels before the title. The clamp
    // matters when the title starts at 0 or 1, where the width would be negative.
    painter->fillRect(QRect(r.left(), r.top(), std::max(0, titleLeft - 2), r.height()), listColor);

    TChartSeries* series = list_.SeriesAt(row);
    if (!series) return;
    QPainterCanvas canvas;
    canvas.SetPalette(option.palette);
    // The canvas draws on the borrowed painter only between these two calls. The symbol and the
    // title use the painter directly, so they come after EndDrawingOn.
    if (canvas.BeginDrawingOn(*painter)) {
      if (columns.Shown(ListColumn::Icon)) {
        DrawResourceBitmap(canvas, series->ClassName(), ParentClassName(*series),
                           r.left() + columns.SectionLeft(ListColumn::Icon), r.top());
      }
      if (columns.Shown(ListColumn::Check)) {
        const GlyphPlace glyph = CheckGlyphPlace(columns, r.top(), r.height());
        DrawCheckBoxGlyph(r.left() + glyph.x, glyph.y, canvas, series->Active(),
                          list_.checkStyle_ == cbsCheck);
      }
      canvas.EndDrawingOn();
    }
    if (columns.Shown(ListColumn::Color) && series->HasSeriesColor) {
      const int left = r.left() + columns.SectionLeft(ListColumn::Color) - 2;
      // QRect's bottom is the last row of pixels, hence the + 1. A 24-pixel row with top 48 has
      // bottom 71, so the symbol runs from 52 to 68, four pixels clear of both edges.
      DrawSeriesSymbol(*series, *painter,
                       TRect{left + 4, r.top() + 4, left + 26 - 4, r.bottom() + 1 - 4},
                       list_.Chart());
    }
    if (columns.Shown(ListColumn::Title)) {
      // The view uses the same painter for the next rows, so font and pen must be put back.
      painter->save();
      painter->setFont(list_.font());
      painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
      const QFontMetrics metrics(list_.font());
      // Centres the line: a font 16 pixels high in a 24-pixel row starts 4 pixels below the row's
      // top.
      const int y = r.top() + (r.height() - metrics.height()) / 2;
      painter->drawText(QRect(r.left() + titleLeft + 1, y, r.width(), metrics.height()),
                        Qt::AlignLeft | Qt::AlignTop, index.data().toString());
      painter->restore();
    }
  }

 private:
  TChartListBox& list_;
};

// ---- The chart's events, held by the chart's listener list.
class TChartListBox::Listener : public IChartEventListener {
 public:
  explicit Listener(TChartListBox* list) : list_(list) {}
  void ChartEvent(TVuzEvent& event) override {
    // The list's destructor clears the pointer, so an event that still reaches a listener kept
    // alive elsewhere is dropped.
    if (list_) list_->ChartEvent(event);
  }
  TChartListBox* list_;
};

TChartListBox::TChartListBox(QWidget* parent) : QListView(parent) {
  setObjectName(QStringLiteral("TChartListBox"));
  model_ = new Model(*this);
  setModel(model_);
  setItemDelegate(new Delegate(*this));
  // Lets Qt measure one row and use its size for the rest, so a size that varies by row would
  // break the layout.
  setUniformItemSizes(true);
  // Qt's own editors and drags are off because EditTitle and the mouse handlers below do both jobs
  // themselves.
  setEditTriggers(NoEditTriggers);
  setDragEnabled(false);
  setSelectionMode(ExtendedSelection);
  // Without tracking, moves arrive only while a button is down, and the hand cursor over the icon
  // and colour columns would not appear.
  setMouseTracking(true);
  listener_ = std::make_shared<Listener>(this);
}

TChartListBox::~TChartListBox() {
  // Set before anything is taken down, so that neither a late chart event nor the chart's
  // destruction refills a half-destroyed list.
  destroying_ = true;
  listener_->list_ = nullptr;
  DetachChart();
}

void TChartListBox::DetachChart() {
  // The guarded pointer is null once the chart is gone, and then there is nothing to detach from.
  // The connection is cut in either case.
  if (chart_) chart_->DetachListener(listener_.get());
  QObject::disconnect(chartDestroyed_);
  chart_ = nullptr;
}

void TChartListBox::SetChart(TCustomChart* chart) {
  // Setting the same chart again does nothing; a caller who wants the rows made anew uses Refill.
  if (chart == chart_) return;
  DetachChart();
  if (chart) {
    chart_ = chart;
    chart->AddListener(listener_);
    // QObject sends this signal from its own destructor, when the chart's derived part no longer
    // exists. So the chart is not called here: the pointer is cleared first, and FillItems then
    // produces an empty list.
    chartDestroyed_ = connect(chart, &QObject::destroyed, this, [this] {
      chart_ = nullptr;
      if (!destroying_) FillItems(nullptr);
    });
    FillItems(nullptr);
  } else if (!destroying_) {
    model_->Reset([this] {
      rows_.clear();
      texts_.clear();
      rowOf_.clear();
    });
    if (MirrorItems) MirrorItems->clear();
  }
}

void TChartListBox::SetCheckStyle(TCheckBoxesStyle style) {
  checkStyle_ = style;
  if (style == cbsRadio) {
    // The states are all read before any is written, so events raised by SetActive cannot
    // influence the choice. With off, on, on the result is off, on, off.
    std::vector<bool> active;
    for (TChartSeries* s : rows_) active.push_back(s->Active());
    const std::vector<bool> kept = RadioActiveKeepFirst(active);
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->SetActive(kept[i]);
  }
  viewport()->update();
}

void TChartListBox::ShowColumn(ListColumn c, bool v) {
  columns_.shown[static_cast<int>(c)] = v;
  viewport()->update();
}

void TChartListBox::SetSeriesGroup(const TSeriesGroup* group) {
  // Only the pointer is compared, so a change inside the same group needs a call to Refill. The
  // group is not owned and must outlive its use here.
  if (group == seriesGroup_) return;
  seriesGroup_ = group;
  Refill();
}

void TChartListBox::SetShowNames(bool v) {
  if (v == showNames_) return;
  showNames_ = v;
  Refill();
}

bool TChartListBox::MultiSelect() const { return selectionMode() != SingleSelection; }

void TChartListBox::SetMultiSelect(bool v) { setSelectionMode(v ? ExtendedSelection : SingleSelection); }

QString TChartListBox::ItemText(int index) const {
  return index >= 0 && index < Count() ? texts_[index] : QString();
}

TChartSeries* TChartListBox::SeriesAt(int index) const {
  return index >= 0 && index < Count() ? rows_[index] : nullptr;
}

int TChartListBox::RowOf(const TChartSeries* series) const {
  // Uses find, since the subscript operator would add an unknown series to the map as row 0. A
  // null or unlisted series gives -1.
  const auto it = rowOf_.find(KeyOf(series));
  return it == rowOf_.end() ? -1 : it->second;
}

int TChartListBox::CurrentIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

TChartSeries* TChartListBox::SelectedSeries() const { return SeriesAt(CurrentIndex()); }

// The selection model returns indexes in no row order, so they are sorted: the first series of the
// result is the topmost selected one. DeleteSeries and ChangeTypeSeries treat that one as the
// leading series.
std::vector<TChartSeries*> TChartListBox::SelectedSeriesList() const {
  std::vector<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedIndexes()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  std::vector<TChartSeries*> series;
  for (int row : rows) series.push_back(rows_[row]);
  return series;
}

void TChartListBox::SelectSeries(TChartSeries* series) {
  const int row = RowOf(series);
  // A series that is not listed leaves the selection as it was.
  if (row < 0) return;
  selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
}

void TChartListBox::RebuildRowMap(int from) {
  // Rows before the start keep their numbers. After row 2 of five is removed, the old rows 3 and 4
  // are now 2 and 3, so a rebuild from 2 is enough.
  for (int row = from; row < Count(); ++row) rowOf_[KeyOf(rows_[row])] = row;
}

// Rebuilds the three containers in one model reset, then the mirror list, then the current row,
// and calls the callbacks last, when all of these agree.
void TChartListBox::FillItems(TChartSeries* preselect) {
  model_->Reset([this] {
    rows_.clear();
    texts_.clear();
    rowOf_.clear();
    // Leaves only the lambda: the reset still ends and the callbacks still run, with an empty
    // list.
    if (!chart_) return;
    const PanelSeriesList& listed = seriesGroup_ ? seriesGroup_->Series() : chart_->SeriesList();
    std::vector<TChartSeries*> series;
    series.reserve(listed.size());
    for (PanelSeries* s : listed) {
      // Entries of other classes are skipped, so a row number need not equal the series' position
      // in the chart.
      if (auto* cs = dynamic_cast<TChartSeries*>(s)) series.push_back(cs);
    }
    rows_.reserve(series.size());
    texts_.reserve(series.size());
    rowOf_.reserve(series.size());
    for (const SeriesNameEntry& e : FillSeriesNames(series, !showNames_)) {
      rowOf_[KeyOf(e.series)] = static_cast<int>(rows_.size());
      rows_.push_back(e.series);
      texts_.push_back(QString::fromStdString(e.text));
    }
  });
  if (MirrorItems) *MirrorItems = QStringList(texts_.begin(), texts_.end());
  // The preselected series may be null or no longer listed; the first row then becomes current, if
  // there is one.
  int row = RowOf(preselect);
  if (row < 0 && Count() > 0) row = 0;
  if (row >= 0) {
    selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
  }
  if (OnOtherItemsChange) OnOtherItemsChange();
  if (OnRefresh) OnRefresh();
}

// The current series is read before the reset clears the rows, so it stays current where it is
// still listed. A multiple selection shrinks to that one series.
void TChartListBox::Refill() { FillItems(SelectedSeries()); }

void TChartListBox::SelectAll() {
  if (MultiSelect()) selectAll();
}

void TChartListBox::Changed() {
  if (OnRefresh) OnRefresh();
}

void TChartListBox::RemoveRow(int row) {
  model_->Remove(row, [this, row] {
    // The key comes from the row itself, so the map entry has to go before the row does. The rows
    // behind it move up and are numbered again.
    rowOf_.erase(KeyOf(rows_[row]));
    rows_.erase(rows_.begin() + row);
    texts_.erase(texts_.begin() + row);
    RebuildRowMap(row);
  });
  if (MirrorItems && row < MirrorItems->size()) MirrorItems->removeAt(row);
}

void TChartListBox::SetRowText(int row, const QString& text) {
  texts_[row] = text;
  // The size test covers a mirror list that its owner has made shorter than the rows.
  if (MirrorItems && row < MirrorItems->size()) (*MirrorItems)[row] = text;
  model_->RowChanged(row);
}

void TChartListBox::ChartEvent(TVuzEvent& event) {
  if (destroying_) return;
  if (auto* e = dynamic_cast<TVuzSeriesEvent*>(&event)) {
    switch (e->kind) {
      // A new or moved series can shift any number of rows, so the whole list is made anew.
      case TVuzSeriesEvent::Added:
      case TVuzSeriesEvent::OrderChanged:
        Refill();
        break;
      case TVuzSeriesEvent::Removed: {
        const auto it = rowOf_.find(e->Series);
        if (it == rowOf_.end()) break;
        // Taken from the rows and not cast from the event's pointer: a series already in its
        // destructor can no longer be cast down to its derived class.
        TChartSeries* series = rows_[it->second];
        RemoveRow(it->second);
        // Called when the row is already gone. The series may be in the middle of destruction, so
        // a handler should use the pointer only to identify it.
        if (OnRemovedSeries) OnRemovedSeries(*this, series);
        break;
      }
      case TVuzSeriesEvent::TitleChanged: {
        const auto it = rowOf_.find(e->Series);
        if (it != rowOf_.end()) SetRowText(it->second, ListedText(*rows_[it->second], showNames_));
        break;
      }
      // Check state and colour are read from the series while painting and not stored here, so a
      // repaint is enough.
      case TVuzSeriesEvent::Changed:
      case TVuzSeriesEvent::ActiveChanged:
        viewport()->update();
        break;
      default:
        break;
    }
  } else if (dynamic_cast<TVuzView3DEvent*>(&event)) {
    viewport()->update();
  }
}

// ---- Commands.

TChartSeries* TChartListBox::AddSeries() {
  if (!NewSeriesGalleryHook()) return nullptr;
  TChartSeries* series = NewSeriesGalleryHook()(window(), Chart(), SelectedSeries());
  if (series) {
    // SelectSeries finds the new series only if the chart's Added event has already listed it;
    // otherwise the list is left without a new selection.
    if (MultiSelect()) clearSelection();
    SelectSeries(series);
    Changed();
  }
  return series;
}

// Works on the whole selection, not only the current row. Returns false when nothing is selected
// or the user declines, true after the deletion.
bool TChartListBox::DeleteSeries() {
  const std::vector<TChartSeries*> selected = SelectedSeriesList();
  if (selected.empty()) return false;
  if (AskDelete) {
    const std::string name =
        DeleteQuestionName(static_cast<int>(selected.size()), SeriesDisplayTitle(*selected.front()),
                           Text(EngineText::SelectedSeries));
    if (!ConfirmDelete(name, this)) return false;
  }
  // Each series' removal event takes its row out; freeing one may free another.
  std::vector<QPointer<TChartSeries>> doomed(selected.begin(), selected.end());
  // Loops over a copy because the removal events shorten the rows meanwhile. A series freed along
  // with an earlier one has become null here, and deleting null does nothing.
  for (QPointer<TChartSeries>& series : doomed) delete series.data();
  if (Count() > 0) {
    selectionModel()->setCurrentIndex(model_->index(0), QItemSelectionModel::ClearAndSelect);
  }
  Changed();
  return true;
}

void TChartListBox::CloneSeries() {
  // No row is added here; the copy is listed when the chart reports it as added.
  if (TChartSeries* series = SelectedSeries()) DuplicateSeries(*series);
}

void TChartListBox::ChangeTypeSeries() {
  if (!chart_ || !ChangeSeriesTypeHook()) return;
  std::vector<TChartSeries*> selected = MultiSelect() ? SelectedSeriesList()
                                                      : std::vector<TChartSeries*>{SelectedSeries()};
  // In single mode with no current row the list holds one null, which is dropped here so that the
  // empty test catches it.
  selected.erase(std::remove(selected.begin(), selected.end(), nullptr), selected.end());
  if (selected.empty()) return;
  TChartSeries* first = selected.front();
  // The hook takes the pointer by reference and may put another series, or null, in its place. The
  // old pointer must not be used after this call, so the list's first entry is renewed from it.
  ChangeSeriesTypeHook()(window(), first);
  selected.front() = first;
  if (!first) return;
  // The class the user chose is read off the first series and applied to the others. If it is
  // unknown, the others keep theirs.
  const TSeriesClass* chosen = SeriesClassOf(*first);
  for (std::size_t i = 1; i < selected.size() && chosen; ++i) SwitchSeriesClass(selected[i], *chosen);
  clearSelection();
  // The changed series stay selected, the first one current: the list's
  // rows were made anew, and the current row would else be another series.
  if (const int row = RowOf(selected.front()); row >= 0)
    selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::NoUpdate);
  for (TChartSeries* s : selected) {
    const int row = RowOf(s);
    if (row >= 0) selectionModel()->select(model_->index(row), QItemSelectionModel::Select);
  }
  Changed();
}

bool TChartListBox::RenameSeries() {
  TChartSeries* series = SelectedSeries();
  if (!series) return false;
  // Kept for the return value, which tells whether the listed text really changed: confirming the
  // old text unchanged gives false.
  const std::string before = ListedText(*series, showNames_).toStdString();
  const std::optional<std::string> text = EditorPrompt(this).InputText(
      Text(EngineText::ChangeSeriesTitle), Text(EngineText::NewSeriesTitle), before);
  const RenameResult rule = RenameSeriesRule(text.value_or(std::string()), text.has_value(),
                                             showNames_, series->objectName().toStdString());
  if (!rule.apply) return false;
  if (rule.setsName) {
    series->setObjectName(QString::fromStdString(*text));
    // An object name raises none of the chart events handled here, so the row text is set
    // directly. A new title instead comes back through TitleChanged.
    if (const int row = RowOf(series); row >= 0) SetRowText(row, QString::fromStdString(*text));
  } else {
    series->SetTitle(rule.title);
  }
  SelectSeries(series);
  return ListedText(*series, showNames_).toStdString() != before;
}

void TChartListBox::EditTitle() {
  TChartSeries* series = SelectedSeries();
  if (!series || !columns_.Shown(ListColumn::Title)) return;
  // Made at the first edit and reused. As a child of the viewport it shares the coordinates that
  // visualRect returns.
  if (!titleEditor_) {
    titleEditor_ = new QLineEdit(viewport());
    titleEditor_->setObjectName(QStringLiteral("TitleEditor"));
    titleEditor_->installEventFilter(this);
  }
  const QRect row = visualRect(currentIndex());
  titleEditor_->setGeometry(columns_.SectionLeft(ListColumn::Title) - 2, row.top(), 216,
                            row.height() + 1);
  // Editing concerns the title even while the list shows object names.
  titleEditor_->setText(QString::fromStdString(SeriesDisplayTitle(*series)));
  titleEditor_->show();
  titleEditor_->setFocus();
}

void TChartListBox::EndTitleEdit(bool store) {
  // Does nothing while no edit is open, so mousePressEvent can call it at each press.
  if (!titleEditor_ || titleEditor_->isHidden()) return;
  titleEditor_->hide();
  if (store) {
    if (TChartSeries* series = SelectedSeries()) series->SetTitle(titleEditor_->text().toStdString());
  }
  setFocus();
  viewport()->update();
}

bool TChartListBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == titleEditor_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_F2) {
      // Only Escape discards the text; the other keys listed above store it. Returning true keeps
      // the key from the line edit.
      EndTitleEdit(key != Qt::Key_Escape);
      return true;
    }
  }
  return QListView::eventFilter(watched, event);
}

void TChartListBox::ExchangeRows(int i, int j) {
  std::swap(rows_[i], rows_[j]);
  std::swap(texts_[i], texts_[j]);
  // The rows are already swapped, so each series is entered under its new number.
  rowOf_[KeyOf(rows_[i])] = i;
  rowOf_[KeyOf(rows_[j])] = j;
  if (MirrorItems && std::max(i, j) < MirrorItems->size()) MirrorItems->swapItemsAt(i, j);
  model_->RowsSwapped(i, j);
}

// Swaps two rows and the matching series in the chart, then makes row j current. Indexes out of
// range, or equal ones, change nothing.
void TChartListBox::ExchangeItems(int i, int j) {
  if (i < 0 || j < 0 || i >= Count() || j >= Count() || i == j) return;
  ExchangeRows(i, j);
  if (chart_) {
    // The list now holds series i where j was: the chart's order follows it.
    TChartSeries* a = rows_[j];
    // Both pointers are taken before the chart is changed, because its order event may rebuild the
    // rows, and OnChangeOrder still needs them.
    TChartSeries* b = rows_[i];
    const PanelSeriesList& order = chart_->SeriesList();
    // The positions are looked up by series since rows can skip entries of the chart or show just
    // a group: rows 0 and 1 may be chart positions 0 and 3.
    const auto ia = std::find(order.begin(), order.end(), KeyOf(a)) - order.begin();
    const auto ib = std::find(order.begin(), order.end(), KeyOf(b)) - order.begin();
    chart_->ExchangeSeriesAt(static_cast<int>(ia), static_cast<int>(ib));
    if (OnChangeOrder) OnChangeOrder(*this, a, b);
  }
  if (focusPolicy() != Qt::NoFocus) setFocus();
  // The series that was at i now stands at j, so the selection follows it: moving up from row 3
  // leaves row 2 current.
  selectionModel()->setCurrentIndex(model_->index(j), QItemSelectionModel::ClearAndSelect);
  Changed();
}

void TChartListBox::MoveUp() {
  const int row = CurrentIndex();
  // The test rules out both the top row and -1 for no current row.
  if (row > 0) ExchangeItems(row, row - 1);
}

void TChartListBox::MoveDown() {
  const int row = CurrentIndex();
  if (row >= 0 && row < Count() - 1) ExchangeItems(row, row + 1);
}

// ---- Mouse and keys.

void TChartListBox::mousePressEvent(QMouseEvent* event) {
  QListView::mousePressEvent(event);
  EndTitleEdit(true);
  dragRow_ = -1;
  dragging_ = false;
  if (CurrentIndex() < 0) return;
  const QPoint pos = event->position().toPoint();
  // Gives -1 below the last row; SeriesAt then returns null and neither branch is taken.
  const int row = indexAt(pos).row();
  if (TChartSeries* series = SeriesAt(row); series && columns_.PointIn(ListColumn::Check, pos.x())) {
    if (checkStyle_ == cbsRadio) {
      const std::vector<bool> active = RadioActiveAfterClick(rows_.size(), row);
      for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->SetActive(active[i]);
    } else {
      series->SetActive(!series->Active());
    }
    // A series outside a chart has no chart to report the change, so the repaint is requested
    // here.
    if (!series->ParentChart()) viewport()->update();
    if (OnChangeActive) OnChangeActive(*this, series);
  } else if (row >= 0 && columns_.PointIn(ListColumn::Title, pos.x()) && EnableDragSeries &&
             !fromDoubleClick_ && event->button() == Qt::LeftButton &&
             !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
    // This only arms a drag; it starts in mouseMoveEvent. Shift and Ctrl are left out because they
    // extend the selection.
    dragRow_ = row;
    dragStart_ = pos;
  }
  // A double click sets this flag so that the following press does not arm a drag; it is used up
  // here.
  fromDoubleClick_ = false;
  if (OnOtherItemsChange) OnOtherItemsChange();
}

void TChartListBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (dragRow_ >= 0 && (event->buttons() & Qt::LeftButton)) {
    // The distance is horizontal plus vertical: with a limit of 10, moving 6 across and 5 down
    // starts the drag. It then stays started even if the pointer returns.
    if ((pos - dragStart_).manhattanLength() >= QApplication::startDragDistance()) dragging_ = true;
    return;  // no rubber-band selection while a row may be dragged
  }
  const bool overRow = indexAt(pos).isValid();
  const bool hand = overRow && ((EnableChangeType && columns_.PointIn(ListColumn::Icon, pos.x())) ||
                                (EnableChangeColor && columns_.PointIn(ListColumn::Color, pos.x())));
  viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QListView::mouseMoveEvent(event);
}

void TChartListBox::mouseReleaseEvent(QMouseEvent* event) {
  // The drag state is copied and cleared before anything else runs, so the base class and the
  // callbacks of an exchange find no drag in progress.
  const bool dropped = dragging_;
  const int from = dragRow_;
  dragRow_ = -1;
  dragging_ = false;
  QListView::mouseReleaseEvent(event);
  if (dropped && EnableDragSeries) {
    const int target = indexAt(event->position().toPoint()).row();
    // The two rows trade places and nothing is inserted: dropping row 0 on row 3 leaves rows 1 and
    // 2 where they are. A drop outside the rows is ignored.
    if (target >= 0 && target != from) ExchangeItems(from, target);
  }
}

void TChartListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  fromDoubleClick_ = true;
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  // A click with a modifier may have deselected the row; the double click then does nothing.
  if (!index.isValid() || !selectionModel()->isSelected(index)) return;
  TChartSeries* series = SeriesAt(index.row());
  if (EnableChangeType && columns_.PointIn(ListColumn::Icon, pos.x())) {
    ChangeTypeSeries();
  } else if (EnableChangeColor && columns_.PointIn(ListColumn::Color, pos.x()) &&
             series->HasSeriesColor) {
    TColor color = series->SeriesColor();
    if (PickColor(this, color)) {
      series->SetSeriesColor(color);
      // Turned off so that the picked colour counts for the whole series and not for single
      // points.
      series->SetColorEachPoint(false);
      if (OnChangeColor) OnChangeColor(*this, series);
    }
  } else if (columns_.PointIn(ListColumn::Title, pos.x())) {
    if (OnDblClickSeries) OnDblClickSeries(*this, index.row());
  }
}

void TChartListBox::keyReleaseEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Insert:
      // When adding is not allowed the key is still consumed and does not reach the base class;
      // Delete below works the same way.
      if (AllowAddSeries) AddSeries();
      break;
    case Qt::Key_Delete:
      if (AllowDeleteSeries) DeleteSeries();
      break;
    case Qt::Key_F2:
      EditTitle();
      break;
    default:
      QListView::keyReleaseEvent(event);
  }
}

// ---- The two-list picker.

TSelectListForm::TSelectListForm(QWidget* parent) : TChartEditorForm(parent, "TSelectListForm") {
  // With a parent the form is embedded as a plain child filling it; without one it is a window of
  // its own.
  if (parent) {
    setWindowFlags(Qt::Widget);
    setGeometry(parent->rect());
  } else {
    resize(326, 146);
  }
  auto* fromLabel = Placed(new QLabel(QStringLiteral("A&vailable:"), this), "Label1", {8, 4, 120, 16});
  auto* toLabel = Placed(new QLabel(QStringLiteral("&Selected: "), this), "Label2", {176, 4, 120, 16});
  fromList_ = Placed(new QListWidget(this), "FromList", {8, 20, 120, 118});
  toList_ = Placed(new QListWidget(this), "ToList", {176, 20, 120, 118});
  fromLabel->setBuddy(fromList_);
  toLabel->setBuddy(toList_);
  for (QListWidget* list : {fromList_, toList_}) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  bRightOne_ = Placed(new QPushButton(QStringLiteral(">"), this), "BRightOne", {136, 24, 32, 24});
  bRightAll_ = Placed(new QPushButton(QStringLiteral(">>"), this), "BRightAll", {136, 52, 32, 24});
  bLeftOne_ = Placed(new QPushButton(QStringLiteral("<"), this), "BLeftOne", {136, 80, 32, 24});
  bLeftAll_ = Placed(new QPushButton(QStringLiteral("<<"), this), "BLeftAll", {136, 108, 32, 24});
  bMoveUp_ = Placed(new QToolButton(this), "BMoveUP", {300, 40, 23, 22});
  bMoveDown_ = Placed(new QToolButton(this), "BMoveDown", {300, 70, 23, 22});
  QImage up, down;
  LoadArrowBitmaps(up, down);
  bMoveUp_->setIcon(QPixmap::fromImage(up));
  bMoveDown_->setIcon(QPixmap::fromImage(down));

  connect(bRightOne_, &QPushButton::clicked, this, [this] {
    MoveSelectedItems(*fromList_, *toList_);
    Changed();
    // With nothing left to pick, the focus goes on to the selected items.
    if (fromList_->count() == 0) toList_->setFocus();
  });
  connect(bRightAll_, &QPushButton::clicked, this, [this] {
    MoveAllItems(*fromList_, *toList_);
    Changed();
  });
  connect(bLeftOne_, &QPushButton::clicked, this, [this] {
    MoveSelectedItems(*toList_, *fromList_);
    Changed();
  });
  connect(bLeftAll_, &QPushButton::clicked, this, [this] {
    MoveAllItems(*toList_, *fromList_);
    Changed();
  });
  connect(bMoveUp_, &QToolButton::clicked, this, [this] { MoveCurrent(-1); });
  connect(bMoveDown_, &QToolButton::clicked, this, [this] { MoveCurrent(1); });
  connect(fromList_, &QListWidget::itemDoubleClicked, this, [this] {
    // Goes through the button, so the same handler runs and a disabled button blocks it. The last
    // selected item then becomes current.
    bRightOne_->click();
    if (toList_->count() > 0) toList_->setCurrentRow(toList_->count() - 1);
  });
  connect(toList_, &QListWidget::itemDoubleClicked, this, [this] { bLeftOne_->click(); });
  // Both signals are needed: the up and down buttons depend on the current row, which can change
  // without the selection changing.
  for (QListWidget* list : {fromList_, toList_}) {
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  }
  UpdateButtons();
}

void TSelectListForm::UpdateButtons() {
  // The states follow from the two counts and the current row alone, so this can be called at any
  // time, also after code outside fills the lists.
  const PickerButtons b =
      PickerButtonStates(fromList_->count(), toList_->count(), toList_->currentRow());
  bRightOne_->setEnabled(b.rightOne);
  bRightAll_->setEnabled(b.rightAll);
  bLeftOne_->setEnabled(b.leftOne);
  bLeftAll_->setEnabled(b.leftAll);
  bMoveUp_->setEnabled(b.up);
  bMoveDown_->setEnabled(b.down);
}

void TSelectListForm::Changed() {
  UpdateButtons();
  if (OnListsChanged) OnListsChanged();
}

// Moves the current selected item by one place and keeps it current. At either end, or without a
// current item, nothing happens.
void TSelectListForm::MoveCurrent(int delta) {
  const int row = toList_->currentRow();
  const int target = row + delta;
  if (row < 0 || target < 0 || target >= toList_->count()) return;
  // takeItem hands the item over to this method until insertItem gives it back, so the target is
  // checked beforehand. Moving row 1 down: the old row 2 slides to 1, and inserting at 2 lands
  // behind it.
  QListWidgetItem* item = toList_->takeItem(row);
  toList_->insertItem(target, item);
  toList_->setCurrentRow(target);
  toList_->setFocus();
  Changed();
}

void TSelectListForm::FormShow() {
  // The lists may have been filled after construction, so the buttons are set again before the
  // first list that has items gets the focus.
  UpdateButtons();
  (fromList_->count() > 0 ? fromList_ : toList_)->setFocus();
  TranslateChartDialog(this);
}

}  // namespace tarv::chart
