// The fuzz targets: one per reader of files or text. Each runs the reader in
// this process on the bytes (through a scratch file where the reader wants a
// file) and tells whether it accepted them, refused them with a message, or
// accepted them with a value that must be finite and is not.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/BinaryStream.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "documents/CompressedDocument.h"
#include "documents/DefaultsFile.h"
#include "documents/DiagramSection.h"
#include "documents/DistributableProgram.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentReset.h"
#include "documents/EquationsTextSection.h"
#include "documents/ModelDocument.h"
#include "documents/ObjectSection.h"
#include "documents/PlotSection.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotDisplay.h"
#include "plots/drawing/PlotObjects.h"
#include "support/NullPlotCanvas.h"
#include "documents/RtfText.h"
#include "documents/SettingsIO.h"
#include "documents/TableFiles.h"
#include "documents/TableSection.h"
#include "documents/TextExport.h"
#include "documents/VarInfoFile.h"
#include "frontend/libraries/SolidLiquidText.h"
#include "fuzz/FuzzCore.h"
#include "fuzz/FuzzSeeds.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/CodePage1252.h"
#include "properties/classic/JANAFFile.h"
#include "properties/framework/PropertyFactory.h"
#include "properties/solids/SolidLiquid.h"
#include "solver/PropertyCallCodes.h"
#include "properties/classic/NASADatConverter.h"
#include "properties/framework/Janaf.h"
#include "properties/refrigerants/MartinHouConverter.h"
#include "properties/refrigerants/MartinHouData.h"
#include "properties/refrigerants/MartinHouFluids.h"
#include "core/PropertyTables.h"
#include "shell/AutomationCommands.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "units/UnitsList.h"
#include "units/UserConstants.h"
#include "windows/HelpTopics.h"
#include "windows/LibraryManagerList.h"
#include "windows/PictureLibrary.h"

namespace fuzz {

namespace {

// Splits at "\r\n", a lone "\r" or a lone "\n", so "a\r\nb\rc" gives three lines. "\n\r" counts as
// two breaks with an empty line between. Empty lines in the middle are kept, because the line
// readers fed from here may count lines. Empty input gives an empty list.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // The bound is tested before the next byte is read, so a "\r" as the last byte still ends
      // its line. Skipping the "\n" of a pair keeps "\r\n" from adding an empty line.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // Text after the last break is a line of its own, but a closing break starts none: "a\n" gives
  // one line and "a\n\n" gives "a" and an empty one.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Copies by iterators, so zero bytes inside the input are kept; a copy by way of a C string would
// end at the first one.
std::vector<Byte> AsBytes(const std::string& s) { return std::vector<Byte>(s.begin(), s.end()); }

// Refused when the reader left an error; the message must exist.
Result ByError(bool ok = true) {
  // The error state outranks the reader's own answer: a reader that returned true but left ErrorNo
  // set counts as refused. The number is copied and its text fetched before the state is cleared,
  // because both go into the message afterwards.
  if (ErrorNo != 0) {
    const Integer n = ErrorNo;
    std::string text = GetMessageText(n);
    ClearErrorState();
    return Refused("error " + std::to_string(n) + ": " + text.substr(0, 160));
  }
  if (ok) return Accepted();
  // Reached when the reader said no but set no error. The last alert then serves as the reason,
  // and if there is none either, a fixed text says so.
  return Refused(LastAlert().empty() ? "refused without a message" : "alert: " + LastAlert().substr(0, 160));
}

// A non-finite finding names the value.
std::string Named(const std::string& what, Extended v) {
  // The value is narrowed to double for printing with six decimals; this text is for the report
  // alone and is not read back.
  return what + " = " + std::to_string(static_cast<double>(v));
}

// ---- documents ---------------------------------------------------------------------------------

// What a document read must leave finite: the stop criteria, and each
// variable's guess; its bounds may be infinite but never NaN, its units
// printable.
Result CheckModelRecords(Result outcome) {
  // A refusal or an earlier finding passes through untouched. The records are judged only after an
  // accepted read, since a refused one may have stopped with them half filled.
  if (outcome.What != Outcome::Accepted) return outcome;
  if (!Finite(ActiveStopCriteria.ResidTol)) return NonFinite(Named("ResidTol", ActiveStopCriteria.ResidTol));
  if (!Finite(ActiveStopCriteria.VarChangeTol))
    return NonFinite(Named("VarChangeTol", ActiveStopCriteria.VarChangeTol));
  for (BlockRec* block : BlockList) {
    if (!block) continue;
    // Variable is used from index 1, so slot 0 is passed over. The loop is held by both the count
    // and the size of the list: with NVars 5 and a list of 4 entries it visits 1 to 3.
    for (Integer i = 1; i <= block->NVars && i < static_cast<Integer>(block->Variable.size()); ++i) {
      const VariableRec* v = block->Variable[i];
      if (!v) continue;
      if (!Finite(v->Guess)) return NonFinite(Named(v->Name.str() + " guess", v->Guess));
      if (std::isnan(static_cast<long double>(v->Lower)) || std::isnan(static_cast<long double>(v->Upper)))
        return NonFinite(v->Name.str() + " bound NaN");
      // The units must come out of the printable filter unchanged, so a single character that it
      // replaces or drops is enough for a finding, named by the variable.
      if (PrintableUnitsText(v->Units.view()) != v->Units.view()) return NonFinite(v->Name.str() + " units unprintable");
    }
  }
  return outcome;
}

// Reads the bytes into the program's one global document. The reset comes first, so that nothing
// of the previous input is judged with this one, and the error state is cleared after it, so that
// ByError sees just what the read leaves.
Result ReadDocument(const std::string& bytes, DocumentKind kind) {
  ResetForNewDocument();
  ClearErrorState();
  const Boolean read = ReadDocumentBytes(AsBytes(bytes), kind, false);
  return CheckModelRecords(ByError(read));
}

// A model text is read as the program reads an opened one (in its encoding),
// and whole: its first line begins the Equations text, but for a separator
// comment "{$DS", mark, "}" before it.
Result ReadModelText(const std::string& bytes) {
  // Bytes that carry "$SB1" from their second byte on go to the reader unconverted, and the
  // first-line check below is skipped for them. The size test makes sure that all five bytes are
  // there.
  if (bytes.size() >= 5 && bytes.compare(1, 4, "$SB1") == 0) return ReadDocument(bytes, DocumentKind::PlainText);
  std::string text;
  UnheldCharacter unheld;
  // The last argument asks for the lenient conversion, which is meant to take any text, so its
  // answer is not looked at here. PersonTextTarget is where a refusal in this mode counts as a
  // finding.
  TextFileToCp1252(bytes, text, unheld, true);
  Result outcome = ReadDocument(text, DocumentKind::PlainText);
  if (outcome.What != Outcome::Accepted) return outcome;
  // The separator comment is six characters long, with its mark at index 4 and the closing brace
  // at index 5. "{$DS;}x = 1" is therefore compared as "x = 1". With a comma as the mark the check
  // is given up, since the text in the editor will differ from the input.
  if (text.size() >= 6 && text.compare(0, 4, "{$DS") == 0 && text[5] == '}') {
    if (text[4] == ',') return outcome;  // its numbers are rewritten
    text.erase(0, 6);
  }
  // Takes the first line up to a line break or a zero byte, at most 20 characters; the explicit
  // length 3 keeps the zero byte in the set of stops. When the line still starts with "{$DS", the
  // search for "{$" begins at index 1, so that this opening does not end the check by itself.
  const std::string first = text.substr(0, std::min<std::size_t>(text.find_first_of(std::string("\r\n\0", 3)), 20));
  // Comments the reader takes out of the text ("{$PW$" and the like) aside.
  if (first.find("{$", first.compare(0, 4, "{$DS") == 0 ? 1 : 0) != std::string::npos) return outcome;
  // Compares a prefix only, so what follows the first 20 characters is not judged. An empty first
  // line matches anything.
  if (EditorPlainText().compare(0, first.size(), first) != 0) return NonFinite("the first line not read whole");
  return outcome;
}

// The document as a save writes it (the Integral tables without asking).
std::vector<Byte> ComposedDocument() {
  // The flag is global, so it is cleared again right after composing and does not reach other code
  // that reads it. Both saves of RoundTripDocument pass through here under the same setting,
  // without which their bytes could not be compared.
  TablesSaveTemporary = true;
  BinaryWriter w;
  ComposeModelDocument(w, DocumentKind::Binary);
  TablesSaveTemporary = false;
  return w.Bytes();
}

// Whatever a read accepts is saved, reopened and saved again: the reopening
// is whole and the two saves are the same bytes. A read that stops names
// its reason.
Result RoundTripDocument(const std::string& bytes) {
  // Two saves are compared with each other, not with the input: an accepted input may be laid out
  // otherwise than the program writes it. The first save settles the layout, and the second must
  // repeat it exactly.
  ResetForNewDocument();
  ClearErrorState();
  const Boolean read = ReadDocumentBytes(AsBytes(bytes), DocumentKind::Binary, false);
  // This test has to come before ByError, which would turn the same case into an ordinary refusal
  // and hide that no reason was given.
  if (!read && ErrorNo == 0) return NonFinite("a read stopped without a message");
  Result outcome = CheckModelRecords(ByError(read));
  if (outcome.What != Outcome::Accepted) return outcome;
  const std::vector<Byte> first = ComposedDocument();
  // Without this reset the second save could take its content from records left in memory by the
  // first read, and a part missing from the file would go unnoticed.
  ResetForNewDocument();
  ClearErrorState();
  // Reading back the program's own save has no excuse to fail, so either a false answer or an
  // error left behind is a finding, not a refusal.
  if (!ReadDocumentBytes(first, DocumentKind::Binary, false) || ErrorNo != 0) {
    // The note is built before the error state is cleared, because it carries ErrorNo.
    const std::string note = "a saved document did not read back (error " + std::to_string(ErrorNo) + ")";
    ClearErrorState();
    return NonFinite(note);
  }
  const std::vector<Byte> second = ComposedDocument();
  if (second != first) {
    // Ends at the first index where the two saves differ. If one is the beginning of the other,
    // that is the length of the shorter: saves of 100 and 104 bytes that agree as far as they go
    // report 100.
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    return NonFinite("a reopened document saved other bytes: sizes " + std::to_string(first.size()) + " and " +
                     std::to_string(second.size()) + ", first difference at " + std::to_string(at));
  }
  return outcome;
}

// Runs one section reader on bytes that hold that section alone. The reader is passed in, so the
// plots, diagram, object and table targets share the same preparation and the same reading of the
// outcome.
Result ReadSection(const std::string& bytes, Boolean (*reader)(BinaryReader&)) {
  ResetForNewDocument();
  ClearErrorState();
  // There is no document header in front of these bytes, so the two globals that describe it are
  // set by hand. The section is read as part of a document of the program's current version with a
  // valid header. They must be set after the reset.
  DocumentVersion = ProgramVersionNumber();
  DocumentHeaderValid = true;
  BinaryReader r(bytes);
  const Boolean read = reader(r);
  return ByError(read);
}

// A small input can expand to a very large document, so the expansion is given a limit of 1 << 20,
// which is 1,048,576 bytes. The size is measured again after a success, to hold the reader to the
// limit it was given.
Result CompressedTarget(const std::string& bytes) {
  std::vector<Byte> document;
  std::string failure;
  if (!ExpandCompressedDocument(AsBytes(bytes), "F.ZOV", 1u << 20, document, failure))
    return Refused(failure.empty() ? "refused without a message" : failure);
  if (document.size() > (1u << 20)) return NonFinite("expanded past its limit");
  return Accepted();
}

// Walks the highlights with the end of the previous one in hand. In a text of 8 characters, 0+5
// followed by 5+3 passes, while 0+5 followed by 4+3 overlaps and is a finding.
Result RtfTarget(const std::string& bytes) {
  const RtfTextContent content = ParseRtfText(bytes);
  std::size_t last = 0;
  for (const TextHighlight& h : content.Highlights) {
    // Since last starts at 0, the first comparison also catches a negative start. The sign tests
    // stand before the casts to an unsigned type, where a negative number would turn into a huge
    // one.
    if (h.Start < static_cast<Integer>(last) || h.Length < 0 ||
        static_cast<std::size_t>(h.Start) + static_cast<std::size_t>(h.Length) > content.Text.size())
      return NonFinite("highlight outside the text");
    last = static_cast<std::size_t>(h.Start + h.Length);
  }
  return Accepted();
}

// Measures the text and the picture data that came out against the bytes that went in, then checks
// that the writer and the reader agree with each other.
Result RichTextTarget(const std::string& bytes) {
  const RichDocument d = ParseRichText(bytes);
  std::size_t size = 0;
  for (const RichParagraph& p : d.Paragraphs)
    for (const RichRun& r : p.Runs) size += r.Text.size() + (r.Picture.empty() ? 0 : r.Picture.front().Data.size());
  // Growth is allowed up to four times the input and 16 bytes more, so 100 bytes of input may
  // yield 416. The constant leaves room for very short inputs.
  if (size > 4 * bytes.size() + 16) return NonFinite("more text than input");
  // What was read is written and read back unchanged.
  const std::string once = ComposeRichText(d);
  // The input's own markup need not survive. The first writing brings it into the writer's form,
  // and from then on reading and writing must change nothing.
  if (ComposeRichText(ParseRichText(once)) != once) return NonFinite("a second round trip changed the text");
  return Accepted();
}

// Goes through three stages: the bytes are parsed into a content record, the content is applied to
// an empty document, and an export written from that document is parsed again. The last stage asks
// only that the export is accepted, not that it equals the input.
Result TextExportTarget(const std::string& bytes) {
  ResetForNewDocument();
  ClearErrorState();
  TextExportContent content;
  if (!ParseTextExport(AsBytes(bytes), "F.XPT", content)) return ByError(false);
  // The guesses are checked in the parsed content as well as after applying, so a bad number is
  // reported before it can reach the document.
  for (const auto& v : content.Variables)
    if (!Finite(v.Guess)) return NonFinite(Named(v.Name + " guess", v.Guess));
  const Boolean applied = ApplyTextExport(content, false);
  Result outcome = CheckModelRecords(ByError(applied));
  if (outcome.What != Outcome::Accepted) return outcome;
  // What ZOV writes of it reads back.
  TextExportContent again;
  if (!ParseTextExport(AsBytes(TextExportImage()), "G.XPT", again)) {
    ClearErrorState();
    return NonFinite("a written export not read back");
  }
  return outcome;
}

// The reader wants a file and a program path, so the bytes go through a scratch file. Its result
// comes from the error state alone.
Result DefaultsTarget(const std::string& bytes) {
  const std::string file = ScratchFile("ZOV.DFT");
  const std::string program = ScratchFile("program");
  WriteScratch(file, bytes);
  ClearErrorState();
  ReadDefaultsFile(file, program);
  Result r = ByError(true);
  // The preferences are global and outlive the read. They are therefore checked even when r is a
  // refusal, and a value that is not finite is reported in place of that refusal.
  if (!Finite(PrefStopCriteria.ResidTol) || !Finite(PrefStopCriteria.VarChangeTol))
    return NonFinite("preferred stop criteria");
  for (int k = 0; k < static_cast<int>(PrefDefaultVarInfo.size()); ++k)
    if (!Finite(PrefDefaultVarInfo[k].Guess)) return NonFinite(Named("default guess", PrefDefaultVarInfo[k].Guess));
  return r;
}

// Unlike DefaultsTarget, this looks at the stop criteria only when the reader said it had read the
// file.
Result PreferencesTarget(const std::string& bytes) {
  const std::string file = ScratchFile("ZOV.PRF");
  WriteScratch(file, bytes);
  ClearErrorState();
  const bool read = ReadPreferences(file);
  // Whatever folder the read left here is replaced by the scratch one at once. Other targets rely
  // on it: LibraryListTarget writes its file under the scratch working folder and then calls a
  // loader that is given no path.
  WorkingFolder = ScratchWorkingFolder();
  Result r = ByError(read);
  if (read && (!Finite(PrefStopCriteria.ResidTol) || !Finite(PrefStopCriteria.VarChangeTol)))
    return NonFinite("preferred stop criteria");
  return r;
}

// Loads the file into the active default variable information and checks the guesses there. After
// a failed load the list is left unjudged, since it need not come from this file.
Result DefaultVarInfoTarget(const std::string& bytes) {
  const std::string file = ScratchFile("F.DVI");
  WriteScratch(file, bytes);
  ClearErrorState();
  const bool read = LoadDefaultVarInfoFile(file);
  Result r = ByError(read);
  if (read)
    for (const DefaultVarInfoRec& d : ActiveDefaultVarInfo)
      if (!Finite(d.Guess)) return NonFinite(Named("default guess", d.Guess));
  return r;
}

// A canvas that only counts, so that drawing a damaged plot is measured,
// not stored.
class CountingCanvas : public NullPlotCanvas {
 public:
  void LineTo(Integer x, Integer y) override {
    // The inherited pen position is kept up to date, so drawing code that asks the canvas where it
    // stands gets the same answer as on a real one.
    pos_ = {x, y};
    ++Drawn;
  }
  void Rectangle(const PlotRect&) override { ++Drawn; }
  void Ellipse(const PlotRect&) override { ++Drawn; }
  // A polygon counts one call and one for each point, so 8 points add 9. A damaged plot that
  // passes huge point lists thus runs up the count as surely as one that makes too many calls.
  void Polygon(const std::vector<PlotPoint>& points) override { Drawn += 1 + static_cast<long>(points.size()); }
  void FillRect(const PlotRect&) override { ++Drawn; }
  void TextOut(Integer, Integer, std::string_view, Boolean) override { ++Drawn; }
  // Read by the targets after drawing. They make a new canvas for each plot, so the limit applies
  // to a plot and not to the whole section.
  long Drawn = 0;
};

// The plots a damaged section left are drawn, each within a bounded number
// of drawing calls.
Result PlotDrawingTarget(const std::string& bytes) {
  // The outcome of the read is kept and returned at the end, but the plots are drawn even after a
  // refusal: what a stopped read left in PlotList must still be fit to draw.
  const Result read = ReadSection(bytes, ReadPlotsSection);
  for (const auto& plot : PlotList) {
    CountingCanvas canvas;
    PlotPass pass(canvas, PlotDrawContext{});
    // The pass takes its extents from the plot itself, so damaged extents reach the drawing code
    // just as they were read. The drawing rectangle, in contrast, is fixed at 800 by 600.
    pass.H0 = plot->H0;
    pass.HMax = plot->HMax;
    pass.V0 = plot->V0;
    pass.VMax = plot->VMax;
    DisplayPlot(pass, plot->PlotWInfo, plot.get(), {0, 0, 800, 600});
    if (canvas.Drawn > 4000000) return NonFinite("drawing ran away: " + std::to_string(canvas.Drawn) + " calls");
  }
  return read;
}

// A plots section whose first plot carries an object of every kind drawn:
// lines with heads, a rounded and a reversed box, an ellipse, pictures of
// SVG and of unknown bytes, an open smooth polyline and a polygon.
std::vector<std::string> PlotObjectSeeds() {
  // Each seed is made by the program's own reader and writer: a plain plots section is read,
  // objects are added to its first plot in memory, and the whole list is written again. The seeds
  // so follow the current layout without any bytes kept by hand.
  std::vector<std::string> seeds;
  for (const std::string& base : PlotSectionSeeds()) {
    ReadSection(base, ReadPlotsSection);
    // A base section that left no first plot has nothing to carry the objects and gives no seed.
    if (PlotList.empty() || !PlotList[0]) continue;
    // Returns a reference so that the caller can set the fields peculiar to a kind. The list holds
    // pointers, so the reference stays good when later additions make the list grow.
    auto add = [&](PlotObjecttype type, SmallRect r) -> PlotObjectRec& {
      auto o = std::make_unique<PlotObjectRec>();
      o->ObjectType = type;
      o->theRect = r;
      o->LineNo = 2;
      o->Selected = true;
      PlotList[0]->PlotObjectList.push_back(std::move(o));
      return *PlotList[0]->PlotObjectList.back();
    };
    PlotObjectRec& line = add(PLine, {10, 10, 200, 120});
    line.ArrowHead = ArrowHeadType::Filled;
    line.Curvature = 4;
    add(PLine, {50, 0, 52, 300}).LineNo = 7;
    // The second pair of coordinates, 100 and 50, is smaller than the first, 300 and 200. This is
    // the reversed box, and its curvature makes it the rounded one too.
    add(PBox, {300, 200, 100, 50}).Curvature = 20;
    add(PCircle, {120, 80, 260, 160}).FillStyleNo = 5;
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    add(PMeta, {0, 0, 40, 40}).Picture.assign(svg.begin(), svg.end());
    add(PMeta, {40, 40, 80, 80}).Picture = {1, 0, 0, 0, 0x6C, 0, 0, 0};
    // The first round makes the open, smooth polyline and the second the closed polygon with
    // straight sides; the open state is held in SingleArrow.
    for (Boolean open : {true, false}) {
      PlotObjectRec& p = add(PPolyLine, {});
      p.SingleArrow = open;
      p.Smooth = open;
      p.FillStyleNo = 1;
      // The list gets its full fixed length although 8 points are used, and NPts tells how many
      // count. Code that indexes up to PolyLinePointCount so stays inside the list.
      p.Pts.assign(PolyLinePointCount, TPoint{});
      // Gives a zigzag: x grows by 30 a point from 100, and y runs through 300, 340 and 380 and
      // begins again. Point 3 is at 190, 300 and point 7 at 310, 340.
      for (Integer i = 0; i < 8; ++i) p.Pts[static_cast<std::size_t>(i)] = {100 + 30 * i, 300 + (i % 3) * 40};
      p.NPts = 8;
      // The object was added with an empty rectangle, so this must come after the points and NPts
      // are set.
      UpdatePolyLineRect(p);
    }
    BinaryWriter w;
    WritePlotsSection(w);
    seeds.emplace_back(w.Bytes().begin(), w.Bytes().end());
  }
  // Making seeds goes through the global document, so it is emptied again before a target runs.
  ResetForNewDocument();
  return seeds;
}

// Objects a damaged section left are drawn within a bounded number of calls
// and hit-tested at points all over and around them; a hit names the object
// it reports.
Result PlotObjectsTarget(const std::string& bytes) {
  // Works on whatever plots the read left, refused or not. Objects are selected and the tool bar
  // is marked as shown, so that drawing which depends on either is run as well.
  const Result read = ReadSection(bytes, ReadPlotsSection);
  for (const auto& plot : PlotList) {
    if (!plot) continue;
    for (const auto& o : plot->PlotObjectList)
      if (o) o->Selected = true;
    CountingCanvas canvas;
    PlotPass pass(canvas, PlotDrawContext{});
    pass.ToolBarShown = true;
    DrawPlotObjects(pass, *plot, {0, 0, 800, 600});
    if (canvas.Drawn > 4000000) return NonFinite("drawing ran away: " + std::to_string(canvas.Drawn) + " calls");
    // The hit tests take no plot as an argument; they look in the plot this global points to. It
    // must be set before the first probe.
    PlotWork.Lists = plot.get();
    // A finding is held here and not returned at once, because the globals set for the probing
    // have to be put back first.
    Result bad = Accepted();
    // Tests one point against both lists. OnObject gives an index from 0 or a negative number for
    // a miss, and it also leaves a pointer in PlotHit. The two must agree: a hit points to the
    // object at that index and a miss points to nothing. For texts only the upper end of the index
    // is checked.
    auto probe = [&](Integer x, Integer y, Boolean shift) {
      const Integer k = OnObject({x, y}, shift);
      if (k >= 0 && (static_cast<std::size_t>(k) >= plot->PlotObjectList.size() ||
                     PlotHit.SelectedObjectPtr != plot->PlotObjectList[static_cast<std::size_t>(k)].get()))
        bad = NonFinite("hit test reported another object than it found");
      if (k < 0 && PlotHit.SelectedObjectPtr) bad = NonFinite("a miss left an object");
      const Integer t = InTextRect({x, y}, shift);
      if (t >= static_cast<Integer>(plot->PlotTextList.size())) bad = NonFinite("text index out of the list");
    };
    // The grid has 27 rows and 31 columns, 837 points, and reaches past the 800 by 600 view on all
    // sides. Shift follows one bit of x + y: at -60, -60 the sum -120 gives no shift, at 2, -60
    // the sum -58 gives shift. Both ways are so tried across the area.
    for (Integer y = -60; y < 700; y += 29)
      for (Integer x = -60; x < 900; x += 31) probe(x, y, ((x + y) & 64) != 0);
    // A small object can slip between the grid points, so objects are also probed at one corner,
    // just inside the opposite corner and in the middle. The cap of 64 keeps a section with very
    // many objects from taking too long.
    for (std::size_t k = 0; k < plot->PlotObjectList.size() && k < 64; ++k) {
      const SmallRect r = plot->PlotObjectList[k]->theRect;
      probe(r.Left, r.Top, false);
      probe(r.Right - 1, r.Bottom - 1, true);
      probe((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, false);
    }
    // The clean-up comes before the finding is returned. PlotWork and PlotHit point into this
    // plot, which will be gone when the next input is read, and UnselectAll has to run while the
    // list is still set.
    UnselectAll();
    PlotWork.Lists = nullptr;
    PlotHit = PlotHitState{};
    if (bad.What != Outcome::Accepted) return bad;
  }
  return read;
}

// Gives the same bytes to two readers, one for a whole file and one for the settings alone, each
// with its own record. It is enough that one accepts. Errors are cleared, not reported, and a
// refusal carries a fixed text.
Result DistributableTarget(const std::string& bytes) {
  std::u16string exe;
  DistributableSettings s;
  ClearErrorState();
  const Boolean mdi = ParseMdiFile(AsBytes(bytes), exe, s);
  DistributableSettings t;
  const Boolean decoded = DecodeDistributableSettings(AsBytes(bytes), t);
  ClearErrorState();
  return mdi || decoded ? Accepted() : Refused("not a settings image");
}

// ---- tables ------------------------------------------------------------------------------------

Result CheckLookupRecord(LookupFileRec* h) {
  // Follows the chain from the record given to its end, so the head of the list covers every open
  // table. String columns are passed over, as their entries are not numbers to be judged.
  for (; h; h = h->next)
    for (ColumnDataRec* c = h->FirstColumnData; c; c = c->next)
      if (!c->isStrVar)
        for (Extended v : c->theData)
          if (!Finite(v)) return NonFinite(Named(c->theColumnName.str(), v));
  return Accepted();
}

// A cell as the table shows it, under the format given.
std::string Shown(const TDataLink* l, Integer r, const DecForm& form) {
  // Rows count from 1. A row past the stored data is treated as an empty cell, and an empty cell
  // shows as empty text.
  const Extended v = static_cast<std::size_t>(r) <= l->Data.size() ? l->Data[r - 1] : NotSetValue;
  if (IsEmptyCellValue(v)) return {};
  // Formatting may change ErrorNo, while callers still have to read the error of the file
  // operation before it. The number is therefore held and put back; the same is done wherever a
  // value is formatted during a comparison.
  const Integer held = ErrorNo;
  const std::string text = FormatNumber(form, v);
  ErrorNo = held;
  return text;
}

// Whether a cell read back holds what the table showed: the same text, or,
// for a number, the number the text stands for (a number shown in the
// automatic format may show otherwise once rounded so: 999999.6 shows as
// 1.000E+06, 1000000 as 1000000).
bool ReadAsShown(const std::string& shown, const DecForm& form, Extended read) {
  // An empty cell matches empty text and nothing else, so a number lost on the way is a
  // difference.
  if (IsEmptyCellValue(read)) return shown.empty();
  const Integer held = ErrorNo;
  const std::string text = FormatNumber(form, read);
  bool ok = false;
  // Style 4 marks a string column, where the text has no numeric meaning; ok then stays false and
  // only equal texts pass. For a number such as 999999.6, the file holds 1.000E+06 and 1000000 is
  // read. That shows as other text, but the shown text also means 1000000, so it passes.
  const Extended meant = form.Style == 4 || shown.empty() ? 0 : TextToValue(ToLocalDecimal(shown), ok);
  ErrorNo = held;
  return text == shown || (ok && meant == read);
}

// A title the text layouts hold as it is: a name and units of printable
// characters without blanks at their ends or brackets but around the units;
// for a binary file, of the code page's characters (ASCII here).
bool PlainTitle(const std::string& title, bool binary) {
  // A title is a name, then "\r", then units in brackets, as in "Flow\r[kg/s]". Without a "\r" the
  // units are empty, which is allowed; an empty name is not. A title that fails here is not called
  // wrong: TableDifference just leaves it uncompared.
  const std::size_t cr = title.find('\r');
  const std::string name = title.substr(0, cr), units = cr == std::string::npos ? "" : title.substr(cr + 1);
  auto plain = [binary](const std::string& t, bool bracketed) {
    if (t.empty()) return true;
    if (t.front() == ' ' || t.back() == ' ') return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(t[i]);
      // A bracket is accepted only as the first or last character of the units. "[kg/s]" passes,
      // "[a]b]" does not, and a name may hold none at all.
      const bool bracket = (c == '[' || c == ']') && !(bracketed && (i == 0 || i + 1 == t.size()));
      if (c < ' ' || (binary && c >= 0x7F) || bracket) return false;
    }
    return !bracketed || (t.size() >= 2 && t.front() == '[' && t.back() == ']');
  };
  return plain(name, false) && plain(units, true) && !name.empty();
}

// The first difference between the Lookup table a and the table b read back
// from a file written of it, or nothing: the rows and columns, every cell as
// a shows it (a binary file keeps every value), and with names, the titles.
std::string TableDifference(const MultipleTableRec& a, const MultipleTableRec& b, bool binary, bool names) {
  // The sizes are compared first because the loops below index the cells of b by the rows of a and
  // would otherwise run past a shorter table.
  if (a.NR != b.NR || a.NC != b.NC)
    return std::to_string(a.NR) + " x " + std::to_string(a.NC) + " read back as " + std::to_string(b.NR) + " x " +
           std::to_string(b.NC);
  Integer c = 1;
  for (const TDataLink *x = a.FirstLink, *y = b.FirstLink; x && y; x = x->Next, y = y->Next, ++c) {
    const std::string where = " of column " + std::to_string(c);
    // A column of no cells may read back of either kind.
    if (a.NR > 0 && (x->LForm.Style == 4) != (y->LForm.Style == 4)) return "the kind" + where;
    // A title's line break before no units is none.
    std::string title = x->Title.str(), readTitle = y->Title.str();
    for (std::string* t : {&title, &readTitle})
      if (!t->empty() && t->back() == '\r') t->pop_back();
    // A binary file keeps 30 characters of a title with the column's width.
    if (names && PlainTitle(title, binary) && (!binary || title.size() <= 27) && readTitle != title)
      return "the title" + where + ", " + title + ", read back as " + readTitle;
    // Both cells are shown under the format of table a, since a text file need not carry the
    // format and b may have been given another one.
    for (Integer r = 1; r <= a.NR; ++r) {
      const std::string shown = Shown(x, r, x->LForm);
      if (!ReadAsShown(shown, x->LForm, y->Data[r - 1]))
        return "row " + std::to_string(r) + where + ", " + shown + ", read back as " + Shown(y, r, x->LForm);
      // Text forms are held to what was shown, but a binary file must return the exact value: 1/3
      // shown as 0.3333 may come back as 0.3333 from text, not from binary. Two NaN are counted as
      // equal here, as a NaN never equals itself.
      const Extended kept = x->Data[r - 1], back = y->Data[r - 1];
      if (binary && x->LForm.Style != 4 && !(kept == back || (std::isnan(kept) && std::isnan(back))))
        return "the value in row " + std::to_string(r) + where;
    }
  }
  return {};
}

// The first difference between the Lookup table a and the record an
// equation's lookup reads of a file written of it, or nothing.
std::string RecordDifference(const MultipleTableRec& a, const LookupFileRec& h) {
  // The same comparison as TableDifference, made against the record that equations use. There a
  // string column is marked by isStrVar instead of style 4. Titles are not compared.
  if (a.NR != h.NRows || a.NC != h.NColumns)
    return std::to_string(a.NR) + " x " + std::to_string(a.NC) + " read back as " + std::to_string(h.NRows) + " x " +
           std::to_string(h.NColumns);
  Integer c = 1;
  const ColumnDataRec* y = h.FirstColumnData;
  for (const TDataLink* x = a.FirstLink; x && y; x = x->Next, y = y->next, ++c) {
    const std::string where = " of column " + std::to_string(c);
    if (a.NR > 0 && (x->LForm.Style == 4) != y->isStrVar) return "the kind" + where;
    for (Integer r = 1; r <= a.NR; ++r) {
      const Extended v = y->theData[static_cast<std::size_t>(r - 1)];
      const std::string shown = Shown(x, r, x->LForm);
      if (!ReadAsShown(shown, x->LForm, v)) {
        // LookupRoundTrip reads ErrorNo after this returns, to add the reason to its message, so
        // formatting must not disturb it.
        const Integer held = ErrorNo;
        const std::string read = IsEmptyCellValue(v) ? std::string() : FormatNumber(x->LForm, v);
        ErrorNo = held;
        return "row " + std::to_string(r) + where + ", " + shown + ", read back as " + read;
      }
    }
  }
  return {};
}

// What the Lookup window read is written in every form and read back cell
// for cell; a form that cannot hold the table refuses it with a reason.
Result LookupRoundTrip() {
  // Takes the current Lookup table as the reference and, for each form, writes it, reads the file
  // back by one or two readers and compares. The reopened copy is dropped each time, so the
  // reference stays as it was.
  TTableStore* s = TableStores[TableKindLookup];
  if (!s) return NonFinite("an opened table is not there");
  s->MultipleTableRefresh();
  // The size is reckoned in long long so that a large row count cannot overflow. 5000 rows of 5
  // columns make 25000 cells, over the limit. A table without columns counts as one column wide,
  // so that very many empty rows are left out too.
  const MultipleTableRec* read = s->Table(s->MultipleTableID);
  // A table's every form is written once per file: a big one only once.
  if (static_cast<long long>(read->NR) * std::max(read->NC, 1) > 20000) return Accepted();
  // The extension in the file name chooses the kind of file, and the flags choose whether titles
  // and the lookup format are written. File names are fixed, so every input uses the same nine
  // scratch files again.
  const struct {
    const char* file;
    bool names, lookupFormat;
    bool equations;  // an equation's lookup reads the form
    bool binary;
  } forms[] = {{"R1.TXT", false, false, false, false}, {"R2.TXT", true, false, false, false},
               {"R3.TXT", false, true, true, false},   {"R4.TXT", true, true, true, false},
               {"R5.CSV", false, false, true, false},  {"R6.CSV", true, false, true, false},
               {"R7.DAT", false, false, false, false}, {"R8.DAT", true, true, true, false},
               {"R9.LKT", false, false, true, true}};
  // Opening a file makes the new table the current one. The number of the reference is kept so
  // that it can be selected again before each writing and found again for each comparison.
  const Integer source = s->MultipleTableID;
  for (const auto& f : forms) {
    s->SelectTable(source);
    ClearErrorState();
    const std::string file = ScratchFile(f.file);
    // A file left by an earlier input must not be there to be read in place of this one should the
    // writing produce nothing.
    std::filesystem::remove(file);
    // A form that cannot hold the table is left out and the next one tried, but only for the .lkt
    // reason looked for below. Any other failure to write is a finding.
    if (!WriteLookupFile(file, TableKindLookup, false, false, false, f.names, f.lookupFormat)) {
      const std::string why = GetMessageText(ErrorNo);
      ClearErrorState();
      // Only what the form cannot hold keeps it from being written.
      if (why.find("(a .lkt file can") == std::string::npos)
        return NonFinite(std::string(f.file) + ": " + why.substr(0, 160));
      continue;
    }
    // An equation's lookup of the file reads the forms it knows alike.
    if (f.equations) {
      // The open lookup records are dropped before and after, so that the comparison meets the
      // file just written and leaves no records behind for the next form.
      DisposeLookupFiles(false);
      LookupFileRec* h = nullptr;
      OpenLookupTable(file, h);
      // It refuses a binary file's table without rows (801), as a document's.
      const bool refusable = f.binary && s->Table(source)->NR == 0;
      // A record that was opened is compared. Without one the result is "refused", unless the case
      // is the permitted one of a binary file with no rows, which counts as no difference.
      const std::string difference = h ? RecordDifference(*s->Table(source), *h) : refusable ? "" : "refused";
      const std::string why = ErrorNo != 0 ? GetMessageText(ErrorNo) : std::string();
      DisposeLookupFiles(false);
      ClearErrorState();
      if (!difference.empty())
        return NonFinite(std::string("an equation's lookup of ") + f.file + ": " + difference + " " +
                         why.substr(0, 120));
    }
    // Both signs of failure are looked at, the answer and the error number, because the file was
    // written by the program and must open cleanly.
    if (OpenLookupFile(file, "", false) != 0 || ErrorNo != 0) {
      const std::string why = GetMessageText(ErrorNo);
      ClearErrorState();
      return NonFinite(std::string("a written ") + f.file + " did not read back: " + why.substr(0, 160));
    }
    s->MultipleTableRefresh();
    // A binary file carries titles whatever the names flag says, so they are compared for it as
    // well.
    const std::string difference =
        TableDifference(*s->Table(source), *s->Table(s->MultipleTableID), f.binary, f.names || f.binary);
    // The difference is already held as text, so the copy can go before it is reported. Without
    // this one more table would pile up for each form.
    s->DeleteSingleTable(s->MultipleTableID);
    if (!difference.empty()) return NonFinite(std::string(f.file) + ": " + difference);
  }
  return Accepted();
}

// The name given decides by its extension which layout the readers expect. The equations' reader
// runs first, then the reader of the Tables window with the round trip. If the first does not
// accept, its outcome is the one returned; otherwise the second's is.
Result LookupTarget(const std::string& bytes, const char* name) {
  const std::string file = ScratchFile(name);
  WriteScratch(file, bytes);
  ClearErrorState();
  DisposeLookupFiles(false);
  LookupFileRec* h = nullptr;
  OpenLookupTable(file, h);
  Result r = ByError(true);
  // Checks the whole list and not just h. The list was emptied before, so what is in it came from
  // this file.
  if (r.What == Outcome::Accepted) r = CheckLookupRecord(LookupFileList);
  DisposeLookupFiles(false);
  // The Lookup-table reader of the Tables window, the same bytes.
  ClearErrorState();
  const Integer opened = OpenLookupFile(file, "", false);
  Result t = ByError(opened == 0);
  if (t.What == Outcome::Accepted) t = LookupRoundTrip();
  // The tables opened by the second reader are global, so they are closed before the next input,
  // whatever the outcome.
  CloseAllTableStores();
  ClearErrorState();
  return r.What != Outcome::Accepted ? r : t;
}

// A table file in the incompressible folder, asked for every kind of
// property the substance object computes: a value is finite or an error says
// why there is none.
Result SolidLiquidTarget(const std::string& bytes) {
  // Runs once in the process: the folder is made and the property handlers are installed on the
  // first call, and later calls reuse the path. The error_code form keeps a folder that cannot be
  // made from throwing.
  static const std::string folder = [] {
    const std::string f = ScratchProgramFolder() + "/USERLIB/ZOV_System/Incompressible/METALS";
    std::error_code ec;
    std::filesystem::create_directories(f, ec);
    InstallPropertyCallHandlers();
    return f;
  }();
  WriteScratch(folder + "/Fuzzed.LKT", bytes);
  ClearErrorState();
  DisposeLookupFiles(false);
  WarningsList().SetupForWarnings();
  // Must come after the file is written, since this is what puts "Fuzzed" among the names searched
  // below.
  LoadIncompressibleTables();
  // Units are a global setting. Default ones with a fixed temperature unit are put in place so
  // that the temperatures asked below mean the same for each input, and the held ones are restored
  // at the end.
  const UnitInfoRec heldUnits = ActiveUnitInfo;
  ActiveUnitInfo = UnitInfoRec{};
  ActiveUnitInfo.TUnits = TUnitType::KR;
  PropertyObject* o = nullptr;
  CreatePropertyObject(SolidLiquidSubstanceNo, o);
  if (o == nullptr) return Refused("no object");
  // The object refers to its substance by a number counted from 1, so a table found at index 2
  // gets number 3.
  for (std::size_t i = 0; i < IncompressibleFluidNames.size(); ++i)
    if (IncompressibleFluidNames[i] == "Fuzzed") o->ExternalStrNo = static_cast<Integer>(i) + 1;

  using Op = Extended (PropertyObject::*)(const PropInfoItems&);
  // These properties share one signature, so a table of member pointers lets a single loop ask for
  // them. Enthalpy is asked separately below, because it is given two variables.
  static const struct {
    Op op;
    const char* name;
  } ops[] = {{&PropertyObject::SpecHeat, "SpecHeat"},
             {&PropertyObject::Conductivity, "Conductivity"},
             {&PropertyObject::Volume, "Volume"},
             {&PropertyObject::Viscosity, "Viscosity"},
             {&PropertyObject::IntEnergy, "IntEnergy"},
             {&PropertyObject::Entropy, "Entropy"},
             {&PropertyObject::Prandtl, "Prandtl"},
             {&PropertyObject::VolExpCoef, "VolExpCoef"},
             {&PropertyObject::P_sat, "P_sat"},
             {&PropertyObject::YoungsModulus, "YoungsModulus"},
             {&PropertyObject::Phase, "Phase"},
             {&PropertyObject::FreezingPt, "FreezingPt"}};
  Result r = Accepted();
  std::string refusal;
  // Keeps the first value that is not finite and, apart from it, the first refusal. The error is
  // cleared after each question, so one property that cannot be computed does not spoil the
  // judgement of the next.
  auto check = [&](Extended value, Extended T, const char* what) {
    if (ErrorNo == 0) {
      if (!Finite(value) && r.What == Outcome::Accepted)
        r = NonFinite(Named(std::string(what) + " at T = " + std::to_string(double(T)), value));
    } else if (ErrorNo != 833 && ErrorNo != 834 && refusal.empty()) {
      // A missing column or constant is an answer; anything else refuses the file.
      refusal = "error " + std::to_string(ErrorNo) + ": " + GetMessageText(ErrorNo).substr(0, 160);
    }
    ClearErrorState();
  };
  // Besides two ordinary temperatures, one close to zero and one of a million are asked, to drive
  // the tables well beyond what they are likely to cover.
  for (Extended T : {Extended(0.5), Extended(150), Extended(300), Extended(1e6)}) {
    for (const auto& [op, name] : ops) {
      // Phase and freezing point are asked with no independent variable, the others with one. v[1]
      // is filled either way, but NIndVar tells how many entries count.
      const bool constant = op == &PropertyObject::Phase || op == &PropertyObject::FreezingPt;
      o->NIndVar = constant ? 0 : 1;
      o->VarType[1] = 1;
      PropInfoItems v;
      v[1] = T;
      PropertyUnitConversionOn = true;
      check((o->*op)(v), T, name);
    }
    o->NIndVar = 2;
    o->VarType[1] = 1;
    o->VarType[2] = 2;
    PropInfoItems tp;
    tp[1] = T;
    tp[2] = 100;
    check(o->Enthalpy(tp), T, "Enthalpy");
  }
  // A value that is not finite outweighs a refusal, so a refusal is reported only if no such value
  // turned up.
  if (r.What == Outcome::Accepted && !refusal.empty()) r = Refused(refusal);
  o->Done();
  ActiveUnitInfo = heldUnits;
  DisposeLookupFiles(false);
  return r;
}

// No file is involved: the lines are parsed straight into an options record, which is then
// dropped. The name goes along as an argument only.
Result FormatTarget(const std::string& bytes) {
  LookupFormatOptions options;
  ClearErrorState();
  ParseLookupFormatLines(Lines(bytes), "F.FMT", options);
  return ByError(true);
}

// Restores a stored table into an emptied document. The four geometry numbers are filled by the
// reader and not judged; they start at zero so that they are defined if it stops early.
Result StoredTableTarget(const std::string& bytes) {
  const std::string file = ScratchFile("T.PAR");
  WriteScratch(file, bytes);
  ResetForNewDocument();
  ClearErrorState();
  Integer geometry[4] = {};
  const Boolean read = RetrieveTable(file, "/models/Pump.zov", geometry);
  Result r = ByError(read);
  // Comes after ByError, so closing the tables cannot alter the outcome of the read.
  CloseAllTableStores();
  return r;
}

// ---- property data files -----------------------------------------------------------------------

Result QxvTarget(const std::string& bytes) {
  // Reads a fluid file into slot 900 of the refrigerant data. The slot is emptied first, so that a
  // record found there afterwards comes from this file, and emptied again at the end, so that no
  // fuzzed fluid remains.
  const std::string file = ScratchFile("USER.QXV");
  WriteScratch(file, bytes);
  ClearErrorState();
  constexpr Integer n = 900;
  SetFreonPropData(n, nullptr);
  Extended mw = 0;
  bool blend = false;
  ReadUserFluidFile(file, n, mw, blend);
  Result r = ByError(true);
  if (r.What == Outcome::Accepted) {
    if (!Finite(mw)) r = NonFinite(Named("MW", mw));
    // The read may be accepted without a record in the slot; then the molar mass is the only value
    // judged.
    if (const FreonPropDataRec* rec = FreonPropData(n)) {
      for (double q : rec->QQ)
        if (!std::isfinite(q)) r = NonFinite(Named("QQ", q));
      for (double q : rec->VisCoef)
        if (!std::isfinite(q)) r = NonFinite(Named("VisCoef", q));
      for (double q : rec->ConCoef)
        if (!std::isfinite(q)) r = NonFinite(Named("ConCoef", q));
    }
  }
  SetFreonPropData(n, nullptr);
  return r;
}

// The record starts zeroed, so fields the file does not fill are finite and cannot cause a false
// finding.
Result IdgTarget(const std::string& bytes) {
  const std::string file = ScratchFile("GAS.IDG");
  WriteScratch(file, bytes);
  ClearErrorState();
  AirPropDataRec rec{};
  const bool read = JANAFFile::ReadIdealGasFile(file, rec);
  Result r = ByError(read);
  if (read && r.What == Outcome::Accepted) {
    // Walks the record as a row of Extended values from MW through Tf. This holds only while those
    // fields stand side by side and are all Extended, so a field of another type between them, or
    // another last field, needs a change here. The report counts from 0: "field 3" is the third
    // after MW.
    const Extended* first = &rec.MW;
    const Extended* end = &rec.Tf + 1;
    for (const Extended* p = first; p < end; ++p)
      if (!Finite(*p)) return NonFinite(Named("field " + std::to_string(p - first), *p));
  }
  return r;
}

// The lookup is given a folder and finds the data file in it, so the bytes are written under the
// fixed name JANAF.DLP.
Result JanafTarget(const std::string& bytes) {
  WriteScratch(ScratchFile("JANAF.DLP"), bytes);
  double cp = 0, h = 0, s = 0;
  // The names cover a plain element, a molecule, the electron and an ion. An empty message means
  // the species was found, and only then are the three numbers judged. A name that is not found is
  // no refusal, so this target accepts unless a number is bad.
  static const char* const names[] = {"AL", "N2", "Electron", "AL+"};
  for (const char* name : names) {
    const std::string message = JanafLookup(ScratchFolder(), name, 500, cp, h, s);
    if (message.empty() && (!std::isfinite(cp) || !std::isfinite(h) || !std::isfinite(s)))
      return NonFinite(std::string(name) + " cp, h or s");
  }
  return Accepted();
}

// The search takes just a substance name, so the bytes have to be put where the program keeps this
// file. One search and one walk over the record names are made, and the error state alone decides
// the outcome.
Result NasaDatTarget(const std::string& bytes) {
  WriteScratch(ScratchProgramFolder() + "/USERLIB/ZOV_System/NASA.DAT", bytes);
  ClearErrorState();
  FindNASASubstance("N2");
  Integer seen = 0;
  ForEachNASARecordName(NASAMaxRecordNo, [&](Integer, std::string_view name) {
    ++seen;
    return name.size() > 30;
  });
  return ByError(true);
}

// Reads straight from memory; the parser hands back its reason, which becomes the refusal. The
// records themselves are not judged.
Result NasaTextTarget(const std::string& bytes) {
  std::vector<NASARec> records;
  std::string error;
  if (!ReadNASAThermoGases(bytes, records, error)) return Refused(error);
  return Accepted();
}

// As with the NASA text, no file is needed, but here each coefficient of the records must be
// finite.
Result MartinHouTextTarget(const std::string& bytes) {
  std::vector<MartinHouTableRecord> records;
  std::string error;
  if (!ReadMartinHouText(bytes, records, error)) return Refused(error);
  for (const MartinHouTableRecord& r : records)
    for (double q : r.QQ)
      if (!std::isfinite(q)) return NonFinite(Named("QQ", q));
  return Accepted();
}

Result SolidLiquidTextTarget(const std::string& bytes) {
  SolidLiquidText table;
  std::string error;
  // A parser that refuses must say why, so an empty reason is replaced by a text that makes the
  // gap visible in the report. Among accepted cells, NotSetValue stands for an empty one and is
  // let through.
  if (!ParseSolidLiquidText(bytes, table, error)) return error.empty() ? Refused("refused without a message") : Refused(error);
  for (const SolidLiquidTextColumn& c : table.Columns)
    for (const Extended v : c.Values)
      if (v != NotSetValue && !std::isfinite(v)) return NonFinite(Named(c.Name, v));
  return Accepted();
}

// ---- units, constants, variable information ----------------------------------------------------

Result UnitsTarget(const std::string& bytes) {
  // The units list is shared by the whole program. It is emptied so that only the units of this
  // input are in it, and a factor that is not finite replaces even a refusal as the outcome.
  FreeUnitsList();
  ClearErrorState();
  ReadUnitsText(bytes);
  Result r = ByError(true);
  for (const UnitDefRec& u : UnitsList)
    if (!Finite(u.Factor)) {
      r = NonFinite(Named(u.Name.str(), u.Factor));
      break;
    }
  // The other targets convert units: the program's list comes back.
  FreeUnitsList();
  // The outcome is already held in r, so errors of this loading are cleared and do not count
  // against the input.
  LoadUnitsFile(SourcePath("data"));
  ClearErrorState();
  return r;
}

// Reads into the shared list, which is emptied before and after. Constants whose name ends in "$"
// hold text and have no number to check; for the others both stored values must be finite.
Result ConstantsTarget(const std::string& bytes) {
  ConstantsList.clear();
  ClearErrorState();
  const Boolean read = ReadConstantsLines(Lines(bytes));
  Result r = ByError(read);
  if (read)
    for (const auto& c : ConstantsList)
      if (c && !c->Name.str().ends_with("$") && (!Finite(c->Value[0]) || !Finite(c->Value[1])))
        r = NonFinite(Named(c->Name.str(), c->Value[0]));
  ConstantsList.clear();
  return r;
}

// Reads the file into an empty document and then applies the same checks as a document read, since
// variable information sets guesses, bounds and units.
Result VarInfoTarget(const std::string& bytes) {
  const std::string file = ScratchFile("F.VAR");
  WriteScratch(file, bytes);
  ResetForNewDocument();
  ClearErrorState();
  ReadVarInfoFile(file, true, false);
  return CheckModelRecords(ByError(true));
}

// ---- help, libraries, catalogues, automation ---------------------------------------------------

Result HelpContextTarget(const std::string& bytes) {
  // The same bytes are put in both places, the .CTX file and the text in the HELP folder, so
  // whichever one the lookup reads is fuzzed. An index page is written too, to give the folder a
  // page that exists.
  WriteScratch(ScratchFile("HELP.CTX"), bytes);
  std::filesystem::create_directories(ScratchFile("HELP"));
  WriteScratch(ScratchFile("HELP/contexts.txt"), bytes);
  WriteScratch(ScratchFile("HELP/index.html"), "<html></html>");
  ClearErrorState();
  const Integer topic = ContextTopicNumber(ScratchFile("HELP.CHM"), "PVT");
  // A page is asked for the topic just found and then for a fixed number, so the page lookup also
  // runs when the context was not found. The pages returned are not compared with anything.
  HtmlHelpPage(ScratchFile("HELP.CHM"), topic);
  HtmlHelpPage(ScratchFile("HELP.CHM"), 1000);
  return ByError(true);
}

namespace {

// What ZOV writes of a text, it reads back the same.
bool ReadsBackAsWritten(const std::string& text, bool utf8) {
  // Both conditions matter: the reader must accept what was written and must return the same text.
  // The lenient reading is used, so a refusal here cannot be blamed on a character the code page
  // lacks.
  std::string reread;
  UnheldCharacter unheld;
  return TextFileToCp1252(TextFileBytes(text, utf8), reread, unheld, true) && reread == text;
}

// The bytes must survive the way into a name and back, and at least one must be 0x80 or above.
// Plain ASCII such as "cafe" would pass the first test too, but it is the same in both encodings
// and does not count as UTF-8 here.
bool IsUtf8WithHighBytes(std::string_view bytes) {
  return PersonText(NameFromUtf8(bytes)) == bytes &&
         std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

// Bytes that are UTF-8 holding a character of several bytes (or follow a
// mark) are read as UTF-8, any others as code page 1252; either is written
// back byte for byte, and any text ZOV writes reads back as it was. The
// strict reading of an included file refuses only a character the code page
// lacks.
Result PersonTextTarget(const std::string& bytes) {
  // These three bytes are the UTF-8 byte order mark. They tell the encoding but are no part of the
  // text, so the comparison below uses the body after them.
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  UnheldCharacter unheld;
  std::string text;
  bool utf8 = false;
  if (!TextFileToCp1252(bytes, text, unheld, true, &utf8)) return NonFinite("a person's text refused");
  const bool marked = std::string_view(bytes).substr(0, 3) == mark;
  const std::string_view body = marked ? std::string_view(bytes).substr(3) : std::string_view(bytes);
  // With a mark the encoding is given, so the guess is checked only for files without one.
  if (!marked && utf8 != IsUtf8WithHighBytes(bytes)) return NonFinite("read in the other encoding");
  if (utf8 ? Cp1252ToUtf8(text) != body : text != Cp1252BytesToText(bytes))
    return NonFinite("not read as what its bytes hold");
  // The text is also written as code page 1252 when it was read as UTF-8, because the user may
  // have it saved either way.
  if (!ReadsBackAsWritten(text, utf8) || !ReadsBackAsWritten(text, false))
    return NonFinite("a written text not read back as it was");
  const std::string written = TextFileBytes(text, utf8);
  // A file with a mark is left out: TextFileBytes is told the text and the encoding but not
  // whether a mark stood in front.
  if (!marked && written != bytes) return NonFinite("not written back byte for byte");
  // ReadModelText looks for the separator comment at the very start of the text, so nothing may be
  // written before it, not even a mark.
  if (!marked && body.substr(0, 4) == "{$DS" && TextFileBytes(text).substr(0, 4) != "{$DS")
    return NonFinite("the separator comment no longer first");
  // Text appended to a file of these bytes reads back after what it held
  // (where any file can hold the two: names' lone bytes side by side may
  // join into a character).
  for (const std::string& added : {NameFromUtf8("\xC5\x82"), std::string("\xE9"), std::string("\r\n\xC3"), text}) {
    // Four additions are tried: a two-byte character the code page lacks (U+0142), a lone high
    // byte, a lone lead byte after a line break, and the text itself. A pair that does not survive
    // even when written as one whole text is passed over, since appending cannot do better.
    if (!ReadsBackAsWritten(text + added, utf8)) continue;
    std::string appended, back;
    // True means the file can stay and appended holds only the bytes to add. False means appended
    // holds the whole new file in place of the old one, which is why whole is put together in two
    // ways.
    const bool onto = TextFileAppendBytes(bytes, added, appended);
    const std::string whole = onto ? bytes + appended : appended;
    if (!TextFileToCp1252(whole, back, unheld, true) || back != text + added)
      return NonFinite("an appended text not read back after the file's");
    // The rule an append carries on is the rule of the file it leaves.
    TTextFileRule rule(bytes);
    // The rule is taken from the old bytes and moved on by the added ones. It must equal the rule
    // worked out anew from the whole file, or a second append would go by the wrong encoding. A
    // file written anew starts its own rule and is not compared.
    if (onto) rule.Appended(appended);
    if (onto && !(rule == TTextFileRule(whole))) return NonFinite("the text rule carried on is not the file's");
  }
  std::string strict;
  // Without the lenient flag a character the code page lacks stops the reading.
  if (!TextFileToCp1252(bytes, strict, unheld)) {
    // The conversion gives "?" for a character it lacks, so any other answer means the character
    // was held after all; 0x81 is let through. "?" itself converts to "?", and the test for codes
    // below 0x80 catches it. Lines count from 1, and n bytes hold at most n breaks, hence the
    // upper end of size plus 1. A refused reading must leave no text behind.
    if ((UnicodeToCp1252(unheld.CodePoint) != '?' && unheld.CodePoint != 0x81) || unheld.CodePoint < 0x80 ||
        unheld.Line < 1 || unheld.Line > bytes.size() + 1 || !strict.empty())
      return NonFinite("a refusal that names no unheld character");
    return Refused(UnheldCharacterMessage("text", unheld));
  }
  // When the strict reading accepts, it has to give the same text as the lenient one.
  if (!marked && strict != text) return NonFinite("the strict reading differs");
  return Accepted();
}

// Searches the lines for the help of two names. Neither the text found nor the found flag is
// judged, so the target asks only that the search comes to an end on any input.
Result LibraryHelpTarget(const std::string& bytes) {
  Boolean found = false;
  LibraryHelpBlock(Lines(bytes), "F", found);
  LibraryHelpBlock(Lines(bytes), "PUMP", found);
  return Accepted();
}

// The loader takes no path, so the bytes are written at the fixed place under the scratch working
// folder. The items are not examined; the error state decides.
Result LibraryListTarget(const std::string& bytes) {
  WriteScratch(ScratchWorkingFolder() + "/USERLIB/LibraryManager.txt", bytes);
  ClearErrorState();
  const std::vector<LibraryListItem> items = LoadLibraryList();
  return ByError(true);
}

// One file goes to two readers, the picture catalogue and the value table. The catalogue's own
// message comes first as the reason for a refusal, and an error left by either reader is seen by
// ByError.
Result PictureCatalogueTarget(const std::string& bytes) {
  const std::string file = ScratchFile("PICS.TOC");
  WriteScratch(file, bytes);
  ClearErrorState();
  PictureCatalogue catalogue;
  const Boolean read = ReadPictureCatalogue(file, catalogue);
  ValueTableView view;
  ReadValueTable(file, view);
  if (!catalogue.Error.empty()) return Refused(catalogue.Error);
  return ByError(read);
}

Result AutomationTarget(const std::string& bytes) {
  // Each line is parsed as a request of its own, and nothing is carried out; for a Run request the
  // file name is worked out from the argument as well. The first malformed line refuses the whole
  // input, and lines after it are not parsed.
  for (const std::string& line : Lines(bytes)) {
    const AutomationCommand c = ParseAutomationRequest(line);
    if (c.Kind == AutomationCommandKind::Run) AutomationTextFileName(c.Argument);
    if (c.Kind == AutomationCommandKind::Malformed) return Refused("malformed");
  }
  return Accepted();
}

}  // namespace

// These declarations stand after the unnamed namespace has closed, because they need external
// linkage. Moved inside it, they would declare separate functions local to this file, and the
// table below would have nothing to link to.
Result RunModel(const std::string& text);
std::vector<std::string> PlotSetupEntrySeeds();
Result PlotSetupEntriesTarget(const std::string& bytes);
std::vector<std::string> XYZSetupEntrySeeds();
Result XYZSetupEntriesTarget(const std::string& bytes);
std::vector<std::string> ContourMacroSeeds();
Result ContourMacroTarget(const std::string& bytes);
std::vector<std::string> BandGridSeeds();
Result BandGridTarget(const std::string& bytes);
std::vector<std::string> PictureFileSeeds();
Result PictureFilesTarget(const std::string& bytes);
std::vector<std::string> PlotTemplateSeeds();
Result PlotTemplateTarget(const std::string& bytes);
std::vector<std::string> PlotItemClipboardSeeds();
Result PlotItemClipboardTarget(const std::string& bytes);
std::vector<std::string> DiagramClipboardSeeds();
Result DiagramClipboardTarget(const std::string& bytes);
std::vector<std::string> PlotTextMarkupSeeds();
Result PlotTextMarkupTarget(const std::string& bytes);
std::vector<std::string> DiagramEngineSeeds();
Result DiagramEngineTarget(const std::string& bytes);
std::vector<std::string> DiagramStringsFileSeeds();
Result DiagramStringsFileTarget(const std::string& bytes);
std::vector<std::string> MtefSeeds();
Result MtefTarget(const std::string& bytes);
std::vector<std::string> DiagramLiveMarkSeeds();
Result DiagramLiveMarkTarget(const std::string& bytes);
std::vector<std::string> PlotReadoutSeeds();
Result PlotReadoutTarget(const std::string& bytes);
std::vector<std::string> PropertyPlotSeeds();
Result PropertyPlotTarget(const std::string& bytes);
std::vector<std::string> PropertyPlotDialogSeeds();
Result PropertyPlotDialogTarget(const std::string& bytes);
std::vector<std::string> CurveFitModelSeeds();
Result CurveFitModelTarget(const std::string& bytes);
std::vector<std::string> CurveFitSeeds();
Result CurveFitTarget(const std::string& bytes);
std::vector<std::string> View3DStateSeeds();
Result View3DStateTarget(const std::string& bytes);
std::vector<std::string> RegressionSeeds();
Result RegressionTarget(const std::string& bytes);
// Takes a random source instead of bytes: it makes inputs for the regression target, which are
// then run like any others.
std::string GenerateRegression(Random& rnd);
std::vector<std::string> MacroSeeds();
Result MacroTarget(const std::string& bytes);
std::vector<std::string> MacroTableSeeds();
Result MacroTableTarget(const std::string& bytes);
std::vector<std::string> MacroUncertaintySeeds();
Result MacroUncertaintyTarget(const std::string& bytes);
std::vector<std::string> MacroWindowFileSeeds();
Result MacroWindowFileTarget(const std::string& bytes);
std::vector<std::string> PageRangeSeeds();
std::vector<std::string> CutWriteMarkSeeds();
Result CutWriteMarkTarget(const std::string& bytes);
std::vector<std::string> FormattedSeeds();
Result FormattedBuilderTarget(const std::string& bytes);
Result PageRangeTarget(const std::string& bytes);
std::vector<std::string> DiagramInputsSeeds();
Result DiagramInputsTarget(const std::string& bytes);
std::vector<std::string> MacroLinkSeeds();
Result MacroLinkTarget(const std::string& bytes);
std::vector<std::string> LatexSettingsSeeds();
Result LatexSettingsTarget(const std::string& bytes);
std::vector<std::string> LatexSeeds();
Result LatexEquationsTarget(const std::string& bytes);
std::vector<std::string> MacroPlotSeeds();
Result MacroPlotTarget(const std::string& bytes);
std::vector<std::string> OfficeCommandSeeds();
Result OfficeCommandTarget(const std::string& bytes);
std::vector<std::string> OfficeReplySeeds();
Result OfficeReplyTarget(const std::string& bytes);
std::vector<std::string> DiagramDialogFieldSeeds();
Result DiagramDialogFieldsTarget(const std::string& bytes);
std::vector<std::string> AutomationReplySeeds();
Result AutomationReplyTarget(const std::string& bytes);
std::vector<std::string> KeptCopyNameSeeds();
Result KeptCopyNameTarget(const std::string& bytes);

// Builds the table on the first call and hands out the same one afterwards, so references into it
// stay good. An entry gives the name, the rule checked, the seed function, the run function, words
// to mix into inputs and a size. Trailing parts left out take the defaults of Target. Seed
// functions are named, not called, so no seed is made here.
const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = [] {
    // Fetched once and copied into each target whose input is model text.
    const std::vector<std::string> modelWords = ModelWords();
    std::vector<Target> t;
    auto add = [&t](Target target) { t.push_back(std::move(target)); };
    // Uses RoundTripDocument and not the plain ReadDocument, so this entry also tests the writer.
    // The list of words is empty because the input is binary. A "-" as the rule in entries below
    // means that the run judges no value and just accepts or refuses.
    add({"document",
         "stop criteria finite; each variable's guess finite, its bounds not NaN, its units printable; a "
         "stopped read names its reason; what is read saves, reopens whole and saves the same bytes",
         DocumentSeeds, RoundTripDocument, {}, 32768});
    add({"document-text", "as document; its first line read whole", ModelTextSeeds, ReadModelText, modelWords});
    // A run function takes nothing but the bytes, so a small lambda supplies the document kind.
    // The section and lookup entries do the same for their reader or file name.
    add({"document-library", "as document", LibrarySeeds,
         [](const std::string& b) { return ReadDocument(b, DocumentKind::Library); }, modelWords});
    add({"compressed", "an expanded document within its limit", CompressedSeeds, CompressedTarget, {}, 32768});
    // The words are whole pieces of RTF, so that a mutation can open a group, switch a highlight
    // or announce binary data in one step, which single byte changes would seldom manage.
    add({"rtf", "highlights in order and inside the text", RtfSeeds, RtfTarget,
         {"{\\rtf1", "\\par", "\\highlight1", "\\highlight0", "\\'e9", "\\u8364?", "{\\colortbl;", "}", "\\\\", "\\uc1",
          "\\bin", "{\\*\\"}});
    add({"rich-text", "bounded; a written document reads back unchanged", RichTextSeeds, RichTextTarget,
         {"{\\rtf1", "\\par", "\\v", "\\v0", "\\protect", "\\up6", "\\dn4", "{\\pict\\pngblip ", "\\emfblip",
          "{\\field{\\*\\fldinst{HYPERLINK \"", "{\\fldrslt ", "\\u8364?", "\\'e9", "\\bin4 ", "{\\*\\", "}",
          "\\tx720", "\\qc", "{\\pntext"}});
    add({"text-export", "each variable's guess finite; then as document", TextExportSeeds, TextExportTarget,
         modelWords});
    add({"defaults", "preferred stop criteria and default guesses finite", DefaultsSeeds, DefaultsTarget});
    add({"preferences", "preferred stop criteria finite", PreferencesSeeds, PreferencesTarget});
    add({"default-varinfo", "default guesses finite", DefaultVarInfoSeeds, DefaultVarInfoTarget});
    add({"plot-section", "-", PlotSectionSeeds, [](const std::string& b) { return ReadSection(b, ReadPlotsSection); }});
    // Shares its seeds with plot-section: that entry tests the reading alone, this one also draws
    // what was read.
    add({"plot-drawing", "bounded drawing", PlotSectionSeeds, PlotDrawingTarget});
    // "E+4000" behind a digit makes a number beyond the range of a double, and "nan" and "inf" are
    // texts that some number parsers accept. They appear in many entries below whose input holds
    // typed numbers.
    add({"band-grid", "bounded drawing on the device", BandGridSeeds, BandGridTarget,
         {" ", "\n", "0", "-1", "1e30", "nan", "inf", "E+4000", "0.5"}, 4096});
    // Takes the seeds with added objects, since a plain plots section may hold none to hit.
    add({"plot-objects", "bounded drawing; a hit names the object it found", PlotObjectSeeds, PlotObjectsTarget});
    add({"plot-item-clipboard", "a paste adds every announced item, each sound, or none",
         PlotItemClipboardSeeds, PlotItemClipboardTarget, {}, 8192});
    add({"diagram-clipboard", "a block read whole, every item sound and pasted, or refused changing nothing",
         DiagramClipboardSeeds, DiagramClipboardTarget, {}, 8192});
    add({"plot-setup-entries", "one curve with finite, ordered limits, or a refusal that changed nothing",
         PlotSetupEntrySeeds, PlotSetupEntriesTarget, {"\n", "E+4000", "-", ",", ".", "0", "1e-9", "xlo", "L", "l"}, 512});
    add({"xyz-setup-entries", "a plot of finite curves, or a refusal that left no plot", XYZSetupEntrySeeds,
         XYZSetupEntriesTarget, {"\n", "E+4000", "-", ",", ".", "0", "1e-9", "101", "T", "S", "P", "Q", "L"}, 512});
    add({"contour-macro-line", "a table and a resolution of 0..101, or a refusal naming the fault", ContourMacroSeeds,
         ContourMacroTarget, {"  ", "=", "'", "TABLE", "TYPE", "RESOLUTION", "LEGEND", "XMIN", "102", "-1"}, 512});
    add({"plot-template", "applied within the lists' limits, or refused naming the file with the plot unchanged",
         PlotTemplateSeeds, PlotTemplateTarget, {"\r\n", " ", "-99", "-", "-999", "0", "1", "32767", "99999", "\\\\"},
         4096});
    add({"diagram-section", "-", DiagramSectionSeeds,
         [](const std::string& b) { return ReadSection(b, ReadDiagramSection); }});
    add({"object-section", "-", ObjectSectionSeeds,
         [](const std::string& b) { return ReadSection(b, ReadObjectSection); }});
    add({"table-section", "-", TableSectionSeeds,
         [](const std::string& b) { return ReadSection(b, ReadDocumentTables); }});
    // The size is set 1024 bytes above that of a full file, so that inputs longer than a proper
    // image are tried as well as shorter ones.
    add({"distributable", "-", DistributableSeeds, DistributableTarget, {}, MdiFileSize + 1024});
    const char* const lookupCheck =
        "every numeric cell finite; what is read, written in every form, reads back cell for cell";
    // The three lookup entries run the same function and differ in seeds and in the scratch file's
    // extension, which selects the layout to be read.
    add({"lookup-text", lookupCheck, LookupTextSeeds, [](const std::string& b) { return LookupTarget(b, "L.TXT"); }});
    add({"lookup-csv", lookupCheck, LookupCsvSeeds, [](const std::string& b) { return LookupTarget(b, "L.CSV"); }});
    add({"lookup-lkt", lookupCheck, LookupLktSeeds, [](const std::string& b) { return LookupTarget(b, "L.LKT"); }});
    add({"solid-liquid", "every property of the substance finite or refused with a message", SolidLiquidSeeds,
         SolidLiquidTarget});
    add({"lookup-format", "-", FormatSeeds, FormatTarget,
         {"SkipLines=", "FixLineEnds", "AllowStrings", "Separator=", "ReadHeader", "ReadUnits", "Column", ";"}});
    add({"stored-table", "-", StoredTableSeeds, StoredTableTarget});
    add({"qxv", "molar mass and every coefficient finite", QxvSeeds, QxvTarget});
    add({"idg", "every number of the record finite", IdgSeeds, IdgTarget});
    add({"janaf", "cp, h and s finite when found", JanafSeeds, JanafTarget, {}, 8192});
    add({"nasa-dat", "-", NasaDatSeeds, NasaDatTarget, {}, 8192});
    add({"nasa-text", "-", NasaTextSeeds, NasaTextTarget});
    add({"martinhou-text", "every coefficient finite", MartinHouTextSeeds, MartinHouTextTarget});
    add({"solid-liquid-text", "every cell finite or empty", SolidLiquidTextSeeds, SolidLiquidTextTarget,
         {"\t", "#", " [", "]", "T", "CONSTANTS", "# source: k: ", "e+4000", "\n"}});
    add({"units", "every factor finite", UnitsSeeds, UnitsTarget});
    add({"constants", "every numeric constant finite", ConstantsSeeds, ConstantsTarget});
    add({"varinfo", "as document", VarInfoSeeds, VarInfoTarget});
    add({"help-contexts", "-", HelpContextSeeds, HelpContextTarget});
    add({"person-text", "read back as written, byte for byte; a refusal names an unheld character",
         PersonTextSeeds, PersonTextTarget});
    add({"library-help", "-", LibraryHelpSeeds, LibraryHelpTarget, modelWords});
    add({"library-list", "-", LibraryListSeeds, LibraryListTarget});
    add({"picture-catalogue", "-", PictureCatalogueSeeds, PictureCatalogueTarget});
    add({"picture-files", "every offset and count of the written BMP and TIFF files inside the file",
         PictureFileSeeds, PictureFilesTarget, {}, 4096});
    add({"automation", "-", AutomationSeeds, AutomationTarget, {"RUN", "PLAY", "SOLVE", "QUIT", "REQUEST", "[", "]", "\t"}});
    // Uses the same seeds as document-text, but the model is run and not just read.
    add({"model", "after CalcsDone every main-program variable finite", ModelTextSeeds, RunModel, modelWords});
    // This target has no seed function. Its inputs come from Generate, which has no place in the
    // braces and is set afterwards. The run function and its rule are those of "model".
    Target generated{"model-gen", "after CalcsDone every main-program variable finite", {}, RunModel, modelWords};
    generated.Generate = GenerateModel;
    add(std::move(generated));
    add({"plot-text-markup", "the selection inside the text; size codes 01..99", PlotTextMarkupSeeds,
         PlotTextMarkupTarget, {"\n", "\\", "_", "s", "S", "b", "f", "c", "d"}, 512});
    add({"diagram-engine", "every group pointer and member entry names an item of the lists; extents from 0",
         DiagramEngineSeeds, DiagramEngineTarget, {}, 1024});
    add({"diagram-strings-file", "entries single lines of at most 255, each typesets", DiagramStringsFileSeeds,
         DiagramStringsFileTarget, {"'", "\r\n", "//", "=?", ";", "_", "^", "|", "\\", "_INFINITY", "_TILDE"}, 2048});
    add({"diagram-live-marks", "replacements inside the text and in order; spans and marks inside their text",
         DiagramLiveMarkSeeds, DiagramLiveMarkTarget, {"#", "#1", "#3", "#6", "T_IN", "DELTAT", "_BAR", "_", "^", "."},
         4096});
    add({"plot-readout", "read-out texts bounded, grids read only within their values", PlotReadoutSeeds,
         PlotReadoutTarget, {" ", "\n", "0", "-1", "1e30", "nan", "inf", "E+4000", "0.5", "400"}, 4096});
    add({"property-plot", "N points in both lists, at most 76, all finite for finite values", PropertyPlotSeeds,
         PropertyPlotTarget, {" ", "0", "-1", "1e30", "nan", "0.5", "13", "43", "46", "300", "1"}, 256});
    add({"property-plot-dialog", "a refusal names a field and changes nothing; counts of the PropPlot line match its numbers",
         PropertyPlotDialogSeeds, PropertyPlotDialogTarget,
         {"\n", "1 ", "0 ", " ", "-", "1e4000", "nan", "inf", "E", ",", ".", "x", "40", "101.3", "PSY AirH2O", "PH R134a"},
         1024});
    add({"curve-fit-equation", "the model keeps exactly its variables and their values", CurveFitModelSeeds,
         CurveFitModelTarget, {"\n", "a0", "A9", "a10", "X", "Y", "=", "^", "(", ")", "q", "T", "s$", "exp(", "!"},
         1024});
    add({"curve-fit", "CURVEFIT1D outputs finite on success, untouched on a refusal with its error; fits finite",
         CurveFitSeeds, CurveFitTarget,
         {"\n", " ", "POLY", "LINEAR", "EXP", "BIVARIATE", "0", "-1", "1e99", "1e-300", "nan", "E+4000", "9"}, 2048});
    add({"view3d-state",
         "the stored 3-D view read within the panel's ranges and read back the same once stored; read-outs bounded",
         View3DStateSeeds, View3DStateTarget,
         {" ", "\n", "0", "-1", "255", "-500", "500", "1e30", "nan", "inf", "E+4000", "0.5", "32767"}, 4096});
    add({"regression", "a refusal changes nothing; a fit's coefficients and statistics finite", RegressionSeeds,
         RegressionTarget, {" ", "\n", "?", "0", "-1", "1e300", "1e-300", "nan", "inf", "E+4000", "c", "6", "99999"},
         2048});
    add({"macro", "the run state restored after every run; values a macro set finite", MacroSeeds, MacroTarget,
         {"\n", ";", " ", "REPEAT", "UNTIL", "IF", " THEN ", " ELSE ", " AND ", " OR ", "GOTO", "ONERROR GOTO",
          "LABEL", ":", "%%1", "%%9", "//NOLOG", "=", "(", ")", "'", "$", "MESSAGEDIALOG([", "]", "PAUSE", "LOG", "STOP",
          "CALL ", "SUM(", "[1]", "FUNCTION ", "END", "DUPLICATE ", "1E4000", "ASSIGN "},
         4096});
    add({"macro-table-commands", "every table's columns hold its rows; the run state restored; values finite",
         MacroTableSeeds, MacroTableTarget,
         {"\n", " ", "'", "=", "..", ",", "[", "]", "ROWS", "RUN", "FIRST", "LAST", "INC", "MULT", "CLEAR", "PAR",
          "LOOK", "PLOT", "INT", "/H", "/Method=", "-1", "0", "99999999", "5.5", "1E4000", "$", "Table 1", "Steel"},
         2048});
    add({"macro-uncertainty", "the stored study names variables within its limits; every value finite",
         MacroUncertaintySeeds, MacroUncertaintyTarget,
         {"\n", " ", ",", "=", "A", "R", "X", "Y", "Z", "W", "a", "s$", "0.1", "-1", "0", "1E4000", "1E-4000"},
         512});
    add({"macro-window-file",
         "the window lines taken off the front only; a saved window reads back; a CHECK ends the wait for one",
         MacroWindowFileSeeds, MacroWindowFileTarget,
         {"\r\n", "//LOCKED", "//WINDOWSIZE", " ", "-", "0", "99999999999", "OPEN", "NEW", "CHECK", "MINIMIZE", "VARINFO"},
         1024});
    // The zero byte is built by count because a literal "\0" would convert to an empty string.
    add({"cut-write-mark", "a whole copy named only for a marked file, beside a name of the same file or one gone",
         CutWriteMarkSeeds, CutWriteMarkTarget,
         {std::string(1, '\0'), "/", ".ZOV", "cut/", "sub/", "GONE", std::string(ScratchPlaceholder)}, 4200});
    add({"page-range", "a range the check passes never fails inside the job; a refused one names its character",
         PageRangeSeeds, PageRangeTarget, {",", ";", " ", "-", "0", "9", "x", "99999999999"}, 300});
    add({"formatted-builder", "every equation typeset or refused with a known message; chains end",
         FormattedSeeds, FormattedBuilderTarget, modelWords});
    // Generated models are put to a second use here: the same generator as for model-gen, but the
    // equations are typeset instead of solved.
    Target formattedGen{"formatted-builder-gen", "as formatted-builder", {}, FormattedBuilderTarget, modelWords};
    formattedGen.Generate = GenerateModel;
    add(std::move(formattedGen));
    add({"diagram-inputs", "a refused inputs file changes no control; radio groups stay on their buttons",
         DiagramInputsSeeds, DiagramInputsTarget,
         {"\r\n", "\t", "//RG", "//CB", "=", "-1", "99999999999", "'", "infinity", "//"}, 1024});
    add({"macro-link", "a file name only with .ZMF; arguments never empty; nothing started after a parenthesis",
         MacroLinkSeeds, MacroLinkTarget, {".ZMF", " ", ",", ";", "[", "]", "(", ")", "X", "'"}, 512});
    add({"mathtype-data", "encoder and decoder stay within 5,000 bytes; decoded bytes come in threes", MtefSeeds,
         MtefTarget, {"\\left(", "\\right)", "{", "}", "^{", "_{", "\\frac", "\\int_", "\\sum\\limits_{", "\\mbox{",
                      "% ", "\r\n", "-", "a", "\\"},
         8192});
    add({"latex-settings", "choices stay in the dialog's ranges; what would be saved reads back unchanged",
         LatexSettingsSeeds, LatexSettingsTarget, {"\r\n", " ", "1 ", "0 ", "in", "cm", ",", ".", "L", "99999999999"},
         2048});
    add({"latex-equations", "environments closed, each \\left with its \\right, no stand-in bytes written",
         LatexSeeds, LatexEquationsTarget,
         {"\r\n", "\"", "'", "{", "}", "[", "]", "(", ")", "_", "^", "|", "/", "\\", "&", "$", "%", "DELTA", "alpha",
          "_dot", "_PRIME", "INTEGRAL(", "CONVERT(", "Factorial(", "Enthalpy(", "sum(", " THEN", "ELSE", "ENDIF", "END",
          "FUNCTION ", "REPEAT", "UNTIL", "DUPLICATE", "1E-05", "infinity", ","}});
    add({"macro-plot-commands", "the current plot one of the plots; curves hold their points; plots of positive size",
         MacroPlotSeeds, MacroPlotTarget,
         {"\n", " ", "=", "'", "..", "NEWPLOT ", "OVERLAYPLOT ", "TABLE=", "X=c1", "Y=c2", "Z=c3", "NAME ", "0", "-1",
          "1E4000", "99999", "WIDTH=", "HEIGHT=", "CM", "ADDPLOTTEXT ", "DELETEPLOT ", "NEWCONTOURPLOT ", "TYPE=",
          "MODIFYAXIS ", "SHOW ", "HIDE ", "PROPPLOT ", "$", "S$"},
         2048});
    add({"office-command", "a call reaches an application only while its reference is held; files in the folder",
         OfficeCommandSeeds, OfficeCommandTarget,
         {"WORD.", "EXCEL.", "MATLAB.", ".NEW", ".OPEN", ".PASTESPECIAL(", ".PASTE", ".FILESAVEAS(", ".INSERT(",
          ".CELL(", ".COPY(", ".RANGE(", ".SHEET(", ".EXECUTE(", ".QUIT", ".SHOW", "(", ")", ":", ",", "'", "$"},
         2048});
    add({"office-reply", "a reply read escapes back to itself; an Octave reply ends at its first mark", OfficeReplySeeds,
         OfficeReplyTarget, {"OK ", "ERR ", "\\", "\\n", "\\t", "\n", "\t", "\r", "\x01", "ZOV-END-1\n"}, 1024});
    add({"diagram-dialog-fields", "typed places, slider bounds, names, text codes and string names end accepted or refused",
         DiagramDialogFieldSeeds, DiagramDialogFieldsTarget,
         {"\n", "[", "]", ".", "-", "_DOT", "|MINUS", "$", "99999", "infinity"}, 1024});
    // The word of 40 letters lets a few insertions carry a line past the bound that this entry
    // checks.
    add({"automation-reply", "the first line within the bound, whatever the reads", AutomationReplySeeds,
         AutomationReplyTarget, {"\n", "\r", "\r\n", "CalcsDone", "Error ", std::string(40, 'z')}, 512});
    // The word of 60 letters does the same for the length of names, and "\xe9" brings in a byte
    // outside ASCII.
    add({"kept-copy-names", "a copy's name exactly by its tail; every copy name fits, stays beside and is told",
         KeptCopyNameSeeds, KeptCopyNameTarget, {".unsaved-", ".zov", ".txt", "1", "9", "0", "\xe9", std::string(60, 'n')},
         1024});
    // Follows the pattern of model-gen: no seeds, the run function of "regression", and a
    // generator set before the entry is added. Its size is 8192 against 2048 there.
    Target tables{"regression-gen", "as regression", {}, RegressionTarget, {}, 8192};
    tables.Generate = GenerateRegression;
    add(std::move(tables));
    return t;
  }();
  return targets;
}

}  // namespace fuzz
