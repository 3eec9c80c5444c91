// Whole-file reads and safe replacing writes on native paths, with failures
// given as the I/O result codes the messages use (2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 100 read error, 101 write
// error or disk full).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <cstdint>

#include "platform/CodePage1252.h"

constexpr std::int32_t IoFileNotFound = 2;
constexpr std::int32_t IoPathNotFound = 3;
constexpr std::int32_t IoTooManyFiles = 4;
constexpr std::int32_t IoAccessDenied = 5;
constexpr std::int32_t IoReadError = 100;
constexpr std::int32_t IoWriteError = 101;
// A symbolic link of another user stands where the file is to be written.
constexpr std::int32_t IoForeignLink = 40;
// A write failure with none of the codes above: this plus the system error
// number, whose text says what happened.
constexpr std::int32_t IoSystemErrorBase = 1000;

// The I/O result code of a system error number; fallback for the others.
std::int32_t IOResultOfErrno(int e, std::int32_t fallback);
// The I/O result code of a failed write: a missing folder, a permission or a
// full disk (or quota) by their codes, any other failure as IoSystemErrorBase
// plus the error number.
std::int32_t IOResultOfWriteErrno(int e);
// The system's text for a code IoSystemErrorBase + e, starting in lower case
// ("input/output error"); empty for every other code.
std::string SystemErrorTextOf(std::int32_t code);

// Reads the whole file; false with the I/O code when it cannot.
bool ReadNativeFile(const std::string& native, std::vector<std::uint8_t>& data, std::int32_t& code);
// As ReadNativeFile for a file from outside: only a regular file (else code
// 5, access denied) of at most maxBytes (else code 100, read error) is read.
bool ReadRegularFile(const std::string& native, std::vector<std::uint8_t>& data, std::int32_t& code, std::size_t maxBytes);
// Reads a regular file of at most maxBytes (else code 100) piece by piece,
// each piece handed on in order until take answers false, which stops the
// read without failure; size is the file's size as it was opened. False,
// with the I/O code, when it cannot be read.
bool ReadRegularFilePieces(const std::string& native, std::size_t maxBytes,
                           const std::function<bool(std::string_view piece, std::uint64_t size)>& take,
                           std::int32_t& code);
// length bytes of a regular file from offset on (fewer at its end); false,
// with the I/O code, when it cannot be read.
bool ReadRegularFileRange(const std::string& native, std::uint64_t offset, std::size_t length,
                          std::vector<std::uint8_t>& data, std::int32_t& code);
// The lines of a file's data: CR, LF and CR LF end a line; a last line
// without an end counts when it is not empty. The one line splitter of the
// program: every text reader uses it.
std::vector<std::string> SplitTextLines(std::string_view data);
// The line at pos as SplitTextLines makes it, pos moved past its end; false
// past the last line.
bool NextTextLine(std::string_view data, std::size_t& pos, std::string_view& line);
// The number of lines SplitTextLines gives, and its line index (empty beyond
// the last), without making the others: a size is checked before a large
// text is split.
std::size_t CountTextLines(std::string_view data);
std::string TextLineAt(std::string_view data, std::size_t index);
// Reads a text file of at most maxBytes as lines (split by SplitTextLines);
// false with the I/O code, 100 for a larger file.
bool ReadNativeTextLines(const std::string& native, std::size_t maxBytes, std::vector<std::string>& lines,
                         std::int32_t& code);
// As ReadNativeTextLines for a text a person writes in an editor (a macro, a
// model): UTF-8 or cp1252 as TextFileToCp1252 tells them apart. False with
// code 0 when UTF-8 text holds a character the code page cannot hold; unheld
// names it. keepUnheld as TextFileToCp1252 takes it.
bool ReadPersonTextLines(const std::string& native, std::size_t maxBytes, std::vector<std::string>& lines,
                         std::int32_t& code, UnheldCharacter& unheld, bool keepUnheld = false);

// Appends the bytes to the file (made when missing, with the mode any new file
// gets); 0 or the I/O code. A symbolic link is followed only when it belongs to
// the user (IoForeignLink otherwise, at any step of a chain of links); anything
// but a regular file at the end is access denied. An append that fails part
// way is taken back: the file ends as it did before. A close that fails after
// every byte was written leaves the append made (0) and is told by
// ReplacingWriteCloseFailure.
std::int32_t AppendNativeFile(const std::string& native, std::string_view bytes);
// Appends engine text to a text file so that the file reads back as it held
// followed by the text (TextFileAppendBytes): an append, or where the file's
// encoding cannot hold the text, the whole file written anew as UTF-8 by the
// replacing write. Text of ASCII alone is appended as it is. The file's text
// rule (TTextFileRule) is read from it once: while the file stays as the last
// append left it, an append reads nothing of it.
std::int32_t AppendNativeTextFile(const std::string& native, std::string_view text);
// Tests only: the bytes the text appends of this process read or wrote.
std::uint64_t TextAppendBytesForTest();

// The user whose links are followed and whose stale temporary files are
// removed: the effective user, unless a test stands in another.
std::uint32_t FileUserId();
void SetFileUserIdForTest(std::int64_t uid);  // -1: the effective user again

// Replaces the file by the bytes through a new temporary file of a unique name
// beside it (TemporaryStemOf), synchronised to disk and renamed over the old
// one; the old file's mode is kept. 0, or the I/O code of the failure (the old
// file is then unchanged and no temporary file stays): 5 for a file that is
// read-only or not a regular file, 101 for a full disk, IoSystemErrorBase plus
// the error number for any other failure (IOResultOfWriteErrno). The first replacing write of a file in
// a run removes the temporary files of that file that an interrupted write of
// an earlier run left behind (RemoveStaleTemporaries). A symbolic link of the
// user is followed, as AppendNativeFile follows it, and the file it names is
// replaced (another user's link: IoForeignLink). A file of several hard links
// is written in place once the temporary file holds the bytes, so that every
// name shows the new bytes; a failed write puts the old ones back. While it is
// written in place its first byte is InPlaceWriteMark, followed by the name
// written (absolute, ended by a zero byte), which the file's attribute
// user.zov.written-name also holds from before the temporary file is made
// until the write ends; a close that fails once the new
// bytes are whole on disk leaves them saved (0) and is told by
// ReplacingWriteCloseFailure. A write that cannot leave the file whole keeps
// the temporary file (ReplacingWriteKeptCopy). The temporary file has no
// permissions until every byte is written to it. The copies that earlier
// writes of the file left (CutWriteCopiesOf, beside any of its names) are
// never removed: a write that ends tells them (ReplacingWriteEarlierCopies),
// and leaves the attribute naming the file so that the next write looks for
// them again. Only a file of several names, the mark or the attribute sends
// a write to read a folder for such copies.
std::int32_t WriteNativeFileReplacing(const std::string& native, std::string_view bytes);
inline std::int32_t WriteNativeFileReplacing(const std::string& native, const std::vector<std::uint8_t>& bytes) {
  return WriteNativeFileReplacing(
      native, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The first byte of a file while an in-place write is under way; no model
// document (binary, text or archive) begins with it.
constexpr char InPlaceWriteMark = '\0';

// The I/O code of a close that failed after the last replacing write (or
// append) of this thread had put its bytes whole in the file (they are
// saved); 0 when none did.
std::int32_t ReplacingWriteCloseFailure();
// The native path of the temporary file holding the whole bytes that the last
// replacing write of this thread failed to put in place, the file left marked
// as unfinished; empty when it left none.
std::string ReplacingWriteKeptCopy();
// The whole copies that writes of the file cut earlier left (CutWriteCopiesOf)
// and that the last replacing write of this thread, having ended, kept: each
// still holds other bytes than the file, and only the person removes it.
std::vector<std::string> ReplacingWriteEarlierCopies();

// The start of the names of a file's temporary files: the file's name, or for
// a name too long to take the tail's bytes more (11 by default, at most 16)
// within the file system's limit of 255, its first 230 bytes, "." and 8
// hexadecimal digits of a hash of the whole name. Its temporary files are
// "<stem>.<six letters or digits>.tmp".
std::string TemporaryStemOf(std::string_view fileName, std::size_t tail = 11);

// Removes the temporary files of the target (TemporaryStemOf) beside it that
// are regular files of the user (FileUserId) last changed before the program
// started; anything else of that form is left, and so is a whole copy of newer
// work (CutWriteCopiesOf) and, beside a target that is gone, any temporary
// file written whole. The number removed.
int RemoveStaleTemporaries(const std::string& native);

// The temporary files of the target, newest first, that hold the whole new
// bytes of a write that was cut, and not what the target holds: written
// before the target last changed (an in-place write cut on its way, a file of
// several names when it was written), or after it (a write cut before it
// began, UnlandedWriteCopiesOf). Such a copy may be the one whole version of
// the newer work. For a target whose first byte is the mark, or whose
// attribute names an in-place write that did not end (one killed before it
// marked the file) or copies a write kept, those beside its other names
// count too, whatever number of names it has left: the name mark or
// attribute records (a name of the same file, or one since removed from the
// folder of one of its names; never another folder), and those in its own
// folder that are names of the same file. A copy counts only as
// SetWholeCopyCheck allows.
std::vector<std::string> CutWriteCopiesOf(const std::string& native);
// Those of CutWriteCopiesOf written after the target last changed: a whole
// newer version that never reached it.
std::vector<std::string> UnlandedWriteCopiesOf(const std::string& native);

// Those of CutWriteCopiesOf that the file last changed within
// CutWriteCopyNearness after: an in-place write begins as soon as its copy is
// on disk, so only those can be the newer work of a file of several names
// that reads whole and carries no mark. One older than that is earlier work.
std::vector<std::string> CutWriteCopiesJustBefore(const std::string& native);
constexpr int CutWriteCopyNearness = 30;  // seconds

// Whether a whole copy whose first bytes (up to a page) are head can be a
// version of the target (native), as the target's kind of file begins; a
// copy that cannot is never named, kept or touched. Unset: any can.
void SetWholeCopyCheck(bool (*check)(const std::string& target, std::string_view head));

// Tests only: the folder entries the search for copies of writes has read
// so far in this process.
std::uint64_t FolderEntriesReadForTest();

// Tests only: every replacing write fails at this step with the system error
// number (ReplacingWriteStep::None: no failure), as a failing disk makes it.
// InPlaceWrite and CloseInPlace are the steps of a file of several names;
// CloseAppend fails the close of every append (AppendNativeFile).
enum class ReplacingWriteStep { None, Create, Write, Sync, Close, Rename, InPlaceWrite, CloseInPlace, CloseAppend };
void SetReplacingWriteFaultForTest(ReplacingWriteStep step, int error);
// Tests only: a write of a file of several names kills its process (SIGKILL)
// at its step-th step (0: never): 1 once its temporary file is whole, then
// before each change and synchronisation of the file, and last before the
// temporary file goes.
void SetInPlaceKillForTest(int step);

// The native path of the running program file; empty when unknown.
std::string RunningProgramFile();
