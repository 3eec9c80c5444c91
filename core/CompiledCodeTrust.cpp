/*
 * Decides from the folder of a compiled library whether it may load, trying the cheapest grounds
 * first: a running scan, a library folder, the trusted list, an earlier answer, and last a
 * question through the installed asker. Folder names pass through one resolver before they are
 * compared or stored, so the tests can work on plain text. The trusted list and this run's answers
 * share one state object, whose list is read from disk on first need. Changes to the list go to
 * that object first and then to the file.
 */
#include "core/UiHost.h"
#include "core/CompiledCodeTrust.h"

#include <climits>
#include <cstdlib>
#include <map>

#include "core/Folders.h"
#include "core/ServiceState.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

constexpr const char* TrustFileName = "TrustedFolders.txt";
constexpr std::size_t MaxTrustFileBytes = 256 * 1024;

CompiledCodeAsker Asker;
// A count rather than a flag, so that the end of an inner scan does not end an outer one.
int ScanDepth = 0;

struct TrustState {
  bool read = false;
  std::vector<std::string> folders;
  std::map<std::string, bool> answers;  // this run's answers, by folder
};

TrustState& State() {
  static TrustState s;
  return s;
}

// The folder with its links resolved, so that one folder has one name.
std::string RealFolder(const std::string& native) {
  char buf[PATH_MAX];
  if (realpath(native.c_str(), buf) != nullptr) return buf;
  // A folder that cannot be resolved, such as a missing one, keeps its text without trailing
  // slashes: "/a/b//" gives "/a/b", while "/" stays.
  std::string s = native;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool Inside(const std::string& folder, const std::string& root) {
  if (root.empty()) return false;
  if (folder == root) return true;
  // The character after the root must be a slash: "/lib/ab" is not inside "/lib/a", but "/lib/a/b"
  // is. A root of "/" already ends in one.
  return folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
         (root.back() == '/' || folder[root.size()] == '/');
}

void ReadTrustFile(TrustState& s) {
  // Set before the read, so a missing or unreadable file counts as an empty list and is not tried
  // again at each question.
  s.read = true;
  s.folders.clear();
  // Only the user's own configuration counts: a preferences file a document
  // brings along never names trusted folders.
  const std::string native = JoinFileName(UserConfigFolder(), TrustFileName);
  std::vector<std::string> lines;
  std::int32_t code = 0;
  if (!ReadNativeTextLines(native, MaxTrustFileBytes, lines, code)) return;
  for (const std::string& line : lines)
    if (!line.empty() && line[0] == '/') s.folders.push_back(RealFolder(line));
}

bool WriteTrustFile(const TrustState& s) {
  const std::string native = ProgramFileForWrite(TrustFileName);
  if (native.empty()) return false;
  std::string text;
  for (const std::string& f : s.folders) text += f + "\n";
  return WriteNativeFileReplacing(native, text) == 0;
}

TrustState& ReadState() {
  TrustState& s = State();
  if (!s.read) ReadTrustFile(s);
  return s;
}

bool IsLibraryFolder(const std::string& real) {
  std::string userLib;
  if (FindFile(UserLibFolder(), userLib, {}, FileKind::Folder) && Inside(real, RealFolder(userLib))) return true;
  return Inside(real, RealFolder(JoinFileName(UserConfigFolder(), "USERLIB")));
}

bool IsTrusted(const std::string& real) {
  // Only the very folder matches; unlike a library folder, a trusted one does not cover its
  // subfolders.
  for (const std::string& f : ReadState().folders)
    if (f == real) return true;
  return false;
}

}  // namespace

void SetCompiledCodeAsker(CompiledCodeAsker asker) { Asker = std::move(asker); }

std::string CompiledCodeQuestion(const std::string& folder) {
  return "The folder " + folder + " contains compiled code. Load it?";
}

LibraryFolderScan::LibraryFolderScan() { ++ScanDepth; }
LibraryFolderScan::~LibraryFolderScan() { --ScanDepth; }

bool MayLoadCompiledCode(const std::string& nativeFile, std::string& refusal) {
  refusal.clear();
  if (ScanDepth > 0) return true;
  const std::size_t slash = nativeFile.rfind('/');
  // "x.dll" gives the current folder, "/x.dll" gives "/", and "/a/x.dll" gives "/a".
  const std::string folder = RealFolder(slash == std::string::npos ? "." : slash == 0 ? "/" : nativeFile.substr(0, slash));
  if (IsLibraryFolder(folder) || IsTrusted(folder)) return true;

  TrustState& s = ReadState();
  if (auto known = s.answers.find(folder); known != s.answers.end()) return known->second;
  // Nobody to ask (a served request, a quiet run, a macro started from
  // outside, no display): only what the preferences trust is loaded.
  const CompiledCodeAnswer answer = !Asker || !Ui().PersonCanAnswer(Asking::Person)
                                        ? CompiledCodeAnswer::CannotAsk
                                        : Asker(CompiledCodeQuestion(folder), folder);
  // Returns before the answer is stored, so a later call can still ask once somebody is there.
  if (answer == CompiledCodeAnswer::CannotAsk) {
    refusal = "The folder " + folder + " contains compiled code and is not trusted: " +
              nativeFile.substr(slash == std::string::npos ? 0 : slash + 1) +
              " was not loaded.  Trust the folder in the preferences to load it.";
    return false;
  }
  if (answer == CompiledCodeAnswer::TrustFolder) AddTrustedFolder(folder);
  const bool load = answer != CompiledCodeAnswer::Refuse;
  s.answers[folder] = load;
  return load;
}

std::vector<std::string> TrustedFolders() { return ReadState().folders; }

bool AddTrustedFolder(const std::string& nativeFolder) {
  TrustState& s = ReadState();
  const std::string real = RealFolder(nativeFolder);
  // An unresolved relative name is turned down here, as the reader skips lines that do not begin
  // with a slash.
  if (real.empty() || real[0] != '/') return false;
  for (const std::string& f : s.folders)
    if (f == real) return true;
  s.folders.push_back(real);
  return WriteTrustFile(s);
}

bool RemoveTrustedFolder(const std::string& nativeFolder) {
  TrustState& s = ReadState();
  const std::string real = RealFolder(nativeFolder);
  std::erase(s.folders, real);
  // Without this, a yes given earlier in the run would keep the folder loading after its removal.
  s.answers.erase(real);
  return WriteTrustFile(s);
}

void ReloadCompiledCodeTrust() {
  // Takes the bare state, since ReadState could read the file a first time just before the read
  // below.
  TrustState& s = State();
  s.answers.clear();
  ReadTrustFile(s);
}
