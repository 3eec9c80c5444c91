// The clipboard's pictures reach WORD.PASTESPECIAL through the program's reader.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "app/OfficeClipboard.h"
#include "macro/OfficeAutomation.h"
#include "tests/support/TempFolder.h"

namespace {

// Puts an SVG picture, then the SVG with a bitmap, then plain text on the clipboard, and checks
// the formats the desktop automation reports and the files the pictures are saved to.
// InstallOfficeClipboard comes before the first query and RemoveOfficeClipboard after the last.
// Each setMimeData or setText call replaces the former contents, so no stage sees the data of the
// one before.
TEST(OfficeClipboard, PicturesAndBitmapsAreTheirFormatsAndFiles) {
  TempFolder folder;
  InstallOfficeClipboard();
  const std::unique_ptr<TOfficeAutomation> desktop = MakeDesktopOfficeAutomation();
  const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'/>";

  auto* plot = new QMimeData;
  plot->setData("image/svg+xml", svg);
  QGuiApplication::clipboard()->setMimeData(plot);
  // The mask leaves only the two picture bits, so other formats the clipboard reports cannot upset
  // the comparison.
  EXPECT_EQ(desktop->ClipboardFormats() & (OfficeClipboardPicture | OfficeClipboardBitmap), OfficeClipboardPicture);
  EXPECT_TRUE(SaveOfficeClipboardPicture(false, folder.Path("plot.svg")));
  EXPECT_EQ(folder.Read("plot.svg"), svg.toStdString());
  // True asks for the bitmap. SVG data alone does not count as one, so the save is refused.
  EXPECT_FALSE(SaveOfficeClipboardPicture(true, folder.Path("plot.png")));

  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  auto* both = new QMimeData;
  both->setData("image/svg+xml", svg);
  both->setImageData(image);
  QGuiApplication::clipboard()->setMimeData(both);
  EXPECT_EQ(desktop->ClipboardFormats() & (OfficeClipboardPicture | OfficeClipboardBitmap),
            OfficeClipboardPicture | OfficeClipboardBitmap);
  EXPECT_TRUE(SaveOfficeClipboardPicture(true, folder.Path("plot.png")));
  EXPECT_TRUE(folder.Read("plot.png").starts_with("\x89PNG"));

  // The paste takes a file; a missing picture is refused before the office is asked.
  QGuiApplication::clipboard()->setText("only text");
  EXPECT_EQ(desktop->ClipboardFormats() & (OfficeClipboardPicture | OfficeClipboardBitmap), 0u);
  try {
    desktop->WordPasteSpecial(9);
    ADD_FAILURE() << "pasted a picture the clipboard does not hold";
  } catch (const OfficeAutomationError& e) {
    EXPECT_STREQ(e.what(), "The clipboard holds no picture to paste.");
  }
  RemoveOfficeClipboard();
}

}  // namespace
