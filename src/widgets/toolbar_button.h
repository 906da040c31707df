#pragma once
// A push button for tool bars: glyph and/or caption, flat (a border only while hot,
// pressed or down) or raised, plain, grouped, auto-repeating or with a drop-down
// menu; exactly one button of the process shows the hot look at a time.
//
// The widget paints and feeds Qt's events to the state machine
// (toolbar_button_machine.h); the glyph object (button_glyph.h) builds, caches and
// draws the state images and lays out the face.
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/color.h"
#include "widgets/button_glyph.h"
#include "widgets/toolbar_button_machine.h"
#include "widgets/toolkit_types.h"

class QMenu;

namespace tarv {

class TAction;
class TabcToolbarButton;
class WinPainter;

enum TabcTBButtonDisplayMode { admBoth, admGlyphOnly, admTextOnly };
enum TPopupAlignment { paLeft, paRight, paCenter };

using TMouseEvent =
    std::function<void(QObject* sender, TabcTBMouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
using TabcTBButtonDropdownEvent = std::function<void(QObject* sender, bool& showMenu, bool& removeClicks)>;

// Asked for a control, the dock side of the tool window holding it: 0 top, 1 bottom,
// 2 left, 3 right, 4 not docked or none. Empty until the tool window sets it.
using TDockSideQuery = std::function<int(QWidget* control)>;
TDockSideQuery& DockSideQuery();

// Follows a linked action: its Checked, HelpContext and ImageIndex reach the button
// while the button's values equal the action's.
class TabcToolbarButtonActionLink {
 public:
  TabcToolbarButtonActionLink(TabcToolbarButton& client, TAction& action);
  ~TabcToolbarButtonActionLink();
  TAction* Action() const { return action_; }
  bool IsCheckedLinked() const;
  bool IsHelpContextLinked() const;
  bool IsImageIndexLinked() const;
  bool Execute();

 private:
  TabcToolbarButton& client_;
  QPointer<TAction> action_;
  std::vector<QMetaObject::Connection> connections_;
};

class TabcToolbarButton : public QWidget, private TabcTBButtonHost {
  Q_OBJECT

 public:
  explicit TabcToolbarButton(QWidget* parent = nullptr);
  ~TabcToolbarButton() override;

  bool AllowAllUp() const { return machine_.AllowAllUp(); }
  void SetAllowAllUp(bool on);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool Default() const { return default_; }
  void SetDefault(bool on) { default_ = on; }
  TabcTBButtonDisplayMode DisplayMode() const { return display_mode_; }
  void SetDisplayMode(TabcTBButtonDisplayMode mode);
  bool Down() const { return machine_.Down(); }
  void SetDown(bool down);
  bool DropdownAlways() const { return machine_.dropdownAlways; }
  void SetDropdownAlways(bool on);
  bool DropdownArrow() const { return dropdown_arrow_; }
  void SetDropdownArrow(bool on);
  int DropdownArrowWidth() const { return machine_.dropdownArrowWidth; }
  void SetDropdownArrowWidth(int width);
  bool DropdownCombo() const { return machine_.dropdownCombo; }
  void SetDropdownCombo(bool on);
  QMenu* DropdownMenu() const;
  void SetDropdownMenu(QMenu* menu);
  bool Flat() const { return machine_.flat; }
  void SetFlat(bool on);
  const QImage& Glyph() const { return glyph_.Glyph(); }
  void SetGlyph(const QImage& glyph);
  const QImage& GlyphMask() const { return glyph_.Mask(); }
  void SetGlyphMask(const QImage& mask);
  int GroupIndex() const { return machine_.GroupIndex(); }
  void SetGroupIndex(int index);
  int HelpContext() const { return help_context_; }
  void SetHelpContext(int context) { help_context_ = context; }
  bool HighlightWhenDown() const { return highlight_when_down_; }
  void SetHighlightWhenDown(bool on);
  int ImageIndex() const { return glyph_.ImageIndex(); }
  void SetImageIndex(int index);
  TImageList* Images() const { return glyph_.Images(); }
  void SetImages(TImageList* images);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout layout);
  int Margin() const { return margin_; }
  void SetMargin(int margin);
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int result) { modal_result_ = result; }
  bool NoBorder() const { return no_border_; }
  void SetNoBorder(bool on);
  int NumGlyphs() const override { return glyph_.NumGlyphs(); }
  void SetNumGlyphs(int n);
  bool OldDisabledStyle() const { return glyph_.OldDisabledStyle(); }
  void SetOldDisabledStyle(bool on);
  bool Opaque() const { return opaque_; }
  void SetOpaque(bool on);
  bool Repeating() const { return machine_.repeating; }
  void SetRepeating(bool on) { machine_.repeating = on; }
  int RepeatDelay() const { return machine_.repeatDelay; }
  void SetRepeatDelay(int ms) { machine_.repeatDelay = ms; }
  int RepeatInterval() const { return machine_.repeatInterval; }
  void SetRepeatInterval(int ms) { machine_.repeatInterval = ms; }
  bool ShowBorderWhenInactive() const { return machine_.showBorderWhenInactive; }
  void SetShowBorderWhenInactive(bool on) { machine_.showBorderWhenInactive = on; }
  int Spacing() const { return spacing_; }
  void SetSpacing(int spacing);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool on);

  TAction* Action() const;
  void SetAction(TAction* action, bool checkDefaults = false);
  // The action takes the button's Down as its Checked.
  void AssignTo(TAction& action) const;

  void SetOnClick(TNotifyEvent handler) { on_click_ = std::move(handler); }
  void SetOnDblClick(TNotifyEvent handler) { on_dbl_click_ = std::move(handler); }
  void SetOnMouseEnter(TNotifyEvent handler) { on_mouse_enter_ = std::move(handler); }
  void SetOnMouseLeave(TNotifyEvent handler) { on_mouse_leave_ = std::move(handler); }
  void SetOnMouseDown(TMouseEvent handler) { on_mouse_down_ = std::move(handler); }
  void SetOnMouseMove(TMouseEvent handler) { on_mouse_move_ = std::move(handler); }
  void SetOnMouseUp(TMouseEvent handler) { on_mouse_up_ = std::move(handler); }
  void SetOnDropdown(TabcTBButtonDropdownEvent handler) { on_dropdown_ = std::move(handler); }

  // Runs a click as the mouse or a key would; handler errors pass to the caller.
  void PerformClick() { machine_.PerformClick(); }

  TabcTBButtonMachine& Machine() { return machine_; }
  const TabcTBButtonMachine& Machine() const { return machine_; }
  TabcTBButtonGlyph& GlyphObject() { return glyph_; }
  TabcTBButtonState State() const { return machine_.State(); }

  // The face as paintEvent draws it.
  void DrawButton(WinPainter& wp);
  // The 8 x 8 brush of a down button: button face, highlight where x + y is even.
  static const QImage& DownPattern(const QPalette& palette);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TabcToolbarButtonActionLink;

  // Host of the machine.
  void RequestRepaint(bool background) override;
  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
  bool IsControlAt(QPoint global) const override;
  QPoint ClientToScreen(QPoint p) const override { return mapToGlobal(p); }
  QPoint ScreenToClient(QPoint p) const override { return mapFromGlobal(p); }
  bool HasCapture() const override { return captured_; }
  void SetCapture(bool on) override { captured_ = on; }
  bool HasParent() const override { return parentWidget() != nullptr; }
  std::vector<TabcTBButtonMachine*> Siblings() const override;
  bool Destroying() const override { return destroying_; }
  void Click() override;
  void ApplyModalResult() override;
  bool HasDropdownMenu() const override;
  void PopupDropdownMenu(bool removeClicks) override;

  void UpdateOpaque();
  void DropdownChanged();
  // Cancel mode: a press whose release will not come ends, without a click.
  void CancelPress();
  void WatchWindow();
  bool DialogKey(QKeyEvent* event);
  template <typename T>
  void Store(T& field, T value) {
    if (StoreIfChanged(field, value)) RequestRepaint(true);
  }

  TabcTBButtonMachine machine_;
  TabcTBButtonGlyph glyph_;
  TAlignment alignment_ = taCenter;
  bool cancel_ = false;
  QString caption_;
  TColor color_ = clBtnFace;
  bool default_ = false;
  TabcTBButtonDisplayMode display_mode_ = admBoth;
  bool dropdown_arrow_ = true;
  QPointer<QMenu> dropdown_menu_;
  QMetaObject::Connection menu_destroyed_;
  int help_context_ = 0;
  bool highlight_when_down_ = true;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int modal_result_ = 0;
  bool no_border_ = false;
  bool opaque_ = true;
  int spacing_ = 4;
  bool word_wrap_ = false;

  TNotifyEvent on_click_;
  TNotifyEvent on_dbl_click_;
  TNotifyEvent on_mouse_enter_;
  TNotifyEvent on_mouse_leave_;
  TMouseEvent on_mouse_down_;
  TMouseEvent on_mouse_move_;
  TMouseEvent on_mouse_up_;
  TabcTBButtonDropdownEvent on_dropdown_;
  std::unique_ptr<TabcToolbarButtonActionLink> action_link_;

  bool captured_ = false;
  bool destroying_ = false;
  QPointer<QWidget> watched_window_;
  Qt::KeyboardModifiers last_modifiers_;
};

// The control at a screen point, disabled ones included; tests may replace it.
using TControlAtQuery = std::function<QWidget*(QPoint global)>;
TControlAtQuery& ControlAtQuery();

}  // namespace tarv
