// Picture files from rendered pixels: the colour reductions, the BMP, TIFF
// and JPEG writers read back by independent decoders (the system's libtiff
// and libjpeg), and the geometry and file handling of plot exports.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <jpeglib.h>

#include <cstdio>
#include <csetjmp>
#include <functional>
#include <map>

#include "core/ErrorState.h"
#include "diagram/records/PlotObjects.h"
#include "plots/ImageEncoders.h"
#include "plots/PlotExport.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"

namespace {

// Asks colour for each pixel, row by row from the top, and stores the 0xRRGGBB answer as red,
// green and blue bytes without padding.
RgbImage MakeImage(int w, int h, const std::function<std::uint32_t(int, int)>& colour) {
  RgbImage image{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour(x, y);
      image.Pixels.push_back(static_cast<std::uint8_t>(c >> 16));
      image.Pixels.push_back(static_cast<std::uint8_t>(c >> 8));
      image.Pixels.push_back(static_cast<std::uint8_t>(c));
    }
  return image;
}

// Red, green and blue stripes with a black and a white column.
std::uint32_t Stripes(int x, int y) {
  // These two columns take precedence over the stripes, so row 0 reads black, white, red, red and
  // so on.
  if (x == 0) return 0x000000;
  if (x == 1) return 0xFFFFFF;
  return y % 3 == 0 ? 0xFF0000 : y % 3 == 1 ? 0x00FF00 : 0x0000FF;
}

// Low byte first: the bytes 2A 00 give 42. The caller must make sure that both bytes exist.
std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// A TIFF directory entry without its tag. Value holds the data itself when that fits into four
// bytes, and otherwise the file offset where the data lies.
struct Entry {
  std::uint32_t Type, Count, Value;
};
// Follows the offset at byte 4 to the directory, which holds a two-byte count and then 12-byte
// entries of tag, type, count and value. The map is keyed by tag, so a tag written twice would
// show up as a smaller size.
std::map<std::uint32_t, Entry> Directory(const std::vector<std::uint8_t>& b) {
  std::map<std::uint32_t, Entry> entries;
  const std::uint32_t at = U32(b, 4);
  for (std::uint32_t i = 0, n = U16(b, at); i < n; ++i) {
    const std::size_t e = at + 2 + 12 * i;
    entries[U16(b, e)] = {U16(b, e + 2), U32(b, e + 4), U32(b, e + 8)};
  }
  return entries;
}

// The system's libtiff, loaded at run time: its decoder knows nothing of ours.
class LibTiff {
 public:
  // Tries two library versions. If neither loads, the pointers stay null and Loaded reports false,
  // so a machine without libtiff can still run the layout checks.
  LibTiff() {
    handle_ = dlopen("libtiff.so.6", RTLD_NOW);
    if (!handle_) handle_ = dlopen("libtiff.so.5", RTLD_NOW);
    if (!handle_) return;
    open_ = reinterpret_cast<void* (*)(const char*, const char*)>(dlsym(handle_, "TIFFOpen"));
    close_ = reinterpret_cast<void (*)(void*)>(dlsym(handle_, "TIFFClose"));
    field_ = reinterpret_cast<int (*)(void*, std::uint32_t, ...)>(dlsym(handle_, "TIFFGetField"));
    rgba_ = reinterpret_cast<int (*)(void*, std::uint32_t, std::uint32_t, std::uint32_t*, int, int)>(
        dlsym(handle_, "TIFFReadRGBAImageOriented"));
    if (auto quiet = reinterpret_cast<void* (*)(void*)>(dlsym(handle_, "TIFFSetWarningHandler"))) quiet(nullptr);
  }
  ~LibTiff() {
    if (handle_) dlclose(handle_);
  }
  // Must be true before Read is called, since Read uses the four pointers without testing them.
  // The warning handler is optional and does not count.
  bool Loaded() const { return open_ && close_ && field_ && rgba_; }
  // The pixels as 0xRRGGBB, top row first; false when libtiff refuses the file.
  bool Read(const std::string& path, std::uint32_t& w, std::uint32_t& h, std::vector<std::uint32_t>& pixels) {
    void* tif = open_(path.c_str(), "r");
    if (!tif) return false;
    // Tags 256 and 257 are the width and the height; they size the raster that libtiff fills next.
    field_(tif, 256, &w);
    field_(tif, 257, &h);
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) * h);
    const int ok = rgba_(tif, w, h, raster.data(), 1 /* top left */, 1);
    // Closed before the result is looked at, so a failed decode releases the file as well.
    close_(tif);
    pixels.clear();
    // libtiff packs red into the lowest byte and blue into the third, so the two change places:
    // 0xFF0000FF, opaque red, becomes 0xFF0000. The alpha byte is dropped.
    for (std::uint32_t p : raster) pixels.push_back((p & 0xFF) << 16 | (p & 0xFF00) | ((p >> 16) & 0xFF));
    return ok == 1;
  }

 private:
  void* handle_ = nullptr;
  void* (*open_)(const char*, const char*) = nullptr;
  void (*close_)(void*) = nullptr;
  int (*field_)(void*, std::uint32_t, ...) = nullptr;
  int (*rgba_)(void*, std::uint32_t, std::uint32_t, std::uint32_t*, int, int) = nullptr;
};

TEST(ImageEncoders, ReductionsPickTheNearestVgaColourAndSplitGreyAt128) {
  struct Case {
    std::uint32_t Rgb;
    int Vga, Mono;
  } cases[] = {
      {0x000000, 0, 0},  {0xFFFFFF, 15, 1}, {0xF0F0F0, 15, 1}, {0xE00010, 9, 0},  {0x10E010, 10, 1},
      {0x7F7F7F, 8, 0},  {0x808080, 8, 1},  {0xB0B0C8, 7, 1},  {0x000070, 4, 0},  {0xFFFF20, 11, 1},
  };
  // The greys 0x7F7F7F and 0x808080 share VGA index 8 but fall on either side of the mono split.
  // For 0x10E010 a plain average would be 85 and give black; the expected 1 needs green to weigh
  // more than red and blue.
  for (const Case& c : cases) {
    const RgbImage one = MakeImage(1, 1, [&](int, int) { return c.Rgb; });
    EXPECT_EQ(ReduceToVga16(one).Index.at(0), c.Vga) << std::hex << c.Rgb;
    EXPECT_EQ(ReduceToMono(one).Index.at(0), c.Mono) << std::hex << c.Rgb;
  }
}

TEST(ImageEncoders, TiffFilesByDepthFollowTheirLayoutAndDecode) {
  struct Case {
    const char* Name;
    int Width, Bits;  // Bits 24: RGB
    // Photometric is 1 for grey with black as zero, 2 for RGB and 3 for a palette. StripBytes
    // covers all 7 rows: 19 mono pixels round up to 3 bytes a row, 100 palette pixels take 50, and
    // 5 RGB pixels take 15. The palette case starts from 101 pixels and stores 100, an even number
    // that fills whole bytes.
    std::uint32_t Entries, Photometric, StoredWidth, StripBytes;
  } cases[] = {
      {"mono", 19, 1, 14, 1, 19, 7 * ((19 + 7) / 8)},
      {"vga", 101, 4, 15, 3, 100, 7 * 50},
      {"rgb", 5, 24, 15, 2, 5, 7 * 5 * 3},
  };
  LibTiff tiff;
  TempFolder temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const RgbImage rgb = MakeImage(c.Width, 7, Stripes);
    const std::vector<std::uint8_t> file = c.Bits == 1   ? EncodeTiff(ReduceToMono(rgb))
                                           : c.Bits == 4 ? EncodeTiff(ReduceToVga16(rgb))
                                                         : EncodeTiffRgb(rgb);
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 2), "II");
    EXPECT_EQ(U16(file, 2), 42u);
    auto dir = Directory(file);
    // Has to come before the lookups below, because operator[] adds an empty entry for a tag that
    // is absent.
    EXPECT_EQ(dir.size(), c.Entries);
    EXPECT_EQ(dir[256].Value, c.StoredWidth);
    EXPECT_EQ(dir[257].Value, 7u);
    EXPECT_EQ(dir[262].Value, c.Photometric);
    EXPECT_EQ(dir[279].Value, c.StripBytes);
    // Tags 282 and 283 are the resolutions, stored elsewhere as a numerator and a denominator: 877
    // / 10 is 87.7.
    EXPECT_EQ(U32(file, dir[282].Value), 877u);
    EXPECT_EQ(U32(file, dir[282].Value + 4), 10u);
    EXPECT_EQ(U32(file, dir[283].Value), 877u);
    // The ten characters include the trailing blank.
    EXPECT_EQ(dir[305].Count, 10u);
    EXPECT_EQ(std::string(file.begin() + dir[305].Value, file.begin() + dir[305].Value + 10), "ZOV plots ");
    // Tag 284, the planar layout, is expected just for RGB, and tag 320, the colour map, just for
    // the palette file.
    EXPECT_EQ(dir.count(284), c.Bits == 24 ? 1u : 0u);
    EXPECT_EQ(dir.count(320), c.Bits == 4 ? 1u : 0u);
    if (c.Bits == 24) {
      // Three 16-bit sample depths take six bytes, too many for the entry, so Value is an offset
      // here. The other depths have a single number that sits in the entry itself.
      EXPECT_EQ(dir[258].Count, 3u);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(U16(file, dir[258].Value + 2 * k), 8u);
    } else {
      EXPECT_EQ(dir[258].Value, static_cast<std::uint32_t>(c.Bits));
    }
    // The file header is 8 bytes long, so the colour map follows it directly; in the mono file the
    // pixel strip (tag 273) takes that place.
    if (c.Bits == 4) EXPECT_EQ(dir[320].Value, 8u);
    if (c.Bits == 1) EXPECT_EQ(dir[273].Value, 8u);

    if (!tiff.Loaded()) continue;
    const std::string path = temp.Path(std::string(c.Name) + ".tif");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    // Closing flushes the buffered bytes, without which libtiff could open an incomplete file.
    std::fclose(f);
    std::uint32_t w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(tiff.Read(path, w, h, pixels));
    ASSERT_EQ(w, c.StoredWidth);
    ASSERT_EQ(h, 7u);
    for (std::uint32_t y = 0; y < h; ++y)
      for (std::uint32_t x = 0; x < w; ++x) {
        std::uint32_t want = Stripes(static_cast<int>(x), static_cast<int>(y));
        // Green has a grey of about 150 and turns white, while red at 76 and blue at 29 fall below
        // 128 and turn black. The stripe colours are themselves in the VGA palette, so the 4-bit
        // file gives them back unchanged.
        if (c.Bits == 1) want = want == 0xFFFFFF || want == 0x00FF00 ? 0xFFFFFF : 0x000000;
        ASSERT_EQ(pixels[y * w + x], want) << x << "," << y;
      }
  }
}

TEST(ImageEncoders, BmpRowsAreBottomUpPaddedWithTheirPalette) {
  const RgbImage rgb = MakeImage(9, 3, Stripes);
  struct Case {
    IndexedImage Image;
    std::uint32_t Bits, Colours, RowBytes;
  } cases[] = {{ReduceToMono(rgb), 1, 2, 4}, {ReduceToVga16(rgb), 4, 16, 8}};
  // BMP rows are padded to a multiple of four bytes. Nine pixels need 2 bytes at 1 bit and 5 bytes
  // at 4 bits, which become 4 and 8.
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> b = EncodeBmp(c.Image);
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(U32(b, 2), b.size());
    EXPECT_EQ(U16(b, 28), c.Bits);
    const std::uint32_t data = U32(b, 10);
    // Headers of 14 and 40 bytes are followed by four bytes for each palette colour, so the pixels
    // start at 62 for mono and at 118 for 16 colours.
    EXPECT_EQ(data, 54 + 4 * c.Colours);
    EXPECT_EQ(b.size(), data + 3 * c.RowBytes);
    // The file's first row is the image's last (blue for y = 2): column 2.
    const std::uint8_t first = b[data + (c.Bits == 1 ? 0 : 1)];
    // Pixels fill a byte from its high end. Column 2 is bit 5 of the first byte at 1 bit, and the
    // upper half of the second byte at 4 bits.
    const int index = c.Bits == 1 ? (first >> 5) & 1 : first >> 4;
    EXPECT_EQ(index, c.Bits == 1 ? 0 : 12);
  }
}

// Decodes with libjpeg: width, height, components and the first pixel.
bool DecodeJpeg(const std::vector<std::uint8_t>& bytes, int& w, int& h, int& components, std::vector<std::uint8_t>& px) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  // libjpeg's own handler would end the whole process. Throwing instead leads to the catch below,
  // so a bad file makes the function return false.
  error.error_exit = [](j_common_ptr) { throw 1; };
  try {
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output size and component count are read after jpeg_start_decompress, which settles
    // them.
    w = static_cast<int>(info.output_width);
    h = static_cast<int>(info.output_height);
    components = info.output_components;
    px.resize(static_cast<std::size_t>(w) * h * components);
    while (info.output_scanline < info.output_height) {
      // output_scanline advances with each row read, so it both ends the loop and gives the place
      // of the next row in px.
      JSAMPROW row = px.data() + static_cast<std::size_t>(info.output_scanline) * w * components;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
  } catch (int) {
    jpeg_destroy_decompress(&info);
    return false;
  }
}

TEST(ImageEncoders, JpegAtBothQualityEndsInColourAndGrey) {
  // Pure red has a grey of 0.299 x 255, about 76, which is the value the grey files are compared
  // with.
  const RgbImage red = MakeImage(40, 24, [](int, int) { return 0xFF0000; });
  std::size_t sizes[2] = {};
  int n = 0;
  for (int quality : {1, 100})
    for (bool grey : {false, true}) {
      std::vector<std::uint8_t> bytes;
      ASSERT_EQ(EncodeJpeg(red, grey, quality, bytes).Result, JpegResult::Ok);
      int w = 0, h = 0, components = 0;
      std::vector<std::uint8_t> px;
      ASSERT_TRUE(DecodeJpeg(bytes, w, h, components, px)) << quality;
      EXPECT_EQ(w, 40);
      EXPECT_EQ(h, 24);
      EXPECT_EQ(components, grey ? 1 : 3);
      // Quality 1 quantises the flat grey coarsely.
      if (grey) EXPECT_NEAR(px[0], 76, quality == 1 ? 16 : 3);
      else EXPECT_GT(px[0], 200);
      // Quality 1 runs first, so sizes[0] belongs to it and sizes[1] to quality 100. Grey files
      // are left out to compare like with like.
      if (!grey) sizes[n++] = bytes.size();
    }
  EXPECT_LT(sizes[0], sizes[1]);
}

TEST(ImageEncoders, JpegFailuresGive614Or615WithTheEncodersText) {
  RecordingUi ui;
  ScopedUiHost host(ui);
  std::vector<std::uint8_t> bytes;
  // This image has no pixels either, but its width decides the outcome: 70000 is over the limit of
  // 65500, so the result is TooLarge and not the Failed of the 3 x 3 image below.
  const JpegOutcome wide = EncodeJpeg(RgbImage{70000, 2, {}}, false, 90, bytes);
  EXPECT_EQ(wide.Result, JpegResult::TooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(JpegFailureText(wide),
            "Maximum supported image dimension is 65500 pixels.  JPEG file is too large.  Reduce the JPG quality.");
  EXPECT_EQ(ErrorNo, 614);
  const JpegOutcome empty = EncodeJpeg(RgbImage{3, 3, {}}, false, 90, bytes);
  EXPECT_EQ(empty.Result, JpegResult::Failed);
  EXPECT_NE(JpegFailureText(empty).find("Unexpected error in generating the JPEG file"), std::string::npos);
  EXPECT_EQ(ErrorNo, 615);
  // The error number is shared state, so it is cleared for the tests that follow.
  ClearErrorState();
}

TEST(PlotExportGeometry, ScaleByResolutionCode) {
  struct Case {
    SmallInt Code;
    Extended Picture, Bitmap;
  } cases[] = {{0, 6.25L, 3.125L}, {1, 1, 1}, {2, 3.125L, 3.125L}, {3, 6.25L, 6.25L}, {4, 12.5L, 12.5L}, {9, 6.25L, 3.125L}};
  // The scale is a resolution divided by the screen's: at 96, 600 gives 6.25, 300 gives 3.125 and
  // 1200 gives 12.5. Code 1 keeps the screen size, and the unknown code 9 acts like 0, where
  // picture and bitmap differ.
  for (const Case& c : cases) {
    EXPECT_EQ(ExportDeviceScale(c.Code, false, 96), c.Picture) << c.Code;
    EXPECT_EQ(ExportDeviceScale(c.Code, true, 96), c.Bitmap) << c.Code;
  }
  // A screen of 120 lowers the factor to 1200 / 120 = 10.
  EXPECT_EQ(ExportDeviceScale(4, true, 120), 10);
}

// Provides a plot area of 400 by 260 pixels with one curve. The working copy just points at the
// curve and the lists, so the tests can change those members and lay out again.
class PlotExportLayout : public testing::Test {
 protected:
  void SetUp() override {
    w_.PlotWInfo.PlotClipRect = {50, 40, 450, 300};
    w_.PlotWInfo.FirstPlotInfo = &curve_;
    w_.Lists = &plot_;
  }
  PlotWorkingCopy w_;
  PlotInfoRec curve_;
  MultiplePlotRec plot_;
};

TEST_F(PlotExportLayout, BitmapPutsTheMarginAt20AndTheTopAt0) {
  // Scale 1: the plot's left lies 40 right of the margin at 20.
  PictureLayout one = PlotBitmapLayout(w_, 1);
  EXPECT_EQ(50 * one.Scale + one.OffsetX, 60);
  EXPECT_EQ(40 * one.Scale + one.OffsetY, 40);
  // The area reaches 40 pixels beyond the plot on every side. Across, a margin of 20 is added left
  // and right, giving 520; down, it is added at the bottom only, giving 360.
  EXPECT_EQ(one.Width, 400 + 80 + 40);
  EXPECT_EQ(one.Height, 260 + 80 + 20);
  // A band plot leaves 80 more on the right for its legend; a polar plot is
  // square, with the margin below it.
  curve_.PlotType = BandedPlot;
  EXPECT_EQ(PlotBitmapLayout(w_, 1).Width, one.Width + 80);
  curve_.PlotType = PolarPlot;
  EXPECT_EQ(PlotBitmapLayout(w_, 1).Height, 400 + 40 + 20);
}

TEST_F(PlotExportLayout, FineGridsMapIn32BitsWithTextsAndPolylinesInside) {
  auto text = std::make_unique<PlotTextRec>();
  text->theRect = {3000, 100, 3100, 120};
  plot_.PlotTextList.push_back(std::move(text));
  auto line = std::make_unique<PlotObjectRec>();
  line->ObjectType = PPolyLine;
  line->theRect = {60, 50, 70, 60};
  // The second point lies far below the object's own rectangle, so the height comes out right only
  // if the points themselves are measured.
  line->Pts = {{60, 50}, {70, 2900}};
  line->NPts = 30000;  // a damaged count: only the points held count
  plot_.PlotObjectList.push_back(std::move(line));
  const Extended s = ExportDeviceScale(4, true, 96);
  const PictureLayout l = PlotBitmapLayout(w_, s);
  // From 10 to 3100 is 3090 pixels, and 3090 x 12.5 = 38625, more than a signed 16-bit number can
  // hold.
  EXPECT_GT(l.Width, 32767);
  EXPECT_NEAR(static_cast<double>(3100 * s + l.OffsetX), l.Width - 20, 1);
  EXPECT_NEAR(static_cast<double>(2900 * s + l.OffsetY), l.Height - 20, 1);
  EXPECT_NEAR(static_cast<double>(10 * s + l.OffsetX), 20, 1);
  // 37375 is (3000 - 10) x 12.5.
  EXPECT_EQ(MapToPicture(3000, 10, s), 37375 + 10 + 250);
  const PictureLayout v = PlotVectorLayout(w_, s);
  // The vector layout puts its origin at 25, which is 25 left of the plot, and adds no margin of
  // 20.
  EXPECT_NEAR(static_cast<double>(3000 * s + v.OffsetX), (3000 - 25) * 12.5, 1e-6);
  EXPECT_EQ(v.Width, 38438);  // (3100 - 25) x 12.5, rounded up
}

TEST(PlotExportFiles, NamesCommentAndUnwritablePaths) {
  EXPECT_EQ(PictureComment("9.341", "a.zov", "1/2/26 3:04", "ann"), "ZOV|V9.341|a.zov|1/2/26 3:04|ann|");
  // The version is cut after 15 characters, and empty fields keep their separators so that the
  // positions of the others do not shift.
  EXPECT_EQ(PictureComment("9.341-with-a-long-tail", "", "", ""), "ZOV|V9.341-with-a-lo||||");

  TempFolder temp;
  RecordingUi ui;
  ScopedUiHost host(ui);
  const RgbImage rgb = MakeImage(4, 4, Stripes);
  const std::string blocked = temp.Write("file") + "/plot.bmp";  // a file stands as the folder
  const std::string missing = temp.Path("none/plot.tif");
  EXPECT_FALSE(WriteBitmapFile(BitmapFileKind::Bmp, blocked, rgb, true, 90));
  EXPECT_FALSE(WriteBitmapFile(BitmapFileKind::Tiff, missing, rgb, false, 90));
  // Each failed write returns false and shows one message that names its path; the successful one
  // below adds none.
  ASSERT_EQ(ui.texts.size(), 2u);
  EXPECT_NE(ui.texts[0].find(blocked), std::string::npos);
  EXPECT_NE(ui.texts[1].find(missing), std::string::npos);
  EXPECT_TRUE(WriteBitmapFile(BitmapFileKind::Jpeg, temp.Path("ok.jpg"), rgb, true, 90));
  EXPECT_EQ(ui.texts.size(), 2u);
}

}  // namespace
