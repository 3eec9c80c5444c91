/*
 * Checks copying, cutting and pasting of selected plot texts and objects through byte blocks. The
 * helpers build a plot in memory, CopyPlotItems or CutPlotItems turns its selected items into a
 * texts block and an items block, and the paste functions read these into a second plot whose
 * records are then compared. Both blocks open with two 32-bit counts, texts then objects, and the
 * tests work out sizes and offsets by hand from that layout. The last test damages good blocks one
 * field at a time and expects the target plot to stay as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/BinaryStream.h"
#include "core/DisplayNames.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotItemClipboard.h"

namespace {

// A minimal enhanced-metafile image: the 88-byte header and an end record.
std::vector<Byte> SmallEmf() {
  // The fields land at fixed offsets that the faulty-block test overwrites: 4 + 4 + 32 puts the
  // signature at byte 40, and the total length follows at byte 48.
  BinaryWriter w;
  w.WriteCardinal(1);
  w.WriteCardinal(88);
  w.WriteZeros(32);
  w.WriteCardinal(0x464D4520);
  w.WriteCardinal(0x10000);
  // Total length of the image: the 88-byte header plus the 20-byte end record. It has to agree
  // with the bytes really written, because a larger value here is one of the faults a paste must
  // refuse.
  w.WriteCardinal(108);
  // 52 bytes are written so far, so 36 zeros fill the header up to 88.
  w.WriteZeros(88 - 52);
  w.WriteCardinal(14);
  w.WriteCardinal(20);
  w.WriteZeros(12);
  return w.Bytes();
}

std::string Svg() { return "<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>"; }

// The signature and a few bytes: the block carries the bytes, it does not
// decode them.
std::vector<Byte> SmallPng() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}; }

// Reads a 32-bit value at a byte offset: 0 gives the number of texts in a block, 4 the number of
// objects.
Integer CountAt(const std::vector<Byte>& b, std::size_t at) {
  BinaryReader r(b);
  r.Skip(at);
  return r.ReadInteger();
}

// The list owns the record through a unique_ptr, so the returned pointer stays good while more
// items are added, until the record itself is removed. HF gets a nonzero value so that a test can
// see it come back as 0.
PlotTextRec* AddText(MultiplePlotRec& p, const char* text, SmallRect r, Boolean selected) {
  auto t = std::make_unique<PlotTextRec>();
  t->theText = text;
  t->theText80 = text;
  t->theRect = r;
  t->HF = 1234;
  t->SizeNo = 14;
  t->Selected = selected;
  p.PlotTextList.push_back(std::move(t));
  return p.PlotTextList.back().get();
}

// Ownership is as in AddText. For a polyline the rectangle passed in is replaced by the bounds of
// its three points, x from 100 to 150 and y from 180 to 260, so callers pass an empty one.
PlotObjectRec* AddObject(MultiplePlotRec& p, PlotObjecttype type, SmallRect r, Boolean selected) {
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = type;
  o->theRect = r;
  o->Selected = selected;
  o->LineColor = 0x00FF00;
  o->WindowNo = 7;
  if (type == PPolyLine) {
    o->NPts = 3;
    // The point array has its full length even though NPts is 3, since the whole buffer goes into
    // the block.
    o->Pts.assign(PolyLinePointCount, TPoint{});
    o->Pts[0] = {100, 200};
    o->Pts[1] = {150, 180};
    o->Pts[2] = {120, 260};
    o->theRect = {100, 180, 150, 260};
  }
  p.PlotObjectList.push_back(std::move(o));
  return p.PlotObjectList.back().get();
}

TEST(PlotItemClipboard, TextsAloneGiveOnlyTheTextsBlockAndPasteShiftedOnlyInTheSamePlot) {
  MultiplePlotRec src;
  AddText(src, "kept", {0, 0, 10, 10}, false);
  AddText(src, "first", {20, 30, 80, 45}, true);
  AddText(src, "second", {5, 6, 7, 8}, true);
  AddObject(src, PBox, {1, 1, 5, 5}, false);

  const PlotClipBlocks b = CopyPlotItems(src);
  EXPECT_TRUE(b.Items.empty());
  // Eight bytes of counts, then 408 bytes for each of the two selected texts, 824 in all.
  ASSERT_EQ(b.Texts.size(), 8u + 2 * 408u);
  EXPECT_EQ(CountAt(b.Texts, 0), 2);
  EXPECT_EQ(CountAt(b.Texts, 4), 0);
  EXPECT_EQ(src.PlotTextList.size(), 3u);  // a copy leaves the plot alone

  for (Boolean same : {false, true}) {
    SCOPED_TRACE(same);
    MultiplePlotRec dst;
    // Starts out selected so that the loop at the end can show that a paste also deselects what
    // was there before.
    AddText(dst, "there", {0, 0, 1, 1}, true);
    ASSERT_TRUE(PastePlotTexts(dst, b.Texts, same));
    ASSERT_EQ(dst.PlotTextList.size(), 3u);
    const PlotTextRec& t = *dst.PlotTextList[1];
    // Pasting into the plot the texts came from moves them by 10 both ways, so they don't cover
    // the originals; in another plot they keep their place.
    const SmallInt d = same ? 10 : 0;
    EXPECT_EQ(t.theText.view(), "first");
    EXPECT_EQ(t.theText80.view(), "first");
    EXPECT_EQ(t.theRect, (SmallRect{static_cast<SmallInt>(20 + d), static_cast<SmallInt>(30 + d),
                                    static_cast<SmallInt>(80 + d), static_cast<SmallInt>(45 + d)}));
    EXPECT_EQ(t.SizeNo, 14);
    EXPECT_EQ(t.HF, 0);
    EXPECT_EQ(dst.PlotTextList[2]->theText.view(), "second");
    for (const auto& x : dst.PlotTextList) EXPECT_FALSE(x->Selected);
  }
}

TEST(PlotItemClipboard, ObjectsAloneGiveTheItemsBlockWithNoTexts) {
  MultiplePlotRec src;
  AddText(src, "not selected", {0, 0, 10, 10}, false);
  PlotObjectRec* box = AddObject(src, PBox, {10, 20, 50, 60}, true);
  // The lock must be gone from the pasted box but still be set on this one, so it can't be dropped
  // by changing the source record.
  box->Locked = true;
  AddObject(src, PCircle, {0, 0, 3, 3}, false);
  AddObject(src, PPolyLine, {}, true);

  const PlotClipBlocks b = CopyPlotItems(src);
  EXPECT_TRUE(b.Texts.empty());
  // Two object heads of 115 bytes, plus 4000 bytes for the polyline's full point buffer, whatever
  // its NPts says.
  ASSERT_EQ(b.Items.size(), 8u + 115u + 115u + 4000u);
  EXPECT_EQ(CountAt(b.Items, 0), 0);
  EXPECT_EQ(CountAt(b.Items, 4), 2);
  EXPECT_TRUE(box->Locked);

  for (Boolean same : {false, true}) {
    SCOPED_TRACE(same);
    MultiplePlotRec dst;
    ASSERT_TRUE(PastePlotObjects(dst, b.Items, same, 3));
    ASSERT_EQ(dst.PlotObjectList.size(), 2u);
    const PlotObjectRec& o = *dst.PlotObjectList[0];
    const SmallInt d = same ? 10 : 0;
    EXPECT_EQ(o.ObjectType, PBox);
    EXPECT_EQ(o.theRect, (SmallRect{static_cast<SmallInt>(10 + d), static_cast<SmallInt>(20 + d),
                                    static_cast<SmallInt>(50 + d), static_cast<SmallInt>(60 + d)}));
    EXPECT_FALSE(o.Locked);
    EXPECT_FALSE(o.Selected);
    // The source had WindowNo 7; the pasted object takes the number handed to PastePlotObjects.
    EXPECT_EQ(o.WindowNo, 3);
    EXPECT_EQ(o.LineColor, 0x00FF00);
    // A polyline moves by 5 in any plot, its rectangle following its points.
    const PlotObjectRec& p = *dst.PlotObjectList[1];
    ASSERT_EQ(p.ObjectType, PPolyLine);
    ASSERT_EQ(p.Pts.size(), static_cast<std::size_t>(PolyLinePointCount));
    EXPECT_EQ(p.NPts, 3);
    EXPECT_EQ(p.Pts[0].X, 105);
    EXPECT_EQ(p.Pts[0].Y, 205);
    EXPECT_EQ(p.Pts[2].Y, 265);
    // Only the first NPts points move, so the unused rest of the buffer stays at zero.
    EXPECT_EQ(p.Pts[3].X, 0);
    EXPECT_EQ(p.theRect, (SmallRect{105, 185, 155, 265}));
  }
}

TEST(PlotItemClipboard, BothKindsGiveBothBlocksAndACutTakesTheSelectedItems) {
  MultiplePlotRec src;
  AddText(src, "a", {0, 0, 10, 10}, true);
  AddText(src, "b", {0, 0, 10, 10}, false);
  AddText(src, "c", {0, 0, 10, 10}, true);
  AddObject(src, PLine, {0, 0, 9, 9}, false);
  PlotObjectRec* pic = AddObject(src, PMeta, {40, 40, 90, 70}, true);
  pic->Picture = SmallEmf();
  pic->MetaImage = 0xDEADBEEF;
  const std::string svg = Svg();
  AddObject(src, PMeta, {0, 0, 4, 4}, true)->Picture.assign(svg.begin(), svg.end());
  const std::vector<Byte> png = SmallPng();
  AddObject(src, PMeta, {5, 6, 7, 8}, true)->Picture = png;
  // Bytes of no picture format this program keeps stay where they are.
  const std::string other = "GIF89a....";
  AddObject(src, PMeta, {1, 1, 2, 2}, true)->Picture.assign(other.begin(), other.end());

  const PlotClipBlocks b = CutPlotItems(src);
  ASSERT_EQ(b.Texts.size(), 8u + 2 * 408u);
  // The items block repeats the whole texts block and then appends three object heads, each
  // followed by its picture bytes. The fourth selected picture adds nothing.
  ASSERT_EQ(b.Items.size(), b.Texts.size() + 3 * 115u + 108u + svg.size() + png.size());
  EXPECT_TRUE(std::equal(b.Texts.begin(), b.Texts.end(), b.Items.begin()));
  // The object count is 3 even in the texts block, which holds no objects, because both blocks
  // share the same opening bytes.
  EXPECT_EQ(CountAt(b.Texts, 4), 3);
  ASSERT_EQ(src.PlotTextList.size(), 1u);
  EXPECT_EQ(src.PlotTextList[0]->theText.view(), "b");
  // The unselected line stays, and so does the selected picture that could not be written to the
  // block: a cut removes only what it has copied.
  ASSERT_EQ(src.PlotObjectList.size(), 2u);
  EXPECT_EQ(src.PlotObjectList[0]->ObjectType, PLine);
  EXPECT_EQ(src.PlotObjectList[1]->Picture.size(), other.size());

  MultiplePlotRec dst;
  ASSERT_TRUE(PastePlotTexts(dst, b.Texts, false));
  ASSERT_TRUE(PastePlotObjects(dst, b.Items, false, 1));
  EXPECT_EQ(dst.PlotTextList.size(), 2u);
  // Each picture comes back as a picture with its own bytes.
  ASSERT_EQ(dst.PlotObjectList.size(), 3u);
  EXPECT_EQ(dst.PlotObjectList[0]->Picture, SmallEmf());
  EXPECT_EQ(dst.PlotObjectList[0]->theRect, (SmallRect{40, 40, 90, 70}));
  EXPECT_EQ(dst.PlotObjectList[1]->ObjectType, PMeta);
  EXPECT_EQ(std::string(dst.PlotObjectList[1]->Picture.begin(), dst.PlotObjectList[1]->Picture.end()), svg);
  EXPECT_EQ(dst.PlotObjectList[1]->aMetaSize, static_cast<Integer>(svg.size()));
  EXPECT_EQ(dst.PlotObjectList[2]->Picture, png);
  EXPECT_EQ(dst.PlotObjectList[2]->theRect, (SmallRect{5, 6, 7, 8}));
  // A texts block is no items block: it carries no object.
  EXPECT_FALSE(PastePlotObjects(dst, b.Texts, false, 1));
}

TEST(PlotItemClipboard, AFaultyBlockPastesNothing) {
  MultiplePlotRec src;
  AddText(src, "t", {0, 0, 10, 10}, true);
  AddObject(src, PBox, {0, 0, 10, 10}, true);
  AddObject(src, PPolyLine, {}, true);
  PlotObjectRec* pic = AddObject(src, PMeta, {0, 0, 10, 10}, true);
  pic->Picture = SmallEmf();
  const std::string svg = Svg();
  AddObject(src, PMeta, {0, 0, 10, 10}, true)->Picture.assign(svg.begin(), svg.end());
  const PlotClipBlocks good = CopyPlotItems(src);
  // Start of each item in the items block: the text at 8, the box at 416, the polyline at 531, the
  // metafile at 4646 and the SVG at 4869. The size check below fails first if the layout or the
  // order of the AddObject calls changes, before the cases can damage the wrong bytes.
  const std::size_t text0 = 8, box = 8 + 408, poly = box + 115, meta = poly + 115 + 4000, svgAt = meta + 115 + 108;
  ASSERT_EQ(good.Items.size(), svgAt + 115 + svg.size());

  // Goes through BinaryWriter so that the value has the same byte order as the block.
  auto put32 = [](std::vector<Byte>& b, std::size_t at, Integer v) {
    BinaryWriter w;
    w.WriteInteger(v);
    std::memcpy(b.data() + at, w.Bytes().data(), 4);
  };
  // Writes the low byte first.
  auto put16 = [](std::vector<Byte>& b, std::size_t at, SmallInt v) {
    b[at] = static_cast<Byte>(v & 0xFF);
    b[at + 1] = static_cast<Byte>((v >> 8) & 0xFF);
  };
  // The sum is 29, the offset of the point count from the start of an object head. The next two
  // offsets count back from the head's end: 111 and 107.
  constexpr std::size_t NPtsAt = 1 + 2 + 2 + 8 + 4 + 4 + 8;  // within an object head
  constexpr std::size_t MetaAt = 115 - 4;
  constexpr std::size_t MetaSizeAt = 115 - 8;
  struct Case {
    const char* what;
    Boolean textsBlock;
    std::function<void(std::vector<Byte>&)> spoil;
  };
  // Each case breaks one field. Some sit just past a limit: the block holds four objects and 5 are
  // claimed, or a polyline has 501 points where the buffer takes 500. In the last case 32765 still
  // fits 16 bits, but the shift of 5 makes it 32770, beyond 32767. The lambdas refer to the local
  // offsets, so they must be run inside this test.
  const std::vector<Case> cases = {
      {"more texts than the block holds", true, [&](auto& b) { put32(b, 0, 2); }},
      {"no text", true, [&](auto& b) { put32(b, 0, 0); }},
      {"negative text count", true, [&](auto& b) { put32(b, 0, -1); }},
      {"text length byte beyond 80", true, [&](auto& b) { b[text0] = 81; }},
      {"more objects than the block holds", false, [&](auto& b) { put32(b, 4, 5); }},
      {"huge object count", false, [&](auto& b) { put32(b, 4, 0x7FFFFFFF); }},
      {"negative text count before the objects", false, [&](auto& b) { put32(b, 0, -1); }},
      {"unknown object kind", false, [&](auto& b) { b[box] = 200; }},
      {"a group", false, [&](auto& b) { b[box] = PGroup; }},
      {"polyline of 501 points", false, [&](auto& b) { put16(b, poly + NPtsAt, 501); }},
      {"polyline of one point", false, [&](auto& b) { put16(b, poly + NPtsAt, 1); }},
      {"negative point count", false, [&](auto& b) { put16(b, box + NPtsAt, -3); }},
      {"picture announced on a polyline", false, [&](auto& b) { put32(b, poly + MetaAt, 1); }},
      {"picture that is no metafile", false, [&](auto& b) { b[meta + 115 + 40] = 'X'; }},
      {"picture longer than the block", false, [&](auto& b) { put32(b, meta + 115 + 48, 4000); }},
      {"SVG longer than the block", false, [&](auto& b) { put32(b, svgAt + MetaSizeAt, int(svg.size()) + 1); }},
      {"SVG of no bytes", false, [&](auto& b) { put32(b, svgAt + MetaSizeAt, 0); }},
      {"picture bytes of no known kind", false, [&](auto& b) { b[svgAt + 115 + 1] = 'Q'; }},
      {"cut short in the point buffer", false, [&](auto& b) { b.resize(poly + 115 + 100); }},
      {"polyline point beyond 16 bits", false, [&](auto& b) { put32(b, poly + 115, 32765); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that faults don't add up.
    std::vector<Byte> bad = c.textsBlock ? good.Texts : good.Items;
    c.spoil(bad);
    for (Boolean same : {false, true}) {
      MultiplePlotRec dst;
      // With one text and one object already there, a paste that fails halfway shows up as a
      // changed count.
      AddText(dst, "there", {0, 0, 1, 1}, true);
      AddObject(dst, PLine, {0, 0, 1, 1}, false);
      if (c.textsBlock) EXPECT_FALSE(PastePlotTexts(dst, bad, same));
      else EXPECT_FALSE(PastePlotObjects(dst, bad, same, 1));
      EXPECT_EQ(dst.PlotTextList.size(), 1u);
      EXPECT_EQ(dst.PlotObjectList.size(), 1u);
    }
  }
  MultiplePlotRec dst;
  // Neither input is long enough for the two counts, which need eight bytes.
  EXPECT_FALSE(PastePlotTexts(dst, {}, false));
  EXPECT_FALSE(PastePlotObjects(dst, {1, 0, 0}, false, 1));
  EXPECT_TRUE(dst.PlotTextList.empty() && dst.PlotObjectList.empty());
}

}  // namespace
