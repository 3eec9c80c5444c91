/*
 * Allocates and frees zeroed memory, either as a plain block or as a data block behind its own
 * master pointer, and hands text to the host's clipboard. An allocation that fails sets ErrorNo
 * before the alert is shown.
 */
#include "core/Handles.h"

#include <cstdlib>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/UiHost.h"

namespace {

void ReportOutOfMemory() {
  ErrorNo = 75;
  ShowAlert(GetMessageText(75), 0, true);
}

}  // namespace

void* AllocateMemory(std::size_t size) {
  // calloc(0) may give nil; a zero-size request still gets a block.
  void* p = std::calloc(size ? size : 1, 1);
  if (!p) ReportOutOfMemory();
  return p;
}

void FreeMemory(void* p) { std::free(p); }

Handle AllocateHandle(std::size_t size) {
  void* data = std::calloc(size ? size : 1, 1);
  if (!data) {
    ReportOutOfMemory();
    return nullptr;
  }
  Handle master = static_cast<Handle>(std::malloc(sizeof(void*)));
  if (!master) {
    // Nothing else points to the data block yet, so it would leak here.
    std::free(data);
    ReportOutOfMemory();
    return nullptr;
  }
  *master = data;
  return master;
}

void FreeHandle(Handle& h, std::size_t) {
  if (h) {
    std::free(*h);
    std::free(h);
  }
  h = nullptr;
}

Integer CopyTextToClipboard(const std::string& text, bool) {
  if (text.empty()) return 0;
  Ui().CopyTextToClipboard(text);
  return 1;
}
