// Picture files from rendered pixels: the reduction of an RGB image to the
// 16 standard VGA colours or to black and white, and writers of BMP (1 and 4
// bits), TIFF (bi-level, palette, RGB; uncompressed, one strip) and JPEG.
// The writers only make bytes; the caller writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Top row first, three bytes (red, green, blue) per pixel, no padding.
struct RgbImage {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Pixels;
};

// One palette index per pixel, top row first; Bits 1, 4 or 8 says how the
// file stores it. Palette entries are 0xRRGGBB.
struct IndexedImage {
  int Width = 0, Height = 0;
  int Bits = 4;
  std::vector<std::uint8_t> Index;
  std::vector<std::uint32_t> Palette;
};

// The 16 VGA colours in their usual order (black, maroon, ..., white).
extern const std::uint32_t VgaPalette[16];

// Each pixel becomes the nearest VGA colour (squared distance in RGB).
IndexedImage ReduceToVga16(const RgbImage& image);
// Grey (0.30 R + 0.59 G + 0.11 B) of 128 or more is white (index 1), the
// rest black (index 0).
IndexedImage ReduceToMono(const RgbImage& image);

// A bottom-up Windows bitmap file of 1 or 4 bits per pixel.
std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image);

// Little-endian TIFF: bi-level 14 directory entries, palette (4 bits: width
// cut down to a multiple of 4; 8 bits) and RGB 15; 87.7 pixels per inch;
// software "ZOV plots ". Empty for a depth it cannot write.
std::vector<std::uint8_t> EncodeTiff(const IndexedImage& image);
std::vector<std::uint8_t> EncodeTiffRgb(const RgbImage& image);

// The JPEG encoder's outcome: 0, or JpegTooLarge when a side exceeds what
// the format holds, or JpegFailed; Text is the encoder's own message then.
enum class JpegResult { Ok, TooLarge, Failed };
struct JpegOutcome {
  JpegResult Result = JpegResult::Ok;
  std::string Text;
};
// quality is kept within 1..100; grey writes one grey channel.
JpegOutcome EncodeJpeg(const RgbImage& image, bool grey, int quality, std::vector<std::uint8_t>& out);
