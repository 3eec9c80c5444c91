/*
 * Draws a plot's graphic objects in list order. The list routine frames the objects with a pen
 * reset and the end of clipping; for one object, pen, clear brush and clip are set, the routine
 * for its type runs, the extent box is widened, and arrow heads and handles follow. The canvas
 * carries its state from step to step, so the code for shapes, polygons and picture placeholders
 * puts pen and brush back. The object record is only read.
 */
#include "plots/drawing/PlotObjects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/VariableLookup.h"
#include "diagram/records/PlotObjects.h"
#include "plots/drawing/PlotCoordinates.h"

namespace {

Integer Round(Extended v) { return static_cast<Integer>(std::lround(v)); }

// Corners may be stored in either order, while the drawing code takes left and top as the smaller
// values.
PlotRect Ordered(const SmallRect& r) {
  return {std::min<Integer>(r.Left, r.Right), std::min<Integer>(r.Top, r.Bottom), std::max<Integer>(r.Left, r.Right),
          std::max<Integer>(r.Top, r.Bottom)};
}

PlotBrushStyle FillStyle(Integer fillStyleNo) {
  switch (fillStyleNo) {
    case 1: return PlotBrushStyle::Solid;
    case 2: return PlotBrushStyle::BDiagonal;
    case 3: return PlotBrushStyle::FDiagonal;
    case 4: return PlotBrushStyle::Cross;
    case 5: return PlotBrushStyle::DiagCross;
    case 6: return PlotBrushStyle::Vertical;
    case 7: return PlotBrushStyle::Horizontal;
    // Any other number, 0 included, leaves the inside unfilled.
    default: return PlotBrushStyle::Clear;
  }
}

// Without colour (printing or copying so) colours become their grey.
TColor Shown(const PlotPass& pass, TColor c) { return pass.Context.Monochrome() ? GrayLevelOfColor(c) : c; }

// The fill of a polygon may follow a main-program variable while the plot
// is shown without its tool bar (animations, distributables).
TColor PolygonFill(const PlotPass& pass, const PlotObjectRec& o) {
  if (o.FillStyleNo == 0 || pass.ToolBarShown || o.FillColorVarNo < 1) return o.FillColor;
  if (!MainBlock || o.FillColorVarNo > MainBlock->NVars || !VariableHasValue(o.FillColorVarNo)) return o.FillColor;
  const VariableRec* v = MainBlock->Variable[static_cast<std::size_t>(o.FillColorVarNo)];
  // The range is tested before rounding, so a huge or non-finite value keeps the object's own
  // colour.
  if (!v || !std::isfinite(v->Value) || std::fabs(v->Value) > 2147483647.0) return o.FillColor;
  return static_cast<TColor>(static_cast<int64_t>(std::llround(v->Value)));
}

void Handle(TPlotCanvas& canvas, Integer x, Integer y, Boolean filled) {
  // The fill takes the pen's colour, so the pen must be set before the call.
  canvas.SetBrush({canvas.Pen().Color, filled ? PlotBrushStyle::Solid : PlotBrushStyle::Clear});
  canvas.Rectangle({x - 3, y - 3, x + 3, y + 3});
}

void DrawHandles(PlotPass& pass, const PlotObjectRec& o, TColor c) {
  TPlotCanvas& canvas = pass.Canvas;
  PlotPen pen = canvas.Pen();
  pen.Style = PlotPenStyle::Solid;
  pen.Mode = PlotPenMode::Copy;
  pen.Width = 1;
  pen.Color = c;
  const SmallRect& r = o.theRect;
  switch (o.ObjectType) {
    case PPolyLine: {
      pen.Color = clBlack;
      canvas.SetPen(pen);
      const Integer n = PolyLinePointsUsed(o);
      // SelectedPt counts from 1 and the points from 0; only the selected vertex gets a filled
      // handle.
      for (Integer i = 0; i < n; ++i)
        Handle(canvas, o.Pts[static_cast<std::size_t>(i)].X, o.Pts[static_cast<std::size_t>(i)].Y,
               pass.ToolBarShown && o.SelectedPt == i + 1);
      break;
    }
    case PLine:
      canvas.SetPen(pen);
      Handle(canvas, r.Left, r.Top, true);
      Handle(canvas, r.Right, r.Bottom, true);
      break;
    case PBox:
    case PCircle:
    case PMeta: {
      canvas.SetPen(pen);
      const Integer mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
      const PlotPoint at[8] = {{r.Left, r.Top},  {mx, r.Top},     {r.Right, r.Top}, {r.Right, my},
                               {r.Right, r.Bottom}, {mx, r.Bottom}, {r.Left, r.Bottom}, {r.Left, my}};
      for (const PlotPoint& p : at) Handle(canvas, p.X, p.Y, true);
      break;
    }
    default: break;
  }
}

void DrawArrowHeads(PlotPass& pass, const PlotObjectRec& o, TColor c) {
  TPlotCanvas& canvas = pass.Canvas;
  const TPoint a{o.theRect.Left, o.theRect.Top}, b{o.theRect.Right, o.theRect.Bottom};
  auto head = [&](TPoint tail, TPoint tip) {
    const ArrowHeadShape s =
        ComputeArrowHead(tail, tip, o.Curvature, pass.Context.DeviceScale, static_cast<int>(o.ArrowHead));
    PlotPen pen = canvas.Pen();
    pen.Color = c;
    pen.Style = PlotPenStyle::Solid;
    canvas.SetPen(pen);
    // The shape is either a polygon or a dot; with neither, only the pen has changed.
    if (!s.Polygon.empty()) {
      canvas.SetBrush({s.FillWhite ? clWhite : c, PlotBrushStyle::Solid});
      std::vector<PlotPoint> pts;
      for (const TPoint& p : s.Polygon) pts.push_back({p.X, p.Y});
      canvas.Polygon(pts);
    } else if (s.DotRadius > 0) {
      canvas.SetBrush({c, PlotBrushStyle::Solid});
      const Integer d = s.DotRadius;
      canvas.Ellipse({s.DotCentre.X - d, s.DotCentre.Y - d, s.DotCentre.X + d, s.DotCentre.Y + d});
    }
  };
  // The first head sits at the right-bottom end of theRect; the second swaps tail and tip.
  head(a, b);
  if (!o.SingleArrow) head(b, a);
}

void DrawPolyLine(PlotPass& pass, const PlotObjectRec& o, TColor c) {
  TPlotCanvas& canvas = pass.Canvas;
  const Integer n = PolyLinePointsUsed(o);
  if (n < 1) return;
  std::vector<PlotPoint> pts;
  pts.reserve(static_cast<std::size_t>(n));
  for (Integer i = 0; i < n; ++i) pts.push_back({o.Pts[static_cast<std::size_t>(i)].X, o.Pts[static_cast<std::size_t>(i)].Y});
  // Whatever its dotted or dashed kind, only the width follows the kind.
  PlotPen pen = canvas.Pen();
  pen.Style = PlotPenStyle::Solid;
  canvas.SetPen(pen);
  canvas.MoveTo(pts[0].X, pts[0].Y);
  // For a polyline SingleArrow tells an open line from a closed, filled polygon; it has nothing to
  // do with arrow heads here.
  if (o.SingleArrow) {
    if (o.Smooth) {
      // A Bezier chain takes 1 + 3k points: 9 points give 3 * (8 / 3) + 1 = 7, and the last two
      // are left out of the curve.
      const std::size_t used = static_cast<std::size_t>(3 * ((n - 1) / 3) + 1);
      canvas.PolyBezier(std::vector<PlotPoint>(pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(used)));
      // While editing on the screen, a dotted line through all the points shows the control
      // polygon over the curve.
      if (pass.ToolBarShown && !pass.Context.Printing && !pass.Context.CopyingPicture) {
        const PlotPen keep = canvas.Pen();
        canvas.SetPen({c, std::max<Integer>(1, Round(pass.Context.DeviceScale)), PlotPenStyle::Dot, PlotPenMode::Copy});
        canvas.MoveTo(pts[0].X, pts[0].Y);
        for (std::size_t i = 1; i < pts.size(); ++i) canvas.LineTo(pts[i].X, pts[i].Y);
        canvas.SetPen(keep);
      }
    } else {
      for (std::size_t i = 1; i < pts.size(); ++i) canvas.LineTo(pts[i].X, pts[i].Y);
    }
    return;
  }
  const PlotBrush keepBrush = canvas.Brush();
  const PlotPen keepPen = canvas.Pen();
  PlotBrush brush{PolygonFill(pass, o), FillStyle(o.FillStyleNo)};
  // Only a solid fill turns white in print without colour; hatching keeps the colour chosen.
  if (pass.Context.Printing && !pass.Context.PrintColor && brush.Style == PlotBrushStyle::Solid) brush.Color = clWhite;
  canvas.SetBrush(brush);
  // NotXor combines the polygon with what is already drawn, so the curves beneath still show
  // through.
  pen.Mode = o.isTransparent ? PlotPenMode::NotXor : PlotPenMode::Copy;
  canvas.SetPen(pen);
  canvas.Polygon(pts);
  canvas.SetBrush(keepBrush);
  canvas.SetPen(keepPen);
}

void DrawShape(PlotPass& pass, const PlotObjectRec& o, TColor c) {
  TPlotCanvas& canvas = pass.Canvas;
  const PlotBrush keepBrush = canvas.Brush();
  const PlotPen keepPen = canvas.Pen();
  PlotPen pen = keepPen;
  pen.Mode = o.isTransparent ? PlotPenMode::NotXor : PlotPenMode::Copy;
  // Line kinds differ here from those of PLine: 4 draws no outline at all, where a line would be
  // dashed.
  if (o.LineNo == 3) pen.Style = PlotPenStyle::Dot;
  else if (o.LineNo == 4) pen.Style = PlotPenStyle::Clear;
  else pen.Style = PlotPenStyle::Solid;
  pen.Color = c;
  canvas.SetPen(pen);
  canvas.SetBrush({Shown(pass, o.FillColor), FillStyle(o.FillStyleNo)});
  const PlotRect r = Ordered(o.theRect);
  if (o.ObjectType == PCircle) canvas.Ellipse(r);
  else if (o.Curvature > 0) canvas.RoundRect(r, o.Curvature, o.Curvature);
  else canvas.Rectangle(r);
  canvas.SetBrush(keepBrush);
  canvas.SetPen(keepPen);
}

void DrawPicture(PlotPass& pass, const PlotObjectRec& o) {
  TPlotCanvas& canvas = pass.Canvas;
  const PlotRect ordered = Ordered(o.theRect);
  const Extended s = pass.Context.DeviceScale;
  // The corner is used as it stands and only the size is scaled: 100 wide at scale 6 becomes 600.
  const PlotRect r{ordered.Left, ordered.Top, ordered.Left + Round((ordered.Right - ordered.Left) * s),
                   ordered.Top + Round((ordered.Bottom - ordered.Top) * s)};
  if (canvas.DrawPicture(r, o.Picture)) return;
  // Old documents' metafiles and unreadable bytes: a frame with a cross
  // marks the place; the bytes stay in the object for saving.
  const PlotPen keepPen = canvas.Pen();
  const PlotBrush keepBrush = canvas.Brush();
  canvas.SetPen({0x808080, 1, PlotPenStyle::Solid, PlotPenMode::Copy});
  canvas.SetBrush({clWhite, PlotBrushStyle::Clear});
  canvas.Rectangle(r);
  canvas.MoveTo(r.Left, r.Top);
  canvas.LineTo(r.Right - 1, r.Bottom - 1);
  canvas.MoveTo(r.Left, r.Bottom - 1);
  canvas.LineTo(r.Right - 1, r.Top);
  canvas.SetPen(keepPen);
  canvas.SetBrush(keepBrush);
}

}  // namespace

Integer ObjectPenWidth(Integer lineNo, Extended deviceScale, Integer keep) {
  if (lineNo < 0 || lineNo > 8) return keep;
  const Boolean thick = lineNo == 2 || lineNo == 5 || lineNo == 6 || lineNo == 8;
  // Up to scale 2 the width is 1 or 2 pixels whatever the scale; above it the scale multiplies, so
  // at scale 6 kind 2 gives 12 and kind 1 gives 6.
  if (deviceScale > 2) return Round((thick ? 2 : 1) * deviceScale);
  return thick ? 2 : 1;
}

Integer PolyLinePointsUsed(const PlotObjectRec& o) {
  // NPts 600 with 450 points held gives 500, then 450; a negative count gives 0, so callers can
  // index Pts below the result.
  const Integer n = std::clamp<Integer>(o.NPts, 0, PlotPolyLineMaxPoints);
  return std::min<Integer>(n, static_cast<Integer>(o.Pts.size()));
}

void DrawPlotObject(PlotPass& pass, const PlotObjectRec& o, const PlotRect& plotArea) {
  TPlotCanvas& canvas = pass.Canvas;
  // Set for each object, since the one before may have left a clip region.
  if (o.IsZoomPlotObj) canvas.ClipRect(plotArea);
  else canvas.NoClip();
  const TColor c = Shown(pass, o.LineColor);
  PlotPen pen = canvas.Pen();
  pen.Color = c;
  pen.Style = PlotPenStyle::Solid;
  pen.Mode = PlotPenMode::Copy;
  // The current width goes in as keep, so a LineNo outside 0..8 inherits the width already on the
  // canvas.
  pen.Width = ObjectPenWidth(o.LineNo, pass.Context.DeviceScale, pen.Width);
  canvas.SetPen(pen);
  canvas.SetBrush({canvas.Brush().Color, PlotBrushStyle::Clear});
  const SmallRect& r = o.theRect;
  switch (o.ObjectType) {
    case PLine:
      if (o.LineNo == 1 || o.LineNo == 2) {
        canvas.MoveTo(r.Left, r.Top);
        canvas.LineTo(r.Right, r.Bottom);
      } else if (o.LineNo >= 3 && o.LineNo <= 8) {
        pen.Style = o.LineNo >= 7 ? PlotPenStyle::DashDot
                    : (o.LineNo == 4 || o.LineNo == 6) ? PlotPenStyle::Dash
                                                       : PlotPenStyle::Dot;
        canvas.SetPen(pen);
        // A fresh state starts the pattern at the line's first corner rather than carrying on from
        // an earlier object.
        DashState dash;
        DrawDottedLine(canvas, {r.Left, r.Top}, {r.Right, r.Bottom}, dash, pass.Context.DeviceScale);
        pen.Style = PlotPenStyle::Solid;
        canvas.SetPen(pen);
      }
      break;
    case PBox:
    case PCircle: DrawShape(pass, o, c); break;
    case PMeta: DrawPicture(pass, o); break;
    case PPolyLine: DrawPolyLine(pass, o, c); break;
    // An unknown type leaves before the extent box and the handles are touched.
    default: return;
  }
  FillPlotMinMax(pass, r.Left, r.Top);
  FillPlotMinMax(pass, r.Right, r.Bottom);
  canvas.SetBrush({o.LineColor, PlotBrushStyle::Solid});
  // Heads come after the shaft so that they cover its end.
  if (o.ObjectType == PLine && o.ArrowHead != ArrowHeadType::none) DrawArrowHeads(pass, o, c);
  // Handles come last, above the object, and stay out of print and copied pictures.
  if (o.Selected && !pass.Context.Printing && !pass.Context.CopyingPicture) DrawHandles(pass, o, c);
}

void DrawPlotObjects(PlotPass& pass, MultiplePlotRec& plot, const PlotRect& area) {
  if (plot.PlotObjectList.empty()) return;
  TPlotCanvas& canvas = pass.Canvas;
  if (!pass.Context.CopyingPicture) PenNormal(canvas);
  for (const auto& o : plot.PlotObjectList) {
    // Empty entries are skipped, as are objects marked AnimateSkip while an animation runs.
    if (!o || (pass.Animating && o->AnimateSkip)) continue;
    DrawPlotObject(pass, *o, area);
  }
  // A zoomed object at the end of the list would otherwise leave its clip region on what is drawn
  // next.
  canvas.NoClip();
  if (!pass.Context.CopyingPicture) PenNormal(canvas);
}
