// Whether compiled libraries (.DLF, .DLP, .FDL, .DLL) of a folder may load:
// those of the library folders and of folders the user trusts load at once;
// any other folder is asked about once a run in a window session and refused
// otherwise. Loading one runs its code, so a received document must not be
// able to bring one in unasked.
#pragma once

#include <functional>
#include <string>
#include <vector>

// CannotAsk: nobody is there to answer (a solve from the command line); the
// library is refused as when there is no asker.
enum class CompiledCodeAnswer { Refuse, Load, TrustFolder, CannotAsk };

// The question "The folder <folder> contains compiled code. Load it?" as the
// user interface asks it; without one the answer is Refuse.
using CompiledCodeAsker = std::function<CompiledCodeAnswer(const std::string& question, const std::string& folder)>;
void SetCompiledCodeAsker(CompiledCodeAsker asker);
std::string CompiledCodeQuestion(const std::string& folder);

// True when the compiled library file (native path) may load. Otherwise
// refusal holds the text to show (empty when the user said no).
bool MayLoadCompiledCode(const std::string& nativeFile, std::string& refusal);

// While one lives, compiled libraries load without a question: the start-up
// scan of the library folders (and of the folders linked from them).
class LibraryFolderScan {
 public:
  LibraryFolderScan();
  ~LibraryFolderScan();
  LibraryFolderScan(const LibraryFolderScan&) = delete;
  LibraryFolderScan& operator=(const LibraryFolderScan&) = delete;
};

// The trusted folders of the preferences (native, links resolved), kept in
// the configuration folder's "TrustedFolders.txt", one a line. They are read
// on first use; Add and Remove write the file at once.
std::vector<std::string> TrustedFolders();
bool AddTrustedFolder(const std::string& nativeFolder);
bool RemoveTrustedFolder(const std::string& nativeFolder);
// Reads the file again and forgets this run's answers (as a new start does).
void ReloadCompiledCodeTrust();
