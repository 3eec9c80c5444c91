// Damaged copies of a valid document (cut short, bits flipped, fields
// overwritten with extreme counts) are read without a crash or a hang; each
// read ends with a message or leaves a consistent model. The other forms
// (archives, text exports, settings files, trailers, RTF) likewise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "CarrierFixtures.h"
#include "DocumentFixtures.h"
#include "core/AnalysisSettings.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "documents/CompressedDocument.h"
#include "documents/DiagramSection.h"
#include "documents/DistributableProgram.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"
#include "documents/ObjectSection.h"
#include "documents/PlotSection.h"
#include "documents/RtfText.h"
#include "documents/TextExport.h"
#include "plots/records/PlotRecords.h"
#include "tables/TableStore.h"

namespace {

using namespace carrier_fixtures;

class DocumentFuzz : public DocumentTest {};

// The fixture model with a plot, a diagram and objects, as
// the bytes of a binary document.
std::vector<Byte> ValidDocument() {
  BuildFixtureModel();
  DocumentVersion = ProgramVersionNumber();
  DocumentHeaderValid = true;
  const BinaryWriter sections[] = {PlotsFixture(), DiagramFixture(), ObjectsFixture()};
  Boolean (*skims[])(BinaryReader&) = {ReadPlotsSection, ReadDiagramSection, ReadObjectSection};
  for (int i = 0; i < 3; ++i) {
    BinaryReader r(sections[i].Bytes());
    EXPECT_TRUE(skims[i](r));
  }
  BinaryWriter w;
  EXPECT_TRUE(ComposeModelDocument(w, DocumentKind::Binary));
  return w.Bytes();
}

// A model a read may leave behind: blocks in their places, variable counts
// within the limit, every variable present and found through its block's
// name hash.
::testing::AssertionResult ModelConsistent() {
  if (BlockList.empty() || BlockList[0] != MainBlock) return ::testing::AssertionFailure() << "main block";
  const Integer savedError = ErrorNo;
  BlockRec* savedCurrent = CurrentBlock;
  for (std::size_t b = 0; b < BlockList.size(); ++b) {
    BlockRec* block = BlockList[b];
    if (!block || block->Tag != static_cast<SmallInt>(b))
      return ::testing::AssertionFailure() << "block " << b;
    if (block->NVars < 0 || block->NVars > MaxVars ||
        (block->NVars > 0 && static_cast<std::size_t>(block->NVars) >= block->Variable.size()))
      return ::testing::AssertionFailure() << "block " << b << " NVars " << block->NVars;
    CurrentBlock = block;
    for (Integer i = 1; i <= block->NVars; ++i) {
      const VariableRec* v = block->Variable[i];
      if (!v) return ::testing::AssertionFailure() << "block " << b << " variable " << i << " missing";
      const Integer found = FindVariable(v->Name.view());
      if (found < 1 || found > block->NVars || !(block->Variable[found]->Key() == v->Key())) {
        CurrentBlock = savedCurrent;
        return ::testing::AssertionFailure() << "block " << b << " variable " << v->Name.str() << " not hashed";
      }
    }
  }
  CurrentBlock = savedCurrent;
  ErrorNo = savedError;
  return ::testing::AssertionSuccess();
}

TEST_F(DocumentFuzz, DamagedCopiesEndInAMessageOrAConsistentModel) {
  const std::vector<Byte> valid = ValidDocument();
  ASSERT_GT(valid.size(), 6000u);

  // The undamaged document reads completely, plot, diagram and objects included.
  ResetForNewDocument();
  BinaryBytesAsked = 0;
  ASSERT_TRUE(ReadDocumentBytes(valid, DocumentKind::Binary, false)) << "error " << ErrorNo;
  const long long wholeRead = BinaryBytesAsked;
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(DiagramLists.HotAreaList.size(), 1u);
  EXPECT_EQ(DiagramLists.CheckButtonList.size(), 1u);
  ASSERT_TRUE(ModelConsistent());

  std::mt19937 random(20240611u);
  constexpr int Copies = 3000;
  int withMessage = 0, whole = 0;
  // A damaged count must not make one read run away: the bytes the longest
  // read asks for are bounded.
  long long mostAsked = 0;
  std::vector<Byte> copy;
  for (int n = 0; n < Copies; ++n) {
    copy = valid;
    const int how = n % 4;
    if (how == 0 || how == 3) {
      copy.resize(std::uniform_int_distribution<std::size_t>(0, valid.size() - 1)(random));
    }
    if (how == 1 || how == 3) {
      const int flips = std::uniform_int_distribution<int>(1, 8)(random);
      for (int f = 0; f < flips && !copy.empty(); ++f) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, copy.size() - 1)(random);
        copy[at] ^= static_cast<Byte>(1u << std::uniform_int_distribution<int>(0, 7)(random));
      }
    }
    if (how == 2) {
      // An extreme count or size over a 16- or 32-bit field.
      static const Cardinal extremes[] = {0u, 1u, 0x7FFFu, 0x8000u, 0xFFFFu, 0x7FFFFFFFu, 0x80000000u,
                                          0xFFFFFFFFu, 12001u, 32760u};
      const Cardinal value = extremes[std::uniform_int_distribution<int>(0, 9)(random)];
      const std::size_t width = std::uniform_int_distribution<int>(0, 1)(random) ? 4 : 2;
      const std::size_t at = std::uniform_int_distribution<std::size_t>(16, copy.size() - width)(random);
      for (std::size_t i = 0; i < width; ++i) copy[at + i] = static_cast<Byte>(value >> (8 * i));
    }

    ResetForNewDocument();
    ClearErrorState();
    BinaryBytesAsked = 0;
    const Boolean read = ReadDocumentBytes(copy, DocumentKind::Binary, false);
    mostAsked = std::max(mostAsked, BinaryBytesAsked);
    if (!read || ErrorNo != 0) {
      ++withMessage;
      EXPECT_NE(ErrorNo, 0) << "copy " << n << ": a refused read names its reason";
    } else {
      ++whole;
    }
    ASSERT_TRUE(ModelConsistent()) << "copy " << n << " (kind " << how << ")";
    // What a read left is a model: saved and read again, it saves the same
    // bytes. (Only after whole reads: a read stopped inside the diagram or
    // object sections can leave items that save differently once read back.)
    if (n % 10 == 0 && read && ErrorNo == 0) {
      BinaryWriter first;
      ASSERT_TRUE(ComposeModelDocument(first, DocumentKind::Binary));
      ResetForNewDocument();
      ClearErrorState();
      ASSERT_TRUE(ReadDocumentBytes(first.Bytes(), DocumentKind::Binary, false)) << "copy " << n << " error " << ErrorNo;
      BinaryWriter second;
      ASSERT_TRUE(ComposeModelDocument(second, DocumentKind::Binary));
      ASSERT_TRUE(first.Bytes() == second.Bytes()) << "copy " << n << " (kind " << how << ")";
    }
  }
  RecordProperty("copies_with_message", withMessage);
  RecordProperty("copies_read_whole", whole);
  // No copy asks for more than the whole document did (a count read past the
  // end ends its loop); twice that leaves room for a reader that looks again.
  EXPECT_LE(mostAsked, 2 * wholeRead);
  EXPECT_GT(withMessage, Copies / 4);
  EXPECT_GT(whole, 0);
  ResetForNewDocument();
}

}  // namespace

namespace {

// Damage of one of three kinds: cut short, bits flipped, an extreme count
// written over a 16- or 32-bit field.
void Damage(std::vector<Byte>& copy, int how, std::mt19937& random) {
  if (copy.empty()) return;
  if (how == 0) copy.resize(std::uniform_int_distribution<std::size_t>(0, copy.size() - 1)(random));
  if (how == 1) {
    const int flips = std::uniform_int_distribution<int>(1, 8)(random);
    for (int f = 0; f < flips; ++f) {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, copy.size() - 1)(random);
      copy[at] ^= static_cast<Byte>(1u << std::uniform_int_distribution<int>(0, 7)(random));
    }
  }
  if (how == 2 && copy.size() > 4) {
    static const Cardinal extremes[] = {0u, 1u, 0x7FFFu, 0x8000u, 0xFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    const Cardinal value = extremes[std::uniform_int_distribution<int>(0, 7)(random)];
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, copy.size() - 4)(random);
    for (std::size_t i = 0; i < 4; ++i) copy[at + i] = static_cast<Byte>(value >> (8 * i));
  }
}

}  // namespace

// Archives, text exports, settings files, distributable trailers and RTF:
// damaged copies end in a refusal or a whole read, never in a crash or a
// half-read model.
TEST_F(DocumentFuzz, OtherFormsEndInARefusalOrAWholeRead) {
  const std::vector<Byte> valid = ValidDocument();
  std::mt19937 random(20261212u);

  // .ZVZ: whatever is unpacked is the document itself.
  std::vector<Byte> archive;
  std::string failure;
  ASSERT_TRUE(CompressDocument(valid, "F.ZOV", archive, failure)) << failure;
  for (int n = 0; n < 600; ++n) {
    std::vector<Byte> copy = archive, out;
    Damage(copy, n % 3, random);
    if (ExpandCompressedDocument(copy, "F.ZOV", MaxDocumentFileSize, out, failure))
      ASSERT_EQ(out, valid) << "archive copy " << n;
    else
      ASSERT_TRUE(out.empty());
  }

  // .XPT: parsed whole or refused; what is applied leaves a consistent model.
  ResetForNewDocument();
  ASSERT_TRUE(ReadDocumentBytes(valid, DocumentKind::Binary, false));
  const std::string image = TextExportImage();
  for (int n = 0; n < 600; ++n) {
    std::vector<Byte> copy(image.begin(), image.end());
    Damage(copy, n % 3, random);
    TextExportContent content;
    ClearErrorState();
    if (ParseTextExport(copy, "F.XPT", content)) {
      ResetForNewDocument();
      ApplyTextExport(content, false);
    } else {
      ASSERT_EQ(ErrorNo, 100);
    }
    ASSERT_TRUE(ModelConsistent()) << "export copy " << n;
  }

  // .MDI and the trailer of a distributable program.
  DistributableSettings settings;
  settings.Entries[1].FileName = u"A.zov";
  settings.Entries[1].DocPos = 100;
  settings.DefaultsPos = 100 + static_cast<Integer>(valid.size());
  const std::vector<Byte> mdi = ComposeMdiFile(u"A.EXE", settings);
  std::vector<Byte> program(100, 0x90);
  std::vector<Byte> stored = valid;
  ASSERT_TRUE(InvertStoredDocumentText(stored));
  program.insert(program.end(), stored.begin(), stored.end());
  const std::vector<Byte> record = EncodeDistributableSettings(settings);
  program.insert(program.end(), record.begin(), record.end());
  for (Byte b : {0x15, 0xCD, 0x5B, 0x07}) program.push_back(b);
  for (int n = 0; n < 300; ++n) {
    std::vector<Byte> copy = mdi;
    Damage(copy, n % 3, random);
    std::u16string exe;
    DistributableSettings read;
    read.FilesMenuName = u"kept";
    if (!ParseMdiFile(copy, exe, read)) ASSERT_EQ(read.FilesMenuName, u"kept");

    // Damage in the record's positions: the document is refused or read.
    std::vector<Byte> file = program;
    const std::size_t recordAt = file.size() - DistributableTrailerSize;
    std::vector<Byte> fields(file.begin() + recordAt + 1031, file.begin() + recordAt + 1039);
    std::vector<Byte> docPos(file.begin() + recordAt + DistributableOffset::DocPos,
                             file.begin() + recordAt + DistributableOffset::DocPos + 8);
    Damage(n % 2 ? fields : docPos, 1 + n % 2, random);
    std::copy(fields.begin(), fields.end(), file.begin() + recordAt + 1031);
    std::copy(docPos.begin(), docPos.end(), file.begin() + recordAt + DistributableOffset::DocPos);
    if (n % 5 == 0) Damage(file, 0, random);
    DistributableSettings s;
    std::vector<Byte> document;
    ClearErrorState();
    if (file.size() >= DistributableTrailerSize &&
        DecodeDistributableSettings(std::vector<Byte>(file.end() - DistributableTrailerSize, file.end() - 4), s) &&
        DistributableDocumentBytes(file, s, 1 + n % 3, document)) {
      ResetForNewDocument();
      ReadDocumentBytes(document, DocumentKind::Binary, false);
    } else {
      ASSERT_TRUE(document.empty());
    }
    ASSERT_TRUE(ModelConsistent()) << "trailer copy " << n;
  }

  // RTF: any bytes give a text and runs inside it.
  const std::string rtf = ComposeRtfText("a = 1\rbeta = {2} \\ \xE9", {{0, 1, 0xFFFF00}, {6, 4, 0x00FF00}});
  for (int n = 0; n < 600; ++n) {
    std::vector<Byte> copy(rtf.begin(), rtf.end());
    Damage(copy, n % 3, random);
    const RtfTextContent c = ParseRtfText(std::string(copy.begin(), copy.end()));
    for (const TextHighlight& h : c.Highlights)
      ASSERT_TRUE(h.Start >= 0 && h.Length > 0 && h.Start + h.Length <= static_cast<Integer>(c.Text.size()));
  }
  ResetForNewDocument();
}

// A seed with a table of every kind and the large uncertainty layout: its
// damaged copies end the same way.
// A stored stop criterion, guess, bound or value that is no number is
// damage: the read ends with a message and leaves a consistent model, the
// variables read before the damaged one in place.
TEST_F(DocumentFuzz, NonFiniteStoredNumbersEndTheReadWithAMessage) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"residual tolerance", [&] { ActiveStopCriteria.ResidTol = nan; }},
      {"change tolerance", [&] { ActiveStopCriteria.VarChangeTol = inf; }},
      {"guess of Y", [&] { MainBlock->Variable[2]->Guess = nan; }},
      {"lower bound of Y", [&] { MainBlock->Variable[2]->Lower = nan; }},
      {"value of Y", [&] { MainBlock->Variable[2]->Value = nan; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetForNewDocument();
    ClearErrorState();
    BuildFixtureModel();
    ASSERT_GE(MainBlock->NVars, 3);
    ASSERT_EQ(MainBlock->Variable[2]->Name, "Y");
    c.damage();
    DocumentVersion = ProgramVersionNumber();
    DocumentHeaderValid = true;
    BinaryWriter w;
    ASSERT_TRUE(ComposeModelDocument(w, DocumentKind::Binary));
    ResetForNewDocument();
    ClearErrorState();
    EXPECT_FALSE(ReadDocumentBytes(w.Bytes(), DocumentKind::Binary, false));
    EXPECT_NE(ErrorNo, 0);
    EXPECT_TRUE(ModelConsistent());
    EXPECT_TRUE(std::isfinite(ActiveStopCriteria.ResidTol));
    for (Integer i = 1; i <= MainBlock->NVars; ++i) EXPECT_TRUE(std::isfinite(MainBlock->Variable[i]->Guess)) << i;
  }
  ResetForNewDocument();
  ClearErrorState();
}

TEST_F(DocumentFuzz, SeedWithEveryTableKindAndTheLargeUncertaintyLayout) {
  const std::vector<Byte> plain = ValidDocument();
  ResetForNewDocument();
  ASSERT_TRUE(ReadDocumentBytes(plain, DocumentKind::Binary, false));
  for (Integer kind = TableKindParametric; kind <= TableKindIntegral; ++kind) {
    MultipleTableRec* table = MultipleTableSetup(kind, "T" + std::to_string(kind), 3, 2);
    ASSERT_NE(table, nullptr) << kind;
    TTableStore& store = *TableStores[kind];
    for (Integer r = 1; r <= 3; ++r) store.SetmyCell(store.MultipleTableID, 0, r * 1.5L, r, 1, 1);
  }
  UncertaintySettings.NMeasured = 200;
  UncertaintySettings.NCalculated = 30;
  for (Integer i = 1; i <= 200; ++i) UncertaintySettings.MeasuredVarNos[i] = static_cast<Integer>(1 + i % 3);
  BinaryWriter w;
  ASSERT_TRUE(ComposeModelDocument(w, DocumentKind::Binary));
  const std::vector<Byte> rich = w.Bytes();

  ResetForNewDocument();
  ClearErrorState();
  ASSERT_TRUE(ReadDocumentBytes(rich, DocumentKind::Binary, false)) << "error " << ErrorNo;
  for (Integer kind = TableKindParametric; kind <= TableKindLookup; ++kind)
    ASSERT_NE(TableStores[kind], nullptr) << kind;
  EXPECT_EQ(UncertaintySettings.NMeasured, 200);

  std::mt19937 random(77u);
  for (int n = 0; n < 1200; ++n) {
    std::vector<Byte> copy = rich;
    Damage(copy, n % 3, random);
    ResetForNewDocument();
    ClearErrorState();
    const Boolean read = ReadDocumentBytes(copy, DocumentKind::Binary, false);
    if (!read) EXPECT_NE(ErrorNo, 0) << "copy " << n;
    ASSERT_TRUE(ModelConsistent()) << "copy " << n;
  }
  CloseAllTableStores();
  ResetForNewDocument();
}
