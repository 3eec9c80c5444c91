// Hands the clipboard's pictures to the WORD. macro commands.
#pragma once

#include <string>

void InstallOfficeClipboard();
void RemoveOfficeClipboard();

// What the reader answers: OfficeClipboardFormat bits of the pictures on the
// clipboard, and the picture (SVG) or bitmap (PNG) written to a native path.
unsigned OfficeClipboardPictureFormats();
bool SaveOfficeClipboardPicture(bool bitmap, const std::string& nativePath);
