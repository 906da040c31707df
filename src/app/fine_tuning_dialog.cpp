/*
 * Builds the dialog's controls and grid and shows one receiver length (an entry of the
 * configuration) at a time, each of its spacings on a grid row. ConfigurationBuilt refills the
 * entry list and calls ShowConfiguration, which fills the rows. Edits travel the other way: the
 * step, side and tick handlers pass the current entry and side to config_, then rewrite the status
 * text. The main window's values are fetched through inputs_ whenever they are needed, so none are
 * stored here.
 */
#include "app/form_text.h"
#include "app/fine_tuning_dialog.h"
#include "app/translatable_controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>

#include "grid/ext_string_grid.h"
#include "grid/grid_configurations.h"
#include "i18n/qt/qt_host.h"
#include "i18n/translator.h"
#include "model/messages.h"
#include "model/number_text.h"

namespace tarv {

TForm9::TForm9(std::function<FineTuningInputs()> inputs, QWidget* parent)
    : QDialog(parent), inputs_(std::move(inputs)) {
  RegisterTranslatableControls();  // the grid's headers are in the translation data
  setObjectName(kClassName);
  setWindowTitle(QStringLiteral("Тонкая настройка"));
  setModal(true);
  resize(480, 420);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  layout->addLayout(top);
  auto panel = [this, top](const char* name, const char* caption) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), this);
    box->setObjectName(name);
    new QHBoxLayout(box);
    top->addWidget(box);
    return box;
  };
  stepPanel_ = panel("Panel1", "Шаг");
  spinEdit1_ = new QSpinBox(stepPanel_);
  spinEdit1_->setObjectName("SpinEdit1");
  spinEdit1_->setRange(1, 1000);
  stepPanel_->layout()->addWidget(spinEdit1_);
  QGroupBox* mn = panel("Panel2", "MN");
  comboBox1_ = new QComboBox(mn);
  comboBox1_->setObjectName("ComboBox1");
  mn->layout()->addWidget(comboBox1_);
  arrayPanel_ = panel("Panel3", "Уст");
  comboBox2_ = new QComboBox(arrayPanel_);
  comboBox2_->setObjectName("ComboBox2");
  comboBox2_->addItems({QStringLiteral("Прям&Обрат"), QStringLiteral("Прямая"), QStringLiteral("Обратная")});
  comboBox2_->setCurrentIndex(0);
  arrayPanel_->layout()->addWidget(comboBox2_);

  grid_ = new grid::TExtStringGrid(this);
  grid::ConfigureTuningGrid(*grid_);
  layout->addWidget(grid_, 1);
  auto* bar = new QStatusBar(this);
  bar->setObjectName("StatusBar1");
  status_ = new QLabel(bar);
  status_->setObjectName("StatusBar1Panel0");
  bar->addWidget(status_, 1);
  layout->addWidget(bar);

  auto guard = [](auto f) {
    try {
      f();
    } catch (const std::exception&) {
      // A cell or count that cannot be shown leaves the dialog as it was.
    }
  };
  // activated reports the user's choices only, so ConfigurationBuilt can refill the lists without
  // running these handlers; valueChanged also fires on setValue from code. The connections must
  // follow the set-up: setRange lifts the step box from 0 to 1, which would otherwise run
  // SpinEdit1Change before comboBox1_ exists.
  connect(comboBox1_, &QComboBox::activated, this, [this, guard] { guard([this] { ComboBox1Change(); }); });
  connect(spinEdit1_, &QSpinBox::valueChanged, this, [this, guard] { guard([this] { SpinEdit1Change(); }); });
  connect(comboBox2_, &QComboBox::activated, this, [this, guard] { guard([this] { ComboBox2Change(); }); });
  WireGrid();
  FormCreate();
}

// Defined here because the header only forward-declares the two translator classes, and unique_ptr
// needs their full types to delete them. trLang1_ is declared after translatorHost_, so it goes
// first and its host outlives it.
TForm9::~TForm9() = default;

void TForm9::FormCreate() {
  translatorHost_ = std::make_unique<QtTranslatorHost>(this, kClassName);
  trLang1_ = LoadWindowTranslator(*translatorHost_);
  // The translator's language numbers lie one above the message language's: message language 0
  // activates 1.
  trLang1_->SetActiveLanguage(MessageLanguage() + 1);
}

// Gives -1 while the entry list is empty; callers test for that before indexing the configuration.
int TForm9::Entry() const { return comboBox1_->currentIndex(); }
// A side box with no selection (-1) counts as its first item, both directions.
int TForm9::Direction() const { return std::max(0, comboBox2_->currentIndex()); }

void TForm9::WriteStatus() { status_->setText(U(config_.StatusText())); }

void TForm9::ConfigurationBuilt(int direction) {
  arrayPanel_->setVisible(config_.ArrayKind() != kManualSounding);
  comboBox1_->clear();
  for (const mnconfig& e : config_.Configurations()) comboBox1_->addItem(U(FloatToStrDigits(e.MnLength, 0, 1)));
  comboBox1_->setCurrentIndex(config_.Configurations().empty() ? -1 : 0);
  // Set before ShowConfiguration, because a step change started there reads Direction() and would
  // otherwise pass the previous side.
  comboBox2_->setCurrentIndex(direction);
  ShowConfiguration(Entry());
  WriteStatus();
}

// Fills the grid from one entry: row 0 is the header and spacing i stands on row i + 1, so 12
// spacings need 13 rows. An entry out of range, such as -1 from an empty list, leaves just the
// header.
void TForm9::ShowConfiguration(int entry) {
  grid::TExtStringGrid& g = *grid_;
  const ardata& entries = config_.Configurations();
  if (entry < 0 || entry >= static_cast<int>(entries.size())) {
    g.SetRowCount(1);
    return;
  }
  const mnconfig& c = entries[static_cast<std::size_t>(entry)];
  {
    grid::TGridUpdateLock lock(g);
    g.SetRowCount(static_cast<int>(c.Spacings.size()) + 1);
    // Clears what the previously shown entry left in the data rows; columns 3 and 4 get a check
    // box only where a neighbour has one, so an old box could otherwise remain there.
    g.FreeCellProperties(0, 1, g.ColCount() - 1, g.RowCount() - 1);
    const FineTuningInputs in = inputs_();
    for (std::size_t i = 0; i < c.Spacings.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      const int s = static_cast<int>(i);
      const std::array<std::string, 7> texts = FineTuningRowTexts(config_, entry, s, in.cell);
      for (int col = 0; col < 7; ++col) g.SetCell(col, r, texts[static_cast<std::size_t>(col)]);
      g.AddCheckBoxCell(2, r, c.Use[i]);
      if (const NeighbourUse p = PreviousEntryUse(config_, entry, s); p.present) g.AddCheckBoxCell(3, r, p.use);
      if (const NeighbourUse n = NextEntryUse(config_, entry, s); n.present) g.AddCheckBoxCell(4, r, n.use);
    }
  }
  // The step box shows the entry's step; a different value acts as a step change.
  if (spinEdit1_->value() != c.SourceStep) spinEdit1_->setValue(c.SourceStep);
  g.viewport()->update();
}

void TForm9::ComboBox1Change() { ShowConfiguration(Entry()); }

// Runs for the user's changes and also from ShowConfiguration, when the shown entry's step differs
// from the box.
void TForm9::SpinEdit1Change() {
  if (Entry() < 0) return;
  config_.StepChanged(inputs_().electrodes, Entry(), spinEdit1_->value(), Direction());
  WriteStatus();
}

void TForm9::ComboBox2Change() {
  if (Entry() < 0) return;
  config_.DirectionChanged(inputs_().electrodes, Entry(), spinEdit1_->value(), Direction());
  WriteStatus();
}

void TForm9::WireGrid() {
  using namespace grid;
  TExtStringGrid& g = *grid_;
  g.OnCanEditCell = [](TCanEditCellArgs& a) { a.CanEdit = a.ACol == 2; };
  g.OnGetAlignment = [](TGetAlignmentArgs& a) {
    a.HAlign = grid::taCenter;
    a.VAlign = grid::vtaCenter;
  };
  g.OnCheckBoxClick = [this](int col, int row, bool state) {
    // Ticks count in column 2 only, the one column OnCanEditCell opens; grid row 3 is spacing
    // index 2.
    if (col != 2 || row < 1 || Entry() < 0) return;
    config_.UseChanged(inputs_().electrodes, Entry(), row - 1, state, Direction());
    WriteStatus();
  };
  g.OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) {
    const TGridCoord cell = grid_->GridCellAtPixel(x, y);
    if (cell.Y != 0 || cell.X != 2 || Entry() < 0) return;
    // A click on column 2's header acts on the whole entry: the left button passes false, any
    // other button true. The rows are then refilled to show the new ticks.
    config_.AllUseChanged(inputs_().electrodes, Entry(), button != mbLeft, Direction());
    ShowConfiguration(Entry());
    WriteStatus();
  };
  g.OnSelectCell = [this](TSelectCellArgs& a) {
    const int entry = Entry();
    if (entry < 0 || a.ARow < 1) return;
    // The guide holds the row ranges that OnGetCellColor highlights in columns 1 and 2, hence the
    // repaint. Until a first selection its bounds are -1, which no data row matches.
    guide_ = FineTuningSelectionGuide(a.ARow, config_.Configurations()[static_cast<std::size_t>(entry)].MnLength);
    grid_->viewport()->update();
  };
  g.OnGetCellColor = [this](TGetCellColorArgs& a) {
    const int entry = Entry();
    if (a.ARow < 1 || entry < 0) return;
    const ardata& entries = config_.Configurations();
    const mnconfig& c = entries[static_cast<std::size_t>(entry)];
    const auto spacing = static_cast<std::size_t>(a.ARow - 1);
    // The grid can be painted while it still has more rows than the entry has spacings; such rows
    // keep their colours.
    if (spacing >= c.Spacings.size()) return;
    const TColor selection = grid_->SelectionColor;
    switch (a.ACol) {
      case 1:
        a.ABrush.Color = a.ARow >= guide_.spacingFirst && a.ARow <= guide_.spacingLast ? selection : clWhite;
        break;
      case 2:
        a.ABrush.Color = a.ARow >= guide_.useFirst && a.ARow <= guide_.useLast ? selection : clWhite;
        break;
      case 3:
        // Highlights a spacing that is also ticked in the entries before this one; the first entry
        // has none. Column 4 does the same with the entries after it.
        if (entry > 0 && TickedBefore(config_, entry).Contains(c.Spacings[spacing])) a.ABrush.Color = selection;
        break;
      case 4:
        if (entry + 1 < static_cast<int>(entries.size()) && TickedAfter(config_, entry).Contains(c.Spacings[spacing]))
          a.ABrush.Color = selection;
        break;
      case 5: {
        const FineTuningInputs in = inputs_();
        // The colour is judged from the cell's text against the signal limits; clDefault means the
        // font colour stays as it is.
        const TColor t = FineTuningVoltageColour(grid_->GetCell(5, a.ARow), in.minSignal, in.maxSignal);
        if (t != clDefault) a.AFont.Color = t;
        break;
      }
      default: break;
    }
  };
}

}  // namespace tarv
