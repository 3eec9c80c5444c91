/*
 * Serialises the selected texts and objects of a plot into two byte blocks and reads such blocks
 * back. Copying gathers pointers in list order and passes them to one writer, texts before
 * objects; cutting copies first and then erases by the same conditions. Pasting reads every entry
 * into a separate list and moves that list into the plot only after the last entry has passed its
 * checks, so a faulty block adds nothing. The readers and writers of an entry must stay in step,
 * since the blocks carry no field markers.
 */
#include "plots/PlotItemClipboard.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "core/BinaryStream.h"
#include "core/DisplayNames.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotHitTests.h"
#include "plots/records/PlotTextImage.h"

namespace {

// The first offset applies only to a paste into the source's own plot; the second moves a
// polyline's points on every paste.
constexpr Integer SamePlotOffset = 10;
constexpr Integer PolyLineOffset = 5;
constexpr std::size_t EmfHeaderMinBytes = 88;
constexpr Cardinal EmfSignature = 0x464D4520;  // " EMF"

void WriteTextImage(BinaryWriter& w, const PlotTextRec& t) {
  WritePlotTextImage(w, t);
  w.WriteShortString(t.theText);
}

// A short string's length byte beyond its capacity is a fault, not a text
// to cut.
bool ReadStrictShortString(BinaryReader& r, std::size_t capacity, std::string& out) {
  // The field takes its full capacity plus the length byte, whatever the text's length, so the
  // unused rest is skipped to reach the next field. With capacity 80 and length 3, one byte and 3
  // characters are read and 77 skipped.
  if (r.Remaining() < capacity + 1) return false;
  const std::size_t len = r.ReadByte();
  if (len > capacity) return false;
  out.resize(len);
  r.ReadBytes(out.data(), len);
  r.Skip(capacity - len);
  return !r.Failed();
}

// Reads the fields in the order the image holds them: theText80, the plain fields, then theText.
// False on a short or faulty image; t may then be partly filled, so the caller drops it.
bool ReadTextImage(BinaryReader& r, PlotTextRec& t) {
  if (r.Remaining() < static_cast<std::size_t>(PlotTextClipImageSize)) return false;
  std::string s;
  if (!ReadStrictShortString(r, decltype(t.theText80)::Capacity, s)) return false;
  t.theText80 = s;
  ReadPlotTextFields(r, t);
  t.HF = 0;  // the writer's font handle
  if (!ReadStrictShortString(r, decltype(t.theText)::Capacity, s)) return false;
  t.theText = s;
  t.Selected = false;
  // An orientation beyond the last known value refuses the text instead of entering the plot.
  return !r.Failed() && t.Orientation <= Inclined;
}

bool Fits16(Integer v) { return v >= -32768 && v <= 32767; }

// The rectangle moved by d, false when a side would leave the 16-bit range.
bool Shift(SmallRect& r, Integer d) {
  // The sums are formed in Integer so that leaving the 16-bit range shows before narrowing: a
  // right side of 32760 moved by 10 gives 32770 and is refused. r changes only when all four sides
  // fit.
  const Integer l = r.Left + d, t = r.Top + d, rt = r.Right + d, b = r.Bottom + d;
  if (!Fits16(l) || !Fits16(t) || !Fits16(rt) || !Fits16(b)) return false;
  r = {static_cast<SmallInt>(l), static_cast<SmallInt>(t), static_cast<SmallInt>(rt), static_cast<SmallInt>(b)};
  return true;
}

// Assembled byte by byte, so p needs no alignment and the host's byte order does not matter.
Cardinal LeCardinal(const Byte* p) {
  return static_cast<Cardinal>(p[0]) | static_cast<Cardinal>(p[1]) << 8 | static_cast<Cardinal>(p[2]) << 16 |
         static_cast<Cardinal>(p[3]) << 24;
}

// The length an enhanced-metafile image announces in its header; 0 when
// the bytes are no such image or it runs past what is there.
std::size_t EmfLength(const Byte* p, std::size_t available) {
  if (available < EmfHeaderMinBytes) return 0;
  // Offsets in the metafile header: record type at 0 (1 for a header), header size at 4, signature
  // at 40, length of the whole file in bytes at 48.
  const Cardinal type = LeCardinal(p), headerSize = LeCardinal(p + 4), total = LeCardinal(p + 48);
  if (type != 1 || LeCardinal(p + 40) != EmfSignature) return 0;
  if (headerSize < EmfHeaderMinBytes || total < headerSize || total > available) return 0;
  return total;
}

bool StartsWith(const Byte* p, std::size_t n, std::string_view head) {
  // The cast matters where char is signed: the first PNG byte 0x89 would otherwise compare as -119
  // against 137 and never match.
  return n >= head.size() && std::equal(head.begin(), head.end(), p, [](char a, Byte b) { return static_cast<Byte>(a) == b; });
}

// Pictures this program keeps besides metafiles: SVG as drawn, PNG for
// bitmaps. Their length comes from the head's picture size.
bool IsSvgOrPng(const Byte* p, std::size_t n) {
  if (StartsWith(p, n, "\x89PNG\r\n\x1a\n")) return true;
  // An SVG may open with a UTF-8 byte order mark and white space before its first tag; when
  // nothing else is there, i reaches n and both tests fail.
  std::size_t i = StartsWith(p, n, "\xEF\xBB\xBF") ? 3 : 0;
  while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n')) ++i;
  return StartsWith(p + i, n - i, "<?xml") || StartsWith(p + i, n - i, "<svg");
}

// The length of the picture the bytes hold: a metafile by its header, SVG
// or PNG by the stated size; 0 when the bytes are neither.
std::size_t PictureLength(const Byte* p, std::size_t available, std::size_t stated) {
  // A metafile's own header wins over the stated size, which is used only for formats whose length
  // is not read from their bytes.
  if (const std::size_t emf = EmfLength(p, available)) return emf;
  if (stated == 0 || stated > available || !IsSvgOrPng(p, stated)) return 0;
  return stated;
}

// The type comes from the block as a plain byte, so values outside this list have to be refused
// before anything branches on them.
bool IsPlotObjectType(Byte type) {
  switch (type) {
    case PLine: case PBox: case PCircle: case PMeta: case PRTF: case PPolyLine: case PPolyBox: return true;
    default: return false;
  }
}

// Reads one object: head, then picture or point buffer. r must be reading block itself, because
// the picture is examined in place at r's position. nullptr on any fault, which makes the caller
// discard the whole paste.
std::unique_ptr<PlotObjectRec> ReadObjectEntry(const std::vector<Byte>& block, BinaryReader& r, Boolean samePlot,
                                               SmallInt windowNo) {
  auto o = std::make_unique<PlotObjectRec>();
  if (!ReadPlotObjectHead(r, *o, PlotObjectRecFileSize())) return nullptr;
  if (!IsPlotObjectType(o->ObjectType)) return nullptr;
  // Taken before the head's picture fields are cleared below; they decide whether picture bytes
  // follow.
  const bool hasPicture = o->MetaImage != 0;
  const std::size_t statedPicture = o->aMetaSize > 0 ? static_cast<std::size_t>(o->aMetaSize) : 0;
  const bool isPoly = o->ObjectType == PPolyLine;
  // A polyline never carries a picture; only a picture object carries one.
  if (hasPicture && o->ObjectType != PMeta) return nullptr;
  // The upper limit keeps the point loop below inside the buffer of PolyLinePointCount points.
  if (o->NPts < 0 || o->NPts > PolyLinePointCount || (isPoly && o->NPts < 2)) return nullptr;
  // Nothing that ties the object to its source plot is taken over. MetaImage and aMetaSize are set
  // again below once a picture has really been read.
  o->PtsImage = o->RichEdImage = o->GroupListImage = o->MetaImage = 0;
  o->aMetaSize = 0;
  o->HasGroupList = false;
  o->IsZoomPlotObj = false;
  o->Selected = false;
  o->InGroup = nullptr;
  o->WindowNo = windowNo;
  // For a polyline this is only a range check, as its rectangle is rebuilt from the moved points
  // below.
  if (samePlot && !Shift(o->theRect, SamePlotOffset)) return nullptr;
  if (hasPicture) {
    const Byte* at = block.data() + r.Position();
    const std::size_t n = PictureLength(at, r.Remaining(), statedPicture);
    if (n == 0) return nullptr;
    o->Picture.assign(at, at + n);
    o->aMetaSize = static_cast<Integer>(n);
    o->MetaImage = 1;
    // Advances by the length found, not the stated one: a metafile of 1200 bytes announced as 1300
    // still leaves r at byte 1200, where the next head is expected.
    r.Skip(n);
  }
  if (isPoly) {
    if (r.Remaining() < static_cast<std::size_t>(PolyLinePointBytes)) return nullptr;
    // The whole buffer is read whatever NPts says, since the writer stores it whole; only the
    // points in use are checked and moved.
    o->Pts.assign(PolyLinePointCount, TPoint{});
    for (TPoint& p : o->Pts) {
      p.X = r.ReadInteger();
      p.Y = r.ReadInteger();
    }
    for (Integer i = 0; i < o->NPts; ++i) {
      TPoint& p = o->Pts[static_cast<std::size_t>(i)];
      // The plain values are tested first, so adding the offset cannot overflow an Integer.
      if (!Fits16(p.X) || !Fits16(p.Y) || !Fits16(p.X + PolyLineOffset) || !Fits16(p.Y + PolyLineOffset))
        return nullptr;
      p.X += PolyLineOffset;
      p.Y += PolyLineOffset;
    }
    UpdatePolyLineRect(*o);
  }
  if (r.Failed()) return nullptr;
  return o;
}

void WriteObjectEntry(BinaryWriter& w, const PlotObjectRec& o) {
  // The copy's own values: unlocked, and a picture announced exactly when
  // one follows.
  const std::size_t length =
      o.ObjectType == PMeta ? PictureLength(o.Picture.data(), o.Picture.size(), o.Picture.size()) : 0;
  const bool picture = length != 0;
  // The head is copied by writing it out and reading it back, which lets the copy's fields change
  // while o stays const and its points and picture are not duplicated.
  BinaryWriter head;
  WritePlotObjectHead(head, o);
  std::vector<Byte> bytes = head.Bytes();
  bytes.resize(static_cast<std::size_t>(PlotObjectRecFileSize()));
  BinaryReader back(bytes);
  PlotObjectRec copy;
  ReadPlotObjectHead(back, copy, PlotObjectRecFileSize());
  copy.Locked = false;
  copy.MetaImage = picture ? 1 : 0;
  copy.aMetaSize = static_cast<Integer>(length);
  copy.HasGroupList = false;
  WritePlotObjectHead(w, copy);
  if (o.ObjectType == PPolyLine) {
    for (Integer i = 0; i < PolyLinePointCount; ++i) {
      // Points beyond those held are written as zeros, so the buffer has the fixed size
      // ReadObjectEntry expects.
      const TPoint p = i < static_cast<Integer>(o.Pts.size()) ? o.Pts[static_cast<std::size_t>(i)] : TPoint{};
      w.WriteInteger(p.X);
      w.WriteInteger(p.Y);
    }
  } else if (picture) {
    w.WriteBytes(o.Picture.data(), static_cast<std::size_t>(copy.aMetaSize));
  }
}

// The block carries pictures as metafile, SVG or PNG images; a picture
// held in another format stays in its plot rather than arrive empty.
bool Travels(const PlotObjectRec& o) {
  // A picture object without any bytes does travel, with its picture field zero. Copy and cut
  // share this test, so a cut does not remove an object the copy left out.
  return o.ObjectType != PMeta || o.Picture.empty() ||
         PictureLength(o.Picture.data(), o.Picture.size(), o.Picture.size()) != 0;
}

PlotClipBlocks WriteBlocks(const std::vector<const PlotTextRec*>& texts,
                           const std::vector<const PlotObjectRec*>& objects) {
  PlotClipBlocks out;
  if (texts.empty() && objects.empty()) return out;
  BinaryWriter w;
  w.WriteInteger(static_cast<Integer>(texts.size()));
  w.WriteInteger(static_cast<Integer>(objects.size()));
  for (const PlotTextRec* t : texts) WriteTextImage(w, *t);
  // Both blocks come from the same writer: Texts is a snapshot taken before the objects are added,
  // so its object count can be non-zero with no object following. Two texts alone give 8 + 2 * 408
  // = 824 bytes.
  if (!texts.empty()) out.Texts = w.Bytes();
  for (const PlotObjectRec* o : objects) WriteObjectEntry(w, *o);
  if (!objects.empty()) out.Items = w.Bytes();
  return out;
}

// Count and offset of a block, false when the block cannot hold what its
// counts announce.
bool ReadCounts(BinaryReader& r, Integer& texts, Integer& objects) {
  if (r.Size() > PlotClipMaxBlockBytes || r.Remaining() < 8) return false;
  texts = r.ReadInteger();
  objects = r.ReadInteger();
  if (texts < 0 || objects < 0) return false;
  // Dividing what remains avoids a product that could overflow: 816 bytes after the counts allow
  // at most 2 texts.
  return static_cast<std::size_t>(texts) <= r.Remaining() / PlotTextClipImageSize;
}

void Deselect(MultiplePlotRec& plot) {
  for (auto& t : plot.PlotTextList) t->Selected = false;
  for (auto& o : plot.PlotObjectList) o->Selected = false;
}

}  // namespace

PlotClipBlocks CopyPlotItems(const MultiplePlotRec& plot) {
  std::vector<const PlotTextRec*> texts;
  std::vector<const PlotObjectRec*> objects;
  for (const auto& t : plot.PlotTextList)
    if (t->Selected) texts.push_back(t.get());
  for (const auto& o : plot.PlotObjectList)
    if (o->Selected && Travels(*o)) objects.push_back(o.get());
  return WriteBlocks(texts, objects);
}

PlotClipBlocks CutPlotItems(MultiplePlotRec& plot) {
  // The blocks must be built before the erasing below destroys the items they are made from.
  PlotClipBlocks out = CopyPlotItems(plot);
  std::erase_if(plot.PlotTextList, [](const auto& t) { return t->Selected; });
  std::erase_if(plot.PlotObjectList, [](const auto& o) { return o->Selected && Travels(*o); });
  // An object that does not travel is still selected here and loses its selection.
  Deselect(plot);
  return out;
}

Boolean PastePlotTexts(MultiplePlotRec& plot, const std::vector<Byte>& block, Boolean samePlot) {
  BinaryReader r(block);
  Integer texts = 0, objects = 0;
  std::vector<std::unique_ptr<PlotTextRec>> pasted;
  bool ok = ReadCounts(r, texts, objects) && texts >= 1;
  for (Integer i = 0; ok && i < texts; ++i) {
    auto t = std::make_unique<PlotTextRec>();
    ok = ReadTextImage(r, *t) && (!samePlot || Shift(t->theRect, SamePlotOffset));
    if (ok) pasted.push_back(std::move(t));
  }
  Deselect(plot);
  if (!ok) return false;
  for (auto& t : pasted) plot.PlotTextList.push_back(std::move(t));
  return true;
}

Boolean PastePlotObjects(MultiplePlotRec& plot, const std::vector<Byte>& block, Boolean samePlot,
                         SmallInt windowNo) {
  BinaryReader r(block);
  Integer texts = 0, objects = 0;
  std::vector<std::unique_ptr<PlotObjectRec>> pasted;
  bool ok = ReadCounts(r, texts, objects) && objects >= 1;
  // ReadCounts has already made sure that this many text bytes are present.
  if (ok) r.Skip(static_cast<std::size_t>(texts) * PlotTextClipImageSize);
  // Each entry takes at least its head, so a count beyond that is a fault
  // found before anything is read.
  ok = ok && static_cast<std::size_t>(objects) <= r.Remaining() / static_cast<std::size_t>(PlotObjectRecFileSize());
  for (Integer i = 0; ok && i < objects; ++i) {
    auto o = ReadObjectEntry(block, r, samePlot, windowNo);
    ok = o != nullptr;
    if (ok) pasted.push_back(std::move(o));
  }
  Deselect(plot);
  if (!ok) return false;
  for (auto& o : pasted) plot.PlotObjectList.push_back(std::move(o));
  return true;
}
