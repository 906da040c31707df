/*
 * Connects chart settings to their editor pages: page buttons, print preview, the zoom, scroll,
 * cursor and margin page, and the paging page. Each form builds its controls first and connects
 * them last; FormShow then copies the chart's state into them, and user changes go straight to the
 * chart with no apply step. Signals that also fire for values set by code are checked with
 * Showing(), so loading does not count as editing. The navigator listens to its chart and
 * refreshes its buttons when the page or the data changes, and the paging page adds its page label
 * to that.
 */
#include "chart_editors/general_editors.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "chart/chart_pie_series.h"
#include "chart/chart_resources.h"
#include "chart/series_types.h"
#include "chart_editors/brush_dialog.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/form_parts.h"
#include "chart_editors/gallery_panel.h"
#include "chart_editors/pen_dialog.h"
#include "platform/qt/radio_group.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

namespace {

void FillParentPage(QWidget& form) {
  // Without a parent the form keeps the size it was given before this call.
  if (QWidget* parent = form.parentWidget()) form.setGeometry(parent->rect());
}

QString PageLabelText(const TCustomAxisPanel& chart) {
  return QString::fromStdString(WithInts(Text(EngineText::PageDOfD), {chart.Page(), chart.PageCount()}));
}

}  // namespace

// ---- Page navigator.

class TChartPageNavigator::Listener : public IChartEventListener {
 public:
  explicit Listener(TChartPageNavigator* navigator) : navigator_(navigator) {}
  void ChartEvent(TVuzEvent& event) override {
    // The chart may still hold the listener after the navigator has gone; the destructor nulls
    // this pointer for that case.
    if (!navigator_) return;
    const auto* series = dynamic_cast<const TVuzSeriesEvent*>(&event);
    // New data can change the number of pages, so it counts here as much as a page change.
    if (dynamic_cast<const TChartChangePage*>(&event) ||
        (series && series->kind == TVuzSeriesEvent::DataRefreshed))
      navigator_->EnableButtons();
  }
  TChartPageNavigator* navigator_;
};

TChartPageNavigator::TChartPageNavigator(QWidget* parent)
    : TPreviewNavigator(parent), listener_(std::make_shared<Listener>(this)) {
  setObjectName(QStringLiteral("ChartPageNavigator1"));
  const char* names[4] = {"nbFirst", "nbPrior", "nbNext", "nbLast"};
  for (int i = 0; i < kNavButtonCount; ++i) {
    // The first four buttons get names and stay; the others of the preview navigator are hidden,
    // since paging has no use for them.
    const auto index = static_cast<TVuzNavigateBtn>(i);
    if (i < 4) Button(index)->setObjectName(QString::fromLatin1(names[i]));
    else SetButtonVisible(index, false);
  }
  resize(241, 25);
  EnableButtons();
}

TChartPageNavigator::~TChartPageNavigator() {
  // The pointer is cleared before detaching, so an event that still reaches the listener finds no
  // navigator.
  listener_->navigator_ = nullptr;
  Detach();
}

void TChartPageNavigator::Detach() {
  if (chart_) chart_->DetachListener(listener_.get());
  chart_ = nullptr;
}

void TChartPageNavigator::SetChart(TCustomVuzPanel* chart) {
  // Leaves the old chart before joining the new one, or events of both would arrive. A panel
  // without axes, or null, leaves the navigator with no chart and a page count of 1.
  Detach();
  if (auto* axes = dynamic_cast<TCustomAxisPanel*>(chart)) {
    chart_ = axes;
    axes->AddListener(listener_);
  }
  EnableButtons();
}

int TChartPageNavigator::PageCount() const { return chart_ ? chart_->PageCount() : 1; }

void TChartPageNavigator::EnableButtons() {
  // The base sets its own button states first; the page rules below then overwrite those of the
  // four page buttons.
  TPreviewNavigator::EnableButtons();
  PageButtonStates s;
  // With no chart, or with the navigator disabled, the default states of PageButtonStates apply.
  if (chart_ && isEnabled()) s = PageButtonsEnabled(chart_->Page(), chart_->PageCount());
  Button(nbFirst)->setEnabled(s.first);
  Button(nbPrior)->setEnabled(s.prior);
  Button(nbNext)->setEnabled(s.next);
  Button(nbLast)->setEnabled(s.last);
}

void TChartPageNavigator::ButtonClick(TVuzNavigateBtn index) {
  if (chart_ && index <= nbLast) {
    // The cast needs both enums to list first, prior, next and last in the same order.
    const int page = PageAfterButton(static_cast<PageButton>(index), chart_->Page(), chart_->PageCount());
    // A click that leads to the current page does not touch the chart, yet the base handler and
    // OnPageChanged below still run.
    if (page != chart_->Page()) chart_->SetPage(page);
  }
  TPreviewNavigator::ButtonClick(index);
  if (OnPageChanged) OnPageChanged();
}

std::function<void(TCustomAxisPanel&, int, int)>& TChartPageNavigator::PagePrinter() {
  // One function shared by all navigators and handed out by reference, so a caller can replace the
  // printing. While it is empty, PrintPages prints through the chart itself.
  static std::function<void(TCustomAxisPanel&, int, int)> printer;
  return printer;
}

std::function<bool(QWidget*, int, int&, int&)>& TChartPageNavigator::PageRangeAsk() {
  static std::function<bool(QWidget*, int, int&, int&)> ask;
  return ask;
}

void TChartPageNavigator::PrintPages() {
  if (!chart_) return;
  const int pages = chart_->PageCount();
  // A chart with fewer than two pages prints 1 to 1 without asking.
  int first = 1;
  int last = 1;
  QPrinter printer;
  if (pages >= 2) {
    last = pages;
    if (PageRangeAsk()) {
      // A replacement for the print dialog: it gets the full range in first and last, may narrow
      // it, and cancels the printing by returning false.
      if (!PageRangeAsk()(window(), pages, first, last)) return;
    } else {
      QPrintDialog dialog(&printer, window());
      dialog.setOption(QAbstractPrintDialog::PrintPageRange);
      dialog.setMinMax(1, pages);
      dialog.setFromTo(1, pages);
      printer.setPrintRange(QPrinter::PageRange);
      if (RunModalDialog(dialog) != QDialog::Accepted) return;
      // QPrinter reports 0 for a page that was not set, in which case the full range stays. With 5
      // pages and a choice of 2 to 3, first becomes 2 and last 3; with no choice they stay 1 and
      // 5.
      if (printer.fromPage() > 0) first = printer.fromPage();
      if (printer.toPage() > 0) last = printer.toPage();
    }
  }
  if (PagePrinter()) {
    PagePrinter()(*chart_, first, last);
  } else {
    chart_->PrintPages(printer, first, last);
  }
}

void ShowChartPreview(QWidget* owner, TCustomVuzPanel& panel) {
  std::unique_ptr<TChartPreview> form(CreateEditorDialog<TChartPreview>(owner));
  // The chart may be destroyed while the modal dialog runs, so it is checked again before the
  // final repaint.
  const QPointer<TCustomVuzPanel> chart(&panel);
  // Declared after form and chart, so it runs before they are destroyed. It frees the dialog first
  // and then repaints the chart, also when an exception ends the dialog.
  const Finally done([&] {
    form.reset();
    if (chart) chart->Invalidate();
  });
  form->NavigatorClass = [](QWidget* parent) -> TPreviewNavigator* {
    return new TChartPageNavigator(parent);
  };
  form->PreviewPanel().SetPanel(&panel);
  RunModalDialog(*form);
}

// ---- General page.

TFormVuzGeneral::TFormVuzGeneral(QWidget* owner, TCustomAxisPanel* chart)
    : TChartEditorForm(owner, "TFormVuzGeneral"), chart_(chart) {
  // Makes the form a plain child widget, so it sits inside the editor's page instead of opening as
  // a window.
  setWindowFlags(Qt::Widget);
  resize(372, 232);
  FillParentPage(*this);
  auto* left = Placed(new QWidget(this), "Panel1", {0, 0, 145, 232});
  cbCursor_ = NamedCombo(left, "CBCursor", {8, 24, 130, 21}, {});
  KeepTextsUntranslated(cbCursor_);  // looked up by name
  LabelAbove(cbCursor_, "&Cursor:");
  bPrint_ = Placed(new QPushButton(QStringLiteral("Print &Preview..."), left), "BPrint", {8, 54, 130, 25});
  auto* marginsBox = Placed(new QGroupBox(QStringLiteral("Margins (%)"), left), "GBMargins", {4, 86, 138, 142});
  // The index is the chart's own margin number. Opposite sides are two apart (left 0 and right 2,
  // top 1 and bottom 3), which CheckMargin relies on.
  const struct {
    int index;
    const char* edit;
    const char* upDown;
    QRect place;
  } sides[4] = {{0, "SELeftMa", "UDLeftMa", {6, 44, 38, 21}},
                {1, "SETopMa", "UDTopMa", {46, 18, 38, 21}},
                {2, "SERightMa", "UDRightMa", {86, 44, 38, 21}},
                {3, "SEBotMa", "UDBotMa", {46, 70, 38, 21}}};
  for (const auto& side : sides) {
    QSpinBox* margin = MakeUpDown(marginsBox, side.edit, side.upDown, side.place, 0, 0, 100);
    margin->setSingleStep(5);
    // A starting value, set before any handler is connected, so it does not reach the chart.
    margin->setValue(3);
    margins_[static_cast<size_t>(side.index)] = margin;
  }
  cbMarUnits_ = NamedCombo(marginsBox, "CBMarUnits", {6, 112, 126, 21}, {"Percent", "Pixels"});
  LabelAbove(cbMarUnits_, "&Units:");

  pages_ = Placed(new QTabWidget(this), "PageControl1", {145, 0, 227, 232});
  QWidget* zoom = AddNamedPage(*pages_, "TabZoom", "Zoom");
  cbAllowZoom_ = NamedCheck(zoom, "CBAllowZoom", "&Allow", {8, 6, 100, 17});
  cbAnimatedZoom_ = NamedCheck(zoom, "CBAnimatedZoom", "An&imated", {8, 26, 100, 17});
  udAniZoomSteps_ = LabelledUpDown(zoom, "&Steps:", "SEAniZoomSteps", "UDAniZoomSteps",
                                   {170, 24, 32, 21}, 0, 100);
  udAniZoomSteps_->setValue(8);
  udMinPix_ = LabelledUpDown(zoom, "&Minimum pixels:", "EMinPix", "UDMinPix", {170, 50, 32, 21}, 0, 100);
  udMinPix_->setValue(16);
  // The item position is cast to the direction enum below, so the items must keep the enum's
  // order. The same holds for the mouse button, margin unit and scroll lists.
  cbDir_ = NamedCombo(zoom, "CBDir", {110, 76, 100, 21}, {"Horizontal", "Vertical", "Both"});
  (new TRightLabel(QStringLiteral("&Direction:"), zoom, 106, 79))->setBuddy(cbDir_);
  cbZoomMouse_ = NamedCombo(zoom, "CBZoomMouse", {110, 102, 100, 21}, {"Left", "Right", "Middle"});
  (new TRightLabel(QStringLiteral("M&ouse Button:"), zoom, 106, 105))->setBuddy(cbZoomMouse_);
  // Up to the page's right edge: the Russian caption is the longer one.
  cbUpLeft_ = NamedCheck(zoom, "CBUpLeft", "Zoom on &Up Left drag", {8, 130, 215, 17});
  bZoomPen_ = Placed(new TButtonPen(zoom), "BZoomPen", {8, 154, 96, 25});
  bZoomPen_->setText(QStringLiteral("P&en..."));
  bZoomColor_ = Placed(new QPushButton(QStringLiteral("P&attern..."), zoom), "BZoomColor", {112, 154, 96, 25});
  QWidget* scroll = AddNamedPage(*pages_, "TabScroll", "Scroll");
  rgPanning_ = Placed(new TRadioGroup(QStringLiteral("Allow Scroll:"), scroll), "RGPanning", {8, 6, 120, 112});
  for (const char* item : {"&None", "&Horizontal", "&Vertical", "&Both"}) rgPanning_->AddItem(QString::fromUtf8(item));
  cbScrollMouse_ = NamedCombo(scroll, "CBScrollMouse", {8, 146, 100, 21}, {"Left", "Right", "Middle"});
  LabelAbove(cbScrollMouse_, "&Mouse Button:");
  pages_->setCurrentIndex(0);

  // clicked and activated fire for the user's actions and not for setChecked or setCurrentIndex,
  // so handlers like this one need just a chart.
  connect(cbAllowZoom_, &QCheckBox::clicked, this, [this](bool on) {
    if (!chart_) return;
    chart_->Zoom().Allow = on;
    EnableZoomControls();
  });
  connect(cbAnimatedZoom_, &QCheckBox::clicked, this, [this](bool on) {
    if (chart_) chart_->Zoom().Animated = on;
  });
  connect(udAniZoomSteps_, &QSpinBox::valueChanged, this, [this](int v) {
    // valueChanged also fires when code sets the value, hence the question to Showing() here.
    if (Showing()) chart_->Zoom().AnimatedSteps = v;
  });
  connect(udMinPix_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Showing()) chart_->Zoom().MinimumPixels = v;
  });
  connect(cbDir_, &QComboBox::activated, this, [this](int i) {
    if (chart_ && i >= 0) chart_->Zoom().Direction = static_cast<TVuzZoomDirection>(i);
  });
  connect(cbZoomMouse_, &QComboBox::activated, this, [this](int i) {
    if (chart_ && i >= 0) chart_->Zoom().MouseButton = static_cast<TMouseButton>(i);
  });
  connect(cbUpLeft_, &QCheckBox::clicked, this, [this](bool on) {
    if (chart_) chart_->Zoom().UpLeftZooms = on;
  });
  connect(bZoomColor_, &QPushButton::clicked, this, [this] {
    if (chart_) EditChartBrush(this, chart_->Zoom().Brush());
  });
  for (int i = 0; i < rgPanning_->Items().size(); ++i) {
    connect(rgPanning_->Items()[i], &QRadioButton::clicked, this, [this, i] {
      if (!chart_) return;
      chart_->AllowPanning = static_cast<TPanningMode>(i);
      // The mouse button list has a meaning only while some scrolling is allowed; FormShow applies
      // the same rule.
      cbScrollMouse_->setEnabled(chart_->AllowPanning != pmNone);
    });
  }
  connect(cbScrollMouse_, &QComboBox::activated, this, [this](int i) {
    if (chart_ && i >= 0) chart_->ScrollMouseButton = static_cast<TMouseButton>(i);
  });
  connect(cbCursor_, &QComboBox::activated, this, [this](int i) {
    if (!chart_ || i < 0) return;
    // The shown text is the key for the cursor number, which is why the list must not be
    // translated.
    const int cursor = CursorFromName(chart_->ChartCursorNumber(), cbCursor_->itemText(i).toStdString());
    chart_->SetChartCursor(cursor);
    chart_->SavedCursor = cursor;
  });
  connect(bPrint_, &QPushButton::clicked, this, [this] {
    if (chart_) ShowChartPreview(nullptr, *chart_);
  });
  for (int i = 0; i < 4; ++i) {
    connect(margins_[static_cast<size_t>(i)], &QSpinBox::valueChanged, this, [this, i] { CheckMargin(i); });
  }
  connect(cbMarUnits_, &QComboBox::activated, this, [this](int i) {
    if (!chart_ || i < 0) return;
    // The units go to the chart first, because SetMarginRanges reads them back. A margin outside
    // the new range is clamped by its spin box, and that change passes through CheckMargin too.
    chart_->SetMarginUnits(static_cast<TVuzUnits>(i));
    SetMarginRanges();
  });
}

void TFormVuzGeneral::FormShow() {
  if (chart_) {
    rgPanning_->SetItemIndex(chart_->AllowPanning);
    // The ranges come before the values: with a percent range still in force, a larger pixel
    // margin would be cut down on loading.
    SetMarginRanges();
    for (int i = 0; i < 4; ++i) margins_[static_cast<size_t>(i)]->setValue(chart_->GetMargin(i));
    cbMarUnits_->setCurrentIndex(chart_->MarginUnits());
    TVuzZoom& zoom = chart_->Zoom();
    cbAllowZoom_->setChecked(zoom.Allow);
    cbAnimatedZoom_->setChecked(zoom.Animated);
    udAniZoomSteps_->setValue(zoom.AnimatedSteps);
    udMinPix_->setValue(zoom.MinimumPixels);
    cbDir_->setCurrentIndex(zoom.Direction);
    cbZoomMouse_->setCurrentIndex(zoom.MouseButton);
    cbUpLeft_->setChecked(zoom.UpLeftZooms);
    EnableZoomControls();
    bZoomPen_->LinkPen(&zoom.Pen());
    cbScrollMouse_->setCurrentIndex(chart_->ScrollMouseButton);
    cbScrollMouse_->setEnabled(chart_->AllowPanning != pmNone);
    FillCursorCombo(*cbCursor_, chart_->ChartCursorNumber());
  }
  // The cursor names are looked up as shown, so they stay untranslated.
  CallChartTranslateHook(this, {cbCursor_});
}

void TFormVuzGeneral::EnableZoomControls() {
  const bool on = chart_ && chart_->Zoom().Allow;
  // The "Allow" box is left out of the list, or zooming could not be switched on again.
  EnableControlList(on, {cbAnimatedZoom_, udAniZoomSteps_, udMinPix_, bZoomPen_, bZoomColor_, cbDir_,
                         cbZoomMouse_, cbUpLeft_});
}

void TFormVuzGeneral::SetMarginRanges() {
  // Without a chart the percent range is used.
  const UpDownRange range = MarginRange(chart_ && chart_->MarginUnits() == muPixels);
  for (QSpinBox* margin : margins_) margin->setRange(range.minimum, range.maximum);
}

void TFormVuzGeneral::CheckMargin(int index) {
  if (!Showing()) return;
  QSpinBox* margin = margins_[static_cast<size_t>(index)];
  const int current = chart_->GetMargin(index);
  // The qualified name picks the free function, which this method's own name hides. It is given
  // the opposite margin: (0 + 2) % 4 is right for left, and (3 + 2) % 4 is top for bottom.
  const int value = tarv::chart::CheckMargin(chart_->MarginUnits() == muPixels, margin->value(),
                                             chart_->GetMargin((index + 2) % 4), current);
  if (value != margin->value()) {
    // The corrected value is shown with signals blocked, or setValue would enter this method a
    // second time.
    const QSignalBlocker quiet(margin);
    margin->setValue(value);
  }
  chart_->SetMargin(index, value);
}

// ---- Paging page.

TFormVuzPage::TFormVuzPage(QWidget* owner, TCustomAxisPanel* chart)
    : TChartEditorForm(owner, "TFormVuzPage"), chart_(chart) {
  setWindowFlags(Qt::Widget);
  resize(378, 175);
  udPointsPerPage_ = LabelledUpDown(this, "P&oints per Page:", "SEPointsPerPage", "UDPointsPerPage",
                                    {120, 12, 60, 21}, 0, 32000);
  // Fetched by the object name passed to LabelledUpDown above; the two strings must stay equal.
  // The text is watched so that each keystroke takes effect.
  sePointsPerPage_ = findChild<QLineEdit*>(QStringLiteral("SEPointsPerPage"));
  cbScaleLast_ = NamedCheck(this, "CBScaleLast", "&Scale Last Page", {16, 44, 220, 17});
  cbPageLegend_ = NamedCheck(this, "CBPageLegend", "&Current page Legend", {16, 66, 220, 17});
  cbPageNum_ = NamedCheck(this, "CBPageNum", "Show &Page Number", {16, 88, 220, 17});
  cbPageNum_->hide();
  navigator_ = new TChartPageNavigator(this);
  navigator_->setGeometry(16, 116, 160, 25);
  labelPages_ = Placed(new QLabel(this), "LabelPages", {190, 120, 180, 17});
  navigator_->SetChart(chart_);
  // Set after the label exists, since ShowPageNumber writes to it.
  navigator_->OnButtonClicked = [this](TVuzNavigateBtn) { ShowPageNumber(); };

  connect(sePointsPerPage_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!Showing()) return;
    bool number = true;
    // Empty text counts as 0. Text such as "12a" clears number, and 40000 exceeds the maximum of
    // 32000; both are ignored and the chart keeps its last valid setting.
    const int points = text.trimmed().isEmpty() ? 0 : text.trimmed().toInt(&number);
    if (!number || points < 0 || points > udPointsPerPage_->maximum()) return;
    chart_->SetMaxPointsPerPage(points);
    // A different page size changes the page count, so the label and the buttons are refreshed at
    // once.
    ShowPageNumber();
  });
  connect(cbScaleLast_, &QCheckBox::clicked, this, [this](bool on) {
    if (chart_) chart_->SetScaleLastPage(on);
  });
  connect(cbPageLegend_, &QCheckBox::clicked, this, [this](bool on) {
    // The legend belongs to TCustomChart; for another kind of axis panel the click has no effect.
    if (auto* chart = dynamic_cast<TCustomChart*>(chart_)) chart->Legend().SetCurrentPage(on);
  });
}

void TFormVuzPage::FormShow() {
  if (chart_) {
    udPointsPerPage_->setValue(chart_->MaxPointsPerPage());
    cbScaleLast_->setChecked(chart_->ScaleLastPage());
    if (auto* chart = dynamic_cast<TCustomChart*>(chart_)) cbPageLegend_->setChecked(chart->Legend().CurrentPage());
    ShowPageNumber();
    cbPageNum_->setChecked(false);
    cbPageNum_->hide();
  }
  // Translation comes last, when the controls have been filled.
  TranslateChartDialog(this);
}

void TFormVuzPage::ShowPageNumber() {
  if (chart_) labelPages_->setText(PageLabelText(*chart_));
  // Runs even without a chart, in which case the label keeps its text and the buttons take their
  // default states.
  navigator_->EnableButtons();
}

}  // namespace tarv::chart
