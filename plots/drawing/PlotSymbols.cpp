/*
 * Draws point markers, bars and the run marker from a table indexed by symbol number.
 * DrawPlotSymbol folds the number into the table's range, sets the pen and picks the brush, and
 * DrawShape then traces the outline with whatever pen and brush the canvas holds. Crosses and bars
 * are drawn in DrawPlotSymbol itself. The canvas keeps the changed pen and brush afterwards, apart
 * from the brush style, which a bar puts back.
 */
#include "plots/drawing/PlotSymbols.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plots/drawing/PlotCoordinates.h"

namespace {

enum class Shape { None, Circle, Square, TriangleUp, TriangleDown, ButterflyH, ButterflyV, Diamond, Cross, Bar };
enum class Fill { Open, Halo, Filled };

struct SymbolKind {
  std::string_view Name;
  Shape Form;
  Fill Style;
  PlotBrushStyle Brush;  // bars
};

// The index is the symbol number, so the order must stay: 0 is none, 1 to 7 are open, 8 to 14
// filled, and bars start at 16, which the legend code in DrawPlotTextItem relies on.
constexpr SymbolKind SymbolKinds[22] = {
    {"none", Shape::None, Fill::Open, PlotBrushStyle::Solid},
    {"open circle", Shape::Circle, Fill::Open, PlotBrushStyle::Solid},
    {"open square", Shape::Square, Fill::Open, PlotBrushStyle::Solid},
    {"open triangle (up)", Shape::TriangleUp, Fill::Open, PlotBrushStyle::Solid},
    {"open butterfly (horz)", Shape::ButterflyH, Fill::Open, PlotBrushStyle::Solid},
    {"open triangle (down)", Shape::TriangleDown, Fill::Open, PlotBrushStyle::Solid},
    {"open butterfly (vert)", Shape::ButterflyV, Fill::Open, PlotBrushStyle::Solid},
    {"open diamond", Shape::Diamond, Fill::Open, PlotBrushStyle::Solid},
    {"filled circle", Shape::Circle, Fill::Halo, PlotBrushStyle::Solid},
    {"filled square", Shape::Square, Fill::Halo, PlotBrushStyle::Solid},
    {"filled triangle (up)", Shape::TriangleUp, Fill::Halo, PlotBrushStyle::Solid},
    {"filled butterfly (horz)", Shape::ButterflyH, Fill::Filled, PlotBrushStyle::Solid},
    {"filled triangle (down)", Shape::TriangleDown, Fill::Halo, PlotBrushStyle::Solid},
    {"filled butterfly (vert)", Shape::ButterflyV, Fill::Filled, PlotBrushStyle::Solid},
    {"filled diamond", Shape::Diamond, Fill::Halo, PlotBrushStyle::Solid},
    {"x", Shape::Cross, Fill::Open, PlotBrushStyle::Solid},
    {"filled bar", Shape::Bar, Fill::Filled, PlotBrushStyle::Solid},
    {"crosshatched bar", Shape::Bar, Fill::Filled, PlotBrushStyle::DiagCross},
    {"diagonal bar (NE)", Shape::Bar, Fill::Filled, PlotBrushStyle::BDiagonal},
    {"diagonal bar (NW)", Shape::Bar, Fill::Filled, PlotBrushStyle::FDiagonal},
    {"rectangular fill bar", Shape::Bar, Fill::Filled, PlotBrushStyle::Cross},
    {"open bar", Shape::Bar, Fill::Filled, PlotBrushStyle::Clear},
};

void DrawShape(TPlotCanvas& canvas, Shape shape, Integer x, Integer y, Integer h) {
  switch (shape) {
    case Shape::Circle:
      canvas.Ellipse({x - h, y + 1 - h, x + h, y + 1 + h});
      return;
    case Shape::Square:
      canvas.Polygon({{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}});
      return;
    case Shape::TriangleUp:
      canvas.Polygon({{x, y - h}, {x - h, y + h}, {x + h, y + h}});
      return;
    case Shape::TriangleDown:
      canvas.Polygon({{x, y + h}, {x - h, y - h}, {x + h, y - h}});
      return;
    // The corners are listed so that the outline crosses itself at the centre and leaves two
    // triangles: left and right here, top and bottom for ButterflyV.
    case Shape::ButterflyH:
      canvas.Polygon({{x - h, y + h}, {x + h, y - h}, {x + h, y + h}, {x - h, y - h}});
      return;
    case Shape::ButterflyV:
      canvas.Polygon({{x - h, y - h}, {x + h, y + h}, {x - h, y + h}, {x + h, y - h}});
      return;
    case Shape::Diamond:
      canvas.Polygon({{x, y + h}, {x - h, y}, {x, y - h}, {x + h, y}});
      return;
    default:
      return;
  }
}

}  // namespace

std::string_view PlotSymbolName(int symbolNo) {
  return symbolNo >= 0 && symbolNo <= 21 ? SymbolKinds[symbolNo].Name : std::string_view();
}

void DrawPlotSymbol(const PlotDrawContext& context, TPlotCanvas& canvas, Integer x, Integer y, int symbolNo,
                    int colorNo, Integer size, Integer n, const PlotRect& rect, Integer base) {
  if (symbolNo < 0) return;
  const Extended s = context.DeviceScale;
  // The halving is in whole numbers and comes before scaling: size 7 at scale 2 gives 3 and then
  // 6, not 7.
  const Integer r = RoundOrZero((size / 2) * s);
  const Integer g = RoundOrZero(s);
  // The run marker's 99 must be kept out of the folding, or it would become 15, the x.
  if (symbolNo != RunMarkerSymbol) symbolNo = (symbolNo - 1) % 21 + 1;  // 22 is 1, 43 is 1, 0 stays
  if (context.Monochrome()) colorNo = 0;
  SetPlotPen(context, canvas, 1, colorNo);
  // Read back from the pen, so that fills match the outline colour SetPlotPen settled on.
  const TColor color = canvas.Pen().Color;

  if (symbolNo == RunMarkerSymbol) {
    // The run marker keeps its colour even on a black-and-white copy.
    PlotPen pen = canvas.Pen();
    pen.Color = ColorOfIndex(2);
    canvas.SetPen(pen);
    canvas.SetBrush({pen.Color, PlotBrushStyle::Solid});
    DrawShape(canvas, Shape::Circle, x, y, 4);
    return;
  }
  const SymbolKind& kind = SymbolKinds[symbolNo];
  switch (kind.Form) {
    case Shape::None:
      return;
    case Shape::Cross:
      canvas.MoveTo(x - r, y - r);
      canvas.LineTo(x + r + 1, y + r + 1);
      canvas.MoveTo(x + r, y - r);
      canvas.LineTo(x - r - 1, y + r + 1);
      return;
    case Shape::Bar: {
      const PlotBrush before = canvas.Brush();
      PlotPen pen = canvas.Pen();
      pen.Mode = PlotPenMode::Copy;
      canvas.SetPen(pen);
      canvas.SetBrush({color, kind.Brush});
      if (n > 0) {
        // w is half a bar's width, and size 18 fills the whole slot. With size 9, a rect 200 wide
        // and n = 10, w is 0.5 * 200 / 20 = 5: a bar 10 wide in a slot of 20.
        const Integer w = RoundOrZero(size / 18.0L * (rect.Right - rect.Left) / (2.0L * n));
        // std::clamp needs an upper bound that is not below the lower one, so a rect with Bottom
        // above Top falls back to Top.
        const Integer b = std::clamp(base, rect.Top, std::max(rect.Top, rect.Bottom));
        canvas.Polygon({{x - w, y}, {x + w, y}, {x + w, b}, {x - w, b}});
      } else {
        canvas.Polygon({{rect.Left, rect.Top + 1},
                        {rect.Right, rect.Top + 1},
                        {rect.Right, rect.Bottom - 1},
                        {rect.Left, rect.Bottom - 1}});
      }
      PlotBrush after = canvas.Brush();
      after.Style = before.Style;
      canvas.SetBrush(after);
      return;
    }
    default:
      break;
  }
  switch (kind.Style) {
    case Fill::Open:
      // The white inside hides the curve that runs under an open symbol.
      canvas.SetBrush({clWhite, PlotBrushStyle::Solid});
      DrawShape(canvas, kind.Form, x, y, r);
      return;
    // A white copy one screen pixel larger goes first, so the filled symbol stands clear of what
    // lies under it. The saved pen must come back before the coloured shape is drawn.
    case Fill::Halo: {
      const PlotPen pen = canvas.Pen();
      PlotPen white = pen;
      white.Color = clWhite;
      canvas.SetPen(white);
      canvas.SetBrush({clWhite, PlotBrushStyle::Solid});
      DrawShape(canvas, kind.Form, x, y, r + g);
      canvas.SetPen(pen);
      canvas.SetBrush({color, PlotBrushStyle::Solid});
      DrawShape(canvas, kind.Form, x, y, r);
      return;
    }
    case Fill::Filled:
      canvas.SetBrush({color, PlotBrushStyle::Solid});
      DrawShape(canvas, kind.Form, x, y, r);
      return;
  }
}
