// Compressed documents (".ZVZ"): a zip archive holding one deflated entry, the
// binary document under the archive's base name + ".ZOV". The archive is made
// and unpacked in memory, so the user's files beside it are never moved or
// overwritten, and a read-only folder reads like any other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

// The zip library is linked into this build.
extern const Boolean ZipLinked;

// The entry name of the archive name: its file name with the extension ".ZOV".
std::string CompressedEntryName(std::string_view archiveName);

// The name in the archive's first local header (from byte 30, as long as the
// header says, up to a NUL, at most 512 characters), upper-cased, cut after
// ".ZOV" and without folder parts; empty for an archive too short to hold it.
std::string ArchiveEntryName(const std::vector<Byte>& archive);

// The archive of one deflated entry holding document. False with failure
// describing what went wrong.
Boolean CompressDocument(const std::vector<Byte>& document, std::string_view entryName,
                         std::vector<Byte>& archive, std::string& failure);

// The bytes of the entry named entryName (compared without regard to case),
// else of the archive's first entry. The entry must inflate to at most
// maxSize bytes and match its CRC. False with failure (document empty).
Boolean ExpandCompressedDocument(const std::vector<Byte>& archive, std::string_view entryName,
                                 std::size_t maxSize, std::vector<Byte>& document, std::string& failure);
