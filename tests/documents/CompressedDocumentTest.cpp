/*
 * Checks that model documents survive being saved into and read from zip archives, and that bad
 * archives are refused without harm to the loaded model. Archives come from three sources: the
 * program's own save, StoredArchive, which writes the zip records byte by byte, and the zip tool
 * where it is installed. The model, editor text and error state are global, so the tests save,
 * call Forget to wipe them, and only then read; what they find afterwards must come from the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "documents/CompressedDocument.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"
#include "support/RecordingUi.h"

namespace {

std::vector<Byte> BytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Zip numbers are little-endian: 0x1234 is written as 34 12. Put32 relies on this and sends its
// low half first.
void Put16(std::string& s, unsigned v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, unsigned long v) {
  Put16(s, v & 0xFFFF);
  Put16(s, (v >> 16) & 0xFFFF);
}

// A zip archive of one stored (uncompressed) entry, as other tools make them;
// sizeInDirectory lets a test make the directory lie about the size.
std::string StoredArchive(const std::string& name, const std::string& data, long sizeInDirectory = -1) {
  const unsigned long crc = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), data.size());
  // The default -1 means the true size. A given size goes only into the directory's uncompressed
  // size; the local header and the compressed size stay true.
  const unsigned long size = sizeInDirectory < 0 ? data.size() : static_cast<unsigned long>(sizeInDirectory);
  // The local header takes 30 bytes before the name, and the data follows the name directly. The
  // damage test counts on these offsets.
  std::string local = "PK\x03\x04";
  Put16(local, 10);
  Put16(local, 0);
  Put16(local, 0);  // stored
  Put32(local, 0);  // time and date
  Put32(local, crc);
  Put32(local, data.size());
  Put32(local, data.size());
  Put16(local, name.size());
  Put16(local, 0);
  local += name + data;
  std::string central = "PK\x01\x02";
  Put16(central, 20);
  Put16(central, 10);
  Put16(central, 0);
  Put16(central, 0);
  Put32(central, 0);
  Put32(central, crc);
  Put32(central, data.size());
  Put32(central, size);
  Put16(central, name.size());
  Put16(central, 0);
  Put16(central, 0);
  Put16(central, 0);
  Put16(central, 0);
  Put32(central, 0);
  Put32(central, 0);  // local header at 0
  central += name;
  std::string end = "PK\x05\x06";
  Put16(end, 0);
  Put16(end, 0);
  Put16(end, 1);
  Put16(end, 1);
  Put32(end, central.size());
  // The directory starts right after the single local entry, so the length of that entry is the
  // directory's offset.
  Put32(end, local.size());
  Put16(end, 0);
  return local + central + end;
}

// A set makes comparisons independent of the order in which the directory is listed.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class CompressedDocumentTest : public DocumentTest {
 protected:
  std::string Name(const std::string& file) { return folder.Path(file); }
  // Leaves a new main block, which the tests dereference, and an empty editor, so that old text
  // cannot pass for text just read.
  void Forget() {
    DisposeAllModelRecords();
    CreateMainBlock();
    ResetForNewDocument();
    SetEditorText("");
  }
};

TEST_F(CompressedDocumentTest, EntryNameOfTheFirstLocalHeader) {
  struct Case {
    std::string entry, expected;
  } cases[] = {
      {"pump.zov", "PUMP.ZOV"},
      {"models/sub/Pump.zov", "PUMP.ZOV"},
      {"C:\\work\\pump.ZOVX", "PUMP.ZOV"},
      {"notes.txt", "NOTES.TXT"},
  };
  // The name loses its folders, with either kind of slash, and is put in upper case; .ZOVX is also
  // shortened to .ZOV.
  for (const Case& c : cases)
    EXPECT_EQ(ArchiveEntryName(BytesOf(StoredArchive(c.entry, "data"))), c.expected) << c.entry;
  EXPECT_EQ(ArchiveEntryName({}), "");
  // Thirty bytes are enough for a local header, but these lack its signature.
  EXPECT_EQ(ArchiveEntryName(std::vector<Byte>(30, 'P')), "");
  EXPECT_EQ(CompressedEntryName("/some/where/Pump.zvz"), "Pump.ZOV");
}

// Saving X.ZVZ leaves X.ZOV beside it as it was; opening shows the
// archive's model under the archive's caption and leaves no file behind,
// from a folder that cannot be written too.
TEST_F(CompressedDocumentTest, SaveAndOpenLeaveTheDocumentBesideAlone) {
  ASSERT_TRUE(ZipAvailable && UnzipAvailable);
  FakeDocumentHost host;
  SetDocumentHost(&host);
  // Taken before X.ZOV is written, so the later comparison allows exactly two new files and would
  // reveal a temporary one left behind.
  const std::set<std::string> fixture = FilesIn(folder.Root());
  folder.Write("X.ZOV", "the user's own document");
  BuildFixtureModel();
  const std::string text = EditorText();
  const std::vector<VariableImage> vars = VariablesOf(*MainBlock);
  std::vector<std::string> macro;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { macro.push_back(line); };
  ASSERT_TRUE(SaveModelDocument(Name("X.ZVZ"), false));
  MacroRecording = false;
  MacroMemoAddHook = nullptr;
  EXPECT_EQ(macro, std::vector<std::string>{"SAVE " + Name("X.ZVZ")});
  EXPECT_TRUE(DocumentUnchanged);
  EXPECT_EQ(folder.Read("X.ZOV"), "the user's own document");
  std::set<std::string> expected = fixture;
  expected.insert({"X.ZOV", "X.ZVZ"});
  EXPECT_EQ(FilesIn(folder.Root()), expected);

  // One deflated entry named after the archive, holding the binary document.
  const std::string archive = folder.Read("X.ZVZ");
  // Guards the fixed offsets used next: the method sits at bytes 8 and 9, after the signature,
  // version and flags.
  ASSERT_GT(archive.size(), 30u);
  EXPECT_EQ(archive.substr(0, 4), "PK\x03\x04");
  EXPECT_EQ(archive[8], 8);  // deflate
  EXPECT_EQ(ArchiveEntryName(BytesOf(archive)), "X.ZOV");
  std::vector<Byte> inner;
  std::string failure;
  ASSERT_TRUE(ExpandCompressedDocument(BytesOf(archive), "X.ZOV", MaxDocumentFileSize, inner, failure)) << failure;
  // The same model saved plainly has to match the unpacked entry byte for byte.
  ASSERT_TRUE(SaveModelDocument(Name("Plain.zov"), false));
  EXPECT_EQ(inner, BytesOf(folder.Read("Plain.zov")));
  std::filesystem::remove(Name("Plain.zov"));

  Forget();
  // Without write permission, a read that unpacked beside the archive would fail. Root ignores
  // these bits, so the file listing is compared as well. The mode is put back right after the read
  // because later saves need it.
  chmod(folder.Root().c_str(), 0555);
  const std::set<std::string> before = FilesIn(folder.Root());
  ASSERT_TRUE(ReadModelDocument(false, Name("X.ZVZ"))) << ErrorNo << " " << ErrorText.str();
  chmod(folder.Root().c_str(), 0755);
  EXPECT_EQ(EditorText(), text);
  EXPECT_EQ(VariablesOf(*MainBlock).size(), vars.size());
  // The caption carries the full path, DocumentName only the file name.
  EXPECT_EQ(host.caption, Name("X.ZVZ"));
  EXPECT_EQ(DocumentName.str(), "X.ZVZ");
  EXPECT_EQ(FilesIn(folder.Root()), before);
  EXPECT_EQ(folder.Read("X.ZOV"), "the user's own document");

  // Saving over an archive replaces it whole.
  SetEditorText("Q = 2");
  ASSERT_TRUE(SaveModelDocument(Name("X.ZVZ"), false));
  Forget();
  ASSERT_TRUE(ReadModelDocument(false, Name("X.ZVZ")));
  EXPECT_EQ(EditorText(), "Q = 2");
  SetDocumentHost(nullptr);
}

// Archives made elsewhere: a stored entry, an entry in a folder, another
// name (the first entry is read), and the zip tool's own archives.
TEST_F(CompressedDocumentTest, ArchivesMadeByOtherToolsOpen) {
  SetEditorText("A = 3");
  ASSERT_TRUE(SaveModelDocument(Name("src.zov"), false));
  const std::string document = folder.Read("src.zov");
  for (const std::string& entry : {std::string("y.zov"), std::string("deep/folder/Other.ZOV")}) {
    // The archive is called Y.zvz, so the first entry differs from Y.ZOV in case and the second in
    // folder and name.
    folder.Write("Y.zvz", StoredArchive(entry, document));
    Forget();
    ASSERT_TRUE(ReadModelDocument(false, Name("Y.zvz"))) << entry << " " << ErrorText.str();
    EXPECT_EQ(EditorText(), "A = 3") << entry;
  }
  if (std::system("command -v zip >/dev/null 2>&1") == 0) {
    // The copy is removed after zipping, which leaves the archive as the only source under the
    // name Z.
    const std::string cmd = "cd '" + folder.Root() + "' && cp src.zov Z.ZOV && zip -q Z.zvz Z.ZOV && rm Z.ZOV";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Forget();
    ASSERT_TRUE(ReadModelDocument(false, Name("Z.zvz"))) << ErrorText.str();
    EXPECT_EQ(EditorText(), "A = 3");
  }
}

// Damaged archives end in a message before the model is touched.
TEST_F(CompressedDocumentTest, DamagedArchivesAreRefusedWhole) {
  SetEditorText("B = 1");
  ASSERT_TRUE(SaveModelDocument(Name("Good.zvz"), false));
  const std::string good = folder.Read("Good.zvz");
  ASSERT_TRUE(SaveModelDocument(Name("Good.zov"), false));
  const std::string document = folder.Read("Good.zov");

  std::string badCrc = StoredArchive("Bad.ZOV", document);
  // 30 header bytes and the 7 of "Bad.ZOV" put the document at 37, so this changes its byte 40.
  // The checksum was computed before the change and no longer fits.
  badCrc[30 + 7 + 40] ^= 0x20;  // a byte of the document's text
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x55;
  // The cut of 30 bytes takes more than the closing record, which is 22 bytes long without a
  // comment. The last case declares 10 bytes for a longer document.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no zip at all", "this is plain text, not an archive"},
      {"empty", ""},
      {"checksum", badCrc},
      {"flipped deflate byte", flipped},
      {"cut", good.substr(0, good.size() - 30)},
      {"directory lies about the size", StoredArchive("Bad.ZOV", document, 10)},
  };
  for (const Case& c : cases) {
    folder.Write("Bad.zvz", c.bytes);
    // Each pass loads a small model first, so that a refused read has something to preserve.
    // Forget at the end of the pass keeps KEEP from being added twice.
    AddFixtureVariable(*MainBlock, "KEEP", 4, "");
    SetEditorText("KEEP = 4");
    // Clears the previous pass's error, so the 100 expected below has to come from this read.
    ClearErrorState();
    EXPECT_FALSE(ReadModelDocument(false, Name("Bad.zvz"))) << c.what;
    EXPECT_TRUE(LastReadKeptModel) << c.what;
    EXPECT_EQ(ErrorNo, 100) << c.what;
    EXPECT_EQ(EditorText(), "KEEP = 4") << c.what;
    Forget();
  }

  // Inflation stops at the cap whatever the archive claims.
  std::vector<Byte> out;
  std::string failure;
  // The cap of 20 bytes is far below the document's size, and the part already inflated must not
  // be handed back.
  EXPECT_FALSE(ExpandCompressedDocument(BytesOf(good), "Good.ZOV", 20, out, failure));
  EXPECT_EQ(failure, "its document is too large");
  EXPECT_TRUE(out.empty());
  // The declared 5 bytes would fit under the cap of 20, so comparing the declared size with the
  // cap is not enough to refuse this archive.
  EXPECT_FALSE(ExpandCompressedDocument(BytesOf(StoredArchive("Big.ZOV", document, 5)), "Big.ZOV", 20, out,
                                        failure));
  EXPECT_TRUE(out.empty());
}

}  // namespace
