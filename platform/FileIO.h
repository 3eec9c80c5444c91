// Whole-file reads and safe replacing writes on native paths, with failures
// given as the I/O result codes the messages use (2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 100 read error, 101 write
// error or disk full).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <cstdint>

constexpr std::int32_t IoFileNotFound = 2;
constexpr std::int32_t IoPathNotFound = 3;
constexpr std::int32_t IoTooManyFiles = 4;
constexpr std::int32_t IoAccessDenied = 5;
constexpr std::int32_t IoReadError = 100;
constexpr std::int32_t IoWriteError = 101;

// The I/O result code of a system error number; fallback for the others.
std::int32_t IOResultOfErrno(int e, std::int32_t fallback);

// Reads the whole file; false with the I/O code when it cannot.
bool ReadNativeFile(const std::string& native, std::vector<std::uint8_t>& data, std::int32_t& code);
// As ReadNativeFile for a file from outside: only a regular file (else code
// 5, access denied) of at most maxBytes (else code 100, read error) is read.
bool ReadRegularFile(const std::string& native, std::vector<std::uint8_t>& data, std::int32_t& code, std::size_t maxBytes);
// The lines of a file's data: CR, LF and CR LF end a line; a last line
// without an end counts when it is not empty. The one line splitter of the
// program: every text reader uses it.
std::vector<std::string> SplitTextLines(std::string_view data);
// Reads a text file of at most maxBytes as lines (split by SplitTextLines);
// false with the I/O code, 100 for a larger file.
bool ReadNativeTextLines(const std::string& native, std::size_t maxBytes, std::vector<std::string>& lines,
                         std::int32_t& code);

// Appends the bytes to the file (made when missing); 0 or the I/O code.
std::int32_t AppendNativeFile(const std::string& native, std::string_view bytes);

// Replaces the file by the bytes through a new temporary file of a unique name
// beside it, synchronised to disk and renamed over the old one; the old file's
// mode is kept. 0, or the I/O code of the failure (the old file is then
// unchanged and no temporary file stays): 5 for a file that is read-only or not
// a regular file, 101 for a full disk.
std::int32_t WriteNativeFileReplacing(const std::string& native, std::string_view bytes);
inline std::int32_t WriteNativeFileReplacing(const std::string& native, const std::vector<std::uint8_t>& bytes) {
  return WriteNativeFileReplacing(
      native, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The native path of the running program file; empty when unknown.
std::string RunningProgramFile();
