#pragma once
// The chart editor ("TChartEditForm") as far as the program opens it: the shell
// with its main pages, the series list bound to the series editor, the
// remembered position and size, and ShowGraphicEditor, the "Graphic editor" of
// one series: the series editor alone, reduced to its format and marks pages.
// The full chart editor adds the series list's buttons and the Data, Export and
// Print pages (chart_edit_pages.cpp, chart_edit_data_page.cpp), the other pages'
// editors and the tree mode.
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

#include "chart_editors/core/series_editor_rules.h"
#include "chart_editors/editor_kit.h"

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tarv::chart {

class TChartGrid;
class TChartListBox;
class TChartPreview;
class TChartSeries;
class TVuzExportForm;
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

// The application's help system, asked for a help context by the editor's "&Help...";
// without one the button is not shown.
using EditorHelpHandler = std::function<void(QWidget* form, int helpContext)>;
void SetEditorHelpHandler(EditorHelpHandler handler);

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
  void BAddSeriesClick();
  void BDeleteSeriesClick();
  void BRenameSeriesClick();
  void BCloneSeriesClick();
  void BChangeTypeSeriesClick();
  void BMoveUPClick();
  void BMoveDownClick();
  // The Data page bound to the chart.
  void ShowDataPage();
  TChartGrid& ChartGrid1() const { return *chartGrid1_; }
  QMenu& PopupData() const { return *popupData_; }
  // Shows or hides the pop-up's colour items for the grid's current cell.
  void PopupDataPopup();
  // "&Text font...": the grid's font, then its row height.
  void ExtFontClick();
  TVuzExportForm* ExportForm() const { return exportForm_.data(); }
  TChartPreview* EmbeddedPreview() const { return embeddedPreview_.data(); }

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
  // ---- Series list buttons and the Data, Export and Print pages.
  void BuildSeriesListSheet(QWidget& sheet);
  void BuildDataPage(QWidget& sheet);
  // FormShow's first step: the move glyphs, the Tools tab only with tool classes.
  void ShowPageButtons();
  void SelectFirstSeries();
  // FormShow's last step.
  void RefreshSeriesSheet();
  void MainPageCurrentChanged(int index);
  void GridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  TChartSeries* FirstSeries() const;
  void ShowExportPage();
  void ShowPrintPage();
  QPushButton *bAddSeries_ = nullptr, *bDeleteSeries_ = nullptr, *bRenameSeries_ = nullptr,
              *bCloneSeries_ = nullptr, *bChangeTypeSeries_ = nullptr;
  QToolButton *bMoveUp_ = nullptr, *bMoveDown_ = nullptr;
  TChartGrid* chartGrid1_ = nullptr;
  QToolButton *sbGridCol_ = nullptr, *sbGridText_ = nullptr, *sbGrid3D_ = nullptr, *sbGridX_ = nullptr;
  QMenu* popupData_ = nullptr;
  QAction *editColor1_ = nullptr, *defaultColor1_ = nullptr, *makeNullPoint1_ = nullptr, *n1_ = nullptr;
  QPointer<TVuzExportForm> exportForm_;
  QPointer<TChartPreview> embeddedPreview_;
  // The main page shown last, which a refused change goes back to.
  QPointer<QWidget> shownMainPage_;
  bool restoringMainPage_ = false;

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
