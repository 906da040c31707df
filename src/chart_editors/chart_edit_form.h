#pragma once
// The chart editor ("TChartEditForm") as far as the program opens it: the shell
// with its main pages, the series list bound to the series editor, the
// remembered position and size, and ShowGraphicEditor, the "Graphic editor" of
// one series: the series editor alone, reduced to its format and marks pages.
// The other pages' editors, the list's buttons and the tree mode belong to the
// full chart editor and are left empty here.
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

#include "chart_editors/core/series_editor_rules.h"
#include "chart_editors/editor_kit.h"

class QPushButton;
class QTabWidget;
class QWidget;

namespace tarv::chart {

class TChartListBox;
class TChartSeries;
class TCustomAxisPanel;
class TFormVuzSeries;
class TFormRivEroro;
class TVuzCustomTool;
class PanelSeries;

// The screen the editor opens on: its logical pixels per inch and available
// area. Tests set their own; none set: the primary screen's.
struct EditorScreen {
  int logicalDpi = 96;
  QRect available;
};
using EditorScreenSource = std::function<EditorScreen()>;
void SetEditorScreenSource(EditorScreenSource source);
EditorScreen CurrentEditorScreen();

class TChartEditForm : public TChartEditorForm {
 public:
  explicit TChartEditForm(QWidget* parent = nullptr);
  // Writes the remembered position and size.
  ~TChartEditForm() override;

  TCustomAxisPanel* EditedChart() const;
  // Binds the editor to the chart (none disables the pages) and applies the
  // remembered position and size.
  void SetChart(TCustomAxisPanel* chart);
  void SetStartSeries(TChartSeries* series);
  TChartSeries* CurrentSeries() const;
  TFormVuzSeries* SeriesEditor() const { return seriesEditor_.data(); }
  TChartListBox& LBSeries() const { return *lbSeries_; }
  QTabWidget& MainPage() const { return *mainPage_; }
  // The geometry the window has (also before it is shown).
  EditorGeometry Geometry() const { return geometry_; }

  void LBSeriesEditSeries();
  void ShowSeriesEditor();
  bool MainPageChanging() const;
  bool FormCloseQuery() const;
  // The series editor moved onto the form, above the bottom panel.
  void PlaceSeriesEditorOnForm();
  QTabWidget& SubPage() const { return *subPage_; }

  // ---- Main pages and the series list's buttons.
  void MainPageChange();
  void LBSeriesRefreshButtons();
  void SeriesListChanged();

  // ---- Chart sub-pages, the tools page and the tree (option "TreeMode").
  // Outside tree mode the tree functions do nothing.
  bool TreeMode() const { return treeMode_; }
  void SubPageChange();
  void ShowToolsPage();
  // Selects the node whose data is the object (a sheet, series or tool); false
  // when no node has it.
  bool SelectTreeNodeOf(QObject* data);
  // The series' node takes the list's item text.
  void RetitleSeriesNode(TChartSeries* series);
  // The series nodes again, when their number differs from the list's.
  void RefreshSeriesNodes();
  // The "Series" sheet back in the main pages when the tree had taken it.
  void ReturnSeriesSheet();
  // Tree mode: the tree left of the pages, the form wider by tree and splitter.
  // A second call fills the tree again without widening the form.
  void BuildTree();
  // Shows the page, series, tool, axis or title of the current node.
  void TreeChange();
  void ShowSeriesInTree(TChartSeries* series);
  // Keeps PageAreaWidth the form's width without tree and splitter.
  void FormResize();
  // Every moved sheet and page control back home and the width without the
  // tree, as at destruction; the tree changes nothing afterwards.
  void TreeCleanUp();
  int PageAreaWidth() const;
  // The tools page's editor once shown; none before.
  TFormRivEroro* ToolsEditor() const;
  void ToolAdded(TVuzCustomTool* tool);
  void ToolRemoved(TVuzCustomTool* tool);
  // The sub-page's editor once made; none before.
  TChartEditorForm* SubPageEditor(const char* sheetName) const;

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void ApplyGeometry();

  QPointer<QObject> chart_;
  QPointer<QObject> startSeries_;
  QPointer<QObject> currentSeries_;
  QPointer<TFormVuzSeries> seriesEditor_;
  QTabWidget* mainPage_;
  QTabWidget* subPage_;
  QWidget* tabSeries_;
  QWidget* panBottom_;
  TChartListBox* lbSeries_;
  QPushButton* buttonHelp_;
  bool rememberPosition_ = true;
  bool rememberSize_ = true;
  int defaultWidth_ = 0, defaultHeight_ = 0;
  EditorGeometry geometry_;
  bool editorOnForm_ = false;
  bool treeMode_ = false;
  // Tree mode and the pages made on first use.
  struct TreePages;
  struct TreePagesDeleter {
    void operator()(TreePages* pages) const;
  };
  TreePages& Pages();
  // With a tree: the widget shown beside it.
  bool PutBesideTree(QWidget* widget);
  // The tree's width to remember; -1 without a tree.
  int TreeWidthToStore() const;
  std::unique_ptr<TreePages, TreePagesDeleter> treePages_;
};

// The modal "Graphic editor" of the series; returns when it is closed.
void ShowGraphicEditor(TChartSeries& series);
// The chart popups' hook: the same for a series of the chart engine.
void ShowGraphicEditorOf(PanelSeries& series);

}  // namespace tarv::chart
