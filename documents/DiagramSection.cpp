/*
 * Reads and writes the diagram part of a document as a picture block, a record count and a run of
 * DiagramRecord entries, and moves it in and out of the shared DiagramLists. On reading, each
 * record goes by its window number and type to a hot area, a child picture, a button, a window
 * header or a text item. Records that belong to a child window carry no link of their own: they
 * apply to the hot area read last, so their order is part of the format. DocumentFrom gates the
 * fields by document version. The write side mirrors the read side field by field, so a change to
 * one needs the same change in the other. A separate last step turns background pictures into plot
 * objects.
 */
#include "documents/DiagramSection.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/BinaryStream.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/StoredText.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramRecords.h"
#include "documents/ModelDocument.h"
#include "platform/FileNames.h"

namespace {

constexpr TColor White = 0xFFFFFF;
// AddTextItem puts this in the right and bottom of a text item in place of whatever the record
// held.
constexpr SmallInt NoItemRect = 9999;
// Two strings share the one text of a record with this byte between them; Before and After split
// them again on reading.
constexpr char CaptionSeparator = '\x01';
constexpr const char* HeaderText = "Calculate";

Word Low16(Integer v) { return static_cast<Word>(v & 0xFFFF); }
// Colours are split into two 16-bit halves to fit the fields of a SmallRect: 0xFF8040 gives the
// low half 0x8040 and the high half 0x00FF.
Word High16(Integer v) { return static_cast<Word>((static_cast<Cardinal>(v) >> 16) & 0xFFFF); }

// Each edge is narrowed to 16 bits. Coordinates must lie within -32768..32767 to keep their value,
// while a colour half such as 32832 turns into -32704 and is recovered by the reader's cast to
// Word.
SmallRect Rect(Integer l, Integer t, Integer r, Integer b) {
  return SmallRect{static_cast<SmallInt>(l), static_cast<SmallInt>(t), static_cast<SmallInt>(r),
                   static_cast<SmallInt>(b)};
}

// The window header record of the main window (windowNo 0) or of a child.
DiagramRecord HeaderRecord(const DiagramWindowSettings& win, Integer windowNo) {
  // The record's fields are reused here. theRect is no rectangle: left and top hold the animation
  // bar's place, right and bottom the grid spacing. A child's header carries the main animation
  // bar place too, but ApplyHeader returns before using it.
  const DiagramMainSettings& m = DiagramLists.Main;
  DiagramRecord rec;
  rec.TextType = ToolbarButton;
  rec.theRect = Rect(m.AnimationBarLeft, m.AnimationBarTop, win.GridSpacingX, win.GridSpacingY);
  // Right and bottom are stored as edges, and ApplyHeader subtracts to get the size back: left 15
  // and width 200 give right 215, then 215 - 15 = 200.
  rec.CopyRect = Rect(win.ToolBarLeft, win.ToolBarTop, win.ToolBarLeft + win.ToolBarWidth,
                      win.ToolBarTop + win.ToolBarHeight);
  rec.ColorVarNo = static_cast<SmallInt>(win.DiagramGridColorNo);
  rec.Opaque = win.DrawGrid;
  rec.Box = win.ToolBarVisible;
  rec.WindowNo = static_cast<SmallInt>(windowNo);
  if (windowNo == 0) {
    rec.HideVarNo = static_cast<SmallInt>(m.AnimationInterval);
    rec.Selected = m.AnimationLoop;
    rec.Hidden = !m.AnimationBarVisible;
    rec.VarNameWidth = static_cast<SmallInt>(m.AnimationAction);
    rec.UnitsWidth = static_cast<SmallInt>(m.AnimationTableNo);
  }
  SetRecordText(rec, HeaderText);
  return rec;
}

// Grid settings of a window header (the main one also takes the tool bar
// and the animation settings).
void ApplyHeader(const DiagramRecord& rec, DiagramWindowSettings& win, bool main) {
  // Only the main window takes its tool bar from the header. A child's tool bar place and
  // visibility come from its hot area record in ReadDiagramItem.
  if (main && DocumentFrom(4.884L)) {
    win.ToolBarLeft = rec.CopyRect.Left;
    win.ToolBarTop = rec.CopyRect.Top;
    win.ToolBarWidth = rec.CopyRect.Right - rec.CopyRect.Left;
    win.ToolBarHeight = rec.CopyRect.Bottom - rec.CopyRect.Top;
    win.ToolBarVisible = rec.Box;
  }
  // Older headers have no grid or animation settings, so the window keeps the values it already
  // has.
  if (!DocumentFrom(7.0L)) return;
  win.GridSpacingX = rec.theRect.Right;
  win.GridSpacingY = rec.theRect.Bottom;
  win.DiagramGridColorNo = rec.ColorVarNo;
  win.DrawGrid = rec.Opaque;
  if (!main) return;
  DiagramMainSettings& m = DiagramLists.Main;
  m.AnimationBarLeft = rec.theRect.Left;
  m.AnimationBarTop = rec.theRect.Top;
  m.AnimationInterval = rec.HideVarNo;
  m.AnimationLoop = rec.Selected;
  m.AnimationBarVisible = !rec.Hidden;
  m.AnimationAction = rec.VarNameWidth;
  m.AnimationTableNo = rec.UnitsWidth;
}

Integer HotAreaCount() { return static_cast<Integer>(DiagramLists.HotAreaList.size()); }

// The hot area whose child window a hot area opens (the first of its name).
HotAreaRec& ChildWindowOf(HotAreaRec& h) {
  // WindowNo is a 1-based index into HotAreaList. With areas named A, B, A the numbers are 1, 2,
  // 1, so the third area leads to the first, whose Window holds the settings both share. A number
  // outside the list falls back to the area itself.
  const Integer n = h.WindowNo;
  if (n >= 1 && n <= HotAreaCount()) return *DiagramLists.HotAreaList[static_cast<std::size_t>(n - 1)];
  return h;
}

// The first separator splits the text. Without one, Before returns the whole string and After an
// empty one, so a text with a caption alone still reads properly.
std::string Before(const std::string& s, char c) { return s.substr(0, s.find(c)); }
std::string After(const std::string& s, char c) {
  const std::size_t p = s.find(c);
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// ---- text items ----

void FillItemFromRecord(DiagramTextRec& item, const DiagramRecord& rec) {
  item.TextType = static_cast<DiagTextType>(rec.TextType);
  item.VarNo = rec.VarNo;
  item.DropDownIndex = rec.DropDownIndex;
  item.Value = rec.Value;
  item.theRect = rec.theRect;
  item.VarNo_Left = rec.VarNo_Left;
  item.VarNo_Top = rec.VarNo_Top;
  item.ColorVarNo = rec.ColorVarNo;
  item.SizeNo = rec.SizeNo;
  item.FontNo = rec.FontNo;
  item.StyleNo = rec.StyleNo;
  item.Justification = rec.Justification;
  item.Opaque = rec.Opaque;
  item.Box = rec.Box;
  item.SliderShowValue = rec.SliderShowValue;
  item.WithUnits = rec.WithUnits;
  item.ShowVar = rec.ShowVar;
  item.Orientation = rec.Orientation;
  item.VarNameWidth = rec.VarNameWidth;
  item.UnitsWidth = rec.UnitsWidth;
  item.Angle = rec.Angle;
  item.WindowNo = rec.WindowNo;
  item.AlignID = rec.AlignID;
  item.Hidden = rec.Hidden;
  item.Selected = rec.Selected;
  item.FileNo = rec.FileNo;
  item.HideVarNo = rec.HideVarNo;
  // Before 5.15 a record had only a colour index, and CopyRect held no colours. Later records keep
  // the fill colour in left and top and the text colour in right and bottom, low half first.
  if (!DocumentFrom(5.15L)) {
    item.FillColor = White;
    item.TextColor = ColorOfIndex(rec.ColorVarNo);
  } else {
    // The cast to Word undoes the sign that 16-bit storage gave the half: left -32704 becomes
    // 32832, and with top 255 the colour is 32832 + 65536 * 255 = 0xFF8040. Without it, a low half
    // of 0x8000 or more would spoil the sum.
    const Cardinal left = static_cast<Word>(rec.CopyRect.Left);
    const Cardinal top = static_cast<Word>(rec.CopyRect.Top);
    // A fill colour whose low half is zero keeps its high half, so only
    // an all-zero pair means "no fill colour stored".
    item.FillColor = left == 0 && top == 0 ? White : static_cast<TColor>(left + 65536u * top);
    item.TextColor = static_cast<TColor>(static_cast<Cardinal>(static_cast<Word>(rec.CopyRect.Right)) +
                                         65536u * static_cast<Word>(rec.CopyRect.Bottom));
  }
}

// The file is opened in binary, so the carriage return of each line end is removed by hand, and
// then one pair of enclosing single quotes. A line '10 km' gives 10 km. A file that cannot be
// opened gives an empty list.
std::vector<std::string> ReadListFile(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '\'' && line.back() == '\'') line = line.substr(1, line.size() - 2);
    lines.push_back(line);
  }
  return lines;
}

// The drop-down lines that follow a record.
bool ReadDropDownLines(BinaryReader& r, DiagramTextRec& item, SmallInt n, Integer& counter) {
  auto drop = std::make_unique<TDropDown>();
  // A count that the remaining bytes cannot hold is refused before the loop, taking the record
  // head plus one byte as the least size of a record. A negative count reads no lines.
  if (n > 0 && static_cast<std::size_t>(n) > r.Remaining() / (DiagramRecordHeadSize + 1)) return false;
  for (SmallInt s = 0; s < n; ++s) {
    DiagramRecord line;
    if (!ReadDiagramRecord(r, line)) return false;
    // Each line is a record in the section's total, so the caller's loop counter has to advance
    // with it.
    ++counter;
    std::string text = RecordShortText(line);
    // Only what follows the first "//" goes through ConvertDecimalSeparators; the text up to and
    // including the slashes stays as stored.
    const std::size_t slashes = text.find("//");
    if (slashes != std::string::npos) {
      std::string tail = text.substr(slashes + 2);
      ConvertDecimalSeparators(tail);
      text = text.substr(0, slashes + 2) + tail;
    }
    drop->Items.push_back(text);
  }
  // The lines of an existing list file replace the stored ones. When the file is not found, the
  // stored lines remain and FileNo becomes 0, so the item no longer refers to a file.
  if (item.FileNo > 0) {
    std::string path;
    if (FileExistsWithSearch(PooledString(item.FileNo), &path))
      drop->Items = ReadListFile(path);
    else
      item.FileNo = 0;
  }
  // An index outside the list falls back to the first entry. An empty list keeps the index as
  // read, which is why TakeDropDownChoice checks the range again.
  drop->ItemIndex = item.DropDownIndex;
  if ((drop->ItemIndex < 0 || drop->ItemIndex >= static_cast<Integer>(drop->Items.size())) &&
      !drop->Items.empty())
    drop->ItemIndex = 0;
  item.DropDown = std::move(drop);
  return true;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would go on inserting.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

// The direction depends on the variable: a string variable takes its value from the item's text,
// while for a number the text is formatted from the variable's value. Variables count from 1 to
// NVars, and an item that names none of them is left alone.
void TakeInputFromVariable(DiagramTextRec& item) {
  BlockRec* block = CurrentBlock ? CurrentBlock : MainBlock;
  if (!block || item.VarNo < 1 || item.VarNo > block->NVars) return;
  const VariableHndl v = block->Variable[item.VarNo];
  if (!v) return;
  if (v->isStringVar) {
    item.Value = InternString(item.theText.view());
    v->Value = item.Value;
  } else {
    item.theText = FormatValue(v->DisplayF, v->Value);
  }
}

// A string variable takes the entry its drop-down list was left on; the
// document keeps no value of a string variable.
void TakeDropDownChoice(DiagramTextRec& item) {
  // The item must have a drop-down list here; AddTextItem checks that. Numeric variables are left
  // unchanged, as are all variables when the list is empty.
  const TDropDown& drop = *item.DropDown;
  if (drop.ItemIndex < 0 || static_cast<std::size_t>(drop.ItemIndex) >= drop.Items.size()) return;
  BlockRec* block = CurrentBlock ? CurrentBlock : MainBlock;
  if (!block || item.VarNo < 1 || item.VarNo > block->NVars) return;
  const VariableHndl v = block->Variable[item.VarNo];
  if (!v || !v->isStringVar) return;
  item.theText = drop.Items[static_cast<std::size_t>(drop.ItemIndex)];
  item.Value = InternString(item.theText.view());
  v->Value = item.Value;
}

void AddTextItem(std::unique_ptr<DiagramTextRec> item,
                 std::vector<std::unique_ptr<DiagramTextRec>>* keptOut) {
  // A top variable without a left one is dropped, so a variable position needs at least the left
  // variable.
  if (item->VarNo_Top > 0 && item->VarNo_Left == 0) item->VarNo_Top = 0;
  item->theRect.Right = NoItemRect;
  item->theRect.Bottom = NoItemRect;
  // Texts from before 6.088 use a backslash followed by n where later ones use a single backslash,
  // so the pair is shortened in plain text items only.
  if (item->TextType == justtext && !DocumentFrom(6.088L)) {
    std::string t(item->theText.view());
    ReplaceAll(t, "\\n", "\\");
    item->theText = t;
  }
  if (item->TextType == inputvar && !item->DropDown) TakeInputFromVariable(*item);
  if (item->TextType == inputvar && item->DropDown) TakeDropDownChoice(*item);
  // With keptOut the finished item goes to the caller's list and TextList stays as it is.
  // ReadDiagramSection runs FinishTextItem over TextList alone, so items kept out do not pass
  // through it there.
  if (keptOut)
    keptOut->push_back(std::move(item));
  else
    DiagramLists.TextList.push_back(std::move(item));
}

// The settings the item list takes after the stream is read.
void FinishTextItem(DiagramTextRec& item) {
  // In documents before 7.02 these two fields are not taken as hiding, so every item starts
  // visible.
  if (!DocumentFrom(7.02L)) {
    item.Hidden = false;
    item.HideVarNo = 0;
  }
  // ReadDiagramItem put the record's Len into SliderWidth before it was known whether the item is
  // a slider. For other items that number is only a text length, so it is replaced by 100 here.
  if (item.DropDownIndex != SliderMark && item.DropDownIndex != -SliderMark) {
    item.SliderWidth = 100;
    return;
  }
  item.HasSlider = true;
  // The sign of the mark in DropDownIndex tells the two slider kinds apart: negative means whole
  // numbers only.
  item.IntegersOnly = item.DropDownIndex == -SliderMark;
  if (item.SliderWidth < 50 || item.SliderWidth > 200) item.SliderWidth = 100;
  item.SliderPosition = 0;
  BlockRec* block = MainBlock;
  if (!block || item.VarNo < 1 || item.VarNo > block->NVars || !block->Variable[item.VarNo]) return;
  const VariableRec& v = *block->Variable[item.VarNo];
  // The position maps Lower..Upper to -100..100: with limits 0 and 50 and value 20 it is -100 + 20
  // / 50 * 200 = -20. Equal limits give an infinite or undefined quotient, which the isfinite test
  // rejects, so the position stays 0. A value outside the limits gives a position outside
  // -100..100.
  const long double span = v.Upper - v.Lower;
  const long double pos = -100.0L + (v.Value - v.Lower) / span * 200.0L;
  if (std::isfinite(pos) && std::fabs(pos) < 1e9L) item.SliderPosition = static_cast<Integer>(std::lround(pos));
}

// ---- buttons ----

bool Glyph(const TPlotButton& b) { return b.GlyphFileName.size() > 0; }

// A record has a single text, so a glyph file name takes the caption's place. A negative
// Justification tells the reader which of the two it holds.
std::string CaptionOrFile(const TPlotButton& b) {
  return Glyph(b) ? std::string(b.GlyphFileName.view()) : b.Caption;
}

}  // namespace

// This is the counterpart of ButtonOfRecord. The same record field means different things for
// different button types, so each case here must agree with the case of that type there.
DiagramRecord ButtonRecord(const TPlotButton& b) {
  DiagramRecord rec;
  // The place in the diagram, which every move keeps; Left and Top follow
  // the window's scrolling.
  rec.theRect = Rect(b.HoldLeft, b.HoldTop, b.HoldLeft + b.Width, b.HoldTop + b.Height);
  rec.Box = b.Visible;
  rec.SliderShowValue = true;
  const SmallInt file = Glyph(b) ? -1 : 0;
  std::string text;
  switch (b.ButtonType) {
    case PlotBButton:
    case PrintBButton:
      rec.TextType = b.ButtonType == PlotBButton ? PlotButton : PrintButton;
      // A print button keeps its kind number in Tag; LinkButtonNo is 0 or 1 of it.
      rec.VarNo = static_cast<SmallInt>(b.ButtonType == PlotBButton ? b.Tag : (b.Tag != 0 ? b.Tag : b.LinkButtonNo));
      // Plot, print, link and movie buttons keep their window in DropDownIndex; calculate, help,
      // save and load buttons keep it in WindowNo. ReadDiagramItem looks at the record's WindowNo
      // before its type, so the two places cannot be swapped.
      rec.DropDownIndex = static_cast<SmallInt>(b.WindowNo);
      rec.VarNo_Left = b.VarNo[0];
      rec.VarNo_Top = b.VarNo[1];
      if (b.ButtonType == PlotBButton) rec.HideVarNo = static_cast<SmallInt>(b.HideVarNo);
      // One number holds three states: -1 for a glyph file, 1 for a glyph without a file and 0 for
      // none.
      rec.Justification = Glyph(b) ? -1 : (b.HasGlyph ? 1 : 0);
      rec.Hidden = b.Hidden;
      text = CaptionOrFile(b);
      break;
    case LinkBButton:
      rec.TextType = LinkButton;
      rec.VarNo = static_cast<SmallInt>(b.LinkButtonNo);
      rec.DropDownIndex = static_cast<SmallInt>(b.WindowNo);
      rec.VarNo_Left = b.VarNo[0];
      rec.VarNo_Top = b.VarNo[1];
      rec.HideVarNo = static_cast<SmallInt>(b.HideVarNo);
      // The file case comes first, then -3 for glyph 3, and otherwise the bitmap number itself. On
      // reading, -3 also hides the button, whatever Hidden says.
      rec.Justification = Glyph(b) ? -1 : b.GlyphInd == 3 ? -3 : static_cast<SmallInt>(b.LinkBitmapNo);
      rec.Hidden = b.Hidden;
      text = CaptionOrFile(b) + CaptionSeparator + std::string(b.LinkButtonFileName.view());
      break;
    case MovieBButton:
      rec.TextType = MovieButton;
      rec.VarNo = static_cast<SmallInt>(b.LinkButtonNo);
      rec.DropDownIndex = static_cast<SmallInt>(b.WindowNo);
      rec.Justification = static_cast<SmallInt>(b.LinkBitmapNo);
      // A movie reuses the general fields: Hidden carries ShowButtons, the two width fields carry
      // the native size, and the colour, size, font and style numbers carry the four variable
      // numbers.
      rec.Hidden = b.ShowButtons;
      rec.Opaque = b.WithSound;
      rec.WithUnits = b.AutoRepeat;
      rec.ShowVar = b.LockAspect;
      rec.VarNameWidth = b.NativeW;
      rec.UnitsWidth = b.NativeH;
      rec.ColorVarNo = b.VarNo[0];
      rec.SizeNo = b.VarNo[1];
      rec.FontNo = b.VarNo[2];
      rec.StyleNo = b.VarNo[3];
      text = std::string(b.LinkButtonFileName.view());
      break;
    case CalcBButton:
      rec.TextType = CalcButton;
      rec.VarNo = static_cast<SmallInt>(b.Tag);
      rec.DropDownIndex = static_cast<SmallInt>(b.CalcButtonTableID);
      rec.WindowNo = static_cast<SmallInt>(b.WindowNo);
      rec.VarNo_Left = b.VarNo[0];
      rec.VarNo_Top = b.VarNo[1];
      rec.HideVarNo = static_cast<SmallInt>(b.HideVarNo);
      rec.Justification = file;
      rec.Hidden = b.Hidden;
      rec.Opaque = b.SkipCalcButtonConfirms;
      // The flag is stored inverted, so the value true set above for every button means no glyph.
      // Help, save and load buttons do the same with Opaque.
      rec.SliderShowValue = !b.HasGlyph;
      text = CaptionOrFile(b);
      break;
    case HelpBButton:
    case SaveBButton:
    case LoadBButton:
      rec.TextType = b.ButtonType == HelpBButton ? HelpButton : b.ButtonType == SaveBButton ? SaveButton : LoadButton;
      rec.VarNo = b.ButtonType == HelpBButton ? 0 : static_cast<SmallInt>(b.LinkButtonNo);
      rec.WindowNo = static_cast<SmallInt>(b.WindowNo);
      rec.VarNo_Left = b.VarNo[0];
      rec.VarNo_Top = b.VarNo[1];
      rec.Justification = file;
      rec.Hidden = b.Hidden;
      rec.Opaque = !b.HasGlyph;
      text = CaptionOrFile(b) + CaptionSeparator + std::string(b.LinkButtonFileName.view());
      break;
  }
  SetRecordText(rec, text);
  return rec;
}

// Returns null for a record that yields no button, which callers skip without treating it as an
// error. headerRecord is true only for the section's first record, which in older documents was
// also a calculate button.
std::unique_ptr<TPlotButton> ButtonOfRecord(const DiagramRecord& rec, const std::string& text,
                                            Boolean headerRecord) {
  // This counts the hot areas read so far. Window numbers are checked against it, so a button's
  // record has to come after the hot area whose window it names.
  const Integer areas = HotAreaCount();
  auto b = std::make_unique<TPlotButton>();
  // A negative place is moved to 0, but the size comes from the stored edges: left -20 and right
  // 60 give left 0 and width 80.
  b->Left = rec.theRect.Left < 0 ? 0 : rec.theRect.Left;
  b->Top = rec.theRect.Top < 0 ? 0 : rec.theRect.Top;
  b->HoldLeft = b->Left;
  b->HoldTop = b->Top;
  b->Width = rec.theRect.Right - rec.theRect.Left;
  b->Height = rec.theRect.Bottom - rec.theRect.Top;
  b->Visible = rec.Box;
  // A child window number naming no child window puts the button on the main window.
  auto ownWindow = [&](Integer n) { return n >= 1 && n <= areas ? n : 0; };
  switch (rec.TextType) {
    case CalcButton:
      if (!DocumentFrom(6.757L) && rec.Hidden) return nullptr;
      // A calculate button without any area is dropped with a sound. The header record is exempt,
      // because its rectangle may be empty.
      if (!headerRecord && rec.theRect.Right == rec.theRect.Left && rec.theRect.Bottom == rec.theRect.Top) {
        PlaySoundNo(ActiveFormatInfo.Sounds[4]);
        return nullptr;
      }
      b->ButtonType = CalcBButton;
      b->Caption = text;
      b->WindowNo = ownWindow(rec.WindowNo);
      b->Tag = rec.VarNo;
      b->CalcButtonTableID = rec.DropDownIndex;
      b->Hidden = rec.Hidden;
      b->HasGlyph = !rec.SliderShowValue;
      if (rec.Justification < 0) b->GlyphFileName = text;
      b->SkipCalcButtonConfirms = rec.Opaque;
      b->HideVarNo = rec.HideVarNo;
      b->VarNo[0] = rec.VarNo_Left;
      b->VarNo[1] = rec.VarNo_Top;
      return b;
    case PlotButton:
      b->ButtonType = PlotBButton;
      b->Caption = text;
      b->WindowNo = rec.DropDownIndex;
      b->Tag = rec.VarNo;
      // Older records do not hold these numbers, so the button keeps its defaults. The other
      // button types have similar gates with their own versions.
      if (DocumentFrom(8.189L)) {
        b->VarNo[0] = rec.VarNo_Left;
        b->VarNo[1] = rec.VarNo_Top;
        b->HideVarNo = rec.HideVarNo;
      }
      b->LinkButtonNo = -1;
      b->HasGlyph = rec.Justification >= 1;
      if (rec.Justification < 0) b->GlyphFileName = text;
      return b;
    case LinkButton:
      b->ButtonType = LinkBButton;
      b->Caption = Before(text, CaptionSeparator);
      b->LinkButtonFileName = After(text, CaptionSeparator);
      b->WindowNo = rec.DropDownIndex;
      b->LinkButtonNo = rec.VarNo;
      if (DocumentFrom(7.025L)) {
        b->VarNo[0] = rec.VarNo_Left;
        b->VarNo[1] = rec.VarNo_Top;
        b->HideVarNo = rec.HideVarNo;
      }
      b->Hidden = rec.Hidden;
      b->LinkBitmapNo = rec.Justification;
      b->HasGlyph = rec.Justification >= 1;
      // -3 must be tested before the general negative case, or the caption would be taken for a
      // glyph file name and cleared.
      if (rec.Justification == -3) {
        b->GlyphInd = 3;
        b->Hidden = true;
      } else if (rec.Justification < 0) {
        b->GlyphFileName = b->Caption;
        b->Caption.clear();
      }
      return b;
    case MovieButton:
      b->ButtonType = MovieBButton;
      b->LinkButtonFileName = text;
      b->WindowNo = rec.DropDownIndex;
      b->LinkButtonNo = rec.VarNo;
      b->LinkBitmapNo = rec.Justification;
      b->ShowButtons = rec.Hidden;
      b->AutoRepeat = rec.WithUnits;
      b->LockAspect = rec.ShowVar;
      b->WithSound = rec.Opaque;
      b->NativeW = rec.VarNameWidth;
      b->NativeH = rec.UnitsWidth;
      b->VarNo[0] = rec.ColorVarNo;
      b->VarNo[1] = rec.SizeNo;
      b->VarNo[2] = rec.FontNo;
      b->VarNo[3] = rec.StyleNo;
      return b;
    case PrintButton:
      if (rec.DropDownIndex > areas) return nullptr;
      b->ButtonType = PrintBButton;
      b->Caption = text;
      b->WindowNo = rec.DropDownIndex;
      b->Tag = rec.VarNo;
      // Tag keeps the full kind number while LinkButtonNo is limited to 0 or 1: a stored 5 gives
      // Tag 5 and LinkButtonNo 0. ButtonRecord writes Tag when it is not 0, so the 5 survives a
      // save.
      b->LinkButtonNo = rec.VarNo == 0 || rec.VarNo == 1 ? rec.VarNo : 0;
      b->HasGlyph = rec.Justification >= 1;
      if (rec.Justification < 0) {
        b->GlyphFileName = text;
        b->Caption.clear();
      }
      return b;
    case SaveButton:
    case LoadButton:
    case HelpButton: {
      const bool help = rec.TextType == HelpButton;
      if (!DocumentFrom(help ? 7.141L : 7.143L) && rec.Hidden) return nullptr;
      b->ButtonType = help ? HelpBButton : rec.TextType == SaveButton ? SaveBButton : LoadBButton;
      b->Caption = Before(text, CaptionSeparator);
      b->LinkButtonFileName = After(text, CaptionSeparator);
      b->Hidden = rec.Hidden;
      b->WindowNo = ownWindow(rec.WindowNo);
      b->LinkButtonNo = rec.VarNo;
      if (DocumentFrom(help ? 7.04L : 7.043L)) {
        b->VarNo[0] = rec.VarNo_Left;
        b->VarNo[1] = rec.VarNo_Top;
      }
      b->HasGlyph = !rec.Opaque;
      if (b->HasGlyph && rec.Justification < 0) b->GlyphFileName = b->Caption;
      return b;
    }
    default:
      return nullptr;
  }
}

// Reads one record with everything that follows it and files it by window number first, then by
// type. It returns false only when the stream cannot be read; a record that is ignored or dropped
// still returns true, so reading goes on. currentHotArea carries the last hot area from call to
// call.
Boolean ReadDiagramItem(BinaryReader& r, Integer& counter,
                        std::vector<std::unique_ptr<DiagramTextRec>>* keptOut,
                        HotAreaRec*& currentHotArea) {
  DiagramRecord rec;
  if (!ReadDiagramRecord(r, rec)) return false;
  const std::string text = DocumentFrom(4.202L) ? RecordShortText(rec) : RecordNulText(rec);
  auto item = std::make_unique<DiagramTextRec>();
  FillItemFromRecord(*item, rec);
  item->theText = text;
  item->SliderWidth = rec.Len;  // a slider's width; settled after the stream
  // The stored number only says that the text is a file name. The number used from here on comes
  // from InternString, or is 0 when the file is not found.
  if (item->FileNo > 0) item->FileNo = FileExistsWithSearch(text) ? static_cast<SmallInt>(InternString(text)) : 0;
  if (!DocumentFrom(7.02L)) item->HideVarNo = 0;
  // The lines follow their record directly, so they are read before the record is sorted by
  // window. Otherwise, even for a record dropped later, the next read would start in the middle of
  // the list.
  if (rec.DropDown != 0) {
    if (DocumentFrom(4.815L)) {
      if (!ReadDropDownLines(r, *item, rec.NDropDownStrings, counter)) return false;
    } else {
      item->DropDown = std::make_unique<TDropDown>();
    }
  }
  const SmallInt windowNo = rec.WindowNo;
  if (windowNo == ChildButtonsRecordWindowNo) {
    if (currentHotArea) {
      HotAreaRec& f = ChildWindowOf(*currentHotArea);
      f.GotoDRect = rec.theRect;
      f.UpaLevelRect = rec.CopyRect;
      // A text without the separator leaves both captions as they are, while the two rectangles
      // are taken in any case.
      if (text.find(CaptionSeparator) != std::string::npos) {
        f.GotoCaption = Before(text, CaptionSeparator);
        f.UpaLevelCaption = After(text, CaptionSeparator);
      }
    }
    return true;
  }
  if (windowNo == ChildPictureRecordWindowNo) {
    std::unique_ptr<DiagramPicture> pic;
    // The block follows its record in the stream and must be consumed even when there is no hot
    // area to receive it.
    if (DocumentFrom(5.5L)) {
      if (!ReadPictureBlock(r, pic)) return false;
    } else {
      // Older documents keep child pictures in files beside the document.
      const std::string path =
          (std::filesystem::path(DocumentFileName).parent_path() / std::filesystem::path(text)).string();
      // A missing or unreadable picture file is no error: the window is left without a picture and
      // the document is read on.
      if (!text.empty() && std::filesystem::is_regular_file(path)) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        BinaryReader pr(bytes);
        if (!ReadPictureBlock(pr, pic)) pic.reset();
      }
    }
    // A picture before any hot area has no window to go to.
    if (currentHotArea) {
      HotAreaRec& f = ChildWindowOf(*currentHotArea);
      f.Window.DiagramOffset = SmallPoint{rec.CopyRect.Left, rec.CopyRect.Top};
      f.Window.Picture = std::move(pic);
    }
    return true;
  }
  if (windowNo == HotAreaRecordWindowNo) {
    auto h = std::make_unique<HotAreaRec>();
    h->Name = text;
    h->theRect = rec.theRect;
    h->Enabled = rec.Selected;
    HotAreaRec* shared = nullptr;
    // The search runs before the new area is added, or the area would find itself. Names are
    // compared without regard to ASCII case, and a match gives the new area the window number of
    // the earlier one.
    for (const auto& other : DiagramLists.HotAreaList)
      if (AsciiUpperText(std::string(other->Name.view())) == AsciiUpperText(text)) {
        shared = &ChildWindowOf(*other);
        break;
      }
    DiagramLists.HotAreaList.push_back(std::move(h));
    HotAreaRec& added = *DiagramLists.HotAreaList.back();
    added.WindowNo = shared ? shared->WindowNo : HotAreaCount();
    // Place, size and tool bar go to the area that holds the window, so a later area of the same
    // name overwrites them. The entry window and the variable numbers stay with the new area
    // itself.
    HotAreaRec& f = ChildWindowOf(added);
    f.Left = rec.CopyRect.Left;
    f.Top = rec.CopyRect.Top;
    f.Width = rec.CopyRect.Right;
    f.Height = rec.CopyRect.Bottom;
    if (DocumentFrom(4.884L)) {
      f.Window.ToolBarLeft = rec.VarNameWidth;
      f.Window.ToolBarTop = rec.UnitsWidth;
      f.Window.ToolBarVisible = rec.Box;
    } else {
      f.Window.ToolBarLeft = 15;
      f.Window.ToolBarTop = 15;
      f.Window.ToolBarVisible = false;
    }
    added.inWindowNo = DocumentFrom(5.032L) ? rec.VarNo : 0;
    if (DocumentFrom(6.72L)) {
      added.VarNo[0] = rec.ColorVarNo;
      added.VarNo[1] = rec.SizeNo;
      added.VarNo[2] = rec.FontNo;
      added.VarNo[3] = rec.StyleNo;
    }
    // Before 6.082 the places of the two child buttons were kept in these number fields, as left
    // and top only.
    if (!DocumentFrom(6.082L)) {
      f.GotoDRect = Rect(rec.ColorVarNo, rec.SizeNo, 0, 0);
      f.UpaLevelRect = Rect(rec.FontNo, rec.StyleNo, 0, 0);
    }
    f.GotoVisible = DocumentFrom(7.58L) ? !rec.Hidden : true;
    // The list holds pointers to the areas, so this address stays valid while further areas are
    // added.
    currentHotArea = &added;
    return true;
  }
  if (windowNo < 0 || windowNo >= 1000) return true;  // dropped
  // The button types are tested as a range, so this depends on the order of the type values. A
  // type inside the range that ButtonOfRecord does not know is dropped.
  if (rec.TextType >= CalcButton && rec.TextType <= MovieButton) {
    if (auto b = ButtonOfRecord(rec, text, false)) DiagramLists.ButtonList.push_back(std::move(b));
    return true;
  }
  if (rec.TextType == ToolbarButton) {
    if (currentHotArea) ApplyHeader(rec, ChildWindowOf(*currentHotArea).Window, false);
    return true;
  }
  AddTextItem(std::move(item), keptOut);
  return true;
}

Boolean ReadDiagramSection(BinaryReader& r) {
  // Only the text items are cleared here. Buttons and hot areas are added to what their lists
  // already hold, and window numbers count from the start of the hot area list.
  DiagramLists.TextList.clear();
  std::unique_ptr<DiagramPicture> mainPicture;
  bool ok = ReadPictureBlock(r, mainPicture);
  DiagramLists.Main.Window.Picture = std::move(mainPicture);
  // In older documents the section is the picture alone, with no count or records after it.
  if (ok && DocumentFrom(4.06999L)) {
    Integer n = 0;
    if (r.Remaining() < 2) ok = false;
    if (ok) n = r.ReadSmallInt();
    DiagramWindowSettings& main = DiagramLists.Main.Window;
    main.ToolBarLeft = 15;
    main.ToolBarTop = 15;
    main.ToolBarVisible = false;
    HotAreaRec* current = nullptr;
    if (ok && DocumentFrom(4.81L)) {
      DiagramRecord header;
      ok = ReadDiagramRecord(r, header);
      if (ok) {
        std::string text = header.Len > 255 ? std::string() : RecordShortText(header);
        // Before 6.757 the header also described a calculate button, so the same record yields
        // both a button and the window settings.
        if (!DocumentFrom(6.757L))
          if (auto b = ButtonOfRecord(header, text, true)) DiagramLists.ButtonList.push_back(std::move(b));
        ApplyHeader(header, main, true);
        // The header is part of the stored count, so it is taken off before the loop.
        --n;
      }
    }
    if (ok && n > 0 && static_cast<std::size_t>(n) > r.Remaining() / (DiagramRecordHeadSize + 1)) ok = false;
    for (Integer i = 0; ok && i < n;) {
      // The counter is advanced before the call because ReadDiagramItem adds the drop-down lines
      // to it. With n = 5, a first item with 3 lines moves it from 1 to 4, leaving one record to
      // read.
      ++i;
      ok = ReadDiagramItem(r, i, nullptr, current);
    }
    for (auto& item : DiagramLists.TextList) FinishTextItem(*item);
  }
  if (!ok) {
    // An error already set by a deeper call is kept; 801 is only the general one. Items read
    // before the failure stay in the lists.
    if (ErrorNo == 0) SetError(801);
    return false;
  }
  return true;
}

void WriteTextItem(BinaryWriter& w, const DiagramTextRec& item) {
  DiagramRecord rec;
  rec.TextType = item.TextType;
  rec.VarNo = item.VarNo;
  rec.DropDownIndex = item.DropDownIndex;
  rec.Value = item.Value;
  rec.theRect = item.theRect;
  rec.VarNo_Left = item.VarNo_Left;
  rec.VarNo_Top = item.VarNo_Top;
  rec.ColorVarNo = item.ColorVarNo;
  rec.SizeNo = item.SizeNo;
  rec.FontNo = item.FontNo;
  rec.StyleNo = item.StyleNo;
  rec.Justification = item.Justification;
  rec.Opaque = item.Opaque;
  rec.Box = item.Box;
  rec.SliderShowValue = item.SliderShowValue;
  rec.WithUnits = item.WithUnits;
  rec.ShowVar = item.ShowVar;
  rec.Orientation = item.Orientation;
  rec.VarNameWidth = item.VarNameWidth;
  rec.UnitsWidth = item.UnitsWidth;
  rec.Angle = item.Angle;
  rec.WindowNo = item.WindowNo;
  rec.AlignID = item.AlignID;
  rec.Hidden = item.Hidden;
  rec.Selected = item.Selected;
  rec.FileNo = item.FileNo;
  rec.HideVarNo = item.HideVarNo;
  std::string text(item.theText.view());
  // A list stores its lines and the chosen index, so the item's own text is replaced by a fixed
  // "1". The count written here must equal the number of line records written at the end of this
  // function.
  if (item.DropDown) {
    rec.DropDown = 1;
    rec.NDropDownStrings = static_cast<SmallInt>(item.DropDown->Items.size());
    rec.DropDownIndex = static_cast<SmallInt>(item.DropDown->ItemIndex);
    text = "1";
  }
  if (rec.WindowNo >= 0 && rec.TextType != ToolbarButton) {
    rec.CopyRect = Rect(Low16(item.FillColor), High16(item.FillColor), Low16(item.TextColor),
                        High16(item.TextColor));
    // White is the fill colour stored as no colour.
    if (item.FillColor == White) rec.CopyRect.Left = rec.CopyRect.Top = 0;
  }
  // For an item tied to a file the record's text is the file name, which ReadDiagramItem looks up
  // again. If the file is gone, the item is saved as an ordinary one with its own text.
  if (rec.FileNo > 0) {
    const std::string name = PooledString(rec.FileNo);
    if (FileExistsWithSearch(name))
      text = name;
    else
      rec.FileNo = 0;
  }
  // What the person wrote is stored as written or the save is refused; a
  // file's name keeps its escapes.
  SetRecordText(rec, rec.FileNo > 0 ? text : StoredTextBytes(text));
  if (item.HasSlider) {
    rec.DropDownIndex = item.IntegersOnly ? -SliderMark : SliderMark;
    // The width goes in Len; the bytes are the text's buffer, cut to fit.
    const Integer width = item.SliderWidth < 0 ? 0 : item.SliderWidth > 255 ? 255 : item.SliderWidth;
    rec.Len = static_cast<SmallInt>(width);
    // The buffer is a length byte, the text and zeros. A width of 100 writes Len 100 and 101
    // bytes: for the text Speed, a 5, the five letters and 95 zeros.
    std::string buffer(256, '\0');
    const std::string stored = StoredTextBytes(item.theText.view()).substr(0, 255);
    buffer[0] = static_cast<char>(stored.size());
    buffer.replace(1, stored.size(), stored);
    rec.TextBytes = buffer.substr(0, static_cast<std::size_t>(width) + 1);
  }
  WriteDiagramRecord(w, rec);
  if (!item.DropDown) return;
  // Lines are stored even when they came from a list file, so that the reader has them if the file
  // is missing later.
  for (const std::string& line : item.DropDown->Items) {
    DiagramRecord s;
    s.theRect = s.CopyRect = Rect(-100, 0, 0, 0);
    s.Hidden = true;
    // The cut at 255 lets the length fit in one byte. The line km gives Len 3 and the bytes 2, k,
    // m, 0.
    const std::string cut = StoredTextBytes(line).substr(0, 255);
    s.Len = static_cast<SmallInt>(cut.size() + 1);
    s.TextBytes = std::string(1, static_cast<char>(cut.size())) + cut + '\0';
    WriteDiagramRecord(w, s);
  }
}

void WriteDiagramSection(BinaryWriter& w) {
  const TDiagramLists& d = DiagramLists;
  WritePictureBlock(w, d.Main.Window.Picture.get());
  // The count must match the records written below, drop-down lines included, but not the picture
  // blocks. Two text items, one with 3 lines, one button and one hot area with a picture make 1 +
  // 2 + 1 + 3 + 4 = 11. The field has 16 bits, so 32767 is the limit.
  Integer n = 1 + static_cast<Integer>(d.TextList.size() + d.ButtonList.size());
  for (const auto& item : d.TextList)
    if (item->DropDown) n += static_cast<Integer>(item->DropDown->Items.size());
  for (const auto& h : d.HotAreaList) {
    n += 3;
    if (ChildWindowOf(*h).Window.Picture) ++n;
  }
  w.WriteSmallInt(static_cast<SmallInt>(n));
  WriteDiagramRecord(w, HeaderRecord(d.Main.Window, 0));
  for (const auto& item : d.TextList) WriteTextItem(w, *item);
  for (const auto& h : d.HotAreaList) {
    // Areas that share a window each write its settings and picture again; on reading, the last
    // copy wins. The area record must come first, because the records after it attach to the hot
    // area read last.
    HotAreaRec& f = ChildWindowOf(*h);
    DiagramRecord area;
    area.VarNo = static_cast<SmallInt>(h->inWindowNo);
    area.DropDownIndex = -1;
    area.theRect = h->theRect;
    area.CopyRect = Rect(f.Left, f.Top, f.Width, f.Height);
    area.ColorVarNo = static_cast<SmallInt>(h->VarNo[0]);
    area.SizeNo = static_cast<SmallInt>(h->VarNo[1]);
    area.FontNo = static_cast<SmallInt>(h->VarNo[2]);
    area.StyleNo = static_cast<SmallInt>(h->VarNo[3]);
    area.Box = f.Window.ToolBarVisible;
    area.VarNameWidth = static_cast<SmallInt>(f.Window.ToolBarLeft);
    area.UnitsWidth = static_cast<SmallInt>(f.Window.ToolBarTop);
    area.WindowNo = HotAreaRecordWindowNo;
    area.Hidden = !f.GotoVisible;
    area.Selected = h->Enabled;
    SetRecordText(area, std::string(h->Name.view()));
    WriteDiagramRecord(w, area);
    DiagramRecord buttons;
    buttons.VarNo = area.VarNo;
    buttons.DropDownIndex = -1;
    buttons.theRect = f.GotoDRect;
    buttons.CopyRect = f.UpaLevelRect;
    buttons.Box = area.Box;
    buttons.VarNameWidth = area.VarNameWidth;
    buttons.UnitsWidth = area.UnitsWidth;
    buttons.WindowNo = ChildButtonsRecordWindowNo;
    SetRecordText(buttons, f.GotoCaption + CaptionSeparator + f.UpaLevelCaption);
    WriteDiagramRecord(w, buttons);
    if (const DiagramPicture* pic = f.Window.Picture.get()) {
      DiagramRecord picture = buttons;
      picture.WindowNo = ChildPictureRecordWindowNo;
      // The reader takes only left and top, the picture's offset in the window; the extents are
      // cut to their low 16 bits.
      picture.CopyRect = Rect(f.Window.DiagramOffset.X, f.Window.DiagramOffset.Y, Low16(pic->xExt), Low16(pic->yExt));
      // The name is built from the document's, for example MODEL_2.WMF for window 2 of model.zov.
      // The picture itself follows the record, so the reader uses such a name only for documents
      // before 5.5.
      std::string name = AsciiUpperText(ExtractFileName(DocumentFileName));
      const std::size_t dot = name.find(".ZOV");
      if (dot != std::string::npos) name.resize(dot);
      SetRecordText(picture, name + "_" + std::to_string(f.WindowNo) + ".WMF");
      WriteDiagramRecord(w, picture);
      WritePictureBlock(w, pic);
    }
    WriteDiagramRecord(w, HeaderRecord(f.Window, f.WindowNo));
  }
  // Buttons come last because ButtonOfRecord checks window numbers against the hot areas already
  // read. Written earlier, a calculate button of a child window would land on the main window.
  for (const auto& b : d.ButtonList) WriteDiagramRecord(w, ButtonRecord(*b));
}

void ConvertBackgroundPictures() {
  auto convert = [](DiagramWindowSettings& win, Integer windowNo) {
    if (!win.Picture) return;
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = PMeta;
    o->WindowNo = static_cast<SmallInt>(windowNo);
    o->AspectRatio = 1.0f;
    // The object's size is the picture's extent divided by 25.4 and rounded: 2540 gives 100.
    // Extents and offset have to be read before the picture is released below.
    const Integer w = static_cast<Integer>(std::lround(win.Picture->xExt / 25.4L));
    const Integer h = static_cast<Integer>(std::lround(win.Picture->yExt / 25.4L));
    o->theRect = Rect(win.DiagramOffset.X, win.DiagramOffset.Y, win.DiagramOffset.X + w, win.DiagramOffset.Y + h);
    o->Picture = std::move(win.Picture->Bits);
    o->aMetaSize = static_cast<Integer>(o->Picture.size());
    // The window gives up its picture even when there are no bits to move, and in that case no
    // object is added.
    win.Picture.reset();
    if (o->Picture.empty()) return;
    DiagramLists.ObjectList.push_back(std::move(o));
  };
  convert(DiagramLists.Main.Window, 0);
  // The reference's distance from the first element is the area's index, so only an area that
  // holds its own window is converted. With window numbers 1, 2, 1 the third area is skipped and
  // the shared window yields one object.
  for (const auto& h : DiagramLists.HotAreaList)
    if (h->WindowNo == static_cast<Integer>(&h - &DiagramLists.HotAreaList[0]) + 1) convert(h->Window, h->WindowNo);
}
