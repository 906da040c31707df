#include "app/form_text.h"
#include "app/protocol_tab.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QResizeEvent>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/main_window.h"
#include "display/decay_grid_link.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_configurations.h"
#include "model/current_steps.h"
#include "model/geometry.h"
#include "model/protocol_edit.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/protocol_checks.h"
#include "model/status_line.h"
#include "model/undo_history.h"
#include "processing/remeasure.h"
#include "widgets/split_panel.h"

namespace tarv {

namespace {

// The grid's columns from the row number to the selection box, with the vertical
// scroll bar and the frame.
int ProtocolPaneWidth(const grid::TExtStringGrid& g) {
  int width = 2 * g.frameWidth() + g.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  for (int c = pcol::Number; c <= pcol::Selected; ++c) width += g.ColWidths(c);
  return width;
}

// The pane's width for as many whole columns as fit in `limit`, never fewer than
// the electrodes and the selection box.
int ProtocolPaneWidthFor(const grid::TExtStringGrid& g, int limit) {
  int width = ProtocolPaneWidth(g);
  for (int c = pcol::Selected + 1; c < g.ColCount() && width + g.ColWidths(c) <= limit; ++c) width += g.ColWidths(c);
  return width;
}

// The room the section and the measurement grid keep beside the protocol grid: the
// section's title and axes stay readable.
constexpr int kReadableSectionWidth = 360;
int RightPanesRoom(int splitWidth) { return std::max(kReadableSectionWidth, splitWidth / 3); }

// The settings file's place of the split position the user chose.
constexpr char kSplitSection[] = "protocolsplit";
constexpr char kSplitKey[] = "pane";

// The split position last fitted to the columns, kept on the split; a position the
// user dragged differs from it and stays.
constexpr char kFittedPaneProperty[] = "fittedPanePos";

// Fits the grid's pane to the columns that fit beside the section.
void FitPaneToColumns(TabcTriSplit& split, const grid::TExtStringGrid& g) {
  if (g.parentWidget() != split.GetPane(0)) return;
  const int width = split.width() > 0 ? split.width() : 1000;
  split.SetSplitHPos(ProtocolPaneWidthFor(g, width - RightPanesRoom(width)));
  split.setProperty(kFittedPaneProperty, split.SplitHPos());
}

bool PaneFittedToColumns(const TabcTriSplit& split) {
  const QVariant fitted = split.property(kFittedPaneProperty);
  return fitted.isValid() && fitted.toInt() == split.SplitHPos();
}

// The place the user chose (dragged, or read from the settings file); the split
// shows it as far as the section keeps its readable width, and a larger window
// gives it back.
constexpr char kChosenPaneProperty[] = "chosenPanePos";

// While the pane keeps its fitted width, a new size of the split fits it again;
// else the chosen place is taken again within the new size.
class ProtocolPaneFitter : public QObject {
 public:
  ProtocolPaneFitter(TabcTriSplit& split, const grid::TExtStringGrid& g) : QObject(&split), split_(split), grid_(g) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &split_ || event->type() != QEvent::Resize) return false;
    const QSize size = static_cast<QResizeEvent*>(event)->size();
    if (size.width() <= 0) return false;
    if (PaneFittedToColumns(split_)) {
      split_.SetSplitHPos(ProtocolPaneWidthFor(grid_, size.width() - RightPanesRoom(size.width())));
      split_.setProperty(kFittedPaneProperty, split_.SplitHPos());
    } else if (const QVariant chosen = split_.property(kChosenPaneProperty); chosen.isValid()) {
      split_.SetSplitHPos(chosen.toInt());
      split_.setProperty(kChosenPaneProperty, chosen);
    }
    return false;
  }

 private:
  TabcTriSplit& split_;
  const grid::TExtStringGrid& grid_;
};

// Each value column grows to its longest text, so that no number loses digits;
// of texts alike in length the first stands for all (digits are equally wide), and
// each column is measured once however many rows it stands for.
void FitValueColumns(grid::TExtStringGrid& g, const std::array<std::string, pcol::Count>& longest) {
  for (int c = pcol::Profile; c < pcol::Count && c < g.ColCount(); ++c) {
    const std::string& text = longest[static_cast<std::size_t>(c)];
    if (!text.empty()) g.FitColumnToTexts(c, {text});
  }
}

// The lock disables the configuration buttons: the hint of one disabled by it says
// why and where the lock is released.
class LockedButtonHints final : public QObject {
 public:
  explicit LockedButtonHints(ProtocolTab& tab) : QObject(&tab), tab_(tab) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button == nullptr || button->isEnabled() || !tab_.Locked()) return false;
    const QString hint = button->toolTip();
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                       (hint.isEmpty() ? QString() : hint + QLatin1Char('\n')) + U(ProtocolLockedNote()), button);
    return true;
  }

 private:
  ProtocolTab& tab_;
};

}  // namespace

const std::vector<const char*>& ProtocolTab::LockedButtons() {
  static const std::vector<const char*> kButtons = {
      "SpeedButton27", "SpeedButton24", "SpeedButton10", "SpeedButton11", "SpeedButton6",
      "SpeedButton7",  "SpeedButton3",  "SpeedButton13", "SpeedButton18", "SpeedButton19",
      "SpeedButton20", "SpeedButton21", "SpeedButton15", "SpeedButton16"};
  return kButtons;
}

void ProtocolTab::ReportError(const char* text) { form_.prompt().Message(text); }

ProtocolTab::ProtocolTab(TForm1& form) : QObject(&form), form_(form) {
  setObjectName("ProtocolTab");
  QWidget* page = form_.findChild<QWidget*>("TabSheet1");
  QLayout* layout = page->layout();
  // The shell leaves a stretch below the toolbar; the split takes its place.
  if (layout->count() > 0 && layout->itemAt(layout->count() - 1)->spacerItem())
    delete layout->takeAt(layout->count() - 1);
  split_ = new TabcTriSplit(page);
  split_->setObjectName("abcTriSplit2");
  split_->BeginLoading();
  // The page is not laid out yet: the positions are kept against the designed size.
  split_->setGeometry(0, 0, 1000, 560);
  split_->SetLayout(tslLeftTopBottom);
  split_->SetSplitHPos(246);
  split_->SetSplitVPos(198);
  QWidget* panes[3];
  for (int i = 0; i < 3; ++i) {
    auto* pane = new TabcSplitPane(split_);
    pane->setObjectName(QStringLiteral("ProtocolPane%1").arg(i + 1));
    auto* l = new QVBoxLayout(pane);
    l->setContentsMargins(0, 0, 0, 0);
    panes[i] = pane;
  }
  split_->EndLoading();
  // A bar a user sees, and a section that no place of it squeezes unreadable.
  split_->SetThickness(6);
  split_->SetSplitHFarMin(kReadableSectionWidth);
  split_->SetOnSplitMoveH([this](QObject*) {
    if (!PaneFittedToColumns(*split_)) split_->setProperty(kChosenPaneProperty, split_->SplitHPos());
  });
  layout->addWidget(split_);
  static_cast<QBoxLayout*>(layout)->setStretchFactor(split_, 1);

  grid_ = new grid::TExtStringGrid(panes[0]);
  grid::ConfigureProtocolGrid(*grid_);
  panes[0]->layout()->addWidget(grid_);
  // The pane opens wide enough for the columns that fit beside the section.
  FitPaneToColumns(*split_, *grid_);
  split_->installEventFilter(new ProtocolPaneFitter(*split_, *grid_));
  // Until the section chart exists, its pane shows a placeholder.
  auto* placeholder = new QLabel(QStringLiteral("Псевдоразрез"), panes[1]);
  placeholder->setObjectName("PseudoSection2d1");
  placeholder->setAlignment(Qt::AlignCenter);
  panes[1]->layout()->addWidget(placeholder);

  popup_ = new QMenu(&form_);
  popup_->setObjectName("PopupMenu1");
  struct Entry {
    const char* name;
    const char* ru;
    void (ProtocolTab::*handler)();
  };
  const Entry entries[] = {{"N7", "Установить ток для AB", &ProtocolTab::N7Click},
                           {nullptr, nullptr, nullptr},
                           {"N1", "Увеличить ток для всех выделенных", &ProtocolTab::N1Click},
                           {"N2", "Уменьшить ток для всех выделенных", &ProtocolTab::N2Click},
                           {nullptr, nullptr, nullptr},
                           {"N4", "Увеличить ток для всех измерений ниже", &ProtocolTab::N4Click},
                           {"N5", "Уменьшить ток для всех измерений ниже", &ProtocolTab::N5Click}};
  for (const Entry& e : entries) {
    if (!e.name) {
      popup_->addSeparator();
      continue;
    }
    QAction* a = popup_->addAction(QString::fromUtf8(e.ru));
    a->setObjectName(e.name);
    // Each sets currents of rows: a step of the undo history of its own.
    auto handler = e.handler;
    connect(a, &QAction::triggered, this, [this, handler] {
      Guard([this, handler] {
        form_.TakeUndoStep();
        (this->*handler)();
      });
    });
  }
  WireGrid();
  Wire();
  WireGenerationControls();
  FillProtocolGrid(1);
}

ProtocolTab::~ProtocolTab() = default;

void ProtocolTab::ReadSplitPlace(const IniFile& ini) {
  const std::int32_t pane = ini.ReadInteger(kSplitSection, kSplitKey, 0);
  if (pane <= 0) return;
  // Chosen by the user: a new size of the window keeps it.
  split_->setProperty(kFittedPaneProperty, QVariant());
  split_->SetSplitHPos(pane);
  split_->setProperty(kChosenPaneProperty, pane);
}

Status ProtocolTab::WriteSplitPlace(IniFile& ini) const {
  if (PaneFittedToColumns(*split_)) return Status::Ok();
  const QVariant chosen = split_->property(kChosenPaneProperty);
  return ini.WriteInteger(kSplitSection, kSplitKey, chosen.isValid() ? chosen.toInt() : split_->SplitHPos());
}

void ProtocolTab::Bind(const char* name, void (ProtocolTab::*handler)(), bool changesSurvey) {
  auto run = [this, handler, changesSurvey] {
    Guard([this, handler, changesSurvey] {
      if (changesSurvey) form_.TakeUndoStep();
      (this->*handler)();
    });
  };
  QObject* sender = form_.findChild<QObject*>(name);
  if (auto* b = qobject_cast<QToolButton*>(sender))
    connect(b, &QToolButton::clicked, this, run);
  else if (auto* a = qobject_cast<QAction*>(sender))
    connect(a, &QAction::triggered, this, run);
}

void ProtocolTab::Wire() {
  // Toolbar buttons; the protocol menu's items reach them through the main window.
  struct Command {
    const char* name;
    void (ProtocolTab::*handler)();
    bool changesSurvey;
  };
  const Command handlers[] = {{"SpeedButton12", &ProtocolTab::SpeedButton12Click, false},
                              {"SpeedButton13", &ProtocolTab::SpeedButton13Click, true},
                              {"SpeedButton14", &ProtocolTab::SpeedButton14Click, false},
                              {"SpeedButton15", &ProtocolTab::SpeedButton15Click, true},
                              {"SpeedButton16", &ProtocolTab::SpeedButton16Click, true},
                              {"SpeedButton3", &ProtocolTab::SpeedButton3Click, true},
                              {"SpeedButton24", &ProtocolTab::SpeedButton24Click, true},
                              {"SpeedButton28", &ProtocolTab::SpeedButton28Click, false}};
  for (const Command& c : handlers) Bind(c.name, c.handler, c.changesSurvey);
  auto* hints = new LockedButtonHints(*this);
  for (const char* name : LockedButtons()) {
    if (auto* b = form_.findChild<QToolButton*>(name)) b->installEventFilter(hints);
  }
  // The shell switches the error display; the grid repaints with it.
  connect(form_.findChild<QToolButton*>("SpeedButton17"), &QToolButton::clicked, this,
          [this] { grid_->viewport()->update(); });
  auto* tabs = form_.mainPages();
  connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int i) {
    if (tabs->widget(i) && tabs->widget(i)->objectName() == "TabSheet1") Guard([this] { TabSheet1Show(); });
  });
}

void ProtocolTab::WireGrid() {
  using namespace grid;
  TExtStringGrid& g = *grid_;
  g.OnGetDisplText = [this](TGetDisplTextArgs& a) {
    if (a.ARow < 1) return;
    const std::int32_t t = index_.TableRowOf(a.ARow);
    if (t == ProtocolRowIndex::kNone || static_cast<std::size_t>(t) >= form_.model().Measurements.size()) return;
    a.Value = ProtocolCellText(form_.model().Measurements[static_cast<std::size_t>(t)],
                               static_cast<std::size_t>(t), a.ACol, CellContext());
  };
  g.OnGetAlignment = [](TGetAlignmentArgs& a) {
    a.HAlign = grid::taCenter;
    a.VAlign = grid::vtaCenter;
  };
  g.OnGetCellColor = [this](TGetCellColorArgs& a) {
    if (a.ARow < 1 || a.ACol < 1) return;
    const std::int32_t t = index_.TableRowOf(a.ARow);
    if (t == ProtocolRowIndex::kNone || static_cast<std::size_t>(t) >= form_.model().Measurements.size()) return;
    const ProtocolCellColours c = ProtocolRowColours(form_.model().Measurements[static_cast<std::size_t>(t)], ErrorDisplay());
    if (c.text != clDefault) a.AFont.Color = c.text;
    if (!(a.AState & gdSelected)) a.ABrush.Color = c.background;
  };
  g.OnCanEditCell = [this](TCanEditCellArgs& a) {
    const std::int32_t t = index_.TableRowOf(a.ARow);
    if (t == ProtocolRowIndex::kNone) {
      a.CanEdit = false;
      return;
    }
    // The grid toggles a check box only in a cell that takes edits.
    a.CanEdit = a.ACol == pcol::Selected ||
                CanEditProtocolCell(form_.model().Measurements[static_cast<std::size_t>(t)], a.ACol, Locked());
  };
  g.OnGetEditorType = [](int col, int, TEditorType& editor) {
    if (col == pcol::Current) editor = edComboList;
  };
  // An electrode cell of a locked protocol refuses its editor: the status line
  // says why.
  g.OnEditRefused = [this](int, int col) {
    if (ProtocolCellLocked(col, Locked())) form_.SayProtocolLocked();
  };
  g.OnEditDropped = [this](int, int) { form_.EditDropped(); };
  g.OnCanSort = [](int col, bool& doSort) { doSort = CanSortProtocolColumn(col); };
  g.OnGetFormat = [](TGetFormatArgs& a) { a.AStyle = ssNumeric; };
  g.OnClickSort = [this](int) { SyncIndexWithGrid(); };
  g.OnCellValidate = [this](int col, int row, std::string& value, bool& valid) {
    const std::int32_t t = index_.TableRowOf(row);
    if (t == ProtocolRowIndex::kNone) {
      valid = false;
      return;
    }
    ProtocolCellEditResult r;
    try {
      // A value that changes the row is an undo step of its own: the survey as it was
      // is taken right before it is stored.
      r = ValidateProtocolCell(form_.model(), static_cast<std::size_t>(t), col, value, EditContext(), form_.prompt(),
                               TakeStep());
    } catch (const std::exception& e) {
      form_.prompt().Message(e.what());
      valid = false;
      return;
    }
    if (r.accepted && col == pcol::Current) {
      // The current is stored when its edit ends (Enter or leaving the cell), so
      // that Esc leaves the row as it was.
      const auto item = std::find(currentItems_.begin(), currentItems_.end(), value);
      const double index = static_cast<double>(item - currentItems_.begin());
      if (item == currentItems_.end()) {
        r.accepted = false;
      } else if (form_.model().Measurements[static_cast<std::size_t>(t)][col::Current] != index) {
        r = ChooseRowCurrent(form_.model(), static_cast<std::size_t>(t),
                             static_cast<int>(item - currentItems_.begin()), Currents(), TakeStep());
      }
    }
    // A declined edit shows the row's value again and ends.
    valid = r.accepted || r.declined;
    if (!valid) {
      // Every refusal says why on the status line; an editor opened before the lock
      // came on is refused by it too.
      if (!r.reason.empty()) {
        form_.SayEditRefused(r.reason);
      } else if (ProtocolCellLocked(col, Locked())) {
        form_.SayProtocolLocked();
      }
      return;
    }
    value = ProtocolCellText(form_.model().Measurements[static_cast<std::size_t>(t)], static_cast<std::size_t>(t),
                             col, CellContext());
    if (r.declined) {
      ForgetTypedTexts(row);
      return;
    }
    if (col >= pcol::A && col <= pcol::N) form_.model().PseudoSectionDirty = true;
    form_.EditAccepted();
    RefreshProtocolRow(static_cast<std::size_t>(t));
    if (row == grid_->GridCurrentRow()) RowStatus(row);
  };
  // The list's choice is the editor's text until the edit ends: typing "1" that the
  // list completes to "10" changes no data.
  g.OnComboChange = [](int, int, int, const std::string&) {};
  g.OnCheckBoxClick = [this](int col, int row, bool state) {
    Guard([&] { ExtStringGrid1CheckBoxClick(col, row, state); });
  };
  g.OnCellChanging = [this](TCellChangingArgs& a) {
    if (a.NewRow != a.OldRow) {
      RowStatus(a.NewRow);
      if (onRowChanged) onRowChanged(a.NewRow);
    }
  };
  g.OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
    shift_ = (shift & grid::ssShift) != 0;
    const TGridCoord cell = grid_->GridCellAtPixel(x, y);
    if (cell.Y >= 1) clickedRow_ = cell.Y;
    if (cell.Y == 0 && cell.X == pcol::Selected) {
      Guard([&] {
        form_.TakeUndoStep();
        SetAllRowsSelection(form_.model(), button == mbLeft);
        FillProtocolGrid(0);
        SelectionStatus();
      });
      return;
    }
    if (button == mbRight && cell.X == pcol::Current && cell.Y >= 1) {
      const std::int32_t t = index_.TableRowOf(cell.Y);
      if (t == ProtocolRowIndex::kNone) return;
      if (CurrentPopupAllowed(form_.model().Measurements[static_cast<std::size_t>(t)], form_.isVivIroVariant()))
        popup_->popup(QCursor::pos());
    }
  };
  g.OnMouseUp = [this](TMouseButton, TShiftState, int, int) { shift_ = false; };
  g.OnKeyDown = [this](int& key, TShiftState shift) { ExtStringGrid1KeyDown(key, shift); };
  g.OnKeyUp = [this](int&, TShiftState) { shift_ = false; };
}

// ---------------------------------------------------------------------------
// The grid's events.

void ProtocolTab::ExtStringGrid1ComboChange(int col, int row, int item) {
  if (col != pcol::Current) return;
  const std::int32_t t = index_.TableRowOf(row);
  if (t == ProtocolRowIndex::kNone) return;
  ChooseRowCurrent(form_.model(), static_cast<std::size_t>(t), item, Currents(), TakeStep());
  RefreshProtocolRow(static_cast<std::size_t>(t));
}

void ProtocolTab::ExtStringGrid1CheckBoxClick(int col, int row, bool state) {
  if (col != pcol::Selected) return;
  const std::int32_t t = index_.TableRowOf(row);
  if (t == ProtocolRowIndex::kNone) return;
  form_.TakeUndoStep();
  const bool shift = shift_ || (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
  const std::vector<std::size_t> rows = SetRowSelection(form_.model(), static_cast<std::size_t>(t), state, shift);
  if (shift) AfterRowChanges(rows);
  SelectionStatus();
}

void ProtocolTab::ExtStringGrid1KeyDown(int key, int /*shift*/) {
  // Shift held while a check box is ticked ticks every row of its source pair.
  if (key == 0x10) shift_ = true;  // VK_SHIFT
}

// ---------------------------------------------------------------------------
// Control states.

std::span<const double> ProtocolTab::Currents() const { return form_.switchMode().Tables().CurrentList; }

BeforeChange ProtocolTab::TakeStep() const {
  return [&form = form_] { form.TakeUndoStep(); };
}

bool ProtocolTab::ErrorDisplay() const {
  if (!errorButton_) errorButton_ = form_.findChild<QToolButton*>("SpeedButton17");
  return IsFlat(errorButton_);
}

bool ProtocolTab::Locked() const { return form_.fileControls().locked; }

bool ProtocolTab::RefusedByLock() const {
  if (!Locked()) return false;
  form_.SayProtocolLocked();
  return true;
}

int ProtocolTab::ActiveProfile() const {
  auto* c = form_.findChild<QComboBox*>("ComboBox8");
  return c ? c->currentIndex() : -1;
}

ProtocolChecks ProtocolTab::Checks() const {
  ProtocolChecks c;
  c.reciprocity = form_.findChild<QCheckBox*>("CheckBox2")->isChecked();
  c.nestedReceivers = form_.findChild<QCheckBox*>("CheckBox3")->isChecked();
  return c;
}

ProtocolCellContext ProtocolTab::CellContext() const {
  ProtocolCellContext c;
  c.electrodes = form_.model().Electrodes;
  c.currents = Currents();
  c.values = values_;
  if (!resistivityEdit_) resistivityEdit_ = form_.findChild<QLineEdit*>("Edit2");
  c.resistivity = StrToFloatChecked(resistivityEdit_->text().toStdString());
  return c;
}

ProtocolEditContext ProtocolTab::EditContext() const {
  ProtocolEditContext c;
  c.activeProfile = ActiveProfile();
  c.switchMode = form_.switchMode().Mode();
  c.locked = Locked();
  c.errorDisplay = ErrorDisplay();
  c.checks = Checks();
  c.currents = Currents();
  return c;
}

// ---------------------------------------------------------------------------
// Filling.

void ProtocolTab::SyncIndexWithGrid() {
  index_.Reset(form_.model().Measurements.size());
  const std::vector<int>& perm = grid_->RowPermutation();
  if (!perm.empty()) index_.ApplyGridPermutation(perm);
}

void ProtocolTab::FollowValueColumn() { ShowValueColumn(ProtocolValueColumnOf(form_.model().Measurements)); }

void ProtocolTab::ShowValueColumn(ProtocolValueColumn values) {
  // The header shows values_ since the last fill: only a new quantity changes it.
  if (values == values_) return;
  values_ = values;
  StringList h = grid_->ColumnHeaders();
  if (h.size() == static_cast<std::size_t>(pcol::Count)) {
    h[pcol::U] = ProtocolValueHeader(values_, MessageLanguage());
    grid_->SetColumnHeaders(h);
  }
  // Every row's text of the column is another quantity now.
  const std::string longest =
      LongestProtocolCellTexts(form_.model().Measurements, pcol::U, CellContext())[pcol::U];
  if (!longest.empty() && pcol::U < grid_->ColCount()) grid_->FitColumnToTexts(pcol::U, {longest});
  grid_->viewport()->update();
}

void ProtocolTab::LanguageApplied() {
  auto headers = ProtocolHeadersShown(MessageLanguage());
  headers[pcol::U] = ProtocolValueHeader(values_, MessageLanguage());
  grid_->SetColumnHeaders(StringList(headers.begin(), headers.end()));
}

void ProtocolTab::FillProtocolGrid(int mode) {
  // Whatever changed the rows or their selection, the status line counts them again.
  form_.StatusLineStale();
  const MeasurementTable& rows = form_.model().Measurements;
  grid::TExtStringGrid& g = *grid_;
  if (!NeedsFullProtocolFill(mode, static_cast<std::size_t>(g.RowCount()), rows.size())) {
    {
      grid::TGridUpdateLock lock(g);
      for (int r = 1; r < g.RowCount(); ++r) {
        const std::int32_t t = index_.TableRowOf(r);
        if (t == ProtocolRowIndex::kNone) continue;
        g.SetCellChecked(pcol::Selected, r, ProtocolRowChecked(rows[static_cast<std::size_t>(t)]));
      }
    }
    FollowValueColumn();
    CableMarksFollow();
    g.viewport()->update();
    return;
  }
  // The headers follow the language chosen when the window was created, the value
  // column's what the table holds.
  values_ = ProtocolValueColumnOf(rows);
  auto headers = ProtocolHeadersShown(MessageLanguage());
  headers[pcol::U] = ProtocolValueHeader(values_, MessageLanguage());
  if (g.ColumnHeaders().size() != headers.size() || !std::equal(headers.begin(), headers.end(), g.ColumnHeaders().begin()))
    g.SetColumnHeaders(StringList(headers.begin(), headers.end()));
  const int oldRow = g.GridCurrentRow();
  const int sortColumn = g.SortSettings.Column;
  g.SortSettings.Column = 0;
  {
    grid::TGridUpdateLock lock(g);
    // A new row count also forgets the grid's sort permutation: grid row k + 1
    // shows table row k again.
    g.SetRowCount(static_cast<int>(rows.size()) + 1);
    index_.Reset(rows.size());
    // One entry longer than the table, entry k = k.
    arofintM& map = form_.model().GridRowMap;
    map.resize(rows.size() + 1);
    for (std::size_t k = 0; k < map.size(); ++k) map[k] = static_cast<std::int32_t>(k);
    g.FreeCellProperties(pcol::Selected, 1, pcol::Selected, g.RowCount() - 1);
    // The cells show the rows' values; a text typed or restored earlier is forgotten,
    // or typing it again would not count as an edit.
    g.ClearRect(pcol::A, 1, pcol::N, g.RowCount() - 1);
    g.ClearRect(pcol::Current, 1, pcol::Current, g.RowCount() - 1);
    for (std::size_t k = 0; k < rows.size(); ++k)
      g.AddCheckBoxCell(pcol::Selected, static_cast<int>(k) + 1, ProtocolRowChecked(rows[k]));
  }
  if (sortColumn != 0 && !rows.empty()) {
    g.SortSettings.Column = sortColumn;
    g.SortRows();
    SyncIndexWithGrid();
  }
  const int last = g.RowCount() - 1;
  if (last >= 1) g.SetGridCurrentRow(std::min(std::max(oldRow, 1), last));
  // Every full fill follows a new row set: the windows showing rows follow it too.
  form_.SurveyRowsReplaced(last >= 1 ? g.GridCurrentRow() : 0);
  CableMarksFollow();
  // The row numbers grow with the table: the number column shows the largest whole,
  // and the grid's pane grows with it while it stands on the left.
  const int numberWidth = g.ColWidths(pcol::Number);
  g.FitColumnToTexts(pcol::Number, {std::to_string(rows.size())});
  const int grown = g.ColWidths(pcol::Number) - numberWidth;
  FitValueColumns(g, LongestProtocolCellTexts(rows, pcol::Profile, CellContext()));
  if (PaneFittedToColumns(*split_)) {
    FitPaneToColumns(*split_, g);
  } else if (grown > 0 && grid_->parentWidget() == split_->GetPane(0)) {
    split_->SetSplitHPos(split_->SplitHPos() + grown);
  }
  g.viewport()->update();
}

void ProtocolTab::ForgetTypedTexts(int gridRow) {
  grid_->ClearRect(pcol::A, gridRow, pcol::N, gridRow);
  grid_->ClearRect(pcol::Current, gridRow, pcol::Current, gridRow);
}

void ProtocolTab::RefreshProtocolRow(std::size_t tableIndex) { AfterRowChanges({tableIndex}); }

void ProtocolTab::AfterRowChanges(const std::vector<std::size_t>& rows) {
  form_.StatusLineStale();
  const MeasurementTable& table = form_.model().Measurements;
  std::vector<std::size_t> shown;
  shown.reserve(rows.size());
  int lastRow = 0;
  {
    // Texts are formatted on demand: the typed texts go, the check boxes are stored,
    // and many rows are repainted once, as the view, when the lock ends.
    std::optional<grid::TGridUpdateLock> lock;
    if (rows.size() > 1) lock.emplace(*grid_);
    for (std::size_t t : rows) {
      const std::int32_t r = index_.GridRowOf(static_cast<std::int64_t>(t));
      if (r == ProtocolRowIndex::kNone || r >= grid_->RowCount() || t >= table.size()) continue;
      ForgetTypedTexts(r);
      grid_->SetCellChecked(pcol::Selected, r, ProtocolRowChecked(table[t]));
      shown.push_back(t);
      lastRow = r;
    }
  }
  if (shown.empty()) return;
  // The value column holds one quantity for the whole table: a changed row may change it.
  if (shown.size() == 1) {
    ShowValueColumn(ProtocolValueColumnAfterRowChange(table, shown.front(), values_));
  } else {
    FollowValueColumn();
  }
  // A measured row's numbers may be longer than any before: the columns grow to the
  // longest text of the rows changed.
  FitValueColumns(*grid_, LongestProtocolCellTexts(table, shown, pcol::Profile, CellContext()));
  if (shown.size() == 1) {
    grid_->RepaintRow(lastRow);
  } else {
    grid_->viewport()->update();
  }
  // The status line shows the current row's values as soon as they are stored.
  CurrentRowStatusText();
}

void ProtocolTab::SetCurrentItems(const std::vector<std::string>& items) {
  currentItems_ = items;
  grid_->ClearComboItems();
  for (const std::string& s : items) grid_->AddComboItem(s);
}

void ProtocolTab::RowStatus(int gridRow) {
  const std::int32_t t = index_.TableRowOf(gridRow);
  if (t == ProtocolRowIndex::kNone) return;
  form_.services().MarkCurrentMeasurement(t);
  form_.services().ShowIPDecay(t);
  form_.services().ErrorDistributionRowClicked(t);
  if (auto* panel = form_.findChild<QLabel*>("StatusBar1Panel2"))
    panel->setText(U(FormatRowStatus(form_.model().Measurements[static_cast<std::size_t>(t)], Currents())));
}

void ProtocolTab::CableMarksFollow() {
  // The grid's current row may now show another table row, or its row other
  // electrodes: a row change marks nothing anew then.
  const std::int32_t t = index_.TableRowOf(grid_->GridCurrentRow());
  form_.services().CableMarksFollow(t == ProtocolRowIndex::kNone ? -1 : static_cast<int>(t));
}

void ProtocolTab::CurrentRowStatusText() {
  const std::int32_t t = index_.TableRowOf(grid_->GridCurrentRow());
  if (t == ProtocolRowIndex::kNone || static_cast<std::size_t>(t) >= form_.model().Measurements.size()) return;
  if (auto* panel = form_.findChild<QLabel*>("StatusBar1Panel2"))
    panel->setText(U(FormatRowStatus(form_.model().Measurements[static_cast<std::size_t>(t)], Currents())));
}

void ProtocolTab::ShowCurrentRowStatus() {
  if (auto* panel = form_.findChild<QLabel*>("StatusBar1Panel2")) panel->clear();
  CurrentRowStatusText();
}

void ProtocolTab::SelectionStatus() { form_.UpdateStatusLine(); }

// ---------------------------------------------------------------------------
// Commands.

void ProtocolTab::SpeedButton12Click() {
  FindProfileOrigins(form_.model());
  form_.services().RedrawDataView(form_.model().ViewMode, form_.model().DisplayParameter, false);
}

void ProtocolTab::SpeedButton13Click() {
  if (RefusedByLock()) return;
  SortProtocolCommand(form_.model(), Checks(), ErrorDisplay());
  form_.model().PseudoSectionDirty = true;
  FillProtocolGrid(1);
  SpeedButton12Click();
}

void ProtocolTab::AfterRowSetChanged() {
  // The views' row maps name rows that moved or went: they are rebuilt.
  form_.model().PseudoSectionDirty = true;
  form_.model().RegroupPending = true;
  FillProtocolGrid(0);
  SelectionStatus();
  SpeedButton12Click();
}

void ProtocolTab::SpeedButton3Click() {
  if (RefusedByLock()) return;
  RemoveErrorRowsCommand(form_.model(), Checks());
  AfterRowSetChanged();
}

void ProtocolTab::SpeedButton24Click() {
  if (RefusedByLock()) return;
  AddReciprocalRowsCommand(form_.model(), Checks(), ErrorDisplay(), Currents());
  AfterRowSetChanged();
}

void ProtocolTab::SpeedButton17Click() {
  form_.SpeedButton17Click();
  grid_->viewport()->update();
}

void ProtocolTab::ApplyLock(bool locked) {
  form_.fileControls().locked = locked;
  auto* lock = form_.findChild<QToolButton*>("SpeedButton14");
  lock->setIcon(lock->style()->standardIcon(locked ? QStyle::SP_DialogNoButton : QStyle::SP_DialogApplyButton));
  lock->setProperty("ImageIndex", locked ? 1 : 0);
  for (const char* name : LockedButtons()) {
    if (auto* b = form_.findChild<QToolButton*>(name)) b->setEnabled(!locked);
  }
  // The menu shows the same lock: its tick, and the items that reach those buttons.
  static const char* const kMenuItems[] = {"N16", "N17", "N18", "N19", "N20", "N21", "N22", "N24", "N26", "N34"};
  for (const char* name : kMenuItems) {
    if (auto* a = form_.findChild<QAction*>(name)) a->setEnabled(!locked);
  }
  if (auto* a = form_.findChild<QAction*>("N23")) a->setChecked(locked);
}

void ProtocolTab::SpeedButton14Click() { ApplyLock(!Locked()); }

void ProtocolTab::SpeedButton15Click() {
  if (RefusedByLock()) return;
  const int gridRow = grid_->GridCurrentRow();
  AddRowContext c;
  c.locked = Locked();
  c.activeProfile = ActiveProfile();
  c.minCurrentIndex = std::max(0, form_.findChild<QComboBox*>("ComboBox3")->currentIndex());
  c.errorDisplay = ErrorDisplay();
  c.checks = Checks();
  c.currents = Currents();
  const RowCommandResult r = AddMeasurement(form_.model(), index_.TableRowOf(gridRow), c, form_.prompt());
  if (!r.done) return;
  FillProtocolGrid(0);
  SelectionStatus();
  SpeedButton12Click();
  if (gridRow >= 1 && gridRow < grid_->RowCount()) grid_->SetGridCurrentRow(gridRow);
}

void ProtocolTab::SpeedButton16Click() {
  if (RefusedByLock()) return;
  const int gridRow = grid_->GridCurrentRow();
  const RowCommandResult r = DeleteMeasurement(form_.model(), index_.TableRowOf(gridRow), Locked(), form_.prompt());
  if (!r.done) return;
  FillProtocolGrid(0);
  SelectionStatus();
  SpeedButton12Click();
  const std::int64_t row = CurrentGridRowAfterDelete(gridRow, form_.model().Measurements.size());
  if (row >= 1) grid_->SetGridCurrentRow(static_cast<int>(row));
}

void ProtocolTab::SpeedButton28Click() { split_->RotatePanes(true); }

void ProtocolTab::TabSheet1Show() {
  SurveyModel& m = form_.model();
  if (!m.Measurements.empty()) {
    form_.services().PlaceLegend();
    RemeasureLimitTexts limits;
    limits.Edit4 = form_.findChild<QLineEdit*>("Edit4")->text().toStdString();
    limits.Edit5 = form_.findChild<QLineEdit*>("Edit5")->text().toStdString();
    limits.Edit6 = form_.findChild<QLineEdit*>("Edit6")->text().toStdString();
    limits.Edit7 = form_.findChild<QLineEdit*>("Edit7")->text().toStdString();
    limits.Edit8 = form_.findChild<QLineEdit*>("Edit8")->text().toStdString();
    const RemeasureLimits read = ReadRemeasureLimits(limits);
    const auto judge = [&](std::size_t i) {
      ComputeRowGeometry(i, m, Currents());
      JudgeRow(m.Measurements[i], read);
    };
    // Showing the page is no edit: where rows come out otherwise but show alike (a
    // re-measure mark a file left absent, now 0), the survey as saved and as the undo
    // history last took it take the new values too, unless anything shown changed. The
    // marks count as the error display shows them, on or off: a mark that can be seen
    // changed is a change.
    const ProtocolCellContext shown = CellContext();
    bool alike = false, shownChanged = false, asNewest = false, asSaved = false;
    for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
      const MeasurementRow before = m.Measurements[i];
      judge(i);
      MeasurementRow& row = m.Measurements[i];
      if (std::memcmp(before.values().data(), row.values().data(), sizeof(double) * kRowColumns) == 0) continue;
      if (shownChanged || !SameShownProtocolRow(before, row, i, shown, true)) {
        shownChanged = true;
      } else if (!alike) {
        // Every row before this one is as it was, the rows after it are not judged
        // yet: with this one as it was too, the survey is the one the page found.
        alike = true;
        const MeasurementRow judged = row;
        row = before;
        asNewest = SameAsNewestSnapshot(m);
        asSaved = form_.RowsAsSaved();
        row = judged;
      }
    }
    if (alike && !shownChanged) {
      if (asNewest) RenewNewestSnapshotRows(m);
      if (asSaved) form_.RenewSavedRows();
    }
    if (m.ViewMode == 2) form_.services().GroupRowsForGraphs();
    FillProtocolGrid(1);
  }
  if (onPageShown) onPageShown();
}

void ProtocolTab::StepSelected(CurrentStep step) {
  const CurrentChangeResult r = StepSelectedCurrents(form_.model(), step, Currents());
  AfterRowChanges(r.rows);
}

void ProtocolTab::StepBelow(CurrentStep step) {
  const std::span<const std::int32_t> rows = index_.TableRowsOfGridRows(clickedRow_, grid_->RowCount() - 1);
  const CurrentChangeResult r = StepCurrents(form_.model(), rows, step, Currents());
  AfterRowChanges(r.rows);
}

void ProtocolTab::N1Click() { StepSelected(CurrentStep::Up); }
void ProtocolTab::N2Click() { StepSelected(CurrentStep::Down); }
void ProtocolTab::N4Click() { StepBelow(CurrentStep::Up); }
void ProtocolTab::N5Click() { StepBelow(CurrentStep::Down); }

void ProtocolTab::N7Click() {
  const std::int32_t t = index_.TableRowOf(clickedRow_);
  if (t == ProtocolRowIndex::kNone) return;
  const auto row = static_cast<std::size_t>(t);
  SurveyModel& m = form_.model();
  const int preselect = BeginSourcePairDialog(m, row, Currents());
  auto* dialog = new QDialog(&form_);
  dialog->setObjectName("SourcePairCurrentDialog");
  dialog->setWindowTitle(U(Message(56)));
  dialog->setFixedSize(242, 162);
  auto* label = new QLabel(U(Message(57)), dialog);
  label->setObjectName("Label1");
  QFont small = label->font();
  small.setPointSize(8);  // the designed font
  label->setFont(small);
  // Sized to its caption at the designed place (the caption is longer in Russian).
  label->move(24, 32);
  label->adjustSize();
  auto* list = new QComboBox(dialog);
  list->setObjectName("ComboBox1");
  list->setGeometry(144, 30, 49, 22);
  for (const std::string& s : SourcePairCurrentItems(Currents())) list->addItem(U(s));
  list->setCurrentIndex(preselect);
  auto* ok = new QPushButton(QStringLiteral("Ok"), dialog);
  ok->setObjectName("Button1");
  ok->setGeometry(72, 88, 75, 25);
  connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  if (const QScreen* s = QGuiApplication::primaryScreen())
    dialog->move(s->availableGeometry().center() - QPoint(121, 81));
  pairDialog_ = dialog;
  form_.services().RedrawDataView(m.ViewMode, m.DisplayParameter, false);
  const int result = dialog->exec();
  const int item = list->currentIndex();
  delete dialog;
  form_.services().RedrawDataView(m.ViewMode, m.DisplayParameter, false);
  if (result != QDialog::Accepted) return;
  const CurrentChangeResult r = SetSourcePairCurrent(m, row, item, Currents());
  AfterRowChanges(r.rows);
  SpeedButton12Click();
}

}  // namespace tarv
