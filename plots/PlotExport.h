// The geometry and files of a plot picture: the scale a resolution code
// gives, the extent of the plot on the screen, where the export bitmap puts
// it, and the picture files written from rendered pixels. Every coordinate
// here is 32-bit, so a fine grid never wraps; the stored plot is only read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Types.h"
#include "plots/ImageEncoders.h"
#include "plots/PlotWindowState.h"

// The scale of the export over the screen for the resolution code (0
// default, 1 the screen's, 2 300 dpi, 3 600, 4 1200; others as 0); a
// default picture is finer than a default bitmap. logicalDpi is the
// screen's logical dots per inch.
Extended ExportDeviceScale(SmallInt plotCopyRes, Boolean bitmap, Extended logicalDpi);

// A box that starts empty as (1000, 1000, 0, 0) and each point widens.
struct PictureBox {
  Integer Left = 1000, Top = 1000, Right = 0, Bottom = 0;
  void Widen(Integer x, Integer y);
};

// The plot's extent on the screen: margins about the plot rectangle (room
// for axis labels) and every text and object rectangle.
PictureBox PlotPictureExtent(const PlotWorkingCopy& w);

// A stored coordinate on the export's grid: Trunc((v - origin) s) + origin
// + 250.
Integer MapToPicture(Integer v, Integer origin, Extended s);

// Where a picture puts the plot: a stored point (x, y) lands on
// (x Scale + OffsetX, y Scale + OffsetY) of a Width x Height picture.
struct PictureLayout {
  Integer Width = 0, Height = 0;
  Extended Scale = 1, OffsetX = 0, OffsetY = 0;
};
// The export bitmap: a margin about the plot rectangle (wider on the right
// for a band plot's legend, a square for a polar plot) and every item,
// shifted so the box starts 20 pixels from the left edge and at the top.
PictureLayout PlotBitmapLayout(const PlotWorkingCopy& w, Extended scale);
// The vector picture: the extent scaled.
PictureLayout PlotVectorLayout(const PlotWorkingCopy& w, Extended scale);

// A bitmap side beyond this is refused before anything is drawn.
inline constexpr Integer MaxPictureSide = 65500;

// The picture's comment: "ZOV|V" and the version (the two cut to 20
// characters), then the document, the time, the user, each ended by "|".
std::string PictureComment(const std::string& version, const std::string& document, const std::string& time,
                           const std::string& user);

// Replaces the file by the bytes; a failure sets and shows one error naming
// the file and the reason, and gives false.
Boolean WriteExportFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

enum class BitmapFileKind { Bmp = 1, Jpeg = 2, Tiff = 4 };
// Writes the rendered plot as a 16-colour (inColor) or black-and-white
// bitmap, a colour or grey JPEG of the quality, or a TIFF file. JPEG
// failures warn with 614 (too large) or 615 and the encoder's text.
// trueColor (a 3-D view's picture): BMP and TIFF keep every colour (24 bits).
Boolean WriteBitmapFile(BitmapFileKind kind, const std::string& name, const RgbImage& image, Boolean inColor,
                        Integer jpegQuality, Boolean trueColor = false);
// The warning text of a JPEG failure (message 614 or 615), with the error
// number set to it.
std::string JpegFailureText(const JpegOutcome& outcome);
