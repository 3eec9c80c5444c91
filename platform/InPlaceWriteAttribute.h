// The file's attribute that holds the name an in-place write was given
// (absolute) from before its temporary file is made until it ends
// (WriteNativeFileReplacing).
#pragma once

constexpr const char* InPlaceWriteNameAttribute = "user.zov.written-name";
