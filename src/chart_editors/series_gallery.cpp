/*
 * Lets the user pick a series type from live preview charts and turns the pick into a new or
 * replaced series. Registry entries become preview cells in a gallery panel, either by page or as
 * one cell per style of a single class. Two dialogs host that panel, and ShowGalleryDialog runs
 * the one set in the options, then reads the selected cell back into a GalleryChoice.
 * GalleryCreateSeries and GalleryChangeSeries act on that choice. The cells hold real series, so
 * class, function and style are read from the selected cell itself. CompareSeries and the 3D box
 * must be set before a dialog runs, because its pages are filled when it shows.
 */
#include "chart_editors/series_gallery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QPushButton>
#include <QVBoxLayout>
#include <typeinfo>

#include "chart/chart_bar_series.h"
#include "chart/chart_functions.h"
#include "chart/chart_line_series.h"
#include "chart/chart_resources.h"
#include "chart/editor_options.h"
#include "chart/series_types.h"
#include "chart_editors/core/chart_page_rules.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/gallery_panel.h"
#include "chart_editors/series_list_box.h"

namespace tarv::chart {

namespace {

// The sub-gallery window's top bar with its small upward triangle; a press on it
// closes the window with OK.
class SubGalleryBar final : public QWidget {
 public:
  SubGalleryBar(QWidget* parent, std::function<void()> pressed) : QWidget(parent), pressed_(std::move(pressed)) {
    setObjectName(QStringLiteral("SubGalleryBar"));
    // ShowSubGallery adds the same 12 to its window height, so the two numbers must change
    // together.
    setFixedHeight(12);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QPoint points[3] = {{4, 10}, {12, 10}, {8, 2}};
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(points, 3);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting first stops a press of another button from travelling on to the window behind the
    // bar.
    event->accept();
    if (event->button() == Qt::LeftButton) pressed_();
  }

 private:
  std::function<void()> pressed_;
};

// Cuts a title at ChartLineSeparator. The result starts with one empty line, so back() is valid
// from the first character on: empty text gives one empty line, and a separator at the end gives
// an empty last line.
std::vector<std::string> SplitTitle(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == ChartLineSeparator) lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

// Returns a snapshot in chart order, so callers can delete or add series while walking it. After
// such a change the snapshot is stale and has to be taken again.
std::vector<TChartSeries*> CellSeries(TCustomChart& cell) {
  std::vector<TChartSeries*> series;
  for (int i = 0; i < cell.SeriesCount(); ++i)
    if (auto* one = dynamic_cast<TChartSeries*>(cell.GetSeries(i))) series.push_back(one);
  return series;
}

// The series of the cell made anew, with their samples: the default style back.
void RebuildCellSeries(TGalleryChart& cell, bool view3D) {
  const std::vector<TChartSeries*> old = CellSeries(cell);
  if (old.empty()) return;
  // The class has to be read before the deletes below, since it is looked up from a live series.
  const TSeriesClass* seriesClass = SeriesClassOf(*old[0]);
  if (!seriesClass) return;
  const auto count = old.size();
  for (TChartSeries* one : old) delete one;
  // As many series come back as were there, so a cell with two previews keeps two.
  for (size_t i = 0; i < count; ++i) CreateSeriesInChart(&cell, &cell, *seriesClass);
  const std::vector<TChartSeries*> fresh = CellSeries(cell);
  fresh[0]->GallerySet3D(view3D);
  // A cell that was disabled as incompatible gets its samples prepared in the same way as when
  // CreateChart first built it.
  for (TChartSeries* one : fresh) one->PrepareForGallery(!cell.CellDisabled());
}

// One cell per style of the class, each titled with its style's name.
void FillStyleCells(TChartGalleryPanel& panel, const TSeriesClass& seriesClass, int seriesCount) {
  // This series has no parent and joins no chart. It exists only to be asked for its style names,
  // and is freed on return.
  std::unique_ptr<TChartSeries> prototype(seriesClass.create(nullptr));
  const std::vector<std::string> styles = prototype->ListSubStyles();
  TVuzSeriesType type;
  type.seriesClass = &seriesClass;
  type.gallerySeries = seriesCount;
  for (size_t k = 0; k < styles.size(); ++k) {
    TGalleryChart* cell = panel.CreateChart(type);
    // Replaces the title CreateChart took from the type's description, which would be the same in
    // each cell.
    cell->Title().SetText({styles[k]});
    ApplyGallerySubStyle(*cell, static_cast<int>(k));
    // The position in the style list is the style number that GetChosenType later reports: with
    // three styles the cells carry 0, 1 and 2.
    cell->SubStyleIndex = static_cast<int>(k);
  }
}

}  // namespace

void ApplyGallerySubStyle(TGalleryChart& cell, int style) {
  std::vector<TChartSeries*> series = CellSeries(cell);
  if (series.empty()) return;
  auto* bar = dynamic_cast<TCustomBarSeries*>(series[0]);
  // The size check keeps a repeated call from adding a third series: once the second bar exists,
  // later styles only restyle the pair.
  if (bar && style >= 6 && series.size() == 1) {
    // Both bars get two sample values, so that their previews line up value for value.
    bar->FillSampleValues(2);
    const TSeriesClass* seriesClass = SeriesClassOf(*bar);
    if (auto* second = seriesClass ? dynamic_cast<TCustomBarSeries*>(CreateSeriesInChart(&cell, &cell, *seriesClass))
                                   : nullptr) {
      second->SetTitle("");
      second->FillSampleValues(2);
      second->Marks().SetVisible(false);
      second->SetBarWidthPercent(bar->BarWidthPercent());
      bar->Marks().SetVisible(false);
    }
    // The list is read again so that the style below also reaches the bar just added.
    series = CellSeries(cell);
  }
  for (TChartSeries* one : series) one->ApplySubStyle(style);
}

// ---- The panel's series pages.

void TChartGalleryPanel::FillPage(const std::string& page) {
  std::vector<const TVuzSeriesType*> types;
  if (TVuzSeriesTypes* registry = SeriesTypes()) {
    for (int i = 0; i < registry->Count(); ++i) {
      const TVuzSeriesType& type = registry->ItemAt(i);
      // FunctionsOnly works both ways: when set, only function types pass; when clear, only plain
      // series types do.
      if (type.GalleryPage() == page && (type.functionClass != nullptr) == FunctionsOnly)
        types.push_back(&type);
    }
  }
  // No columns, no grid: nothing to divide the page into.
  if (cols_ > 0) rows_ = GalleryRowsFor(static_cast<int>(types.size()), rows_, cols_);
  // The row count is settled before the cells are measured, and old cells go before new ones are
  // made. Clearing also comes before the column test, so a panel without columns ends up empty
  // rather than showing the previous page.
  CalcCellSize();
  ClearCharts();
  if (cols_ <= 0) return;
  for (const TVuzSeriesType* type : types) CreateChart(*type);
  // Preselects the cell that matches the series being compared. The typeid test wants exactly the
  // same class, so a cell of a base or derived class does not count, and neither does one whose
  // series has a function. The first match wins.
  if (CompareSeries) {
    for (TGalleryChart* cell : charts_) {
      const std::vector<TChartSeries*> series = CellSeries(*cell);
      if (series.empty()) continue;
      const TChartSeries& first = *series[0];
      if (typeid(first) == typeid(*CompareSeries) && !first.SeriesFunction()) {
        selected_ = cell;
        break;
      }
    }
  }
  FocusSelected();
}

TGalleryChart* TChartGalleryPanel::CreateChart(const TVuzSeriesType& type) {
  // An entry without a series class of its own is previewed with line series.
  const TSeriesClass& seriesClass =
      type.seriesClass ? static_cast<const TSeriesClass&>(*type.seriesClass) : LineSeriesClass();
  const auto* functionClass = static_cast<const TFunctionClass*>(type.functionClass);
  auto* cell = new TGalleryChart(this);
  // Repainting stays off until title, axes and samples are in place, so the half-built cell is not
  // drawn; the Invalidate at the end then asks for one full paint.
  cell->SetRepaintEnabled(false);
  cell->Title().SetText(SplitTitle(type.Description()));
  // The name is tested against the objects below this panel, so it is unique within the panel and
  // not across panels.
  cell->setObjectName(QString::fromStdString(MakeUniqueComponentName("VuzGalleryChart", [this](std::string_view n) {
    return findChild<QObject*>(QString::fromUtf8(n.data(), static_cast<int>(n.size()))) != nullptr;
  })));
  for (TChartAxis* axis : {&cell->LeftAxis(), &cell->RightAxis(), &cell->TopAxis(), &cell->BottomAxis()})
    axis->SetLabels(false);
  // A type that asks for 0 series still gets one, because an empty cell could not be chosen:
  // GetChosenType rejects it.
  const int count = std::max(1, type.gallerySeries);
  for (int i = 0; i < count; ++i) CreateSeriesInChart(cell, cell, seriesClass, functionClass);
  const std::vector<TChartSeries*> series = CellSeries(*cell);
  // A cell is refused only when checking is on, there is a series to compare with, and the cell's
  // first series does not accept that series' data. The cell is still shown, but disabled.
  const bool refused = CheckCompatible && CompareSeries && !series.empty() &&
                       !series[0]->AcceptsDataOf(*CompareSeries);
  if (refused) cell->SetCellDisabled(true);
  if (!series.empty()) series[0]->GallerySet3D(View3D);
  // A function fills the whole cell with its own samples, so the series are not prepared one by
  // one. The function object made here is needed only for that call and is freed right after it.
  if (functionClass) {
    std::unique_ptr<TVuzFunction> sample(functionClass->create(nullptr));
    sample->PrepareForGallery(cell);
  } else {
    for (TChartSeries* one : series) one->PrepareForGallery(!refused);
  }
  cell->SetRepaintEnabled(true);
  cell->Invalidate();
  return cell;
}

// Reads the choice back from the selected cell's first series. With no selection or an empty cell
// it returns false and leaves the three outputs untouched. A null functionClass on success means a
// plain series.
bool TChartGalleryPanel::GetChosenType(const TSeriesClass*& seriesClass, const TFunctionClass*& functionClass,
                                       int& subStyle) const {
  if (!selected_) return false;
  const std::vector<TChartSeries*> series = CellSeries(*selected_);
  if (series.empty()) return false;
  seriesClass = SeriesClassOf(*series[0]);
  functionClass = series[0]->SeriesFunction() ? FunctionClassOf(*series[0]->SeriesFunction()) : nullptr;
  subStyle = selected_->SubStyleIndex;
  return seriesClass != nullptr;
}

void TChartGalleryPanel::ShowSubGallery() {
  TGalleryChart* main = selected_;
  if (!main) return;
  const std::vector<TChartSeries*> series = CellSeries(*main);
  const TSeriesClass* seriesClass = series.empty() ? nullptr : SeriesClassOf(*series[0]);
  if (!seriesClass) return;
  ShowNormalLook(*main);
  // A throwaway series is made just to count the styles, as the window's height is needed before
  // the cells are filled.
  const auto styleCount = std::unique_ptr<TChartSeries>(seriesClass->create(nullptr))->ListSubStyles().size();

  // The window lives on the stack and takes its panel and cells with it on return, so the picked
  // style has to be carried over to the main cell while the window still exists.
  QDialog window(this, Qt::Popup);
  window.setObjectName(QStringLiteral("SubGallery"));
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new SubGalleryBar(&window, [&window] { window.accept(); }));
  auto* sub = new TChartGalleryPanel(&window);
  sub->setObjectName(QStringLiteral("SubGalleryPanel"));
  sub->IsSubPanel = true;
  // The cells here are already styles, so this panel must not offer a further style window of its
  // own.
  sub->DisplaySub = false;
  sub->View3D = View3D;
  sub->SetSmooth(smooth_);
  sub->SetNumCols(cols_);
  column->addWidget(sub, 1);
  const int rows = SubGalleryRows(static_cast<int>(styleCount), cols_);
  sub->SetNumRows(std::max(1, rows));
  // The height uses this panel's cell height, plus 8 for the panel and 12 for the bar. Two rows of
  // 100-pixel cells give a window of 220 and a panel of 208.
  window.resize(width(), rows * cell_.height + 8 + 12);
  sub->resize(width(), rows * cell_.height + 8);
  // The count comes from the main cell, so a type previewed with two series shows its styles with
  // two as well.
  FillStyleCells(*sub, *seriesClass, static_cast<int>(series.size()));
  // The window opens with its top left corner at the main cell's bottom left, then is shifted if
  // it would leave the screen's work area.
  const QPoint corner = main->mapToGlobal(QPoint(0, main->height()));
  ScreenBox box{corner.x(), corner.y(), window.width(), window.height()};
  if (const QScreen* screen = this->screen()) {
    const QRect work = screen->availableGeometry();
    box = KeepInsideWorkArea(box, {work.left(), work.top(), work.width(), work.height()});
  }
  window.move(box.left, box.top);
  // Capturing by reference is sound because the modal loop below ends before these locals go out
  // of scope.
  sub->OnSelectedChart = [&](TChartGalleryPanel& panel) {
    TGalleryChart* chosen = panel.SelectedChart();
    if (!chosen) return;
    main->SubStyleIndex = chosen->SubStyleIndex;
    // Styles are applied on top of what the series already look like, so going back to style 0
    // needs new series instead of another ApplySubStyle.
    if (main->SubStyleIndex != 0) ApplyGallerySubStyle(*main, main->SubStyleIndex);
    else RebuildCellSeries(*main, View3D);
    window.accept();
  };
  const bool chosen = RunModalDialog(window) == QDialog::Accepted;
  // Told only after the window has closed, when the main cell already carries the new style.
  if (chosen && OnSubSelected) OnSubSelected(*this);
  FocusSelected();
}

// ---- The dialog.

TVuzGallery::TVuzGallery(QWidget* parent) : TChartEditorForm(parent, "TVuzGallery") {
  setWindowTitle(QStringLiteral("Halvero Gallery"));
  resize(417, 355);
  auto* column = new QVBoxLayout(this);
  tabTypes_ = Placed(new QTabBar(this), "TabTypes", {});
  // The order matters: HideFunctions, RebuildPages and ShowPage all take index 1 to be the
  // functions tab.
  tabTypes_->addTab(QString::fromStdString(Text(EngineText::Series)));
  tabTypes_->addTab(QString::fromStdString(Text(EngineText::Functions)));
  tabPages_ = Placed(new QTabBar(this), "TabPages", {});
  panel_ = Placed(new TChartGalleryPanel(this), "ChartGalleryPanel1", {});
  column->addWidget(tabTypes_);
  column->addWidget(tabPages_);
  column->addWidget(panel_, 1);
  auto* bottom = new QHBoxLayout;
  cb3D_ = Placed(new QCheckBox(QStringLiteral("&3D"), this), "CB3D", {});
  cb3D_->setChecked(true);
  cbSmooth_ = Placed(new QCheckBox(QStringLiteral("&Smooth"), this), "CBSmooth", {});
  auto* ok = Placed(new QPushButton(QStringLiteral("OK"), this), "BOK", {});
  auto* cancel = Placed(new QPushButton(QStringLiteral("Cancel"), this), "BCancel", {});
  bottom->addWidget(cb3D_);
  bottom->addWidget(cbSmooth_);
  bottom->addStretch();
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  column->addLayout(bottom);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A new kind of type has its own set of pages, so they are rebuilt first. RebuildPages silences
  // the page tabs, which is why ShowPage is called here by hand.
  connect(tabTypes_, &QTabBar::currentChanged, this, [this] {
    if (!Filling()) {
      RebuildPages();
      ShowPage();
    }
  });
  connect(tabPages_, &QTabBar::currentChanged, this, [this] {
    if (!Filling()) ShowPage();
  });
  // The clicked signal comes from the user and not from setChecked, so a value set in code shows
  // up only when ShowPage next reads the box.
  connect(cb3D_, &QCheckBox::clicked, this, [this](bool on) {
    panel_->View3D = on;
    ShowPage();
  });
  connect(cbSmooth_, &QCheckBox::clicked, this, [this](bool on) {
    panel_->SetSmooth(on);
    WriteEditorOptionBool("SmoothGallery", on);
  });
  panel_->OnSelectedChart = [this](TChartGalleryPanel&) { accept(); };
}

// With the tab gone the current index cannot be 1, so the other methods stay with plain series
// types without a check of their own.
void TVuzGallery::HideFunctions() {
  if (!functionsShown_) return;
  functionsShown_ = false;
  tabTypes_->removeTab(1);
}

void TVuzGallery::RebuildPages() {
  // Removing and adding tabs changes the current one, and each change would otherwise fill the
  // panel for a half-built list of pages.
  const QSignalBlocker quiet(tabPages_);
  while (tabPages_->count() > 0) tabPages_->removeTab(0);
  const bool functions = tabTypes_->currentIndex() == 1;
  std::vector<std::string> pages;
  if (TVuzSeriesTypes* registry = SeriesTypes()) {
    for (int i = 0; i < registry->Count(); ++i) {
      const TVuzSeriesType& type = registry->ItemAt(i);
      // A type that asks for no gallery series does not bring its page into being.
      if (type.gallerySeries <= 0 || (type.functionClass != nullptr) != functions) continue;
      if (std::find(pages.begin(), pages.end(), type.GalleryPage()) == pages.end())
        pages.push_back(type.GalleryPage());
    }
  }
  const auto standard = std::find(pages.begin(), pages.end(), Text(EngineText::Standard));
  // Moves the standard page to the front and keeps the others in registry order: A, B, Standard, C
  // becomes Standard, A, B, C.
  if (standard != pages.end()) std::rotate(pages.begin(), standard, standard + 1);
  for (const std::string& page : pages) tabPages_->addTab(QString::fromStdString(page));
  // With no pages this has no effect and the index stays -1, which ShowPage answers by clearing
  // the panel.
  tabPages_->setCurrentIndex(0);
}

void TVuzGallery::ShowPage() {
  // Both settings must be in place before FillPage: it filters by the first, and CreateChart reads
  // the second for each cell.
  panel_->FunctionsOnly = tabTypes_->currentIndex() == 1;
  panel_->View3D = cb3D_->isChecked();
  if (tabPages_->currentIndex() < 0) {
    panel_->ClearCharts();
    return;
  }
  // The tab's text doubles as the key that FillPage compares with GalleryPage().
  panel_->FillPage(tabPages_->tabText(tabPages_->currentIndex()).toStdString());
}

// Filling waits until the dialog shows, so that HideFunctions, the series to compare and the 3D
// box, all set after construction, take effect. RebuildPages and ShowPage are called outright
// because choosing tab 0 sends no signal when it is already current.
void TVuzGallery::FormShow() {
  cbSmooth_->setChecked(panel_->Smooth());
  tabTypes_->setCurrentIndex(0);
  RebuildPages();
  ShowPage();
  TranslateChartDialog(this);
}

// ---- The list-and-styles dialog.

TVuzGalleryForm::TVuzGalleryForm(QWidget* parent) : TChartEditorForm(parent, "TVuzGalleryForm") {
  setWindowTitle(QStringLiteral("Halvero Pro Gallery"));
  resize(470, 287);
  auto* column = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  cbPage_ = Placed(new QComboBox(this), "CBPage", {});
  auto* pageLabel = new QLabel(QStringLiteral("&Gallery:"), this);
  pageLabel->setBuddy(cbPage_);
  cb3D_ = Placed(new QCheckBox(QStringLiteral("&3D"), this), "CB3D", {});
  cb3D_->setChecked(true);
  cbSmooth_ = Placed(new QCheckBox(QStringLiteral("&Smooth"), this), "CBSmooth", {});
  top->addWidget(pageLabel);
  top->addWidget(cbPage_, 1);
  top->addWidget(cb3D_);
  top->addWidget(cbSmooth_);
  column->addLayout(top);
  auto* middle = new QHBoxLayout;
  chartListBox1_ = Placed(new TChartListBox(this), "ChartListBox1", {});
  chartListBox1_->setFixedWidth(113);
  // The list serves only as a picker here, so adding, deleting, dragging and changing series are
  // turned off.
  chartListBox1_->AllowAddSeries = false;
  chartListBox1_->AllowDeleteSeries = false;
  chartListBox1_->EnableDragSeries = false;
  chartListBox1_->EnableChangeType = false;
  chartListBox1_->EnableChangeColor = false;
  chartListBox1_->SetShowActiveCheck(false);
  chartListBox1_->SetShowSeriesColor(false);
  chartListBox1_->SetMultiSelect(false);
  panel_ = Placed(new TChartGalleryPanel(this), "ChartGalleryPanel1", {});
  panel_->DisplaySub = false;
  middle->addWidget(chartListBox1_);
  middle->addWidget(panel_, 1);
  column->addLayout(middle, 1);
  auto* bottom = new QHBoxLayout;
  auto* ok = Placed(new QPushButton(QStringLiteral("OK"), this), "BOK", {});
  ok->setDefault(true);
  auto* cancel = Placed(new QPushButton(QStringLiteral("Cancel"), this), "BCancel", {});
  bottom->addStretch();
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  column->addLayout(bottom);

  // The list box shows the series of a chart, so each type is stood for by a real series in a
  // chart that stays hidden.
  hiddenChart_ = new TChart(this);
  hiddenChart_->hide();
  chartListBox1_->SetChart(hiddenChart_);
  // Page names of the series types, "(all)" first.
  std::vector<std::string> pages;
  if (TVuzSeriesTypes* registry = SeriesTypes()) {
    for (int i = 0; i < registry->Count(); ++i) {
      const TVuzSeriesType& type = registry->ItemAt(i);
      if (!type.functionClass && std::find(pages.begin(), pages.end(), type.GalleryPage()) == pages.end())
        pages.push_back(type.GalleryPage());
    }
  }
  std::sort(pages.begin(), pages.end());
  // This must stay item 0, since FillHiddenChart knows the "all pages" choice by its index and not
  // by its text.
  cbPage_->addItem(QString::fromStdString(Text(EngineText::AllCaption)));
  for (const std::string& page : pages) cbPage_->addItem(QString::fromStdString(page));
  // findText gives -1 when there is no standard page, and max turns that into 0, the "all" entry.
  cbPage_->setCurrentIndex(std::max(0, cbPage_->findText(QString::fromStdString(Text(EngineText::Standard)))));
  cbSmooth_->setChecked(panel_->Smooth());

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The activated signal needs a choice by the user, so the preset above fills nothing; FormShow
  // does the first fill.
  connect(cbPage_, &QComboBox::activated, this, [this] { FillHiddenChart(); });
  connect(cb3D_, &QCheckBox::clicked, this, [this](bool on) {
    panel_->View3D = on;
    // The selected class has not changed, so without this reset ShowSelectedStyles would return
    // early and leave the old cells standing.
    shownClass_ = nullptr;
    ShowSelectedStyles();
  });
  // Written when the panel goes, as the panel does with a changed value.
  connect(cbSmooth_, &QCheckBox::clicked, this, [this](bool on) { panel_->SetSmooth(on); });
  connect(chartListBox1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { ShowSelectedStyles(); });
  panel_->OnSelectedChart = [this](TChartGalleryPanel&) { accept(); };
}

void TVuzGalleryForm::FormShow() {
  TranslateChartDialog(this);
  FillHiddenChart();
}

// Empties the hidden chart and adds one series per matching type. The loop relies on a deleted
// series leaving its chart; otherwise the count would not reach zero.
void TVuzGalleryForm::FillHiddenChart() {
  while (hiddenChart_->SeriesCount() > 0) delete hiddenChart_->GetSeries(0);
  const bool all = cbPage_->currentIndex() == 0;
  const std::string page = cbPage_->currentText().toStdString();
  if (TVuzSeriesTypes* registry = SeriesTypes()) {
    for (int i = 0; i < registry->Count(); ++i) {
      const TVuzSeriesType& type = registry->ItemAt(i);
      if (type.functionClass || !type.seriesClass || (!all && type.GalleryPage() != page)) continue;
      TChartSeries* series =
          CreateSeriesInChart(hiddenChart_, hiddenChart_, static_cast<const TSeriesClass&>(*type.seriesClass));
      std::string title = type.Description();
      // A list row is a single line, so the break meant for a cell's title becomes a space.
      std::replace(title.begin(), title.end(), ChartLineSeparator, ' ');
      series->SetTitle(title);
    }
  }
  chartListBox1_->SetChart(hiddenChart_);
  // Forgetting the shown class makes the styles fill anew even when the new page starts with the
  // same type as before.
  shownClass_ = nullptr;
  if (hiddenChart_->SeriesCount() > 0) chartListBox1_->setCurrentIndex(chartListBox1_->model()->index(0, 0));
  // Selecting the first row may already have filled the panel through the selection signal, and
  // then this call returns at once. It is needed when the list is empty, as the old cells must go.
  ShowSelectedStyles();
}

void TVuzGalleryForm::ShowSelectedStyles() {
  TChartSeries* selected = chartListBox1_->SelectedSeries();
  const TSeriesClass* seriesClass = selected ? SeriesClassOf(*selected) : nullptr;
  // The second test matters when nothing is selected or the panel was emptied: a matching class
  // alone does not prove that its styles are on show.
  if (seriesClass == shownClass_ && !panel_->Charts().empty()) return;
  shownClass_ = seriesClass;
  panel_->ClearCharts();
  panel_->SetNumRows(3);
  if (!seriesClass) return;
  const TVuzSeriesType* type = SeriesTypes() ? SeriesTypes()->FindByClass(*seriesClass) : nullptr;
  // A class missing from the registry, or registered with 0 gallery series, is previewed with one.
  FillStyleCells(*panel_, *seriesClass, std::max(1, type ? type->gallerySeries : 1));
  panel_->FocusSelected();
}

// ---- Entry points.

bool ShowGalleryDialog(QWidget* owner, TCustomChart* chart, TChartSeries* compare, bool allowFunctions,
                       bool checkCompatible, GalleryChoice& choice) {
  std::unique_ptr<TChartEditorForm> dialog;
  TChartGalleryPanel* shown = nullptr;
  // A missing option means 0, which picks TVuzGallery. The other form needs no counterpart to
  // HideFunctions, because it lists no function types.
  if (ReadEditorOptionInt("GalleryMode", 0) != 0) {
    auto* form = CreateEditorDialog<TVuzGalleryForm>(owner);
    dialog.reset(form);
    shown = &form->Panel();
  } else {
    auto* form = CreateEditorDialog<TVuzGallery>(owner);
    dialog.reset(form);
    shown = &form->Panel();
    shown->CompareSeries = compare;
    shown->CheckCompatible = checkCompatible;
    if (!allowFunctions) form->HideFunctions();
  }
  TChartGalleryPanel& panel = *shown;
  // Both dialogs keep this box private but name it "CB3D", so it is found by that name and the
  // code below serves either one.
  auto* box3D = dialog->findChild<QCheckBox*>(QStringLiteral("CB3D"));
  if (chart && box3D) box3D->setChecked(chart->View3D());
  if (RunModalDialog(*dialog) != QDialog::Accepted) return false;
  // The panel belongs to the dialog, so the choice has to be copied out before `dialog` is
  // released on return.
  if (!panel.GetChosenType(choice.seriesClass, choice.functionClass, choice.subStyle)) return false;
  // The box alone is not enough: a type whose preview cell is not in 3D gives false even with the
  // box checked.
  choice.view3D = box3D && box3D->isChecked() && panel.SelectedChart()->View3D();
  return true;
}

TChartSeries* GalleryCreateSeries(QWidget* owner, TChartSeries* series, TCustomChart* chart) {
  if (!chart) return nullptr;
  GalleryChoice choice;
  // Functions are offered and compatibility is not checked, as a new series takes over no data.
  // The given series only decides which cell is preselected.
  if (!ShowGalleryDialog(owner, chart, series, true, false, choice)) return nullptr;
  chart->SetView3D(choice.view3D);
  QObject* seriesOwner = series && series->parent() ? series->parent() : chart->parent();
  TChartSeries* created = CreateSeriesInChart(seriesOwner, chart, *choice.seriesClass, choice.functionClass);
  // A subStyle of -1 means that no style was picked, so the series keeps its defaults.
  if (created && choice.subStyle != -1) created->ApplySubStyle(choice.subStyle);
  return created;
}

bool GalleryChangeSeries(QWidget* owner, TChartSeries*& series) {
  if (!series) return false;
  auto* chart = dynamic_cast<TCustomChart*>(series->ParentChart());
  GalleryChoice choice;
  // Here the existing data moves to the new type, so types that do not accept it show disabled,
  // and functions are left out.
  if (!ShowGalleryDialog(owner, chart, series, false, true, choice)) return false;
  if (chart) chart->SetView3D(choice.view3D);
  TChartSeries* fresh = CreateSeriesInChart(series->parent(), chart, *choice.seriesClass, choice.functionClass);
  // Leaving here keeps the caller's series and pointer as they were, since the transfer has not
  // begun.
  if (!fresh) return false;
  TransferSeries(series, fresh);
  // The style goes through `series`, the caller's own pointer, and not through `fresh`, so it
  // lands on whatever the transfer left there.
  if (choice.subStyle != -1) series->ApplySubStyle(choice.subStyle);
  return true;
}

void InstallSeriesGalleries() {
  // The hook passes the chart before the series, while GalleryCreateSeries takes them the other
  // way round.
  NewSeriesGalleryHook() = [](QWidget* owner, TCustomChart* chart, TChartSeries* series) {
    return GalleryCreateSeries(owner, series, chart);
  };
  // The hook has no result, so the bool is dropped and the caller learns of a change only through
  // the `series` reference.
  ChangeSeriesTypeHook() = [](QWidget* owner, TChartSeries*& series) { GalleryChangeSeries(owner, series); };
}

void RemoveSeriesGalleries() {
  NewSeriesGalleryHook() = nullptr;
  ChangeSeriesTypeHook() = nullptr;
}

}  // namespace tarv::chart
