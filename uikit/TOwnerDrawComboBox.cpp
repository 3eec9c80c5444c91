/*
 * Draws the rows of a combo box and its closed field through one virtual painter, PaintItem. The
 * delegate set in the constructor serves the drop-down list: it fills the row's background and
 * passes on the inset rectangle. paintEvent serves the closed box, where the style draws the frame
 * and arrow first.
 */
#include "uikit/TOwnerDrawComboBox.h"

#include <QIcon>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <algorithm>

namespace {

class TOwnerDrawDelegate : public QStyledItemDelegate {
 public:
  TOwnerDrawDelegate(TOwnerDrawComboBox* box, int minHeight, int inset)
      : QStyledItemDelegate(box), box_(box), minHeight_(minHeight), inset_(inset) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    box_->PaintItem(*painter, option.rect.adjusted(inset_, inset_, -inset_, -inset_), index.row(), selected);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // The minimum is a floor: with 18, a row of 15 pixels grows to 18 and one of 22 stays 22.
    s.setHeight(std::max(s.height(), minHeight_));
    return s;
  }

 private:
  TOwnerDrawComboBox* box_;
  int minHeight_, inset_;
};

}  // namespace

TOwnerDrawComboBox::TOwnerDrawComboBox(QWidget* parent, int minItemHeight, int inset) : QComboBox(parent) {
  setItemDelegate(new TOwnerDrawDelegate(this, minItemHeight, inset));
}

void TOwnerDrawComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The item's text and icon are left out of the style option, as PaintItem supplies the field's
  // content.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  painter.fillRect(field, palette().base());
  // Without a current item the index is -1 and the field stays blank.
  if (currentIndex() >= 0) PaintItem(painter, field, currentIndex(), false);
}
