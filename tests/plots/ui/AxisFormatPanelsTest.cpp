// The label style and digit panels of the plot set-ups: a press opens the
// panel's menu with its current choice checked, a pick reaches the dialog,
// and the panels read back as a number format.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <string>
#include <vector>

#include "plots/ui/AxisFormatPanels.h"
#include "plots/ui/TPlotSetup.h"

namespace {

// Returns the first checked action, or nullptr when none is checked, so callers assert on the
// result before reading its text.
QAction* Checked(QMenu* menu) {
  for (QAction* a : menu->actions())
    if (a->isChecked()) return a;
  return nullptr;
}

TEST(AxisFormatPanels, PressOpensTheMenuOnTheCurrentChoiceAndAPickIsPassedOn) {
  QWidget owner;
  auto* style = new TCaptionPanel(&owner);
  auto* digits = new TCaptionPanel(&owner);
  std::vector<char> styles;
  std::vector<int> counts;
  SetUpLabelFormatPanels(
      &owner, style, digits, [&](char c) { styles.push_back(c); }, [&](int d) { counts.push_back(d); });
  const QList<QMenu*> menus = owner.findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(menus.size(), 2);
  // The style menu is told apart by its three entries, so the test does not depend on the order in
  // which the two menus were created. Giving the digit menu three entries as well would break
  // this.
  QMenu* styleMenu = menus[0]->actions().size() == 3 ? menus[0] : menus[1];
  QMenu* digitMenu = styleMenu == menus[0] ? menus[1] : menus[0];

  // A caption neither "A" nor "F" is exponential.
  const struct {
    const char* caption;
    const char* checked;
  } styleCases[] = {{"A", "Automatic"}, {"F", "Fixed decimal"}, {"E", "Exponential"}, {"", "Exponential"}};
  for (const auto& c : styleCases) {
    // The caption is changed after set-up, so the check mark has to follow the text held at the
    // time of the press.
    style->setText(c.caption);
    style->OnPress();
    QAction* on = Checked(styleMenu);
    ASSERT_NE(on, nullptr) << c.caption;
    EXPECT_EQ(on->text().toStdString(), c.checked) << c.caption;
    styleMenu->hide();
  }
  digits->setText("7");
  digits->OnPress();
  ASSERT_NE(Checked(digitMenu), nullptr);
  EXPECT_EQ(Checked(digitMenu)->text().toStdString(), "7");
  digitMenu->hide();

  styleMenu->actions()[1]->trigger();
  // Digit entries start at 0, so index 4 is the choice 4; in the style menu index 1 is 'F'.
  digitMenu->actions()[4]->trigger();
  // Comparing whole vectors also proves that the earlier presses, which only moved the check mark,
  // reported no pick.
  EXPECT_EQ(styles, std::vector<char>{'F'});
  EXPECT_EQ(counts, std::vector<int>{4});
}

TEST(AxisFormatPanels, PanelsReadAsANumberFormat) {
  QLabel style, digits;
  // Captions map to styles as A to 3, F to 1 and the rest to 0. Digits are held within 0 to 9, so
  // "12" gives 9 and "-4" gives 0, while text that is no number, such as "x", gives 3.
  const struct {
    const char* style;
    const char* digits;
    int wantStyle, wantDigits;
  } cases[] = {{"A", "3", 3, 3}, {"F", "2", 1, 2}, {"E", "5", 0, 5}, {"", "1", 0, 1}, {"F", "12", 1, 9},
               {"F", "-4", 1, 0}, {"E", "x", 0, 3}};
  for (const auto& c : cases) {
    style.setText(c.style);
    digits.setText(c.digits);
    const DecForm f = LabelFormOfPanels(&style, &digits);
    EXPECT_EQ(f.Style, c.wantStyle) << c.style << " " << c.digits;
    EXPECT_EQ(f.Digits, c.wantDigits) << c.style << " " << c.digits;
  }
}

}  // namespace
