#include "documents/SectionCarriers.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "documents/BinaryStream.h"
#include "documents/ModelDocument.h"

SectionCarrier DocumentCarriers[CarriedSectionCount];

namespace {

// Sizes of the records walked over.
constexpr std::size_t ObjectRecSize = 115;
constexpr std::size_t OldObjectRecSize = 67;
constexpr std::size_t DiagramRecHeadSize = 75;
constexpr Integer PolyLinePointBytes = 4000;
constexpr Integer MaxRadioButtons = 8;
// Nested object lists (pictures holding grouped items) deeper than this are
// taken as damage: the writer never nests that far.
constexpr Integer MaxObjectNesting = 32;

// Object kinds whose extra data the walk must know.
constexpr Byte PMeta = 3;
constexpr Byte TextSeparator = 4;
constexpr Byte PRTF = 5;
constexpr Byte PCheckBox = 7;
constexpr Byte PRadioGroup = 8;
constexpr Byte PPolyLine = 9;
constexpr Byte PGroup = 11;

constexpr SmallInt ReportWindowNo = -999;
constexpr Integer PictureFollows = 16;
constexpr SmallInt ChildPictureWindowNo = -2;

// A bounded walk over the reader: any count or size that the bytes left
// cannot hold, or a read past the end, marks the walk bad and reads nothing.
class Walk {
 public:
  explicit Walk(BinaryReader& r) : r_(r) {}
  bool Bad() const { return bad_ || r_.Failed(); }
  void Damage() { bad_ = true; }
  std::size_t Left() const { return r_.Remaining(); }

  SmallInt I16() {
    if (Bad() || Left() < 2) return Fail<SmallInt>();
    return r_.ReadSmallInt();
  }
  Integer I32() {
    if (Bad() || Left() < 4) return Fail<Integer>();
    return r_.ReadInteger();
  }
  Byte U8() {
    if (Bad() || Left() < 1) return Fail<Byte>();
    return r_.ReadByte();
  }
  void Skip(std::int64_t n) {
    if (Bad()) return;
    if (n < 0 || static_cast<std::uint64_t>(n) > Left()) {
      bad_ = true;
      return;
    }
    r_.Skip(static_cast<std::size_t>(n));
  }
  // count items of at least minSize bytes each must fit in what is left.
  bool Fits(std::int64_t count, std::int64_t minSize) {
    if (Bad()) return false;
    if (count < 0 || (minSize > 0 && count > static_cast<std::int64_t>(Left()) / minSize)) {
      bad_ = true;
      return false;
    }
    return true;
  }
  // Reads size bytes into rec (zero-filled up to its capacity).
  template <std::size_t N>
  void Record(Byte (&rec)[N], std::size_t size) {
    std::memset(rec, 0, N);
    if (Bad()) return;
    if (size > N || size > Left()) {
      bad_ = true;
      return;
    }
    r_.ReadBytes(rec, size);
  }

 private:
  template <typename T>
  T Fail() {
    bad_ = true;
    return T{};
  }
  BinaryReader& r_;
  bool bad_ = false;
};

SmallInt I16At(const Byte* rec, std::size_t off) {
  return static_cast<SmallInt>(static_cast<Word>(rec[off] | (rec[off + 1] << 8)));
}
Cardinal U32At(const Byte* rec, std::size_t off) {
  return static_cast<Cardinal>(rec[off]) | (static_cast<Cardinal>(rec[off + 1]) << 8) |
         (static_cast<Cardinal>(rec[off + 2]) << 16) | (static_cast<Cardinal>(rec[off + 3]) << 24);
}

// ---- diagram -----------------------------------------------------------------------------------

void WalkPictureBlock(Walk& k) {
  const Integer flag = k.I32();
  if (k.Bad() || flag < 1) return;
  k.Skip(8);  // mm, xExt, yExt, reserved
  const Integer size = k.I32();
  if (k.Bad()) return;
  if (size < 0) {
    k.Damage();
    return;
  }
  k.Skip(size);
}

void WalkRecordText(Walk& k, const Byte* rec) {
  const SmallInt len = I16At(rec, 73);
  if (len < 0) {
    k.Damage();
    return;
  }
  k.Skip(static_cast<std::int64_t>(len) + 1);
}

// One diagram record with its drop-down string records (each raises counter)
// and, for a child picture record, its picture block.
void WalkDiagramRecord(Walk& k, Integer& counter) {
  Byte rec[DiagramRecHeadSize];
  k.Record(rec, DiagramRecHeadSize);
  WalkRecordText(k, rec);
  if (k.Bad()) return;
  if (U32At(rec, 5) != 0 && DocumentFrom(4.815L)) {
    const SmallInt n = I16At(rec, 65);
    if (n > 0 && !k.Fits(n, DiagramRecHeadSize + 1)) return;
    for (SmallInt s = 0; s < n && !k.Bad(); ++s) {
      ++counter;
      Byte line[DiagramRecHeadSize];
      k.Record(line, DiagramRecHeadSize);
      WalkRecordText(k, line);
    }
  }
  if (I16At(rec, 61) == ChildPictureWindowNo && DocumentFrom(5.5L)) WalkPictureBlock(k);
}

void WalkDiagramSection(Walk& k) {
  WalkPictureBlock(k);
  if (k.Bad() || !DocumentFrom(4.06999L)) return;
  Integer n = k.I16();
  if (k.Bad()) return;
  if (DocumentFrom(4.81L)) {
    Byte header[DiagramRecHeadSize];
    k.Record(header, DiagramRecHeadSize);
    SmallInt len = I16At(header, 73);
    if (len > 255) len = 0;
    if (len < 0) {
      k.Damage();
      return;
    }
    k.Skip(static_cast<std::int64_t>(len) + 1);
    --n;
  }
  if (n > 0 && !k.Fits(n, DiagramRecHeadSize + 1)) return;
  for (Integer i = 0; i < n && !k.Bad();) {
    ++i;
    WalkDiagramRecord(k, i);
  }
}

// ---- objects -----------------------------------------------------------------------------------

void WalkSizedBytes(Walk& k, Integer limit) {
  const Integer size = k.I32();
  if (k.Bad()) return;
  if (size < 0 || (limit >= 0 && size > limit)) {
    k.Damage();
    return;
  }
  k.Skip(size);
}

void WalkObjectList(Walk& k, Integer depth) {
  if (depth > MaxObjectNesting) {
    k.Damage();
    return;
  }
  const SmallInt count = k.I16();
  if (k.Bad()) return;
  const bool v55 = DocumentFrom(5.5L);
  const std::size_t recSize = v55 ? ObjectRecSize : OldObjectRecSize;
  if (!k.Fits(count, static_cast<std::int64_t>(recSize))) return;
  const Byte maxKind = DocumentFrom(9.26L) ? 11 : DocumentFrom(8.75L) ? 10 : DocumentFrom(7.126L) ? 8 : 6;
  const bool groups = DocumentFrom(6.12L);
  for (SmallInt e = 0; e < count && !k.Bad(); ++e) {
    Byte rec[ObjectRecSize];
    k.Record(rec, recSize);
    if (k.Bad()) return;
    const Byte kind = rec[0];
    if (kind > maxKind) continue;
    if (kind == TextSeparator && groups) {
      // The rest of the list is diagram records, each with its drop-down lines.
      for (SmallInt rest = static_cast<SmallInt>(e + 1); rest < count && !k.Bad(); ++rest) {
        Integer own = 0;
        WalkDiagramRecord(k, own);
      }
      return;
    }
    const Cardinal groupList = v55 ? U32At(rec, 103) : 0;
    if (groupList != 0 && groups) {
      if (kind == PGroup) {
        const SmallInt n = static_cast<SmallInt>(k.I32() & 0xFFFF);
        if (n > 0) {
          if (!k.Fits(n, 4)) return;
          k.Skip(static_cast<std::int64_t>(n) * 4);
        }
      } else {
        WalkObjectList(k, depth + 1);
      }
    }
    switch (kind) {
      case PPolyLine:
        WalkSizedBytes(k, PolyLinePointBytes);
        break;
      case PCheckBox:
        WalkSizedBytes(k, -1);  // caption
        WalkSizedBytes(k, -1);  // unchecked commands
        WalkSizedBytes(k, -1);  // checked commands
        break;
      case PRadioGroup: {
        WalkSizedBytes(k, -1);  // caption
        const SmallInt n = static_cast<SmallInt>(k.I32() & 0xFFFF);
        if (k.Bad()) return;
        if (n > MaxRadioButtons) {
          k.Damage();
          return;
        }
        for (SmallInt b = 0; b < n && !k.Bad(); ++b) {
          WalkSizedBytes(k, -1);
          WalkSizedBytes(k, -1);
        }
        break;
      }
      case PMeta: {
        const Integer size = k.I32();
        if (size > 0) k.Skip(size);
        break;
      }
      case PRTF:
        WalkSizedBytes(k, -1);
        break;
      default:
        break;
    }
  }
}

// ---- carriers ----------------------------------------------------------------------------------

// Keeps the bytes from start to the reader's position, or, after damage,
// empties the carrier and sets the error (unless a message already set one).
Boolean Finish(BinaryReader& r, Walk& k, std::size_t start, CarriedSection s, Integer itemCount) {
  SectionCarrier& c = Carrier(s);
  if (k.Bad()) {
    ClearCarrier(s);
    if (ErrorNo == 0) SetError(801);
    return false;
  }
  c.Present = true;
  c.FromVersion = DocumentVersion;
  c.ItemCount = itemCount;
  const std::size_t end = r.Position();
  r.Seek(start);
  c.Bytes.resize(end - start);
  if (end > start) r.ReadBytes(c.Bytes.data(), end - start);
  return true;
}

void WriteHeaderRecord(BinaryWriter& w, Byte textType, SmallInt rect[4], SmallInt copyRect[4],
                         SmallInt colorVarNo, Boolean opaque, Boolean box, SmallInt varNameWidth,
                         SmallInt unitsWidth, Boolean hidden, Boolean selected, SmallInt hideVarNo,
                         const std::string& text) {
  w.WriteByte(textType);
  w.WriteSmallInt(0);   // VarNo
  w.WriteSmallInt(0);   // DropDownIndex
  w.WriteInteger(0);    // DropDown
  w.WriteExtended(0);   // Value
  for (int i = 0; i < 4; ++i) w.WriteSmallInt(rect[i]);
  for (int i = 0; i < 4; ++i) w.WriteSmallInt(copyRect[i]);
  w.WriteSmallInt(0);   // VarNo_Left
  w.WriteSmallInt(0);   // VarNo_Top
  w.WriteSmallInt(colorVarNo);
  w.WriteSmallInt(0);   // SizeNo
  w.WriteSmallInt(0);   // FontNo
  w.WriteSmallInt(0);   // StyleNo
  w.WriteSmallInt(0);   // Justification
  w.WriteBoolean(opaque);
  w.WriteBoolean(box);
  w.WriteBoolean(false);  // SliderShowValue
  w.WriteBoolean(false);  // WithUnits
  w.WriteBoolean(false);  // ShowVar
  w.WriteByte(0);         // Orientation
  w.WriteSmallInt(varNameWidth);
  w.WriteSmallInt(unitsWidth);
  w.WriteSmallInt(0);     // Angle
  w.WriteSmallInt(0);     // WindowNo: the main window
  w.WriteSmallInt(0);     // AlignID
  w.WriteSmallInt(0);     // NDropDownStrings
  w.WriteBoolean(hidden);
  w.WriteBoolean(selected);
  w.WriteSmallInt(0);     // FileNo
  w.WriteSmallInt(hideVarNo);
  w.WriteSmallInt(static_cast<SmallInt>(text.size()));
  w.WriteByte(static_cast<Byte>(text.size()));
  w.WriteBytes(text.data(), text.size());
}

// The settings of a Diagram window that has never been shown: tool bar at
// (15, 15) and visible, animation bar hidden at the origin, a 10-pixel grid
// switched off, the middle animation speed.
constexpr SmallInt NewToolBarPos = 15;
constexpr SmallInt NewGridSpacing = 10;
constexpr SmallInt NewAnimationInterval = 8;

// The Report of a new document: an empty rich text.
constexpr const char* EmptyReportRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20\\par\r\n}";

}  // namespace

SectionCarrier& Carrier(CarriedSection s) { return DocumentCarriers[static_cast<int>(s)]; }

void ClearCarrier(CarriedSection s) { Carrier(s) = SectionCarrier(); }

void ClearAllCarriers() {
  for (SectionCarrier& c : DocumentCarriers) c = SectionCarrier();
}

Extended CarrierCurrentFrom(CarriedSection s) {
  switch (s) {
    case CarriedSection::Tables: return 9.125L;   // the Integral kind's current layout
    case CarriedSection::Plots: return 8.865L;    // the window record's axis scaling
    case CarriedSection::Diagram: return 8.189L;  // the plot buttons' variables
    case CarriedSection::Objects: return 9.26L;   // group objects
  }
  return 0;
}

Boolean CarrierIsStale(CarriedSection s) {
  const SectionCarrier& c = Carrier(s);
  return c.Present && c.FromVersion < CarrierCurrentFrom(s);
}

Boolean SkimDiagramRecord(BinaryReader& r) {
  Walk k(r);
  Integer counter = 0;
  WalkDiagramRecord(k, counter);
  if (k.Bad() && ErrorNo == 0) SetError(801);
  return !k.Bad();
}

Boolean SkimPictureBlock(BinaryReader& r) {
  Walk k(r);
  WalkPictureBlock(k);
  if (k.Bad() && ErrorNo == 0) SetError(801);
  return !k.Bad();
}

Boolean SkimDiagramSection(BinaryReader& r) {
  const std::size_t start = r.Position();
  Walk k(r);
  WalkDiagramSection(k);
  return Finish(r, k, start, CarriedSection::Diagram, 0);
}

Boolean SkimObjectList(BinaryReader& r) {
  Walk k(r);
  WalkObjectList(k, 0);
  if (k.Bad() && ErrorNo == 0) SetError(801);
  return !k.Bad();
}

Boolean SkimObjectSection(BinaryReader& r) {
  const std::size_t start = r.Position();
  Walk k(r);
  WalkObjectList(k, 0);
  return Finish(r, k, start, CarriedSection::Objects, 0);
}

void WriteCarriedSection(BinaryWriter& w, CarriedSection s) {
  const SectionCarrier& c = Carrier(s);
  if (c.Present && !CarrierIsStale(s)) {
    w.WriteBytes(c.Bytes.data(), c.Bytes.size());
    return;
  }
  WriteEmptySection(w, s);
}

void WriteEmptySection(BinaryWriter& w, CarriedSection s) {
  switch (s) {
    case CarriedSection::Tables:
      for (int kind = 1; kind <= 4; ++kind) w.WriteInteger(0);
      break;
    case CarriedSection::Plots:
      w.WriteSmallInt(0);
      break;
    case CarriedSection::Diagram: {
      w.WriteInteger(0);    // no background picture
      w.WriteSmallInt(1);   // the main window header alone
      SmallInt rect[4] = {0, 0, NewGridSpacing, NewGridSpacing};
      SmallInt toolBar[4] = {NewToolBarPos, NewToolBarPos, NewToolBarPos, NewToolBarPos};
      WriteHeaderRecord(w, 11, rect, toolBar, 0, false, true, 0, 0, true, false,
                          NewAnimationInterval, "Calculate");
      break;
    }
    case CarriedSection::Objects: {
      w.WriteSmallInt(1);
      const std::string rtf = EmptyReportRtf;
      w.WriteByte(PRTF);
      w.WriteZeros(57 - 1);
      w.WriteSmallInt(ReportWindowNo);
      w.WriteZeros(95 - 59);
      w.WriteSingle(1.0f);  // AspectRatio
      w.WriteZeros(ObjectRecSize - 99);
      w.WriteInteger(static_cast<Integer>(rtf.size()));
      w.WriteBytes(rtf.data(), rtf.size());
      break;
    }
  }
}
