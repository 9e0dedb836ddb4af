// The extension of a file name or path, as the drop handler and the folder
// scan take it: the text after the last dot, when that dot really starts one.
#pragma once

#include <string>
#include <string_view>

// Empty when there is none: no dot, a blank or a separator after the last
// dot, or a last dot that opens the text or directly follows a separator.
std::string FileExtension(std::string_view name);

// ASCII lower case; other bytes (UTF-8 sequences included) stay as they are.
std::string LowerAscii(std::string_view text);
