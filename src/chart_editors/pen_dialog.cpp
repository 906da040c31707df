/*
 * Implements a button that shows a sample of its linked pen and opens a modal dialog to edit it.
 * The dialog works on the pen itself, so edits take effect at once; OK just keeps them, while
 * Cancel restores a copy taken in FormShow. Two kinds of pen are handled: a plain TPen, with
 * style, width and colour, and a TChartPen, which adds visibility, an end style and small dots.
 * ChartPen() tells them apart and is null for a plain pen.
 */
#include "chart_editors/pen_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <algorithm>

#include "chart/chart_resources.h"
#include "chart/core/chart_colors.h"
#include "chart/core/chart_texts.h"
#include "chart/qpainter_canvas.h"
#include "chart_editors/editor_routines.h"
#include "platform/scope_guard.h"
#include "widgets/text_fit.h"

namespace tarv::chart {
namespace {

constexpr int kPenStyleItems = 5;  // psSolid .. psDashDotDot
// Upper limit for the line drawn on the button; thicker pens are drawn at this width.
constexpr int kThickestSample = 6;

}  // namespace

// ---- TButtonPen.

TButtonPen::TButtonPen(QWidget* parent) : TVuzButton(parent) {}

void TButtonPen::LinkPen(TPen* pen) {
  // With an empty property name the binding is to the pen object itself, which LinkedPen gets back
  // through Instance().
  BindProperty(pen, {});
  update();
}

TPen* TButtonPen::LinkedPen() const { return dynamic_cast<TPen*>(Instance()); }

void TButtonPen::DrawSymbol(TCanvas3D& canvas) {
  TPen* pen = LinkedPen();
  if (!isEnabled() || !pen) return;
  canvas.SetBrushStyle(bsClear);
  // Drawn thinner: the pen changes for the drawing only, and tells no one.
  const int width = pen->Width();
  const bool thinner = width > kThickestSample;
  TNotifyEvent onChange;
  if (thinner) {
    onChange = pen->OnChange();
    // The handler is taken off before the width changes, otherwise painting the button would
    // report a change of the pen.
    pen->SetOnChange({});
    pen->SetWidth(kThickestSample);
  }
  // Runs on every way out, also when drawing throws. The width goes back before the handler, so
  // restoring is silent too: a pen of width 10 is drawn at 6 and is 10 again before anyone can be
  // told.
  Finally restore([&] {
    if (!thinner) return;
    pen->SetWidth(width);
    pen->SetOnChange(std::move(onChange));
  });
  canvas.UsePen(*pen);
  canvas.DrawLine(this->width() - 17, height() / 2, this->width() - 6, height() / 2);
}

TPenDialog* TButtonPen::GetDialog() {
  // Creates the dialog on first request and returns the same one while dialog_ still holds it.
  if (!dialog_) dialog_ = CreatePenDialog(this, LinkedPen(), HideColor);
  return dialog_.data();
}

void TButtonPen::Click() {
  if (!LinkedPen()) {
    TVuzButton::Click();
    return;
  }
  // The button owns the dialog for this click, and it is deleted when the method returns. A
  // cancelled dialog ends here without the click being passed on; an accepted one passes it on
  // after the repaint.
  std::unique_ptr<TPenDialog> dialog(GetDialog());
  if (RunModalDialog(*dialog) != QDialog::Accepted) return;
  repaint();
  TVuzButton::Click();
}

// ---- TPenDialog.

// The style list's items: a sample line in the pen's colour (in white or black
// where that colour would vanish in the item's background), then the text.
class TPenDialog::StyleItemDelegate : public QStyledItemDelegate {
 public:
  StyleItemDelegate(TPenDialog& dialog) : QStyledItemDelegate(dialog.cbStyle_), dialog_(dialog) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QRect r = option.rect;
    painter->fillRect(r, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const TColor background = ColorToRGB(selected ? clHighlight : clWindow);
    TColor color = dialog_.pen_ ? ColorToRGB(dialog_.pen_->Color()) : clBlack;
    // A white pen on a white background is drawn black; a pen of any other colour that equals its
    // background is drawn white.
    if (color == background) color = color == clWhite ? clBlack : clWhite;

    QPainterCanvas canvas;
    canvas.SetPalette(option.palette);
    if (canvas.BeginDrawingOn(*painter)) {
      // Row 5 is the extra small dots item. Rows 0 to 4 are cast to TPenStyle, so the list order
      // must follow that enum.
      const bool smallDots = index.row() == kPenStyleItems;
      PenState pen;
      if (smallDots) {
        pen = CreateSmallDotsPen(color, 0);
      } else {
        pen.color = color;
        pen.style = static_cast<TPenStyle>(index.row());
      }
      canvas.SetPen(pen);
      canvas.DrawLine(r.left() + 2, r.top() + 8, r.left() + 30, r.top() + 8);
      canvas.EndDrawingOn();
    }
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(r.left() + 34, r.top() + 2, r.width() - 34, r.height() - 2),
                      Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Adds the 34 pixels that paint keeps free for the sample line; the height matches the list's
    // item height of 16.
    return {QStyledItemDelegate::sizeHint(option, index).width() + 34, 16};
  }

 private:
  TPenDialog& dialog_;
};

TPenDialog::TPenDialog(QWidget* parent) : TChartEditorForm(parent, "TPenDialog") {
  setWindowTitle(QStringLiteral("Border Editor"));
  setFixedSize(271, 105);

  cbVisible_ =
      Placed(new QCheckBox(QStringLiteral("&Visible"), this), "CBVisible", {6, 8, 69, 17});
  cbStyle_ = Placed(new TComboFlat(this), "CBStyle", {128, 6, 135, 22});
  cbStyle_->SetItemHeight(16);
  cbStyle_->setItemDelegate(new StyleItemDelegate(*this));
  cbStyle_->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                      QStringLiteral("Dash Dot"), QStringLiteral("Dash Dot Dot")});
  (new TRightLabel(QStringLiteral("&Style:"), this, 125, 9))->setBuddy(cbStyle_);
  bColor_ = Placed(new TButtonColor(this), "BColor", {6, 34, 75, 25});
  bColor_->setText(QStringLiteral("&Color..."));
  udWidth_ = MakeUpDown(this, "SEWidth", "UDWidth", QRect(214, 34, 33, 21), 15, 1, 100);
  (new TRightLabel(QStringLiteral("&Width:"), this, 210, 38))->setBuddy(udWidth_);
  bOk_ = Placed(new QPushButton(QStringLiteral("OK"), this), "BOk", {104, 72, 75, 25});
  bOk_->setDefault(true);
  bCancel_ =
      Placed(new QPushButton(QStringLiteral("Cancel"), this), "BCancel", {188, 72, 75, 25});
  cbEndStyle_ = Placed(new TComboFlat(this), "CBEndStyle", {6, 73, 68, 21});
  cbEndStyle_->addItems(
      {QStringLiteral("Round"), QStringLiteral("Square"), QStringLiteral("Flat")});

  connect(bOk_, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(cbVisible_, &QCheckBox::clicked, this, [this](bool checked) { VisibleClicked(checked); });
  // currentIndexChanged also fires when FormShow selects an item, so the handlers test Filling()
  // before they touch the pen.
  connect(cbStyle_, &QComboBox::currentIndexChanged, this,
          [this](int index) { StyleChanged(index); });
  connect(cbEndStyle_, &QComboBox::currentIndexChanged, this,
          [this](int index) { EndStyleChanged(index); });
  connect(udWidth_, &QSpinBox::valueChanged, this, [this](int width) { WidthChanged(width); });
  bColor_->OnClick = [this] { ColorClicked(); };
}

TPenDialog::~TPenDialog() = default;

TChartPen* TPenDialog::ChartPen() const { return dynamic_cast<TChartPen*>(pen_); }

void TPenDialog::HideColorButton() { bColor_->hide(); }

// The count is tested too, as the small dots item is in the list only once a chart pen has been
// shown.
bool TPenDialog::SmallDotsItemSelected() const {
  return cbStyle_->count() > kPenStyleItems && cbStyle_->currentIndex() == kPenStyleItems;
}

// The end style's widest item ("Скруглённый") shows whole: the list grows, and
// OK and Cancel beside it move right with the dialog's edge.
static void FitPenEndStyle(QDialog& dialog, QComboBox& ends, QPushButton& ok, QPushButton& cancel) {
  const int need = widgets::NeededTextWidth(&ends);
  if (need <= ends.width()) return;
  ends.resize(need, ends.height());
  // Keeps an 8 pixel gap to OK. With the list at x 6 and a needed width of 100, its right edge is
  // 105, so OK moves from 104 to 113, a shift of 9. At a width of 90 the shift is -1 and nothing
  // moves.
  const int shift = ends.geometry().right() + 8 - ok.x();
  if (shift <= 0) return;
  ok.move(ok.x() + shift, ok.y());
  cancel.move(cancel.x() + shift, cancel.y());
  dialog.setFixedSize(dialog.width() + shift, dialog.height());
}

void TPenDialog::FormShow() {
  // The copy is a TChartPen even for a plain pen, so one type can hold the state of both.
  backup_ = std::make_unique<TChartPen>();
  if (pen_) {
    backup_->Assign(*pen_);
    TChartPen* chartPen = ChartPen();
    cbVisible_->setVisible(chartPen != nullptr);
    // Geometric pens are always at hand on this platform: dotted pens, end styles,
    // and styles at any width. A platform pen has neither Visible nor an end style.
    cbEndStyle_->setVisible(chartPen != nullptr);
    // A style beyond the five listed gives -1, which leaves the list without a selection. Small
    // dots override the style below.
    int item = pen_->Style() < kPenStyleItems ? pen_->Style() : -1;
    if (chartPen) {
      cbVisible_->setChecked(chartPen->Visible());
      // The count test keeps the item from being added again when the dialog is shown a second
      // time.
      if (cbStyle_->count() == kPenStyleItems) {
        cbStyle_->addItem(QString::fromStdString(Text(EngineText::SmallDots)));
      }
      if (chartPen->SmallDots()) item = kPenStyleItems;
      cbEndStyle_->setCurrentIndex(chartPen->EndStyle());
    }
    cbStyle_->setCurrentIndex(item);
    SetWidthControlsEnabled(item != kPenStyleItems);
    udWidth_->setValue(pen_->Width());
    bColor_->BindProperty(pen_, "Color");
    TranslateChartDialog(this);
  }
  FitPenEndStyle(*this, *cbEndStyle_, *bOk_, *bCancel_);
  // The style list grows to its widest item (the Russian ones are longer), the
  // dialog's right edge with it.
  if (const int need = widgets::NeededTextWidth(cbStyle_); need > cbStyle_->width()) {
    cbStyle_->resize(need, cbStyle_->height());
    // The 9 keeps the original margin: 128 + 135 - 1 + 9 is the initial width of 271. The maximum
    // preserves any widening already made for the end style list.
    setFixedSize(std::max(width(), cbStyle_->geometry().right() + 9), height());
  }
  // Cleared last, so that filling the controls does not count as an edit to be undone.
  modified_ = false;
}

void TPenDialog::SetWidthControlsEnabled(bool enabled) { udWidth_->setEnabled(enabled); }

void TPenDialog::WidthChanged(int width) {
  if (Filling() || !pen_) return;
  pen_->SetWidth(width);
  modified_ = true;
}

void TPenDialog::EndStyleChanged(int index) {
  TChartPen* chartPen = ChartPen();
  if (Filling() || !chartPen || index < 0) return;
  chartPen->SetEndStyle(static_cast<TPenEndStyle>(index));
  modified_ = true;
}

void TPenDialog::VisibleClicked(bool checked) {
  TChartPen* chartPen = ChartPen();
  if (Filling() || !chartPen) return;
  chartPen->SetVisible(checked);
  modified_ = true;
}

void TPenDialog::StyleChanged(int index) {
  // An index of -1 means no selection and leaves the pen as it is.
  if (Filling() || !pen_ || index < 0) return;
  TChartPen* chartPen = ChartPen();
  if (chartPen && SmallDotsItemSelected()) {
    // The pen's own style is not changed by small dots, and the width is locked while they are
    // selected. Choosing a normal style sets that style, switches the dots off and unlocks the
    // width.
    chartPen->SetSmallDots(true);
    SetWidthControlsEnabled(false);
  } else {
    pen_->SetStyle(static_cast<TPenStyle>(index));
    if (chartPen) chartPen->SetSmallDots(false);
    SetWidthControlsEnabled(true);
  }
  modified_ = true;
}

void TPenDialog::ColorClicked() {
  // The colour itself is written through the button's binding to "Color". What remains here is to
  // redraw the samples, both in the closed list and in its popup, and to note the edit.
  cbStyle_->update();
  cbStyle_->view()->viewport()->update();
  modified_ = true;
}

// Also reached with the Escape key. An unmodified pen is not touched, so cancelling without an
// edit sends no notification.
void TPenDialog::reject() {
  if (modified_ && pen_ && backup_) {
    if (TChartPen* chartPen = ChartPen()) {
      // A chart pen gets its full state back, including visibility and end style; a plain pen gets
      // the part it shares with the copy.
      chartPen->Assign(*backup_);
    } else {
      pen_->AssignPen(*backup_);
    }
    // Called explicitly so that the pen's owner learns of the restored state.
    if (const TNotifyEvent& onChange = pen_->OnChange()) onChange(*pen_);
    modified_ = false;
  }
  TChartEditorForm::reject();
}

TPenDialog* CreatePenDialog(QWidget* button, TPen* pen, bool hideColor) {
  TPenDialog* dialog = CreateEditorDialog<TPenDialog>(button);
  dialog->SetPen(pen);
  if (hideColor) dialog->HideColorButton();
  return dialog;
}

}  // namespace tarv::chart
