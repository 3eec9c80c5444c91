/*
 * Builds the starting inputs of the fuzz targets, as lists of byte strings, one function for a
 * kind of input. The bytes come from literals, from files in the source tree, or from the
 * program's own writers run over a small model. Functions that use the model work on global state,
 * so they reset it, fill it, take the bytes and then mostly reset it and clear the error state for
 * whoever runs next. The rich document is the common source: the table, text export and lookup
 * file seeds read it back, and the compressed seeds pack the whole list of documents.
 */
#include "fuzz/FuzzSeeds.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/PropertyTables.h"
#include "core/VariableLookup.h"
#include "compiler/BlockVariables.h"
#include "documents/CompressedDocument.h"
#include "documents/DefaultsFile.h"
#include "documents/DiagramSection.h"
#include "documents/DistributableProgram.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"
#include "documents/ObjectSection.h"
#include "documents/PlotSection.h"
#include "documents/RtfText.h"
#include "documents/TableFiles.h"
#include "documents/TableSection.h"
#include "documents/TextExport.h"
#include "documents/VarInfoFile.h"
#include "documents/CarrierFixtures.h"
#include "documents/EverythingFixture.h"
#include "fuzz/FuzzCore.h"
#include "properties/refrigerants/MartinHouData.h"
#include "tables/TableStore.h"
#include "units/UserConstants.h"

namespace fuzz {

namespace {

// Copies by iterator range, so zero bytes inside binary data stay in the string and count in its
// length.
std::string AsString(const std::vector<Byte>& v) { return std::string(v.begin(), v.end()); }
std::string AsString(const BinaryWriter& w) { return AsString(w.Bytes()); }

// Seventeen significant digits let a double read back as the same value: 0.1 becomes
// 0.10000000000000001. The longest such text, with sign, point and exponent, is well within the 40
// characters.
std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// A string shorter than n comes back whole, so callers can ask for a fixed size without checking
// the file's length.
std::string Prefix(const std::string& bytes, std::size_t n) { return bytes.substr(0, std::min(n, bytes.size())); }

// The example document read into the model, with the fixture plot, diagram
// and objects, as the program would save it.
const std::string& RichDocumentSeed() {
  // The lambda runs on the first call and later calls return the stored bytes without touching the
  // model. That first run leaves its document, tables and plots in the globals, so a caller can't
  // rely on what the model holds after this call: it must reset, and read the bytes back if it
  // wants the content.
  static const std::string bytes = [] {
    const std::string pump = FileBytes(SourcePath("examples/Pump.ZOV"));
    ResetForNewDocument();
    ClearErrorState();
    ReadDocumentBytes(std::vector<Byte>(pump.begin(), pump.end()), DocumentKind::Binary, false);
    // Set after the example is read, so that whatever the read left in these two globals is
    // replaced before the document is composed.
    DocumentVersion = ProgramVersionNumber();
    DocumentHeaderValid = true;
    const BinaryWriter sections[] = {carrier_fixtures::PlotsFixture(), carrier_fixtures::DiagramFixture(),
                                     carrier_fixtures::ObjectsFixture()};
    // Reader i takes section i: plots, diagram, objects. The two arrays must keep the same order,
    // or a section goes to a reader of another format.
    Boolean (*readers[])(BinaryReader&) = {ReadPlotsSection, ReadDiagramSection, ReadObjectSection};
    for (int i = 0; i < 3; ++i) {
      BinaryReader r(sections[i].Bytes());
      readers[i](r);
    }
    TTableStore* p = OpenTableStore(TableKindParametric);
    MultipleTableRec* t = p->AddTable("Table 1", 3, 0);
    p->AppendColumn(t, "rho", 1);
    // The rows run 0 to 2 because the table was asked for with 3 rows. The column gets 1000, 1001
    // and 1002, with TableConst set to 1 in each row.
    for (int r = 0; r < 3; ++r) {
      p->FirstDataLink->Data[r] = 1000 + r;
      p->FirstDataLink->TableConst[r] = 1;
    }
    MultipleTableRec* l = MultipleTableSetup(TableKindLookup, "Metals", 3, 2);
    // If the table can't be set up the document is still composed, just without these values.
    if (l) {
      l->FirstLink->Title = "T\r[C]";
      // The comma operator puts both columns in one loop: the first gets 20, 21, 22 and the second
      // 0, 1.5, 3. Next is the second of the two columns asked for above.
      for (int r = 0; r < 3; ++r) l->FirstLink->Data[r] = 20 + r, l->FirstLink->Next->Data[r] = 1.5 * r;
    }
    BinaryWriter w;
    ComposeModelDocument(w, DocumentKind::Binary);
    ClearErrorState();
    return AsString(w);
  }();
  return bytes;
}

}  // namespace

// Pieces of model text, not whole models. Several are unfinished by themselves, such as "sum(" or
// "$IF", while their closing parts, ")" and "$ENDIF", are entries of their own, so joined words
// can give both closed and open constructs.
std::vector<std::string> ModelWords() {
  return {"DUPLICATE", "END", "FUNCTION", "PROCEDURE", "MODULE", "SUBPROGRAM", "CALL", "IF", "THEN", "ELSE",
          "ENDIF", "REPEAT", "UNTIL", "$COMPLEX ON", "$IFNOT", "$IF", "$ENDIF", "$ARRAYS ON", "$UNITSYSTEM SI",
          "$TABULATE", "$DOLAST", "$INCLUDE", "$COMMON", "Enthalpy(Water,T=300,P=100)", "Density(Air,T=T1,P=P1)",
          "sum(", "integral(", "min(", "max(", "sqrt(", "ln(", "exp(", "abs(", "Lookup(", "Interpolate(",
          "String$", "'text'", "{", "}", "\"", "//", "[m]", "[kPa]", "x[1..3]", "i=1,10", ":=", "=", "^", "*",
          "/", "(", ")", ",", ";", ":", "#", "pi", "g#", "R#"};
}

// Lines in the literals end in a bare carriage return, and some seeds leave it off the last line.
// Small models with one feature each come first, then longer texts with odd bytes, then stored
// files, then the example's own equations.
std::vector<std::string> ModelTextSeeds() {
  std::vector<std::string> seeds = {
      "x^2 + y^2 = 25\rx*y = 12\rz = x + y\r",
      "\"Fixture\"\rX = 2.5 {m}\rY = X + 1\rCALL Sub1(X : Z)\r\rSUBPROGRAM Sub1(A : B)\rB = A * 2\rEND",
      "FUNCTION F(a, b)\r  F := a * b + 1\rEND\ry = F(2, 3)\r",
      "PROCEDURE P(a : b, c)\r  b := a + 1\r  c := a - 1\rEND\rCALL P(5 : u, v)\r",
      "MODULE M(a : b)\r  b = a^2\rEND\rCALL M(3 : w)\r",
      "DUPLICATE i=1,5\r  T[i] = i * 2\rEND\rs = sum(T[i], i=1,5)\r",
      "N = 3\rY = 2\rDUPLICATE i=1,N\r  DUPLICATE j=i,N\r    C[i,j] = i*j + y\r  END\r"
      "  X[i] = 2*x[I] - sum(C[i,k], k=i,N) + sin(i) + integral(t^i, t, 0, 1)\rEND\r"
      "MODULE M(a : b)\r  DUPLICATE k=1,2\r    z[k] = k*a\r    L[k] = 5 [m]\r  END\r  b = z[1] + z[2]\rEND\r"
      "CALL M(3 : w)\r",
      "$COMPLEX ON i\rz = (3 + 4*i)\rm = abs(z)\r",
      "$IFNOT MINMAX\rx = 1\r$ELSE\rx = 2\r$ENDIF\ry = x + 1\r",
      "FUNCTION G(x)\r  IF (x > 0) THEN\r    G := sqrt(x)\r  ELSE\r    G := 0\r  ENDIF\rEND\ra = G(4)\r",
      "T1 = 300 [K]\rP1 = 100 [kPa]\rh = Enthalpy(Air, T=T1)\rv = Volume(Air, T=T1, P=P1)\r",
      "a$ = 'Hello'\rn = StringLen(a$)\r",
      "x = 1 {a comment} + 2 // another\ry = x / 3\r",
      "y = integral(2*t, t, 0, 1)\r",
      "z = min(3, 4) + max(1, 2) + ln(2) + exp(1) + pi\r",
      "A[1..3] = [1, 2, 3]\rB = sum(A[i], i=1,3)\r",
      "$UNITSYSTEM SI MASS DEG KPA C KJ\rx = 5 [kJ]\ry = converttemp(C, K, 25)\r",
  };
  // Procedure headers whose output ranges multiplied past 32 bits.
  using namespace std::string_literals;
  // The s suffix is needed because the literal holds zero bytes: built from a plain char pointer,
  // the string would stop at the first one. The literal is also broken before "0,k]" because a hex
  // escape takes in every hex digit after it, so \xff followed directly by 0 would be read as one
  // longer escape.
  seeds.push_back(
      "PROCEDURE P(a :$\x01 MPLEX\xe6\xe6*x[I] x[I] (sm- \xff\xff\xff" "0,k],\x07\x00\x00\x00 \xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xffk=i,N) m\xd5\x8c\xdfy\r*x[IK0D"
      "..\ra\r    = 4 [m]"s);
  seeds.push_back(
      "PROCEDURE P(a :$T1 = 300 [\x01\x00\x00\n1 = 100 [\xff\xff\xff\xff\xff\xff\xff\xffv = COMPL"
      "EX\xe6\xe6\xe6\xe6\xe6\xe6\xe6\xe6\xe6\t, c)\r  r := a + 0\r  c := a - 2\rE\xe6\xe6\xe6KD."
      ".\r"s);
  // Calls left open that once ended in an internal error and left the call's
  // record behind; a module constant far outside any integer, once converted
  // to one when the module was copied.
  // A byte 0x81 where the separator comment should close.
  for (const char* name : {"model-leak-min.txt", "model-leak-9a54858a.txt", "model-float-cast-13533b4f.txt",
                           "model-ds81-efb0a729.txt"})
    seeds.push_back(FileBytes(SourcePath(std::string("tests/fuzz/findings/") + name)));
  const std::string pump = FileBytes(SourcePath("examples/Pump.ZOV"));
  // Takes the equation text out of the binary document: from the first opening brace up to the
  // next zero byte. Without a brace no seed is added; without a zero byte the text runs to the end
  // of the file.
  const std::size_t start = pump.find('{');
  if (start != std::string::npos) {
    std::string text = pump.substr(start);
    const std::size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    seeds.push_back(text);
  }
  return seeds;
}

// A document holding one of everything the format keeps, as a save writes it.
const std::string& EverythingDocumentSeed() {
  // Built once like the rich document, but this one resets the model at the end too, so its first
  // call leaves an empty document behind.
  static const std::string bytes = [] {
    ResetForNewDocument();
    ClearErrorState();
    BuildEverythingModel();
    DocumentVersion = ProgramVersionNumber();
    DocumentHeaderValid = true;
    // On just while the document is composed and off again straight after, so documents composed
    // later don't inherit it.
    TablesSaveTemporary = true;
    BinaryWriter w;
    ComposeModelDocument(w, DocumentKind::Binary);
    TablesSaveTemporary = false;
    ResetForNewDocument();
    ClearErrorState();
    // The bytes already sit in the writer, so the reset above can't change them.
    return AsString(w);
  }();
  return bytes;
}

// A braced list is evaluated left to right. When neither document has been built yet, the rich one
// is made first and the closing reset of the other then clears what it left in the model.
std::vector<std::string> DocumentSeeds() {
  // Then documents a coverage-guided run found whose tables the reader took
  // apart without a word, and one whose group names a Diagram item it lost.
  return {FileBytes(SourcePath("examples/Pump.ZOV")), RichDocumentSeed(), EverythingDocumentSeed(),
          FileBytes(SourcePath("tests/fuzz/findings/document-82444a49.zov")),
          FileBytes(SourcePath("tests/fuzz/findings/document-b17bf22f.zov")),
          FileBytes(SourcePath("tests/fuzz/findings/document-2febd942.zov"))};
}

// The two headers differ by the comma before X9.341, and the bodies by kind: a function, then a
// procedure followed by a help comment that names it.
std::vector<std::string> LibrarySeeds() {
  return {"$SB1-X9.341\rFUNCTION F(x)\r  F := x^2\rEND\r",
          "$SB1-,X9.341\rPROCEDURE P(a : b)\r  b := 2*a\rEND\r{$P doubles}\r"};
}

// A document that fails to compress is left out and its failure text dropped, so this list can be
// shorter than the list of documents.
std::vector<std::string> CompressedSeeds() {
  std::vector<std::string> seeds;
  for (const std::string& d : DocumentSeeds()) {
    std::vector<Byte> archive;
    std::string failure;
    if (CompressDocument(std::vector<Byte>(d.begin(), d.end()), "F.ZOV", archive, failure))
      seeds.push_back(AsString(archive));
  }
  return seeds;
}

// The first paragraph puts hidden, protected runs around a visible number and ends in a link; the
// second is a bullet whose single run has a picture and no text. The other seed is RTF written by
// hand, with constructs such as a field, raised text and a picture group, so the reader also meets
// markup that did not come from ComposeRichText.
std::vector<std::string> RichTextSeeds() {
  ::RichDocument d;
  RichParagraph p;
  p.Alignment = 1;
  p.Tabs = {720};
  RichCharFormat hidden;
  hidden.Hidden = hidden.Protected = true;
  RichCharFormat link;
  link.Link = "https://example.org";
  p.Runs = {{"##01_1_", hidden, {}}, {"12.5", {}, {}}, {"##99", hidden, {}}, {"site", link, {}}};
  RichParagraph q;
  q.Bullet = true;
  // The length 5 is given because the second byte is zero; without it the picture data would end
  // after one byte.
  q.Runs = {{std::string(), {}, {RichPicture{"emf", std::string("\x01\0EMF", 5), 1, 1, 20, 20, 8}}}};
  d.Paragraphs = {p, q};
  return {ComposeRichText(d),
          "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt}\\qc\\li720 a\\v b\\v0\\up6 "
          "c\\par{\\field{\\*\\fldinst{HYPERLINK \"x\"}}{\\fldrslt y}}{\\*\\shppict{\\pict\\pngblip 8950}}}"};
}

std::vector<std::string> RtfSeeds() {
  return {ComposeRtfText("X = 1\rY = 2 {note}\rZ = X + Y", {{0, 1}, {6, 5, 0xFF0000}}),
          ComposeRtfText("caf\xe9 \x80 text\r\nline two", {}),
          "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}{\\colortbl;\\red255\\green255\\blue0;}\\f0 a\\highlight1 b\\highlight0 "
          "c\\par d\\'e9\\u8364?}"};
}

std::vector<std::string> TextExportSeeds() {
  ResetForNewDocument();
  // This call fills the model only if the document was not built before. Resetting and reading the
  // bytes back gives the same model in both cases.
  const std::string rich = RichDocumentSeed();
  ResetForNewDocument();
  ReadDocumentBytes(std::vector<Byte>(rich.begin(), rich.end()), DocumentKind::Binary, false);
  ClearErrorState();
  // The image is made from the model, so it has to be taken before the reset below.
  std::string image = TextExportImage();
  ResetForNewDocument();
  // A guess whose twelve digits rounded past the largest value.
  return {image, FileBytes(SourcePath("tests/fuzz/findings/text-export-e0b836b3.xpt"))};
}

std::vector<std::string> DefaultsSeeds() {
  return {FileBytes(SourcePath("data/ZOV.DFT")), AsString(BuiltInDefaultsFileImage())};
}

std::vector<std::string> PreferencesSeeds() {
  const std::string file = ScratchFile("seed.PRF");
  WritePreferences(file);
  ClearErrorState();
  // Points the global at the scratch folder, whatever the write left in it, so code that runs
  // later finds that folder there.
  WorkingFolder = ScratchWorkingFolder();
  return {FileBytes(file)};
}

std::vector<std::string> DefaultVarInfoSeeds() { return {AsString(DefaultVarInfoFileImage())}; }

// The same three fixtures that the rich document loads through its section readers, here as bare
// sections with no document round them.
std::vector<std::string> PlotSectionSeeds() { return {AsString(carrier_fixtures::PlotsFixture())}; }
std::vector<std::string> DiagramSectionSeeds() { return {AsString(carrier_fixtures::DiagramFixture())}; }
std::vector<std::string> ObjectSectionSeeds() { return {AsString(carrier_fixtures::ObjectsFixture())}; }

// Reading the rich document brings its parametric and lookup tables into the stores; the writer
// then puts out the table section alone.
std::vector<std::string> TableSectionSeeds() {
  const std::string rich = RichDocumentSeed();
  ResetForNewDocument();
  ReadDocumentBytes(std::vector<Byte>(rich.begin(), rich.end()), DocumentKind::Binary, false);
  BinaryWriter w;
  WriteDocumentTables(w);
  ResetForNewDocument();
  ClearErrorState();
  return {AsString(w)};
}

// The changes go to a local copy of the current settings. One seed is a complete file with the
// settings in it, the other the encoded settings by themselves.
std::vector<std::string> DistributableSeeds() {
  DistributableSettings s = CurrentDistributableSettings();
  s.StartupText = "Welcome";
  s.SplashLine[1] = u"A program";
  return {AsString(ComposeMdiFile(u"Pump", s)), AsString(EncodeDistributableSettings(s))};
}

// In these texts the first line gives rows and columns. A negative column count comes with a title
// line for each column, so "2 -3" is followed by three titles and then two rows. A row count of -1
// stands where the number is not stated: "-1 2" has three rows after it. The count may also
// disagree with the data, as in "10 3" with two rows. Inside a quoted string a doubled quote is
// one quote.
std::vector<std::string> LookupTextSeeds() {
  return {"10 3\r\n1 2 3\r\n4 5 6\r\n", "-1 -2\r\nF2 A [m]\r\nS B\r\n1 'x'\r\n2 'y'\r\n",
          "-1 2\r\n1 2\r\n3 4\r\n5 6\r\n", "-1 -2\r\nF12 Inlet temperature [C]\r\nS Name\r\n1 'a'\r\n2 'b'\r\n3 'c'\r\n",
          "1\t2.5\t3E2\n4\t5\t6\n",
          // Past the cell limit: refused at the count line, or at the lines.
          "30000000 3\n1 2 3\n", "-1 20000\n\n\n\n",
          // Tables with empty cells in their first row, quotes in strings, a
          // comma in titles and values past 1E3998, as the program once wrote
          // them; a first row of two whole numbers a tab apart (4, empty, 6)
          // once read as a count line.
          FileBytes(SourcePath("tests/fuzz/findings/lookup-text-directive-2e5d2f14/plain.txt")),
          "\t5\t6\r\n7\t8\t9\r\n", "'Column1','Column2','Column3'\r\n\t5\t6\r\n7\t8\t9\r\n",
          "2 -3\r\nA3 Column1 \r\nA3 Column2 \r\nA3 Column3 \r\n\t5\t6\r\n7\t8\t9\r\n",
          "3 -2\r\nS3 name \r\nA3 Column2 \r\n'it''s'\t1\r\n''''\t2\r\n'a''''b'\t3\r\n",
          "'p, q [kPa]','a;b [x]','it''s'\r\n1\t'tab\there'\t3\r\n2\t'x, y'\t4\r\n",
          "8 -2\r\nA3 Column1 \r\nA3 Column2 \r\n1.000E+3998\t1\r\n\t2\r\n-1.000E+3998\t5\r\n-infinity\t6\r\n"};
}

// The separator varies between seeds. In "1,5;2" the semicolon parts the cells and the comma is
// the decimal mark, so the row holds 1.5 and 2, while elsewhere the comma is the separator. The
// third seed has a row of units under its titles.
std::vector<std::string> LookupCsvSeeds() {
  return {"A,B\r\n1,2\r\n3,4\r\n", "1,5;2\r\n3;4,25\r\n", "'P','T'\r\nkPa,C\r\n100,20\r\n200,30\r\n",
          "x;y;z\n1;2;3\n",
          // As the program once wrote tables with empty first cells, quotes,
          // commas and values past 1E3998.
          ",5,6\r\n7,8,9\r\n", "'it''s',1\r\n'''',2\r\n'a''''b',3\r\n", "1,'tab\there',3\r\n2,'x, y',4\r\n",
          "'p, q [kPa]','a;b [x]'\r\n1,'x, y'\r\n,'z'\r\n", "1.000E+3998,1\r\n,2\r\n-infinity,6\r\n"};
}

// Fills the first column only. If the table can't be set up or the file can't be saved, the first
// seed is an empty string, so the list still has two entries.
std::vector<std::string> LookupLktSeeds() {
  const std::string rich = RichDocumentSeed();
  ResetForNewDocument();
  ReadDocumentBytes(std::vector<Byte>(rich.begin(), rich.end()), DocumentKind::Binary, false);
  const std::string file = ScratchFile("seed.LKT");
  std::string bytes;
  if (MultipleTableSetup(TableKindLookup, "Metals", 3, 2)) {
    TTableStore* l = TableStores[TableKindLookup];
    for (int r = 0; r < 3; ++r) l->FirstDataLink->Data[r] = 20 + r;
    l->FirstDataLink->Title = "T\r[C]";
    if (SaveLookupFile(file, TableKindLookup, false, false, false, false, false)) bytes = FileBytes(file);
  }
  CloseAllTableStores();
  ResetForNewDocument();
  ClearErrorState();
  // A table that claims more cells than a lookup table may hold.
  BinaryWriter claims;
  claims.WriteShortString("W9.341", 15);
  claims.WriteSmallInt(100);
  claims.WriteSmallInt(-32765);
  claims.WriteInteger(1000000);
  // These 64 zero bytes are all that follows the sizes, so the cells the table claims are not
  // there.
  claims.WriteZeros(64);
  return {bytes, claims.AsString()};
}

// The gaps fall at the start, in the middle and at the end of columns. The CONSTANTS column is not
// a series over T: its four values just share the four rows.
std::vector<std::string> SolidLiquidSeeds() {
  const std::string file = ScratchFile("solid.LKT");
  std::string bytes;
  const Extended empty = NotSetValue;
  const std::vector<std::pair<const char*, std::vector<Extended>>> columns = {
      {"T\r[K]", {100, 200, 300, 400}},       {"c", {0.4, empty, 0.5, 0.55}},   {"k", {empty, 90, 80, empty}},
      {"rho", {7900, 7890, 7880, 7870}},      {"mu", {1e-3, 2e-3, 3e-3, 4e-3}}, {"u", {-40, 0, 45, 95}},
      {"s", {-0.2, 0, 0.15, 0.3}},            {"alpha", {1e-5, 1.2e-5, empty, 1.4e-5}},
      {"CONSTANTS", {55.8, 1811, 0, 247.3}}};
  // The table has 4 rows because each list above has four values, and as many columns as the list
  // has entries. The loop below steps through the columns by Next, so a list longer than the rows,
  // or an entry without a column, would write outside the table.
  if (MultipleTableSetup(TableKindLookup, "Solid", 4, static_cast<Integer>(columns.size()))) {
    TDataLink* link = TableStores[TableKindLookup]->FirstDataLink;
    for (const auto& [title, data] : columns) {
      link->Title = title;
      for (std::size_t r = 0; r < data.size(); ++r) link->Data[r] = data[r];
      link = link->Next;
    }
    if (SaveLookupFile(file, TableKindLookup, false, false, false, false, false)) bytes = FileBytes(file);
  }
  CloseAllTableStores();
  ClearErrorState();
  const std::string shipped = "data/USERLIB/ZOV_System/Incompressible/";
  return {bytes, FileBytes(SourcePath(shipped + "METALS/Copper_OFHC.LKT")),
          FileBytes(SourcePath(shipped + "AQUEOUS SOLUTIONS/Seawater_35.LKT"))};
}

// The first seed parts its fields with tabs, the third with spaces and titles that contain spaces
// themselves.
std::vector<std::string> FormatSeeds() {
  return {"SKIP=1\r\n1-5\tF2\tA\r\nREADHEADER\r\n", "SKIPLINES=2\r\nSEPARATOR=;\r\nREADUNITS\r\nALLOWSTRINGS\r\n",
          "FIXLINEENDS\r\n1-10 F3 Pressure [kPa]\r\n11-20 E4 Temperature [C]\r\n"};
}

std::vector<std::string> StoredTableSeeds() {
  ResetForNewDocument();
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Table 1", 2, 0);
  {
    // The inner braces end the scope object right after X is added, so the table calls that follow
    // don't run under it.
    CurrentBlockScope scope(MainBlock);
    AddVariable("X");
  }
  p->AppendColumn(t, "X", 1);
  // Only the first of the two rows gets a value; the second stays as AddTable left it.
  p->FirstDataLink->Data[0] = 1.5;
  p->FirstDataLink->TableConst[0] = 1;
  const Integer geometry[4] = {10, 20, 300, 200};
  const std::string file = ScratchFile("seed.PAR");
  StoreTable(file, "/models/Pump.zov", geometry);
  CloseAllTableStores();
  ResetForNewDocument();
  ClearErrorState();
  return {FileBytes(file)};
}

std::vector<std::string> QxvSeeds() {
  // Comes before the records are looked up below.
  BuildPropertyTables();
  std::vector<std::string> seeds;
  for (Integer fluid : {9, 20}) {
    const FreonPropDataRec* r = GetFreonPropData(fluid);
    if (!r) continue;
    // Chooses between two layouts. A plain fluid writes QQ[1] to QQ[45] in order, 45 lines; a
    // blend writes 52 lines in the mixed order below.
    const bool blend = r->QQ[45] > 0;
    // Built-in records keep their molar mass elsewhere: a file needs one.
    const double molarMass = r->QQ[0] > 0 ? r->QQ[0] : 102.03;
    std::string t = "// a user fluid\r\nCopy|written by the fuzzer\r\n" + Number(molarMass) + "\r\n";
    t += blend ? "400\r\n" : "0\r\n";
    if (!blend) {
      for (int i = 1; i <= 45; ++i) t += Number(r->QQ[i]) + "\r\n";
    } else {
      for (int i = 1; i <= 7; ++i) t += Number(r->QQ[i]) + "\r\n";
      // Two values share a line here: QQ[8] stands with QQ[48], and so on up to QQ[13] with
      // QQ[53].
      for (int i = 8; i <= 13; ++i) t += Number(r->QQ[i]) + " " + Number(r->QQ[i + 40]) + "\r\n";
      for (int i = 14; i <= 44; ++i) t += Number(r->QQ[i]) + "\r\n";
      // The 7 matches the seven values QQ[55] to QQ[61] that follow; change the loop and this line
      // together.
      t += "7\r\n";
      for (int i = 55; i <= 61; ++i) t += Number(r->QQ[i]) + "\r\n";
    }
    // Both layouts end with the same 26 lines, thirteen VisCoef values and then thirteen ConCoef
    // values.
    for (int i = 0; i <= 12; ++i) t += Number(r->VisCoef[i]) + "\r\n";
    for (int i = 0; i <= 12; ++i) t += Number(r->ConCoef[i]) + "\r\n";
    seeds.push_back(t);
  }
  return seeds;
}

std::vector<std::string> IdgSeeds() {
  auto body = [](double tn, std::vector<std::pair<double, double>> terms) {
    std::string s = "20 molar mass\n" + Number(tn) + "\n200\n1500\n";
    // Ten lines of terms are written whatever the caller passes: the three terms of PowerGas are
    // followed by seven lines of "0 0", and terms past the tenth would be dropped.
    for (std::size_t i = 0; i < 10; ++i) {
      const auto t = i < terms.size() ? terms[i] : std::pair<double, double>{0, 0};
      s += Number(t.first) + " " + Number(t.second) + "\n";
    }
    s += "300\n100\n1000\n150\n0\n0\n200\n1000\n1e-5\n5e-8\n0\n0\n0\n0\n";
    s += "200\n1000\n0.01\n5e-5\n0\n0\n0\n0\n400 5000\n0.2 0.3\n";
    return s;
  };
  return {"PowerGas\n" + body(300, {{30, 0}, {5, -1}, {2, 1}}),
          "HyperGas\r\n" + body(-1, {{29, 0}, {10, 0}, {1000, 0}, {5, 0}, {500, 0}})};
}

std::vector<std::string> JanafSeeds() {
  const std::string all = FileBytes(SourcePath("data/USERLIB/ZOV_System/JANAF.DLP"));
  // The second slice starts at byte 40000. The start is held to the file's size because substr
  // throws past the end; a shorter file gives an empty seed instead.
  return {Prefix(all, 8192), all.substr(std::min<std::size_t>(all.size(), 40000), 8192)};
}

std::vector<std::string> NasaDatSeeds() {
  const std::string all = FileBytes(SourcePath("data/USERLIB/ZOV_System/NASA.DAT"));
  // Both slices start and end on multiples of 497 bytes: the first is bytes 0 to 4969, the second
  // 2982 bytes from offset 149100.
  return {Prefix(all, 10 * 497), all.substr(std::min<std::size_t>(all.size(), 497 * 300), 6 * 497)};
}

std::vector<std::string> NasaTextSeeds() {
  const std::string all = FileBytes(SourcePath("scripts/data/nasa9-thermo.inp"));
  // The head and a few gases: the whole file is too slow to read a million times.
  std::size_t cut = 0;
  // Steps to the 60th line feed, and the cut below keeps that line feed. The npos test in the loop
  // matters: npos + 1 wraps to 0, and the search would start again at the top. A file with fewer
  // lines is taken whole.
  for (int line = 0; line < 60 && cut != std::string::npos; ++line) cut = all.find('\n', cut + 1);
  return {Prefix(all, cut == std::string::npos ? all.size() : cut + 1)};
}

std::vector<std::string> MartinHouTextSeeds() {
  const std::string all = FileBytes(SourcePath("scripts/data/martin-hou.md"));
  // The first two fluids.
  std::size_t second = all.find("## Fluid", all.find("## Fluid") + 1);
  // Without a second heading the search is skipped, because npos + 1 would wrap to 0 and find the
  // first heading again. When there is no third heading the seed is at most the first 12000 bytes.
  std::size_t third = second == std::string::npos ? second : all.find("## Fluid", second + 1);
  return {Prefix(all, third == std::string::npos ? 12000 : third), "## Fluid 5: X\nQQ:\n```\n3 = 1.5\n```\n"};
}

std::vector<std::string> SolidLiquidTextSeeds() {
  return {FileBytes(SourcePath("scripts/data/solids-liquids/Aluminum.txt")),
          FileBytes(SourcePath("scripts/data/solids-liquids/Sodium_Liquid.txt"))};
}

std::vector<std::string> UnitsSeeds() { return {FileBytes(SourcePath("data/UNITS.TXT"))}; }

std::vector<std::string> ConstantsSeeds() {
  // Emptied before, so the text holds just these three constants, and again after, so they don't
  // stay in the global list. Constants that were in it before the call are gone.
  ConstantsList.clear();
  // The first value belongs to the last unit: 9.80665 is in m/s^2 and 32.174 in ft/s^2. The next
  // constant follows the same order.
  AddConstant("g#", "gravity", "9.80665", "ft/s^2", "32.174", "m/s^2");
  AddConstant("R#", "gas constant", "8.314", "Btu/lbmol-R", "1.9859", "kJ/kmol-K");
  AddConstant("Name#$", "a string", "Water", "", "Water", "");
  std::string text = ConstantsFileText();
  ConstantsList.clear();
  return {text};
}

// The model has to hold the example's variables before the lines are asked for, and the lines are
// joined before the reset. The second seed is a single line written by hand, with infinite bounds
// and a text after the last tab.
std::vector<std::string> VarInfoSeeds() {
  ResetForNewDocument();
  const std::string pump = FileBytes(SourcePath("examples/Pump.ZOV"));
  ReadDocumentBytes(std::vector<Byte>(pump.begin(), pump.end()), DocumentKind::Binary, false);
  std::string text;
  for (const std::string& line : VarInfoFileLines({{MainBlock, 0}})) text += line + "\r\n";
  ResetForNewDocument();
  ClearErrorState();
  return {text, "X\t1\t-infinity\tinfinity\tA3\t1\tC\t1Inlet temperature\r\n"};
}

// The literals show two forms, a number with a name after a space and a number with a page after a
// tab. The third seed is the head of the real file, and its cut at 4096 bytes may fall inside a
// line.
std::vector<std::string> HelpContextSeeds() {
  return {"3 Other routine\n42 PUMP curve\n1 PVT\n", "7\tintro.html\n120\tpumps.html#curve\n",
          Prefix(FileBytes(SourcePath("data/help/contexts.txt")), 4096)};
}

// The same word is given in UTF-8, with C3 B6 for its accented letter, and in code page 1252, with
// F6. Others open with a byte order mark, hold characters the code page lacks, or mix line endings
// in one text. The fifth is not valid UTF-8 in four ways: an overlong slash (C0 AF), a surrogate
// (ED A0 80), a code past U+10FFFF (F4 90 80 80) and a lead byte with nothing after it.
std::vector<std::string> PersonTextSeeds() {
  return {"SOLVE\nSAVE '\xC3\x96lk\xC3\xBChler.zov'\nSAVESOL 'L\xC3\xB6sung.txt'\n",
          "SOLVE\r\nSAVESOL 'L\xF6sung.txt'\r\n",
          "\xEF\xBB\xBFT$ = '\xE2\x82\xAC \xC5\xB8'\r\nx = 2\r\n",
          "x = 1\rT$ = 'W\xC5\x82odek'\r\n{\xE4\xB8\xAD \xF0\x9F\x98\x80}\n",
          "\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xC3",
          // The bytes of a name's escape in code page 1252 texts; a separator
          // comment before bytes that are UTF-8 too.
          FileBytes(SourcePath("tests/fuzz/findings/person-text-bare81-71e4356f")),
          FileBytes(SourcePath("tests/fuzz/findings/person-text-escape-fe58f95e")),
          FileBytes(SourcePath("tests/fuzz/findings/person-text-ds-827710a3")),
          FileBytes(SourcePath("tests/fuzz/findings/person-text-ds-e522fc51")),
          FileBytes(SourcePath("tests/fuzz/findings/model-ds81-efb0a729.txt")),
          // UTF-8 after a separator comment; a character the code page lacks.
          "{$DS.}\r\ns$ = '\xC3\xA9'\r\nn = STRINGLEN(s$)\r\n", "{$DS.}x = 1 {\xC5\x82}\r\n"};
}

// The first help comment runs over several lines and has an equation after its closing brace, and
// {$FAN} has a name but no text. The second seed uses bare carriage returns and keeps its help
// inside a function.
std::vector<std::string> LibraryHelpSeeds() {
  return {"x = 1\n  {$PUMPCURVE gives the head\nof a pump.\nfor a flow\nends here} y = 2\n{$FAN}\n",
          "FUNCTION F(x)\r{$F the square\rof x}\r  F := x^2\rEND\r"};
}

// The paths are both absolute and relative, and the letter at the end of a line is Y or N.
std::vector<std::string> LibraryListSeeds() {
  return {"/home/u/lib/a.lib Y\n/home/u/lib/b.lib N\nUSERLIB/ZOV_System/x.lib N\n"};
}

// Entries have five parts between bars, but the call x=SF1(a|b) holds a bar of its own, so
// splitting that line at every bar gives six pieces. Lines opening with > carry a heading, dashes
// or nothing at all. The second seed leaves four header lines empty.
std::vector<std::string> PictureCatalogueSeeds() {
  return {"Conduction\r\n-1\r\nShape factors\r\nby A. Author\r\n2020\r\nsee http://x\r\n/ a comment\r\n\r\n"
          "First|COND.LIB|COND.HTM|a.bmp|x=SF1(a|b)\r\n>Plane walls\r\nWall|COND.LIB|COND.HTM|w.bmp|CALL Wall(L : R)\r\n"
          ">--\r\n>\r\nPipe|COND.LIB|COND.HTM|p.bmp|R=Pipe(D)\r\n",
          "Rvalue\r\n1\r\n\r\n\r\n\r\n\r\nRV.LKT\r\n1\r\n2\r\n3\r\n"};
}

// Commands come bare, in square brackets and after REQUEST, with names unquoted or in single or
// double quotes and with a tab in place of the space. The last line opens a bracket and never
// closes it.
std::vector<std::string> AutomationSeeds() {
  return {"SOLVE\r\nRUN /tmp/pump.zov\r\nPLAY 'macro one.zmf'\r\n[Open pump.zov]\r\nQUIT\r\n",
          "REQUEST RUN\t/tmp/PUMP.ZOV\r\nREQUEST PLAY \t\"x.zmf\"\r\n[unclosed\r\n"};
}

}  // namespace fuzz
