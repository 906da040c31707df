/*
 * Builds the print dialog and keeps its controls, the chart's print settings and the printer in
 * step. FormShow loads chart and printer into the controls; afterwards the handlers write a user's
 * change to the chart, the printer or the preview. A new orientation, printer or "Proportional"
 * state goes through SyncProportional, which may recompute the margins, and on to ChangeMargins,
 * which fills the up-downs. Filling an up-down calls ApplyMarginEdit again, so SyncingMargins and
 * SyncingProportional tell the form's own writes from the user's. PreviewPseudoSection runs the
 * dialog modally for one chart.
 */
#include "chart_editors/print_preview.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

#include "chart/chart_controls.h"
#include "chart/chart_resources.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/printer_service.h"
#include "platform/qt/radio_group.h"
#include "platform/scope_guard.h"
#include "widgets/toolkit_errors.h"

namespace tarv::chart {
namespace {

// Sides are numbered round the rectangle, so (side + 2) % 4 is the opposite one: left 0 faces
// right 2, top 1 faces bottom 3. The result is a reference because ApplyMarginEdit writes through
// it too. A number other than 0, 1 or 2 means the bottom.
int& MarginOf(TRect& m, int side) {
  switch (side) {
    case 0:
      return m.Left;
    case 1:
      return m.Top;
    case 2:
      return m.Right;
    default:
      return m.Bottom;
  }
}

QWidget* Box(QWidget* parent, const char* name) {
  auto* box = new QWidget(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

// Apart from the margin up-downs, controls get their starting values before their handlers are
// connected at the end, so building the form changes no chart or printer setting. Widgets belong
// to their Qt parents; the members are plain pointers to them.
TChartPreview::TChartPreview(QWidget* parent) : TChartEditorForm(parent, "TChartPreview") {
  setWindowTitle(QStringLiteral("Tarv Print Preview"));
  resize(502, 392);

  // Top bar: the printer, its set-up and printing, closing.
  QWidget* panel1 = Box(this, "Panel1");
  panel1->setFixedHeight(38);
  auto* top = new QHBoxLayout(panel1);
  top->setContentsMargins(8, 0, 0, 0);
  top->setSpacing(4);
  auto* printerLabel = new QLabel(QStringLiteral("P&rinter:"), panel1);
  cbPrinters_ = new TComboFlat(panel1);
  cbPrinters_->setObjectName(QStringLiteral("CBPrinters"));
  printerLabel->setBuddy(cbPrinters_);
  QWidget* panel3 = Box(panel1, "Panel3");
  panel3->setFixedWidth(172);
  bSetupPrinter_ = Placed(new QPushButton(QStringLiteral("&Setup..."), panel3), "BSetupPrinter",
                          {8, 7, 75, 25});
  bPrint_ = Placed(new QPushButton(QStringLiteral("&Print"), panel3), "BPrint", {89, 7, 75, 25});
  panelClose_ = Box(panel1, "PanelClose");
  panelClose_->setFixedWidth(86);
  auto* bClose = Placed(new QPushButton(QStringLiteral("Close"), panelClose_), "BClose", {5, 7, 75, 25});
  // Enter closes the dialog unless another button has the focus, so it does not start a print by
  // accident.
  bClose->setDefault(true);
  top->addWidget(printerLabel);
  top->addWidget(cbPrinters_, 1);
  top->addWidget(panel3);
  top->addWidget(panelClose_);

  // Left column: orientation, margins, their reset and view, detail, switches.
  // Left column: orientation, margins, their reset and view, detail, switches. It is
  // 112 wide unless its translated texts need more.
  leftColumn_ = Box(this, "Panel2");
  leftColumn_->setMinimumWidth(112);
  leftColumn_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(leftColumn_);
  column->setContentsMargins(4, 2, 4, 4);
  column->setSpacing(2);
  orientation_ = new TRadioGroup(QStringLiteral("Orien&tation:"), leftColumn_);
  orientation_->setObjectName(QStringLiteral("Orientation"));
  orientation_->AddItem(QStringLiteral("P&ortrait"));
  orientation_->AddItem(QStringLiteral("&Landscape"));
  column->addWidget(orientation_);

  gbMargins_ = new QGroupBox(QStringLiteral("Margins (%)"), leftColumn_);
  gbMargins_->setObjectName(QStringLiteral("GBMargins"));
  auto* cross = new QGridLayout(gbMargins_);
  cross->setContentsMargins(4, 2, 4, 4);
  cross->setSpacing(2);
  // A cross on four half-columns: top and bottom straddle the middle ones.
  const struct {
    const char* edit;
    const char* upDown;
    int row, column;
  } places[4] = {{"SELeftMa", "UDLeftMa", 1, 0},
                 {"SETopMa", "UDTopMa", 0, 1},
                 {"SERightMa", "UDRightMa", 1, 2},
                 {"SEBotMa", "UDBotMa", 2, 1}};
  // The loop index is MarginOf's side number, so the order of places and margins_ must match it.
  // Each box spans two of the four columns: left takes 0 and 1, top and bottom 1 and 2, right 2
  // and 3.
  for (int side = 0; side < 4; ++side) {
    QSpinBox* spin = MakeUpDown(gbMargins_, places[side].edit, places[side].upDown, {0, 0, 28, 21}, 15, 0, 100);
    // Keeps the designed size; otherwise the grid would size the box from its size hint.
    spin->setFixedSize(spin->size());
    spin->setSingleStep(5);
    // A typed margin counts when it is entered, not at each key.
    spin->setKeyboardTracking(false);
    margins_[side] = spin;
    cross->addWidget(spin, places[side].row, places[side].column, 1, 2, Qt::AlignCenter);
    connect(spin, &QSpinBox::valueChanged, this, [this, side] { ApplyMarginEdit(side); });
  }
  column->addWidget(gbMargins_);

  panelMargins_ = Box(leftColumn_, "PanelMargins");
  auto* marginButtons = new QVBoxLayout(panelMargins_);
  marginButtons->setContentsMargins(0, 2, 0, 2);
  marginButtons->setSpacing(2);
  bReset_ = new QPushButton(QStringLiteral("Reset &Margins"), panelMargins_);
  bReset_->setObjectName(QStringLiteral("BReset"));
  bReset_->setEnabled(false);
  showMargins_ = new QCheckBox(QStringLiteral("&View Margins"), panelMargins_);
  showMargins_->setObjectName(QStringLiteral("ShowMargins"));
  showMargins_->setChecked(true);
  marginButtons->addWidget(bReset_);
  marginButtons->addWidget(showMargins_);
  column->addWidget(panelMargins_);

  auto* detail = new QGroupBox(QStringLiteral("Detail:"), leftColumn_);
  detail->setObjectName(QStringLiteral("ChangeDetailGroup"));
  auto* detailRows = new QGridLayout(detail);
  detailRows->setContentsMargins(4, 2, 4, 2);
  detailRows->setHorizontalSpacing(4);
  detailRows->setVerticalSpacing(0);
  detailRows->addWidget(new QLabel(QStringLiteral("More"), detail), 0, 0, Qt::AlignLeft);
  detailRows->addWidget(new QLabel(QStringLiteral("Normal"), detail), 0, 1, Qt::AlignRight);
  resolution_ = new QSlider(Qt::Horizontal, detail);
  resolution_->setObjectName(QStringLiteral("Resolution"));
  resolution_->setRange(0, 100);
  resolution_->setSingleStep(2);
  resolution_->setTickInterval(10);
  resolution_->setTickPosition(QSlider::TicksBelow);
  resolution_->setValue(99);
  detailRows->addWidget(resolution_, 1, 0, 1, 2);
  column->addWidget(detail);

  QWidget* panel4 = Box(leftColumn_, "Panel4");
  auto* switches = new QVBoxLayout(panel4);
  switches->setContentsMargins(2, 2, 0, 2);
  switches->setSpacing(3);
  cbProp_ = new QCheckBox(QStringLiteral("Proport&ional"), panel4);
  cbProp_->setObjectName(QStringLiteral("CBProp"));
  cbProp_->setChecked(true);
  smooth_ = new QCheckBox(QStringLiteral("S&mooth"), panel4);
  smooth_->setObjectName(QStringLiteral("CheckBox1"));
  switches->addWidget(cbProp_);
  switches->addWidget(smooth_);
  column->addWidget(panel4);
  column->addStretch(1);

  preview_ = new TVuzPreviewPanel(this);
  preview_->setObjectName(QStringLiteral("VuzPreviewPanel1"));
  preview_->Gradient().SetVisible(true);
  preview_->Gradient().SetDirection(gdFromTopLeft);
  preview_->Gradient().SetEndColor(clGray);
  preview_->OnChangeMargins = [this](TVuzPreviewPanel&, bool disable, const TRect& m) {
    ChangeMargins(disable, m);
  };

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(leftColumn_);
  body->addWidget(preview_, 1);
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);
  form->addWidget(panel1);
  form->addLayout(body, 1);

  connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(bPrint_, &QPushButton::clicked, this, [this] { PrintClicked(); });
  connect(bSetupPrinter_, &QPushButton::clicked, this, [this] { SetupClicked(); });
  // QComboBox emits activated only for a user's choice, so FillPrinters can clear and refill the
  // list without switching the printer.
  connect(cbPrinters_, &QComboBox::activated, this, [this](int index) { PrinterChosen(index); });
  for (QRadioButton* item : orientation_->Items()) {
    connect(item, &QRadioButton::clicked, this, [this] { OrientationClicked(); });
  }
  connect(bReset_, &QPushButton::clicked, this, [this] { ResetMarginsClicked(); });
  connect(showMargins_, &QCheckBox::toggled, this,
          [this](bool checked) { preview_->Margins().SetVisible(checked); });
  connect(resolution_, &QSlider::valueChanged, this, [this](int position) { DetailChanged(position); });
  // As the toolkit does, a change made by code is a click too.
  connect(cbProp_, &QCheckBox::toggled, this, [this](bool checked) { ProportionalClicked(checked); });
  connect(smooth_, &QCheckBox::toggled, this, [this](bool checked) { preview_->SetAsBitmap(checked); });
}

TChartPreview::~TChartPreview() = default;

void TChartPreview::HideCloseButton() { panelClose_->hide(); }

// The order matters: the chart and the landscape page must be in place before SyncProportional
// works out margins from them.
void TChartPreview::FormShow() {
  if (NavigatorClass && !navigator_) {
    // Made at the first showing, since the opener sets NavigatorClass after construction; later
    // showings keep the same navigator.
    navigator_ = NavigatorClass(leftColumn_);
    if (navigator_) {
      auto* column = static_cast<QVBoxLayout*>(leftColumn_->layout());
      // The column's last item is the stretch, so count() - 1 puts the navigator just above it,
      // below the switches.
      column->insertWidget(column->count() - 1, navigator_);
      navigator_->OnPageChanged = [this] { preview_->Invalidate(); };
    }
  }
  // Openers may have shown the hourglass.
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  // When Tag() is no chart, a panel given earlier through PreviewPanel().SetPanel stays.
  if (auto* chart = dynamic_cast<TCustomVuzPanel*>(Tag())) preview_->SetPanel(chart);
  // Whatever the chart went through since the form last showed it.
  preview_->InvalidatePanelImages();

  FillPrinters();
  PrinterService& printer = Printer();
  const bool printers = HasPrinter(printer);
  EnableControlList(printers, {bPrint_, bSetupPrinter_, orientation_});
  if (printers) {
    // Every showing starts in landscape.
    printer.SetOrientation(poLandscape);
    ShowPrinterOrientation();
  }
  if (TCustomVuzPanel* chart = Chart()) {
    EnableControlList(true, {cbProp_, resolution_, gbMargins_});
    cbProp_->setChecked(chart->PrintProportional);
    resolution_->setValue(chart->PrintReduction + 100);
    // Taken before SyncProportional, which replaces it only for a proportional chart with a
    // printer. A chart with margins set by hand therefore resets to the ones it had at this
    // showing.
    ShownMargins = chart->PrintMargins;
    SyncProportional();
    if (navigator_) navigator_->SetChart(chart);
  } else {
    // Print goes off here even when there is a printer, as there is nothing to print.
    EnableControlList(false, {cbProp_, resolution_, gbMargins_, bPrint_});
  }
  smooth_->setChecked(preview_->AsBitmap());
  // Printer names are the system's, not captions.
  CallChartTranslateHook(this, {cbPrinters_});
  // Placed again for the translated texts before anything is drawn.
  for (QLayout* inner : findChildren<QLayout*>()) inner->activate();
  layout()->activate();
}

// Reads the list afresh, so printers added since the last showing appear. An index of -1 leaves
// the box without a selection.
void TChartPreview::FillPrinters() {
  PrinterService& printer = Printer();
  cbPrinters_->clear();
  for (const std::string& name : printer.Printers()) cbPrinters_->addItem(QString::fromStdString(name));
  cbPrinters_->setCurrentIndex(printer.PrinterIndex());
}

void TChartPreview::ShowPrinterOrientation() {
  orientation_->SetItemIndex(Printer().Orientation() == poPortrait ? 0 : 1);
}

// Brings margins up to date after a change of chart, page or "Proportional". A proportional chart
// with a printer gets new margins; otherwise the chart's own are only shown again.
void TChartPreview::SyncProportional() {
  TCustomVuzPanel* chart = Chart();
  if (!chart) return;
  PrinterService& printer = Printer();
  if (chart->PrintProportional && HasPrinter(printer)) {
    // The computed margins also become the ones "Reset Margins" returns to, so the two copies must
    // be set together.
    ShownMargins = ProportionalPrintMargins(*chart, printer);
    chart->PrintMargins = ShownMargins;
  }
  // Passes false because these margins are no drag: "Proportional" must keep its state.
  ChangeMargins(false, chart->PrintMargins);
  preview_->Invalidate();
}

// Each setValue that changes a number runs ApplyMarginEdit at once, inside this call.
// SyncingMargins makes it stop after storing the margin, so that loading the boxes neither unticks
// "Proportional" nor enables the reset.
void TChartPreview::ChangeMargins(bool disableProportional, const TRect& margins) {
  SyncingMargins = true;
  const Finally synced([this] { SyncingMargins = false; });
  // The copy is needed: SyncProportional passes the chart's own PrintMargins, which
  // ApplyMarginEdit writes to while the loop is still reading.
  TRect m = margins;
  for (const int side : {0, 2, 1, 3}) margins_[side]->setValue(MarginOf(m, side));
  if (!disableProportional) return;
  if (TCustomVuzPanel* chart = Chart()) chart->PrintProportional = false;
  // Unticking would call ProportionalClicked and from there SyncProportional and this method
  // again. The flag stops that, which is why PrintProportional is cleared by hand above.
  const Restore<bool> quiet(SyncingProportional, true);
  cbProp_->setChecked(false);
}

// Takes one up-down's value into the chart, for the user's edits and for ChangeMargins alike.
// Before the form is visible or without a chart it does nothing.
void TChartPreview::ApplyMarginEdit(int side) {
  TCustomVuzPanel* chart = Chart();
  if (Filling() || !isVisible() || !chart) return;
  QSpinBox* spin = margins_[side];
  const int position = spin->value();
  // Opposite margins that meet or cross leave no page.
  if (position + MarginOf(chart->PrintMargins, (side + 2) % 4) >= 100) {
    // The refused value gives way to the chart's stored one. With left at 60, a right margin of 40
    // makes 100 and is refused, while 39 is accepted. The blocker keeps this correction from
    // calling the method again.
    const QSignalBlocker quiet(spin);
    spin->setValue(MarginOf(chart->PrintMargins, side));
    return;
  }
  MarginOf(chart->PrintMargins, side) = position;
  // From here on the edit is the user's own.
  if (SyncingMargins) return;
  preview_->Invalidate();
  // Typing the old numbers back in disables the reset again, as it compares values and not whether
  // an edit took place.
  bReset_->setEnabled(chart->PrintMargins != ShownMargins);
  // If the box was ticked, this runs ProportionalClicked(false), which clears PrintProportional on
  // the chart; the typed margin then stays, since SyncProportional computes nothing for such a
  // chart.
  cbProp_->setChecked(false);
}

// Ticking replaces the chart's margins by computed ones when there is a printer; unticking keeps
// the present numbers and only stops them from following the page.
void TChartPreview::ProportionalClicked(bool checked) {
  TCustomVuzPanel* chart = Chart();
  if (Filling() || SyncingProportional || !chart) return;
  chart->PrintProportional = checked;
  SyncProportional();
}

// Restores the numbers only: "Proportional" is not ticked again if an edit had turned it off.
void TChartPreview::ResetMarginsClicked() {
  TCustomVuzPanel* chart = Chart();
  if (!chart) return;
  // The chart must come first, because ApplyMarginEdit checks each box against the chart's
  // opposite margin. Going from left 10, right 70 to left 60, right 20, the left box would
  // otherwise be refused (60 + 70); now it is checked as 60 + 20.
  chart->PrintMargins = ShownMargins;
  ChangeMargins(false, ShownMargins);
  preview_->Invalidate();
  bReset_->setEnabled(false);
}

// Maps the slider's 0 to 100 onto -100 to 0: position 99 gives a PrintReduction of -1, the right
// end 0.
void TChartPreview::DetailChanged(int position) {
  TCustomVuzPanel* chart = Chart();
  if (Filling() || !chart) return;
  chart->PrintReduction = position - 100;
  preview_->Invalidate();
}

// Shows the new printer's own orientation first, then treats it as if clicked, so that the margins
// are recomputed for the new printer's page.
void TChartPreview::PrinterChosen(int index) {
  Printer().SetPrinterIndex(index);
  ShowPrinterOrientation();
  OrientationClicked();
}

// The printer must turn before SyncProportional, which measures the page as it now lies.
void TChartPreview::OrientationClicked() {
  Printer().SetOrientation(orientation_->ItemIndex() == 0 ? poPortrait : poLandscape);
  SyncProportional();
  preview_->Invalidate();
}

// The dialog's answer is not looked at: the list and the orientation are read back from the
// printer after OK and Cancel alike.
void TChartPreview::SetupClicked() {
  GuardEntry(this, [this] {
    Printer().Setup(this);
    FillPrinters();
    ShowPrinterOrientation();
    preview_->Invalidate();
  });
}

// The hourglass lasts until the block ends. A chart of several pages prints through the navigator;
// a single page, or a form without a navigator, prints through the preview panel.
void TChartPreview::PrintClicked() {
  GuardEntry(this, [this] {
    const THourGlass wait;
    if (navigator_ && navigator_->PageCount() > 1) {
      navigator_->PrintPages();
    } else {
      preview_->Print();
    }
  });
}

// Takes nine tenths of the free area: 1920 x 1080 gives 1728 x 972. An empty area, as from an
// unknown screen, leaves the designed size.
QSize PreviewFormSize(QSize designed, const QRect& free) {
  if (free.isEmpty()) return designed;
  // Most of the screen: the page at a scale that keeps the chart's labels
  // readable; never below the designed size, nor larger than the screen.
  const QSize most(free.width() * 9 / 10, free.height() * 9 / 10);
  // The screen limit comes last and so wins over the designed size: 502 x 392 on a free area of
  // 500 x 400 becomes 500 x 392.
  return designed.expandedTo(most).boundedTo(free.size());
}

// Overwrites the section's print margins and proportional switch, and these changes stay on it
// after the dialog has closed.
void PreviewPseudoSection(QWidget* owner, TCustomVuzPanel& section, const std::string& title) {
  std::unique_ptr<TChartPreview> form(CreateEditorDialog<TChartPreview>(owner));
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect free = screen->availableGeometry();
    form->resize(PreviewFormSize(form->size(), free));
    // Centred on the screen.
    form->move(free.center() - QPoint(form->width() / 2, form->height() / 2));
  }
  // Becomes null if the section is destroyed while the dialog runs, so the clean-up below does not
  // touch a dead chart.
  const QPointer<TCustomVuzPanel> chart(&section);
  // Runs on a normal return and on an exception. The form is destroyed before the repaint, so the
  // chart draws itself with the preview already gone.
  const Finally done([&] {
    form.reset();
    if (chart) chart->Invalidate();
  });
  form->PreviewPanel().Panels().Clear();
  // Set before the dialog is shown because FormShow reads them. With a printer the zeros are soon
  // replaced by proportional margins; without one they stay.
  section.PrintMargins = {0, 0, 0, 0};
  section.PrintProportional = true;
  form->PreviewPanel().SetPanel(&section);
  form->PreviewPanel().Title = title;
  RunModalDialog(*form);
}

}  // namespace tarv::chart
