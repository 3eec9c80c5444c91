// The reader of pictures other programs put on the clipboard, on seeded
// damage: sound SVG and PNG pictures with bytes flipped, cut short, grown
// or stated at other sizes. It never crashes; what it accepts is a picture
// of at most 8000 pixels a side whose kept bytes decode again.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QSvgRenderer>
#include <random>

#include "uikit/PastedPicture.h"

namespace {

QByteArray Png(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  image.setPixel(0, 0, 0xFF00FF00);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  image.save(&b, "PNG");
  return bytes;
}

TEST(PastedPictureFuzz, DamagedPicturesAreReadOrRefusedSafely) {
  const QByteArray seeds[][2] = {
      {"image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30' viewBox='0 0 40 30'>"
                        "<circle cx='20' cy='15' r='9' fill='blue'/></svg>"},
      {"image/svg+xml", "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' width='90mm' height='9000'/>"},
      {"image/png", Png(3, 2)},
      {"image/png", Png(64, 1)},
  };
  std::mt19937 rng(20261214);
  int accepted = 0;
  for (int round = 0; round < 600; ++round) {
    const auto& seed = seeds[round % std::size(seeds)];
    QByteArray bytes = seed[1];
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
      const int at = static_cast<int>(rng() % bytes.size());
      switch (rng() % 4) {
        case 0: bytes[at] = static_cast<char>(rng()); break;
        case 1: bytes.truncate(at); break;
        case 2: bytes.insert(at, QByteArray(static_cast<int>(rng() % 9), static_cast<char>(rng()))); break;
        // The IHDR width or height, or an SVG digit.
        default: bytes[std::min<int>(at % 24, bytes.size() - 1)] = static_cast<char>(0x7F); break;
      }
    }
    QMimeData m;
    m.setData(QString::fromLatin1(seed[0]), round % 7 == 0 ? seed[1] : bytes);
    QByteArray kept;
    QSize size;
    if (!ReadPastedPicture(m, kept, size)) {
      EXPECT_TRUE(kept.isEmpty());
      continue;
    }
    ++accepted;
    ASSERT_FALSE(kept.isEmpty()) << round;
    EXPECT_TRUE(size.width() >= 1 && size.height() >= 1 && size.width() <= 8000 && size.height() <= 8000) << round;
    if (seed[0] == QByteArray("image/png"))
      EXPECT_EQ(QImage::fromData(kept, "PNG").size(), size) << round;
    else
      EXPECT_TRUE(QSvgRenderer(kept).isValid()) << round;
  }
  // The undamaged seeds at least.
  EXPECT_GT(accepted, 0);
}

}  // namespace
