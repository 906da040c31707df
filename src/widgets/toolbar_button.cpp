/*
 * Implements a tool bar push button as a Qt widget around a state machine. Qt's mouse, enter,
 * leave and enable events are turned into calls on machine_, which answers through the host
 * overrides here: repaint requests, the capture flag, siblings, the menu and the click. Setters
 * store a value or pass it to the machine or the glyph object. Painting then reads the resulting
 * state, draws edges and background, and hands a filled TButtonFace to glyph_. An event filter on
 * the top-level window adds accelerator, Enter and Escape keys and ends a held press when the
 * window loses the mouse. The buttons of the process share one down-pattern image, which is
 * counted by the constructor and destructor.
 */
#include "widgets/toolbar_button.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/qt_color.h"
#include "platform/qt/win_painter.h"
#include "widgets/action.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

constexpr int kNewWidth = 22;
constexpr int kNewHeight = 23;
constexpr int kMinArrowWidth = 7;

TabcTBMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

// The down pattern and the two colours it was built from, so that a palette change can be noticed.
// The count of live buttons lets the last destructor drop the image.
struct DownPatternCache {
  int users = 0;
  QImage image;
  QRgb face = 0;
  QRgb highlight = 0;
};

// A function-local static is built on first use, so a button created during static initialisation
// finds it ready.
DownPatternCache& Pattern() {
  static DownPatternCache cache;
  return cache;
}

// The character after a single "&" of the caption, if any.
QChar AccelOf(const QString& caption) {
  // Stops one short of the end, so a trailing "&" yields nothing. In "A&&B&C" the pair at 1 and 2
  // is skipped as a literal ampersand, and the "&" at 4 gives "C".
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return caption[i + 1];
  }
  return {};
}

}  // namespace

TDockSideQuery& DockSideQuery() {
  static TDockSideQuery query;
  return query;
}

TControlAtQuery& ControlAtQuery() {
  static TControlAtQuery query = [](QPoint global) { return QApplication::widgetAt(global); };
  return query;
}

// ---- action link

TabcToolbarButtonActionLink::TabcToolbarButtonActionLink(TabcToolbarButton& client, TAction& action)
    : client_(client), action_(&action) {
  // The linked test compares the button with the action's value at the moment of the signal. It
  // therefore depends on the action emitting before it stores the new value: with both still
  // false, SetDown(true) goes through, whereas an action already true would look unlinked and the
  // change would be skipped. The other two connections work the same way.
  connections_.push_back(QObject::connect(&action, &TAction::CheckedChanging, [this](bool value) {
    if (IsCheckedLinked()) client_.SetDown(value);
  }));
  connections_.push_back(QObject::connect(&action, &TAction::HelpContextChanging, [this](int value) {
    if (IsHelpContextLinked()) client_.SetHelpContext(value);
  }));
  connections_.push_back(QObject::connect(&action, &TAction::ImageIndexChanging, [this](int value) {
    if (IsImageIndexLinked()) client_.SetImageIndex(value);
  }));
}

TabcToolbarButtonActionLink::~TabcToolbarButtonActionLink() {
  // The lambdas hold a bare this and were connected without a context object, so nothing else ends
  // them when the link goes before the action.
  for (const auto& c : connections_) QObject::disconnect(c);
}

// action_ is a QPointer and reads null once the action is destroyed; the link then counts as
// unlinked instead of reading a dead object.
bool TabcToolbarButtonActionLink::IsCheckedLinked() const { return action_ && client_.Down() == action_->Checked(); }
bool TabcToolbarButtonActionLink::IsHelpContextLinked() const {
  return action_ && client_.HelpContext() == action_->HelpContext();
}
bool TabcToolbarButtonActionLink::IsImageIndexLinked() const {
  return action_ && client_.ImageIndex() == action_->ImageIndex();
}
// False without an action or when the action reports it did nothing; Click then falls back to the
// button's own handler.
bool TabcToolbarButtonActionLink::Execute() { return action_ && action_->Execute(&client_); }

// ---- button

TabcToolbarButton::TabcToolbarButton(QWidget* parent) : QWidget(parent), machine_(*this) {
  ++Pattern().users;
  // Each constructor's subscription is matched by one removal in the destructor; the two must stay
  // paired.
  AddHookSubscriber(&TabcTBButtonMachine::HotTrackHookProc, HookKinds(hkActivateApp, hkMouseMove));
  resize(kNewWidth, kNewHeight);
  // Without tracking, Qt sends moves only while a button is held, and the machine could not follow
  // a hovering mouse.
  setMouseTracking(true);
  // SetGlyph, SetGlyphMask and SetImages request no repaint themselves and rely on this callback.
  glyph_.SetOnChange([this] { RequestRepaint(true); });
  // These lambdas look up the handler when the event fires, so handlers may be set, replaced or
  // cleared at any time after construction.
  machine_.events.onMouseEnter = [this] {
    if (on_mouse_enter_) on_mouse_enter_(this);
  };
  machine_.events.onMouseLeave = [this] {
    if (on_mouse_leave_) on_mouse_leave_(this);
  };
  // The machine passes only button and position. The modifiers come from last_modifiers_, which
  // the mouse handlers therefore store before they enter the machine.
  machine_.events.onMouseDown = [this](TabcTBMouseButton b, int x, int y) {
    if (on_mouse_down_) on_mouse_down_(this, b, last_modifiers_, x, y);
  };
  machine_.events.onMouseUp = [this](TabcTBMouseButton b, int x, int y) {
    if (on_mouse_up_) on_mouse_up_(this, b, last_modifiers_, x, y);
  };
  machine_.events.onDblClick = [this] {
    if (on_dbl_click_) on_dbl_click_(this);
  };
  machine_.events.onDropdown = [this](bool& showMenu, bool& removeClicks) {
    if (on_dropdown_) on_dropdown_(this, showMenu, removeClicks);
  };
  UpdateOpaque();
  // The base constructor took the parent before this class's event() could see a ParentChange, so
  // the first watch has to start here.
  WatchWindow();
}

TabcToolbarButton::~TabcToolbarButton() {
  // Set first, so that the machine can learn through Destroying() that teardown has begun during
  // the steps below.
  destroying_ = true;
  action_link_.reset();
  // QObject's own destructor would cut this connection only after the button's members are gone.
  QObject::disconnect(menu_destroyed_);
  RemoveHookSubscriber(&TabcTBButtonMachine::HotTrackHookProc);
  if (--Pattern().users == 0) Pattern().image = QImage();
}

// ---- properties

void TabcToolbarButton::SetAllowAllUp(bool on) { machine_.SetAllowAllUp(on); }
void TabcToolbarButton::SetAlignment(TAlignment alignment) { Store(alignment_, alignment); }
void TabcToolbarButton::SetCaption(const QString& caption) { Store(caption_, caption); }
void TabcToolbarButton::SetColor(TColor color) { Store(color_, color); }
void TabcToolbarButton::SetDisplayMode(TabcTBButtonDisplayMode mode) { Store(display_mode_, mode); }
void TabcToolbarButton::SetDown(bool down) { machine_.SetDown(down); }
void TabcToolbarButton::SetDropdownArrow(bool on) { Store(dropdown_arrow_, on); }
void TabcToolbarButton::SetLayout(TButtonLayout layout) { Store(layout_, layout); }
void TabcToolbarButton::SetSpacing(int spacing) { Store(spacing_, spacing); }
void TabcToolbarButton::SetWordWrap(bool on) { Store(word_wrap_, on); }
void TabcToolbarButton::SetGroupIndex(int index) { machine_.SetGroupIndex(index); }

void TabcToolbarButton::SetDropdownAlways(bool on) {
  machine_.dropdownAlways = on;
  DropdownChanged();
}

QMenu* TabcToolbarButton::DropdownMenu() const { return dropdown_menu_; }
bool TabcToolbarButton::HasDropdownMenu() const { return dropdown_menu_ != nullptr; }

void TabcToolbarButton::SetDropdownMenu(QMenu* menu) {
  // Besides saving work, this keeps the existing destroyed connection in place for the same menu.
  if (menu == dropdown_menu_) return;
  QObject::disconnect(menu_destroyed_);
  dropdown_menu_ = menu;
  if (menu) {
    // The menu is not owned. The QPointer alone would become null, but the machine would not hear
    // that the drop-down is gone.
    menu_destroyed_ = connect(menu, &QObject::destroyed, this, [this] {
      dropdown_menu_ = nullptr;
      DropdownChanged();
    });
  }
  DropdownChanged();
}

void TabcToolbarButton::DropdownChanged() {
  // UpdateHasDropdown must stay on the left of the &&: the machine has to be updated even when no
  // arrow is shown and no repaint follows.
  if (machine_.UpdateHasDropdown() && (dropdown_arrow_ || machine_.dropdownCombo)) RequestRepaint(true);
}

void TabcToolbarButton::SetDropdownArrowWidth(int width) {
  if (width < kMinArrowWidth) width = kMinArrowWidth;
  const int old = machine_.dropdownArrowWidth;
  if (width == old) return;
  machine_.dropdownArrowWidth = width;
  // In a combo the arrow part is added to the width, so the button grows or shrinks by the
  // difference and the main part keeps its size. Going from 9 to 5 is first raised to 7, and a
  // width of 33 becomes 31.
  if (machine_.dropdownCombo) resize(this->width() + (width - old), height());
  RequestRepaint(true);
}

void TabcToolbarButton::SetDropdownCombo(bool on) {
  if (on == machine_.dropdownCombo) return;
  machine_.dropdownCombo = on;
  // The same arrow width plus 2 that DrawButton takes off the main part. With an arrow of 9, a
  // 22-pixel button becomes 33 wide and returns to 22 when switched off; the width never drops
  // below 1.
  const int part = machine_.dropdownArrowWidth + 2;
  resize(on ? width() + part : std::max(1, width() - part), height());
  RequestRepaint(true);
}

void TabcToolbarButton::SetFlat(bool on) {
  machine_.flat = on;
  UpdateOpaque();
  RequestRepaint(true);
}

void TabcToolbarButton::SetOpaque(bool on) {
  opaque_ = on;
  UpdateOpaque();
  update();
}

// Must run after each change of flat or opaque_, and must agree with the fill condition in
// DrawButton. With the attribute set Qt paints no background first, so pixels left unfilled would
// keep old content.
void TabcToolbarButton::UpdateOpaque() {
  // A flat button that is not opaque shows its parent's background beneath.
  setAttribute(Qt::WA_OpaquePaintEvent, !(machine_.flat && !opaque_));
}

void TabcToolbarButton::SetGlyph(const QImage& glyph) { glyph_.SetGlyph(glyph); }
void TabcToolbarButton::SetGlyphMask(const QImage& mask) { glyph_.SetMask(mask); }

void TabcToolbarButton::SetHighlightWhenDown(bool on) {
  // The new value is stored in either case; the repaint is needed only while the button is down,
  // the one state that shows the pattern.
  if (StoreIfChanged(highlight_when_down_, on) && machine_.Down()) RequestRepaint(true);
}

void TabcToolbarButton::SetImageIndex(int index) {
  if (index == glyph_.ImageIndex()) return;
  glyph_.SetImageIndex(index);  // with an image list the glyph drops its images and repaints
}

void TabcToolbarButton::SetImages(TImageList* images) { glyph_.SetImages(images); }

void TabcToolbarButton::SetMargin(int margin) {
  // Values below -1 are ignored, not clamped: the old margin stays.
  if (margin < -1 || margin == margin_) return;
  margin_ = margin;
  RequestRepaint(true);
}

void TabcToolbarButton::SetNoBorder(bool on) {
  if (StoreIfChanged(no_border_, on)) update();
}

void TabcToolbarButton::SetNumGlyphs(int n) {
  // Clamped to 1..5 before the comparison, so asking for 9 when the count is already 5 changes
  // nothing.
  if (n <= 0) n = 1;
  if (n > 5) n = 5;
  if (n == glyph_.NumGlyphs()) return;
  glyph_.SetNumGlyphs(n);
  RequestRepaint(true);
}

void TabcToolbarButton::SetOldDisabledStyle(bool on) {
  if (on == glyph_.OldDisabledStyle()) return;
  glyph_.SetOldDisabledStyle(on);
  RequestRepaint(true);
}

TAction* TabcToolbarButton::Action() const { return action_link_ ? action_link_->Action() : nullptr; }

void TabcToolbarButton::SetAction(TAction* action, bool checkDefaults) {
  // The old link goes first, so the previous action can no longer change the button. A null action
  // ends here and leaves the button's values as they were.
  action_link_.reset();
  if (!action) return;
  action_link_ = std::make_unique<TabcToolbarButtonActionLink>(*this, *action);
  // With checkDefaults, a value the button already has wins over the action's. A button with image
  // 3 linked to an action with image 7 keeps 3, and because the two differ, later image changes of
  // the action do not reach it.
  if (!checkDefaults || !Down()) SetDown(action->Checked());
  if (!checkDefaults || help_context_ == 0) SetHelpContext(action->HelpContext());
  if (!checkDefaults || ImageIndex() == -1) SetImageIndex(action->ImageIndex());
}

void TabcToolbarButton::AssignTo(TAction& action) const { action.SetChecked(Down()); }

// ---- host

void TabcToolbarButton::RequestRepaint(bool) {
  // Qt paints the parent beneath a button that is not opaque by itself.
  update();
}

bool TabcToolbarButton::IsControlAt(QPoint global) const {
  // An empty query counts as "not here". Because the match is on this exact widget, a button
  // covered by another control is not found.
  return ControlAtQuery() && ControlAtQuery()(global) == this;
}

std::vector<TabcTBButtonMachine*> TabcToolbarButton::Siblings() const {
  std::vector<TabcTBButtonMachine*> out;
  if (!parentWidget()) return out;
  // Looks at direct children of the same parent and does not filter by group, which is left to the
  // machine. The pointers lead into the sibling widgets, so the list is for immediate use, not for
  // keeping.
  for (QObject* o : parentWidget()->children()) {
    auto* b = qobject_cast<TabcToolbarButton*>(o);
    if (b && b != this) out.push_back(&b->machine_);
  }
  return out;
}

void TabcToolbarButton::Click() {
  if (action_link_ && action_link_->Execute()) return;
  if (on_click_) on_click_(this);
}

void TabcToolbarButton::ApplyModalResult() {
  // A button without a parent is its own window, so the cast gives null and nothing is closed. A
  // result of 0 means the button does not end the dialog.
  auto* dialog = qobject_cast<QDialog*>(window());
  if (dialog && modal_result_ != 0) dialog->done(modal_result_);
}

void TabcToolbarButton::PopupDropdownMenu(bool removeClicks) {
  QMenu* menu = dropdown_menu_;
  if (!menu) return;
  // The menu opens below the button by default. On a left dock it opens at the button's right
  // edge; on a right dock its right edge meets the button's left, so with the button at x = 500
  // and a menu 120 wide it starts at 380.
  QPoint anchor(0, height());
  bool alignRight = false;
  if (DockSideQuery()) {
    const int side = DockSideQuery()(parentWidget());
    if (side == 2) anchor = QPoint(width(), 0);
    if (side == 3) {
      anchor = QPoint(0, 0);
      alignRight = true;
    }
  }
  QPoint at = mapToGlobal(anchor);
  if (alignRight) at.rx() -= menu->sizeHint().width();
  // With this attribute set, Qt does not replay the press that closes the menu to the widget
  // beneath. The menu belongs to someone else, so its former setting is put back afterwards.
  const bool oldNoReplay = menu->testAttribute(Qt::WA_NoMouseReplay);
  menu->setAttribute(Qt::WA_NoMouseReplay, removeClicks);
  // exec runs a nested event loop in which the menu may be deleted, hence the guard. Code after it
  // uses locals only, because a handler may delete the button there too.
  QPointer<QMenu> guard(menu);
  menu->exec(at);
  if (guard) guard->setAttribute(Qt::WA_NoMouseReplay, oldNoReplay);
}

// ---- painting

const QImage& TabcToolbarButton::DownPattern(const QPalette& palette) {
  DownPatternCache& c = Pattern();
  const QRgb face = ToQColor(clBtnFace, palette).rgb();
  const QRgb highlight = ToQColor(clBtnHighlight, palette).rgb();
  // One image serves one pair of colours at a time, so buttons with different palettes rebuild it
  // in turn. The returned reference shows the new content after such a rebuild.
  if (c.image.isNull() || c.face != face || c.highlight != highlight) {
    c.image = QImage(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) c.image.setPixel(x, y, (x + y) % 2 == 0 ? highlight : face);
    }
    c.face = face;
    c.highlight = highlight;
  }
  return c.image;
}

void TabcToolbarButton::DrawButton(WinPainter& wp) {
  const int w = width();
  const int h = height();
  const bool flat = machine_.flat;
  if (opaque_ || !flat) wp.FillRect(TRect{0, 0, w, h}, wp.Color(color_));
  TRect r{0, 0, w, h};
  const TabcTBButtonState state = machine_.State();
  const bool pressed = state == tbsPressed || state == tbsDown;
  const bool combo = machine_.HasComboPart();
  // In a combo, a press on the arrow sinks the arrow part alone; the main part keeps its raised
  // look and its contents do not shift.
  const bool drawPressed = pressed && !(combo && machine_.ArrowPressed());
  const bool border =
      !no_border_ && (!flat || pressed || (machine_.MouseInControl() && state != tbsDisabled));
  auto edge = [&wp, flat](TRect rect, bool sunk) {
    if (flat) {
      wp.DrawEdge(rect, sunk ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    } else {
      wp.DrawEdge(rect, sunk ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
    }
  };
  const int arrow = machine_.dropdownArrowWidth;
  if (combo) {
    // With a width of 33 and an arrow of 9, the arrow frame covers x 22 to 31 and the main part 0
    // to 22.
    if (border) edge(TRect{w - 2 - arrow, 0, w - 2, h}, pressed && machine_.ArrowPressed());
    r.Right -= arrow + 2;
  }
  if (border) edge(r, drawPressed);
  if (!no_border_) {
    // The inset applies even while a flat button shows no border, so the face does not jump when
    // the border appears under the mouse.
    const int d = flat ? 1 : 2;
    r = {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d};
  }
  QPoint offset;
  if (drawPressed) {
    // The pattern marks a button that stays down, not one being pressed. A flat button shows it
    // only while the mouse is elsewhere.
    if (state == tbsDown && (!flat || !machine_.MouseInControl()) && highlight_when_down_) {
      wp.FillRect(r, QBrush(DownPattern(palette())));
    }
    offset = QPoint(1, 1);
  }
  TButtonFace face;
  face.face = r;
  face.state = state;
  face.arrowWidth = arrow;
  // A combo has its arrow drawn separately below, in its own part, so the face must not reserve
  // room for one.
  face.showArrow = dropdown_arrow_ && !machine_.dropdownCombo && machine_.HasDropdown();
  face.spacing = spacing_;
  face.margin = margin_;
  face.layout = layout_;
  face.alignment = alignment_;
  face.wordWrap = word_wrap_;
  face.caption = caption_;
  face.drawCaption = display_mode_ != admGlyphOnly;
  face.drawGlyph = display_mode_ != admTextOnly;
  face.offset = offset;
  face.fontColor = wp.Color(clWindowText);
  glyph_.Draw(wp, face);
  if (combo) {
    TabcTBButtonGlyph::DrawDropArrow(wp, w - arrow - 2, h / 2 - 1, arrow, state, face.fontColor);
  }
}

void TabcToolbarButton::paintEvent(QPaintEvent*) {
  GuardEntry(this, [this] {
    QPainter p(this);
    p.setFont(font());
    WinPainter wp(p, palette());
    DrawButton(wp);
  });
}

// ---- events

void TabcToolbarButton::mousePressEvent(QMouseEvent* e) {
  last_modifiers_ = e->modifiers();
  const QPoint p = e->position().toPoint();
  GuardEntry(this, [&] { machine_.MouseDown(ButtonOf(e->button()), p.x(), p.y()); });
}

void TabcToolbarButton::mouseMoveEvent(QMouseEvent* e) {
  last_modifiers_ = e->modifiers();
  const QPoint p = e->position().toPoint();
  GuardEntry(this, [&] {
    // The handler runs before the machine reacts, so it still sees the state from before this
    // move. A move has no button of its own; mbLeft is a fixed filler.
    if (on_mouse_move_) on_mouse_move_(this, mbLeft, e->modifiers(), p.x(), p.y());
    machine_.MouseMove(p.x(), p.y());
  });
}

void TabcToolbarButton::mouseReleaseEvent(QMouseEvent* e) {
  last_modifiers_ = e->modifiers();
  const QPoint p = e->position().toPoint();
  // Cleared before MouseUp, so the machine already sees HasCapture() as false while it handles the
  // release.
  if (e->button() == Qt::LeftButton) captured_ = false;
  GuardEntry(this, [&] { machine_.MouseUp(ButtonOf(e->button()), p.x(), p.y()); });
}

void TabcToolbarButton::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press of a double click is a press, then the double click.
  mousePressEvent(e);
  if (e->button() == Qt::LeftButton) GuardEntry(this, [this] { machine_.DblClick(); });
}

void TabcToolbarButton::enterEvent(QEnterEvent* e) {
  const QPoint p = e->position().toPoint();
  // Entering is treated as a move, so the hot look need not wait for the next mouse movement.
  GuardEntry(this, [&] { machine_.MouseMove(p.x(), p.y()); });
}

void TabcToolbarButton::leaveEvent(QEvent*) {
  GuardEntry(this, [this] {
    // Only the hot button has a hot look to lose, and the cursor position is checked because a
    // leave event alone does not prove that the mouse is off the button.
    if (TabcTBButtonMachine::HotButton() == &machine_ && !IsControlAt(ToolbarButtonServices().cursorPos())) {
      machine_.MouseLeave();
    }
  });
}

void TabcToolbarButton::changeEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::EnabledChange:
      GuardEntry(this, [this] {
        machine_.SetEnabled(isEnabled());
        // Dropped after SetEnabled, so the machine can still see a held press while it is being
        // disabled.
        if (!isEnabled()) captured_ = false;
      });
      break;
    case QEvent::PaletteChange:
      // New system colours: the state images are built again, the current one now.
      glyph_.ReleaseImages();
      GuardEntry(this, [this] { glyph_.CreateStateImage(machine_.State(), palette()); });
      update();
      break;
    case QEvent::FontChange:
      update();
      break;
    default:
      break;
  }
  QWidget::changeEvent(e);
}

bool TabcToolbarButton::event(QEvent* e) {
  // A new parent can mean another top-level window, and the key and cancel handling must move
  // there.
  if (e->type() == QEvent::ParentChange) WatchWindow();
  // Hidden, the button gets no release: its press ends here (cancel mode).
  if (e->type() == QEvent::Hide) CancelPress();
  return QWidget::event(e);
}

void TabcToolbarButton::CancelPress() {
  captured_ = false;
  GuardEntry(this, [this] { machine_.CancelMode(); });
}

void TabcToolbarButton::WatchWindow() {
  QWidget* w = window();
  if (w == watched_window_) return;
  if (watched_window_) watched_window_->removeEventFilter(this);
  // A button that is its own window watches nothing. The QPointer also turns null when the window
  // is destroyed, so the filter is never removed from a dead object.
  watched_window_ = w != this ? w : nullptr;
  if (watched_window_) watched_window_->installEventFilter(this);
}

bool TabcToolbarButton::eventFilter(QObject* watched, QEvent* e) {
  // The window's release goes elsewhere: a modal window opened over it, another
  // window activated, the window hidden. A press held then ends (cancel mode), so
  // that the button is not left pressed.
  if (watched == watched_window_ && (e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowDeactivate ||
                                     e->type() == QEvent::Hide))
    CancelPress();
  // Keys arrive here when the window itself receives them, for instance after the focused child
  // left them unaccepted. Returning true stops the window from handling a key that clicked the
  // button.
  if (watched == watched_window_ && e->type() == QEvent::KeyPress) {
    bool handled = false;
    GuardEntry(this, [&] { handled = DialogKey(static_cast<QKeyEvent*>(e)); });
    if (handled) return true;
  }
  return QWidget::eventFilter(watched, e);
}

bool TabcToolbarButton::DialogKey(QKeyEvent* e) {
  const QWidget* parent = parentWidget();
  const bool canAct = parent && parent->isVisible() && parent->isEnabled() && isEnabled() && isVisible();
  if (!canAct) return false;
  // Qt marks keypad keys with a modifier of their own; without removing it, the keypad's Enter
  // would fail the "no modifiers" test below.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::AltModifier && display_mode_ != admGlyphOnly) {
    const QChar accel = AccelOf(caption_);
    const QString text = e->text();
    QChar typed = text.size() == 1 ? text[0] : QChar();
    // With Alt held the event may carry no text, so letters are taken from the key code, which
    // equals the capital letter. For "&Save", Alt+S then gives "S" and matches regardless of case.
    if (typed.isNull() && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) typed = QChar(e->key());
    if (!accel.isNull() && !typed.isNull() && accel.toUpper() == typed.toUpper()) {
      machine_.PerformClick();
      return true;
    }
    return false;
  }
  if (mods != Qt::NoModifier) return false;
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // Enter clicks only a default button and Escape only a cancel button; otherwise the key goes on
  // to the window.
  if ((enter && default_) || (e->key() == Qt::Key_Escape && cancel_)) {
    machine_.PerformClick();
    return true;
  }
  return false;
}

}  // namespace tarv
