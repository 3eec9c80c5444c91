#include "core/ResultFiles.h"

#include <algorithm>

#include "core/Messages.h"
#include "core/SystemFiles.h"
#include "platform/CodePage1252.h"

namespace {

struct HeldFile {
  std::string Name, Native, Bytes;
  bool Append = false;  // the bytes go after what the file holds on the disk
  bool Text = false;    // engine text, not the file's bytes
  Integer Line = 0;
};

bool holding = false;
bool naming = false;  // dropped: the files are named, their bytes not kept
std::vector<HeldFile> held;
Integer currentLine = 0;

HeldFile* Find(const std::string& native) {
  const auto it = std::find_if(held.begin(), held.end(), [&](const HeldFile& f) { return f.Native == native; });
  return it == held.end() ? nullptr : &*it;
}

std::int32_t WriteHeld(const HeldFile& f, std::string& reason) {
  if (f.Append) return AppendNamedFile(f.Name, f.Native, f.Bytes, f.Text);
  return ReplaceNamedFile(f.Name, f.Native, f.Text ? TextFileBytes(f.Bytes) : f.Bytes, reason);
}

}  // namespace

TResultFilesHold::TResultFilesHold() : owner_(!holding) {
  if (!owner_) return;
  holding = true;
  naming = false;
  held.clear();
  currentLine = 0;
}

TResultFilesHold::~TResultFilesHold() {
  if (!owner_) return;
  held.clear();
  holding = false;
  naming = false;
  currentLine = 0;
}

std::vector<std::string> TResultFilesHold::Names() const {
  std::vector<std::string> names;
  if (owner_)
    for (const HeldFile& f : held) names.push_back(f.Name);
  return names;
}

bool TResultFilesHold::Write(Integer& line) {
  line = 0;
  if (!owner_ || naming) return true;
  std::vector<HeldFile> files;
  files.swap(held);
  // Written as they would have been without the hold.
  holding = false;
  bool written = true;
  for (const HeldFile& f : files) {
    std::string reason;
    const std::int32_t code = WriteHeld(f, reason);
    if (code == 0 || !written) continue;
    written = false;
    line = f.Line;
    SetNotSavedError(f.Name, reason.empty() ? IoFailureReason(code) : reason);
  }
  holding = true;
  return written;
}

void TResultFilesHold::Drop() {
  if (!owner_) return;
  for (HeldFile& f : held) f.Bytes.clear();
  naming = true;
}

bool ResultFilesOnlyNamed() { return holding && naming; }

bool ResultFileHeld(const std::string& native) { return holding && Find(native) != nullptr; }

void SetResultFileLine(Integer line) { currentLine = line; }

std::int32_t WriteResultFile(const std::string& name, const std::string& native, std::string_view bytes, bool append,
                             bool text, std::string& reason) {
  reason.clear();
  if (!holding) return WriteHeld({name, native, std::string(bytes), append, text, currentLine}, reason);
  HeldFile* f = Find(native);
  if (!f) {
    held.push_back({name, native, std::string(), append, text, currentLine});
    f = &held.back();
  }
  f->Text = text;
  if (naming) return 0;
  if (append) {
    f->Bytes.append(bytes);
  } else {
    f->Bytes.assign(bytes);
    f->Append = false;
    f->Line = currentLine;
  }
  return 0;
}
