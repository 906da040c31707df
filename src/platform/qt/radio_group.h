#pragma once
// The toolkit's radio group: a titled box with one radio button per item, in the
// order of the items, exactly one of them checked (or none).
#include <QGroupBox>
#include <QList>

class QRadioButton;
class QVBoxLayout;

namespace tarv {

class TRadioGroup : public QGroupBox {
 public:
  explicit TRadioGroup(const QString& title = {}, QWidget* parent = nullptr);

  QRadioButton* AddItem(const QString& text);
  const QList<QRadioButton*>& Items() const { return items_; }
  // The checked item, -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int index);

 private:
  QVBoxLayout* layout_;
  QList<QRadioButton*> items_;
};

}  // namespace tarv
