// The copies of unsaved work that a client's request replaced (a RUN, NEW,
// OPEN or QUIT while a person's changes were unsaved): the whole model,
// written as a binary document beside the document it was,
// "<name>.unsaved-<n>.zov" with n from 1 to MaxKeptCopies (the least free
// one). They are no temporary files of a save: no save writes or removes
// them, and every open of their document names them until the person
// removes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int MaxKeptCopies = 99;

// The name of kept copy n of document (an engine name). A name too long for
// the file system's 255 bytes keeps its start and a hash of the whole (as a
// save's temporary files do).
std::string KeptCopyName(const std::string& document, int n);
// Whether a file name (no folder) is one of a kept copy, of any document.
bool IsKeptCopyName(std::string_view fileName);
// The kept copies of document that stand beside it as regular files, least
// number first, from one read of its folder.
std::vector<std::string> KeptCopiesOf(const std::string& document);
// Writes the model whole through the replacing write under the least free
// kept-copy name of document (nothing at all stands under it, not even a
// link or a folder); the model stays as unsaved as it was. The copy's name, or empty
// with the error pending when it could not be written.
std::string WriteKeptCopy(const std::string& document);
// What the open of document says of its kept copies (one line); empty when
// it has none.
std::string KeptCopiesNote(const std::string& document);
