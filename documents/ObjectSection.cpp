/*
 * Reads and writes the object section of a diagram: a count, then for each object a fixed head and
 * the data its kind calls for. ReadObjectList and WriteObjectList call themselves for lists nested
 * in an object. Check boxes, radio groups and the report text lie among the objects in the
 * document but live in their own places in DiagramLists, so the reader sorts them out and the
 * top-level writer adds them again. Groups store their members as list indexes. ResolveGroups
 * turns these into pointers and must run once all the lists they point into are loaded; saving
 * turns the pointers back into current indexes.
 */
#include "documents/ObjectSection.h"

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/TextUtils.h"
#include "diagram/records/DiagramItems.h"
#include "documents/DiagramSection.h"
#include "documents/ModelDocument.h"
#include "plots/records/PlotRecords.h"

namespace {

// Nested object lists deeper than this are damage: no writer nests that far.
constexpr Integer MaxObjectNesting = 32;

// The Report of a new document: an empty rich text.
constexpr const char* EmptyReportRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20\\par\r\n}";

Byte MaxKind() {
  // The highest object kind a document of this version may hold: a 9.0 document goes up to
  // PPolyBox, so ReadObjectList drops a PGroup found in it.
  return DocumentFrom(9.26L) ? PGroup : DocumentFrom(8.75L) ? PPolyBox : DocumentFrom(7.126L) ? PRadioGroup : pNULL;
}

// ---- captions and command texts ----

bool ReadCaption(BinaryReader& r, std::string& caption) {
  std::vector<Byte> bytes;
  if (!ReadSizedBytes(r, bytes)) return false;
  caption.assign(bytes.begin(), bytes.end());
  // Everything from the first NUL on is cut, which removes the terminator that WriteCaption
  // stores.
  caption.resize(caption.find('\0') == std::string::npos ? caption.size() : caption.find('\0'));
  return true;
}

void WriteCaption(BinaryWriter& w, const std::string& caption) {
  w.WriteInteger(static_cast<Integer>(caption.size() + 1));
  w.WriteBytes(caption.data(), caption.size());
  w.WriteByte(0);
}

bool ReadCommandText(BinaryReader& r, std::vector<std::string>& lines) {
  std::string text;
  if (!ReadSizedBytes(r, text)) return false;
  // Done on the whole text before it is split, so numbers in the commands follow the user's
  // decimal separator.
  if (DocumentDecimalSeparator != DecimalSeparator) ConvertDecimalSeparators(text);
  lines.clear();
  // Without this an empty text would give one empty line and not an empty list.
  if (text.empty()) return true;
  std::size_t start = 0;
  for (;;) {
    // The split mirrors CommandListText, which puts "\r\n" between lines and none after the last:
    // "a\r\nb" gives two lines, and a text ending in "\r\n" gives an empty last line.
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return true;
}

void WriteCommandText(BinaryWriter& w, const std::vector<std::string>& lines) {
  const std::string text = CommandListText(lines);
  WriteSizedBytes(w, text.data(), text.size());
}

// ---- check boxes and radio groups ----

void SetFourVarNos(SmallInt (&to)[4], const Integer (&from)[4]) {
  for (int i = 0; i < 4; ++i) to[i] = static_cast<SmallInt>(from[i]);
}

// A check box is stored in the head of an ordinary object, whose fields carry other things here:
// LineNo the font size, ArrowHead the font style, SingleArrow the execute-on-change flag.
// WriteCheckBox must keep the same mapping.
bool ReadCheckBox(BinaryReader& r, const PlotObjectRec& o) {
  auto c = std::make_unique<TmyCheckBox>();
  c->WindowNo = o.WindowNo;
  for (int i = 0; i < 4; ++i) c->VarNo[i] = o.VarNo[i];
  c->HideVarNo = o.HideVarNo;
  c->Hidden = o.Hide;
  c->HoldLeft = o.theRect.Left;
  c->HoldTop = o.theRect.Top;
  // Right and Bottom hold the width and height, not the far corner as their names suggest.
  c->Width = o.theRect.Right;
  c->Height = o.theRect.Bottom;
  c->FontColor = o.LineColor;
  c->Color = o.FillColor;
  c->FontSize = o.LineNo;
  c->FontStyle = static_cast<Byte>(o.ArrowHead);
  c->ExecuteonChange = o.SingleArrow;
  // The caption and the two command texts follow in this order, with the commands for the
  // unchecked state first.
  if (!ReadCaption(r, c->Caption) || !ReadCommandText(r, c->DowhenNotChecked) ||
      !ReadCommandText(r, c->DoWhenChecked))
    return false;
  // AnimateSkip carries the state from version 7.809 on; in older documents the box opens
  // unchecked.
  c->Checked = DocumentFrom(7.809L) && o.AnimateSkip;
  // Added only when complete. Its place in the list is the index by which groups refer to it.
  DiagramLists.CheckButtonList.push_back(std::move(c));
  return true;
}

void WriteCheckBox(BinaryWriter& w, const TmyCheckBox& c) {
  PlotObjectRec o;
  o.ObjectType = PCheckBox;
  o.LineNo = static_cast<SmallInt>(c.FontSize);
  o.theRect = SmallRect{static_cast<SmallInt>(c.HoldLeft), static_cast<SmallInt>(c.HoldTop),
                        static_cast<SmallInt>(c.Width), static_cast<SmallInt>(c.Height)};
  o.LineColor = c.FontColor;
  o.FillColor = c.Color;
  o.ArrowHead = static_cast<ArrowHeadType>(c.FontStyle);
  o.SingleArrow = c.ExecuteonChange;
  o.WindowNo = static_cast<SmallInt>(c.WindowNo);
  o.AnimateSkip = c.Checked;
  o.HideVarNo = static_cast<SmallInt>(c.HideVarNo);
  o.Hide = c.Hidden;
  SetFourVarNos(o.VarNo, c.VarNo);
  WritePlotObjectHead(w, o);
  WriteCaption(w, c.Caption);
  WriteCommandText(w, c.DowhenNotChecked);
  WriteCommandText(w, c.DoWhenChecked);
}

bool ReadRadioGroup(BinaryReader& r, const PlotObjectRec& o) {
  auto g = std::make_unique<TmyRadioGroup>();
  g->WindowNo = o.WindowNo;
  // The radio group borrows head fields as the check box does: AngleVarNo holds the number of
  // columns and, further down, oldColorNo the chosen item.
  g->Columns = o.AngleVarNo;
  g->HoldLeft = o.theRect.Left;
  g->HoldTop = o.theRect.Top;
  g->Width = o.theRect.Right;
  g->Height = o.theRect.Bottom;
  for (int i = 0; i < 4; ++i) g->VarNo[i] = o.VarNo[i];
  g->HideVarNo = o.HideVarNo;
  g->Hidden = o.Hide;
  g->FontColor = o.LineColor;
  g->NativeColor = o.FillColor;
  g->FillColorVarNo = o.FillColorVarNo;
  g->FontSize = o.LineNo;
  g->FontStyle = static_cast<Byte>(o.ArrowHead);
  g->ExecuteonChange = o.SingleArrow;
  if (!ReadCaption(r, g->Caption) || r.Remaining() < 4) return false;
  // Only the low 16 bits count: 0x00010003 means 3 buttons, and 0x8000 or more turns negative and
  // is refused.
  const SmallInt n = static_cast<SmallInt>(r.ReadInteger() & 0xFFFF);
  if (n < 0 || n > MaxRadioGroupButtons) return false;
  for (SmallInt i = 0; i < n; ++i) {
    std::string caption;
    std::vector<std::string> lines;
    if (!ReadCaption(r, caption) || !ReadCommandText(r, lines)) return false;
    g->Items.push_back(caption);
    g->DowhenChecked.push_back(lines);
  }
  g->ItemIndex = o.oldColorNo;
  // A choice outside the items falls back to the first one, or to -1 when there are none.
  if (g->ItemIndex < 0 || g->ItemIndex >= n) g->ItemIndex = n > 0 ? 0 : -1;
  DiagramLists.RadioGroupList.push_back(std::move(g));
  return true;
}

void WriteRadioGroup(BinaryWriter& w, const TmyRadioGroup& g) {
  // Cut to the limit because ReadRadioGroup refuses a larger count, and with it the whole section.
  const Integer n = std::min<Integer>(static_cast<Integer>(g.Items.size()), MaxRadioGroupButtons);
  PlotObjectRec o;
  o.ObjectType = PRadioGroup;
  o.LineNo = static_cast<SmallInt>(g.FontSize);
  o.oldColorNo = static_cast<SmallInt>(g.ItemIndex);
  o.theRect = SmallRect{static_cast<SmallInt>(g.HoldLeft), static_cast<SmallInt>(g.HoldTop),
                        static_cast<SmallInt>(g.Width), static_cast<SmallInt>(g.Height)};
  o.LineColor = g.FontColor;
  o.FillColor = g.NativeColor;
  o.FillColorVarNo = static_cast<SmallInt>(g.FillColorVarNo);
  // The button count also goes into the head, but the reader takes it from the number written
  // after the caption.
  o.Angle = static_cast<SmallInt>(n);
  o.AngleVarNo = static_cast<SmallInt>(g.Columns);
  o.ArrowHead = static_cast<ArrowHeadType>(g.FontStyle);
  o.SingleArrow = g.ExecuteonChange;
  o.WindowNo = static_cast<SmallInt>(g.WindowNo);
  o.HideVarNo = static_cast<SmallInt>(g.HideVarNo);
  o.Hide = g.Hidden;
  SetFourVarNos(o.VarNo, g.VarNo);
  WritePlotObjectHead(w, o);
  WriteCaption(w, g.Caption);
  w.WriteInteger(n);
  for (Integer i = 0; i < n; ++i) {
    WriteCaption(w, g.Items[static_cast<std::size_t>(i)]);
    static const std::vector<std::string> none;
    // The command lists may be fewer than the items. A button without one gets an empty text,
    // since the reader expects a caption and a command text for each button.
    WriteCommandText(w, static_cast<std::size_t>(i) < g.DowhenChecked.size() ? g.DowhenChecked[static_cast<std::size_t>(i)] : none);
  }
}

// ---- objects ----

void UpgradeObject(PlotObjectRec& o, bool fullHead) {
  // The version steps add up: a 6.0 document passes through this one and through those for 7.02,
  // 7.451 and 9.093 below. Each sets fields that documents of its age do not carry to neutral
  // values.
  if (!DocumentFrom(7.0L)) {
    o.Locked = false;
    o.Angle = o.AngleVarNo = o.LineColorVarNo = o.FillColorVarNo = 0;
    for (SmallInt& v : o.VarNo) v = 0;
  }
  if (!DocumentFrom(5.014L) && o.ObjectType == PLine) {
    o.Curvature = 3;
    o.SingleArrow = true;
  }
  // The short head of documents before 5.5 gives no aspect ratio.
  if (!fullHead) o.AspectRatio = 1.0f;
  if (!DocumentFrom(7.02L)) {
    o.Hide = false;
    o.HideVarNo = 0;
  }
  if (!DocumentFrom(7.451L)) {
    o.NPts = o.SelectedPt = o.LineVarNo = o.TransparentVarNo = o.DiagPlotWindowNo = 0;
    for (SmallInt& v : o.ExtraPORSI) v = 0;
    o.FlipHoriz = o.FlipVert = false;
  }
  if (!DocumentFrom(9.093L)) o.FlipHoriz = o.FlipVert = false;
  // A hide variable counts only when the object has a first variable.
  if (o.VarNo[0] <= 0) o.HideVarNo = 0;
  // Compared with the plots now loaded, so the plots have to be read before the objects or valid
  // links are lost.
  if (o.DiagPlotWindowNo > static_cast<Integer>(PlotList.size())) o.DiagPlotWindowNo = 0;
}

bool ReadGroupMembers(BinaryReader& r, PlotObjectRec& o) {
  if (r.Remaining() < 4) return false;
  const SmallInt n = static_cast<SmallInt>(r.ReadInteger() & 0xFFFF);
  // Each entry takes 4 bytes, so a count above the remaining bytes divided by 4 is damage. A count
  // of 0 or less gives a group without members.
  if (n > 0 && static_cast<std::size_t>(n) > r.Remaining() / 4) return false;
  for (SmallInt i = 0; i < n; ++i) {
    GroupMemberEntry e;
    const Integer v = r.ReadInteger();
    if (v == GroupSectionMarker) {
      e.EntryKind = GroupMemberEntry::Marker;
    } else {
      // An index equal to the marker's number would look like a marker; the writer stores
      // GroupMember88Entry for it, and this turns it back.
      e.Index = v == GroupMember88Entry ? GroupSectionMarker : v;
    }
    o.GroupMembers.push_back(e);
  }
  return true;
}

template <typename T>
Integer IndexIn(const std::vector<std::unique_ptr<T>>& list, const T* item) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == item) return static_cast<Integer>(i);
  return -1;
}

// Gives the number to store for a group member. A linked member is looked up anew, since items may
// have moved since the read, and gives -1 when it is no longer in its list. An unlinked one keeps
// its stored index.
Integer MemberEntry(const GroupMemberEntry& e) {
  if (e.EntryKind == GroupMemberEntry::Marker) return GroupSectionMarker;
  const TDiagramLists& d = DiagramLists;
  Integer index = e.Index;
  if (e.Object) index = IndexIn(d.ObjectList, e.Object);
  else if (e.Text) index = IndexIn(d.TextList, e.Text);
  else if (e.Button) index = IndexIn(d.ButtonList, e.Button);
  else if (e.CheckBox) index = IndexIn(d.CheckButtonList, e.CheckBox);
  else if (e.RadioGroup) index = IndexIn(d.RadioGroupList, e.RadioGroup);
  return index == GroupSectionMarker ? GroupMember88Entry : index;
}

void WriteObject(BinaryWriter& w, const PlotObjectRec& o) {
  WritePlotObjectHead(w, o);
  // The head says a list follows: a reader takes a nested list under any
  // kind but a group, so one is written under any kind that holds it.
  if (o.HasGroupList) {
    if (o.ObjectType == PGroup) {
      w.WriteInteger(static_cast<Integer>(o.GroupMembers.size()));
      for (const GroupMemberEntry& e : o.GroupMembers) w.WriteInteger(MemberEntry(e));
    } else {
      WriteObjectList(w, o.NestedObjects, false);
    }
  }
  // Must follow the group or nested list, as in ReadObjectList. Kinds not named here consist of
  // their head alone.
  switch (o.ObjectType) {
    case PPolyLine: WritePolyLinePoints(w, o); break;
    case PMeta: WriteObjectPicture(w, o); break;
    case PRTF: WriteSizedBytes(w, o.RichText.data(), o.RichText.size()); break;
    default: break;
  }
}

void WriteSeparator(BinaryWriter& w, const PlotObjectRec& o) {
  // No count is written for the texts: the reader takes all entries left in the list's count as
  // texts.
  WritePlotObjectHead(w, o);
  for (const auto& t : o.SeparatorTexts) WriteTextItem(w, *t);
}

}  // namespace

// Keeps only lines that look like commands or comments and replaces the others with empty ones, so
// the remaining lines keep their positions. "x=1", "note", "call f" gives "x=1\r\n\r\ncall f".
std::string CommandListText(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string u = AsciiUpperText(line);
    // The tests below look at the start of the line, so leading blanks are removed from the
    // upper-case copy. The line written out keeps its blanks and case.
    if (u.size() >= 2) u.erase(0, u.find_first_not_of(' ') == std::string::npos ? u.size() : u.find_first_not_of(' '));
    const bool keep = u.find('=') != std::string::npos ||
                      (u.size() >= 2 && (u[0] == '{' || u[0] == '"' || u[0] == '\\')) ||
                      u.find(".HIDE") != std::string::npos || u.find(".SHOW") != std::string::npos ||
                      u.rfind("CALL", 0) == 0 || u.rfind("$", 0) == 0;
    if (i > 0) out += "\r\n";
    if (keep) out += line;
  }
  return out;
}

Boolean ReadObjectList(BinaryReader& r, PlotObjectList& list, Integer depth) {
  // The top list has depth 0, so lists down to depth 32 are read and one at 33 is refused before
  // the recursion can exhaust the stack.
  if (depth > MaxObjectNesting || r.Remaining() < 2) return false;
  const SmallInt count = r.ReadSmallInt();
  const bool fullHead = DocumentFrom(5.5L);
  const Integer headSize = fullHead ? PlotObjectRecFileSize() : PlotObjectRecOldFileSize;
  // Every entry has at least a head, so the count is checked against the heads that still fit;
  // dividing avoids a large product.
  if (count < 0 || static_cast<std::size_t>(count) > r.Remaining() / static_cast<std::size_t>(headSize)) return false;
  const bool groups = DocumentFrom(6.12L);
  for (SmallInt e = 0; e < count; ++e) {
    auto o = std::make_unique<PlotObjectRec>();
    if (!ReadPlotObjectHead(r, *o, headSize)) return false;
    // Only the head has been consumed at this point; the entry is dropped and the next one is read
    // right behind it.
    if (o->ObjectType > MaxKind()) continue;
    UpgradeObject(*o, fullHead);
    const Cardinal groupImage = o->GroupListImage;
    if (o->ObjectType == TextSeparator && groups) {
      HotAreaRec* noArea = nullptr;
      // A separator takes the rest of the list: with a count of 5 and the separator at entry 2,
      // entries 3 and 4 are read as texts and the list is done.
      for (SmallInt rest = static_cast<SmallInt>(e + 1); rest < count; ++rest) {
        Integer own = 0;
        if (!ReadDiagramItem(r, own, &o->SeparatorTexts, noArea)) return false;
      }
      list.push_back(std::move(o));
      return true;
    }
    // A nonzero image says that a list follows. It was a pointer's place in the head and has no
    // other use here; before 6.12 no list follows whatever it holds.
    if (groupImage != 0 && groups) {
      o->HasGroupList = true;
      if (o->ObjectType == PGroup) {
        if (!ReadGroupMembers(r, *o)) return false;
      } else if (!ReadObjectList(r, o->NestedObjects, depth + 1)) {
        return false;
      }
    } else {
      o->GroupListImage = 0;
    }
    // A line with a LineNo outside 1 to 8 is not kept. The decision is applied only after the
    // switch, because the data of an object must be consumed even when the object is dropped.
    bool keep = !(o->ObjectType == PLine && (o->LineNo < 1 || o->LineNo > 8));
    switch (o->ObjectType) {
      case PPolyLine:
        if (!ReadPolyLinePoints(r, *o)) return false;
        break;
      case PCheckBox:
        if (!ReadCheckBox(r, *o)) return false;
        // The box is already in CheckButtonList; keeping the object as well would store it twice
        // at the next save.
        keep = false;
        break;
      case PRadioGroup:
        if (!ReadRadioGroup(r, *o)) return false;
        keep = false;
        break;
      case PMeta:
        if (!ReadObjectPicture(r, *o)) return false;
        // The picture reader can turn the object into pNULL, which is then left out without
        // failing the section.
        if (o->ObjectType == pNULL) keep = false;
        break;
      case PRTF:
        if (!ReadSizedBytes(r, o->RichText)) return false;
        // The report is stored as a rich text object with a reserved window number; its text goes
        // to ReportRtf and the object itself is not kept.
        if (o->WindowNo == ReportObjectWindowNo) {
          DiagramLists.ReportRtf = o->RichText;
          keep = false;
        }
        break;
      default:
        break;
    }
    if (keep) list.push_back(std::move(o));
  }
  return true;
}

void WriteObjectList(BinaryWriter& w, const PlotObjectList& list, Boolean topLevel) {
  const PlotObjectRec* separator = nullptr;
  Integer count = 0;
  for (const auto& o : list) {
    if (o->ObjectType == TextSeparator) {
      // Only the first separator is written, since a reader would take a second one as a text.
      if (!separator) separator = o.get();
      continue;
    }
    ++count;
  }
  const TDiagramLists& d = DiagramLists;
  // The 1 is the report, which is written even when empty. With 3 objects, 2 check boxes, 1 radio
  // group and a separator with 4 texts the count is 3 + 1 + 3 + 1 + 4 = 12. It must equal the
  // entries written below.
  if (topLevel) count += 1 + static_cast<Integer>(d.CheckButtonList.size() + d.RadioGroupList.size());
  // A separator takes every entry after it, so it goes last with its texts.
  if (separator) count += 1 + static_cast<Integer>(separator->SeparatorTexts.size());
  w.WriteSmallInt(static_cast<SmallInt>(count));
  for (const auto& o : list)
    if (o->ObjectType != TextSeparator) WriteObject(w, *o);
  if (topLevel) {
    PlotObjectRec report;
    report.ObjectType = PRTF;
    report.WindowNo = ReportObjectWindowNo;
    report.AspectRatio = 1.0f;
    WritePlotObjectHead(w, report);
    const std::string& rtf = d.ReportRtf.empty() ? std::string(EmptyReportRtf) : d.ReportRtf;
    WriteSizedBytes(w, rtf.data(), rtf.size());
    for (const auto& c : d.CheckButtonList) WriteCheckBox(w, *c);
    for (const auto& g : d.RadioGroupList) WriteRadioGroup(w, *g);
  }
  if (separator) WriteSeparator(w, *separator);
}

Boolean ReadObjectSection(BinaryReader& r) {
  DiagramLists.ObjectList.clear();
  DiagramLists.CheckButtonList.clear();
  DiagramLists.RadioGroupList.clear();
  if (!ReadObjectList(r, DiagramLists.ObjectList, 0)) {
    // An error set deeper in the read is kept, as it says more than the general 801.
    if (ErrorNo == 0) SetError(801);
    return false;
  }
  return true;
}

void WriteObjectSection(BinaryWriter& w) { WriteObjectList(w, DiagramLists.ObjectList, true); }

namespace {

// Turns the stored indexes of each top-level group into pointers and passes the group's lock and
// hide state on to its members. Markers split the entries into sections, each with its own list:
// 4, marker, 0 means object 4 and text 0.
void LinkGroupMembers() {
  TDiagramLists& d = DiagramLists;
  for (const auto& g : d.ObjectList) {
    if (g->ObjectType != PGroup || !g->HasGroupList) continue;
    g->theRect = SmallRect{};
    Integer section = 1;
    for (GroupMemberEntry& e : g->GroupMembers) {
      if (e.EntryKind == GroupMemberEntry::Marker) {
        ++section;
        continue;
      }
      if (e.Index < 0) continue;
      const std::size_t i = static_cast<std::size_t>(e.Index);
      // Fails when the index lies past the end of the section's list. Otherwise it stores the
      // pointer in the entry and applies the state that all member types share; the back pointer
      // and hide flag have different names by type and are set in the cases below.
      auto link = [&](auto& list, auto*& member) -> bool {
        if (i >= list.size()) return false;
        member = list[i].get();
        member->Locked = g->Locked;
        member->HoldLocked = member->HoldHidden = false;
        return true;
      };
      bool found = false;
      switch (section) {
        case 1:
          if ((found = link(d.ObjectList, e.Object))) {
            e.Object->InGroup = g.get();
            e.Object->Hide = g->Hide;
          }
          break;
        case 2:
          if ((found = link(d.TextList, e.Text))) {
            e.Text->inGroup = g.get();
            e.Text->Hidden = g->Hide;
          }
          break;
        case 3:
          if ((found = link(d.ButtonList, e.Button))) {
            e.Button->inGroup = g.get();
            e.Button->Hidden = g->Hide;
          }
          break;
        case 4:
          if ((found = link(d.CheckButtonList, e.CheckBox))) {
            e.CheckBox->inGroup = g.get();
            e.CheckBox->Hidden = g->Hide;
          }
          break;
        case 5:
          if ((found = link(d.RadioGroupList, e.RadioGroup))) {
            e.RadioGroup->inGroup = g.get();
            e.RadioGroup->Hidden = g->Hide;
          }
          break;
        default:
          break;
      }
      // One member that cannot be found ends the linking for this group and all later ones;
      // ResolveGroups then clears the indexes left over. Entries in a section beyond the fifth end
      // up here as well.
      if (!found) {
        BeepThrottled();
        return;
      }
    }
  }
}

}  // namespace

void ResolveGroups() {
  // Must come first: the loop below takes any entry without a pointer as lost.
  LinkGroupMembers();
  // A member left unlinked (its item is gone, or the reading stopped at a
  // member that is) belongs to nothing: kept as its index, it would name
  // whatever item comes to stand there in the next save's lists.
  for (const auto& g : DiagramLists.ObjectList) {
    if (g->ObjectType != PGroup) continue;
    // Markers are left alone, because the sections after them would shift without them. The lost
    // entry stays in its place with a negative index, which LinkGroupMembers passes over.
    for (GroupMemberEntry& e : g->GroupMembers)
      if (e.EntryKind != GroupMemberEntry::Marker && !e.Object && !e.Text && !e.Button && !e.CheckBox &&
          !e.RadioGroup)
        e.Index = -1;
  }
}
