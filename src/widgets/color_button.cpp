/*
 * Runs a colour swatch button and the pop-up palette it drops down. On opening, the button copies
 * its colours and settings into a new palette and hands it callbacks for the choice and for the
 * close. The chosen colour comes back through the first; the custom colours are copied back in the
 * second, which runs inside the palette's close event. The palette is deleted by Qt after closing,
 * so the button drops its pointer in that second callback. While the colour dialog runs, the
 * palette refuses to close. Loaded reads the custom colours from the user settings and the
 * button's destructor writes them back.
 */
#include "widgets/color_button.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <cstring>
#include <initializer_list>

#include "platform/qt/qt_color.h"
#include "platform/qt/transparent_image.h"
#include "platform/qt/user_settings.h"
#include "platform/qt/qt_color_chooser.h"
#include "platform/qt/win_painter.h"
#include "platform/win_metrics.h"

namespace tarv {
namespace {

// Border on each side of the palette's client area: a widget position is the client position plus
// kFrame in both directions.
constexpr int kFrame = GetSystemMetrics(SM_CXDLGFRAME);
constexpr int kArrowPart = 13;  // the arrow part: x beyond Width - 13

// Qt puts a tool tip this far right of and below the point it is given.
const QPoint kToolTipOffset(2, 16);

// The value a colour shows: system colours resolved through the palette, others
// (clNone and clDefault included) as they are.
TColor AsRgb(TColor c, const QPalette& palette) {
  return IsSystemColor(c) ? ToTColor(ToQColor(c, palette)) : c;
}

// The arrow bitmaps: 'x' the arrow, 'g' the greyed arrow and 'w' its highlight, '.'
// the background, which is the colour of the bottom-left pixel and drawn transparent.
QImage Bitmap(std::initializer_list<const char*> rows) {
  // The first row sets the width for all, so no row may be shorter: the loop below would read past
  // its end.
  const int w = static_cast<int>(std::strlen(*rows.begin()));
  QImage img(w, static_cast<int>(rows.size()), QImage::Format_RGB32);
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; x < w; ++x) {
      const QRgb c = row[x] == 'x' ? qRgb(0, 0, 0) : row[x] == 'g' ? qRgb(128, 128, 128)
                   : row[x] == 'w' ? qRgb(255, 255, 255) : qRgb(255, 0, 255);
      img.setPixel(x, y, c);
    }
    ++y;
  }
  return img;
}

// Both images are built once, on first use, and live until the program ends, so the returned
// reference stays valid.
const QImage& ArrowBitmap(bool enabled) {
  static const QImage arrow = Bitmap({"xxxxxxx", ".xxxxx.", "..xxx..", "...x..."});
  static const QImage disabled = Bitmap({"ggggggg.", ".gggggww", "..gggww.", "...gww..", "....w..."});
  return enabled ? arrow : disabled;
}

// Draws `bitmap` at (x, y) with its bottom-left pixel's colour left out.
void DrawTransparent(QPainter& p, int x, int y, const QImage& bitmap) {
  if (bitmap.isNull()) return;
  p.drawImage(x, y, BottomLeftTransparent(bitmap));
}

TRect Shrunk(TRect r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy}; }

}  // namespace

// ---------------------------------------------------------------------------------
// Palette window

TCBColorButtonPalette::TCBColorButtonPalette(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      palette_colors_(DefaultPaletteColors()),
      custom_colors_(DefaultCustomColors()) {
  // Qt defers this deletion until control is back in the event loop, so members can still be used
  // right after close() returns.
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, move events come only while a button is held, and the current cell would not
  // follow a hovering mouse.
  setMouseTracking(true);
  resize(kPaletteClientWidth + 2 * kFrame, kPaletteClientHeight + 2 * kFrame);
  other_button_ = new QPushButton(QStringLiteral("&Other"), this);
  other_button_->setObjectName(QStringLiteral("OtherBtn"));
  // Keeps the keyboard focus on the palette itself, so that the arrow keys, Enter and Escape still
  // reach keyPressEvent after a click on this button.
  other_button_->setFocusPolicy(Qt::NoFocus);
  other_button_->setGeometry(kFrame + kOtherButtonLeft, kFrame + kOtherButtonTop, kOtherButtonWidth,
                             kOtherButtonHeight);
  connect(other_button_, &QPushButton::clicked, this, &TCBColorButtonPalette::OtherClicked);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) CloseUnlessInDialog();
  });
}

// Covers a palette deleted without a close event, as the button's destructor does; removing a
// filter that is not installed has no effect.
TCBColorButtonPalette::~TCBColorButtonPalette() { qApp->removeEventFilter(this); }

void TCBColorButtonPalette::SetOtherBtnCaption(const QString& caption) { other_button_->setText(caption); }

void TCBColorButtonPalette::SetOtherColor(TColor color) {
  other_color_ = color;
  update();
}

void TCBColorButtonPalette::SetPaletteColors(const TColorArrayClass& colors) {
  palette_colors_.Assign(colors);
  update();
}

// Compares resolved RGB values, so a system colour matches a plain cell that looks the same. The
// search runs down each column in turn: with equal colours at (1, 3) and (2, 1), cell (1, 3) wins.
// Without a match the Other colour is overwritten and the current cell stays as it was. The widget
// palette, the grid and the Other colour must therefore be set before this call.
void TCBColorButtonPalette::SetSelectedColor(TColor color) {
  selected_color_ = color;
  const TColor rgb = AsRgb(color, palette());
  for (int x = 1; x <= kPaletteColumns; ++x) {
    for (int y = 1; y <= kPaletteRows; ++y) {
      const TPaletteCell cell{x, y};
      if (HasColor(cell) && AsRgb(CellColor(cell), palette()) == rgb) {
        SelectCell(cell);
        return;
      }
    }
  }
  SetOtherColor(color);
}

void TCBColorButtonPalette::SetOnGetColorHintText(TCBColorHintTextEvent e, QObject* sender) {
  on_hint_ = std::move(e);
  hint_sender_ = sender;
}

QRect TCBColorButtonPalette::ClientRect() const {
  return QRect(kFrame, kFrame, kPaletteClientWidth, kPaletteClientHeight);
}

QPoint TCBColorButtonPalette::ClientOrigin() const { return QPoint(kFrame, kFrame); }

// Tells whether a cell can be drawn, hinted or chosen. The grid may be smaller than the 4 by 5
// cells on show: with 3 columns, cells at x = 4 have no colour. Only the upper bounds are tested
// here, so grid cells must count from 1.
bool TCBColorButtonPalette::HasColor(TPaletteCell cell) const {
  if (cell.IsNone()) return false;
  if (cell.IsOther()) return true;
  return cell.x <= palette_colors_.XSize() && cell.y <= palette_colors_.YSize();
}

TColor TCBColorButtonPalette::CellColor(TPaletteCell cell) const {
  if (cell.IsOther()) return other_color_;
  return HasColor(cell) ? palette_colors_.Color(cell.x, cell.y) : clNone;
}

TPaletteCell TCBColorButtonPalette::CellAt(const QPoint& widgetPos) const {
  if (!ClientRect().contains(widgetPos)) return kNoPaletteCell;
  const QPoint c = widgetPos - ClientOrigin();
  return PaletteCellAt(c.x(), c.y());
}

// No cell is ignored rather than stored, so the last current cell stays marked when the mouse
// moves onto a gap or the border, and Enter still chooses it.
void TCBColorButtonPalette::SelectCell(TPaletteCell cell) {
  if (cell.IsNone() || cell == current_) return;
  current_ = cell;
  update();
}

// Both branches draw three frames of width 1, so the colour fills the same area whether the cell
// is selected or not.
void TCBColorButtonPalette::DrawCell(WinPainter& wp, TPaletteCell cell, bool selected) const {
  TRect r = PaletteCellRect(cell);
  if (selected) {
    wp.Frame3D(r, wp.Color(cl3DDkShadow), wp.Color(cl3DDkShadow), 1);
    wp.Frame3D(r, wp.Color(clBtnHighlight), wp.Color(clBtnHighlight), 1);
    wp.Frame3D(r, wp.Color(cl3DDkShadow), wp.Color(cl3DDkShadow), 1);
  } else {
    wp.Frame3D(r, wp.Color(clBtnFace), wp.Color(clBtnFace), 1);
    wp.Frame3D(r, wp.Color(clBtnShadow), wp.Color(clBtnHighlight), 1);
    wp.Frame3D(r, wp.Color(cl3DDkShadow), wp.Color(cl3DLight), 1);
  }
  wp.FillRect(r, wp.Color(CellColor(cell)));
}

void TCBColorButtonPalette::Paint(WinPainter& wp) const {
  // The dialog frame: a raised edge and a ring of the face.
  wp.FillRect({0, 0, width(), height()}, wp.Color(clBtnFace));
  TRect frame{0, 0, width(), height()};
  wp.DrawEdge(frame, EDGE_RAISED, BF_RECT);

  QPainter& p = wp.painter();
  p.save();
  // Cell rectangles and the separator are in client coordinates; the edge above was drawn in
  // widget coordinates.
  p.translate(ClientOrigin());
  for (int x = 1; x <= kPaletteColumns; ++x) {
    for (int y = 1; y <= kPaletteRows; ++y) DrawCell(wp, {x, y}, false);
  }
  wp.MoveTo(2, kPaletteSeparatorY);
  wp.LineTo(kPaletteClientWidth - 2, kPaletteSeparatorY, wp.Color(clBtnShadow));
  wp.MoveTo(2, kPaletteSeparatorY + 1);
  wp.LineTo(kPaletteClientWidth - 2, kPaletteSeparatorY + 1, wp.Color(clBtnHighlight));
  DrawCell(wp, {1, 0}, false);
  // Drawn last, over the plain version of the same cell from the loop or the Other swatch.
  if (!current_.IsNone()) DrawCell(wp, current_, true);
  p.restore();
}

void TCBColorButtonPalette::paintEvent(QPaintEvent*) {
  QPainter p(this);
  WinPainter wp(p, palette());
  Paint(wp);
}

// The filter goes on the application because presses in its other windows are not sent to this
// widget. A cell under the mouse replaces the one SetSelectedColor made current; with the mouse
// elsewhere that one stays.
void TCBColorButtonPalette::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  qApp->installEventFilter(this);
  // The cell under the mouse becomes current when the palette appears.
  SelectCell(CellAt(mapFromGlobal(QCursor::pos())));
}

void TCBColorButtonPalette::closeEvent(QCloseEvent* event) {
  // OtherClicked is still running at this point, and an accepted close would lead to the deletion
  // of the object it works on.
  if (in_dialog_) {
    event->ignore();
    return;
  }
  event->accept();
  // Set before the callback, so that a further close event, or a deactivation caused by the
  // closing itself, does not report the close twice.
  if (closing_) return;
  closing_ = true;
  qApp->removeEventFilter(this);
  QToolTip::hideText();
  if (on_closed_) on_closed_(this);
}

void TCBColorButtonPalette::CloseUnlessInDialog() {
  if (!in_dialog_ && !closing_ && isVisible()) close();
}

void TCBColorButtonPalette::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // This event also arrives when the window gains activation, hence the second test.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) CloseUnlessInDialog();
}

// Sees the events of the whole application but acts only on presses in widgets of other windows;
// the Other button belongs to this window and is let through. Qt sends the same press to window
// objects that are not widgets, which the cast skips. A quick second press arrives as a double
// click, so both types count. The result is false in each case: the press still reaches its
// target, which may be the colour button, and PaletteClosed deals with that.
bool TCBColorButtonPalette::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) && !in_dialog_ && !closing_) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() != this) {
      // Must be stored before close(), because PaletteClosed reads it from within the close event.
      closing_press_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      close();
    }
  }
  return false;
}

bool TCBColorButtonPalette::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (!ShowHint(help->pos())) QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

// Returns false when there is nothing to show, and the caller then hides any hint still up. The
// default text is made from the resolved RGB value, while the handler receives the cell's colour
// as stored.
bool TCBColorButtonPalette::ShowHint(const QPoint& widgetPos) {
  if (!show_color_hints_) return false;
  const TPaletteCell cell = CellAt(widgetPos);
  if (!HasColor(cell)) return false;
  const TColor color = CellColor(cell);
  const TColor rgb = AsRgb(color, palette());
  QString hint = QString::fromStdString(ColorHintText(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  if (on_hint_) on_hint_(hint_sender_, color, cell.x, cell.y, hint);
  if (hint.isEmpty()) return false;
  const QRect area = ToQRect(PaletteCellRect(cell)).translated(ClientOrigin());
  // The tip belongs 8 pixels below the cell: a cell with top 20 and height 18 puts it at y = 46.
  // Qt adds its own offset of 16, so the next line passes 30 instead. The area given along with it
  // makes Qt hide the tip once the mouse leaves the cell.
  const QPoint corner = mapToGlobal(QPoint(area.left(), area.top() + area.height() + 8));
  QToolTip::showText(corner - kToolTipOffset, hint, this, area);
  return true;
}

void TCBColorButtonPalette::mouseMoveEvent(QMouseEvent* event) {
  SelectCell(CellAt(event->position().toPoint()));
}

void TCBColorButtonPalette::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && ClientRect().contains(event->position().toPoint())) {
    pressed_inside_ = true;
  }
}

// Counts only when the press also began in the client area. A release outside that area leaves the
// palette open; one on a gap or a cell without colour closes it with nothing chosen.
void TCBColorButtonPalette::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_inside_) return;
  pressed_inside_ = false;
  const QPoint pos = event->position().toPoint();
  if (!ClientRect().contains(pos)) return;
  const TPaletteCell cell = CellAt(pos);
  if (HasColor(cell)) {
    Choose(cell);
  } else {
    close();
  }
}

void TCBColorButtonPalette::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Set before closing, since PaletteClosed reads it during the close: after a key, a mouse
    // resting on the button must not cost the user the next click.
    closed_by_keyboard_ = true;
    if (key != Qt::Key_Escape && HasColor(current_)) {
      Choose(current_);
    } else {
      close();
    }
    return;
  }
  // With no current cell, whatever key comes first only marks the top-left cell and does not move
  // on from it.
  if (current_.IsNone()) {
    SelectCell({1, 1});
    return;
  }
  switch (key) {
    case Qt::Key_Left: SelectCell(PaletteKeyMove(current_, TPaletteKey::Left)); break;
    case Qt::Key_Right: SelectCell(PaletteKeyMove(current_, TPaletteKey::Right)); break;
    case Qt::Key_Up: SelectCell(PaletteKeyMove(current_, TPaletteKey::Up)); break;
    case Qt::Key_Down: SelectCell(PaletteKeyMove(current_, TPaletteKey::Down)); break;
    default: QWidget::keyPressEvent(event); break;
  }
}

// Reports first and closes second, so the button takes the colour while the palette is still its
// open one. The values are read before the call, so what the handler does to the palette cannot
// change them.
void TCBColorButtonPalette::Choose(TPaletteCell cell) {
  const bool isOther = cell.IsOther();
  const TColor color = CellColor(cell);
  // The window closes whatever the handlers do.
  try {
    if (on_chosen_) on_chosen_(this, isOther, color);
  } catch (...) {
    close();
    throw;
  }
  close();
}

void TCBColorButtonPalette::OtherClicked() {
  QtColorChooser qtChooser(this);
  ColorChooser& chooser = chooser_ ? *chooser_ : static_cast<ColorChooser&>(qtChooser);
  ColorDialogResult result;
  // Opening the dialog deactivates the palette, which would otherwise close it. The flag must be
  // cleared on every way out, also by exception, or closeEvent would refuse from then on.
  in_dialog_ = true;
  try {
    result = chooser.Execute(other_color_, DialogCustomColors(custom_colors_));
  } catch (...) {
    in_dialog_ = false;
    throw;
  }
  in_dialog_ = false;
  // A cancelled dialog leaves both the Other colour and the custom colours untouched.
  if (!result.Accepted) return;
  other_color_ = result.Color;
  ReadDialogCustomColors(result.CustomColors, custom_colors_);
  // Comes after the Other colour is stored, because Choose reads it from there through CellColor,
  // and after in_dialog_ is cleared, because Choose closes the window.
  Choose({1, 0});
}

// ---------------------------------------------------------------------------------
// Button

TcbColorButton::TcbColorButton(QWidget* parent)
    : QPushButton(parent),
      palette_colors_(DefaultPaletteColors()),
      custom_colors_(DefaultCustomColors()),
      other_btn_caption_(QStringLiteral("&Other")) {
  resize(45, 22);
  connect(this, &QPushButton::clicked, this, &TcbColorButton::Clicked);
}

// The palette's callbacks hold a pointer to this button, so they are emptied first. The palette is
// deleted here, while the button's members still exist, instead of later with the other child
// widgets.
TcbColorButton::~TcbColorButton() {
  if (palette_) {
    palette_->SetOnClosed({});
    palette_->SetOnColorChosen({});
    delete palette_.data();
  }
  WriteCustomColors();
}

// Cells are compared by exact value, row by row, so a system colour does not match a cell holding
// its RGB equivalent. In a grid 4 wide, a match at cell (2, 2) gives index (2 - 1) * 4 + 2 = 6.
// Colour and index are both in place before the handler runs.
void TcbColorButton::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  palette_index_ = 0;
  for (int i = 1; i <= palette_colors_.Count(); ++i) {
    if (palette_colors_.ColorAt(i) == color) {
      palette_index_ = i;
      break;
    }
  }
  update();
  if (on_color_change_) on_color_change_(this);
}

// Stores the index directly instead of going through SetColor, which would pick the first equal
// cell. If cells 3 and 7 were the same colour, a step from 6 to 7 would fall back to 3 and cycling
// would never reach 8.
void TcbColorButton::SetPaletteIndex(int index) {
  if (index == palette_index_ || index < 0 || index > palette_colors_.Count()) return;
  palette_index_ = index;
  color_ = index == 0 ? other_color_ : palette_colors_.ColorAt(index);
  update();
  if (on_color_change_) on_color_change_(this);
}

// An open palette works on its own copy, so new colours show from the next drop-down on.
void TcbColorButton::SetPaletteColors(const TColorArrayClass& colors) { palette_colors_.Assign(colors); }

void TcbColorButton::SetCustomColors(const TColorArrayClass& colors) { custom_colors_.Assign(colors); }

void TcbColorButton::SetFlat(bool on) {
  if (StoreIfChanged(flat_, on)) update();
}

void TcbColorButton::SetStyle(TButtonStyle style) {
  if (StoreIfChanged(style_, style)) update();
}

// The release position is known only while a mouse release is being handled; a click from the
// keyboard or from code falls back to where the cursor is now.
int TcbColorButton::ClickX() const {
  if (release_pos_) return release_pos_->x();
  return mapFromGlobal(QCursor::pos()).x();
}

void TcbColorButton::mouseReleaseEvent(QMouseEvent* event) {
  // The base class emits clicked from within its handler, and Clicked asks ClickX for this
  // position, so it must be set before that call and cleared after it.
  release_pos_ = event->position().toPoint();
  QPushButton::mouseReleaseEvent(event);
  release_pos_.reset();
  // Only the click of the press that closed the palette is swallowed.
  if (event->button() == Qt::LeftButton) swallow_click_ = false;
}

void TcbColorButton::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  mouse_over_ = true;
  if (flat_) update();
}

void TcbColorButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  mouse_over_ = false;
  // Once the mouse has left, the next click is a new one and must count.
  swallow_click_ = false;
  if (flat_) update();
}

void TcbColorButton::Clicked() {
  if (swallow_click_) {
    swallow_click_ = false;
    return;
  }
  // At a width of 45, x up to 32 steps to the next colour and x from 33 on opens the palette.
  if (cycle_colors_ && ClickX() <= width() - kArrowPart) {
    // With 20 cells the cycle runs 1 to 20, then 0 for the Other colour, then 1 again.
    SetPaletteIndex(palette_index_ + 1 > palette_colors_.Count() ? 0 : palette_index_ + 1);
    return;
  }
  DropDown();
}

void TcbColorButton::DropDown() {
  if (palette_) return;
  auto* p = new TCBColorButtonPalette(this);
  const QPoint topLeft = mapToGlobal(QPoint(0, 0));
  const TRect button{topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const TRect work = s ? ToTRect(s->availableGeometry()) : TRect{0, 0, 1 << 20, 1 << 20};
  const TRect bounds = PaletteBounds(button, work, kFrame);
  p->setGeometry(ToQRect(bounds));
  // The button's colours, also those it inherits, so that the palette looks the same.
  QPalette colors = palette();
  // Qt takes from a set palette only the roles marked in this mask and fills the others from its
  // defaults, so all are marked. This must precede SetSelectedColor, which resolves system colours
  // through the palette.
  colors.setResolveMask(~QPalette::ResolveMask(0));
  p->setPalette(colors);
  p->SetShowColorHints(show_color_hints_);
  p->SetOtherBtnCaption(other_btn_caption_);
  p->SetOtherColor(other_color_);
  p->SetPaletteColors(palette_colors_);
  p->SetCustomColors(custom_colors_);
  // Last of the colour setters: it searches the grid set above and, finding nothing, replaces the
  // Other colour set above.
  p->SetSelectedColor(color_);
  p->SetOnColorChosen([this](TCBColorButtonPalette*, bool isOther, TColor color) { PaletteChosen(isOther, color); });
  p->SetOnClosed([this](TCBColorButtonPalette* closed) { PaletteClosed(closed); });
  p->SetOnGetColorHintText(on_hint_, this);
  p->SetColorChooser(chooser_);
  // Stored before show(), because from there on the palette may close, and PaletteClosed has to
  // find and clear this state, not have it set again afterwards.
  palette_ = p;
  dropped_down_ = true;
  update();
  p->show();
  p->activateWindow();
  p->setFocus(Qt::PopupFocusReason);
}

// An Other colour that equals a grid cell gets that cell's index, any other gets 0. During
// OnColorChange, OtherColor still returns the previous value.
void TcbColorButton::PaletteChosen(bool isOther, TColor color) {
  SetColor(color);
  if (isOther) other_color_ = color;
}

// Runs inside the palette's close event, so the palette can still be read. A press on the button
// while the palette is open first closes it and then goes on to become a click, which would drop
// it down again; swallow_click_ makes Clicked ignore that one. Without a recorded press, as after
// a deactivation, the cursor's position decides.
void TcbColorButton::PaletteClosed(TCBColorButtonPalette* closed) {
  if (!closed->ClosedByKeyboard()) {
    // The press that closed the palette must not open it again.
    const QPoint at = closed->ClosingPress() ? *closed->ClosingPress() : QCursor::pos();
    if (rect().contains(mapFromGlobal(at))) swallow_click_ = true;
  }
  custom_colors_.Assign(closed->CustomColors());
  dropped_down_ = false;
  // Cleared at once because the deletion comes later; until then DropDown would take the palette
  // for open.
  palette_ = nullptr;
  update();
}

// Worked out anew for reading and for writing, so object names must be set before Loaded and stay
// the same until the button is destroyed, or the colours end up under another name.
QString TcbColorButton::CustomColorsValueName() const {
  if (parentWidget()) return parentWidget()->objectName() + QLatin1Char('.') + objectName();
  return objectName();
}

namespace {

QString ColorsGroup(const QString& key) {
  QString group = key;
  // QSettings separates groups with slashes: a key "Software\App" becomes "Software/App/Colors".
  group.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return group + QStringLiteral("/Colors");
}

}  // namespace

void TcbColorButton::Loaded() { ReadCustomColors(); }

void TcbColorButton::ReadCustomColors() {
  if (custom_colors_key_.isEmpty()) return;
  const std::unique_ptr<QSettings> settings = OpenUserSettings();
  settings->beginGroup(ColorsGroup(custom_colors_key_));
  const QString text = settings->value(CustomColorsValueName()).toString();
  // With nothing stored, the present custom colours stay instead of turning white.
  if (!text.isEmpty()) ReadCustomColorsText(text.toStdString(), custom_colors_);
}

void TcbColorButton::WriteCustomColors() const {
  if (custom_colors_key_.isEmpty()) return;
  // Written as the button goes, with no one to tell: a store refused keeps the old ones.
  (void)StoreUserSetting(ColorsGroup(custom_colors_key_) + QLatin1Char('/') + CustomColorsValueName(),
                         QString::fromStdString(CustomColorsText(custom_colors_)));
}

void TcbColorButton::Paint(WinPainter& wp) const {
  // The button keeps its pressed look for as long as the palette is open. Pressed takes precedence
  // over flat, and a flat button shows an edge only under the mouse or with focus.
  const bool pressed = isDown() || dropped_down_;
  const bool focused = hasFocus();
  const bool enabled = isEnabled();
  const TRect client{0, 0, width(), height()};

  // Face.
  if (pressed) {
    wp.FrameRect(client, wp.Color(clWindowFrame));
    const TRect inner = Shrunk(client, 1, 1);
    wp.FrameRect(inner, wp.Color(clBtnShadow));
    wp.FillRect(Shrunk(inner, 1, 1), wp.Color(clBtnFace));
  } else if (flat_ && !mouse_over_ && !focused) {
    TRect r = client;
    wp.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT);
    r = client;
    // Two pixels in the face colour cover the border of the control just drawn, so an idle flat
    // button shows none.
    wp.Frame3D(r, wp.Color(clBtnFace), wp.Color(clBtnFace), 2);
  } else if (flat_) {
    TRect r = client;
    wp.Frame3D(r, wp.Color(clBtnHighlight), wp.Color(clBtnShadow), 1);
    wp.FillRect(r, wp.Color(clBtnFace));
  } else {
    TRect r = client;
    wp.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (enabled ? 0u : DFCS_INACTIVE));
  }

  // Content.
  TRect r = client;
  // The whole content moves one pixel right and down with the press.
  if (pressed) r = {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
  r = Shrunk(r, 3, 3);
  if (focused) wp.DrawFocusRect(r);
  r = Shrunk(Shrunk(r, 1, 1), 2, 1);
  // Leaves room for the separator and arrow. For a released button of 45 by 22, the client shrinks
  // to (3, 3, 42, 19) for the focus rectangle, then to (6, 5, 39, 17), and the swatch ends at 29.
  // The separator then lies at x = 32 and 33 and the arrow starts at 34, which agrees with
  // kArrowPart.
  r.Right -= 10;

  // Swatch.
  wp.FrameRect(r, wp.Color(clWindowFrame));
  const TRect inside = Shrunk(r, 1, 1);
  if (enabled) {
    wp.FillRect(inside, wp.Color(color_));
  } else {
    // Dark diagonal lines over the face: the pattern's set bits ANDed in as black.
    for (int y = inside.Top; y < inside.Bottom; ++y) {
      for (int x = inside.Left; x < inside.Right; ++x) {
        // Sets every fourth pixel of a row, one further left on each row down: row 6 has x = 9,
        // 13, 17 and row 7 has 8, 12, 16. The lines thus rise to the right.
        if ((x + y) % 4 == 3) wp.SetPixel(x, y, Qt::black);
      }
    }
  }

  // Separator and arrow.
  const int sx = r.Right + 3;
  wp.MoveTo(sx, r.Top);
  wp.LineTo(sx, r.Bottom, wp.Color(clBtnShadow));
  wp.MoveTo(sx + 1, r.Top);
  wp.LineTo(sx + 1, r.Bottom, wp.Color(clBtnHighlight));
  const QImage& arrow = ArrowBitmap(enabled);
  DrawTransparent(wp.painter(), sx + 2, r.Top + (r.Height() - arrow.height()) / 2, arrow);
}

void TcbColorButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  WinPainter wp(p, palette());
  Paint(wp);
}

}  // namespace tarv
