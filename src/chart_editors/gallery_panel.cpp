/*
 * Draws a grid of small live charts and moves one selection among them by mouse, focus and keys. A
 * new cell registers itself with the panel, which owns the order and works out each cell's
 * rectangle from its index. Clicks, focus changes and arrow keys all end in SelectChart, which
 * stores the cell before FocusSelected restyles the cells, moves the focus and reports the change.
 * A smooth cell paints from a cached picture that Invalidate marks stale, while the triangle and
 * the hot frame are painted on top and leave the cache alone. Cells and panel point at each other,
 * so both destructors cut that link in a fixed order.
 */
#include "chart_editors/gallery_panel.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "chart/editor_options.h"
#include "platform/qt/qt_color.h"
#include "platform/scope_guard.h"

namespace tarv::chart {
namespace {

constexpr int kSmoothScale = 4;
constexpr int kSmoothTopMargin = 30;
constexpr double kRotation = 335;
constexpr double kSelectedRotation = 345;

// A view on the image's own pixels, valid while the image lives. It needs a 32-bit format, as the
// stride is counted in pixels: 400 bytes per line give 100.
PixelView ViewOf(QImage& image) {
  return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
          static_cast<int>(image.bytesPerLine() / 4)};
}

}  // namespace

// ---- TGalleryChart.

TGalleryChart::TGalleryChart(TChartGalleryPanel* panel)
    : TCustomChart(panel), panel_(panel) {
  // Repainting stays off until the cell is styled and placed, so the setters below do not each
  // mark it for drawing.
  SetRepaintEnabled(false);
  SetColor(panel->Color);
  Legend().SetVisible(false);
  Title().Font().SetColor(clNavy);
  TView3DOptions& v = View3DOptions();
  v.SetOrthogonal(false);
  v.SetZoom(90);
  v.SetPerspective(55);
  if (panel->FocusRotation) {
    v.SetRotation(kRotation);
    v.SetElevation(350);
  }
  SetChart3DPercent(100);
  SetClipPoints(false);
  Frame().SetVisible(false);
  SetBevelWidth(2);
  SetBevelOuter(bvNone);
  LeftWall().SetVisible(false);
  BottomWall().SetVisible(false);
  const int margin = panel->View3D ? 4 : 5;
  for (int i = 0; i < 4; ++i) SetMargin(i, margin);
  Smooth = panel->Smooth();
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Joins the panel after the styling, still with repainting off; the panel appends the cell and
  // gives it its rectangle.
  panel->Add(this);
  SetRepaintEnabled(true);
  show();
}

// panel_ is null when ClearCharts frees the cell, so its loop over the list is not disturbed. A
// cell freed in another way takes itself off the list here.
TGalleryChart::~TGalleryChart() {
  if (panel_) panel_->Remove(this);
}

void TGalleryChart::SetCellDisabled(bool disabled) {
  disabled_ = disabled;
  setCursor(disabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
  Title().Font().SetColor(disabled ? clGray : clNavy);
  if (disabled) hot_ = false;
}

void TGalleryChart::Invalidate() {
  // The smooth pass changes and restores the chart with repainting off.
  if (RepaintEnabled()) smoothDirty_ = true;
  TCustomChart::Invalidate();
}

void TGalleryChart::DrawToCanvas(QPaintDevice* dest, const TRect& rect) {
  ++passes_;
  TCustomChart::DrawToCanvas(dest, rect);
}

// Hides the title and sets a fixed top margin for the enlarged drawing, then puts both back. A 100
// x 80 cell is drawn at 400 x 320 and reduced. Repainting goes off first and comes back last, so
// that these changes do not mark the picture stale through Invalidate.
QImage TGalleryChart::SmoothImage() {
  const bool repaint = RepaintEnabled();
  SetRepaintEnabled(false);
  const bool titleVisible = Title().Visible();
  // The bounds are saved besides the visible switch, because drawing without the title may leave
  // them changed.
  const TRect titleBounds = Title().ShapeBounds;
  const int topMargin = GetMargin(1);
  Title().SetVisible(false);
  SetMargin(1, kSmoothTopMargin);
  Finally restore([&] {
    Title().SetVisible(titleVisible);
    Title().ShapeBounds = titleBounds;
    SetMargin(1, topMargin);
    SetRepaintEnabled(repaint);
  });
  QImage big = MakeBitmap(Color(), {0, 0, width() * kSmoothScale, height() * kSmoothScale},
                          QImage::Format_RGB32);
  QImage small(width(), height(), QImage::Format_RGB32);
  // A null result is not kept as a valid cache: its size differs from the cell's, so the next
  // paint tries again.
  if (big.isNull() || small.isNull()) return {};
  ResampleBitmap(ViewOf(big), ViewOf(small), true);
  return small;
}

void TGalleryChart::paintEvent(QPaintEvent* event) {
  // Cells under 4 pixels in either direction are drawn directly, even when Smooth is on.
  if (Smooth && width() >= kSmoothScale && height() >= kSmoothScale) {
    if (smoothDirty_ || smooth_.size() != size()) {
      smooth_ = SmoothImage();
      // Cleared after the drawing, so a mark set while the picture was being made does not cause
      // another pass.
      smoothDirty_ = false;
    }
    // This painter ends with its block, before the next one opens: Qt allows one active painter
    // per widget.
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), smooth_);
  } else {
    TCustomChart::paintEvent(event);
  }
  QPainter painter(this);
  if (panel_ && panel_->DisplaySub && ShowsSelection()) PaintSubTriangle(painter);
  if (hot_) {
    // The hot frame goes over the copied picture: no drawing pass for a hover.
    const QRect r = rect();
    painter.setPen(ToQColor(clWhite));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(ToQColor(clGray));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  }
}

QPoint TGalleryChart::SubTriangleOrigin() {
  // A smooth cell's border and shadow are drawn at half their width.
  const int divisor = Smooth ? 2 : 1;
  return {4 + Border().Width() / divisor, height() - (BorderWidth() + Shadow().VertSize()) / divisor};
}

void TGalleryChart::PaintSubTriangle(QPainter& painter) {
  // With the origin at (5, 60) the corners are (5, 52), (12, 52) and (8, 56), inside the box that
  // mousePressEvent tests: x 5 to 16, y 48 to 59.
  const QPoint origin = SubTriangleOrigin();
  const int x = origin.x();
  const int y = origin.y();
  const QPoint points[3] = {{x, y - 8}, {x + 7, y - 8}, {x + 3, y - 4}};
  // Drawn over the cell's picture on every paint while the cell is selected: no
  // inverting raster operation, which not every paint device offers.
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawPolygon(points, 3);
  painter.restore();
}

void TGalleryChart::enterEvent(QEnterEvent* event) {
  TCustomChart::enterEvent(event);
  if (disabled_) return;
  hot_ = true;
  update();
}

void TGalleryChart::leaveEvent(QEvent* event) {
  TCustomChart::leaveEvent(event);
  if (!hot_) return;
  hot_ = false;
  update();
}

void TGalleryChart::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (disabled_ || !panel_) return;
  // The cell is selected before the triangle is tested, since the sub-gallery opens for the
  // panel's selected cell.
  panel_->SelectChart(this);
  // The sub-gallery triangle's box: 12 x 12 up and right of its origin.
  const QPoint origin = SubTriangleOrigin();
  if (panel_->DisplaySub && QRect(origin.x(), origin.y() - 12, 12, 12).contains(event->position().toPoint()))
    panel_->ShowSubGallery();
}

void TGalleryChart::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (disabled_ || !panel_) return;
  panel_->SelectChart(this);
  panel_->ChooseSelected();
}

void TGalleryChart::focusInEvent(QFocusEvent* event) {
  TCustomChart::focusInEvent(event);
  // FocusSelected gives the focus to a cell that is already selected_, so this test stops the two
  // from calling each other again.
  if (!disabled_ && panel_ && panel_->SelectedChart() != this) panel_->SelectChart(this);
}

void TGalleryChart::keyPressEvent(QKeyEvent* event) {
  if (panel_ && panel_->KeyDown(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  TCustomChart::keyPressEvent(event);
}

// ---- TChartGalleryPanel.

TChartGalleryPanel::TChartGalleryPanel(QWidget* parent)
    : TCustomPanelNoCaption(parent),
      smooth_(ReadEditorOptionBool("SmoothGallery", false)),
      smoothAtCreation_(smooth_) {
  setFocusPolicy(Qt::StrongFocus);
}

TChartGalleryPanel::~TChartGalleryPanel() {
  if (smooth_ != smoothAtCreation_) WriteEditorOptionBool("SmoothGallery", smooth_);
  // The cells must go while charts_ still exists. Left to QWidget's destructor, they would be
  // freed after the panel's members and call Remove on a dead list.
  ClearCharts();
}

void TChartGalleryPanel::Add(TGalleryChart* chart) {
  charts_.push_back(chart);
  PlaceChart(*chart, static_cast<int>(charts_.size()) - 1);
}

void TChartGalleryPanel::Remove(TGalleryChart* chart) {
  // The selection is dropped even during clearing, while the list is left alone then because
  // ClearCharts is walking it. The remaining cells stay where they are until the next PlaceCharts.
  if (selected_ == chart) selected_ = nullptr;
  if (clearing_) return;
  std::erase(charts_, chart);
}

void TChartGalleryPanel::ClearCharts() {
  {
    const Restore<bool> clearing(clearing_, true);
    for (TGalleryChart* chart : charts_) {
      // Cuts the link first, so the cell's destructor does not call back into the panel.
      chart->panel_ = nullptr;
      delete chart;
    }
  }
  charts_.clear();
  selected_ = nullptr;
}

int TChartGalleryPanel::IndexOf(const TGalleryChart* chart) const {
  const auto it = std::find(charts_.begin(), charts_.end(), chart);
  return it == charts_.end() ? -1 : static_cast<int>(it - charts_.begin());
}

void TChartGalleryPanel::SetNumRows(int rows) {
  rows_ = rows;
  PlaceCharts();
}

void TChartGalleryPanel::SetNumCols(int cols) {
  cols_ = cols;
  PlaceCharts();
}

void TChartGalleryPanel::SetBevelWidth(int width) {
  bevelWidth_ = width;
  PlaceCharts();
}

void TChartGalleryPanel::SetBorderWidth(int width) {
  borderWidth_ = width;
  PlaceCharts();
}

void TChartGalleryPanel::SetSmooth(bool smooth) {
  smooth_ = smooth;
  for (TGalleryChart* chart : charts_) {
    chart->Smooth = smooth;
    // Marks the cached picture stale as well, so a cell switched to smooth does not show an old
    // one.
    chart->Invalidate();
  }
}

void TChartGalleryPanel::CalcCellSize() {
  cell_ = GalleryCellSizeOf(width(), height(), bevelWidth_ + borderWidth_, cols_, rows_);
}

void TChartGalleryPanel::PlaceChart(TGalleryChart& chart, int index) {
  CalcCellSize();
  const TRect r =
      GalleryCellRect(index, cols_, cell_, bevelWidth_ + borderWidth_, width(), height());
  // The rectangle's right and bottom are inclusive: Left 10 and Right 59 give a width of 50. An
  // inverted rectangle, as in a panel too small for its grid, becomes an empty one.
  chart.setGeometry(r.Left, r.Top, std::max(0, r.Right - r.Left + 1),
                    std::max(0, r.Bottom - r.Top + 1));
}

void TChartGalleryPanel::PlaceCharts() {
  // Needed although PlaceChart repeats it: with no cells the loop does nothing, and CellSize would
  // keep its old value.
  CalcCellSize();
  for (std::size_t i = 0; i < charts_.size(); ++i) PlaceChart(*charts_[i], static_cast<int>(i));
}

void TChartGalleryPanel::ShowNormalLook(TGalleryChart& chart) {
  // The visible gradient is what ShowsSelection reads, so hiding it also marks the cell as not
  // selected. The rest undoes ShowSelectedLook item by item and must be kept in step with it.
  chart.Gradient().SetVisible(false);
  chart.SetBevelOuter(bvNone);
  TVuzFont& font = chart.Title().Font();
  font.SetStyle(0);
  font.SetColor(chart.CellDisabled() ? clGray : clNavy);
  font.SetSize(DefaultChartFontSize());
  if (FocusRotation) chart.View3DOptions().SetRotation(kRotation);
}

void TChartGalleryPanel::ShowSelectedLook(TGalleryChart& chart) {
  TVuzGradient& g = chart.Gradient();
  g.SetDirection(gdFromTopLeft);
  g.SetStartColor(clSilver);
  g.SetEndColor(clWhite);
  g.SetVisible(true);
  TVuzFont& font = chart.Title().Font();
  font.SetStyle(fsBold);
  font.SetColor(clBlack);
  font.SetSize(9);
  chart.SetBevelOuter(bvRaised);
  if (FocusRotation) chart.View3DOptions().SetRotation(kSelectedRotation);
}

void TChartGalleryPanel::FocusSelected() {
  if (!selected_) {
    for (TGalleryChart* chart : charts_) {
      if (!chart->CellDisabled()) {
        selected_ = chart;
        break;
      }
    }
  }
  // Resets whichever cells still carry the look, so the previous selection need not be known. This
  // also tidies up after SelectChart was given null.
  for (TGalleryChart* chart : charts_) {
    if (chart != selected_ && chart->ShowsSelection()) ShowNormalLook(*chart);
  }
  if (!selected_) return;
  ShowSelectedLook(*selected_);
  // A hidden cell is skipped. setFocus leads to focusInEvent, which finds the cell already
  // selected and does nothing more.
  if (selected_->focusPolicy() != Qt::NoFocus && selected_->isVisible() && !selected_->hasFocus()) {
    selected_->setFocus();
  }
  if (OnChangeChart) OnChangeChart(*this);
}

void TChartGalleryPanel::SelectChart(TGalleryChart* chart) {
  // Selecting the same cell again is silent: no restyling and no OnChangeChart. A caller that
  // wants both calls FocusSelected.
  if (chart == selected_) return;
  selected_ = chart;
  if (chart) FocusSelected();
}

void TChartGalleryPanel::ChooseSelected() {
  if (selected_ && OnSelectedChart) OnSelectedChart(*this);
}

bool TChartGalleryPanel::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // Tested before the plain arrows, or Alt+Down would move the selection. The key counts as
  // handled even with DisplaySub off.
  if (key == Qt::Key_Down && (modifiers & Qt::AltModifier)) {
    if (DisplaySub) ShowSubGallery();
    return true;
  }
  GalleryKey move;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ChooseSelected();
      return true;
    case Qt::Key_Left: move = GalleryKey::Left; break;
    case Qt::Key_Right: move = GalleryKey::Right; break;
    case Qt::Key_Up: move = GalleryKey::Up; break;
    case Qt::Key_Down: move = GalleryKey::Down; break;
    default: return false;
  }
  // Without a selection IndexOf gives -1, which is passed on as the starting cell.
  const int index = GalleryCellAfterKey(IndexOf(selected_), move, cols_, rows_,
                                        static_cast<int>(charts_.size()));
  if (index >= 0 && !charts_[static_cast<std::size_t>(index)]->CellDisabled()) {
    SelectChart(charts_[static_cast<std::size_t>(index)]);
  }
  // An arrow that leads nowhere or to a disabled cell is still consumed, so it does not travel on
  // to the parent widget.
  return true;
}

void TChartGalleryPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(Color, palette()));
  if (bevelWidth_ <= 0) return;
  const QRect r = rect().adjusted(0, 0, -1, -1);
  // One ring per pixel of bevel, each a pixel further in. The dark lines come second and so win
  // the corners they share with the light ones.
  for (int i = 0; i < bevelWidth_; ++i) {
    const QRect b = r.adjusted(i, i, -i, -i);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(b.topLeft(), b.topRight());
    painter.drawLine(b.topLeft(), b.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(b.bottomLeft(), b.bottomRight());
    painter.drawLine(b.topRight(), b.bottomRight());
  }
}

void TChartGalleryPanel::resizeEvent(QResizeEvent* event) {
  TCustomPanelNoCaption::resizeEvent(event);
  PlaceCharts();
}

void TChartGalleryPanel::keyPressEvent(QKeyEvent* event) {
  if (KeyDown(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  TCustomPanelNoCaption::keyPressEvent(event);
}

}  // namespace tarv::chart
