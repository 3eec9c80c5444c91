// The paste readers of the plot-item clipboard blocks: the input is one
// block, pasted as texts and as objects into a plot that already holds an
// item of each kind. A paste either adds every item the block announces,
// each sound, or refuses and adds none.
#include <string>
#include <vector>

#include "diagram/records/PlotObjects.h"
#include "fuzz/FuzzCore.h"
#include "plots/PlotItemClipboard.h"

namespace fuzz {

namespace {

std::unique_ptr<PlotObjectRec> Object(PlotObjecttype type, SmallRect r) {
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = type;
  o->theRect = r;
  o->Selected = true;
  return o;
}

// Gives the plot one text and one object, which is why the target expects 1 plus the announced
// count after a paste.
void FillPlot(MultiplePlotRec& p, Boolean selected) {
  auto t = std::make_unique<PlotTextRec>();
  t->theText = "T = 300 [K]";
  t->theText80 = "T";
  t->theRect = {20, 30, 90, 45};
  t->Selected = selected;
  p.PlotTextList.push_back(std::move(t));
  auto box = Object(PBox, {10, 10, 60, 40});
  box->Selected = selected;
  p.PlotObjectList.push_back(std::move(box));
}

// The smallest metafile that is whole: an 88-byte header record, whose stated file length is 108,
// and a 20-byte end record (type 14).
std::string Emf() {
  std::string e(108, '\0');
  // Writes the value low byte first, whatever the byte order of the machine.
  auto put = [&e](std::size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i) e[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(0, 1);
  put(4, 88);
  put(40, 0x464D4520);
  put(48, 108);
  put(88, 14);
  put(92, 20);
  return e;
}

}  // namespace

std::vector<std::string> PlotItemClipboardSeeds() {
  MultiplePlotRec p;
  FillPlot(p, true);
  p.PlotObjectList.push_back(Object(PCircle, {5, 5, 25, 25}));
  auto poly = Object(PPolyLine, {});
  poly->NPts = 3;
  // The point array has its full length although only three points count; the target asks the same
  // of each pasted polyline. Point 0 stays at the origin.
  poly->Pts.assign(PolyLinePointCount, TPoint{});
  poly->Pts[1] = {40, 50};
  poly->Pts[2] = {-20, 70};
  p.PlotObjectList.push_back(std::move(poly));
  auto pic = Object(PMeta, {0, 0, 30, 20});
  const std::string emf = Emf();
  pic->Picture.assign(emf.begin(), emf.end());
  p.PlotObjectList.push_back(std::move(pic));
  // Pictures kept as SVG and as PNG travel with their stated length.
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='6'><rect width='4' height='3'/></svg>";
  auto vector = Object(PMeta, {40, 40, 48, 46});
  vector->Picture.assign(svg.begin(), svg.end());
  p.PlotObjectList.push_back(std::move(vector));
  // Both lengths are given because the second piece starts with zero bytes, where a plain C string
  // would end. The picture is only the PNG signature and the start of its first chunk.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
  auto bitmap = Object(PMeta, {50, 50, 52, 52});
  bitmap->Picture.assign(png.begin(), png.end());
  p.PlotObjectList.push_back(std::move(bitmap));
  const PlotClipBlocks all = CopyPlotItems(p);
  // With the objects gone, the second copy is made from a plot that holds a text alone.
  p.PlotObjectList.clear();
  const PlotClipBlocks texts = CopyPlotItems(p);
  return {std::string(all.Texts.begin(), all.Texts.end()), std::string(all.Items.begin(), all.Items.end()),
          std::string(texts.Texts.begin(), texts.Texts.end())};
}

Result PlotItemClipboardTarget(const std::string& bytes) {
  const std::vector<Byte> block(bytes.begin(), bytes.end());
  // A block too short for both counts keeps -1, so a paste that accepts it is reported: the
  // expected size would be 1 - 1 = 0, while the plot started with one item.
  Integer announcedTexts = -1, announcedObjects = -1;
  if (block.size() >= 8) {
    // The counts are stored low byte first. The top byte is made unsigned before its shift, as a
    // byte of 128 or more shifted by 24 would not fit a signed int.
    announcedTexts = static_cast<Integer>(block[0] | block[1] << 8 | block[2] << 16 | static_cast<unsigned>(block[3]) << 24);
    announcedObjects = static_cast<Integer>(block[4] | block[5] << 8 | block[6] << 16 | static_cast<unsigned>(block[7]) << 24);
  }
  bool any = false;
  // Each setting gets a fresh plot, so the counts of the second round do not include items pasted
  // in the first.
  for (Boolean same : {false, true}) {
    MultiplePlotRec p;
    FillPlot(p, true);
    if (PastePlotTexts(p, block, same)) {
      any = true;
      if (static_cast<Integer>(p.PlotTextList.size()) != 1 + announcedTexts) return NonFinite("text count");
    } else if (p.PlotTextList.size() != 1) {
      return NonFinite("a refused text paste added texts");
    }
    // This runs after a refusal too and covers the text that was there before, so even a refused
    // paste must clear the old selection.
    for (const auto& t : p.PlotTextList)
      if (t->Selected || t->HF != 0) return NonFinite("a text left selected or with a font");
    if (PastePlotObjects(p, block, same, 2)) {
      any = true;
      if (static_cast<Integer>(p.PlotObjectList.size()) != 1 + announcedObjects) return NonFinite("object count");
      // Index 0 is the box from FillPlot, so the checks on pasted objects start at 1. The window
      // number must be the 2 handed to the paste.
      for (std::size_t i = 1; i < p.PlotObjectList.size(); ++i) {
        const PlotObjectRec& o = *p.PlotObjectList[i];
        if (o.Selected || o.WindowNo != 2 || o.NPts < 0 || o.NPts > PolyLinePointCount)
          return NonFinite("object " + std::to_string(i));
        if (o.ObjectType == PPolyLine && o.Pts.size() != static_cast<std::size_t>(PolyLinePointCount))
          return NonFinite("polyline without its points");
        if (o.ObjectType != PMeta && !o.Picture.empty()) return NonFinite("a picture on a non-picture");
        if (o.aMetaSize != static_cast<Integer>(o.Picture.size())) return NonFinite("a picture of another size");
      }
    } else if (p.PlotObjectList.size() != 1) {
      return NonFinite("a refused object paste added objects");
    }
    if (p.PlotObjectList[0]->Selected) return NonFinite("an object left selected");
  }
  // One accepted paste out of the four tried, texts and objects under both settings, is enough to
  // count the input as accepted.
  return any ? Accepted() : Refused("block refused");
}

}  // namespace fuzz
