// A document holding one of everything, saved, reopened and saved again:
// the two files are equal byte for byte and the reopened model lost nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DocumentFixtures.h"
#include "EverythingFixture.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "plots/records/PlotRecords.h"
#include "documents/DiagramSection.h"
#include "documents/DocumentReset.h"
#include "documents/EquationsTextSection.h"
#include "documents/ModelDocument.h"
#include "documents/ModelSections.h"
#include "documents/ObjectSection.h"
#include "documents/PlotSection.h"
#include "documents/StateSections.h"
#include "documents/TableSection.h"
#include "tables/TableStore.h"

namespace {

// The bytes of each section of the current model, in document order, to
// name the section where two saves part.
std::vector<std::pair<std::string, std::string>> SectionImages() {
  IntegralTablesAsked = true;
  SaveIntegralTables = true;
  const std::pair<const char*, std::function<void(BinaryWriter&)>> writers[] = {
      {"header", WriteDocumentHeader},
      {"text", [](BinaryWriter& w) { WriteEquationsTextSection(w, true); }},
      {"units", WriteUnitSystemSection},
      {"stop criteria", WriteStopCriteriaSection},
      {"defaults", WriteDefaultVarInfoSection},
      {"main variables",
       [](BinaryWriter& w) {
         CurrentBlockScope scope(MainBlock);
         WriteBlockVariables(w);
       }},
      {"tables", WriteDocumentTables},
      {"plots", WritePlotsSection},
      {"min/max", WriteMinMaxSection},
      {"windows", WriteWindowsSection},
      {"diagram", WriteDiagramSection},
      {"string table", WriteStringTableSection},
      {"objects", WriteObjectSection},
      {"blocks", WriteBlocksSection},
      {"uncertainty", WriteUncertaintySection},
      {"colours", WriteCustomColorsSection},
      {"function units", WriteFunctionUnitsSection},
      {"comments", WriteVariableCommentsSection},
      {"var-info equations", WriteVarInfoEqnSection},
  };
  std::vector<std::pair<std::string, std::string>> out;
  for (Integer n = 1; n <= static_cast<Integer>(PlotList.size()); ++n) {
    BinaryWriter w;
    WritePlot(w, n);
    out.emplace_back("plot " + std::to_string(n), w.AsString());
  }
  for (const auto& [name, write] : writers) {
    BinaryWriter w;
    write(w);
    out.emplace_back(name, w.AsString());
  }
  return out;
}

// Equal section lists; otherwise the first section that differs and where.
::testing::AssertionResult SameSections(const std::vector<std::pair<std::string, std::string>>& a,
                                        const std::vector<std::pair<std::string, std::string>>& b) {
  for (std::size_t s = 0; s < a.size() && s < b.size(); ++s) {
    const std::string& x = a[s].second;
    const std::string& y = b[s].second;
    if (x == y) continue;
    std::size_t i = 0;
    while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
    auto hex = [i](const std::string& bytes) {
      std::string out;
      static const char digits[] = "0123456789abcdef";
      for (std::size_t k = i >= 8 ? i - 8 : 0; k < bytes.size() && k < i + 16; ++k) {
        out += digits[static_cast<unsigned char>(bytes[k]) >> 4];
        out += digits[static_cast<unsigned char>(bytes[k]) & 15];
        out += k + 1 == i ? '|' : ' ';
      }
      return out;
    };
    return ::testing::AssertionFailure() << a[s].first << " section: sizes " << x.size() << " and " << y.size()
                                         << ", first difference at its byte " << i << ":\n  " << hex(x) << "\n  "
                                         << hex(y);
  }
  return ::testing::AssertionSuccess();
}

class DocumentRoundTrip : public DocumentTest {
 protected:
  static std::vector<Byte> Compose() {
    TablesSaveTemporary = true;
    BinaryWriter w;
    ComposeModelDocument(w, DocumentKind::Binary);
    TablesSaveTemporary = false;
    return w.Bytes();
  }
  void TearDown() override {
    CloseAllTableStores();
    DiagramLists.Clear();
    ResetForNewDocument();
    DocumentTest::TearDown();
  }
  // A save whose question about the Integral tables is answered Yes.
  static Boolean Save(const std::string& name) {
    IntegralTablesAsked = true;
    SaveIntegralTables = true;
    return SaveModelDocument(name, false);
  }
  // A fresh start, then the document read into it.
  void Reopen(const std::string& name) {
    DisposeAllModelRecords();
    CreateMainBlock();
    ResetForNewDocument();
    SetEditorText("");
    ClearErrorState();
    ASSERT_TRUE(ReadModelDocument(false, name)) << "error " << ErrorNo;
    ASSERT_EQ(ErrorNo, 0);
  }
};

TEST_F(DocumentRoundTrip, OneOfEverythingSavesReopensAndSavesTheSameBytes) {
  BuildEverythingModel();
  const ModelCounts built = CountModel();
  const std::string name = folder.Path("Everything.zov");
  ASSERT_TRUE(Save(name));
  const std::string first = folder.Read("Everything.zov");
  const auto firstSections = SectionImages();

  Reopen(name);
  EXPECT_EQ(CountModel(), built);
  const auto secondSections = SectionImages();
  ASSERT_TRUE(Save(name));
  EXPECT_TRUE(SameSections(firstSections, secondSections));
  EXPECT_TRUE(folder.Read("Everything.zov") == first) << "the second save differs from the first";

  // And once more: what a reopened document saves is stable.
  Reopen(name);
  EXPECT_EQ(CountModel(), built);
  ASSERT_TRUE(Save(name));
  EXPECT_TRUE(folder.Read("Everything.zov") == first);
}

// A Lookup column formatted as text in a table section without texts (its
// texts would come from an old document's string table, and this one has
// none) keeps its numbers: saved, reopened and saved again, nothing changes.
TEST_F(DocumentRoundTrip, ALookupTextColumnWithoutTextsKeepsItsNumbers) {
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Numbers", 2, 1);
  ASSERT_NE(t, nullptr);
  TDataLink* column = t->FirstLink;
  column->Title = "Qq";
  column->Data[0] = 2.5L;
  column->Data[1] = -7;
  std::vector<Byte> bytes = Compose();
  // The column's format follows its header, two values and two flags.
  const std::string header("\x04Qq\n", 4);
  const auto at = std::search(bytes.begin(), bytes.end(), header.begin(), header.end());
  ASSERT_NE(at, bytes.end());
  const std::size_t style = static_cast<std::size_t>(at - bytes.begin()) + 31 + 2 * 10 + 2;
  ASSERT_EQ(bytes[style], column->LForm.Style);
  bytes[style] = 4;

  CloseAllTableStores();
  ResetForNewDocument();
  ASSERT_TRUE(ReadDocumentBytes(bytes, DocumentKind::Binary, false)) << "error " << ErrorNo;
  const TDataLink* read = TableStores[TableKindLookup]->Table(1)->FirstLink;
  EXPECT_EQ(read->Data[0], 2.5L);
  EXPECT_EQ(read->Data[1], -7);
  EXPECT_FALSE(read->isStrVar);
  const std::vector<Byte> first = Compose();
  ResetForNewDocument();
  ASSERT_TRUE(ReadDocumentBytes(first, DocumentKind::Binary, false)) << "error " << ErrorNo;
  EXPECT_EQ(TableStores[TableKindLookup]->Table(1)->FirstLink->Data[0], 2.5L);
  EXPECT_TRUE(Compose() == first);
}

// A table store with nothing to write (a Lookup store without tables, an
// Arrays store without its "Main" table) is saved as absent: written as one
// table without columns it read back as no store, and the next save differed.
TEST_F(DocumentRoundTrip, ATableStoreWithoutATableSavesAsAbsent) {
  ASSERT_NE(OpenTableStore(TableKindLookup), nullptr);
  TTableStore* arrays = OpenTableStore(TableKindArrays);
  ASSERT_NE(arrays, nullptr);
  ASSERT_NE(arrays->AddTable("Other", 2, 1), nullptr);
  const std::vector<Byte> first = Compose();
  CloseAllTableStores();
  ResetForNewDocument();
  ASSERT_TRUE(ReadDocumentBytes(first, DocumentKind::Binary, false)) << "error " << ErrorNo;
  EXPECT_TRUE(Compose() == first);
  EXPECT_EQ(TableStores[TableKindLookup], nullptr);
  EXPECT_EQ(TableStores[TableKindArrays], nullptr);
}

// An array variable's array number is run state the reader resets: a solved
// model's numbers are not saved, or the reopened document saved others.
TEST_F(DocumentRoundTrip, ArrayNumbersAreNotSaved) {
  BuildFixtureModel();
  AddFixtureVariable(*MainBlock, "T[2]", 5, "C").ArrayNo = 2;
  const std::string name = folder.Path("Arrays.zov");
  ASSERT_TRUE(Save(name));
  const std::string first = folder.Read("Arrays.zov");
  Reopen(name);
  const Integer n = FindVariable("T[2]");
  ASSERT_GT(n, 0);
  EXPECT_EQ(MainBlock->Variable[static_cast<std::size_t>(n)]->ArrayNo, NoArrayNo);
  ASSERT_TRUE(Save(name));
  EXPECT_TRUE(folder.Read("Arrays.zov") == first);
}

// Two documents a coverage-guided run found: a second Parametric table
// whose image names a column but whose record holds none, and then an
// Integral section of 1536 tables written as one. Their tables were dropped
// or made of the bytes that follow, without a word, and the documents saved
// other bytes once reopened. The read now stops there with the damage
// message; what it kept saves, reopens and saves the same bytes.
TEST_F(DocumentRoundTrip, FoundDocumentsWithDamagedTablesAreRefusedAndWhatWasReadRoundTrips) {
  for (const char* found : {"document-82444a49.zov", "document-b17bf22f.zov"}) {
    SCOPED_TRACE(found);
    const std::string text = ReadFileText(std::string(ZOV_SOURCE_DIR) + "/tests/fuzz/findings/" + found);
    ASSERT_FALSE(text.empty());
    ResetForNewDocument();
    ClearErrorState();
    EXPECT_FALSE(ReadDocumentBytes(std::vector<Byte>(text.begin(), text.end()), DocumentKind::Binary, false));
    EXPECT_EQ(ErrorNo, 801);
    ASSERT_NE(TableStores[TableKindParametric], nullptr);
    EXPECT_EQ(TableStores[TableKindParametric]->Tables.size(), 1u);
    EXPECT_EQ(TableStores[TableKindIntegral], nullptr);
    ClearErrorState();
    const std::vector<Byte> first = Compose();
    ResetForNewDocument();
    ASSERT_TRUE(ReadDocumentBytes(first, DocumentKind::Binary, false)) << "error " << ErrorNo;
    EXPECT_TRUE(Compose() == first);
  }
}

// Table sections whose counts disagree with what they hold are refused with
// the damage message, not read as tables made of the bytes that follow.
TEST_F(DocumentRoundTrip, ATableSectionWhoseCountsDisagreeIsRefused) {
  TTableStore* store = OpenTableStore(TableKindParametric);
  ASSERT_NE(store, nullptr);
  ASSERT_NE(store->AddTable("First", 2, 1), nullptr);
  ASSERT_NE(store->AddTable("Second", 2, 1), nullptr);
  BinaryWriter w;
  WriteTablesOfKind(w, TableKindParametric);
  const std::string two = w.AsString();
  ASSERT_EQ(two[4], 1);  // written with the tables' images
  // The second table's record, after its image (whose name lies 48 bytes in).
  const std::size_t named = two.find("\x06Second");
  ASSERT_NE(named, std::string::npos);
  const std::size_t second = named - 48 + TableImageSize;
  ASSERT_EQ(two.substr(second, 2), std::string("\1\0", 2));
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a table whose image names a column but whose record holds none",
       two.substr(0, second) + std::string("\0\0", 2) + two.substr(second + 2)},
      {"two tables announced without their images", std::string("\2\0\0\0\0\1\0\0\0", 9) + two.substr(9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAllTableStores();
    ClearErrorState();
    DocumentVersion = ProgramVersionNumber();
    BinaryReader r(c.bytes);
    EXPECT_FALSE(ReadTablesOfKind(r, TableKindParametric));
    EXPECT_EQ(ErrorNo, 801);
  }
  ClearErrorState();
}

// A Parametric column is read back titled with its variable's name: a
// column titled otherwise in the session is stored so at once.
TEST_F(DocumentRoundTrip, AParametricColumnIsStoredUnderItsVariablesName) {
  BuildFixtureModel();
  const Integer x = FindVariable("X");
  ASSERT_GT(x, 0);
  MultipleTableRec* t = MultipleTableSetup(TableKindParametric, "Table 1", 2, 1);
  ASSERT_NE(t, nullptr);
  t->FirstLink->VarNo = static_cast<SmallInt>(x);
  t->FirstLink->Title = "x";
  const std::string name = folder.Path("Titled.zov");
  ASSERT_TRUE(Save(name));
  const std::string first = folder.Read("Titled.zov");
  Reopen(name);
  EXPECT_EQ(TableStores[TableKindParametric]->Table(1)->FirstLink->Title.view(), "X");
  ASSERT_TRUE(Save(name));
  EXPECT_TRUE(folder.Read("Titled.zov") == first);
}

}  // namespace
