#include "app/form_text.h"
#include "app/cable_tab.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QPalette>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>
#include <exception>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/tool_button.h"
#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "chart/chart_series_styles.h"
#include "files/relief_file.h"
#include "grid/ext_string_grid.h"
#include "instruments/switch_modes.h"
#include "instruments/viviro_measurement.h"
#include "model/messages.h"
#include "model/relief.h"
#include "model/undo_history.h"
#include "platform/big_block_allocator.h"
#include "platform/memory_return.h"
#include "widgets/split_panel.h"
#include "platform/ui_language.h"
#include "widgets/status_panel.h"

namespace tarv {

namespace {

// Watches the program's events for the undo timer: every event that can run a
// command marks the model as possibly changed. The ones an idle window receives
// run none: paints and layouts, children coming and going, the timer's own tick,
// Qt's internal timers (the caret's blink, animations) while no mouse button is
// held (a held button's timers repeat a spin box's step, say), and the notices of
// the window coming back to the front.
class UndoTickActivity final : public QObject {
 public:
  UndoTickActivity(QObject* parent, QTimer* timer, bool& activity, bool& fired, bool& asleep)
      : QObject(parent), timer_(timer), activity_(activity), fired_(fired), asleep_(asleep) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Timer:
        if (watched == timer_) {
          fired_ = true;
          return false;
        }
        if (qobject_cast<QTimer*>(watched) == nullptr && !watched->inherits("QSingleShotTimer") &&
            QGuiApplication::mouseButtons() == Qt::NoButton)
          return false;
        break;
      case QEvent::MouseMove:
      case QEvent::HoverMove:
      case QEvent::HoverEnter:
      case QEvent::HoverLeave:
      case QEvent::Enter:
      case QEvent::Leave:
      case QEvent::ToolTip:
      case QEvent::StatusTip:
      case QEvent::CursorChange:
        // The pointer passing over the window runs no command; with a button held
        // it may drag one (a selection, a point).
        if (QGuiApplication::mouseButtons() == Qt::NoButton) return false;
        break;
      case QEvent::Paint:
      case QEvent::UpdateRequest:
      case QEvent::UpdateLater:
      case QEvent::LayoutRequest:
      case QEvent::Polish:
      case QEvent::PolishRequest:
      case QEvent::ChildAdded:
      case QEvent::ChildPolished:
      case QEvent::ChildRemoved:
      case QEvent::Expose:
        return false;
      // Notices of what already happened to a widget or window: moved, sized, shown,
      // restyled, retitled, its native window made. The window becoming the active
      // one is such a notice too (its deactivation is not: it closes an open editor).
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::ShowToParent:
      case QEvent::ZOrderChange:
      case QEvent::WindowTitleChange:
      case QEvent::WindowIconChange:
      case QEvent::IconTextChange:
      case QEvent::ToolTipChange:
      case QEvent::EnabledChange:
      case QEvent::ReadOnlyChange:
      case QEvent::MouseTrackingChange:
      case QEvent::ContentsRectChange:
      case QEvent::PaletteChange:
      case QEvent::FontChange:
      case QEvent::StyleChange:
      case QEvent::LayoutDirectionChange:
      case QEvent::LanguageChange:
      case QEvent::LocaleChange:
      case QEvent::ApplicationFontChange:
      case QEvent::ApplicationPaletteChange:
      case QEvent::ApplicationLayoutDirectionChange:
      case QEvent::ApplicationWindowIconChange:
      case QEvent::ThemeChange:
      case QEvent::DynamicPropertyChange:
      case QEvent::ActionAdded:
      case QEvent::ActionChanged:
      case QEvent::ActionRemoved:
      case QEvent::ParentAboutToChange:
      case QEvent::ParentChange:
      case QEvent::Create:
      case QEvent::WinIdChange:
      case QEvent::PlatformSurface:
      case QEvent::ScreenChangeInternal:
      case QEvent::InputMethodQuery:
      case QEvent::WindowActivate:
      case QEvent::ActivationChange:
      case QEvent::ApplicationStateChange:
        return false;
      case QEvent::FocusIn:
        // A window taking the focus hands it to a widget, whose own focus event is
        // judged here. A button acts on a click or a key, which count; the grids and
        // editors act on being entered.
        if (watched->isWindowType() || qobject_cast<QAbstractButton*>(watched)) return false;
        break;
      case QEvent::MetaCall:
        // Queued calls to scroll areas (the grids, their headers), scroll bars and
        // line edits are Qt's upkeep of them (scroll bars shown or hidden, sections
        // counted, the caret) and the grids' own sizing; no command is queued to them.
        if (qobject_cast<QAbstractScrollArea*>(watched) || qobject_cast<QAbstractSlider*>(watched) ||
            qobject_cast<QLineEdit*>(watched))
          return false;
        break;
      default:
        break;
    }
    // The style's animations (a control fading as the pointer passes) run no command;
    // nor does the style itself.
    if (watched->inherits("QAbstractAnimation") || watched->inherits("QAnimationTimer") ||
        watched->inherits("QUnifiedTimer") || watched->inherits("QAnimationDriver") ||
        qobject_cast<QStyle*>(watched))
      return false;
    activity_ = true;
    if (asleep_) {
      // The timer slept through the idle time: it ticks again, its first tick a
      // whole interval after this event, as a running timer's would be at most.
      asleep_ = false;
      timer_->start();
    }
    return false;
  }

 private:
  QTimer* timer_;
  bool& activity_;
  bool& fired_;
  bool& asleep_;
};

// Image indices of the cable view button: 7 shows the chart on the cable tab.
constexpr int kChartOnCableTab = 7;
constexpr int kChartBesideProtocol = 8;

// The widest of a column's number texts: the longest, and of those alike in length
// the one with the most digits (a sign or a point is narrower).
class WidestNumberTexts {
 public:
  explicit WidestNumberTexts(std::size_t columns) : texts_(columns), ranks_(columns, 0) {}
  void Add(std::size_t column, const std::string& text) {
    const std::size_t rank = 2 * text.size() - static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
                                                 return c < '0' || c > '9';
                                               }));
    if (rank > ranks_[column]) {
      ranks_[column] = rank;
      texts_[column] = text;
    }
  }
  // Each shown column from real column `first` to `last` grows to show its widest
  // text whole: a coordinate far from the others shows all its digits, not "9999…".
  void Fit(grid::TExtStringGrid& g, int first, int last) const {
    for (int c = first; c <= last; ++c) {
      const std::string& text = texts_[static_cast<std::size_t>(c)];
      if (!text.empty() && !g.IsHiddenColumn(c)) g.FitColumnToTexts(g.RealToDisplayColumn(c), {text});
    }
  }

 private:
  std::vector<std::string> texts_;
  std::vector<std::size_t> ranks_;
};

grid::TExtStringGrid* NewElectrodeGrid(QWidget* parent, const char* name, const StringList& headers) {
  auto* g = new grid::TExtStringGrid(parent);
  g->setObjectName(name);
  g->SetColCount(static_cast<int>(headers.size()));
  g->SetRowCount(2);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  g->Options |= grid::goEditing | grid::goColSizing;
  // A text cut short in its cell shows whole in the hint.
  g->HintShowLargeText = true;
  g->SetColumnHeaders(headers);
  for (int c = 0; c < g->StoredColCount(); ++c) {
    g->SetColWidths(c, c == 0 ? 34 : 46);
    g->FitColumnToTexts(c, {});  // the header whole ("Комментарий")
  }
  g->OnGetAlignment = [](grid::TGetAlignmentArgs& a) {
    a.HAlign = grid::taCenter;
    a.VAlign = grid::vtaCenter;
  };
  return g;
}

}  // namespace

// Counts a running command, so that the undo timer firing inside its prompts
// takes no snapshot of a half-done change.
struct CableTab::Busy {
  explicit Busy(CableTab& t) : tab(t) { ++tab.busy_; }
  ~Busy() { --tab.busy_; }
  CableTab& tab;
};

CableTab::CableTab(TForm1& form, QWidget* cablePage, QWidget* protocolPage)
    : QObject(&form), form_(form), protocolPage_(protocolPage) {
  setObjectName("CableTab");
  BuildControls(cablePage, protocolPage);
  FillCableGrid();
  FillProfileElectrodeGrid();
}

void CableTab::BuildControls(QWidget* page, QWidget* protocolPage) {
  auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());
  // The input controls the shell laid out move into the split's top-left pane.
  QLayout* form = nullptr;
  for (int i = pageLayout->count() - 1; i >= 1; --i) {
    QLayoutItem* item = pageLayout->itemAt(i);
    if (item->layout() && !form) {
      form = item->layout();
      pageLayout->removeItem(item);
    } else if (item->spacerItem()) {
      delete pageLayout->takeAt(i);
    }
  }
  split_ = new TabcTriSplit(page);
  split_->setObjectName("abcTriSplit1");
  split_->BeginLoading();
  split_->resize(762, 424);
  split_->SetLayout(tslRightTopBottom);
  split_->SetSplitHPos(358);
  split_->SetSplitVPos(219);
  for (int i = 0; i < 3; ++i) new TabcSplitPane(split_);
  split_->EndLoading();
  pageLayout->addWidget(split_, 1);
  auto* controlsLayout = new QVBoxLayout(split_->GetPane(0));
  if (form) controlsLayout->addLayout(form);
  controlsLayout->addStretch();
  chartPane_ = split_->GetPane(1);
  new QVBoxLayout(chartPane_);
  BuildChart();
  auto* gridLayout = new QVBoxLayout(split_->GetPane(2));
  gridLayout->setContentsMargins(0, 0, 0, 0);

  grid3_ = NewElectrodeGrid(split_->GetPane(2), "ExtStringGrid3",
                            {"#", "X", "Y", "Z", U("инд").toStdString(), U("внш").toStdString(),
                             U("выс").toStdString()});
  gridLayout->addWidget(grid3_);
  grid3_->SetPrompt(&form_.prompt());
  grid3_->OnCanEditCell = [this](grid::TCanEditCellArgs& a) {
    // The configuration lock makes the cable grid refuse edits.
    a.CanEdit = a.CanEdit && !Locked() && CanEditCableCell(a.ACol, SurveyType());
  };
  grid3_->OnEditRefused = [this](int, int col) {
    if (Locked() && CanEditCableCell(col, SurveyType())) form_.SayProtocolLocked();
  };
  grid3_->OnEditDropped = [this](int, int) { form_.EditDropped(); };
  grid3_->OnCellValidate = [this](int c, int r, std::string& v, bool& valid) {
    ExtStringGrid3CellValidate(c, r, v, valid);
  };
  grid3_->OnCheckBoxClick = [this](int c, int r, bool s) { ExtStringGrid3CheckBoxClick(c, r, s); };
  grid3_->OnMouseDown = [this](grid::TMouseButton b, grid::TShiftState s, int x, int y) {
    ExtStringGrid3MouseDown(b, s, x, y);
  };
  grid3_->OnGetCellColor = [this](grid::TGetCellColorArgs& a) {
    if (a.ARow >= 1 && !duplicates_.IsUnique(static_cast<std::size_t>(a.ARow - 1))) a.AFont.Color = clRed;
  };
  grid3_->OnCellChanging = [this](grid::TCellChangingArgs& a) {
    if (a.NewRow != a.OldRow) DrawCable(a.NewRow - 1);
  };

  grid2_ = NewElectrodeGrid(protocolPage, "ExtStringGrid2",
                            {"#", "X", "Y", "Z", U("инд").toStdString(), U("Комментарий").toStdString()});
  grid2_->SetPrompt(&form_.prompt());
  grid2_->OnCanEditCell = [](grid::TCanEditCellArgs& a) {
    a.CanEdit = a.CanEdit && CanEditElectrodeGridCell(a.ACol);
  };
  grid2_->OnEditDropped = [this](int, int) { form_.EditDropped(); };
  grid2_->OnCellValidate = [this](int, int r, std::string& v, bool& valid) {
    valid = true;
    if (SetElectrodeComment(form_.model(), r, v)) form_.model().MarkDataChanged();
    form_.EditAccepted();
  };
  static_cast<QVBoxLayout*>(protocolPage->layout())->addWidget(grid2_, 1);

  popup3_ = new QMenu(grid3_);
  popup3_->setObjectName("PopupMenu3");
  auto* n87 = popup3_->addAction(QStringLiteral("Интерполировать значение"));
  n87->setObjectName("N87");
  auto* n01 = popup3_->addAction(QStringLiteral("Интерполировать все 0"));
  n01->setObjectName("N01");
  // No exception reaches the event loop; a command that changes the survey takes
  // its undo step first.
  auto guarded = [this](auto f, bool changesSurvey = false) {
    return [this, f, changesSurvey] {
      try {
        if (changesSurvey) TakeUndoStep();
        (this->*f)();
      } catch (const std::exception& e) {
        form_.prompt().Message(e.what());
      }
    };
  };
  connect(n87, &QAction::triggered, this, guarded(&CableTab::N87Click, true));
  connect(n01, &QAction::triggered, this, guarded(&CableTab::N01Click, true));

  if (auto* file = form_.findChild<QMenu*>("N6")) {
    auto* n67 = new QAction(QStringLiteral("Импорт рельефа"), file);
    n67->setObjectName("N67");
    file->insertAction(form_.findChild<QAction*>("N14"), n67);
    connect(n67, &QAction::triggered, this, guarded(&CableTab::N67Click, true));
  }

  // The rotate button joins the cable tab's buttons, the undo button the main toolbar.
  auto* buttons = qobject_cast<QHBoxLayout*>(pageLayout->itemAt(0)->layout());
  auto* rotate = NewToolButton(page, "abcToolbarButton10", "Повернуть косу на 180 градусов", QStyle::SP_BrowserReload);
  if (buttons) buttons->insertWidget(buttons->count() - 1, rotate);
  auto* undo =
      NewToolButton(&form_, "abcToolbarButton5", "Отменить последнее изменение", QStyle::SP_ArrowBack);
  if (auto* bar = form_.findChild<QToolBar*>("ToolBar1")) bar->addWidget(undo);

  surveyTypes_ = form_.findChild<QComboBox*>("ComboBox1");
  profiles_ = form_.findChild<QComboBox*>("ComboBox8");
  electrodeCount_ = form_.findChild<QSpinBox*>("SpinEdit1");
  viewButton_ = form_.findChild<QToolButton*>("abcToolbarButton9");
  viewButton_->setProperty("ImageIndex", kChartOnCableTab);

  auto click = [this, &guarded](const char* name, void (CableTab::*f)(), bool changesSurvey = false) {
    if (auto* b = form_.findChild<QToolButton*>(name))
      connect(b, &QToolButton::clicked, this, guarded(f, changesSurvey));
  };
  click("SpeedButton18", &CableTab::SpeedButton18Click, true);
  click("SpeedButton19", &CableTab::SpeedButton19Click, true);
  click("SpeedButton20", &CableTab::SpeedButton20Click, true);
  click("SpeedButton27", &CableTab::SpeedButton27Click, true);
  click("SpeedButton10", &CableTab::SpeedButton10Click);
  click("SpeedButton11", &CableTab::SpeedButton11Click);
  click("SpeedButton21", &CableTab::SpeedButton21Click, true);
  click("abcToolbarButton5", &CableTab::abcToolbarButton5Click);
  click("abcToolbarButton9", &CableTab::abcToolbarButton9Click);
  click("abcToolbarButton10", &CableTab::abcToolbarButton10Click, true);
  connect(surveyTypes_, &QComboBox::currentIndexChanged, this, guarded(&CableTab::ComboBox1Change));
  connect(profiles_, &QComboBox::activated, this, guarded(&CableTab::ComboBox8Change));
  connect(form_.mainPages(), &QTabWidget::currentChanged, this, [this, page, guarded](int index) {
    if (form_.mainPages()->widget(index) == page) guarded(&CableTab::TabSheet2Show)();
  });
  if (auto* timer2 = form_.findChild<QTimer*>("Timer2")) {
    undoTimer_ = timer2;
    activity_ = new UndoTickActivity(this, timer2, modelMayDiffer_, timerFired_, undoTimerAsleep_);
    QCoreApplication::instance()->installEventFilter(activity_);
    connect(timer2, &QTimer::timeout, this, guarded(&CableTab::Timer2Tick));
    timer2->start();
  }
  ComboBox1Change();
}

// ---------------------------------------------------------------------------
// Control states.

int CableTab::SurveyType() const { return surveyTypes_->currentIndex() < 0 ? 0 : surveyTypes_->currentIndex(); }

int CableTab::CurrentGridRow() const { return grid3_->Row; }

bool CableTab::Locked() const { return form_.ProtocolLocked(); }

CableControls CableTab::GatherCableControls() const {
  CableControls c;
  c.electrodeCount = electrodeCount_->value();
  c.spacingText = form_.findChild<QLineEdit*>("Edit1")->text().toStdString();
  c.remotePairs = form_.findChild<QSpinBox*>("SpinEdit13")->value();
  c.surveyType = SurveyType();
  c.switchMode = form_.switchMode().Mode();
  return c;
}

CableEditControls CableTab::GatherEditControls() const {
  CableEditControls c;
  c.surveyType = SurveyType();
  c.switchMode = form_.switchMode().Mode();
  c.spacingText = form_.findChild<QLineEdit*>("Edit1")->text().toStdString();
  c.locked = Locked();
  return c;
}

// ---------------------------------------------------------------------------
// Refreshing.

void CableTab::FillProtocol(int mode) {
  if (fillProtocolGrid) fillProtocolGrid(mode);
}

void CableTab::AfterCableChange() {
  form_.UpdateStatusLine();
  form_.findChild<QLineEdit*>("Edit9")->setText(
      U(DefaultProtocolName(form_.model().Electrodes, form_.switchMode().Mode()) + ".txt"));
}

void CableTab::ApplyChanges(ModelChanges changes, int electrodeCount) {
  if (changes.Has(Change::Profiles) && form_.model().Profiles.empty()) RefillProfileBox(-1);
  if (changes.Has(Change::RowSet)) FillProtocol(0);
  DrawCable(-1);
  FillCableGrid();
  FillProfileElectrodeGrid();
  if (electrodeCount >= 0) electrodeCount_->setValue(electrodeCount);
  AfterCableChange();
}

void CableTab::FillCableGrid() {
  const elecarray& el = form_.model().Electrodes;
  duplicates_ = DuplicateElectrodes(el);
  grid::TGridUpdateLock lock(*grid3_);
  grid3_->SetRowCount(ElectrodeGridRowCount(el.size()));
  grid3_->ClearRowCells(1);
  if (el.empty()) grid3_->RemoveCellCheckBox(cablecol::Remote, 1);
  WidestNumberTexts widest(cablecol::Count);
  for (std::size_t i = 0; i < el.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const CableGridRow texts = CableGridRowTexts(el[i], i);
    for (int c = 0; c < cablecol::Count; ++c) {
      if (c == cablecol::Remote) continue;
      grid3_->SetCell(c, row, texts.texts[static_cast<std::size_t>(c)]);
      widest.Add(static_cast<std::size_t>(c), texts.texts[static_cast<std::size_t>(c)]);
    }
    bool state = false;
    if (grid3_->GetCheckBoxState(cablecol::Remote, row, state)) {
      if (state != texts.remote) grid3_->SetCellChecked(cablecol::Remote, row, texts.remote);
    } else {
      grid3_->AddCheckBoxCell(cablecol::Remote, row, texts.remote);
    }
  }
  widest.Fit(*grid3_, cablecol::X, cablecol::Label);
  widest.Fit(*grid3_, cablecol::Elevation, cablecol::Elevation);
}

void CableTab::FillProfileElectrodeGrid() {
  const elecarray& el = form_.model().Electrodes;
  grid::TGridUpdateLock lock(*grid2_);
  grid2_->SetRowCount(ElectrodeGridRowCount(el.size()));
  for (int c = 0; c < 4; ++c) grid2_->SetCell(c, 1, "");
  WidestNumberTexts widest(6);
  for (std::size_t i = 0; i < el.size(); ++i) {
    const auto texts = ElectrodeGridRowTexts(el[i], i);
    for (int c = 0; c < 6; ++c) {
      grid2_->SetCell(c, static_cast<int>(i) + 1, texts[static_cast<std::size_t>(c)]);
      widest.Add(static_cast<std::size_t>(c), texts[static_cast<std::size_t>(c)]);
    }
  }
  // X .. the number: the comment keeps its width, its whole text in the hint.
  widest.Fit(*grid2_, 1, 4);
}

void CableTab::DrawCable(int marked) {
  elecarray& el = form_.model().Electrodes;
  ComputeChainage(el);
  plan_ = PlanCableChart(el, SurveyType(), marked, CurrentGridRow(),
                         viewButton_->property("ImageIndex").toInt() == kChartOnCableTab);
  PlotCable();
  if (cableRedrawn) cableRedrawn();
  // The marking of the profile's electrodes may have changed with the drawing.
  form_.StatusLineStale();
}

void CableTab::SurveyReplaced() {
  Busy busy(*this);
  // The loaded marking stays; the box lists the loaded profiles.
  RefillProfileBox(form_.model().Profiles.empty() ? -1 : 0);
  if (!form_.model().Profiles.empty()) ColourProfileBox(ProfileHasRows(form_.model().Measurements, 0));
  DrawCable(-1);
  FillCableGrid();
  FillProfileElectrodeGrid();
  // The protocol name is the loader's to set.
  form_.UpdateStatusLine();
}

void CableTab::OfferNumberingFromOne() {
  if (!tarv::OfferNumberingFromOne(form_.model().Electrodes, form_.prompt())) return;
  Busy busy(*this);
  // The protocol grid names the rows' electrodes by their numbers too.
  ApplyChanges(Change::Electrodes | Change::RowSet);
}

void CableTab::ShowRenumberedCable() {
  Busy busy(*this);
  // The protocol grid names the rows' electrodes by their numbers too.
  ApplyChanges(Change::Electrodes | Change::RowSet);
}

void CableTab::RefillProfileBox(int index) {
  profiles_->clear();
  const int n = static_cast<int>(form_.model().Profiles.size());
  for (int p = 1; p <= n; ++p) profiles_->addItem(QString::number(p));
  profiles_->setCurrentIndex(n == 0 ? -1 : std::clamp(index, 0, n - 1));
}

void CableTab::ColourProfileBox(bool hasRows) {
  QPalette p = profiles_->palette();
  const QColor window = profiles_->style()->standardPalette().color(QPalette::Base);
  p.setColor(QPalette::Base, hasRows ? window : QColor(Qt::blue));
  p.setColor(QPalette::Button, hasRows ? profiles_->style()->standardPalette().color(QPalette::Button)
                                       : QColor(Qt::blue));
  profiles_->setPalette(p);
}

// ---------------------------------------------------------------------------
// Cable commands.

void CableTab::SpeedButton18Click() {
  // A new cable replaces the survey.
  if (!form_.AskToKeepChanges()) return;
  // A cable laid out on an empty survey is where a survey starts, made again with a
  // click: nothing of it to save until the user changes it.
  const bool fromNothing = form_.model().Electrodes.empty() && form_.model().Measurements.empty() &&
                           !form_.SurveyChangedSinceSave();
  Busy busy(*this);
  const CableResult r = NewCable(form_.model(), GatherCableControls(), form_.prompt());
  if (!r.done) return;
  ApplyChanges(r.changes);
  if (fromNothing) form_.MarkSurveySaved();
}

void CableTab::SpeedButton19Click() {
  Busy busy(*this);
  const int row = form_.model().Electrodes.empty() ? 1 : std::max(1, CurrentGridRow());
  const CableResult r = InsertElectrode(form_.model(), row, form_.switchMode().Mode(), form_.prompt());
  if (r.done) ApplyChanges(r.changes, r.electrodeCount);
}

void CableTab::SpeedButton20Click() {
  Busy busy(*this);
  if (form_.model().Electrodes.empty()) return;
  const CableResult r = DeleteElectrode(form_.model(), std::max(1, CurrentGridRow()), form_.prompt());
  if (r.done) ApplyChanges(r.changes, static_cast<int>(form_.model().Electrodes.size()));
}

void CableTab::SpeedButton27Click() {
  Busy busy(*this);
  const CableResult r = SortElectrodes(form_.model());
  if (!r.done) return;
  if (!form_.model().Measurements.empty()) FillProtocol(0);
  ApplyChanges(r.changes);
}

void CableTab::ComboBox1Change() {
  if (SurveyTypeHasY(SurveyType()))
    grid3_->ShowHiddenColumn(cablecol::Y);
  else if (!grid3_->IsHiddenColumn(cablecol::Y))
    grid3_->HideColumn(cablecol::Y);
  // The chart plots other coordinates for each type.
  DrawCable(-1);
}

// ---------------------------------------------------------------------------
// The cable grid's events (real columns).

void CableTab::ExtStringGrid3CellValidate(int col, int row, std::string& value, bool& valid) {
  Busy busy(*this);
  if (row < 1 || static_cast<std::size_t>(row) > form_.model().Electrodes.size()) return;
  const CellEditResult r = ValidateCableCell(form_.model(), row, col, value, GatherEditControls());
  valid = r.accepted;
  if (r.refillProtocolGrid) FillProtocol(0);
  if (!r.accepted) {
    // The grid puts the old text back and opens the editor again; the status line
    // says why.
    if (!r.reason.empty()) form_.SayEditRefused(r.reason);
    return;
  }
  form_.EditAccepted();
  // The cell shows what the electrode holds now, as the grid writes it ("1e3" as 1000).
  value = CableGridRowTexts(form_.model().Electrodes[static_cast<std::size_t>(row - 1)],
                            static_cast<std::size_t>(row - 1))
              .texts[static_cast<std::size_t>(col)];
  DrawCable(-1);
  FillCableGrid();
  FillProfileElectrodeGrid();
  AfterCableChange();
}

void CableTab::ExtStringGrid3CheckBoxClick(int col, int row, bool state) {
  if (col != cablecol::Remote || row < 1 || static_cast<std::size_t>(row) > form_.model().Electrodes.size())
    return;
  TakeUndoStep();
  Busy busy(*this);
  const ModelChanges changes = SetElectrodeRemote(form_.model(), row, state, form_.prompt());
  if (changes.Any()) ApplyChanges(changes);
  AfterCableChange();
}

void CableTab::ExtStringGrid3MouseDown(int button, int shift, int x, int y) {
  if (button != grid::mbRight) return;
  const grid::TGridCoord hit = grid3_->GridCellAtPixel(x, y);
  if (hit.X < 0 || hit.Y < 0) return;
  // The click may fill a column from the clicked electrode on.
  TakeUndoStep();
  Busy busy(*this);
  const RightClickResult r = CableGridRightClick(form_.model(), hit.Y, hit.X, (shift & grid::ssShift) != 0,
                                                 GatherEditControls(), form_.prompt());
  if (!r.handled) {
    // Ignored while the protocol is locked: the user is told why.
    form_.SayProtocolLocked();
    return;
  }
  if (r.openElevationPopup) {
    popupElectrode_ = r.popupElectrode;
    popup3_->popup(QCursor::pos());
    return;
  }
  ApplyChanges(r.changes, static_cast<int>(form_.model().Electrodes.size()));
}

// ---------------------------------------------------------------------------
// Relief and elevations.

void CableTab::N67Click() {
  Busy busy(*this);
  std::filesystem::path path;
  if (reliefFileName_) {
    path = *reliefFileName_;
  } else {
    // The program's file dialog, which matches its filter whatever the letter case.
    FileDialogRequest request;
    request.Kind = FileDialogKind::Open;
    request.Filter = InUiLanguage("Файл с топографией|*.txt", "Topography file|*.txt");
    const FileDialogResult r = form_.fileCommands().chooser().Execute(request);
    if (!r.Accepted || r.Files.empty()) return;
    path = r.Files.front();
  }
  std::vector<ReliefPoint> points;
  const Status s = ReadReliefFile(path, form_.model().Electrodes.size(), points);
  if (!s.ok()) {
    form_.prompt().Message(s.message());
    return;
  }
  ApplyChanges(ImportRelief(form_.model(), points, form_.prompt(), path.filename().string()));
}

void CableTab::N87Click() {
  Busy busy(*this);
  if (popupElectrode_ >= form_.model().Electrodes.size()) return;
  ApplyChanges(InterpolateElevation(form_.model(), popupElectrode_));
}

void CableTab::N01Click() {
  Busy busy(*this);
  ApplyChanges(InterpolateAllZeroElevations(form_.model()));
}

// ---------------------------------------------------------------------------
// Profiles.

void CableTab::SpeedButton10Click() {
  marking_.ToggleReplace();
  SetFlat(form_.findChild<QToolButton*>("SpeedButton10"), !marking_.ReplaceOn());
  SetFlat(form_.findChild<QToolButton*>("SpeedButton11"), !marking_.AddOn());
}

void CableTab::SpeedButton11Click() {
  marking_.ToggleAdd();
  SetFlat(form_.findChild<QToolButton*>("SpeedButton10"), !marking_.ReplaceOn());
  SetFlat(form_.findChild<QToolButton*>("SpeedButton11"), !marking_.AddOn());
}

void CableTab::Chart1ClickSeries(int index, bool rightButton) {
  Busy busy(*this);
  if (form_.mainPages()->currentWidget() == protocolPage_) return;
  if (index < 0 || static_cast<std::size_t>(index) >= form_.model().Electrodes.size()) return;
  if (rightButton)
    ToggleElectrodeMark(form_.model(), static_cast<std::size_t>(index));
  else
    grid3_->SetGridCurrentRow(index + 1);
  DrawCable(-1);
}

bool CableTab::Chart1Zoom(const MarkRect& rect) {
  Busy busy(*this);
  if (!marking_.Selecting()) return false;
  ComputeChainage(form_.model().Electrodes);
  MarkElectrodesInRect(form_.model(), SurveyType(), rect, marking_);
  DrawCable(-1);
  return true;
}

void CableTab::Chart1MouseMove(double x, double y) {
  if (!pointerPanel_) pointerPanel_ = form_.findChild<QLabel*>("StatusBar1Panel1");
  StatusPanel::ShowPointer(pointerPanel_, U(CableChartMouseText(x, y)));
}

void CableTab::ShowProfileResult(const ProfileResult& r) {
  if (!r.done) return;
  form_.model().RegroupPending = true;
  ColourProfileBox(r.activeHasRows);
  auto* show = form_.findChild<QCheckBox*>("CheckBox9");
  if (r.activeProfile >= 0 && show && show->isChecked()) {
    FillProtocol(0);
    form_.services().RedrawDataView(form_.model().ViewMode, form_.model().DisplayParameter, false);
  }
  DrawCable(-1);
  form_.UpdateStatusLine();
}

void CableTab::SpeedButton21Click() {
  Busy busy(*this);
  const ProfileResult r = AddProfile(form_.model(), form_.prompt());
  if (!r.done) return;
  RefillProfileBox(r.activeProfile);
  ShowProfileResult(r);
}

void CableTab::ComboBox8Change() {
  Busy busy(*this);
  if (form_.model().Profiles.empty()) return;
  ShowProfileResult(ApplyActiveProfile(form_.model(), profiles_->currentIndex()));
}

void CableTab::abcToolbarButton10Click() {
  Busy busy(*this);
  const RotateResult r =
      RotateCable(form_.model(), SurveyType(), form_.switchMode().Tables().CurrentList);
  if (!r.done) return;
  form_.services().GroupRowsForGraphs();
  FillCableGrid();
  FillProfileElectrodeGrid();
  DrawCable(-1);
  if (r.sortProtocol) {
    if (sortProtocol)
      sortProtocol();
    else
      FillProtocol(0);
  }
  AfterCableChange();
}

// ---------------------------------------------------------------------------
// The chart's place and the undo history.

void CableTab::abcToolbarButton9Click() {
  const bool toProtocol = viewButton_->property("ImageIndex").toInt() == kChartOnCableTab;
  viewButton_->setProperty("ImageIndex", toProtocol ? kChartBesideProtocol : kChartOnCableTab);
  DrawCable(-1);
  // Beside the protocol only while the protocol tab is in front.
  const bool protocolShown = form_.mainPages()->currentWidget() == protocolPage_;
  PlaceChart(toProtocol && protocolShown ? ProtocolChartPane() : chartPane_);
}

void CableTab::ProtocolPageShown() {
  FillProfileElectrodeGrid();
  if (viewButton_->property("ImageIndex").toInt() != kChartBesideProtocol) return;
  PlaceChart(ProtocolChartPane());
  DrawCable(-1);
}

QWidget* CableTab::ProtocolChartPane() const {
  QWidget* pane = protocolChartPane ? protocolChartPane() : nullptr;
  return pane != nullptr ? pane : protocolPage_;
}

void CableTab::TabSheet2Show() {
  PlaceChart(chartPane_);
  series2_->ClearValues();
  DrawCable(-1);
}

// ---------------------------------------------------------------------------
// The cable chart.

void CableTab::BuildChart() {
  auto* chart = new chart::TChart(chartPane_);
  chart->Title().SetText({"Конфигурация кос"});
  // The electrodes are told apart by their marks, not by a legend.
  chart->Legend().SetVisible(false);
  chart1_ = chart;
  chart1_->setObjectName("Chart1");
  chart1_->setMouseTracking(true);
  chart1_->SetView3D(false);
  // The axis shows distances; the electrode numbers are the points' marks.
  chart1_->BottomAxis().SetLabelStyle(chart::talValue);
  chart1_->installEventFilter(this);
  chartPane_->layout()->addWidget(chart1_);
  series1_ = chart1_->AddSeriesOfClass<chart::TPointSeries>();
  series1_->setObjectName("Series1");
  series1_->Marks().SetVisible(true);
  series1_->Marks().SetStyle(chart::smsLabel);
  // Many electrodes on a narrow chart: a number only where it can be read.
  series1_->Marks().SetOnlyWhereFits(true);
  // An electrode outside the profile is a cross and a remote one a downward
  // triangle; the others take the series' own style, a circle unless the user
  // chose another, so that the editor's style box names what is drawn.
  series1_->Pointer().SetStyle(chart::psCircle);
  series1_->OnGetPointerStyle = [this](chart::TChartSeries&, int i) {
    // Series1GetPointerStyle
    const chart::TSeriesPointerStyle own = series1_->Pointer().Style();
    if (i < 0 || static_cast<std::size_t>(i) >= plan_.points.size()) return own;
    switch (plan_.points[static_cast<std::size_t>(i)].shape) {
      case CablePointShape::Cross: return chart::psCross;
      case CablePointShape::DownTriangle: return chart::psDownTriangle;
      case CablePointShape::Circle: break;
    }
    return own;
  };
  // Its style comes back from the settings file; "Default" returns to this one.
  chart::StoreDefaultSeriesStyle(*series1_);
  series2_ = chart1_->AddSeriesOfClass<chart::TPointSeries>();
  series2_->setObjectName("Series2");
  chart1_->OnClickSeries = [this](chart::TCustomAxisPanel&, chart::PanelSeries& s, int index,
                                  chart::TMouseButton button, chart::TShiftState, int, int) {
    if (&s != static_cast<chart::PanelSeries*>(series1_)) return;
    try {
      Chart1ClickSeries(index, button == chart::mbRight);
    } catch (const std::exception& e) {
      form_.prompt().Message(e.what());
    }
  };
  // The dragged rectangle selects with the scales it was drawn on; while a
  // selection button is on the chart does not zoom.
  chart1_->BeforeZoomHook = [this](chart::TCustomVuzPanelExtended& panel) {
    if (!marking_.Selecting()) return;
    const auto& z = panel.Zoom();
    MarkRect r{series1_->ScreenToXValue(z.X0), series1_->ScreenToYValue(z.Y0), series1_->ScreenToXValue(z.X1),
               series1_->ScreenToYValue(z.Y1)};
    try {
      panel.ZoomCancel = Chart1Zoom(r);
    } catch (const std::exception& e) {
      panel.ZoomCancel = true;
      form_.prompt().Message(e.what());
    }
  };
}

void CableTab::PlotCable() {
  series1_->ClearValues();
  series1_->CalcVisiblePoints = plan_.visibleRangeOnly;
  for (const CablePoint& p : plan_.points) {
    const TColor colour = p.colour == CablePointColour::Red ? clRed
                          : p.colour == CablePointColour::Blue ? clBlue
                                                               : clBlack;
    series1_->AddXYValue(p.x, p.y, p.label, colour);
  }
  chart::TChartAxis& left = chart1_->LeftAxis();
  left.SetInverted(plan_.leftInverted);
  // The numbers stand above their points. Where the axis runs down from its minimum
  // (every survey type but surface 2-D) the top row's numbers get their height inside
  // the plot: above it they covered the chart's title.
  left.SetMinimumOffset(plan_.leftInverted ? ElectrodeNumberHeight() : 0);
  if (plan_.left) {
    left.SetAutomatic(false);
    left.SetMinMax(plan_.left->minimum, plan_.left->maximum);
  } else {
    left.SetAutomatic(true);
  }
  chart1_->update();
}

int CableTab::ElectrodeNumberHeight() {
  chart::TSeriesMarks& marks = series1_->Marks();
  chart::TCanvas3D& canvas = chart1_->ChartCanvas();
  canvas.UseFont(marks.Font());
  const chart::TChartPen& frame = marks.Pen();
  return canvas.FontHeight() + (frame.Visible() ? 2 * frame.Width() : 1) + marks.ArrowLength();
}

void CableTab::PlaceChart(QWidget* pane) {
  if (chart1_->parentWidget() == pane) return;
  for (const QPointer<QWidget>& w : covered_)
    if (w) w->show();
  covered_.clear();
  // Beside the protocol the chart takes the place of the pane's electrode list (the
  // button shows the cable as a table or as a chart): sharing the pane, the list
  // would leave the chart no height.
  if (pane != chartPane_) {
    for (QWidget* w : pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w == chart1_ || w->isHidden() || w->isWindow()) continue;
      covered_.emplace_back(w);
      w->hide();
    }
  }
  chart1_->setParent(pane);
  if (auto* box = qobject_cast<QBoxLayout*>(pane->layout()))
    box->insertWidget(0, chart1_, 1);
  else
    pane->layout()->addWidget(chart1_);
  chart1_->show();
}

bool CableTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chart1_ && event->type() == QEvent::MouseMove && !plan_.points.empty()) {
    const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
    Chart1MouseMove(series1_->ScreenToXValue(p.x()), series1_->ScreenToYValue(p.y()));
  }
  return QObject::eventFilter(watched, event);
}

void CableTab::Timer2Tick() {
  const bool fired = timerFired_;
  timerFired_ = false;
  if (fired && !modelMayDiffer_) {
    // Nothing to compare: the timer sleeps until an event that can run a command,
    // so that an idle window is not woken every interval.
    undoTimer_->stop();
    undoTimerAsleep_ = true;
    return;
  }
  if (busy_ > 0) return;
  modelMayDiffer_ = false;
  Timer2Timer();
}

void CableTab::StopUndoTimer() {
  undoTimerAsleep_ = false;
  if (undoTimer_) undoTimer_->stop();
}

void CableTab::Timer2Timer() {
  if (busy_ > 0) return;
  // A step was taken: the command before it is over, and what it freed goes back.
  // Given back aside: on this tick the window would freeze while the kernel takes
  // the pages back.
  if (TakeHistorySnapshot(form_.model(), &form_.SavedRows())) {
    big_block::ReturnFreeMemoryAside();
  } else if (big_block::KeptBytes() > 0) {
    // A command that changed nothing watched (a merge that found no pair) still
    // freed its copies of the table; a block kept for the next one would be held
    // for as long as the window stays idle.
    big_block::ReturnFreeMemoryAside(false);
  }
}

void CableTab::TakeUndoStep() {
  if (busy_ == 0) TakeHistorySnapshot(form_.model(), &form_.SavedRows());
}

void CableTab::abcToolbarButton5Click() {
  // A change the timer has not seen yet is a step of its own: undo takes back that
  // change, not it and the one before.
  TakeUndoStep();
  Busy busy(*this);
  const UndoResult r = UndoLastChange(form_.model(), profiles_->currentIndex());
  if (!r.restored) {
    // A button that does nothing says why, above all where the history started again.
    if (!form_.model().Electrodes.empty())
      form_.prompt().Message(NothingToUndoText(UndoStopsAt(form_.model()), MessageLanguage()));
    return;
  }
  // The profile box follows the restored profiles.
  RefillProfileBox(r.activeProfile);
  if (!form_.model().Profiles.empty()) ShowProfileResult(ApplyActiveProfile(form_.model(), profiles_->currentIndex()));
  DrawCable(-1);
  FillCableGrid();
  FillProfileElectrodeGrid();
  // The boxes that count the cable count the cable restored, as after an open.
  const CableCountBoxes boxes = CountBoxesOf(form_.model().Electrodes);
  electrodeCount_->setValue(boxes.electrodeCount);
  form_.findChild<QSpinBox*>("SpinEdit13")->setValue(boxes.remotePairs);
  FillProtocol(1);
  if (refreshView)
    refreshView();
  else
    form_.services().RedrawDataView(form_.model().ViewMode, form_.model().DisplayParameter, false);
  AfterCableChange();
}

}  // namespace tarv
