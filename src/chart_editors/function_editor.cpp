/*
 * Edits which function a series uses, which sources it reads and the options of that function.
 * Picking a function class attaches a new function at once through ApplyFunctionClass, while
 * sources, options and a return to plain copying wait for Apply. The Apply button's enabled state
 * doubles as the mark for pending changes, and option pages set it through Changed. On Apply,
 * BApplyClick has the option page write to the function, then ApplySources changes the sources,
 * and then the series refreshes. A chart listener refills the source lists when series are added,
 * removed or reordered.
 */
#include "chart_editors/function_editor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "chart/chart.h"
#include "chart/chart_functions.h"
#include "chart/chart_resources.h"
#include "chart/chart_series.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "chart/core/series_registry.h"
#include "chart_editors/axis_limit_dialogs.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/series_list_box.h"
#include "platform/prompt.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

namespace {

QString FuncText(const std::string& text) { return QString::fromStdString(text); }

// The item holds the series address as a plain integer, which does not notice the series being
// deleted; the lists have to be refilled when one leaves, as ChartEvent does.
TChartSeries* SeriesOfItem(const QListWidgetItem* item) {
  return item ? reinterpret_cast<TChartSeries*>(item->data(Qt::UserRole).value<quintptr>())
              : nullptr;
}

void AddSeriesItem(QListWidget& list, TChartSeries* series) {
  // Passing the list to the constructor appends the item and makes the list its owner.
  auto* item = new QListWidgetItem(FuncText(SeriesDisplayTitle(*series)), &list);
  item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(series)));
}

// What CBSourcesChange asks about a class to decide which panels to show. The default values serve
// when no function class is chosen.
struct FunctionTraits {
  FunctionFlags flags;
  std::string editorClass;
  bool moving = false;
};

// A temporary instance tells a class' flags and its option page.
FunctionTraits TraitsOf(const TFunctionClass& functionClass) {
  std::unique_ptr<TVuzFunction> f(functionClass.create(nullptr));
  FunctionTraits t;
  t.flags = {f->NeedsNoSource, f->OneSourceOnly, f->HidesSourceList};
  t.editorClass = f->EditorClassName();
  t.moving = dynamic_cast<TVuzMovingFunction*>(f.get()) != nullptr;
  return t;
}

}  // namespace

// ---- Base source editor.

TBaseSourceEditor::TBaseSourceEditor(QWidget* parent, const char* className)
    : TChartEditorForm(parent, className) {
  resize(396, 224);
  pan_ = Placed(new QWidget(this), "Pan", {0, 0, 396, 32});
  lLabel_ = new TRightLabel(QStringLiteral("&Source:"), pan_, 87, 9);
  lLabel_->setObjectName(QStringLiteral("LLabel"));
  cbSources_ = Placed(new QComboBox(pan_), "CBSources", {93, 5, 177, 21});
  lLabel_->setBuddy(cbSources_);
  bApply_ = Placed(new QPushButton(QStringLiteral("&Apply"), pan_), "BApply", {289, 3, 75, 25});
  bApply_->setEnabled(false);
  QObject::connect(bApply_, &QPushButton::clicked, this, [this] {
    // An exception must not escape into Qt's event handling, so the message is shown here.
    // BApplyClick disables the button as its last step, so a failed apply can leave it enabled.
    try {
      BApplyClick();
    } catch (const std::exception& error) {
      ShowEngineError(error.what());
    }
  });
}

// Null when the tag is unset or is not a series, so callers have to test the result.
TChartSeries* TBaseSourceEditor::EditedSeries() const {
  return dynamic_cast<TChartSeries*>(Tag());
}

// Asks only if the Apply button is enabled, that is, if changes are pending. No discards that mark
// and lets the form close; Cancel keeps it open.
bool TBaseSourceEditor::FormCloseQuery() {
  if (!bApply_->isEnabled()) return true;
  switch (EditorPrompt(this).YesNoCancel(Text(EngineText::ApplyChanges))) {
    case Prompt::Answer::Cancel:
      return false;
    case Prompt::Answer::Yes:
      bApply_->click();
      // A click that failed leaves the button enabled, and then the form stays open so the user
      // can correct the choice.
      return !bApply_->isEnabled();
    case Prompt::Answer::No:
      bApply_->setEnabled(false);
      return true;
  }
  return true;
}

// ---- Function editor.

TVuzFuncEditor::TVuzFuncEditor(QWidget* parent) : TBaseSourceEditor(parent, "TVuzFuncEditor") {
  resize(388, 246);
  // The base form's label and combo, made for sources, serve here as the list of functions.
  lLabel_->setText(QStringLiteral("&Functions:"));
  pageControl_ = Placed(new QTabWidget(this), "PageControl1", {0, 32, 388, 214});
  tabSource_ = new QWidget;
  tabSource_->setObjectName(QStringLiteral("TabSource"));
  tabOptions_ = new QWidget;
  tabOptions_->setObjectName(QStringLiteral("TabOptions"));
  pageControl_->addTab(tabSource_, QStringLiteral("Source Series"));
  pageControl_->addTab(tabOptions_, QStringLiteral("Options"));
  panSingle_ = Placed(new QWidget(tabSource_), "PanSingle", {0, 0, 388, 100});
  auto* lSeries = new TRightLabel(QStringLiteral("&Series:"), panSingle_, 86, 26);
  cbSingle_ = Placed(new QComboBox(panSingle_), "CBSingle", {92, 22, 145, 21});
  lSeries->setBuddy(cbSingle_);
  lValues_ = new TRightLabel(QStringLiteral("&Values:"), panSingle_, 86, 58);
  lValues_->setObjectName(QStringLiteral("LValues"));
  cbValues_ = Placed(new QComboBox(panSingle_), "CBValues", {92, 54, 145, 21});
  lValues_->setBuddy(cbValues_);
  cbValues_->setEnabled(false);
  bNone_ = Placed(new QPushButton(QStringLiteral("&None"), panSingle_), "BNone", {248, 20, 75, 25});
  bNone_->setEnabled(false);
  new QVBoxLayout(tabOptions_);
  tabOptions_->layout()->setContentsMargins(0, 0, 0, 0);

  // The activated signal reports user choices only. Code that calls setCurrentIndex, such as
  // FormShow or the None button, therefore calls the change handler itself.
  QObject::connect(cbSources_, &QComboBox::activated, this, [this] { CBSourcesChange(); });
  QObject::connect(cbSingle_, &QComboBox::activated, this, [this] { CBSingleChange(); });
  QObject::connect(cbValues_, &QComboBox::activated, this, [this] { bApply_->setEnabled(true); });
  QObject::connect(bNone_, &QPushButton::clicked, this, [this] {
    cbSingle_->setCurrentIndex(-1);
    CBSingleChange();
  });
  // The listener is a separate shared object that points back to this form, so the chart need not
  // hold the form itself; the destructor clears that pointer.
  listener_ = std::make_shared<ForwardingChartListener<TVuzFuncEditor>>(this);

  // The function list: "Copy" and every function class of the registry.
  std::vector<FunctionListItem> functions;
  if (const TVuzSeriesTypes* types = SeriesTypes()) {
    for (int i = 0; i < types->Count(); ++i) {
      const TVuzSeriesType& t = types->ItemAt(i);
      // Entries that also name a series class are left out, so the list offers only standalone
      // functions.
      if (t.functionClass && !t.seriesClass) functions.push_back({t.Description(), t.functionClass});
    }
  }
  for (const FunctionListItem& item : SortedFunctionList(Text(EngineText::Copy), functions)) {
    cbSources_->addItem(FuncText(item.text), QVariant::fromValue(reinterpret_cast<quintptr>(item.functionClass)));
  }
}

TVuzFuncEditor::~TVuzFuncEditor() {
  // The flag and the cleared owner come before leaving the chart, so an event sent during teardown
  // cannot refill lists of a half-destroyed form.
  destroying_ = true;
  listener_->owner = nullptr;
  LeaveChart();
}

void TVuzFuncEditor::JoinChart() {
  // Leaving first keeps the listener from being registered twice when the form is shown again, and
  // drops the old chart if the series has moved.
  LeaveChart();
  TChartSeries* s = EditedSeries();
  auto* chart = s ? dynamic_cast<TCustomAxisPanel*>(s->ParentChart()) : nullptr;
  if (!chart) return;
  chart->AddListener(listener_);
  listenedChart_ = chart;
}

void TVuzFuncEditor::LeaveChart() {
  // An empty pointer makes the cast give null, so calling this without a joined chart is harmless.
  if (auto* chart = dynamic_cast<TCustomAxisPanel*>(listenedChart_.data())) {
    chart->DetachListener(listener_.get());
  }
  listenedChart_ = nullptr;
}

// Null has two causes: nothing is selected, or the selected entry carries no function class.
const TFunctionClass* TVuzFuncEditor::ChosenClass() const {
  if (cbSources_->currentIndex() < 0) return nullptr;
  const auto* info = reinterpret_cast<const TChartClassInfo*>(
      cbSources_->currentData().value<quintptr>());
  return static_cast<const TFunctionClass*>(info);
}

void TVuzFuncEditor::FormShow() {
  bApply_->setEnabled(false);
  pageControl_->setCurrentWidget(tabSource_);
  JoinChart();
  // Built on the first show only, and before FillSourceLists, which returns early without it. Its
  // change callback goes to CBSourcesChange, so moving series between the lists enables Apply.
  if (!sourceChooser_) {
    sourceChooser_ = new TSelectListForm(this);
    sourceChooser_->OnListsChanged = [this] { CBSourcesChange(); };
    EmbedEditorForm(*sourceChooser_, *tabSource_, EditedSeries());
    sourceChooser_->move(0, 0);
    TranslateChartDialog(sourceChooser_);
  }
  TChartSeries* s = EditedSeries();
  if (s) {
    FillSourceLists();
    const TVuzFunction* f = s->SeriesFunction();
    const TFunctionClass* current = f ? FunctionClassOf(*f) : nullptr;
    int index = 0;
    for (int i = 0; i < cbSources_->count(); ++i) {
      const auto* c = reinterpret_cast<const TChartClassInfo*>(cbSources_->itemData(i).value<quintptr>());
      // Selects the entry of the current function, or the one without a class when the series has
      // no function; index 0 remains if nothing matches.
      if ((current && c == current) || (!current && !c)) index = i;
    }
    cbSources_->setCurrentIndex(index);
    CBSourcesChange();
    // Has to follow CBSourcesChange, which enables the button. Apply starts enabled only for a
    // series with neither function nor data source; one that already copies another series starts
    // with it off.
    bApply_->setEnabled(!s->SeriesFunction() && !s->DataSource());
  }
  sourceChooser_->UpdateButtons();
}

void TVuzFuncEditor::FillSourceLists() {
  TChartSeries* s = EditedSeries();
  cbSingle_->clear();
  singleSeries_.clear();
  if (!sourceChooser_) return;
  QListWidget* from = sourceChooser_->FromList();
  QListWidget* to = sourceChooser_->ToList();
  from->clear();
  to->clear();
  if (!s) return;
  auto* chart = dynamic_cast<TCustomAxisPanel*>(s->ParentChart());
  QObject* owner = s->parent();
  std::vector<TChartSeries*> candidates;
  if (owner) {
    for (QObject* child : owner->children()) {
      auto* c = dynamic_cast<TChartSeries*>(child);
      // Candidates are the series that share this one's owner, except those being destroyed and
      // the one whose removal is being reported.
      if (c && !c->Destroying() && static_cast<const PanelSeries*>(c) != leaving_) candidates.push_back(c);
    }
  }
  const TDataSourcesList& sources = s->DataSources();
  for (TChartSeries* c : candidates) {
    if (!chart || !chart->AcceptsDataSource(*s, c)) continue;
    // The combo and singleSeries_ must grow together, because ChosenSingle uses the combo's index
    // to look up the series.
    cbSingle_->addItem(FuncText(SeriesDisplayTitle(*c)));
    singleSeries_.push_back(c);
    // The left list gets only accepted series that are not yet a source; the right list below
    // shows the present sources in their stored order.
    if (std::find(sources.begin(), sources.end(), c) == sources.end()) AddSeriesItem(*from, c);
  }
  for (QObject* source : sources) {
    if (auto* c = dynamic_cast<TChartSeries*>(source)) AddSeriesItem(*to, c);
  }
  // isHidden tests the panel's own flag, so it answers correctly even while the tab or the whole
  // form is not on screen; isVisible would not.
  if (!panSingle_->isHidden()) {
    auto* source = dynamic_cast<TChartSeries*>(s->DataSource());
    const auto at = std::find(singleSeries_.begin(), singleSeries_.end(), source);
    if (source && at != singleSeries_.end()) {
      {
        // CBSingleChange is needed here to list the value names, and the flag stops it from
        // marking a mere refill as a user change.
        const Restore<bool> filling(fillingLists_, true);
        cbSingle_->setCurrentIndex(static_cast<int>(at - singleSeries_.begin()));
        CBSingleChange();
      }
      // Shows the stored value name if the source has it, otherwise the first name, and no
      // selection if there are no names.
      const int named = cbValues_->findText(FuncText(s->MandatoryValueList().ValueSource()));
      cbValues_->setCurrentIndex(named >= 0 ? named : (cbValues_->count() > 0 ? 0 : -1));
    } else {
      cbSingle_->setCurrentIndex(-1);
    }
  }
}

TChartSeries* TVuzFuncEditor::ChosenSingle() const {
  const int i = cbSingle_->currentIndex();
  return i >= 0 && i < static_cast<int>(singleSeries_.size()) ? singleSeries_[static_cast<size_t>(i)]
                                                             : nullptr;
}

void TVuzFuncEditor::CBSingleChange() {
  if (!fillingLists_) bApply_->setEnabled(true);
  cbValues_->clear();
  TChartSeries* chosen = ChosenSingle();
  cbValues_->setEnabled(chosen != nullptr);
  bNone_->setEnabled(chosen != nullptr);
  if (!chosen) return;
  // List 0 is not offered: a series with three value lists puts two names in the combo.
  for (int l = 1; l < chosen->ValueLists().Count(); ++l) {
    cbValues_->addItem(FuncText(chosen->GetList(l).Name()));
  }
  if (cbValues_->count() > 0) cbValues_->setCurrentIndex(0);
}

void TVuzFuncEditor::CBSourcesChange() {
  // Comes before ApplyFunctionClass, which disables the button again after attaching a new
  // function. Picking the class already in use, or the entry without a class, leaves it enabled.
  bApply_->setEnabled(true);
  const TFunctionClass* c = ChosenClass();
  FunctionTraits traits;
  if (c) {
    ApplyFunctionClass(c);
    traits = TraitsOf(*c);
  }
  const FunctionPanels panels = PanelsForFunction(c != nullptr, traits.flags, !traits.editorClass.empty());
  panSingle_->setVisible(panels.singlePanel);
  lValues_->setVisible(panels.valuesShown);
  cbValues_->setVisible(panels.valuesShown);
  // The old options page is dropped when the new choice has none, so no page remains for a
  // function that is no longer chosen.
  if (c && !traits.editorClass.empty()) {
    CreateOptionsEditor(traits.editorClass);
  } else if (optionsEditor_) {
    delete optionsEditor_.data();
  }
  pageControl_->setTabVisible(pageControl_->indexOf(tabOptions_), panels.optionsTab);
  pageControl_->setTabVisible(pageControl_->indexOf(tabSource_), panels.sourceTab);
  // If the options tab is hidden, the source tab is brought forward; if it stays available but
  // need not open, the user's current tab is kept.
  if (panels.openOptions) pageControl_->setCurrentWidget(tabOptions_);
  else if (!panels.optionsTab) pageControl_->setCurrentWidget(tabSource_);
  if (sourceChooser_) sourceChooser_->setVisible(panels.chooser);
}

void TVuzFuncEditor::ApplyFunctionClass(const TFunctionClass* functionClass) {
  TChartSeries* s = EditedSeries();
  if (!s) return;
  const TVuzFunction* f = s->SeriesFunction();
  // A function of the same class is kept with its settings; only a different class replaces it.
  if (f && FunctionClassOf(*f) == functionClass) return;
  // A null class ends here with the function removed. ApplySources uses this to turn the series
  // back into a plain copy.
  s->SetFunction(nullptr);
  if (functionClass) {
    AttachNewFunction(*s, *functionClass);
    bApply_->setEnabled(false);
  }
}

void TVuzFuncEditor::CreateOptionsEditor(const std::string& className) {
  // Two function classes can share one page class. The page is then reused: it gets the new
  // function as its tag, and hiding and showing it makes it appear afresh for that function.
  if (optionsEditor_ && className == optionsEditor_->ClassName()) {
    optionsEditor_->SetTag(EditedSeries() ? EditedSeries()->SeriesFunction() : nullptr);
    optionsEditor_->hide();
    optionsEditor_->show();
    return;
  }
  delete optionsEditor_.data();
  optionsEditor_ = CreateEditorForm(className, this);
  if (!optionsEditor_) return;
  TranslateChartDialog(optionsEditor_);
  EmbedEditorForm(*optionsEditor_, *tabOptions_, EditedSeries() ? EditedSeries()->SeriesFunction() : nullptr);
}

void TVuzFuncEditor::BApplyClick() {
  // Goes first so the page's values reach the function before the refresh. FormCloseQuery of these
  // pages writes instead of asking.
  if (auto* page = dynamic_cast<TBaseFunctionEditor*>(optionsEditor_.data())) page->FormCloseQuery();
  TChartSeries* s = EditedSeries();
  if (!s) return;
  {
    s->BeginUpdate();
    // EndUpdate runs even if ApplySources throws, and the block closes the update before
    // RefreshFromSource is called.
    const Finally end([s] { s->EndUpdate(); });
    ApplySources();
  }
  s->RefreshFromSource();
  bApply_->setEnabled(false);
}

void TVuzFuncEditor::ApplySources() {
  TChartSeries* s = EditedSeries();
  // The visible panel decides: the single panel stands for one source and a value name, otherwise
  // the chooser's right list supplies the sources.
  if (!panSingle_->isHidden()) {
    TChartSeries* chosen = ChosenSingle();
    if (!chosen) {
      s->SetDataSource(nullptr);
      // Without a source the value name is cleared too, so no name of a former source stays
      // behind.
      s->MandatoryValueList().SetValueSource({});
    } else {
      s->SetDataSource(chosen);
      s->MandatoryValueList().SetValueSource(cbValues_->currentIndex() >= 0
                                                 ? cbValues_->currentText().toStdString()
                                                 : std::string());
    }
  } else {
    QListWidget* to = sourceChooser_->ToList();
    if (to->count() > 0) {
      // Every chosen source is checked before the list changes.
      std::vector<TChartSeries*> chosen;
      for (int i = 0; i < to->count(); ++i) {
        TChartSeries* c = SeriesOfItem(to->item(i));
        if (!c) continue;
        s->CheckSourceCycle(*c);
        chosen.push_back(c);
      }
      // The sources are rebuilt from empty, so their order follows the right list.
      s->SetDataSource(nullptr);
      for (TChartSeries* c : chosen) s->AddDataSource(c);
    } else {
      s->SetDataSource(nullptr);
    }
  }
  // Usually finds the class already attached by CBSourcesChange and does nothing; for a choice
  // without a class it removes the function.
  ApplyFunctionClass(ChosenClass());
}

void TVuzFuncEditor::ChartEvent(TVuzEvent& event) {
  if (destroying_) return;
  auto* e = dynamic_cast<TVuzSeriesEvent*>(&event);
  if (!e || (e->kind != TVuzSeriesEvent::Added && e->kind != TVuzSeriesEvent::Removed &&
             e->kind != TVuzSeriesEvent::OrderChanged)) {
    return;
  }
  // Such an event about the edited series itself only drops the pending mark; the lists are
  // refilled for events about other series.
  if (e->Series && e->Series == static_cast<PanelSeries*>(EditedSeries())) {
    bApply_->setEnabled(false);
  } else {
    // A series being removed is still its owner's child.
    leaving_ = e->kind == TVuzSeriesEvent::Removed ? e->Series : nullptr;
    FillSourceLists();
    leaving_ = nullptr;
  }
}

// ---- Option pages.

TBaseFunctionEditor::TBaseFunctionEditor(QWidget* parent, const char* className)
    : TChartEditorForm(parent, className) {
  resize(312, 213);
}

// A function attached by FormCloseQuery takes precedence, because the tag was set before it
// existed.
TVuzFunction* TBaseFunctionEditor::EditedFunction() const {
  if (created_) return created_;
  return dynamic_cast<TVuzFunction*>(Tag());
}

void TBaseFunctionEditor::FormShow() {
  loading_ = true;
  // Pages load only when a function exists, so LoadFromFunction can use it without a test.
  if (EditedFunction()) LoadFromFunction();
  loading_ = false;
}

void TBaseFunctionEditor::Changed() {
  // Climbs the parents to the nearest source editor and enables its Apply button; a page outside
  // such an editor does nothing.
  for (QObject* o = parent(); o; o = o->parent()) {
    if (auto* owner = dynamic_cast<TBaseSourceEditor*>(o)) {
      owner->BApply()->setEnabled(true);
      return;
    }
  }
}

bool TBaseFunctionEditor::FormCloseQuery() {
  TVuzFuncEditor* owner = nullptr;
  for (QObject* o = parent(); o && !owner; o = o->parent()) owner = dynamic_cast<TVuzFuncEditor*>(o);
  TChartSeries* series = owner ? owner->EditedSeries() : nullptr;
  TVuzFunction* f = EditedFunction();
  // If a class is chosen but the series has no function yet, one is attached now and remembered in
  // created_, so ApplyToFunction has something to write to.
  if (!f && series && owner->ChosenClass()) {
    f = AttachNewFunction(*series, *owner->ChosenClass());
    created_ = f;
  }
  if (!f) return true;
  f->BeginUpdate();
  const Finally end([f] { f->EndUpdate(); });
  ApplyToFunction();
  return true;
}

TVuzFunctionEditor::TVuzFunctionEditor(QWidget* parent)
    : TBaseFunctionEditor(parent, "TVuzFunctionEditor") {
  auto* lStyle = new TRightLabel(QStringLiteral("&Calculate using:"), this, 90, 9);
  cbStyle_ = Placed(new QComboBox(this), "CBStyle", {96, 5, 145, 21});
  // The items must stay in the order of PeriodChoice, since the index is cast straight to it; the
  // alignment items below depend on TFunctionPeriodAlign in the same way.
  cbStyle_->addItems({QStringLiteral("All points"), QStringLiteral("Every number of points"),
                      QStringLiteral("Every range")});
  lStyle->setBuddy(cbStyle_);
  auto* lNum = new TRightLabel(QStringLiteral("&Number of points:"), this, 90, 38);
  eNum_ = Placed(new QLineEdit(QStringLiteral("0"), this), "ENum", {96, 34, 65, 21});
  eNum_->setEnabled(false);
  lNum->setBuddy(eNum_);
  bChange_ = Placed(new QPushButton(QStringLiteral("&Change..."), this), "BChange", {170, 32, 75, 25});
  bChange_->setEnabled(false);
  auto* lAlign = new TRightLabel(QStringLiteral("&Alignment:"), this, 90, 65);
  cbAlign_ = Placed(new QComboBox(this), "CBAlign", {96, 61, 145, 21});
  cbAlign_->addItems({QStringLiteral("First"), QStringLiteral("Center"), QStringLiteral("Last")});
  lAlign->setBuddy(cbAlign_);
  QObject::connect(cbStyle_, &QComboBox::activated, this, [this] { CBStyleChange(); });
  QObject::connect(eNum_, &QLineEdit::textEdited, this, [this] { Changed(); });
  QObject::connect(cbAlign_, &QComboBox::activated, this, [this] { Changed(); });
  QObject::connect(bChange_, &QPushButton::clicked, this, [this] { BChangeClick(); });
}

void TVuzFunctionEditor::LoadFromFunction() {
  TVuzFunction* f = EditedFunction();
  const bool moving = dynamic_cast<TVuzMovingFunction*>(f) != nullptr;
  cbStyle_->setCurrentIndex(static_cast<int>(
      PeriodChoiceOf(f->PeriodStyle() == psRange, moving, f->Period())));
  cbAlign_->setCurrentIndex(static_cast<int>(f->PeriodAlign()));
  CBStyleChange();
}

void TVuzFunctionEditor::CBStyleChange() {
  // No selection, index -1, counts as the first choice.
  const auto choice = static_cast<PeriodChoice>(std::max(0, cbStyle_->currentIndex()));
  eNum_->setEnabled(choice != PeriodChoice::AllPoints);
  bChange_->setEnabled(choice == PeriodChoice::Range);
  const TVuzFunction* f = EditedFunction();
  // The text is rebuilt from the period stored in the function, so a number typed but not yet
  // applied is lost when the style changes.
  eNum_->setText(FuncText(PeriodText(choice, f ? f->Period() : 0)));
  if (eNum_->isEnabled()) eNum_->setFocus();
  Changed();
}

void TVuzFunctionEditor::BChangeClick() {
  TVuzFunction* f = EditedFunction();
  TAxisIncrement dialog(this);
  const TChartSeries* series = f ? f->ParentSeries() : nullptr;
  const auto* source = series ? dynamic_cast<const TChartSeries*>(series->DataSource()) : nullptr;
  // The step is edited as a date-time only if the function's series has a series as its data
  // source and that one's X values are dates.
  dialog.DateTimeMode = source && source->XValues().DateTime();
  dialog.ExactSteps = true;
  dialog.IncrementValue = f ? f->Period() : 0;
  dialog.StepIndex = DateTimeStepIndex(dialog.IncrementValue);
  dialog.setWindowTitle(FuncText(Text(EngineText::PeriodRange)));
  TranslateChartDialog(&dialog);
  if (RunModalDialog(dialog) == QDialog::Accepted) {
    // The result only goes into the text field; the function gets it on Apply, when
    // ApplyToFunction reads the text back.
    eNum_->setText(FuncText(PeriodText(PeriodChoice::Range, dialog.IncrementValue)));
    Changed();
  }
}

void TVuzFunctionEditor::ApplyToFunction() {
  TVuzFunction* f = EditedFunction();
  f->SetPeriodAlign(static_cast<TFunctionPeriodAlign>(std::max(0, cbAlign_->currentIndex())));
  // The first two styles are both stored as psNumPoints; only the period tells them apart when the
  // page is loaded again.
  f->SetPeriodStyle(cbStyle_->currentIndex() == static_cast<int>(PeriodChoice::Range) ? psRange
                                                                                     : psNumPoints);
  // A negative period is stored as 0: -3 becomes 0, while 2.5 stays 2.5.
  f->SetPeriod(std::max(0.0, PeriodFromText(eNum_->text().toStdString())));
}

void RegisterFunctionEditors() {
  RegisterEditorForm("TVuzFunctionEditor", [](QWidget* parent) { return new TVuzFunctionEditor(parent); });
}

TVuzFuncEditor* EmbedFunctionEditor(QWidget& parent, TChartSeries* series) {
  // Has to run before the form is embedded, as its option pages are created by their registered
  // class name.
  RegisterFunctionEditors();
  auto* editor = new TVuzFuncEditor(&parent);
  TranslateChartDialog(editor);
  // The series becomes the form's tag, which is where EditedSeries finds it; the parent owns the
  // returned editor.
  EmbedEditorForm(*editor, parent, series);
  editor->move(0, 0);
  return editor;
}

}  // namespace tarv::chart
