/*
 * Keeps a colour with each combo box item, in kValueRole beside the item's text. Texts come in
 * through SetItems; BuildColorValues later reads a value from each text and removes the items that
 * give none, and selection and painting take the values back from the items. The list rows,
 * through the delegate, and the closed box are both drawn by PaintItem, so a change there shows in
 * both. Before BuildColorValues has run, items have no value: their swatch shows no colour of its
 * own and SelectColor cannot find them.
 */
#include "widgets/color_combo_box.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "platform/color_names.h"
#include "platform/qt/win_painter.h"
#include "widgets/color_values.h"

namespace tarv {
namespace {

// An invalid QVariant in this role means the item has no value, which keeps it apart from a stored
// colour 0.
constexpr int kValueRole = Qt::UserRole;

// Draws the list's rows by calling back into the combo box. The box is also the delegate's QObject
// parent, so it deletes the delegate and box_ is not owned here.
class ItemDelegate : public QStyledItemDelegate {
 public:
  explicit ItemDelegate(TabcColorComboBox* box) : QStyledItemDelegate(box), box_(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The view passes one painter from row to row, so the font and whatever PaintItem sets are
    // undone before the next row.
    painter->save();
    WinPainter wp(*painter, box_->palette());
    painter->setFont(box_->font());
    box_->PaintItem(wp, ToTRect(option.rect), index.row(), (option.state & QStyle::State_Selected) != 0);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The width still follows the text as the base class measures it; only the height is replaced,
    // so SetItemHeight decides the row height.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), box_->ItemHeight());
  }

 private:
  TabcColorComboBox* box_;
};

}  // namespace

TabcColorComboBox::TabcColorComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new ItemDelegate(this));
  setMaxVisibleItems(8);
  setFocusPolicy(Qt::StrongFocus);
  // QComboBox emits activated only when the user picks an item, even the one already current, so
  // setCurrentIndex in SelectColor reaches neither handler. OnClick runs before OnChange.
  connect(this, &QComboBox::activated, this, [this](int) {
    if (on_click_) on_click_(this);
    if (on_change_) on_change_(this);
  });
}

StringList TabcColorComboBox::Items() const {
  StringList items;
  items.reserve(static_cast<std::size_t>(count()));
  for (int i = 0; i < count(); ++i) items.push_back(itemText(i).toStdString());
  return items;
}

void TabcColorComboBox::SetItems(const StringList& items) {
  clear();
  for (const std::string& item : items) addItem(QString::fromStdString(item));
}

std::vector<std::optional<TColor>> TabcColorComboBox::ColorValues() const {
  std::vector<std::optional<TColor>> values;
  for (int i = 0; i < count(); ++i) {
    const QVariant v = itemData(i, kValueRole);
    values.push_back(v.isValid() ? std::optional<TColor>(v.toInt()) : std::nullopt);
  }
  return values;
}

void TabcColorComboBox::SetShowText(bool on) {
  if (StoreIfChanged(show_text_, on)) update();
}

void TabcColorComboBox::SetColor(TColor color) {
  if (StoreIfChanged(color_, color)) update();
}

void TabcColorComboBox::SetItemHeight(int height) {
  // Zero and negative heights are ignored and the old height stays, so the swatch width taken from
  // it in PaintItem is positive.
  if (height > 0 && StoreIfChanged(item_height_, height)) update();
}

TColor TabcColorComboBox::GetSelectedColor() const {
  const int i = currentIndex();
  if (i < 0) return 0;
  const QVariant v = itemData(i, kValueRole);
  return v.isValid() ? v.toInt() : 0;
}

void TabcColorComboBox::SelectColor(TColor color) {
  for (int i = 0; i < count(); ++i) {
    const QVariant v = itemData(i, kValueRole);
    // Validity is tested first because toInt() of an invalid QVariant gives 0, and a search for
    // colour 0 would then stop at an item without a value.
    if (v.isValid() && v.toInt() == color) {
      setCurrentIndex(i);
      return;
    }
  }
  setCurrentIndex(-1);
}

void TabcColorComboBox::FillWithColorNames() {
  StringList names;
  for (const TColorIdent& c : ColorIdents()) names.emplace_back(c.Name);
  SetItems(names);
}

void TabcColorComboBox::BuildColorValues() {
  // The call below shortens this copy in place, so afterwards values[j] belongs to kept[j].
  StringList kept = Items();
  const std::vector<TColor> values = tarv::BuildColorValues(kept);
  // The kept items are those of equal text in the same order (equal texts give equal
  // values, so they are kept or deleted together); the selection stays on its item.
  const bool blocked = blockSignals(true);
  // Read before the loop, because removeItem can move the current index.
  const int selected = currentIndex();
  int newSelected = -1;
  std::size_t j = 0;
  int i = 0;
  // Here i is the position in the shrinking list and old the position before any removal. With
  // items clRed, junk, 255 and 255 selected, clRed stays at 0, junk is removed while i stays 1,
  // and 255 is met at i = 1 with old = 2, so newSelected becomes 1.
  for (int old = 0; i < count(); ++old) {
    if (j < kept.size() && itemText(i).toStdString() == kept[j]) {
      setItemData(i, values[j], kValueRole);
      if (old == selected) newSelected = i;
      ++i;
      ++j;
    } else {
      // The next item slides into position i, so i must not advance.
      removeItem(i);
    }
  }
  // When the selected item was itself removed, newSelected is still -1 and the selection is
  // cleared.
  setCurrentIndex(newSelected);
  blockSignals(blocked);
  update();
}

void TabcColorComboBox::PaintItem(WinPainter& wp, const TRect& r, int index, bool selected) const {
  TRect swatch = r;
  // Beside text the swatch is twice the item height wide, 32 pixels for a height of 16, but no
  // wider than the row. Without text it fills the whole row.
  if (show_text_) swatch.Right = std::min(r.Right, r.Left + 2 * item_height_);
  wp.FillRect(swatch, wp.Color(color_));
  TRect frame{swatch.Left + 2, swatch.Top + 2, swatch.Right - 2, swatch.Bottom - 2};
  if (!frame.IsEmpty()) {
    wp.Frame3D(frame, wp.Color(clBtnHighlight), wp.Color(clBtnShadow), 1);
    // The closed box passes -1 when nothing is selected; the frame is then drawn with no colour in
    // it.
    const QVariant v = index >= 0 ? itemData(index, kValueRole) : QVariant();
    if (v.isValid()) wp.FillRect(frame, wp.Color(v.toInt()));
  }
  if (!show_text_) return;
  TRect text{swatch.Right, r.Top, r.Right, r.Bottom};
  const QPalette& pal = wp.palette();
  wp.FillRect(text, selected ? pal.color(QPalette::Active, QPalette::Highlight) : pal.color(QPalette::Active, QPalette::Base));
  if (index < 0) return;
  TRect t{text.Left + 2, text.Top, text.Right, text.Bottom};
  // The disabled state is tested before the selection, so a disabled box greys its text even on
  // the highlight.
  const QColor ink = !isEnabled()             ? wp.Color(clGrayText)
                     : selected               ? pal.color(QPalette::Active, QPalette::HighlightedText)
                                              : pal.color(QPalette::Active, QPalette::Text);
  wp.DrawText(itemText(index), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, ink);
}

void TabcColorComboBox::showPopup() {
  // The handler runs before the list opens, so items it changes are already in place when the
  // popup is laid out.
  if (on_drop_down_) on_drop_down_(this);
  QComboBox::showPopup();
}

void TabcColorComboBox::paintEvent(QPaintEvent*) {
  // The style's frame and arrow; the chosen item drawn as in the list.
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  p.setFont(font());
  WinPainter wp(p, palette());
  wp.painter().save();
  wp.painter().setClipRect(field, Qt::IntersectClip);
  // In the closed box, keyboard focus stands in for the list's selected state and gives the text
  // its highlight.
  PaintItem(wp, ToTRect(field), currentIndex(), hasFocus());
  wp.painter().restore();
}

}  // namespace tarv
