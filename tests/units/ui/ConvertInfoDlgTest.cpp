/*
 * Drives the conversion dialog without a user: it fills the dialog, picks a group, selects units
 * and calls the click handlers directly. Choosing a group lists its units, two selected units give
 * the factor both ways, and Copy puts the unit clicked last on the clipboard. The handlers read
 * the selection of the list boxes, so a test must set it before calling them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>

#include "core/ErrorState.h"
#include "support/QtTestApplication.h"
#include "support/RecordingUi.h"
#include "uikit/QtConversions.h"
#include "units/UnitsFixture.h"
#include "units/ui/TConvertInfoDlg.h"

namespace {

class ConvertInfoDlgTest : public ShippedUnits {
 protected:
  RecordingUi ui_;
  ScopedUiHost host_{ui_};

  // Imitates a click in a box that allows several selections: NoUpdate moves the current item
  // without touching the selection, then the item alone is toggled. Choosing the same text twice
  // would deselect it.
  static void Choose(QListWidget* box, const QString& text) {
    QList<QListWidgetItem*> found = box->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    QListWidgetItem* item = found.first();
    box->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    item->setSelected(!item->isSelected());
  }
  static QStringList Items(QListWidget* box) {
    QStringList l;
    for (int i = 0; i < box->count(); ++i) l << box->item(i)->text();
    return l;
  }
};

TEST_F(ConvertInfoDlgTest, GroupsUnitsAndTheFactorOfAPair) {
  TConvertInfoDlg dlg;
  ASSERT_TRUE(dlg.FormActivate());
  EXPECT_EQ(dlg.DimensionBox->count(), 31);
  EXPECT_EQ(dlg.ConvValue->text(), "Select 2 items from the list on the right to obtain conversion factor");

  // Cost lists cents before $.
  dlg.DimensionBox->setCurrentItem(dlg.DimensionBox->findItems("Cost ", Qt::MatchExactly).first());
  dlg.DimensionBoxClick();
  EXPECT_EQ(Items(dlg.UnitsBox), (QStringList{"cents", "$"}));

  // Area: its units, then the derived squares of the lengths.
  dlg.DimensionBox->setCurrentItem(dlg.DimensionBox->findItems("Area ", Qt::MatchExactly).first());
  dlg.DimensionBoxClick();
  EXPECT_EQ(dlg.UnitsBox->item(0)->text(), "acre");
  EXPECT_EQ(dlg.UnitsBox->item(3)->text(), "m^2");
  EXPECT_EQ(dlg.DLabel->text(), "(L^2)");
  Choose(dlg.UnitsBox, "acre");
  dlg.UnitsBoxClick();
  EXPECT_TRUE(dlg.CopyBtn->isEnabled());
  Choose(dlg.UnitsBox, "ft^2");
  dlg.UnitsBoxClick();
  EXPECT_EQ(dlg.ConvValue->text(), "1 acre = 43560 ft^2");
  // The inverse is 1/43560 = 2.29568E-05, printed with an exponent because it is so small.
  EXPECT_EQ(dlg.ConInvValue->text(), "1 ft^2 = 2.29568E-05 acre");
  // A pair chosen still offers Copy (of the unit clicked last).
  EXPECT_TRUE(dlg.CopyBtn->isEnabled());

  // A third click leaves the two newest selected.
  Choose(dlg.UnitsBox, "hectare");
  dlg.UnitsBoxClick();
  QStringList selected;
  for (QListWidgetItem* i : dlg.UnitsBox->selectedItems()) selected << i->text();
  selected.sort();
  EXPECT_EQ(selected, (QStringList{"ft^2", "hectare"}));
  // The oldest choice, acre, has dropped out. A hectare is 10000 m^2, and 10000 / 0.3048^2 =
  // 107639.104.
  EXPECT_EQ(dlg.ConvValue->text(), "1 hectare = 107639.104 ft^2");
  EXPECT_TRUE(dlg.CopyBtn->isEnabled());

  // Copy puts the unit on the clipboard and closes.
  dlg.CopyBtnClick();
  ASSERT_FALSE(ui_.clipboard.empty());
  EXPECT_EQ(ui_.clipboard.back(), "hectare");

  dlg.resize(560, 400);
  dlg.show();
  QApplication::processEvents();
  dlg.grab().save("/tmp/zov-convert-info.png");
}

TEST_F(ConvertInfoDlgTest, AnEmptyUnitsListIsReported) {
  // The fixture has already loaded the shipped list, so it is emptied before the dialog is
  // activated.
  FreeUnitsList();
  TConvertInfoDlg dlg;
  EXPECT_FALSE(dlg.FormActivate());
  ASSERT_EQ(ui_.texts.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the message.
  EXPECT_EQ(ui_.texts[0].rfind("A UNITS.TXT file was not found.", 0), 0u);
}

}  // namespace
