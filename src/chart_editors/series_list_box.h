#pragma once
// The series list box ("TChartListBox"): one 24-pixel row per series of a chart
// with its type icon, active check, colour symbol and title, painted by a delegate
// through the chart canvas; it follows the chart through the engine's listener
// list. A row is found from its series through a map, so removal and title events
// never scan the list. Dragging a title onto another row exchanges the two series.
//
// The two-list picker ("TSelectListForm"): available and selected items with
// their objects, moved across and reordered with its buttons.
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "chart/chart_legend.h"
#include "chart_editors/core/series_list_rules.h"
#include "chart_editors/editor_kit.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace tarv::chart {

class PanelSeries;
class TSeriesGroup;
class TChartSeries;
class TCustomChart;

// Set by the full editor's gallery; while empty, Insert and type changes do nothing.
using NewSeriesGalleryHookType =
    std::function<TChartSeries*(QWidget* owner, TCustomChart* chart, TChartSeries* series)>;
using ChangeSeriesTypeHookType = std::function<void(QWidget* owner, TChartSeries*& series)>;
NewSeriesGalleryHookType& NewSeriesGalleryHook();
ChangeSeriesTypeHookType& ChangeSeriesTypeHook();

class TChartListBox : public QListView {
 public:
  explicit TChartListBox(QWidget* parent = nullptr);
  ~TChartListBox() override;

  TCustomChart* Chart() const { return chart_.data(); }
  // Detaches from the old chart, attaches to the new one and refills; none clears.
  void SetChart(TCustomChart* chart);

  bool AllowAddSeries = true;
  bool AllowDeleteSeries = true;
  bool AskDelete = true;
  bool EnableChangeColor = true;
  bool EnableDragSeries = true;
  bool EnableChangeType = true;
  // A second list kept equal to the items, if any.
  QStringList* MirrorItems = nullptr;

  TCheckBoxesStyle CheckStyle() const { return checkStyle_; }
  // Radio: of the listed series only the first active one stays active.
  void SetCheckStyle(TCheckBoxesStyle style);
  const ListColumns& Columns() const { return columns_; }
  void SetShowSeriesIcon(bool v) { ShowColumn(ListColumn::Icon, v); }
  void SetShowActiveCheck(bool v) { ShowColumn(ListColumn::Check, v); }
  void SetShowSeriesColor(bool v) { ShowColumn(ListColumn::Color, v); }
  void SetShowSeriesTitle(bool v) { ShowColumn(ListColumn::Title, v); }
  // A group whose series are listed instead of all the chart's; refills.
  const TSeriesGroup* SeriesGroup() const { return seriesGroup_; }
  void SetSeriesGroup(const TSeriesGroup* group);
  bool ShowNames() const { return showNames_; }
  void SetShowNames(bool v);
  bool MultiSelect() const;
  void SetMultiSelect(bool v);

  // ---- Items.
  int Count() const { return static_cast<int>(rows_.size()); }
  QString ItemText(int index) const;
  // None for -1 or an index beyond the items.
  TChartSeries* SeriesAt(int index) const;
  int RowOf(const TChartSeries* series) const;
  int CurrentIndex() const;
  TChartSeries* SelectedSeries() const;
  std::vector<TChartSeries*> SelectedSeriesList() const;
  void SelectSeries(TChartSeries* series);
  void FillItems(TChartSeries* preselect);
  void Refill();
  void SelectAll();

  // ---- Commands.
  TChartSeries* AddSeries();
  bool DeleteSeries();
  void CloneSeries();
  void ChangeTypeSeries();
  bool RenameSeries();
  void EditTitle();
  QLineEdit* TitleEditor() const { return titleEditor_; }
  void MoveUp();
  void MoveDown();
  void ExchangeItems(int i, int j);

  // ---- Events.
  std::function<void(TChartListBox&, TChartSeries*)> OnChangeActive, OnChangeColor,
      OnRemovedSeries;
  std::function<void(TChartListBox&, TChartSeries*, TChartSeries*)> OnChangeOrder;
  std::function<void(TChartListBox&, int)> OnDblClickSeries;
  std::function<void()> OnOtherItemsChange, OnRefresh;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Model;
  class Delegate;
  class Listener;
  friend class Listener;
  void ChartEvent(TVuzEvent& event);
  void DetachChart();
  void ShowColumn(ListColumn c, bool v);
  void RemoveRow(int row);
  void SetRowText(int row, const QString& text);
  void EndTitleEdit(bool store);
  void Changed();
  void ExchangeRows(int i, int j);
  void RebuildRowMap(int from);

  QPointer<TCustomChart> chart_;
  std::shared_ptr<Listener> listener_;
  QMetaObject::Connection chartDestroyed_;
  Model* model_;
  std::vector<TChartSeries*> rows_;
  std::vector<QString> texts_;
  // Keyed on the series' list entry, which a removal event names even mid-destruction.
  std::unordered_map<const PanelSeries*, int> rowOf_;
  ListColumns columns_;
  TCheckBoxesStyle checkStyle_ = cbsCheck;
  const TSeriesGroup* seriesGroup_ = nullptr;
  bool showNames_ = false;
  bool destroying_ = false;
  bool fromDoubleClick_ = false;
  int dragRow_ = -1;
  QPoint dragStart_;
  bool dragging_ = false;
  QLineEdit* titleEditor_ = nullptr;
};

class TSelectListForm : public TChartEditorForm {
 public:
  explicit TSelectListForm(QWidget* parent = nullptr);
  QListWidget* FromList() const { return fromList_; }
  QListWidget* ToList() const { return toList_; }
  void UpdateButtons();
  void Changed();
  std::function<void()> OnListsChanged;

 protected:
  void FormShow() override;

 private:
  void MoveCurrent(int delta);
  QListWidget* fromList_;
  QListWidget* toList_;
  QPushButton *bRightOne_, *bRightAll_, *bLeftOne_, *bLeftAll_;
  QToolButton *bMoveUp_, *bMoveDown_;
};

}  // namespace tarv::chart
