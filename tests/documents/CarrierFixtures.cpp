#include "CarrierFixtures.h"

#include <gtest/gtest.h>

namespace carrier_fixtures {


void Rect(BinaryWriter& w, SmallInt l, SmallInt t, SmallInt r, SmallInt b) {
  w.WriteSmallInt(l);
  w.WriteSmallInt(t);
  w.WriteSmallInt(r);
  w.WriteSmallInt(b);
}

// A diagram record: 75 bytes and Len + 1 text bytes.
void DiagramRecord(BinaryWriter& w, Byte textType, SmallInt windowNo, const std::string& text,
                   Integer dropDown, SmallInt nDropDown) {
  const std::size_t start = w.Size();
  w.WriteByte(textType);
  w.WriteSmallInt(3);          // VarNo
  w.WriteSmallInt(0);          // DropDownIndex
  w.WriteInteger(dropDown);
  w.WriteExtended(0);
  Rect(w, 10, 20, 30, 40);
  Rect(w, 1, 0, 0, 0);
  w.WriteZeros(49 - 35);       // VarNo_Left .. Justification
  w.WriteZeros(6);             // Opaque .. Orientation
  w.WriteZeros(6);             // VarNameWidth, UnitsWidth, Angle
  w.WriteSmallInt(windowNo);
  w.WriteSmallInt(0);          // AlignID
  w.WriteSmallInt(nDropDown);
  w.WriteZeros(2);             // Hidden, Selected
  w.WriteSmallInt(0);          // FileNo
  w.WriteSmallInt(0);          // HideVarNo
  ASSERT_EQ(w.Size() - start, 73u);
  w.WriteSmallInt(static_cast<SmallInt>(text.size()));
  w.WriteByte(static_cast<Byte>(text.size()));
  w.WriteBytes(text.data(), text.size());
}

// A drop-down string record: Len = L + 1, then L + 2 bytes.
void DropDownString(BinaryWriter& w, const std::string& line) {
  w.WriteByte(0);
  w.WriteZeros(60);
  w.WriteSmallInt(0);
  w.WriteZeros(4);
  w.WriteBoolean(true);
  w.WriteBoolean(false);
  w.WriteZeros(4);
  w.WriteSmallInt(static_cast<SmallInt>(line.size() + 1));
  w.WriteByte(static_cast<Byte>(line.size()));
  w.WriteBytes(line.data(), line.size());
  w.WriteByte(0x7E);
}

void PictureBlock(BinaryWriter& w, Integer size) {
  w.WriteInteger(16);
  w.WriteSmallInt(8);
  w.WriteSmallInt(400);
  w.WriteSmallInt(300);
  w.WriteSmallInt(0x1234);
  w.WriteInteger(size);
  for (Integer i = 0; i < size; ++i) w.WriteByte(static_cast<Byte>(i));
}

// An object record of 115 bytes.
void ObjectRecord(BinaryWriter& w, Byte kind, SmallInt windowNo, Cardinal groupList) {
  const std::size_t start = w.Size();
  w.WriteByte(kind);
  w.WriteSmallInt(kind == 0 ? 2 : 0);  // LineNo
  w.WriteZeros(57 - 3);
  w.WriteSmallInt(windowNo);
  w.WriteZeros(95 - 59);
  w.WriteSingle(1.0f);
  w.WriteZeros(4);                      // aRichEd
  w.WriteCardinal(groupList);
  w.WriteZeros(8);
  ASSERT_EQ(w.Size() - start, 115u);
}

void SizedBytes(BinaryWriter& w, const std::string& bytes) {
  w.WriteInteger(static_cast<Integer>(bytes.size()));
  w.WriteBytes(bytes.data(), bytes.size());
}

// A 524-byte curve record with the fields the walk looks at.
void CurveRecord(BinaryWriter& w, SmallInt nPts, SmallInt tableNo, bool uncX, bool uncY, bool mUnc,
                 SmallInt errorBarX, SmallInt plotNo) {
  Byte rec[524] = {};
  auto put16 = [&](std::size_t off, SmallInt v) {
    rec[off] = static_cast<Byte>(v);
    rec[off + 1] = static_cast<Byte>(static_cast<Word>(v) >> 8);
  };
  put16(0, nPts);
  rec[141] = uncX ? 0x40 : 0;
  rec[145] = uncY ? 0x40 : 0;
  put16(149, tableNo);
  put16(153, plotNo);
  put16(236, errorBarX);
  rec[244] = mUnc ? 0x50 : 0;
  w.WriteBytes(rec, sizeof rec);
}

void Points(BinaryWriter& w, SmallInt nPts) {
  for (SmallInt i = 0; i < nPts; ++i) w.WriteExtended(i * 1.5L);
}

BinaryWriter PlotsFixture() {
  BinaryWriter w;
  w.WriteSmallInt(2);   // two plots; the second has no curve with points
  // Curve A from the Parametric table: first uncertainty block without its
  // size, the second with it. Curve B from a Lookup table: its block with the
  // size; its X error bar is off, so only Y would count, and Y is set.
  w.WriteSmallInt(5);
  w.WriteInteger(524);
  CurveRecord(w, 3, 1, true, true, true);
  Points(w, 3);
  Points(w, 3);
  CurveRecord(w, 3, 1, true, true, true, 0, -1);
  Points(w, 3);
  Points(w, 3);
  w.WriteInteger(524);
  CurveRecord(w, 3, 1, true, true, true, 0, -1);
  Points(w, 3);
  Points(w, 3);
  w.WriteInteger(524);
  CurveRecord(w, 2, 2, true, true, false, -9999);
  Points(w, 2);
  Points(w, 2);
  w.WriteInteger(524);
  CurveRecord(w, 2, 2, true, true, false, -9999, -2);
  Points(w, 2);
  Points(w, 2);
  // Texts: one item and the caption record.
  w.WriteSmallInt(2);
  w.WriteZeros(2 * 152);
  // Objects: a polyline and a picture.
  w.WriteSmallInt(2);
  ObjectRecord(w, 9);
  SizedBytes(w, std::string(4000, '\x01'));
  ObjectRecord(w, 3);
  SizedBytes(w, "PICTURE");
  w.WriteInteger(423);
  w.WriteZeros(423);
  // The second plot: BlockCount 0, nothing more.
  w.WriteSmallInt(0);
  return w;
}

BinaryWriter DiagramFixture() {
  BinaryWriter w;
  PictureBlock(w, 5);
  w.WriteSmallInt(9);
  DiagramRecord(w, 11, 0, "Calculate");
  DiagramRecord(w, 1, 0, "1", 1, 2);      // an input with a two-line drop-down list
  DropDownString(w, "abc");
  DropDownString(w, "x//1.5");
  DiagramRecord(w, 0, -1, "Pump");        // hot area
  DiagramRecord(w, 0, -3, "Go\x01Up");    // child buttons
  DiagramRecord(w, 0, -2, "M_1.WMF");     // child picture and its block
  PictureBlock(w, 12);
  DiagramRecord(w, 11, 1, "Calculate");   // child window header
  DiagramRecord(w, 7, 0, "Link\x01other.zov");  // a link button
  return w;
}

BinaryWriter ObjectsFixture() {
  BinaryWriter w;
  w.WriteSmallInt(6);
  // A group with its member list: two objects, marker, one text item.
  ObjectRecord(w, 11, 0, 0x1000);
  w.WriteInteger(4);
  for (Integer m : {1, 2, 88, 0}) w.WriteInteger(m);
  // A picture holding a nested list: a box, a separator and a text item
  // with one drop-down line (not counted), then its own picture bytes.
  ObjectRecord(w, 3, 0, 0x2000);
  w.WriteSmallInt(3);
  ObjectRecord(w, 1);
  ObjectRecord(w, 4);
  DiagramRecord(w, 1, 0, "1", 1, 1);
  DropDownString(w, "only");
  SizedBytes(w, "METAFILE");
  // A polyline.
  ObjectRecord(w, 9);
  SizedBytes(w, std::string(4000, '\x03'));
  // The report text.
  ObjectRecord(w, 5, -999);
  SizedBytes(w, "{\\rtf1 report}");
  // A check box and a radio group of two buttons.
  ObjectRecord(w, 7);
  SizedBytes(w, std::string("Check\0", 6));
  SizedBytes(w, "");
  SizedBytes(w, "X=1\r\nCALL A");
  ObjectRecord(w, 8);
  SizedBytes(w, std::string("Group\0", 6));
  w.WriteInteger(2);
  SizedBytes(w, std::string("One\0", 4));
  SizedBytes(w, "Y=1");
  SizedBytes(w, std::string("Two\0", 4));
  SizedBytes(w, "Y=2");
  return w;
}

}  // namespace carrier_fixtures
