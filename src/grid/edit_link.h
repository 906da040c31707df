#pragma once
// The base of custom cell editors: an application object that supplies its own
// editor control for cells whose editor type is edCustom. The grid places, fills,
// shows and reads it; the link hands the keys that leave the editor back.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <string>

#include "grid/core/draw_types.h"
#include "grid/core/grid_types.h"
#include "grid/grid_events.h"
#include "platform/color.h"
#include "platform/rect.h"

namespace tarv::grid {

class TExtStringGrid;

enum TEditStyle { esInplace, esPopup };

class TEditLink : public QObject {
  Q_OBJECT

 public:
  explicit TEditLink(QObject* owner = nullptr);
  ~TEditLink() override;

  TExtStringGrid* Grid = nullptr;  // set by the grid each time it uses the link
  bool WantKeyLeftRight = false;
  bool WantKeyUpDown = false;
  bool WantKeyHomeEnd = false;
  bool WantKeyPriorNext = false;
  bool WantKeyReturn = false;
  bool WantKeyEscape = false;
  TEditStyle EditStyle = esInplace;
  int PopupWidth = 0;
  int PopupHeight = 0;
  int Tag = 0;
  bool AutoPopupWidth = false;
  TGridCoord EditCell{-1, -1};  // real column and row being edited
  // While an exit key gives the focus back to the grid.
  bool ForcedExit() const { return forcedExit_; }
  // The popup that holds the control in esPopup style while an edit is open.
  QWidget* PopupForm() const { return popup_; }

  // A key in the editor: true when it leaves the editor (then it is handled).
  virtual bool EditorKeyDown(int& key, TShiftState shift);
  virtual QWidget* EditorControl() { return nullptr; }
  virtual void BuildEditor(QWidget* /*parent*/) {}
  virtual void ReleaseEditor() {}
  // Hooks the control's keys; with `focus` the control takes the focus, else the grid.
  virtual void FocusEditor(bool focus);
  // To the rectangle (control's parent coordinates), less the grid's line width.
  virtual void PlaceEditor(const TRect& r);
  virtual void ShowEditor(bool visible);
  virtual void ApplyProperties() {}
  virtual void ApplyCellLook(TColor /*color*/, const TFont& /*font*/) {}
  virtual std::string ReadValue() { return {}; }
  virtual void WriteValue(const std::string& /*text*/) {}

  // The grid's side: opening and ending an edit of (displayed column, row).
  void StartEdit(TExtStringGrid* grid, int col, int row);
  // Writes the value back unless the edit was cancelled; hides the control.
  void EndEdit();
  bool Cancelled() const { return cancelled_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PopupHidden();
  bool forcedExit_ = false;
  bool cancelled_ = false;
  bool ending_ = false;
  QPointer<QWidget> hooked_;
  QPointer<QWidget> popup_;
};

}  // namespace tarv::grid
