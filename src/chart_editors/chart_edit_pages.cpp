// The chart editor's series list buttons and its main pages: the series editor,
// and the export and print forms made in their pages on first use.
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/chart.h"
#include "chart/chart_series.h"
#include "chart/core/series_registry.h"
#include "chart_editors/chart_edit_form.h"
#include "chart_editors/core/chart_edit_rules.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/export_dialog.h"
#include "chart_editors/print_preview.h"
#include "chart_editors/series_editor.h"
#include "chart_editors/series_list_box.h"

namespace tarv::chart {

namespace {

// Enabled and accepting the focus; whether the window is on screen yet does not count.
bool ListTakesFocus(const QWidget& w) { return w.isEnabled() && w.focusPolicy() != Qt::NoFocus; }

// Searches through all descendants and gives null when no widget has the name.
QWidget* EditorSheet(const QTabWidget& pages, const char* name) {
  return pages.findChild<QWidget*>(QString::fromLatin1(name));
}

}  // namespace

// Called by the constructor after the list box is made. All buttons are created before the list's
// signals are connected, since those signals lead to LBSeriesRefreshButtons, which takes a null
// bAddSeries_ as the sign that the sheet is unfinished.
void TChartEditForm::BuildSeriesListSheet(QWidget& sheet) {
  auto* row = new QHBoxLayout(&sheet);
  row->addWidget(lbSeries_, 1);
  auto* panel = new QWidget(&sheet);
  panel->setFixedWidth(100);
  row->addWidget(panel);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(12, 0, 0, 0);
  auto* moves = new QHBoxLayout;
  moves->setSpacing(4);
  auto flat = [panel, moves](const char* name) {
    auto* b = new QToolButton(panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setFixedSize(27, 25);
    moves->addWidget(b);
    return b;
  };
  bMoveUp_ = flat("BMoveUP");
  bMoveDown_ = flat("BMoveDown");
  moves->addStretch(1);
  column->addLayout(moves);
  auto button = [panel, column](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(75, 25);
    column->addWidget(b);
    return b;
  };
  bAddSeries_ = button("BAddSeries", "&Add...");
  bDeleteSeries_ = button("BDeleteSeries", "&Delete");
  bRenameSeries_ = button("BRenameSeries", "&Title...");
  bCloneSeries_ = button("BCloneSeries", "C&lone");
  bChangeTypeSeries_ = button("BChangeTypeSeries", "&Change...");
  column->addStretch(1);

  connect(bAddSeries_, &QPushButton::clicked, this, [this] { BAddSeriesClick(); });
  connect(bDeleteSeries_, &QPushButton::clicked, this, [this] { BDeleteSeriesClick(); });
  connect(bRenameSeries_, &QPushButton::clicked, this, [this] { BRenameSeriesClick(); });
  connect(bCloneSeries_, &QPushButton::clicked, this, [this] { BCloneSeriesClick(); });
  connect(bChangeTypeSeries_, &QPushButton::clicked, this, [this] { BChangeTypeSeriesClick(); });
  connect(bMoveUp_, &QToolButton::clicked, this, [this] { BMoveUPClick(); });
  connect(bMoveDown_, &QToolButton::clicked, this, [this] { BMoveDownClick(); });
  lbSeries_->EnableDragSeries = true;
  lbSeries_->OnRefresh = [this] { LBSeriesRefreshButtons(); };
  // A click on the item that is already selected changes no selection, so it needs a connection
  // beside the one for selection changes.
  connect(lbSeries_, &QAbstractItemView::clicked, this, [this] { LBSeriesRefreshButtons(); });
  connect(lbSeries_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { LBSeriesRefreshButtons(); });
}

void TChartEditForm::ShowPageButtons() {
  QImage up, down;
  LoadArrowBitmaps(up, down);
  bMoveUp_->setIcon(QPixmap::fromImage(up));
  bMoveDown_->setIcon(QPixmap::fromImage(down));
  // The tab is hidden instead of removed, so the indexes of the other pages stay the same. The
  // count is taken at each show, and tool classes registered in the meantime bring the tab back.
  mainPage_->setTabVisible(mainPage_->indexOf(EditorSheet(*mainPage_, "TabTools")), ToolTypes().Count() > 0);
}

void TChartEditForm::SelectFirstSeries() {
  if (ListTakesFocus(*lbSeries_)) lbSeries_->setFocus();
  if (lbSeries_->Count() > 0) lbSeries_->SelectSeries(lbSeries_->SeriesAt(0));
  // Called directly so that the buttons are also right for an empty list, where nothing is
  // selected and no selection signal comes.
  LBSeriesRefreshButtons();
}

void TChartEditForm::RefreshSeriesSheet() {
  const QWidget* sheet = EditorSheet(*subPage_, "TabSeriesList");
  // isVisibleTo asks whether the sheet would show once the form does; isVisible would be false
  // while the form is not yet on screen. Outside tree mode a start series has already moved the
  // form to the Series tab, so this test fails and the first series does not replace it.
  if (sheet && sheet->isVisibleTo(this) && lbSeries_->Count() > 0) {
    SelectFirstSeries();
  } else {
    LBSeriesRefreshButtons();
  }
}

// Collects the facts about the list and leaves the decision to SeriesListButtonStates. Without a
// selected series the style flags count as 0.
void TChartEditForm::LBSeriesRefreshButtons() {
  if (!bAddSeries_) return;  // while the sheet is being built
  TChartListBox& list = *lbSeries_;
  const bool canFocus = ListTakesFocus(list);
  TChartSeries* series = list.SelectedSeries();
  SeriesListSelection s;
  // All conditions must hold together. Without a chart, for example, SetChart has disabled the
  // main pages, the list inside them is disabled too, and nothing counts as selected.
  s.selected = list.Chart() && list.Chart()->SeriesCount() > 0 && canFocus && series;
  s.selectedCount = static_cast<int>(list.SelectedSeriesList().size());
  s.itemIndex = list.CurrentIndex();
  s.itemCount = list.Count();
  s.styleFlags = series ? series->SeriesStyleFlags : 0;
  const SeriesListButtons b = SeriesListButtonStates(s);
  bAddSeries_->setEnabled(b.add);
  bDeleteSeries_->setEnabled(b.remove);
  bRenameSeries_->setEnabled(b.title);
  bChangeTypeSeries_->setEnabled(b.change);
  // The icon's double click would change the type the button refuses.
  if (!b.change && list.Columns().Shown(ListColumn::Icon) && list.EnableChangeType) list.EnableChangeType = false;
  bCloneSeries_->setEnabled(b.clone);
  bMoveDown_->setEnabled(b.moveDown);
  bMoveUp_->setEnabled(b.moveUp);
  list.EnableDragSeries = true;
  bMoveUp_->setVisible(true);
  bMoveDown_->setVisible(true);
  if (TreeMode() && canFocus) RefreshSeriesNodes();
}

// Without a series editor there is nothing to bring up to date. Otherwise the Series sheet goes
// back first and the chooser is refilled before ShowSeriesEditor binds the selected series, so
// that the series can be found in it.
void TChartEditForm::SeriesListChanged() {
  if (!seriesEditor_) return;
  ReturnSeriesSheet();
  // The editor's chooser holds the series as they are now, and follows the list.
  seriesEditor_->FillChooser(EditedChart());
  ShowSeriesEditor();
}

void TChartEditForm::BAddSeriesClick() {
  ReturnSeriesSheet();
  TChartSeries* added = lbSeries_->AddSeries();
  // Only a series with a function leads on to the Series tab. Its data source page is opened if
  // the series editor exists by then and is bound to the added series; in other cases, and when no
  // series was added, only the focus returns to the list.
  if (added && added->SeriesFunction()) {
    currentSeries_ = added;
    mainPage_->setCurrentWidget(tabSeries_);
    if (seriesEditor_ && seriesEditor_->EditedSeries() == added) {
      QTabWidget& pages = seriesEditor_->PageSeries();
      pages.setCurrentWidget(EditorSheet(pages, "TabDataSource"));
      // Called directly so that the page is filled even if it was already the current one and no
      // change is reported.
      seriesEditor_->PageSeriesChange();
    }
  }
  if (ListTakesFocus(*lbSeries_)) lbSeries_->setFocus();
}

void TChartEditForm::BDeleteSeriesClick() {
  // Nothing is refreshed when no series was deleted.
  if (lbSeries_->DeleteSeries()) SeriesListChanged();
}

void TChartEditForm::BRenameSeriesClick() {
  // The tree node is given its new text only after a successful rename.
  if (lbSeries_->RenameSeries() && TreeMode()) RetitleSeriesNode(lbSeries_->SelectedSeries());
  if (!parentWidget() && ListTakesFocus(*lbSeries_)) lbSeries_->setFocus();
}

void TChartEditForm::BCloneSeriesClick() { lbSeries_->CloneSeries(); }

void TChartEditForm::BChangeTypeSeriesClick() {
  lbSeries_->ChangeTypeSeries();
  // Runs whatever came of the change. If the series stayed as they were, the chooser is just
  // filled with the same ones again.
  SeriesListChanged();
}

void TChartEditForm::BMoveUPClick() { lbSeries_->MoveUp(); }

void TChartEditForm::BMoveDownClick() { lbSeries_->MoveDown(); }

// ---- Main pages.

void TChartEditForm::MainPageCurrentChanged(int index) {
  // Putting the old page back changes the tab and so calls this again; the flag ends that inner
  // call at once.
  if (restoringMainPage_) return;
  QWidget* page = mainPage_->widget(index);
  // Qt reports the change after the tab has switched, so a refusal means switching back. If the
  // series editor refuses while going from Series to Data, Series becomes current again and
  // ShowDataPage does not run. A page that has been taken out of the tab widget cannot be returned
  // to, hence the indexOf test.
  if (page != shownMainPage_ && shownMainPage_ && mainPage_->indexOf(shownMainPage_) >= 0 && !MainPageChanging()) {
    // The series editor keeps its page: so does the form.
    restoringMainPage_ = true;
    mainPage_->setCurrentWidget(shownMainPage_);
    restoringMainPage_ = false;
    return;
  }
  // Reached only by accepted changes, so it always names a page that a later refusal may restore.
  shownMainPage_ = page;
  MainPageChange();
}

// Does nothing without a chart. Series is recognised by its pointer and the others by object name;
// the Chart tab matches none of them and needs no filling here.
void TChartEditForm::MainPageChange() {
  QWidget* page = mainPage_->currentWidget();
  if (!page || !EditedChart()) return;
  if (TreeMode()) SelectTreeNodeOf(page);
  const QString name = page->objectName();
  if (page == tabSeries_) {
    ShowSeriesEditor();
  } else if (name == QLatin1String("TabData")) {
    ShowDataPage();
  } else if (name == QLatin1String("TabTools")) {
    ShowToolsPage();
  } else if (name == QLatin1String("TabExport")) {
    ShowExportPage();
  } else if (name == QLatin1String("TabPrint")) {
    ShowPrintPage();
  }
}

void TChartEditForm::ShowExportPage() {
  QWidget* sheet = EditorSheet(*mainPage_, "TabExport");
  // The guarded pointer makes the form on the first visit, and again should it have been
  // destroyed. Its own Close button is hidden because the form is now part of a page.
  if (!exportForm_) {
    exportForm_ = new TVuzExportForm(sheet);
    exportForm_->findChild<QWidget*>(QStringLiteral("BClose"))->hide();
    EmbedEditorForm(*exportForm_, *sheet, EditedChart());
  }
  // Both calls run at every visit, so a file size worked out earlier is not left standing for a
  // chart that may have changed since.
  exportForm_->ClearFileSize();
  exportForm_->RunFormShow();
}

void TChartEditForm::ShowPrintPage() {
  if (embeddedPreview_) {
    // On later visits the preview is kept, and only its cached images are dropped so that the
    // chart is drawn as it is now.
    embeddedPreview_->PreviewPanel().InvalidatePanelImages();
    return;
  }
  QWidget* sheet = EditorSheet(*mainPage_, "TabPrint");
  // Lives to the end of the function and so spans the whole building of the preview.
  const THourGlass wait;
  embeddedPreview_ = new TChartPreview(sheet);
  for (const char* name : {"GBMargins", "PanelMargins"}) {
    embeddedPreview_->findChild<QWidget*>(QString::fromLatin1(name))->hide();
  }
  embeddedPreview_->HideCloseButton();
  EmbedEditorForm(*embeddedPreview_, *sheet, EditedChart());
  // A widget can have only one layout, so a new one is made only if the sheet has none after the
  // embedding.
  if (!sheet->layout()) (new QVBoxLayout(sheet))->setContentsMargins(0, 0, 0, 0);
  sheet->layout()->addWidget(embeddedPreview_);
  embeddedPreview_->RunFormShow();
}

}  // namespace tarv::chart
