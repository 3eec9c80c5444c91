/*
 * Scales plots, their texts and objects, and their description from screen to page. For a flat
 * plot the layout step finds the box to print, its scale and the page lines it needs, and
 * PlotMappedToPage then moves the working copy's rectangle and items to the page. A 3D plot gets a
 * layout and a placed picture instead, and PlotItemsMapped moves items alone by a given origin and
 * scale. Both mapping classes initialise saved_ from the working copy before they change it.
 */
#include "plots/PlotPrinting.h"

#include <algorithm>
#include <cmath>

#include "diagram/records/PlotObjects.h"

namespace {

// Page coordinates are stored in 16 bits; a value outside is held at the nearest limit instead of
// wrapping to the other side.
SmallInt Small(long long v) { return static_cast<SmallInt>(std::clamp<long long>(v, -32768, 32767)); }

// Clamped before the cast, since converting an out-of-range floating value to an integer is
// undefined; infinities and NaN give 0.
Integer Trunc(Extended v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<Integer>(std::clamp<Extended>(std::trunc(v), -2147483647.0L, 2147483647.0L));
}

Integer RoundHalfAway(Extended v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<Integer>(std::clamp<Extended>(std::round(v), -2147483647.0L, 2147483647.0L));
}

// A rectangle's edges widen the box; items off the screen do not.
void Widen(PlotPrintLayout& b, const SmallRect& r, Integer screenWidth, Integer screenHeight) {
  // Each edge is judged alone, so an item partly off the screen can still widen the box by its
  // other edges.
  if (r.Left < b.Left && r.Left >= 0) b.Left = r.Left;
  if (r.Top < b.Top && r.Top >= 0) b.Top = r.Top;
  if (r.Right > b.Right && r.Right <= screenWidth) b.Right = r.Right;
  if (r.Bottom > b.Bottom && r.Bottom < screenHeight) b.Bottom = r.Bottom;
}

bool IsBreak(char c) { return c == ' ' || c == '+' || c == '-' || c == '^'; }

// Moves the plot's texts and objects through the maps, each keeping its
// rectangle to be put back.
template <typename MapX, typename MapY>
void MapPlotItems(PlotWorkingCopy& w, const MapX& mapX, const MapY& mapY) {
  if (!w.Lists) return;
  for (auto& t : w.Lists->PlotTextList) {
    if (!t) continue;
    t->myCopyRect = t->theRect;
    // Measured again when drawn.
    t->theRect = {mapX(t->theRect.Left), mapY(t->theRect.Top), 999, 999};
  }
  for (auto& o : w.Lists->PlotObjectList) {
    if (!o) continue;
    o->myCopyRect = o->theRect;
    o->theRect = {mapX(o->theRect.Left), mapY(o->theRect.Top), mapX(o->theRect.Right), mapY(o->theRect.Bottom)};
    // The points have coordinates of their own and must pass through the same maps as the
    // rectangle to stay within it.
    for (TPoint& p : o->Pts) p = {mapX(p.X), mapY(p.Y)};
  }
}

}  // namespace

PlotPrintLayout ComputePlotPrintLayout(const PlotWorkingCopy& w, Integer screenWidth, Integer screenHeight,
                                       const PlotPrintPage& page, Integer xDotsInInch) {
  PlotPrintLayout b;
  const SmallRect& clip = w.PlotWInfo.PlotClipRect;
  b.Left = clip.Left, b.Top = clip.Top, b.Right = clip.Right, b.Bottom = clip.Bottom;
  const PlotInfoRec* first = w.PlotWInfo.FirstPlotInfo;
  // A polar plot's area is a square below its top.
  if (first && first->PlotType == PolarPlot) b.Bottom = clip.Top + 2 * ((clip.Right - clip.Left) / 2);
  if (w.Lists) {
    for (const auto& t : w.Lists->PlotTextList)
      if (t) Widen(b, t->theRect, screenWidth, screenHeight);
    for (const auto& o : w.Lists->PlotObjectList)
      if (o) Widen(b, o->theRect, screenWidth, screenHeight);
  }
  // The largest scale allowed, page dots per screen dot times the fudge factor: at 600 and 96 dots
  // per inch, 6.25 times PlotPrintFudge. A small plot is thus not blown up to the page's width.
  const Extended limit = static_cast<Extended>(page.Dpi) * PlotPrintFudge / std::max<Integer>(xDotsInInch, 1);
  const Integer width = b.Right - b.Left;
  b.DeviceScale = width > 0 ? static_cast<Extended>(page.Width - page.Gutter - 2 * page.Margin) / width : limit;
  // Written as a negated comparison so that a NaN also falls back to the limit, as does a page
  // with no width left between its margins.
  if (!(b.DeviceScale > 0) || b.DeviceScale > limit) b.DeviceScale = limit;
  const Integer h = std::max<Integer>(page.LineHeight, 1);
  // The scaled height in text lines plus two: 400 pixels at scale 5 with lines of 100 give 22, or
  // 25 with a description.
  b.Lines = RoundHalfAway(static_cast<Extended>(b.Bottom - b.Top) * b.DeviceScale / h + 2);
  if (w.PlotWInfo.PrintDescription) b.Lines += 3;
  return b;
}

PlotMappedToPage::PlotMappedToPage(PlotWorkingCopy& w, const PlotPrintLayout& layout, const PlotPrintPage& page,
                                   Integer topY)
    : saved_(w) {
  const SmallRect clip = w.PlotWInfo.PlotClipRect;
  const Extended s = layout.DeviceScale;
  Integer shift = 0;
  // Both maps capture by reference, and mapX reads shift at the time of the call: 0 for the clip
  // rectangle below, the centring distance later for the items.
  auto mapX = [&](Integer x) { return Small(static_cast<long long>(Trunc((x - layout.Left) * s)) + page.Margin + page.Margin / 2 + shift); };
  auto mapY = [&](Integer y) { return Small(static_cast<long long>(Trunc((y - layout.Top) * s)) + topY); };

  SmallRect r{mapX(clip.Left), mapY(clip.Top), mapX(clip.Right), mapY(clip.Bottom)};
  // Centred across the page, less a quarter of the gutter.
  const Integer plotWidth = r.Right - r.Left;
  const Integer left =
      (page.Width - (RoundHalfAway((layout.Right - layout.Left) * s) - r.Left)) / 2 - page.Gutter / 4;
  // Must be set before MapPlotItems runs, so that texts and objects move sideways together with
  // the plot. The rectangle takes the new left side directly and keeps its mapped width.
  shift = left - r.Left;
  r.Left = Small(left);
  r.Right = Small(static_cast<long long>(left) + plotWidth);
  w.PlotWInfo.PlotClipRect = r;
  // The plot's axis limits repeat the new rectangle. V0 is the bottom and VMax the top, as y grows
  // downwards.
  w.H0 = r.Left, w.VMax = r.Top, w.HMax = r.Right, w.V0 = r.Bottom;

  MapPlotItems(w, mapX, mapY);
}

Plot3DPrintLayout ComputePlot3DPrintLayout(Integer viewerWidth, Integer viewerHeight, const PlotPrintPage& page,
                                           Integer screenDpi, Boolean printDescription) {
  Plot3DPrintLayout l;
  // Page dots per screen dot: 600 over 96 gives 6.25, which makes a viewer 800 pixels wide 5000
  // dots. The lower bounds of 1 avoid dividing by zero and empty pictures.
  const Extended f = static_cast<Extended>(std::max<Integer>(page.Dpi, 1)) / std::max<Integer>(screenDpi, 1);
  l.Width = RoundHalfAway(std::max<Integer>(viewerWidth, 1) * f);
  l.Height = RoundHalfAway(std::max<Integer>(viewerHeight, 1) * f);
  const Integer h = std::max<Integer>(page.LineHeight, 1);
  l.Lines = RoundHalfAway(static_cast<Extended>(std::max<Integer>(viewerHeight, 1)) * f / h + 2);
  if (printDescription) l.Lines += 3;
  return l;
}

PlacedPicture Place3DPrintPicture(const Plot3DPrintLayout& layout, const PlotPrintPage& page, Integer topY,
                                  Integer viewerWidth) {
  PlacedPicture p;
  const long long width = std::max<Integer>(layout.Width, 1), height = std::max<Integer>(layout.Height, 1);
  p.Top = topY;
  p.Left = static_cast<Integer>((page.Width + page.Gutter - width) / 2);
  p.Right = static_cast<Integer>(p.Left + width);
  p.Bottom = static_cast<Integer>(topY + height);
  if (p.Left < page.Margin) {
    // Wider than the page: fitted between the margins.
    p.Left = page.Margin;
    p.Right = std::max<Integer>(page.Width - page.Margin, p.Left + 1);
    // The height shrinks in the same ratio as the width. On a page 5000 wide with margin 200 and
    // no gutter, a picture of 6000 by 3000 becomes 4600 by 2300.
    p.Bottom = topY + RoundHalfAway(static_cast<Extended>(height) * (p.Right - p.Left) / width);
  }
  // Taken from the final rectangle, so it includes any reduction made above.
  p.DeviceScale = static_cast<Extended>(p.Right - p.Left) / std::max<Integer>(viewerWidth, 1);
  return p;
}

PlotItemsMapped::PlotItemsMapped(PlotWorkingCopy& w, Integer fromX, Integer fromY, Extended scale, Integer toX,
                                 Integer toY)
    : saved_(w) {
  // The point (fromX, fromY) lands exactly on (toX, toY), and distances from it are scaled. The
  // plot's clip rectangle is left alone here.
  auto mapX = [&](Integer x) { return Small(static_cast<long long>(Trunc((x - fromX) * scale)) + toX); };
  auto mapY = [&](Integer y) { return Small(static_cast<long long>(Trunc((y - fromY) * scale)) + toY); };
  MapPlotItems(w, mapX, mapY);
}

// Splits the description into at most three lines and moves y past them. Each line is recorded one
// line height above the y current when it is written, so three lines lie at y - h, y and y + h of
// the starting y, which ends 3 * h further on.
std::vector<DescriptionLine> BreakPlotDescription(const std::string& description, const PlotPrintPage& page,
                                                  const std::function<Integer(const std::string&)>& width,
                                                  Integer& y) {
  std::vector<DescriptionLine> lines;
  const Integer h = page.LineHeight;
  auto write = [&](std::string text) { lines.push_back({std::move(text), y - h}); };
  if (description.empty()) {
    y += h;
    return lines;
  }
  const Integer limit = page.Width - 3 * page.Margin;
  // A text without returns that fits the page stays whole; the narrower limit serves only for
  // breaking.
  if (description.find('\r') == std::string::npos && width(description) < page.Width) {
    write(description);
    y += 2 * h;
    return lines;
  }
  // Scans rest from position start (1-based): the line ends at the first
  // break character after which it has become wider than the limit, or, by
  // the carriage-return rule, just before a carriage return.
  struct Scan {
    std::string Line;
    bool AtReturn = false;
  };
  auto scan = [&](const std::string& rest, std::size_t start, bool returns) -> Scan {
    for (std::size_t i = start;; ++i) {
      // i is both the 1-based position and the length of the candidate line. Reaching the end
      // without a break takes the whole rest.
      if (i >= rest.size()) return {rest, false};
      const char c = rest[i - 1];
      if (returns && c == '\r') return {rest.substr(0, i - 1), true};
      if (!IsBreak(c)) continue;
      std::string candidate = rest.substr(0, i);
      // The break character stays on the line it ends. A break with at most one character after it
      // also ends the line, even when it fits: "a b c" gives "a b " and leaves "c".
      if (!(i + 1 < rest.size() && width(candidate) <= limit)) return {std::move(candidate), false};
    }
  };
  std::string rest = description;
  // Three lines at most: the last takes all that is left.
  bool scanned = false;
  // Carriage returns can end the first two lines; a line ended by width leaves the loop, and the
  // second is then found by the other scan.
  while (lines.size() < 2) {
    const Scan first = scan(rest, 1, true);
    write(first.Line);
    y += h;
    if (first.AtReturn) {
      const std::size_t cr = first.Line.size();
      // Removes the return and a line feed right after it: for "ab\r\ncd", cr is 2 and 4
      // characters go, leaving "cd".
      rest.erase(0, cr + (cr + 1 < rest.size() && rest[cr + 1] == '\n' ? 2 : 1));
      continue;
    }
    rest.erase(0, first.Line.size());
    scanned = true;
    break;
  }
  if (scanned && lines.size() < 2 && !rest.empty()) {
    // Looks for a break only from character 50 on, so a rest of up to 50 characters is taken
    // whole. Returns no longer end a line here.
    const Scan second = scan(rest, 50, false);
    write(second.Line);
    rest.erase(0, second.Line.size());
    const std::size_t text = rest.find_first_not_of(' ');
    rest.erase(0, text == std::string::npos ? rest.size() : text);
    // y moves on only when a third line follows; the step after that line is added below.
    if (!rest.empty()) y += h;
  }
  if (!rest.empty()) write(rest);
  y += h;
  return lines;
}
