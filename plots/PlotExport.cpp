/*
 * Measures a plot for a picture and writes finished images to disk. Both layouts start from
 * PlotPictureExtent and return a size and offsets meant for drawing a plot coordinate v at v *
 * Scale + offset; the bitmap layout adds margins of its own, the vector layout none.
 * WriteBitmapFile takes an image that is already drawn, reduces its colours where needed and
 * encodes it in memory, so a failed JPEG encoding ends before the file is written.
 */
#include "plots/PlotExport.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/SystemFiles.h"
#include "diagram/records/PlotObjects.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

constexpr Integer JpegTooLargeMessage = 614, JpegFailedMessage = 615;

// Calls f with two opposite corners of each item's rectangle, which is enough to find its extent,
// and with the points of polylines.
template <typename F>
void ForEachItemPoint(const PlotWorkingCopy& w, F&& f) {
  if (!w.Lists) return;
  for (const auto& t : w.Lists->PlotTextList) {
    if (!t) continue;
    f(t->theRect.Left, t->theRect.Top);
    f(t->theRect.Right, t->theRect.Bottom);
  }
  for (const auto& o : w.Lists->PlotObjectList) {
    if (!o) continue;
    f(o->theRect.Left, o->theRect.Top);
    f(o->theRect.Right, o->theRect.Bottom);
    if (o->ObjectType == PPolyLine || o->ObjectType == PPolyBox) {
      // A document's count is not trusted beyond the points held.
      const std::size_t n = std::min<std::size_t>(std::clamp<Integer>(o->NPts, 0, 500), o->Pts.size());
      for (std::size_t i = 0; i < n; ++i) f(o->Pts[i].X, o->Pts[i].Y);
    }
  }
}

struct PlotCorners {
  Integer H0, HMax, V0, VMax;
  Boolean Polar, Banded;
};

// Read from the clip rectangle, not from the mirror in w. V0 is therefore the plain Bottom even
// for a polar plot, and the callers work out the square's bottom themselves.
PlotCorners Corners(const PlotWorkingCopy& w) {
  const SmallRect& r = w.PlotWInfo.PlotClipRect;
  const PlotInfoRec* first = w.PlotWInfo.FirstPlotInfo;
  return {r.Left, r.Right, r.Bottom, r.Top, first && first->PlotType == PolarPlot,
          first && first->PlotType == BandedPlot};
}

}  // namespace

// Returns device pixels per plot pixel: 300 dpi against 96 gives 3.125. Other codes than 1 to 4
// get 300 dpi for a bitmap and 600 otherwise; a logical resolution of 0 or less is replaced by 96.
Extended ExportDeviceScale(SmallInt plotCopyRes, Boolean bitmap, Extended logicalDpi) {
  const Extended L = logicalDpi > 0 ? logicalDpi : 96;
  switch (plotCopyRes) {
    case 1:
      return 1;
    case 2:
      return 300 / L;
    case 3:
      return 600 / L;
    case 4:
      return 1200 / L;
    default:
      return (bitmap ? 300 : 600) / L;
  }
}

void PictureBox::Widen(Integer x, Integer y) {
  Left = std::min(Left, x);
  Right = std::max(Right, x);
  Top = std::min(Top, y);
  Bottom = std::max(Bottom, y);
}

PictureBox PlotPictureExtent(const PlotWorkingCopy& w) {
  const PlotCorners c = Corners(w);
  PictureBox box;
  // Assigns Bottom directly, so it has to come before the Widen calls. The halving drops an odd
  // pixel: H0 = 100, HMax = 501 and VMax = 50 give 400 + 50 = 450.
  if (c.Polar) box.Bottom = ((c.HMax - c.H0) / 2) * 2 + c.VMax;
  box.Widen(c.H0 - 25, c.VMax - 25);
  box.Widen(c.HMax + 20, c.V0 + 25);
  box.Widen(c.HMax + 25, c.VMax - 25);
  ForEachItemPoint(w, [&](Integer x, Integer y) { box.Widen(x, y); });
  return box;
}

// Scales the distance from origin, drops the fraction and adds origin + 250 unscaled: v = 150,
// origin 50 and scale 3.125 give 312 + 50 + 250 = 612.
Integer MapToPicture(Integer v, Integer origin, Extended s) {
  return static_cast<Integer>(std::trunc((static_cast<Extended>(v) - origin) * s)) + origin + 250;
}

PictureLayout PlotBitmapLayout(const PlotWorkingCopy& w, Extended scale) {
  const PictureBox extent = PlotPictureExtent(w);
  const PlotCorners c = Corners(w);
  PictureBox box;
  // Points are mapped before they widen the box, so the box is in picture pixels. The margins of
  // 40 below are plot units and grow with the scale; those added to Width and Height do not.
  auto map = [&](Integer x, Integer y) {
    box.Widen(MapToPicture(x, extent.Left, scale), MapToPicture(y, extent.Top, scale));
  };
  map(c.H0 - 40, c.V0 + 40);
  map(c.HMax + 40 + (c.Banded ? 80 : 0), c.Polar ? c.HMax - c.H0 + c.VMax + 40 : c.VMax - 40);
  map(c.H0, c.VMax);
  map(c.HMax, c.V0);
  ForEachItemPoint(w, map);
  PictureLayout out;
  out.Scale = scale;
  // Of the 40 extra pixels 20 lie on each side, because OffsetX puts box.Left at 20. The 20 extra
  // in height are all at the bottom.
  out.Width = box.Right - box.Left + 40;
  out.Height = box.Bottom - box.Top + 20;
  // This is MapToPicture written as one constant, without its truncation, so that x * Scale +
  // OffsetX lands in the measured box.
  out.OffsetX = extent.Left + 250 - extent.Left * scale - (box.Left - 20);
  out.OffsetY = extent.Top + 250 - extent.Top * scale - box.Top;
  return out;
}

PictureLayout PlotVectorLayout(const PlotWorkingCopy& w, Extended scale) {
  const PictureBox extent = PlotPictureExtent(w);
  PictureLayout out;
  out.Scale = scale;
  // Rounded up so that a last partial unit is not cut off: 401 at scale 3.125 is 1253.125 and
  // gives 1254.
  out.Width = static_cast<Integer>(std::ceil((extent.Right - extent.Left) * scale));
  out.Height = static_cast<Integer>(std::ceil((extent.Bottom - extent.Top) * scale));
  out.OffsetX = -extent.Left * scale;
  out.OffsetY = -extent.Top * scale;
  return out;
}

std::string PictureComment(const std::string& version, const std::string& document, const std::string& time,
                           const std::string& user) {
  // The cut to 20 characters applies to the prefix and version alone, which leaves 15 for the
  // version; the other fields keep their full length.
  return ("ZOV|V" + version).substr(0, 20) + "|" + document + "|" + time + "|" + user + "|";
}

Boolean WriteExportFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  return SaveFileReplacing(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Besides building the text it sets ErrorNo. Meant for failed outcomes only, as every result but
// TooLarge gets the general failure message.
std::string JpegFailureText(const JpegOutcome& outcome) {
  const Integer id = outcome.Result == JpegResult::TooLarge ? JpegTooLargeMessage : JpegFailedMessage;
  ErrorNo = id;
  return MessageTextWith(id, {outcome.Text});
}

namespace {

// A bottom-up 24-bit Windows bitmap; empty for an image that does not
// hold its pixels or would not fit the format.
std::vector<std::uint8_t> EncodeBmp24(const RgbImage& image) {
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height * 3)
    return {};
  // Each row is padded to a multiple of 4 bytes, as the format requires: 5 pixels take 15 bytes
  // and are stored in 16. The sum is kept in 64 bits so that the limit of the 32-bit size field
  // can be tested.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(image.Width) * 3 + 3) / 4 * 4;
  const std::uint64_t fileSize = 54 + rowBytes * static_cast<std::uint64_t>(image.Height);
  if (fileSize > 0xFFFFFFFFu) return {};
  std::vector<std::uint8_t> b;
  b.reserve(static_cast<std::size_t>(fileSize));
  // Writes the lowest byte first, the byte order of the format, whatever the machine's own order.
  const auto put = [&](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  b.push_back('B');
  b.push_back('M');
  put(static_cast<std::uint32_t>(fileSize), 4);
  put(0, 4);
  // The pixels begin after the 14-byte file header and the 40-byte information header.
  put(54, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(image.Width), 4);
  put(static_cast<std::uint32_t>(image.Height), 4);  // positive: bottom row first
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(static_cast<std::uint32_t>(rowBytes * image.Height), 4);
  put(3780, 4);  // 96 dpi in pixels per metre
  put(3780, 4);
  put(0, 4);
  put(0, 4);
  for (int y = image.Height - 1; y >= 0; --y) {
    const std::uint8_t* row = image.Pixels.data() + static_cast<std::size_t>(y) * image.Width * 3;
    const std::size_t start = b.size();
    for (int x = 0; x < image.Width; ++x) {
      // The format stores blue, green, red, so the image's three bytes are written in reverse.
      b.push_back(row[3 * x + 2]);
      b.push_back(row[3 * x + 1]);
      b.push_back(row[3 * x]);
    }
    b.resize(start + rowBytes, 0);
  }
  return b;
}

}  // namespace

Boolean WriteBitmapFile(BitmapFileKind kind, const std::string& name, const RgbImage& image, Boolean inColor,
                        Integer jpegQuality, Boolean trueColor) {
  // True colour counts only for a colour export; without inColor, BMP and TIFF are reduced to
  // mono. JPEG does not look at trueColor.
  trueColor = trueColor && inColor;
  std::vector<std::uint8_t> bytes;
  switch (kind) {
    case BitmapFileKind::Jpeg: {
      const JpegOutcome outcome = EncodeJpeg(image, !inColor, jpegQuality, bytes);
      if (outcome.Result != JpegResult::Ok) {
        ShowAlert(JpegFailureText(outcome), 4, true);
        return false;
      }
      break;
    }
    case BitmapFileKind::Bmp:
      bytes = trueColor ? EncodeBmp24(image) : EncodeBmp(inColor ? ReduceToVga16(image) : ReduceToMono(image));
      break;
    case BitmapFileKind::Tiff:
      bytes = trueColor ? EncodeTiffRgb(image) : EncodeTiff(inColor ? ReduceToVga16(image) : ReduceToMono(image));
      break;
  }
  return WriteExportFile(name, bytes);
}
