// The plot picture files: the input is a small image (width and height from
// its first bytes, the rest its pixels, repeated as needed) that is reduced
// and written as BMP, TIFF and JPEG; a reader of the files' structure then
// walks every offset and count, which must all lie inside the file.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"
#include "plots/ImageEncoders.h"

namespace fuzz {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two bytes, low byte first, so 2A 00 gives 42. There is no bounds check: the caller must
// know that at + 1 lies inside b.
std::uint32_t U16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// Empty when the file's structure holds together, else what is wrong.
std::string TiffFault(const Bytes& b, std::uint32_t width, std::uint32_t height, std::uint32_t rowBytes) {
  // The size test comes first, so the reads of bytes 0 to 7 stay inside b.
  if (b.size() < 8 || b[0] != 'I' || b[1] != 'I' || U16(b, 2) != 42) return "header";
  const std::uint64_t dir = U32(b, 4);
  // The offset is held in 64 bits so that adding to a value near 2^32 cannot wrap round and pass
  // the test.
  if (dir + 2 > b.size()) return "directory offset";
  const std::uint32_t n = U16(b, dir);
  // Twelve bytes for each entry, then four for the offset of the next directory.
  if (dir + 2 + 12ull * n + 4 > b.size()) return "directory length";
  static const std::uint32_t typeSize[] = {0, 1, 1, 2, 4, 8};
  std::uint64_t strip = 0, stripBytes = 0;
  std::uint32_t storedWidth = 0, storedHeight = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t e = dir + 2 + 12 * i;
    const std::uint32_t tag = U16(b, e), type = U16(b, e + 2), count = U32(b, e + 4), value = U32(b, e + 8);
    // This must come before typeSize is indexed, as the table ends at type 5.
    if (type == 0 || type > 5) return "entry type " + std::to_string(type);
    const std::uint64_t size = std::uint64_t(typeSize[type]) * count;
    // Up to four bytes of data sit in the entry itself. Only a longer value is an offset: one
    // rational (type 5) takes 8 bytes, so its value must point inside the file.
    if (size > 4 && value + size > b.size()) return "entry " + std::to_string(tag) + " outside the file";
    if (tag == 256) storedWidth = value;
    if (tag == 257) storedHeight = value;
    if (tag == 273) strip = value;
    if (tag == 279) stripBytes = value;
  }
  // A missing width or height entry leaves 0 here and fails, as the callers pass at least 1.
  if (storedWidth != width || storedHeight != height) return "size";
  if (stripBytes != std::uint64_t(rowBytes) * height) return "strip byte count";
  if (strip + stripBytes > b.size()) return "rows outside the file";
  return {};
}

std::string BmpFault(const Bytes& b, const IndexedImage& image) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return "header";
  if (U32(b, 2) != b.size()) return "file size";
  // BMP rows are padded to four bytes: 9 pixels at 4 bits are 36 bits, (36 + 31) / 32 = 2 words,
  // so 8 bytes.
  const std::uint64_t rowBytes = ((std::uint64_t(image.Width) * image.Bits + 31) / 32) * 4;
  if (U32(b, 10) + rowBytes * image.Height != b.size()) return "rows";
  return {};
}

}  // namespace

std::vector<std::string> PictureFileSeeds() {
  std::string stripes("\x12\x05", 2);
  for (const char* c : {"\xFF\x00\x00", "\x00\xFF\x00", "\x00\x00\xFF", "\x80\x80\x80", "\xFF\xFF\xFF"})
    stripes.append(c, 3);
  // The lengths are given because the bytes include zeros. These two seeds are the smallest image,
  // 1 x 1 with no pixel bytes, and the largest, 101 x 32.
  return {stripes, std::string("\x00\x00", 2), std::string("\x64\x1F\x7F\x7F\x7F\x80\x80\x80", 8)};
}

Result PictureFilesTarget(const std::string& bytes) {
  if (bytes.size() < 2) return Refused("no size");
  RgbImage rgb;
  rgb.Width = static_cast<std::uint8_t>(bytes[0]) % 101 + 1;
  rgb.Height = static_cast<std::uint8_t>(bytes[1]) % 32 + 1;
  rgb.Pixels.resize(static_cast<std::size_t>(rgb.Width) * rgb.Height * 3);
  const std::size_t n = bytes.size() - 2;
  for (std::size_t i = 0; i < rgb.Pixels.size(); ++i)
    rgb.Pixels[i] = n ? static_cast<std::uint8_t>(bytes[2 + i % n]) : 0;

  const std::uint32_t W = static_cast<std::uint32_t>(rgb.Width), H = static_cast<std::uint32_t>(rgb.Height);
  const IndexedImage mono = ReduceToMono(rgb), vga = ReduceToVga16(rgb);
  std::string fault = TiffFault(EncodeTiff(mono), W, H, (W + 7) / 8);
  // The 16-colour TIFF is expected cut to a multiple of four pixels, two pixels to a byte: W = 19
  // gives 16 pixels in 8 bytes. Below 4 no width would be left.
  if (fault.empty() && W >= 4) fault = TiffFault(EncodeTiff(vga), W / 4 * 4, H, W / 4 * 2);
  if (fault.empty()) fault = TiffFault(EncodeTiffRgb(rgb), W, H, W * 3);
  if (fault.empty()) fault = BmpFault(EncodeBmp(mono), mono);
  if (fault.empty()) fault = BmpFault(EncodeBmp(vga), vga);
  if (!fault.empty()) return NonFinite("picture file: " + fault);
  Bytes jpeg;
  const JpegOutcome outcome = EncodeJpeg(rgb, bytes.size() % 2 == 0, static_cast<std::uint8_t>(bytes[0]), jpeg);
  if (outcome.Result != JpegResult::Ok) return Refused(outcome.Text);
  // A JPEG starts with FF D8 and ends with FF D9.
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8 || jpeg[jpeg.size() - 2] != 0xFF || jpeg.back() != 0xD9)
    return NonFinite("picture file: JPEG markers");
  return Accepted();
}

}  // namespace fuzz
