/*
 * Carries selected diagram items through byte blocks and back into a window. CopySelectedItems
 * makes detached copies, the WriteClip functions turn each kind into its own block, the ReadClip
 * functions rebuild items from such blocks, and PasteClipData moves them into the window's lists.
 * Each block is a count followed by fixed records, some with variable parts behind them. The
 * writers and readers mirror each other field by field, so a change of order or width has to be
 * made on both sides. Reading checks counts and sizes as it goes and hands over nothing from a
 * damaged block.
 */
#include "diagram/DiagramClipboard.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/BinaryStream.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramUndo.h"

namespace {

// Holds a value at the ends of the 16-bit range instead of letting it wrap: 32760 + 10 becomes
// 32767. The 64-bit parameter lets callers add their offset before the limit is applied.
SmallInt Clamp16(int64_t v) {
  return static_cast<SmallInt>(std::clamp<int64_t>(v, -32768, 32767));
}

// ---- objects ----

Boolean HasPoints(const PlotObjectRec& o) { return o.ObjectType == PPolyLine && !o.Pts.empty(); }

// Declared ahead because an entry can contain a nested block, and a block consists of entries.
void WriteObjectBlock(BinaryWriter& w, const std::vector<std::unique_ptr<PlotObjectRec>>& list);

// Writes the head, then the nested block, the picture and the points, in that order and each only
// when its flag in the head is 1. ReadObjectBlock takes the parts in the same order.
void WriteObjectEntry(BinaryWriter& w, const PlotObjectRec& src) {
  // The head as stored, with the pointer fields saying only what follows.
  PlotObjectRec head;
  head.ObjectType = src.ObjectType;
  head.LineNo = src.LineNo;
  head.oldColorNo = src.oldColorNo;
  head.theRect = src.theRect;
  head.LineColor = src.LineColor;
  head.FillColor = src.FillColor;
  head.LineColorVarNo = src.LineColorVarNo;
  head.FillColorVarNo = src.FillColorVarNo;
  head.Angle = src.Angle;
  head.AngleVarNo = src.AngleVarNo;
  head.NPts = src.NPts;
  head.SelectedPt = src.SelectedPt;
  // Pointer fields travel as 0 or 1; here 1 announces that the point table follows.
  head.PtsImage = HasPoints(src) ? 1 : 0;
  head.LineVarNo = src.LineVarNo;
  head.TransparentVarNo = src.TransparentVarNo;
  head.FlipHoriz = src.FlipHoriz;
  head.FlipVert = src.FlipVert;
  std::copy(std::begin(src.ExtraPORSI), std::end(src.ExtraPORSI), head.ExtraPORSI);
  head.DiagPlotWindowNo = src.DiagPlotWindowNo;
  head.ArrowHead = src.ArrowHead;
  head.Selected = src.Selected;
  head.Locked = src.Locked;
  head.SingleArrow = src.SingleArrow;
  head.WindowNo = src.WindowNo;
  head.Curvature = src.Curvature;
  head.AlignID = src.AlignID;
  head.FillStyleVarNo = src.FillStyleVarNo;
  head.FillStyleNo = src.FillStyleNo;
  head.myCopyRect = src.myCopyRect;
  head.NormalizeH = src.NormalizeH;
  head.NormalizeV = src.NormalizeV;
  head.isTransparent = src.isTransparent;
  head.AutoSizeRTF = src.AutoSizeRTF;
  head.AnimateSkip = src.AnimateSkip;
  head.HideVarNo = src.HideVarNo;
  head.Hide = src.Hide;
  std::copy(std::begin(src.VarNo), std::end(src.VarNo), head.VarNo);
  head.AnimateOrder = src.AnimateOrder;
  head.IsZoomPlotObj = src.IsZoomPlotObj;
  head.Smooth = src.Smooth;
  head.AspectRatio = src.AspectRatio;
  // No rich text part is written, so the head must not announce one.
  head.RichEdImage = 0;
  // Members are written only for a picture object that is marked as having a group list.
  const Boolean nested = src.ObjectType == PMeta && src.HasGroupList;
  head.HasGroupList = nested;
  head.GroupListImage = nested ? 1 : 0;
  const Boolean picture = src.ObjectType == PMeta && !src.Picture.empty();
  head.aMetaSize = picture ? static_cast<Integer>(src.Picture.size()) : 0;
  head.MetaImage = picture ? 1 : 0;
  WritePlotObjectHead(w, head);
  if (nested) WriteObjectBlock(w, src.NestedObjects);
  if (picture) {
    w.WriteInteger(static_cast<Integer>(src.Picture.size()));
    w.WriteBytes(src.Picture.data(), src.Picture.size());
  }
  if (HasPoints(src)) {
    // The table has a fixed length whatever the number of points; unused places are filled with 0,
    // 0. NPts in the head tells how many count.
    for (Integer i = 0; i < PolyLinePointCount; ++i) {
      const TPoint p = i < static_cast<Integer>(src.Pts.size()) ? src.Pts[static_cast<std::size_t>(i)] : TPoint{};
      w.WriteInteger(p.X);
      w.WriteInteger(p.Y);
    }
  }
}

// withName: the record carries the bound variable's name (a separator's texts
// carry none).
void WriteTextRecord(BinaryWriter& w, const DiagramTextRec& t, Boolean withName);

void WriteObjectBlock(BinaryWriter& w, const std::vector<std::unique_ptr<PlotObjectRec>>& list) {
  // A separator takes every entry after it: it goes last, with its texts.
  const PlotObjectRec* separator = nullptr;
  // The count covers separator texts as entries of their own: two shapes and a separator with
  // three texts give 2 + 1 + 3 = 6. Empty list places are not counted, and the loop below skips
  // them too.
  Integer count = 0;
  for (const auto& o : list) {
    if (!o) continue;
    if (o->ObjectType == TextSeparator) {
      if (!separator) separator = o.get();
      continue;
    }
    ++count;
  }
  if (separator) count += 1 + static_cast<Integer>(separator->SeparatorTexts.size());
  w.WriteInteger(count);
  for (const auto& o : list)
    if (o && o->ObjectType != TextSeparator) WriteObjectEntry(w, *o);
  if (separator) {
    // Of the separator itself only the type and window number are carried; the other fields keep
    // the defaults of a fresh record.
    PlotObjectRec head;
    head.ObjectType = TextSeparator;
    head.WindowNo = separator->WindowNo;
    WritePlotObjectHead(w, head);
    for (const auto& t : separator->SeparatorTexts)
      if (t) WriteTextRecord(w, *t, false);
  }
}

// ---- text items ----

void WriteTextRecord(BinaryWriter& w, const DiagramTextRec& t, Boolean withName) {
  // The fixed record comes first, then the drop-down part, then the slider part. ReadTextRecord
  // relies on this order and on the flags that announce the two parts.
  const Boolean dropDown = t.DropDown != nullptr;
  w.WriteByte(t.TextType);
  w.WriteSmallInt(t.VarNo);
  // For a drop-down the control's present choice is written, not the index stored in the item.
  w.WriteSmallInt(dropDown ? Clamp16(t.DropDown->ItemIndex) : t.DropDownIndex);
  // Stands in the place of a pointer: 1 tells the reader that the list of strings follows the
  // record.
  w.WriteCardinal(dropDown ? 1 : 0);
  w.WriteExtended(t.Value);
  w.WriteSmallRect(t.theRect);
  w.WriteSmallRect(t.theRect);  // CopyRect
  w.WriteSmallInt(t.VarNo_Left);
  w.WriteSmallInt(t.VarNo_Top);
  w.WriteSmallInt(t.ColorVarNo);
  w.WriteSmallInt(t.SizeNo);
  w.WriteSmallInt(t.FontNo);
  w.WriteSmallInt(t.StyleNo);
  w.WriteSmallInt(t.Justification);
  w.WriteBoolean(t.Opaque);
  w.WriteBoolean(t.Box);
  w.WriteBoolean(t.SliderShowValue);
  w.WriteBoolean(t.WithUnits);
  w.WriteBoolean(t.ShowVar);
  w.WriteByte(t.Orientation);
  w.WriteSmallInt(t.VarNameWidth);
  w.WriteSmallInt(t.UnitsWidth);
  w.WriteSmallInt(t.Angle);
  w.WriteSmallInt(t.WindowNo);
  w.WriteSmallInt(t.AlignID);
  // This 16-bit count is held at 32767 and the reader passes over it; the full count opens the
  // drop-down part.
  w.WriteSmallInt(dropDown ? Clamp16(static_cast<int64_t>(t.DropDown->Items.size())) : 0);
  w.WriteBoolean(t.Hidden);
  w.WriteBoolean(t.Selected);
  w.WriteSmallInt(t.FileNo);
  w.WriteSmallInt(t.HideVarNo);
  w.WriteSmallInt(static_cast<SmallInt>(t.theText.size()));
  w.WriteShortString(t.theText);
  // The field is written even when it is empty, because the reader takes it from every record.
  const std::string name = t.VarNo > 0 && withName ? MainVariableName(t.VarNo) : std::string();
  w.WriteShortString(name, 30);
  w.WriteInteger(0);  // PurgeVarNo
  w.WriteInteger(t.TextColor);
  w.WriteInteger(t.FillColor);
  w.WriteCardinal(0);  // SaveStringList
  w.WriteInteger(0);   // DropDownWidth: the drop-down part carries it
  w.WriteCardinal(0);  // HF
  w.WriteCardinal(t.HasSlider ? 1 : 0);
  w.WriteCardinal(0);  // inGroup
  w.WriteBoolean(t.Locked);
  w.WriteBoolean(false);
  w.WriteBoolean(false);
  if (dropDown) {
    w.WriteInteger(static_cast<Integer>(t.DropDown->Items.size()));
    w.WriteInteger(0);
    for (const std::string& s : t.DropDown->Items) {
      // The length is stored twice, as an Integer and as one byte, so longer strings are cut to
      // 255. "AB" takes 4 + 1 + 2 = 7 bytes.
      const std::size_t n = std::min<std::size_t>(s.size(), 255);
      w.WriteInteger(static_cast<Integer>(n));
      w.WriteByte(static_cast<Byte>(n));
      w.WriteBytes(s.data(), n);
    }
  }
  if (t.HasSlider) {
    w.WriteInteger(t.SliderWidth);
    w.WriteInteger(t.VarNo);
    w.WriteBoolean(t.IntegersOnly);
  }
}

// A text record with its parts; false when damaged.
Boolean ReadTextRecord(BinaryReader& r, std::unique_ptr<DiagramTextRec>& out) {
  // Rules out a block too short for the fixed record before any field is taken. out is set at the
  // very end, so it stays as it was on false.
  if (r.Remaining() < static_cast<std::size_t>(ClipTextRecordSize)) return false;
  auto t = std::make_unique<DiagramTextRec>();
  const Byte type = r.ReadByte();
  // Checked before the cast, so that TextType holds no number beyond the last known type.
  if (type > outputvar) return false;
  t->TextType = static_cast<DiagTextType>(type);
  t->VarNo = r.ReadSmallInt();
  t->DropDownIndex = r.ReadSmallInt();
  const Boolean dropDown = r.ReadCardinal() != 0;
  t->Value = r.ReadExtended();
  t->theRect = r.ReadSmallRect();
  r.ReadSmallRect();  // CopyRect
  t->VarNo_Left = r.ReadSmallInt();
  t->VarNo_Top = r.ReadSmallInt();
  t->ColorVarNo = r.ReadSmallInt();
  t->SizeNo = r.ReadSmallInt();
  t->FontNo = r.ReadSmallInt();
  t->StyleNo = r.ReadSmallInt();
  t->Justification = r.ReadSmallInt();
  t->Opaque = r.ReadBoolean();
  t->Box = r.ReadBoolean();
  t->SliderShowValue = r.ReadBoolean();
  t->WithUnits = r.ReadBoolean();
  t->ShowVar = r.ReadBoolean();
  t->Orientation = std::min<Byte>(r.ReadByte(), 2);
  t->VarNameWidth = r.ReadSmallInt();
  t->UnitsWidth = r.ReadSmallInt();
  t->Angle = r.ReadSmallInt();
  t->WindowNo = r.ReadSmallInt();
  t->AlignID = r.ReadSmallInt();
  r.ReadSmallInt();  // NDropDownStrings: the drop-down part counts them
  t->Hidden = r.ReadBoolean();
  t->Selected = r.ReadBoolean();
  t->FileNo = r.ReadSmallInt();
  t->HideVarNo = r.ReadSmallInt();
  r.ReadSmallInt();  // Len: the string's own length byte counts
  t->theText = r.ReadShortString(255);
  r.ReadShortString(30);  // VarName
  r.ReadInteger();        // PurgeVarNo
  t->TextColor = r.ReadInteger();
  t->FillColor = r.ReadInteger();
  r.ReadCardinal();  // SaveStringList
  r.ReadInteger();   // DropDownWidth
  r.ReadCardinal();  // HF
  const Boolean slider = r.ReadCardinal() != 0;
  r.ReadCardinal();  // inGroup
  t->Locked = r.ReadBoolean();
  r.ReadBoolean();
  r.ReadBoolean();
  // One test covers the whole run of fixed fields; nothing read so far has been used to size or
  // index anything.
  if (r.Failed()) return false;
  // Zero stands for no variable, and negative numbers are brought to it. DropDownIndex is left out
  // because a negative index is allowed there, meaning no choice.
  for (SmallInt* v : {&t->VarNo, &t->VarNo_Left, &t->VarNo_Top, &t->ColorVarNo, &t->HideVarNo})
    if (*v < 0) *v = 0;
  if (dropDown) {
    // Eight bytes are the string count and the width.
    if (r.Remaining() < 8) return false;
    const Integer n = r.ReadInteger();
    r.ReadInteger();  // width
    // Each string takes at least five bytes: a count beyond them is damage.
    if (n < 0 || static_cast<std::size_t>(n) > r.Remaining() / 5) return false;
    t->DropDown = std::make_unique<TDropDown>();
    t->DropDown->Items.reserve(static_cast<std::size_t>(n));
    for (Integer i = 0; i < n; ++i) {
      const Integer len = r.ReadInteger();
      if (r.Failed() || len < 0 || len > 255 || r.Remaining() < static_cast<std::size_t>(len) + 1) return false;
      // len decides how many bytes are consumed and the length byte how many are kept: with len 10
      // and own 4, ten bytes are read and four remain. Reading on therefore starts at the right
      // place even if the two differ.
      const Byte own = r.ReadByte();
      std::string s(static_cast<std::size_t>(len), '\0');
      if (len > 0 && !r.ReadBytes(s.data(), s.size())) return false;
      s.resize(std::min<std::size_t>(own, s.size()));
      t->DropDown->Items.push_back(std::move(s));
    }
    const Integer count = static_cast<Integer>(t->DropDown->Items.size());
    // An index outside the list means no choice: with three strings, 3 becomes -1.
    t->DropDown->ItemIndex = t->DropDownIndex >= 0 && t->DropDownIndex < count ? t->DropDownIndex : -1;
  }
  if (slider) {
    // Nine bytes: width and variable number as Integers, and one Boolean.
    if (r.Remaining() < 9) return false;
    t->HasSlider = true;
    t->SliderWidth = std::clamp<Integer>(r.ReadInteger(), 1, 32767);
    r.ReadInteger();  // the slider's variable is the item's
    t->IntegersOnly = r.ReadBoolean();
  }
  if (r.Failed()) return false;
  out = std::move(t);
  return true;
}

// An object block into list; depth counts nested blocks.
Boolean ReadObjectBlock(BinaryReader& r, std::vector<std::unique_ptr<PlotObjectRec>>& list, Integer depth) {
  // The top block has depth 0 and each nested one adds 1. The limit stops a damaged block from
  // driving the recursion ever deeper.
  if (depth > ClipMaxNesting || r.Remaining() < 4) return false;
  const Integer count = r.ReadInteger();
  // A count larger than the remaining bytes could hold at one object record each is turned down
  // before anything is allocated for it.
  if (count < 0 || static_cast<std::size_t>(count) > r.Remaining() / static_cast<std::size_t>(ClipObjectRecordSize))
    return false;
  for (Integer e = 0; e < count; ++e) {
    auto o = std::make_unique<PlotObjectRec>();
    if (!ReadPlotObjectHead(r, *o, ClipObjectRecordSize)) return false;
    const Byte kind = o->ObjectType;
    // Kinds that cannot come in as an object entry count as damage. PGroup passes here because its
    // record still has to be consumed; it is dropped at the end of the loop.
    if (kind > PGroup || kind == pNULL || kind == PCheckBox || kind == PRadioGroup) return false;
    // The flags are kept in locals and then zeroed in the record, as they only say which parts
    // follow.
    const Cardinal groupImage = o->GroupListImage;
    const Cardinal metaImage = o->MetaImage;
    const Cardinal ptsImage = o->PtsImage;
    o->GroupListImage = o->MetaImage = o->PtsImage = o->RichEdImage = 0;
    o->Locked = false;
    if (static_cast<Byte>(o->ArrowHead) > static_cast<Byte>(ArrowHeadType::Stick)) o->ArrowHead = ArrowHeadType::none;
    // Keeps NPts within the point table, whose length is fixed.
    o->NPts = std::clamp<SmallInt>(o->NPts, 0, PolyLinePointCount);
    // All entries left in the count are the separator's texts. With count 6 and the separator at e
    // = 2, entries 3, 4 and 5 are read as text records and the block is finished.
    if (o->ObjectType == TextSeparator) {
      for (Integer rest = e + 1; rest < count; ++rest) {
        std::unique_ptr<DiagramTextRec> t;
        if (!ReadTextRecord(r, t)) return false;
        o->SeparatorTexts.push_back(std::move(t));
      }
      list.push_back(std::move(o));
      return true;
    }
    if (groupImage != 0) {
      o->HasGroupList = true;
      if (!ReadObjectBlock(r, o->NestedObjects, depth + 1)) return false;
    }
    if (metaImage != 0) {
      if (r.Remaining() < 4) return false;
      const Integer size = r.ReadInteger();
      if (size < 0 || static_cast<std::size_t>(size) > r.Remaining()) return false;
      // The bytes are taken for any kind of object, so the reader stands at the next part even
      // when the picture is not kept. aMetaSize follows what was kept.
      std::vector<Byte> picture(static_cast<std::size_t>(size));
      if (size > 0 && !r.ReadBytes(picture.data(), picture.size())) return false;
      // Only a picture object shows one.
      if (o->ObjectType == PMeta) o->Picture = std::move(picture);
      o->aMetaSize = static_cast<Integer>(o->Picture.size());
    } else {
      o->aMetaSize = 0;
    }
    if (ptsImage != 0) {
      if (r.Remaining() < static_cast<std::size_t>(PolyLinePointBytes)) return false;
      // Read in full for every kind that announces points, again to keep the position; only a
      // polyline takes them over.
      std::vector<TPoint> pts(PolyLinePointCount);
      for (TPoint& p : pts) {
        p.X = r.ReadInteger();
        p.Y = r.ReadInteger();
      }
      if (o->ObjectType == PPolyLine) o->Pts = std::move(pts);
    }
    // Without a point table no point may be counted, or later code would index an empty vector.
    if (o->ObjectType == PPolyLine && o->Pts.empty()) o->NPts = 0;
    // A picture without its picture, or a group whose members did not travel, shows nothing.
    if (o->ObjectType == PGroup || (o->ObjectType == PMeta && o->Picture.empty() && !o->HasGroupList)) continue;
    if (r.Failed()) return false;
    list.push_back(std::move(o));
  }
  return !r.Failed();
}

// ---- buttons ----

void WriteButtonRecord(BinaryWriter& w, const DiagramClipButton& cb) {
  // The fixed fields come first and the glyph's bytes last, with their number stored in the middle
  // of the record. ReadButtonRecord has to remember that number until it reaches the end.
  const TPlotButton& b = cb.Button;
  w.WriteInteger(b.Left);
  w.WriteInteger(b.Top);
  w.WriteInteger(b.Width);
  w.WriteInteger(b.Height);
  w.WriteInteger(b.Tag);
  w.WriteShortString(std::string_view(b.Caption).substr(0, 255), 255);
  w.WriteInteger(static_cast<Integer>(cb.GlyphPng.size()));
  // Eight filler bytes that the reader skips; leaving them out would shift every later field.
  w.WriteZeros(8);
  w.WriteInteger(b.WindowNo);
  w.WriteByte(b.GlyphInd);  // reserved there; this program keeps the icon kind in it
  w.WriteByte(b.ButtonType);
  w.WriteInteger(b.LinkButtonNo);
  w.WriteShortString(b.LinkButtonFileName);
  w.WriteShortString(b.GlyphFileName);
  w.WriteInteger(b.LinkBitmapNo);
  w.WriteBoolean(false);  // Touch
  w.WriteBoolean(b.WithSound);
  w.WriteBoolean(b.AutoRepeat);
  w.WriteBoolean(b.LockAspect);
  w.WriteBoolean(b.ShowButtons);
  w.WriteSmallInt(b.NativeW);
  w.WriteSmallInt(b.NativeH);
  for (SmallInt v : b.VarNo) w.WriteSmallInt(v);
  w.WriteInteger(b.HoldLeft);
  w.WriteInteger(b.HoldTop);
  w.WriteBoolean(b.SkipCalcButtonConfirms);
  w.WriteInteger(b.CalcButtonTableID);
  w.WriteInteger(b.HideVarNo);
  w.WriteBoolean(b.Hidden);
  w.WriteBoolean(b.Selected);
  w.WriteBytes(cb.GlyphPng.data(), cb.GlyphPng.size());
}

Boolean ReadButtonRecord(BinaryReader& r, DiagramClipButton& cb) {
  // Covers the fixed part only; the glyph's bytes are checked separately once their number is
  // known.
  if (r.Remaining() < static_cast<std::size_t>(ClipButtonRecordSize)) return false;
  TPlotButton& b = cb.Button;
  b.Left = Clamp16(r.ReadInteger());
  b.Top = Clamp16(r.ReadInteger());
  // A negative width or height becomes 0, while the position above may be negative.
  b.Width = std::clamp<Integer>(r.ReadInteger(), 0, 32767);
  b.Height = std::clamp<Integer>(r.ReadInteger(), 0, 32767);
  b.Tag = r.ReadInteger();
  b.Caption = r.ReadShortString(255);
  const Integer glyphBytes = r.ReadInteger();
  r.Skip(8);
  b.WindowNo = r.ReadInteger();
  b.GlyphInd = std::min<Byte>(r.ReadByte(), 3);
  const Byte type = r.ReadByte();
  if (type > LoadBButton) return false;
  b.ButtonType = static_cast<TButtonType>(type);
  b.LinkButtonNo = r.ReadInteger();
  r.ReadShortString(b.LinkButtonFileName);
  r.ReadShortString(b.GlyphFileName);
  b.LinkBitmapNo = r.ReadInteger();
  r.ReadBoolean();  // Touch
  b.WithSound = r.ReadBoolean();
  b.AutoRepeat = r.ReadBoolean();
  b.LockAspect = r.ReadBoolean();
  b.ShowButtons = r.ReadBoolean();
  b.NativeW = r.ReadSmallInt();
  b.NativeH = r.ReadSmallInt();
  for (SmallInt& v : b.VarNo) v = std::max<SmallInt>(r.ReadSmallInt(), 0);
  b.HoldLeft = Clamp16(r.ReadInteger());
  b.HoldTop = Clamp16(r.ReadInteger());
  b.SkipCalcButtonConfirms = r.ReadBoolean();
  b.CalcButtonTableID = r.ReadInteger();
  b.HideVarNo = std::max<Integer>(r.ReadInteger(), 0);
  b.Hidden = r.ReadBoolean();
  b.Selected = r.ReadBoolean();
  if (r.Failed()) return false;
  // The glyph size is checked against both the limit and the bytes left before memory is reserved
  // for it.
  if (glyphBytes < 0 || glyphBytes > ClipMaxGlyphBytes || static_cast<std::size_t>(glyphBytes) > r.Remaining())
    return false;
  cb.GlyphPng.resize(static_cast<std::size_t>(glyphBytes));
  if (glyphBytes > 0 && !r.ReadBytes(cb.GlyphPng.data(), cb.GlyphPng.size())) return false;
  // Set from the bytes that really arrived, as the record has no flag of its own for it.
  b.HasGlyph = !cb.GlyphPng.empty();
  return true;
}

Boolean WindowSelected(const std::vector<std::unique_ptr<DiagramTextRec>>& list, Integer windowNo) {
  return std::any_of(list.begin(), list.end(),
                     [&](const auto& t) { return t && t->WindowNo == windowNo && t->Selected; });
}

void GrowExtent(TRect& e, Integer left, Integer top, Integer right, Integer bottom) {
  // Left may be greater than right, and top greater than bottom, because lines keep their
  // direction; so both ends are compared on each side.
  e.Left = std::min(e.Left, std::min(left, right));
  e.Top = std::min(e.Top, std::min(top, bottom));
  e.Right = std::max(e.Right, std::max(left, right));
  e.Bottom = std::max(e.Bottom, std::max(top, bottom));
}

void ClearHolds(PlotObjectRec& o) {
  // Group pointer and held states belong to the group the original sits in. A copy keeping them
  // would point at a group it is not a member of, so they are cleared through all nested objects
  // and separator texts.
  o.InGroup = nullptr;
  o.HoldLocked = o.HoldHidden = false;
  o.RichEdit.reset();
  for (auto& n : o.NestedObjects)
    if (n) ClearHolds(*n);
  for (auto& t : o.SeparatorTexts)
    if (t) t->inGroup = nullptr, t->HoldHidden = t->HoldLocked = false;
}

void ShiftObject(PlotObjectRec& o, Integer windowNo) {
  // Pasted items are moved by 10, so a copy does not lie exactly on its original. A polyline's
  // points follow a rule of their own below.
  OffsetSmallRect(o.theRect, 10, 10);
  if (o.ObjectType == PPolyLine && !o.Pts.empty()) {
    // Points move by 5, and only when the object comes from the window it is pasted into. The test
    // needs the old window number, which is why WindowNo is set last.
    if (o.WindowNo == windowNo)
      for (TPoint& p : o.Pts) {
        p.X = Clamp16(int64_t(p.X) + 5);
        p.Y = Clamp16(int64_t(p.Y) + 5);
      }
    // Limits the number of points to those present, so that the bounds are not taken from beyond
    // the vector.
    const Integer n = std::clamp<Integer>(o.NPts, 0, static_cast<Integer>(o.Pts.size()));
    UpdatePolyBounds(o.theRect, n, o.Pts.data());
  }
  for (auto& nested : o.NestedObjects)
    if (nested) ShiftObject(*nested, windowNo);
  for (auto& t : o.SeparatorTexts)
    if (t) OffsetSmallRect(t->theRect, 10, 10);
  o.WindowNo = static_cast<SmallInt>(windowNo);
}

}  // namespace

Boolean AnyItemSelected(const TDiagramLists& lists, Integer windowNo) {
  // Looks through all five lists, check boxes and radio groups included. CopySelectedItems takes
  // objects, texts and buttons only, so true here does not promise a copy with something in it.
  if (WindowSelected(lists.TextList, windowNo)) return true;
  for (const auto& o : lists.ObjectList)
    if (o && o->WindowNo == windowNo && o->Selected) return true;
  for (const auto& b : lists.ButtonList)
    if (b && b->WindowNo == windowNo && b->Selected) return true;
  for (const auto& c : lists.CheckButtonList)
    if (c && c->WindowNo == windowNo && c->Selected) return true;
  for (const auto& g : lists.RadioGroupList)
    if (g && g->WindowNo == windowNo && g->Selected) return true;
  return false;
}

DiagramClipData CopySelectedItems(const TDiagramLists& lists, Integer windowNo) {
  DiagramClipData data;
  for (const auto& o : lists.ObjectList) {
    if (!o || o->WindowNo != windowNo || !o->Selected) continue;
    // Groups, separators and rich text objects are not copied on their own.
    if (o->ObjectType == PGroup || o->ObjectType == TextSeparator || o->ObjectType == PRTF) continue;
    // The holds are cleared on the copy; the original keeps its group and its held states.
    auto c = CopyDiagramObject(*o);
    ClearHolds(*c);
    data.Objects.push_back(std::move(c));
  }
  for (const auto& t : lists.TextList) {
    if (!t || t->WindowNo != windowNo || !t->Selected) continue;
    auto c = CopyDiagramText(*t);
    c->inGroup = nullptr;
    c->HoldHidden = c->HoldLocked = false;
    data.Texts.push_back(std::move(c));
  }
  for (const auto& b : lists.ButtonList) {
    if (!b || b->WindowNo != windowNo || !b->Selected) continue;
    // GlyphPng stays empty here. WriteButtonRecord stores whatever bytes it holds by the time of
    // writing.
    DiagramClipButton cb;
    cb.Button = *b;
    cb.Button.inGroup = nullptr;
    cb.Button.HoldHidden = cb.Button.HoldLocked = false;
    data.Buttons.push_back(std::move(cb));
  }
  return data;
}

std::vector<Byte> WriteClipObjects(const std::vector<std::unique_ptr<PlotObjectRec>>& objects) {
  // Nothing selected gives no bytes at all rather than a block with count 0. ReadClipObjects
  // answers false to such an empty block, so it is not to be handed over for reading.
  if (objects.empty()) return {};
  BinaryWriter w;
  WriteObjectBlock(w, objects);
  return w.Bytes();
}

std::vector<Byte> WriteClipTexts(const std::vector<std::unique_ptr<DiagramTextRec>>& texts) {
  if (texts.empty()) return {};
  BinaryWriter w;
  w.WriteInteger(static_cast<Integer>(texts.size()));
  // Every entry must be present: unlike the object writer, this loop does not skip empty pointers,
  // and the count above includes them all.
  for (const auto& t : texts) WriteTextRecord(w, *t, true);
  return w.Bytes();
}

std::vector<Byte> WriteClipButtons(const std::vector<DiagramClipButton>& buttons) {
  if (buttons.empty()) return {};
  BinaryWriter w;
  w.WriteInteger(static_cast<Integer>(buttons.size()));
  for (const DiagramClipButton& b : buttons) WriteButtonRecord(w, b);
  return w.Bytes();
}

Boolean ReadClipObjects(const std::vector<Byte>& block, std::vector<std::unique_ptr<PlotObjectRec>>& out) {
  BinaryReader r(block);
  // Entries gather in a local list and reach out only after the whole block has been read, so on
  // false out is unchanged.
  std::vector<std::unique_ptr<PlotObjectRec>> read;
  if (!ReadObjectBlock(r, read, 0)) return false;
  // A separator belongs only inside a picture's group.
  for (auto& o : read)
    if (o->ObjectType != TextSeparator) out.push_back(std::move(o));
  return true;
}

Boolean ReadClipTexts(const std::vector<Byte>& block, std::vector<std::unique_ptr<DiagramTextRec>>& out) {
  BinaryReader r(block);
  if (r.Remaining() < 4) return false;
  const Integer count = r.ReadInteger();
  // Each text needs at least its fixed record, which bounds a believable count: room for three
  // records refuses a count of 4.
  if (count < 0 || static_cast<std::size_t>(count) > r.Remaining() / static_cast<std::size_t>(ClipTextRecordSize))
    return false;
  std::vector<std::unique_ptr<DiagramTextRec>> read;
  for (Integer i = 0; i < count; ++i) {
    std::unique_ptr<DiagramTextRec> t;
    if (!ReadTextRecord(r, t)) return false;
    read.push_back(std::move(t));
  }
  for (auto& t : read) out.push_back(std::move(t));
  return true;
}

Boolean ReadClipButtons(const std::vector<Byte>& block, std::vector<DiagramClipButton>& out) {
  BinaryReader r(block);
  if (r.Remaining() < 4) return false;
  const Integer count = r.ReadInteger();
  if (count < 0 || static_cast<std::size_t>(count) > r.Remaining() / static_cast<std::size_t>(ClipButtonRecordSize))
    return false;
  std::vector<DiagramClipButton> read;
  for (Integer i = 0; i < count; ++i) {
    DiagramClipButton b;
    if (!ReadButtonRecord(r, b)) return false;
    read.push_back(std::move(b));
  }
  // Appended after the last record has been read without trouble; buttons already in out stay in
  // front.
  for (auto& b : read) out.push_back(std::move(b));
  return true;
}

DiagramPasteResult PasteClipData(TDiagramLists& lists, Integer windowNo, DiagramClipData&& data) {
  DiagramPasteResult result;
  // With nothing to paste the present selection is left alone.
  if (data.Empty()) return result;
  // The pasted items alone are the selection afterwards.
  for (auto& o : lists.ObjectList)
    if (o && o->WindowNo == windowNo) o->Selected = false;
  for (auto& t : lists.TextList)
    if (t && t->WindowNo == windowNo) t->Selected = false;
  for (auto& b : lists.ButtonList)
    if (b && b->WindowNo == windowNo) b->Selected = false;
  for (auto& c : lists.CheckButtonList)
    if (c && c->WindowNo == windowNo) c->Selected = false;
  for (auto& g : lists.RadioGroupList)
    if (g && g->WindowNo == windowNo) g->Selected = false;

  for (auto& o : data.Objects) {
    if (!o) continue;
    // Repeated for pasted objects because data may also come from a read block, not only from
    // CopySelectedItems.
    ClearHolds(*o);
    o->Locked = false;
    ShiftObject(*o, windowNo);
    // Set after the shift and before the move, since o is empty once the list has taken it over.
    o->Selected = true;
    lists.ObjectList.push_back(std::move(o));
    ++result.Objects;
  }
  for (auto& t : data.Texts) {
    if (!t) continue;
    // A plain text loses its VarNo_Left on pasting; the other text types keep theirs.
    if (t->TextType == justtext) t->VarNo_Left = 0;
    OffsetSmallRect(t->theRect, 10, 10);
    t->inGroup = nullptr;
    t->HoldHidden = t->HoldLocked = false;
    t->WindowNo = static_cast<SmallInt>(windowNo);
    t->Selected = true;
    lists.TextList.push_back(std::move(t));
    ++result.Texts;
  }
  for (DiagramClipButton& cb : data.Buttons) {
    // A new button is made from the record alone; the glyph's bytes stay behind in cb and are gone
    // when data is reset.
    auto b = std::make_unique<TPlotButton>(cb.Button);
    b->Left = Clamp16(int64_t(b->Left) + 10);
    b->Top = Clamp16(int64_t(b->Top) + 10);
    // The held position moves by the same 10 as the visible one, so the two keep their distance.
    b->HoldLeft = Clamp16(int64_t(b->HoldLeft) + 10);
    b->HoldTop = Clamp16(int64_t(b->HoldTop) + 10);
    b->WindowNo = windowNo;
    b->Visible = true;
    b->inGroup = nullptr;
    b->Locked = b->HoldLocked = b->HoldHidden = false;
    b->Selected = true;
    lists.ButtonList.push_back(std::move(b));
    ++result.Buttons;
  }
  // The objects and texts have been moved out, so what is left are empty pointers. Resetting data
  // makes a second paste of the same variable do nothing.
  data = DiagramClipData{};
  return result;
}

TRect ClipDataExtent(const DiagramClipData& data) {
  // Starts inside out, so the first item normally replaces all four sides: one at 10, 20, 110, 70
  // gives just that. Left and Top cannot exceed 32766, and Right and Bottom cannot fall below 0.
  // Without objects and texts the starting values come back, with Left greater than Right; buttons
  // are not measured.
  TRect e{32766, 32766, 0, 0};
  for (const auto& o : data.Objects)
    if (o) GrowExtent(e, o->theRect.Left, o->theRect.Top, o->theRect.Right, o->theRect.Bottom);
  for (const auto& t : data.Texts)
    if (t) GrowExtent(e, t->theRect.Left, t->theRect.Top, t->theRect.Right, t->theRect.Bottom);
  return e;
}
