// The palette folder and its pictures, the palette dialog and the zoom choice.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <filesystem>

#include "diagram/ui/PaletteDialogs.h"
#include "support/TempFolder.h"

namespace {

// The folder is staged with things PalettePictures has to leave out as well as three it has to
// return: a text file, a sub-folder, a link, and ".png", which is a bare name with no extension by
// std::filesystem's rules.
TEST(PaletteDialogs, ThePaletteIsFoundWithoutCaseAndOffersPicturesOnly) {
  TempFolder program;
  program.MakeFolder("USERLIB/palette/Pumps");
  for (const char* name : {"USERLIB/palette/tank.PNG", "USERLIB/palette/valve.svg", "USERLIB/palette/old.emf",
                           "USERLIB/palette/notes.txt", "USERLIB/palette/Pumps/p1.jpg", "USERLIB/palette/.png"})
    WriteFileText(program.Path(name), "x");
  std::filesystem::create_symlink(program.Path("USERLIB/palette/tank.PNG"), program.Path("USERLIB/palette/link.png"));
  const std::string palette = PaletteFolder(program.Root());
  ASSERT_EQ(palette, program.Path("USERLIB/palette"));
  const std::vector<std::string> pictures = PalettePictures(palette);
  std::vector<std::string> names;
  for (const std::string& p : pictures) names.push_back(std::filesystem::path(p).filename().string());
  // The vectors are compared in order, so the result has to be sorted by name: the files were made
  // as tank, valve, old.
  EXPECT_EQ(names, (std::vector<std::string>{"old.emf", "tank.PNG", "valve.svg"}));
  EXPECT_EQ(PaletteFolder(program.Path("USERLIB")), "");

  TDiagPaletteDlg all(nullptr, palette);
  all.FormActivate();
  // Three pictures and the folder Pumps make four.
  EXPECT_EQ(all.PaletteList.size(), 4u);  // the sub-folder too
  EXPECT_TRUE(all.OKBtn->isEnabled());
  // Positions count from 0, so four entries end at 3.
  EXPECT_EQ(all.ScrollBar1->maximum(), 3);
  all.ScrollBar1->setValue(2);
  EXPECT_EQ(all.PaletteNo, 2);

  TDiagPaletteDlg none(nullptr, program.MakeFolder("empty"));
  none.FormActivate();
  EXPECT_TRUE(none.PaletteList.empty());
  EXPECT_FALSE(none.OKBtn->isEnabled());
  // isHidden tells an explicit hide even while the dialog is off screen, where isVisible would be
  // false for any child.
  EXPECT_TRUE(none.ScrollBar1->isHidden());
}

TEST(PaletteDialogs, TheZoomChoiceStartsAtFitToWindow) {
  TDiagZoomDlg fit(nullptr);
  fit.FormActivate();
  fit.OKBtnClick();
  // A negative factor marks the fit, while the other choices give a plain percentage such as 50 or
  // 300.
  EXPECT_EQ(fit.ScaleFactor, -100);

  TDiagZoomDlg typed(nullptr);
  typed.FormActivate();
  typed.SpinScale->setValue(300);  // entering a value chooses "Enter Value"
  typed.OKBtnClick();
  EXPECT_EQ(typed.ScaleFactor, 300);

  TDiagZoomDlg half(nullptr);
  half.FormActivate();
  half.Choices[0]->setChecked(true);
  half.OKBtnClick();
  EXPECT_EQ(half.ScaleFactor, 50);
}

}  // namespace
