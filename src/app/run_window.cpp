#include "app/run_window.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdint>
#include <limits>
#include <vector>

#include "app/tool_button.h"
#include "app/window_placement.h"
#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "i18n/qt/qt_host.h"
#include "i18n/translator.h"
#include "platform/qt/window_frame.h"
#include "platform/qt/window_group.h"
#include "model/messages.h"
#include "platform/ini_file.h"

namespace tarv {

namespace {

chart::TChart* PlainChart(QWidget* parent, const char* name) {
  auto* c = new chart::TChart(parent);
  c->setObjectName(name);
  c->SetView3D(false);
  c->Legend().SetVisible(false);
  for (chart::TChartAxis* axis : {&c->LeftAxis(), &c->RightAxis(), &c->BottomAxis()}) {
    axis->Grid().SetVisible(false);
    // A trace at its extremes would lie on the frame.
    axis->SetMinimumOffset(TForm3::kAxisMargin);
    axis->SetMaximumOffset(TForm3::kAxisMargin);
  }
  return c;
}

chart::TLineSeries* LineSeries(chart::TChart* chart, const char* name, TColor colour) {
  auto* s = chart->AddSeriesOfClass<chart::TLineSeries>();
  s->setObjectName(name);
  s->SetSeriesColor(colour);
  return s;
}

}  // namespace

// A tool window stays above the main window by itself; above every window it would
// hide the main window's questions.
TForm3::TForm3(QWidget* mainWindow) : QWidget(mainWindow, Qt::Tool) {
  setObjectName(kClassName);
  setWindowTitle(QStringLiteral("Измерение"));
  resize(kDesignWidth, kDesignHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* tools = new QHBoxLayout();
  auto* newFile = NewToolButton(this, "abcToolbarButton1", "Новый файл", QStyle::SP_FileIcon);
  auto* stop = NewToolButton(this, "abcToolbarButton2", "Стоп", QStyle::SP_MediaStop);
  auto* replay = NewToolButton(this, "abcToolbarButton3", "Открыть", QStyle::SP_DialogOpenButton);
  for (QToolButton* b : {newFile, stop, replay}) tools->addWidget(b);
  // Enabled while a measurement runs: only then has it something to stop.
  stop->setEnabled(false);
  tools->addStretch();
  layout->addLayout(tools);
  connect(newFile, &QToolButton::clicked, this, [this] { if (onNewFile) onNewFile(); });
  connect(stop, &QToolButton::clicked, this, [this] { if (onStop) onStop(); });
  connect(replay, &QToolButton::clicked, this, [this] { if (onReplay) onReplay(); });

  chart1_ = PlainChart(this, "Chart1");
  series1_ = LineSeries(chart1_, "Series1", clRed);
  series2_ = LineSeries(chart1_, "Series2", clBlue);
  series2_->SetVertAxis(chart::aRightAxis);
  chart2_ = PlainChart(this, "Chart2");
  chart2_->BottomAxis().SetVisible(false);
  series3_ = LineSeries(chart2_, "Series3", clRed);
  layout->addWidget(chart1_, 3);
  layout->addWidget(chart2_, 2);

  auto* status = new QStatusBar(this);
  status->setObjectName("StatusBar1");
  for (int i = 0; i < 2; ++i) {
    panels_[i] = new QLabel(status);
    panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
    panels_[i]->setMinimumWidth(200);
    status->addWidget(panels_[i], i);
  }
  layout->addWidget(status);

  // FormCreate: the window's language.
  translatorHost_ = std::make_unique<QtTranslatorHost>(this, kClassName);
  trLang_ = LoadWindowTranslator(*translatorHost_);
  trLang_->SetActiveLanguage(MessageLanguage() + 1);
}

TForm3::~TForm3() = default;

QRect TForm3::FreeArea() const {
  if (screenArea) return screenArea();
  const QScreen* screen = nullptr;
  // A kept place opens on the screen that holds it, where that screen is still there.
  if (userPlacement_) screen = QGuiApplication::screenAt(userPlacement_->center());
  if (screen == nullptr && parentWidget() != nullptr) screen = parentWidget()->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

void TForm3::showEvent(QShowEvent* event) {
  // Back from a minimise, where it was.
  if (event->spontaneous()) {
    QWidget::showEvent(event);
    return;
  }
  const QRect free = FreeArea();
  if (userPlacement_) {
    // The user's place, on the screen as it is now.
    const QSize border = WindowFrameSize(*this) - size();
    const QRect frame = ClampToArea(QRect(userPlacement_->topLeft(), userPlacement_->size() + border), free);
    resize(frame.size() - border);
    move(frame.topLeft());
  } else if (parentWidget() != nullptr) {
    // Squeezed into a strip beside the main window its charts do not read: below its
    // own size it opens over the main window instead.
    PlaceBesideMainWindow(*this, parentWidget(), free, keepArea ? keepArea() : std::vector<QRect>(),
                          QSize(kDesignWidth, kDesignHeight));
  }
  placedAt_ = QRect(pos(), size());
  placedFrame_ = pos();
  exposePending_ = framePending_ = true;
  if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
  QWidget::showEvent(event);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  QWindow* handle = windowHandle();
  if (watched == handle && event->type() == QEvent::Expose && handle->isExposed() &&
      (exposePending_ || framePending_)) {
    exposePending_ = false;
    // Placed before its first show, the window had no frame yet: the window system
    // put the client where the frame was to go, and the caption bar above it. Once
    // the frame is known it goes there.
    const QMargins margins = handle->frameMargins();
    if (framePending_ && !margins.isNull()) {
      framePending_ = false;
      const QPoint client = placedFrame_ + QPoint(margins.left(), margins.top());
      if (geometry().topLeft() != client) setGeometry(QRect(client, size()));
      placedAt_ = QRect(placedFrame_, size());
    }
  }
  return QWidget::eventFilter(watched, event);
}

std::optional<QRect> TForm3::MovedByUser() const {
  if (exposePending_ || !testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  const QWindow* handle = windowHandle();
  const QRect now(handle != nullptr ? handle->framePosition() : pos(), size());
  if (now == placedAt_) return std::nullopt;
  return now;
}

std::optional<QRect> TForm3::UserPlacement() const {
  if (isVisible()) {
    if (const std::optional<QRect> now = MovedByUser()) return now;
  }
  return userPlacement_;
}

void TForm3::hideEvent(QHideEvent* event) {
  // Closed, not minimised: where the user left it.
  if (!event->spontaneous()) {
    if (const std::optional<QRect> now = MovedByUser()) userPlacement_ = now;
    exposePending_ = framePending_ = false;
  }
  QWidget::hideEvent(event);
}

void TForm3::ReadPlacement(const IniFile& ini) {
  constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::min();
  const std::int32_t left = ini.ReadInteger(kPlacementSection, "left", kNone);
  const std::int32_t top = ini.ReadInteger(kPlacementSection, "top", kNone);
  if (left == kNone || top == kNone) return;
  // A missing or unusable size keeps the designed one.
  const std::int32_t width = ini.ReadInteger(kPlacementSection, "width", 0);
  const std::int32_t height = ini.ReadInteger(kPlacementSection, "height", 0);
  const QSize sized = width > 0 && height > 0 ? QSize(width, height) : size();
  userPlacement_ = QRect(QPoint(left, top), sized.expandedTo(minimumSize()));
}

Status TForm3::WritePlacement(IniFile& ini) const {
  const std::optional<QRect> placement = UserPlacement();
  if (!placement) return Status::Ok();
  const QRect& r = *placement;
  for (const auto& [key, value] : {std::pair{"left", r.left()}, std::pair{"top", r.top()},
                                   std::pair{"width", r.width()}, std::pair{"height", r.height()}}) {
    if (Status s = ini.WriteInteger(kPlacementSection, key, value); !s.ok()) return s;
  }
  return Status::Ok();
}

void TForm3::ClearUpperSeries() {
  series1_->ClearValues();
  series2_->ClearValues();
}

void TForm3::ClearRun() {
  ClearUpperSeries();
  series3_->ClearValues();
  for (QLabel* panel : panels_) panel->clear();
  chart1_->update();
  chart2_->update();
}

void TForm3::setVisible(bool visible) {
  if (visible && isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  QWidget::setVisible(visible);
  // Above the main window all the same, but minimised alone, not with it.
  if (visible) FloatOverWindowGroup(*this);
}

void TForm3::SetLeftAxisAutomatic() { chart1_->LeftAxis().SetAutomatic(true); }

void TForm3::ShowRecording(const vdata& v, const RecordingEvaluation& ev, bool timeAxis) {
  const std::size_t n = std::min(v.voltage.size(), v.current.size());
  std::vector<double> xs(n);
  for (std::size_t i = 0; i < n; ++i) {
    xs[i] = timeAxis && i < v.time.size() ? v.time[i] : static_cast<double>(i);
  }
  ClearUpperSeries();
  series1_->AddXYValues(xs, std::span<const double>(v.voltage.data(), n));
  series2_->AddXYValues(xs, std::span<const double>(v.current.data(), n));
  chart1_->RightAxis().SetAutomatic(true);
  if (ev.voltageMin <= ev.voltageMax) {
    chart1_->LeftAxis().SetAutomatic(false);
    chart1_->LeftAxis().SetMinMax(ev.voltageMin, ev.voltageMax);
  }
  series3_->ClearValues();
  std::vector<double> js(ev.stacked.size());
  for (std::size_t j = 0; j < js.size(); ++j) js[j] = static_cast<double>(j);
  series3_->AddXYValues(js, ev.stacked);
  chart1_->update();
  chart2_->update();
}

void TForm3::SetStatusPanel(int panel, const std::string& text) {
  if (panel >= 0 && panel < 2) panels_[panel]->setText(QString::fromStdString(text));
}

std::string TForm3::StatusPanel(int panel) const {
  return panel >= 0 && panel < 2 ? panels_[panel]->text().toStdString() : std::string();
}

}  // namespace tarv
