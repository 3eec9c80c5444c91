/*
 * Computes where things land when a diagram is rotated, drawn with constraints, printed or turned
 * into a picture. Most results are worked out in Extended or 64-bit integers and only then rounded
 * and held inside the target range. For printing, ComputePrintFit comes first, and its TPrintFit
 * feeds PrintTransformPoint and PrintAdvanceAfter. TDiagramPositionGuard writes mapped positions
 * straight into the items, saving the old ones first so that Restore can put them back.
 */
#include "diagram/DiagramGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/TextUtils.h"
#include "diagram/DiagramValues.h"

namespace {
constexpr Extended DelphiPi = 3.14159265359L;

Integer RoundEven(Extended v) {
  Integer out = 0;
  // When RoundToInteger refuses a value, NaN becomes 0 and anything else goes to the end of the
  // range on its own side.
  if (RoundToInteger(v, out)) return out;
  if (std::isnan(v)) return 0;
  return v < 0 ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
}

int64_t ClampInt64(int64_t v) {
  if (v < std::numeric_limits<Integer>::min()) return std::numeric_limits<Integer>::min();
  if (v > std::numeric_limits<Integer>::max()) return std::numeric_limits<Integer>::max();
  return v;
}

Integer Trunc(Extended v) {
  // The range is tested before the cast, since casting a NaN or an out-of-range value to an
  // integer is undefined. In range it cuts towards zero: -2.7 gives -2.
  if (std::isnan(v)) return 0;
  if (v <= Extended(std::numeric_limits<Integer>::min())) return std::numeric_limits<Integer>::min();
  if (v >= Extended(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(v);
}
}  // namespace

SmallInt ClampSmall(int64_t v) {
  if (v < -32768) return -32768;
  if (v > 32767) return 32767;
  return SmallInt(v);
}

SmallInt RoundClampSmall(Extended v) {
  // NaN would fail both comparisons below and reach the cast, so it is taken out first.
  if (std::isnan(v)) return 0;
  if (v <= -32768) return -32768;
  if (v >= 32767) return 32767;
  return SmallInt(std::nearbyint(v));
}

// ---- rotation ----

TRgb24Image::TRgb24Image(Integer w, Integer h)
    : Width(w < 0 ? 0 : w), Height(h < 0 ? 0 : h),
      Bits(std::size_t(Width) * std::size_t(Height) * 3, Byte(255)) {}

TRgb24Image RotateBitmap(const TRgb24Image& source, Extended angle) {
  if (!std::isfinite(angle)) angle = 0;
  angle = std::fmod(angle, 360.0L);  // the same as subtracting 360 repeatedly
  // fmod keeps the sign, so -90 becomes 270 here. A tiny negative angle can round to exactly 360,
  // which the next line turns into 0.
  if (angle < 0) angle += 360;
  if (angle >= 360) angle -= 360;
  const Extended theta = angle * DelphiPi / 180;
  const Extended S = std::sin(theta), C = std::cos(theta);
  const Integer W = source.Width, H = source.Height;
  Integer w2, h2;
  // Both branches add the magnitudes of the two products, whatever their signs: 40 x 20 turned by
  // 90 degrees gives 20 x 40.
  if (S * C >= 0) {
    w2 = RoundEven(std::fabs(W * C + H * S));
    h2 = RoundEven(std::fabs(W * S + H * C));
  } else {
    w2 = RoundEven(std::fabs(W * C - H * S));
    h2 = RoundEven(std::fabs(W * S - H * C));
  }
  TRgb24Image result(w2, h2);
  if (W <= 0 || H <= 0 || source.Bits.size() < std::size_t(W) * H * 3) return result;
  const Integer cx2 = w2 / 2, cy2 = h2 / 2;
  Integer cx = W / 2, cy = H / 2;
  // Mirrored axes need the centre one pixel lower. With W = 4 at 90 degrees, dy runs from -2 to 1
  // and sx = 1 - dy covers 3 to 0; without the step it would cover 4 to 1 and lose a column.
  // DelphiPi lies slightly above pi, which makes C just negative at 90 degrees, so a more exact
  // constant could change this test.
  if (C < 0) --cx;
  if (S < 0) --cy;
  for (Integer y = h2 - 1; y >= 0; --y) {
    for (Integer x = w2 - 1; x >= 0; --x) {
      const Extended dx = x - cx2, dy = y - cy2;
      // Works backwards from each result pixel to its source pixel, so the turned picture gets no
      // holes.
      const Integer sx = RoundEven(dx * C - dy * S) + cx;
      const Integer sy = RoundEven(dx * S + dy * C) + cy;
      if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
      const Byte* from = source.Pixel(sx, sy);
      Byte* to = result.Pixel(x, y);
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return result;
}

TPoint RotatedBitmapPlace(Integer left, Integer top, Integer w, Integer h, Integer rw, Integer rh) {
  // Keeps the centre in place: left 100 with w 40 and rw 60 gives 90.
  return TPoint{left - (rw - w) / 2, top - (rh - h) / 2};
}

void RotatedCorners(const SmallRect& r, Integer angle, TPoint out[5]) {
  const Integer cx = (Integer(r.Left) + r.Right) / 2, cy = (Integer(r.Top) + r.Bottom) / 2;
  // Negated because y grows downwards, so a positive angle turns counter-clockwise on screen. For
  // (0, 0, 40, 20) at 90 degrees the top-left corner goes to (10, 30).
  const Extended theta = -Extended(angle) * DelphiPi / 180;
  const Extended S = std::sin(theta), C = std::cos(theta);
  const TPoint corners[4] = {{r.Left, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom},
                             {r.Right, r.Top}};
  for (int k = 0; k < 4; ++k) {
    const Extended x = corners[k].X - cx, y = corners[k].Y - cy;
    out[k].X = RoundEven(C * x + cx - S * y);
    out[k].Y = RoundEven(S * x + cy + C * y);
  }
  out[4] = out[0];
}

// ---- smoothing ----

Integer SmoothCurvePointCount(Integer nPts) {
  if (nPts < 4) return 0;
  // A curve takes one starting point and three more per segment: 9 points give 7, and the last two
  // are left out.
  return ((nPts - 1) / 3) * 3 + 1;
}

// ---- drawing tools ----

TPoint SnapLineEnd(TPoint start, TPoint end) {
  const int64_t dx = int64_t(end.X) - start.X, dy = int64_t(end.Y) - start.Y;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  if (2 * ady < adx) return TPoint{end.X, start.Y};
  if (2 * adx < ady) return TPoint{start.X, end.Y};
  // The diagonal keeps the pointer's X and takes its length from dx: from (0, 0), (100, -70)
  // becomes (100, -100), while (100, 30) was already made horizontal above.
  const int64_t sign = (dx * dy) < 0 ? -1 : 1;
  return TPoint{end.X, Integer(ClampInt64(start.Y + sign * dx))};
}

TPoint SquareCorner(TPoint start, TPoint end) {
  const int64_t dx = int64_t(end.X) - start.X, dy = int64_t(end.Y) - start.Y;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  // The shorter side sets both, each keeping its own direction.
  if (adx < ady) return TPoint{end.X, Integer(ClampInt64(start.Y + (dy < 0 ? -adx : adx)))};
  return TPoint{Integer(ClampInt64(start.X + (dx < 0 ? -ady : ady))), end.Y};
}

Boolean ClosesPolygon(TPoint first, TPoint p, Integer nPts) {
  return nPts > 2 && std::llabs(int64_t(p.X) - first.X) <= 3 &&
         std::llabs(int64_t(p.Y) - first.Y) <= 3;
}

TPolyClick AddPolyPoint(PlotObjectRec& o, TPoint p, Cardinal msSincePrevious) {
  if (o.Pts.size() < std::size_t(PolyLinePointCount)) o.Pts.resize(PolyLinePointCount);
  Integer n = o.NPts;
  if (n < 0) n = 0;
  if (n > PolyLinePointCount) n = PolyLinePointCount;
  if (n > 0) {
    // A release within one pixel of the last point is taken as the second half of a double click
    // and stores nothing.
    const TPoint last = o.Pts[n - 1];
    if (std::llabs(int64_t(p.X) - last.X) <= 1 && std::llabs(int64_t(p.Y) - last.Y) <= 1)
      return TPolyClick::Ended;
  }
  if (n > PolyLinePointCount - 1) return TPolyClick::LimitReached;
  o.Pts[n] = p;
  o.NPts = SmallInt(n + 1);
  if (o.SingleArrow) {  // open polyline: a double click ends it
    if (n > 0 && msSincePrevious < 100) return TPolyClick::AddedAndEnded;
  } else if (ClosesPolygon(o.Pts[0], p, n + 1)) {
    // The test counted the new point too, so the third point is the earliest that can close the
    // figure.
    o.Pts[n] = o.Pts[0];
    return TPolyClick::AddedAndEnded;
  }
  return TPolyClick::Added;
}

// ---- printing ----

TPrintFit ComputePrintFit(const TPrintPage& page, const TRect& minMax, SmallPoint offset,
                          Integer dWidth, Integer dHeight) {
  TPrintFit f;
  f.S = Extended(page.Dpi) / 96;
  f.T = page.CurrentLine * page.LineHeight;
  const Extended roomW = Extended(page.PageWidth) - page.MarginLeft - page.MarginRight;
  const Extended roomH = Extended(page.PageHeight) - 1.2L * page.Dpi;
  const Extended w = Extended(minMax.Right) - minMax.Left;
  const Extended h = Extended(minMax.Bottom) - minMax.Top;
  // A direction without room gets ratio 0 and so has no say in the fit.
  f.H = roomW > 0 ? w * f.S / roomW : 0;
  f.V = roomH > 0 ? h * f.S / roomH : 0;
  f.Fit = 1;
  f.PictureWidth = dWidth;
  f.PictureHeight = dHeight;
  // At 600 dpi S is 6.25; an extent 1920 wide needs 12000 dots, and with room for 6000 H is 2, Fit
  // 0.5 and S 3.125, if V is no larger.
  if (f.H > 1 || f.V > 1) {
    f.Fit = 1 / std::max(f.H, f.V);
    f.S = f.S * f.Fit;
    f.PictureWidth = RoundEven(dWidth * f.Fit);
    f.PictureHeight = RoundEven(dHeight * f.Fit);
  }
  // Centres on the whole page width. The second term makes up for PrintTransformPoint subtracting
  // offset.X instead of minMax.Left.
  f.L = (page.PageWidth - RoundEven(w * f.S)) / 2 +
        RoundEven((Extended(offset.X) - minMax.Left) * f.S);
  f.Origin = TPoint{f.L, RoundEven((Extended(offset.Y) - minMax.Top) * f.S) + f.T};
  f.Scaled.Left = RoundEven(minMax.Left * f.S);
  f.Scaled.Top = RoundEven(minMax.Top * f.S);
  f.Scaled.Right = RoundEven(minMax.Right * f.S) + f.Scaled.Left;
  f.Scaled.Bottom = RoundEven(minMax.Bottom * f.S) + f.Scaled.Top;
  return f;
}

TPoint PrintTransformPoint(const TPrintFit& fit, SmallPoint offset, Integer x, Integer y) {
  // Also keeps the division by s below valid. Scaled.Top / s is the extent's top again, up to
  // rounding, so that edge lands at T.
  const Extended s = fit.S > 0 ? fit.S : 1;
  return TPoint{Trunc((Extended(x) - offset.X) * s) + fit.L,
                Trunc((Extended(y) - fit.Scaled.Top / s) * s) + fit.T};
}

TPrintAdvance PrintAdvanceAfter(const TPrintPage& page, const TPrintFit& fit, const TRect& minMax,
                                Boolean justPrintingDiagram) {
  TPrintAdvance a;
  const Integer lineHeight = page.LineHeight > 0 ? page.LineHeight : 1;
  // The lines the diagram covers below its top.
  const Integer n = RoundEven((Extended(minMax.Bottom) - minMax.Top) * fit.S) / lineHeight;
  // With 60 lines per page, n = 49 advances 52 lines, while n = 50 asks for a new page. A diagram
  // printed alone then gets neither.
  if (n + 3 <= page.LinesPerPage - 8) {
    a.Lines = n + 3;
  } else if (!justPrintingDiagram) {
    a.NewPage = true;
  }
  return a;
}

// ---- pictures ----

Extended JPGScale(Boolean animating) { return animating ? 1 : 3; }

TPoint JPGBitmapSize(const TRect& minMax, Extended s) {
  // Rounding brings k back to the scale itself for both JPGScale values: 3.3 gives 3 and 1.1 gives
  // 1.
  const int64_t k = RoundEven(1.1L * s);
  const int64_t w = k * (int64_t(minMax.Right) - minMax.Left);
  const int64_t h = k * (int64_t(minMax.Bottom) - minMax.Top);
  return TPoint{Integer(ClampInt64(w)), Integer(ClampInt64(h))};
}

TPoint JPGTransformPoint(const TRect& minMax, Extended s, Integer x, Integer y) {
  return TPoint{Trunc((Extended(x) - minMax.Left) * s), Trunc((Extended(y) - minMax.Top) * s)};
}

Boolean IsBitmapFileName(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::size_t dot = fileName.rfind('.');
  // A dot before the last slash belongs to a folder name, not to an extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return AsciiUpperText(fileName.substr(dot)) == ".BMP";
}

// ---- mapped positions ----

TDiagramPositionGuard::TDiagramPositionGuard(TDiagramLists& lists, Integer windowNo)
    : lists_(lists), windowNo_(windowNo) {}

TDiagramPositionGuard::~TDiagramPositionGuard() { Restore(); }

void TDiagramPositionGuard::MapObjects(const PointMap& map, Boolean runMode,
                                       Boolean positionsFromVariables) {
  for (auto& up : lists_.ObjectList) {
    PlotObjectRec* o = up.get();
    if (o == nullptr || o->WindowNo != windowNo_) continue;
    // Saved before anything changes, and by plain pointer, so the object must stay alive until
    // Restore.
    objects_.emplace_back(o, o->theRect);
    restored_ = false;
    int64_t x1 = o->theRect.Left, y1 = o->theRect.Top, x2 = o->theRect.Right,
            y2 = o->theRect.Bottom;
    if (runMode && positionsFromVariables) {
      Integer v = 0;
      // A left variable moves the object and keeps its width: 10..50 with v = 100 becomes
      // 100..140. x2 has to be set while x1 still holds the old value.
      if (BoundInteger(o->VarNo[0], v)) {
        x2 = x2 - x1 + v;
        x1 = v;
      }
      if (BoundInteger(o->VarNo[1], v)) {
        y2 = y2 - y1 + v;
        y1 = v;
      }
      if (BoundInteger(o->VarNo[2], v)) x2 = v;
      if (BoundInteger(o->VarNo[3], v)) y2 = v;
    }
    const TPoint a = map(Integer(ClampInt64(x1)), Integer(ClampInt64(y1)));
    const TPoint b = map(Integer(ClampInt64(x2)), Integer(ClampInt64(y2)));
    o->theRect = SmallRect{ClampSmall(a.X), ClampSmall(a.Y), ClampSmall(b.X), ClampSmall(b.Y)};
    if (o->ObjectType == PPolyLine && !o->Pts.empty()) {
      points_.emplace_back(o, o->Pts);
      // All points were saved, but only the used ones are mapped, and NPts is held to the size of
      // Pts.
      const Integer n = std::min<Integer>(std::max<Integer>(o->NPts, 0), Integer(o->Pts.size()));
      for (Integer i = 0; i < n; ++i) o->Pts[i] = map(o->Pts[i].X, o->Pts[i].Y);
    }
  }
}

void TDiagramPositionGuard::MapTexts(const PointMap& map) {
  for (auto& up : lists_.TextList) {
    DiagramTextRec* t = up.get();
    if (t == nullptr || t->WindowNo != windowNo_) continue;
    texts_.emplace_back(t, t->theRect);
    restored_ = false;
    const TPoint a = map(t->theRect.Left, t->theRect.Top);
    t->theRect = SmallRect{ClampSmall(a.X), ClampSmall(a.Y), 9999, 9999};
  }
}

void TDiagramPositionGuard::Restore() {
  if (restored_) return;
  // Newest first, so an item mapped twice ends at its first saved place.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->first->theRect = it->second;
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) it->first->Pts = it->second;
  for (auto it = texts_.rbegin(); it != texts_.rend(); ++it) it->first->theRect = it->second;
  // With the lists emptied, a later mapping starts afresh and the destructor does not write old
  // places a second time.
  objects_.clear();
  points_.clear();
  texts_.clear();
  restored_ = true;
}
