/*
 * Reads and writes the stored pieces of one graphic object: the fixed head, the polyline points,
 * and size-prefixed byte blocks such as pictures. The reader and writer of a piece walk its fields
 * in the same order, which is the file layout, so a change in one needs the same change in the
 * other. Readers compare the bytes left with what they need before taking a block, and return
 * false when it does not fit.
 */
#include "diagram/records/PlotObjects.h"

#include <cstring>

#include "core/BinaryStream.h"
#include "diagram/records/DiagramItems.h"

// Defined here rather than in the header because destroying SeparatorTexts needs the complete
// DiagramTextRec, which the header only declares.
PlotObjectRec::PlotObjectRec() = default;
PlotObjectRec::~PlotObjectRec() = default;

namespace {

// Fields from offset 67 on, stored from 5.5.
void ReadHeadTail(BinaryReader& r, PlotObjectRec& o) {
  o.myCopyRect = r.ReadSmallRect();
  o.NormalizeH = r.ReadBoolean();
  o.NormalizeV = r.ReadBoolean();
  o.isTransparent = r.ReadBoolean();
  o.AutoSizeRTF = r.ReadBoolean();
  o.AnimateSkip = r.ReadBoolean();
  o.HideVarNo = r.ReadSmallInt();
  o.Hide = r.ReadBoolean();
  for (SmallInt& v : o.VarNo) v = r.ReadSmallInt();
  o.AnimateOrder = r.ReadSmallInt();
  o.IsZoomPlotObj = r.ReadBoolean();
  o.Smooth = r.ReadBoolean();
  o.AspectRatio = r.ReadSingle();
  o.RichEdImage = r.ReadCardinal();
  o.GroupListImage = r.ReadCardinal();
  o.aMetaSize = r.ReadInteger();
  o.MetaImage = r.ReadCardinal();
}

}  // namespace

Boolean ReadPlotObjectHead(BinaryReader& r, PlotObjectRec& o, Integer recordSize) {
  // A recordSize below the full size is read as the old head. A larger one reads the same fields
  // as the full head, and surplus bytes are left for the caller.
  const bool full = recordSize >= PlotObjectRecFileSize();
  if (r.Remaining() < static_cast<std::size_t>(full ? PlotObjectRecFileSize() : PlotObjectRecOldFileSize))
    return false;
  o.ObjectType = static_cast<PlotObjecttype>(r.ReadByte());
  o.LineNo = r.ReadSmallInt();
  o.oldColorNo = r.ReadSmallInt();
  o.theRect = r.ReadSmallRect();
  o.LineColor = r.ReadInteger();
  o.FillColor = r.ReadInteger();
  o.LineColorVarNo = r.ReadSmallInt();
  o.FillColorVarNo = r.ReadSmallInt();
  o.Angle = r.ReadSmallInt();
  o.AngleVarNo = r.ReadSmallInt();
  o.NPts = r.ReadSmallInt();
  o.SelectedPt = r.ReadSmallInt();
  o.PtsImage = r.ReadCardinal();
  o.LineVarNo = r.ReadSmallInt();
  o.TransparentVarNo = r.ReadSmallInt();
  o.FlipHoriz = r.ReadBoolean();
  o.FlipVert = r.ReadBoolean();
  for (SmallInt& v : o.ExtraPORSI) v = r.ReadSmallInt();
  o.DiagPlotWindowNo = r.ReadSmallInt();
  o.ArrowHead = static_cast<ArrowHeadType>(r.ReadByte());
  o.Selected = r.ReadBoolean();
  o.Locked = r.ReadBoolean();
  o.SingleArrow = r.ReadBoolean();
  o.WindowNo = r.ReadSmallInt();
  o.Curvature = r.ReadSmallInt();
  o.AlignID = r.ReadSmallInt();
  o.FillStyleVarNo = r.ReadSmallInt();
  o.FillStyleNo = r.ReadSmallInt();
  // The fields read so far add up to PlotObjectRecOldFileSize: 33 bytes up to SelectedPt, 18 more
  // up to ExtraPORSI and 16 for the rest make 67.
  if (full) ReadHeadTail(r, o);
  return !r.Failed();
}

// Writes the long form whatever size was read, so an object from an old file gains the later
// fields. The list flag follows HasGroupList, which ReadPlotObjectHead does not set: true with an
// image of 0 stores 1, while false stores 0 even if a nonzero image was read.
void WritePlotObjectHead(BinaryWriter& w, const PlotObjectRec& o) {
  w.WriteByte(o.ObjectType);
  w.WriteSmallInt(o.LineNo);
  w.WriteSmallInt(o.oldColorNo);
  w.WriteSmallRect(o.theRect);
  w.WriteInteger(o.LineColor);
  w.WriteInteger(o.FillColor);
  w.WriteSmallInt(o.LineColorVarNo);
  w.WriteSmallInt(o.FillColorVarNo);
  w.WriteSmallInt(o.Angle);
  w.WriteSmallInt(o.AngleVarNo);
  w.WriteSmallInt(o.NPts);
  w.WriteSmallInt(o.SelectedPt);
  w.WriteCardinal(o.PtsImage);
  w.WriteSmallInt(o.LineVarNo);
  w.WriteSmallInt(o.TransparentVarNo);
  w.WriteBoolean(o.FlipHoriz);
  w.WriteBoolean(o.FlipVert);
  for (SmallInt v : o.ExtraPORSI) w.WriteSmallInt(v);
  w.WriteSmallInt(o.DiagPlotWindowNo);
  w.WriteByte(static_cast<Byte>(o.ArrowHead));
  w.WriteBoolean(o.Selected);
  w.WriteBoolean(o.Locked);
  w.WriteBoolean(o.SingleArrow);
  w.WriteSmallInt(o.WindowNo);
  w.WriteSmallInt(o.Curvature);
  w.WriteSmallInt(o.AlignID);
  w.WriteSmallInt(o.FillStyleVarNo);
  w.WriteSmallInt(o.FillStyleNo);
  w.WriteSmallRect(o.myCopyRect);
  w.WriteBoolean(o.NormalizeH);
  w.WriteBoolean(o.NormalizeV);
  w.WriteBoolean(o.isTransparent);
  w.WriteBoolean(o.AutoSizeRTF);
  w.WriteBoolean(o.AnimateSkip);
  w.WriteSmallInt(o.HideVarNo);
  w.WriteBoolean(o.Hide);
  for (SmallInt v : o.VarNo) w.WriteSmallInt(v);
  w.WriteSmallInt(o.AnimateOrder);
  w.WriteBoolean(o.IsZoomPlotObj);
  w.WriteBoolean(o.Smooth);
  w.WriteSingle(o.AspectRatio);
  w.WriteCardinal(o.RichEdImage);
  // A list follows exactly when one is held; keep the stored image when it says so.
  w.WriteCardinal(o.HasGroupList ? (o.GroupListImage != 0 ? o.GroupListImage : 1) : 0);
  w.WriteInteger(o.aMetaSize);
  w.WriteCardinal(o.MetaImage);
}

Boolean ReadPolyLinePoints(BinaryReader& r, PlotObjectRec& o) {
  if (r.Remaining() < 4) return false;
  const Integer size = r.ReadInteger();
  if (size < 0 || size > PolyLinePointBytes || static_cast<std::size_t>(size) > r.Remaining())
    return false;
  // The buffer is zeroed and decoded whole, so a short block fills the first points and leaves the
  // rest at (0, 0): a size of 16 gives two stored points and 498 zero ones. A size of 0 gives 500
  // zero points, not an empty Pts.
  Byte bytes[PolyLinePointBytes] = {};
  r.ReadBytes(bytes, static_cast<std::size_t>(size));
  BinaryReader points(bytes, sizeof bytes);
  o.Pts.assign(PolyLinePointCount, TPoint{});
  for (TPoint& p : o.Pts) {
    p.X = points.ReadInteger();
    p.Y = points.ReadInteger();
  }
  return !r.Failed();
}

void WritePolyLinePoints(BinaryWriter& w, const PlotObjectRec& o) {
  w.WriteInteger(PolyLinePointBytes);
  for (Integer i = 0; i < PolyLinePointCount; ++i) {
    const TPoint p = i < static_cast<Integer>(o.Pts.size()) ? o.Pts[static_cast<std::size_t>(i)] : TPoint{};
    w.WriteInteger(p.X);
    w.WriteInteger(p.Y);
  }
}

namespace {

// Serves both the byte vector and the string overload. The size is compared with the bytes left
// before the buffer is resized, so a damaged size returns false without a huge allocation. Once
// read, the four size bytes stay consumed even on failure.
template <typename Buffer>
Boolean ReadSizedInto(BinaryReader& r, Buffer& out) {
  out.clear();
  if (r.Remaining() < 4) return false;
  const Integer size = r.ReadInteger();
  if (size < 1) return true;
  if (static_cast<std::size_t>(size) > r.Remaining()) return false;
  out.resize(static_cast<std::size_t>(size));
  r.ReadBytes(out.data(), out.size());
  return !r.Failed();
}

}  // namespace

Boolean ReadSizedBytes(BinaryReader& r, std::vector<Byte>& out) { return ReadSizedInto(r, out); }
Boolean ReadSizedBytes(BinaryReader& r, std::string& out) { return ReadSizedInto(r, out); }

void WriteSizedBytes(BinaryWriter& w, const void* p, std::size_t n) {
  w.WriteInteger(static_cast<Integer>(n));
  w.WriteBytes(p, n);
}

// The block's own size replaces the aMetaSize that came with the head, so the field and Picture
// agree afterwards. On failure the object type is left as it was.
Boolean ReadObjectPicture(BinaryReader& r, PlotObjectRec& o) {
  if (!ReadSizedBytes(r, o.Picture)) return false;
  if (o.Picture.empty()) {
    o.ObjectType = pNULL;
    o.aMetaSize = 0;
  } else {
    o.aMetaSize = static_cast<Integer>(o.Picture.size());
  }
  return true;
}

void WriteObjectPicture(BinaryWriter& w, const PlotObjectRec& o) {
  WriteSizedBytes(w, o.Picture.data(), o.Picture.size());
}
