/*
 * Reduces RGB pixels to palette indices and builds complete BMP, TIFF and JPEG files in memory.
 * BMP and TIFF are assembled byte by byte through the Put helpers, which append to one growing
 * buffer; offsets are taken from the buffer's size at the moment a block is written, so the order
 * of the calls is the file's layout. The TIFF directory goes last because it needs those offsets,
 * and its own position is then patched into the header. JPEG is left to libjpeg, whose fatal
 * errors come back to EncodeJpeg by longjmp. Images with too few pixels give an empty or failed
 * result.
 */
#include "plots/ImageEncoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

const std::uint32_t VgaPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

namespace {

using Bytes = std::vector<std::uint8_t>;

// Shifting puts the low byte first whatever the host's byte order; bits above 16 are dropped.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Overwrites four bytes that must already be in the buffer; it does not extend it.
void Patch32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// The signs are tested first because a negative side would turn into a huge std::size_t. The
// product is formed in that type, not in int, and surplus bytes are accepted.
bool Complete(const RgbImage& image) {
  return image.Width > 0 && image.Height > 0 &&
         image.Pixels.size() >= static_cast<std::size_t>(image.Width) * image.Height * 3;
}
bool Complete(const IndexedImage& image) {
  return image.Width > 0 && image.Height > 0 &&
         image.Index.size() >= static_cast<std::size_t>(image.Width) * image.Height;
}

// An incomplete source leaves size 0 x 0 and no indices, so the reducers' loops do nothing and the
// encoders then return an empty file.
IndexedImage Empty(const RgbImage& image, int bits) {
  IndexedImage out;
  out.Bits = bits;
  if (!Complete(image)) return out;
  out.Width = image.Width;
  out.Height = image.Height;
  out.Index.resize(static_cast<std::size_t>(image.Width) * image.Height);
  return out;
}

// The bytes of one row of indices packed at bits per pixel, high bits first.
void PackRow(const std::uint8_t* index, int width, int bits, Bytes& out) {
  // bits must divide 8. At 4 bits the indices 1, 2, 3 become the bytes 0x12 and 0x30: the first
  // pixel takes the high half and the missing fourth counts as 0.
  const int perByte = 8 / bits;
  for (int x = 0; x < width; x += perByte) {
    std::uint8_t byte = 0;
    for (int k = 0; k < perByte; ++k) {
      const std::uint8_t v = x + k < width ? static_cast<std::uint8_t>(index[x + k] & ((1 << bits) - 1)) : 0;
      byte = static_cast<std::uint8_t>(byte | (v << (8 - bits * (k + 1))));
    }
    out.push_back(byte);
  }
}

// The length 10 is repeated in PutSoftware and in the 305 entry of both directories, so a text of
// another length means changing all of them.
constexpr char TiffSoftware[] = "ZOV plots ";  // exactly 10 bytes, no terminator

// Value holds the datum itself when it fits in four bytes, otherwise the file offset where the
// data lies.
struct TiffEntry {
  std::uint16_t Tag, Type;
  std::uint32_t Count, Value;
};

// "II" marks little-endian order, which is what Put16 and Put32 write; 42 is the fixed TIFF
// number.
Bytes TiffHeader() {
  Bytes b{'I', 'I'};
  Put16(b, 42);
  Put32(b, 8);  // patched with the directory's offset
  return b;
}

// A rational is a numerator and a denominator: 877 / 10 = 87.7. The returned offset goes into the
// directory entry.
std::uint32_t PutResolution(Bytes& b) {
  const auto at = static_cast<std::uint32_t>(b.size());
  Put32(b, 877);
  Put32(b, 10);
  return at;
}

std::uint32_t PutSoftware(Bytes& b) {
  const auto at = static_cast<std::uint32_t>(b.size());
  b.insert(b.end(), TiffSoftware, TiffSoftware + 10);
  return at;
}

// Entries are written in the order given, and TIFF wants them by ascending tag, so callers must
// list them that way.
void PutDirectory(Bytes& b, const std::vector<TiffEntry>& entries) {
  if (b.size() % 2) b.push_back(0);  // directories start on a word boundary
  Patch32(b, 4, static_cast<std::uint32_t>(b.size()));
  Put16(b, static_cast<std::uint32_t>(entries.size()));
  for (const TiffEntry& e : entries) {
    Put16(b, e.Tag);
    Put16(b, e.Type);
    Put32(b, e.Count);
    Put32(b, e.Value);
  }
  // A next-directory offset of 0 ends the chain: the file holds one picture.
  Put32(b, 0);
}

// TIFF's field type codes.
constexpr std::uint16_t Ascii = 2, Short = 3, Long = 4, Rational = 5;

}  // namespace

IndexedImage ReduceToVga16(const RgbImage& image) {
  IndexedImage out = Empty(image, 4);
  out.Palette.assign(std::begin(VgaPalette), std::end(VgaPalette));
  // Plots are mostly runs of one colour: the last answer is kept.
  std::uint32_t lastRgb = 0xFFFFFFFFu;
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < out.Index.size(); ++i) {
    const int r = image.Pixels[3 * i], g = image.Pixels[3 * i + 1], b = image.Pixels[3 * i + 2];
    const std::uint32_t rgb = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    // The starting value 0xFFFFFFFF cannot equal a 24-bit colour, so the first pixel is sure to be
    // searched.
    if (rgb == lastRgb) {
      out.Index[i] = lastIndex;
      continue;
    }
    // The start value exceeds the largest possible distance, 3 * 255 * 255 = 195075, so the first
    // palette entry is accepted at once.
    int best = 0, bestDistance = 1 << 30;
    for (int c = 0; c < 16; ++c) {
      const int dr = r - static_cast<int>(VgaPalette[c] >> 16), dg = g - static_cast<int>((VgaPalette[c] >> 8) & 0xFF),
                db = b - static_cast<int>(VgaPalette[c] & 0xFF);
      const int d = dr * dr + dg * dg + db * db;
      // The strict comparison gives a tie to the lower palette index.
      if (d < bestDistance) {
        bestDistance = d;
        best = c;
      }
    }
    out.Index[i] = lastIndex = static_cast<std::uint8_t>(best);
    lastRgb = rgb;
  }
  return out;
}

IndexedImage ReduceToMono(const RgbImage& image) {
  IndexedImage out = Empty(image, 1);
  out.Palette = {0x000000, 0xFFFFFF};
  for (std::size_t i = 0; i < out.Index.size(); ++i) {
    // The weights add up to 100, so white stays 255. Pure green gives 59 * 255 / 100 = 150 and
    // turns white; pure red gives 76 and turns black.
    const int grey = (30 * image.Pixels[3 * i] + 59 * image.Pixels[3 * i + 1] + 11 * image.Pixels[3 * i + 2]) / 100;
    out.Index[i] = grey >= 128 ? 1 : 0;
  }
  return out;
}

std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image) {
  if (!Complete(image) || (image.Bits != 1 && image.Bits != 4)) return {};
  const std::uint32_t colours = 1u << image.Bits;
  // BMP rows fill whole 4-byte units: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32 = 2 units,
  // so 8 bytes.
  const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(image.Width) * image.Bits + 31) / 32) * 4;
  // File header, info header and colour table come before the pixels: 118 bytes at 4 bits, 62 at 1
  // bit.
  const std::uint32_t dataOffset = 14 + 40 + 4 * colours;
  const std::uint64_t fileSize = dataOffset + static_cast<std::uint64_t>(rowBytes) * image.Height;
  // The header's size field has 32 bits, so the size is summed in 64 bits and a larger file is
  // refused.
  if (fileSize > 0xFFFFFFFFu) return {};
  Bytes b;
  b.reserve(static_cast<std::size_t>(fileSize));
  b.push_back('B');
  b.push_back('M');
  Put32(b, static_cast<std::uint32_t>(fileSize));
  Put32(b, 0);
  Put32(b, dataOffset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(image.Width));
  Put32(b, static_cast<std::uint32_t>(image.Height));  // positive: bottom row first
  Put16(b, 1);
  Put16(b, static_cast<std::uint32_t>(image.Bits));
  Put32(b, 0);  // no compression
  Put32(b, static_cast<std::uint32_t>(rowBytes) * image.Height);
  Put32(b, 3780);  // 96 dpi in pixels per metre
  Put32(b, 3780);
  Put32(b, colours);
  Put32(b, 0);
  for (std::uint32_t c = 0; c < colours; ++c) {
    // A palette shorter than the colour table is filled up with black.
    const std::uint32_t rgb = c < image.Palette.size() ? image.Palette[c] : 0;
    // BMP colour entries are stored as blue, green, red and a zero byte.
    b.push_back(static_cast<std::uint8_t>(rgb));
    b.push_back(static_cast<std::uint8_t>(rgb >> 8));
    b.push_back(static_cast<std::uint8_t>(rgb >> 16));
    b.push_back(0);
  }
  for (int y = image.Height - 1; y >= 0; --y) {
    const std::size_t start = b.size();
    PackRow(image.Index.data() + static_cast<std::size_t>(y) * image.Width, image.Width, image.Bits, b);
    // PackRow ends at the last pixel's byte; the zeros added here bring the row up to rowBytes.
    b.resize(start + rowBytes, 0);
  }
  return b;
}

std::vector<std::uint8_t> EncodeTiff(const IndexedImage& image) {
  if (!Complete(image) || (image.Bits != 1 && image.Bits != 4 && image.Bits != 8)) return {};
  const std::uint32_t H = static_cast<std::uint32_t>(image.Height);
  Bytes b = TiffHeader();
  std::uint32_t rowsAt = 0, xRes = 0, yRes = 0, software = 0, mapAt = 0;
  std::uint32_t width = static_cast<std::uint32_t>(image.Width), rowBytes = 0;
  // Works on the captured width, so any cut to width must happen before the call.
  auto putRows = [&] {
    rowsAt = static_cast<std::uint32_t>(b.size());
    for (int y = 0; y < image.Height; ++y) {
      // The step between rows is the full image width, even when fewer columns are written.
      const std::uint8_t* row = image.Index.data() + static_cast<std::size_t>(y) * image.Width;
      if (image.Bits == 8) b.insert(b.end(), row, row + width);
      else PackRow(row, static_cast<int>(width), image.Bits, b);
    }
  };
  if (image.Bits == 1) {
    rowBytes = (width + 7) / 8;
    putRows();
    xRes = PutResolution(b);
    yRes = PutResolution(b);
    software = PutSoftware(b);
  } else {
    // 4-bit rows keep a multiple of 4 pixels; the columns beyond are dropped.
    if (image.Bits == 4) width = width / 4 * 4;
    // Reached with 4-bit pictures of 1 to 3 columns, where nothing is left after the cut; a width
    // of 10 becomes 8, or 4 bytes a row.
    if (width == 0) return {};
    rowBytes = image.Bits == 4 ? width / 2 : width;
    mapAt = static_cast<std::uint32_t>(b.size());
    const std::uint32_t colours = 1u << image.Bits;
    // The TIFF colour map lists all reds, then all greens, then all blues, as 16-bit values: 0x80
    // is stored as 0x8000.
    for (int shift : {16, 8, 0})
      for (std::uint32_t c = 0; c < colours; ++c)
        Put16(b, c < image.Palette.size() ? ((image.Palette[c] >> shift) & 0xFF) * 256 : 0);
    xRes = PutResolution(b);
    yRes = PutResolution(b);
    software = PutSoftware(b);
    putRows();
  }
  std::vector<TiffEntry> entries = {
      {254, Long, 1, 0},
      {256, Short, 1, width},
      {257, Short, 1, H},
      {258, Short, 1, static_cast<std::uint32_t>(image.Bits)},
      {259, Short, 1, 1},
      {262, Short, 1, image.Bits == 1 ? 1u : 3u},
      {273, Long, 1, rowsAt},
      {277, Short, 1, 1},
      {278, Long, 1, H},
      {279, Long, 1, H * rowBytes},
      {282, Rational, 1, xRes},
      {283, Rational, 1, yRes},
      {296, Short, 1, 2},
      {305, Ascii, 10, software},
  };
  // Tag 320 is the highest, so appending it keeps the ascending order. Its count is three per
  // colour, 48 at 4 bits.
  if (image.Bits != 1) entries.push_back({320, Short, 3u << image.Bits, mapAt});
  PutDirectory(b, entries);
  return b;
}

std::vector<std::uint8_t> EncodeTiffRgb(const RgbImage& image) {
  if (!Complete(image)) return {};
  const std::uint32_t W = static_cast<std::uint32_t>(image.Width), H = static_cast<std::uint32_t>(image.Height);
  Bytes b = TiffHeader();
  const std::uint32_t xRes = PutResolution(b), yRes = PutResolution(b);
  // Three 16-bit depths take 6 bytes and do not fit in an entry's value, so they are stored apart
  // and referred to by offset.
  const auto bitsAt = static_cast<std::uint32_t>(b.size());
  for (int k = 0; k < 3; ++k) Put16(b, 8);
  const std::uint32_t software = PutSoftware(b);
  const auto rowsAt = static_cast<std::uint32_t>(b.size());
  b.insert(b.end(), image.Pixels.begin(), image.Pixels.begin() + static_cast<std::ptrdiff_t>(W * H * 3));
  PutDirectory(b, {{254, Long, 1, 0},
                   {256, Short, 1, W},
                   {257, Short, 1, H},
                   {258, Short, 3, bitsAt},
                   {259, Short, 1, 1},
                   {262, Short, 1, 2},
                   {273, Long, 1, rowsAt},
                   {277, Short, 1, 3},
                   {278, Long, 1, H},
                   {279, Long, 1, W * 3 * H},
                   {282, Rational, 1, xRes},
                   {283, Rational, 1, yRes},
                   {284, Short, 1, 1},
                   {296, Short, 1, 2},
                   {305, Ascii, 10, software}});
  return b;
}

namespace {

// Manager must stay the first member: JpegErrorExit casts the library's pointer to it back to the
// whole struct.
struct JpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Text[JMSG_LENGTH_MAX] = {};
  int Code = 0;
};

// libjpeg expects error_exit not to return. The code and message are saved before the jump, for
// the setjmp branch to report.
void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  error->Code = error->Manager.msg_code;
  error->Manager.format_message(info, error->Text);
  std::longjmp(error->Jump, 1);
}

// Replaces the default handler so that warnings and trace messages are not printed.
void JpegSilent(j_common_ptr, int) {}

}  // namespace

JpegOutcome EncodeJpeg(const RgbImage& image, bool grey, int quality, std::vector<std::uint8_t>& out) {
  out.clear();
  JpegOutcome outcome;
  jpeg_compress_struct info{};
  JpegError error;
  // The standard handlers are filled in first, then two are replaced; this must precede
  // jpeg_create_compress, which can already report an error.
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JpegErrorExit;
  error.Manager.emit_message = JpegSilent;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<JSAMPLE> row;
  // setjmp gives 0 on the direct call; a fatal library error lands here a second time with 1, and
  // everything built so far is released.
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    out.clear();
    outcome.Result = error.Code == JERR_IMAGE_TOO_BIG ? JpegResult::TooLarge : JpegResult::Failed;
    outcome.Text = error.Text;
    return outcome;
  }
  jpeg_create_compress(&info);
  // The library allocates the buffer with malloc and leaves it to the caller, hence std::free on
  // every way out.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(std::max(0, image.Width));
  info.image_height = static_cast<JDIMENSION>(std::max(0, image.Height));
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set before, and the quality after, as the
  // defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  // Sizes are refused here, before any row is read.
  jpeg_start_compress(&info, TRUE);
  // Tested after the start so that an oversized picture reports TooLarge even when its pixels are
  // absent.
  if (!Complete(image)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {JpegResult::Failed, "The image has no pixels"};
  }
  row.resize(static_cast<std::size_t>(image.Width) * (grey ? 1 : 3));
  while (info.next_scanline < info.image_height) {
    const std::uint8_t* src = image.Pixels.data() + static_cast<std::size_t>(info.next_scanline) * image.Width * 3;
    if (grey) {
      for (int x = 0; x < image.Width; ++x)
        row[x] = static_cast<JSAMPLE>((30 * src[3 * x] + 59 * src[3 * x + 1] + 11 * src[3 * x + 2]) / 100);
    } else {
      std::memcpy(row.data(), src, row.size());
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Finishing flushes the last bytes and sets buffer and size, so the copy has to follow it.
  jpeg_finish_compress(&info);
  out.assign(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return outcome;
}
