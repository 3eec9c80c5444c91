#include "diagram/ui/DiagramPainter.h"

DiagramPrintResult PrintDiagram(const TDiagramLists&, const DiagramPaintContext&, Boolean, QPainter*) {
  DiagramPrintResult r;
  r.Message = "Printing the diagram is not available yet.";
  return r;
}

DiagramPictureResult MakeJPG(const std::string&, Integer, const TDiagramLists&, const DiagramPaintContext&,
                             Boolean, Boolean) {
  DiagramPictureResult r;
  r.Message = "Saving the diagram as a picture is not available yet.";
  return r;
}
