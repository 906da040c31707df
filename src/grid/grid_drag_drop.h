#pragma once
// Drag and drop on Qt: the data a drag carries (a QMimeData that answers only the
// formats its rules allow), a reader over any drag's data, the drop target fed by
// a widget's drag events and the drop source that runs a QDrag. The grid's own
// target and source bind them to the string grid. The rules live in
// grid/core/drag_drop.h.
#include <QMimeData>
#include <QObject>
#include <QPixmap>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/core/drag_drop.h"

class QDrag;

namespace tarv::grid {

class TExtStringGrid;

// The column number of a column drag: 4 bytes, little-endian.
inline constexpr char kGridColumnMime[] = "application/x-grid-column";

// Runs a drag: QDrag::exec with the allowed actions unless replaced (tests feed the
// target's events themselves). Qt::IgnoreAction is a cancel (Escape, a drop nowhere).
using TDragExecutor = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions allowed)>;

class TSourceDataObject : public QMimeData {
  Q_OBJECT

 public:
  TSourceDataObject(std::string text, std::string richText, std::int32_t column);
  // Text (one Unicode format here), rich text and, for a column drag, the column.
  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;
  // DATADIR_GET: the format list of the source's rules; other directions: none.
  std::unique_ptr<TSourceEnumFormatEtc> EnumFormatEtc(bool get) const;
  const TSourceData& Data() const { return data_; }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  TSourceData data_;
};

// Reads the formats of one drag's data. A missing data object is an assertion error.
class TEnumFormats {
 public:
  explicit TEnumFormats(const QMimeData* data);
  bool HasText() const;
  bool HasRTF() const;
  bool HasGridColumn() const;
  bool HasFiles() const;
  std::string Text() const;
  std::string RTF() const;
  // -1 when absent.
  std::int32_t GridColumn() const;
  // The local files among the dropped names; true when there are some.
  bool GetFileNames(std::vector<std::string>& names) const;
  // kDragText | kDragFiles | kDragColumn | kDragRichText as offered.
  int Formats() const;

 private:
  const QMimeData* data_;
};

// A drop target: classifies what is dragged over it and hands it on. Points are
// screen points.
class TESGDropTarget {
 public:
  virtual ~TESGDropTarget() = default;
  bool accepting = false;
  bool AcceptText = true;
  bool AcceptFiles = true;
  bool AcceptColumns = false;
  int formats = 0;
  // Each answers the drop effect.
  int DragEnter(const QMimeData* data, bool ctrl, const QPoint& point);
  int DragOver(bool ctrl, const QPoint& point);
  void DragLeave();
  int Drop(const QMimeData* data, bool ctrl, const QPoint& point);

 protected:
  virtual void TextDropped(const QPoint& /*point*/, const std::string& /*text*/) {}
  virtual void ColumnDropped(const QPoint& /*point*/, int /*column*/) {}
  virtual void RichTextDropped(const QPoint& /*point*/, const std::string& /*text*/) {}
  virtual void FilesDropped(const QPoint& /*point*/, const std::vector<std::string>& /*names*/) {}
  virtual void DraggedOver(const QPoint& /*point*/, bool& /*allow*/, int /*formats*/) {}
  virtual void DragEntered() {}
  virtual void DragLeft() {}
  // Set by a drop operation that wrote nothing (refused, or no place): the drop then
  // answers no effect, so that a move leaves its source as it was.
  bool DropDeclined = false;
};

// Feeds a widget's drag enter, move, leave and drop events to a target.
class TDropTargetBinding : public QObject {
  Q_OBJECT

 public:
  TDropTargetBinding(QWidget* window, TESGDropTarget& target);
  ~TDropTargetBinding() override;
  // A failure of the target refuses the drag and is shown here.
  std::function<void(const std::string&)> OnError;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  TESGDropTarget& target_;
};

// A drop source: runs one drag of text or of a column.
class TESGDropSource {
 public:
  TESGDropSource(QObject* dragSource, TDragExecutor executor);
  virtual ~TESGDropSource() = default;
  bool CancelledOrNone = false;
  // The picture dragged along and the point of it under the cursor.
  QPixmap Pixmap;
  QPoint HotSpot;
  // DRAGDROP_S_DROP or DRAGDROP_S_CANCEL; `effect` is the drop's effect.
  std::int32_t DragText(const std::string& text, const std::string& richText, int& effect, int allowedEffects);
  std::int32_t DragColumn(int column, int allowedEffects, int& effect);
  std::int32_t QueryContinueDrag(bool escapePressed, bool leftButtonDown);
  std::int32_t GiveFeedback(int effect);

 protected:
  virtual void EffectChanged(int /*effect*/) {}
  virtual void DragProgress() {}

 private:
  std::int32_t Run(std::unique_ptr<TSourceDataObject> data, int allowedEffects, int& effect);
  QObject* dragSource_;
  TDragExecutor executor_;
};

// ---- The grid's own

class TGridDropTarget : public TESGDropTarget {
 public:
  explicit TGridDropTarget(TExtStringGrid& grid) : grid_(grid) {}

 protected:
  void TextDropped(const QPoint& point, const std::string& text) override;
  void ColumnDropped(const QPoint& point, int column) override;
  void RichTextDropped(const QPoint& point, const std::string& text) override;
  void FilesDropped(const QPoint& point, const std::vector<std::string>& names) override;
  void DraggedOver(const QPoint& point, bool& allow, int formats) override;
  void DragLeft() override;

 private:
  void HideMarkers(std::initializer_list<int> directions);
  TExtStringGrid& grid_;
};

class TGridDropSource : public TESGDropSource {
 public:
  TGridDropSource(TExtStringGrid& grid, TDragExecutor executor);
  int LastEffect = ole::DROPEFFECT_NONE;

 protected:
  void EffectChanged(int effect) override;
  void DragProgress() override;

 private:
  TExtStringGrid& grid_;
};

// What a grid keeps about drag and drop: its registered target and, while its own
// drag runs, the dragged rows (shifted by rows a drop inserts above them) and the
// cells the drop wrote into this same grid.
struct TGridDragState {
  std::unique_ptr<TGridDropTarget> Target;
  // The cells' window and the two headers.
  std::vector<std::unique_ptr<TDropTargetBinding>> Bindings;
  bool Dragging = false;
  std::vector<int> SourceRows;
  int SourceLeft = 0;
  int SourceRight = -1;
  TGridRect Written{-1, -1, -1, -1};
};

}  // namespace tarv::grid
