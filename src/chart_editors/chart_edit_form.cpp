/*
 * Runs the chart editor window from its creation to the saving of its geometry. The constructor
 * builds the pages and a default size, SetChart binds a chart and lays the stored position and
 * size over that default, and FormShow picks the series to begin with. The series editor is made
 * on first need and afterwards only bound to another series. geometry_ is the state they share:
 * resize and move events keep it current, and the destructor writes it to the options.
 * ShowGraphicEditor drives the same window for a single series, doing the work of the first show
 * itself before the window appears.
 */
#include "chart_editors/chart_edit_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>

#include "chart/chart.h"
#include "chart/chart_resources.h"
#include "chart/chart_series.h"
#include "chart/core/chart_texts.h"
#include "chart/editor_options.h"
#include "chart_editors/form_parts.h"
#include "chart_editors/series_editor.h"
#include "chart_editors/series_format_pages.h"
#include "chart_editors/series_list_box.h"
#include "platform/qt/tab_rows.h"

namespace tarv::chart {

namespace {

// A local static is built on first use, so the source can be set even during static initialisation
// of another file.
EditorScreenSource& ScreenSource() {
  static EditorScreenSource source;
  return source;
}

// A stored integer, if there is one.
bool ReadStored(const char* name, int& value) {
  // INT_MIN stands for "not stored" and is left in value when the result is false, so a caller
  // must look at the result before using the number.
  value = ReadEditorOptionInt(name, INT_MIN);
  return value != INT_MIN;
}

}  // namespace

void SetEditorScreenSource(EditorScreenSource source) { ScreenSource() = std::move(source); }

namespace {
// One handler serves all editors. The constructor looks at it once to show or hide the Help
// button, so it has to be set before a form is made.
EditorHelpHandler& HelpHandler() {
  static EditorHelpHandler handler;
  return handler;
}
constexpr int kEditorHelpContext = 726;
}  // namespace

void SetEditorHelpHandler(EditorHelpHandler handler) { HelpHandler() = std::move(handler); }

EditorScreen CurrentEditorScreen() {
  // A source that is set replaces the platform's answer entirely. With no source and no primary
  // screen the result keeps 96 dots per inch and an empty area.
  if (ScreenSource()) return ScreenSource()();
  EditorScreen s;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    s.logicalDpi = qRound(screen->logicalDotsPerInch());
    s.available = screen->availableGeometry();
  }
  return s;
}

// The order of construction matters. The list box exists before the sheet that lays it out, both
// exist before SetChart touches them, and the page signals are connected last so that choosing the
// first pages here starts no page work.
TChartEditForm::TChartEditForm(QWidget* parent) : TChartEditorForm(parent, "TChartEditForm") {
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mainPage_ = new QTabWidget(this);
  mainPage_->setObjectName(QStringLiteral("MainPage"));
  layout->addWidget(mainPage_, 1);
  // The object names are keys: pages are found again and told apart by them, so a renamed page
  // would no longer be filled or hidden.
  QWidget* tabChart = AddNamedPage(*mainPage_, "TabChart", "Chart");
  tabSeries_ = AddNamedPage(*mainPage_, "TabSeries", "Series");
  (new QVBoxLayout(tabSeries_))->setContentsMargins(0, 0, 0, 0);
  QWidget* tabData = AddNamedPage(*mainPage_, "TabData", "Data");
  QWidget* tabTools = AddNamedPage(*mainPage_, "TabTools", "Tools");
  AddNamedPage(*mainPage_, "TabExport", "Export");
  AddNamedPage(*mainPage_, "TabPrint", "Print");
  (void)tabTools;
  subPage_ = new QTabWidget(tabChart);
  subPage_->setObjectName(QStringLiteral("SubPage"));
  (new QVBoxLayout(tabChart))->addWidget(subPage_);
  QWidget* list = AddNamedPage(*subPage_, "TabSeriesList", "Series");
  for (auto [name, caption] : {std::pair{"TabGeneral", "General"}, {"TabAxis", "Axis"}, {"TabTitle", "Titles"},
                               {"TabLegend", "Legend"}, {"TabPanel", "Panel"}, {"TabPaging", "Paging"},
                               {"TabWalls", "Walls"}, {"Tab3D", "3D"}}) {
    AddNamedPage(*subPage_, name, caption);
  }
  lbSeries_ = new TChartListBox(list);
  lbSeries_->setObjectName(QStringLiteral("LBSeries"));
  lbSeries_->OnDblClickSeries = [this](TChartListBox&, int) { LBSeriesEditSeries(); };
  BuildSeriesListSheet(*list);
  BuildDataPage(*tabData);

  panBottom_ = new QWidget(this);
  panBottom_->setObjectName(QStringLiteral("PanBottom"));
  panBottom_->setFixedHeight(34);
  layout->addWidget(panBottom_);
  auto* bottom = new QHBoxLayout(panBottom_);
  bottom->setContentsMargins(8, 4, 8, 4);
  buttonHelp_ = new QPushButton(QStringLiteral("&Help..."), panBottom_);
  buttonHelp_->setObjectName(QStringLiteral("ButtonHelp"));
  bottom->addWidget(buttonHelp_);
  connect(buttonHelp_, &QPushButton::clicked, this, [this] {
    if (HelpHandler()) HelpHandler()(this, kEditorHelpContext);
  });
  // The program has no help system of its own: a button nothing answers stays hidden.
  buttonHelp_->setVisible(bool(HelpHandler()));
  bottom->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Close"), panBottom_);
  close->setObjectName(QStringLiteral("BClose"));
  close->setDefault(true);
  bottom->addWidget(close);
  connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

  // Creation: the computed size, no chart, the series list shown.
  const EditorScreen screen = CurrentEditorScreen();
  // The defaults keep the plain numbers of the size texts, while geometry_ takes the size scaled
  // for the screen. The destructor hands both to the rule that decides what is written.
  defaultWidth_ = SeriesEditorModel::SampleCountOfText(Text(EngineText::N414));
  defaultHeight_ = SeriesEditorModel::SampleCountOfText(Text(EngineText::N347));
  geometry_.width = ScaledEditorSize(Text(EngineText::N414), screen.logicalDpi);
  // The designed height counts caption buttons 18 pixels high, which they are here.
  geometry_.height = ScaledEditorSize(Text(EngineText::N347), screen.logicalDpi);
  ApplyGeometry();
  // Without a chart this disables the pages and returns before any stored geometry is read, which
  // is why the remember options may be loaded after it.
  SetChart(nullptr);
  setWindowTitle(QString());
  mainPage_->setCurrentIndex(0);
  subPage_->setCurrentIndex(0);
  rememberPosition_ = ReadEditorOptionBool("RememberPosition", true);
  rememberSize_ = ReadEditorOptionBool("RememberSize", true);
  treeMode_ = ReadEditorOptionBool("TreeMode", false);
  // Set before the signal is connected, so the first page change already has a page to go back to
  // if it is refused.
  shownMainPage_ = mainPage_->currentWidget();
  connect(mainPage_, &QTabWidget::currentChanged, this, [this](int index) { MainPageCurrentChanged(index); });
  connect(subPage_, &QTabWidget::currentChanged, this, [this] { SubPageChange(); });
}

TChartEditForm::~TChartEditForm() {
  // The tab widgets report their pages' removal while they are destroyed.
  subPage_->disconnect(this);
  mainPage_->disconnect(this);
  // Comes before the early return, so moved sheets go home even when nothing is saved, and before
  // the width is written, which must not include the tree.
  TreeCleanUp();
  if (!chart_ || !(rememberPosition_ || rememberSize_)) return;
  // Where the window was last, also when the window system placed it.
  if (testAttribute(Qt::WA_WState_Created)) {
    geometry_.left = x();
    geometry_.top = y();
  }
  const EditorGeometryWrite w =
      EditorGeometryToWrite(geometry_, rememberPosition_, rememberSize_, defaultWidth_, defaultHeight_);
  if (w.left) WriteEditorOptionInt("Left", geometry_.left);
  if (w.top) WriteEditorOptionInt("Top", geometry_.top);
  if (w.width) WriteEditorOptionInt("Width", geometry_.width);
  if (w.height) WriteEditorOptionInt("Height", geometry_.height);
  // The tree's width goes with the remembered size, not the position; a negative width means there
  // is none to store.
  if (rememberSize_ && TreeWidthToStore() >= 0) WriteEditorOptionInt("TreeWidth", TreeWidthToStore());
}

// chart_ is a guarded pointer, so the result is null both when no chart was set and after the
// chart has been destroyed. The destructor relies on the same and writes nothing once the chart is
// gone.
TCustomAxisPanel* TChartEditForm::EditedChart() const { return dynamic_cast<TCustomAxisPanel*>(chart_.data()); }

TChartSeries* TChartEditForm::CurrentSeries() const { return dynamic_cast<TChartSeries*>(currentSeries_.data()); }

// To be called before the form is shown, since FormShow reads the start series. Setting the
// current one too lets CurrentSeries answer before a series editor exists.
void TChartEditForm::SetStartSeries(TChartSeries* series) {
  startSeries_ = series;
  currentSeries_ = series;
}

void TChartEditForm::ApplyGeometry() {
  resize(geometry_.width, geometry_.height);
  // Unless a position is known, the placing is left to the window system.
  if (geometry_.placed) move(geometry_.left, geometry_.top);
}

void TChartEditForm::SetChart(TCustomAxisPanel* chart) {
  chart_ = chart;
  lbSeries_->SetChart(dynamic_cast<TCustomChart*>(chart));
  mainPage_->setEnabled(chart != nullptr);
  subPage_->setEnabled(chart != nullptr);
  if (!chart || !(rememberPosition_ || rememberSize_)) return;
  StoredEditorGeometry stored;
  stored.hasLeft = ReadStored("Left", stored.left);
  stored.hasTop = ReadStored("Top", stored.top);
  stored.hasWidth = ReadStored("Width", stored.width);
  stored.hasHeight = ReadStored("Height", stored.height);
  const QRect a = CurrentEditorScreen().available;
  // The values that were not found still hold INT_MIN, so only the has flags tell which of them
  // count. The present geometry goes in as the starting point.
  geometry_ = RememberedEditorGeometry(geometry_, stored, rememberPosition_, rememberSize_,
                                       {a.x(), a.y(), a.width(), a.height()});
  ApplyGeometry();
}

void TChartEditForm::FormShow() {
  TCustomAxisPanel* chart = EditedChart();
  if (!chart) return;
  ShowPageButtons();
  if (lbSeries_->Chart() != chart) lbSeries_->SetChart(dynamic_cast<TCustomChart*>(chart));
  // A title given before the show is kept; only an empty one is filled with the chart's name.
  if (windowTitle().isEmpty()) {
    setWindowTitle(QString::fromStdString(Text(EngineText::EditingS))
                       .replace(QStringLiteral("%s"), chart->objectName()));
  }
  // The tree has to stand before a series is chosen, because LBSeriesEditSeries looks for the
  // series' node in it.
  if (treeMode_) BuildTree();
  if (auto* start = dynamic_cast<TChartSeries*>(startSeries_.data())) {
    lbSeries_->clearSelection();
    lbSeries_->SelectSeries(start);
    LBSeriesEditSeries();
  } else {
    SelectFirstSeries();
  }
  RefreshSeriesSheet();
}

void TChartEditForm::LBSeriesEditSeries() {
  TChartSeries* series = lbSeries_->SelectedSeries();
  if (!series) return;
  if (treeMode_ && SelectTreeNodeOf(series)) return;
  // Changing to the tab already runs ShowSeriesEditor through the page signal. The direct call
  // after it covers the case where the tab was current and no signal comes.
  mainPage_->setCurrentWidget(tabSeries_);
  ShowSeriesEditor();
}

// The first call makes the editor and later ones only bind it to the list's selection. An empty
// selection is passed on as null and clears currentSeries_ as well.
void TChartEditForm::ShowSeriesEditor() {
  if (!seriesEditor_) {
    seriesEditor_ = new TFormVuzSeries(this);
    seriesEditor_->SetSeriesListBox(lbSeries_);
    seriesEditor_->Model.ShowDataSourcePage = true;
    seriesEditor_->Model.ShowGeneralPage = true;
    seriesEditor_->Model.ShowMarksPage = true;
    seriesEditor_->Model.ShowPersistentBox = false;
    // Qt::Widget strips the window flags so that the form becomes an ordinary child. setParent
    // hides a widget, hence the show() further down.
    seriesEditor_->setParent(tabSeries_, Qt::Widget);
    tabSeries_->layout()->addWidget(seriesEditor_);
    seriesEditor_->FillChooser(EditedChart());
    seriesEditor_->show();
    CallChartTranslateHook(seriesEditor_, {seriesEditor_->findChild<QWidget*>(QStringLiteral("CBSeries"))});
  }
  seriesEditor_->SetEditedSeries(lbSeries_->SelectedSeries());
  currentSeries_ = lbSeries_->SelectedSeries();
  seriesEditor_->SelectEditedSeries();
}

// Before the series editor exists nothing can object to leaving the page.
bool TChartEditForm::MainPageChanging() const { return !seriesEditor_ || seriesEditor_->PageSeriesChanging(); }

bool TChartEditForm::FormCloseQuery() const { return !seriesEditor_ || seriesEditor_->FormCloseQuery(); }

void TChartEditForm::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery()) {
    TChartEditorForm::closeEvent(event);
  } else {
    event->ignore();
  }
}

void TChartEditForm::resizeEvent(QResizeEvent* event) {
  TChartEditorForm::resizeEvent(event);
  // Taken down at every resize, so the destructor has the last size without asking a window that
  // is being destroyed.
  geometry_.width = width();
  geometry_.height = height();
  FormResize();
}

void TChartEditForm::moveEvent(QMoveEvent* event) {
  TChartEditorForm::moveEvent(event);
  geometry_.left = x();
  geometry_.top = y();
}

// Works once, and only after ShowSeriesEditor has made the editor; otherwise it does nothing.
// Without a tree the editor goes in above the main pages, which are then hidden and leave it their
// space.
void TChartEditForm::PlaceSeriesEditorOnForm() {
  if (!seriesEditor_ || editorOnForm_) return;
  editorOnForm_ = true;
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  seriesEditor_->setParent(this, Qt::Widget);
  if (!PutBesideTree(seriesEditor_)) layout->insertWidget(0, seriesEditor_, 1);
  seriesEditor_->show();
  mainPage_->hide();
  FitTabRows(*seriesEditor_);
}

void ShowGraphicEditor(TChartSeries& series) {
  TCustomAxisPanel* chart = series.ParentChart();
  if (!chart) return;
  // The editor belongs with the chart's window, which the window system then keeps
  // under it and in view, not behind the main window.
  QWidget* window = chart->window();
  // window() returns the chart itself when the chart is a top-level window; the form then gets no
  // parent.
  std::unique_ptr<TChartEditForm> form(new TChartEditForm(window != chart ? window : nullptr));
  form->findChild<QWidget*>(QStringLiteral("ButtonHelp"))->hide();
  form->SetChart(chart);
  form->SetStartSeries(&series);
  TranslateChartDialog(form.get());
  // The first show's work, without showing the window.
  form->RunFormShow();
  // Where the form's show has already made the editor, this only binds it to the selected series
  // again. PlaceSeriesEditorOnForm needs it to exist.
  form->ShowSeriesEditor();
  form->PlaceSeriesEditorOnForm();
  TFormVuzSeries* editor = form->SeriesEditor();
  editor->TopPanel().hide();
  editor->Model.ShowDataSourcePage = false;
  editor->Model.ShowGeneralPage = false;
  QTabWidget& pages = editor->PageSeries();
  QWidget* shown = pages.currentWidget();
  // The two tabs are hidden, not removed, so the pages can still be found by name.
  for (const char* name : {"TabGeneral", "TabDataSource"}) {
    pages.setTabVisible(pages.indexOf(pages.findChild<QWidget*>(QString::fromLatin1(name))), false);
  }
  // A series without a Format page opened on General: hiding it moves to the next
  // page without the change being reported, and that page must be filled.
  if (pages.currentWidget() != shown) editor->PageSeriesChange();
  if (auto* line = FormatPageOf<TCustomSeriesEditor>(*editor)) {
    line->KeepHidden({"CBStack", "Label1", "CBDark3D", "CBColorEach", "CBClick", "CheckBox1", "LHeight",
                      "EHeight", "UDHeight"});
  }
  // Set after the form's translation: the caption is translated on its own.
  QWidget caption;
  caption.setWindowTitle(QStringLiteral("Graphic editor"));
  TranslateChartDialog(&caption);
  // Replaces the title with the chart's name that FormShow filled in.
  form->setWindowTitle(caption.windowTitle());
  // A chart in a small window of its own (the decay window) stays in view whole;
  // one on the main window, its plot.
  const bool ownWindow = window != chart && window->windowType() != Qt::Window;
  PlaceBesideEdited(*form, ownWindow ? *window : static_cast<QWidget&>(*chart));
  // Returns when the window is closed. The form is destroyed right after, and that is when its
  // geometry is written.
  RunModalDialog(*form);
}

void ShowGraphicEditorOf(PanelSeries& series) {
  // A series of another kind is passed over silently.
  if (auto* s = dynamic_cast<TChartSeries*>(&series)) ShowGraphicEditor(*s);
}

}  // namespace tarv::chart
