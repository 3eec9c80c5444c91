// Drawing of placed formatted-equation chains on a QPainter (screen, PDF,
// pictures): texts with their sub- and superscripts, fraction bars,
// radicals, brackets, bars and the big operator signs; and the breaking of a
// chain that is wider than the printed page.
#pragma once

#include <QColor>
#include <QPainter>
#include <string>

#include "reports/formatted/FormattedItems.h"
#include "reports/ui/FormattedFontsQt.h"

struct FormattedDrawContext {
  QPainter* Painter = nullptr;  // nullptr: measure only (boxes, no drawing)
  TFormattedFonts* Fonts = nullptr;
  Integer UnitX = 1, UnitY = 1;
  Integer FontSize = 13;       // base size (96-dpi pixels)
  Integer FontHeight = 15;     // height of "Hg" in the base font, in target units
  Boolean ShowSubscripts = true;
  QColor Ink = Qt::black;
  // Set while drawing a name with a raised vertical-bar mark.
  Boolean UsedVerticalBar = false;
  // The largest X any text reached.
  Integer MaxXPos = 0;
};

// Draws one display-form text (a name or a number) with its marks at (x, y),
// the top of the text; returns the X after it.
Integer DrawUnderScoreString(FormattedDrawContext& ctx, const SItemRec& item, Integer x, Integer y);

// Draws the chain moved by (hOffset, vOffset); parenNo counts the bracket
// nesting across the parts of one equation (0 before each equation): odd
// levels draw square brackets, even levels round ones. Returns the overall
// box (the first item's box widened by 3 and 1, right edge the largest).
SItemBox DrawFormattedEqn(FormattedDrawContext& ctx, const SItemRec* chain, Integer hOffset, Integer vOffset,
                          Integer& parenNo, const SItemRec* stop = nullptr);

// Where a chain that starts at hOffset has to be cut to fit usableWidth:
// the item that begins the next line (nullptr: the whole chain fits). Cuts
// only before break items; a part with no break point is never cut.
const SItemRec* WrapPoint(const SItemRec* chain, Integer hOffset, Integer usableWidth);
