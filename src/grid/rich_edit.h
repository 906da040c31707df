#pragma once
// The grid's rich-text editor of edRichEdit cells: a text edit over the RTF codec
// whose row grows with its text while SizeWhileTyping.Height is on.
#include <QTextEdit>

namespace tarv::grid {

class TExtStringGrid;

class TExtRichEdit : public QTextEdit {
  Q_OBJECT

 public:
  TExtRichEdit(TExtStringGrid* grid, QWidget* parent);
  // The size the text asked for at its last change.
  int RequestedWidth = 0;
  int RequestedHeight = 0;
  // While locked, the text's growth sizes nothing.
  void Lock() { locked_ = true; }
  void Unlock() { locked_ = false; }
  bool Locked() const { return locked_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void TextSizeChanged(const QSizeF& size);
  TExtStringGrid* grid_;
  bool locked_ = false;
};

}  // namespace tarv::grid
