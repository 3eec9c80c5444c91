#include "diagram/ui/DiagramPainter.h"

#include <QPainter>

#include "diagram/DiagramItems.h"

void PaintDiagram(QPainter& painter, const TDiagramLists& lists, const DiagramPaintContext& ctx) {
  DrawObjects(painter, lists, ctx);
  for (const auto& t : lists.TextList)
    if (t && t->WindowNo == ctx.WindowNo) DrawTextItem(painter, *t, ctx);
}

void DrawObjects(QPainter& painter, const TDiagramLists& lists, const DiagramPaintContext& ctx) {
  for (const auto& o : lists.ObjectList)
    if (o && o->WindowNo == ctx.WindowNo) DrawObject(painter, *o, ctx);
}

void DrawObject(QPainter&, const PlotObjectRec&, const DiagramPaintContext&) {}

void DrawTextItem(QPainter&, const DiagramTextRec&, const DiagramPaintContext&) {}

std::string TextItemDisplayText(const DiagramTextRec& item, const DiagramPaintContext&) {
  return item.theText.str();
}

QRect TextItemBounds(const DiagramTextRec& item, const DiagramPaintContext&) {
  return QRect(item.theRect.Left, item.theRect.Top, 0, 0);
}

QRect DiagramExtent(const TDiagramLists&, const DiagramPaintContext&) { return QRect(); }
