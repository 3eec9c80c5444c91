/*
 * Converts diagram records and background pictures between a binary stream and memory, and packs
 * or unpacks a record's text. Reader and writer go through the fields one by one in the same
 * order, so a change to one needs the same change in the other. Readers compare sizes with the
 * bytes left before they allocate and report damage by returning false.
 */
#include "diagram/records/DiagramRecords.h"

#include "core/BinaryStream.h"
#include "diagram/records/DiagramItems.h"

Boolean ReadDiagramRecord(BinaryReader& r, DiagramRecord& rec) {
  // The 75 bytes are 18 SmallInts (36), 9 single bytes, the Cardinal (4), two rectangles (16) and
  // 10 for Value. Len is the last of them, so the text size is known only once the head is read.
  if (r.Remaining() < static_cast<std::size_t>(DiagramRecordHeadSize)) return false;
  rec.TextType = r.ReadByte();
  rec.VarNo = r.ReadSmallInt();
  rec.DropDownIndex = r.ReadSmallInt();
  rec.DropDown = r.ReadCardinal();
  rec.Value = r.ReadExtended();
  rec.theRect = r.ReadSmallRect();
  rec.CopyRect = r.ReadSmallRect();
  rec.VarNo_Left = r.ReadSmallInt();
  rec.VarNo_Top = r.ReadSmallInt();
  rec.ColorVarNo = r.ReadSmallInt();
  rec.SizeNo = r.ReadSmallInt();
  rec.FontNo = r.ReadSmallInt();
  rec.StyleNo = r.ReadSmallInt();
  rec.Justification = r.ReadSmallInt();
  rec.Opaque = r.ReadBoolean();
  rec.Box = r.ReadBoolean();
  rec.SliderShowValue = r.ReadBoolean();
  rec.WithUnits = r.ReadBoolean();
  rec.ShowVar = r.ReadBoolean();
  rec.Orientation = r.ReadByte();
  rec.VarNameWidth = r.ReadSmallInt();
  rec.UnitsWidth = r.ReadSmallInt();
  rec.Angle = r.ReadSmallInt();
  rec.WindowNo = r.ReadSmallInt();
  rec.AlignID = r.ReadSmallInt();
  rec.NDropDownStrings = r.ReadSmallInt();
  rec.Hidden = r.ReadBoolean();
  rec.Selected = r.ReadBoolean();
  rec.FileNo = r.ReadSmallInt();
  rec.HideVarNo = r.ReadSmallInt();
  rec.Len = r.ReadSmallInt();
  // The negative test must come first, as the cast would turn -1 into a huge size. A Len of 5
  // needs 6 more bytes, a Len of 0 still needs one. On failure rec is already partly filled.
  if (rec.Len < 0 || static_cast<std::size_t>(rec.Len) + 1 > r.Remaining()) return false;
  rec.TextBytes.assign(static_cast<std::size_t>(rec.Len) + 1, '\0');
  r.ReadBytes(rec.TextBytes.data(), rec.TextBytes.size());
  return !r.Failed();
}

void WriteDiagramRecord(BinaryWriter& w, const DiagramRecord& rec) {
  w.WriteByte(rec.TextType);
  w.WriteSmallInt(rec.VarNo);
  w.WriteSmallInt(rec.DropDownIndex);
  w.WriteCardinal(rec.DropDown);
  w.WriteExtended(rec.Value);
  w.WriteSmallRect(rec.theRect);
  w.WriteSmallRect(rec.CopyRect);
  w.WriteSmallInt(rec.VarNo_Left);
  w.WriteSmallInt(rec.VarNo_Top);
  w.WriteSmallInt(rec.ColorVarNo);
  w.WriteSmallInt(rec.SizeNo);
  w.WriteSmallInt(rec.FontNo);
  w.WriteSmallInt(rec.StyleNo);
  w.WriteSmallInt(rec.Justification);
  w.WriteBoolean(rec.Opaque);
  w.WriteBoolean(rec.Box);
  w.WriteBoolean(rec.SliderShowValue);
  w.WriteBoolean(rec.WithUnits);
  w.WriteBoolean(rec.ShowVar);
  w.WriteByte(rec.Orientation);
  w.WriteSmallInt(rec.VarNameWidth);
  w.WriteSmallInt(rec.UnitsWidth);
  w.WriteSmallInt(rec.Angle);
  w.WriteSmallInt(rec.WindowNo);
  w.WriteSmallInt(rec.AlignID);
  w.WriteSmallInt(rec.NDropDownStrings);
  w.WriteBoolean(rec.Hidden);
  w.WriteBoolean(rec.Selected);
  w.WriteSmallInt(rec.FileNo);
  w.WriteSmallInt(rec.HideVarNo);
  // A negative Len is stored as 0 with one text byte, a form ReadDiagramRecord accepts.
  const SmallInt len = rec.Len < 0 ? 0 : rec.Len;
  w.WriteSmallInt(len);
  std::string bytes = rec.TextBytes;
  bytes.resize(static_cast<std::size_t>(len) + 1, '\0');
  w.WriteBytes(bytes.data(), bytes.size());
}

std::string RecordShortText(const DiagramRecord& rec) {
  if (rec.TextBytes.empty()) return {};
  // The cast to Byte keeps a length such as 200 positive where char is signed. If the length byte
  // says 5 but two characters follow, substr returns just those two.
  const std::size_t n = static_cast<Byte>(rec.TextBytes[0]);
  return rec.TextBytes.substr(1, n);
}

std::string RecordNulText(const DiagramRecord& rec) {
  // Without a NUL, find gives npos and the whole text is returned. The first byte counts as text
  // here, not as a length.
  const std::size_t nul = rec.TextBytes.find('\0');
  return rec.TextBytes.substr(0, nul);
}

void SetRecordText(DiagramRecord& rec, const std::string& text) {
  const std::string cut = text.substr(0, 255);
  // Len leaves out the length byte: "Pump" gives Len 4 and five bytes in TextBytes, the Len + 1
  // that WriteDiagramRecord puts out.
  rec.Len = static_cast<SmallInt>(cut.size());
  rec.TextBytes.assign(1, static_cast<char>(cut.size()));
  rec.TextBytes += cut;
}

Boolean ReadPictureBlock(BinaryReader& r, std::unique_ptr<DiagramPicture>& pic) {
  // Cleared first and set only after a complete read, so pic stays nil on every failure.
  pic.reset();
  if (r.Remaining() < 4) return false;
  const Integer flag = r.ReadInteger();
  if (flag < 1) return true;
  // Four SmallInts and the Integer size take 12 bytes.
  if (r.Remaining() < 12) return false;
  auto p = std::make_unique<DiagramPicture>();
  p->mm = r.ReadSmallInt();
  p->xExt = r.ReadSmallInt();
  p->yExt = r.ReadSmallInt();
  p->Reserved = r.ReadSmallInt();
  const Integer size = r.ReadInteger();
  // Checked before the resize, so a damaged size cannot request more memory than the stream has
  // bytes left.
  if (size < 0 || static_cast<std::size_t>(size) > r.Remaining()) return false;
  p->Bits.resize(static_cast<std::size_t>(size));
  r.ReadBytes(p->Bits.data(), p->Bits.size());
  if (r.Failed()) return false;
  pic = std::move(p);
  return true;
}

void WritePictureBlock(BinaryWriter& w, const DiagramPicture* pic) {
  if (!pic) {
    w.WriteInteger(0);
    return;
  }
  w.WriteInteger(PictureBlockFlag);
  // The extents are Integers in memory but 16 bits wide in the stream; values that came from
  // ReadPictureBlock fit.
  w.WriteSmallInt(static_cast<SmallInt>(pic->mm));
  w.WriteSmallInt(static_cast<SmallInt>(pic->xExt));
  w.WriteSmallInt(static_cast<SmallInt>(pic->yExt));
  w.WriteSmallInt(pic->Reserved);
  w.WriteInteger(static_cast<Integer>(pic->Bits.size()));
  w.WriteBytes(pic->Bits.data(), pic->Bits.size());
}
