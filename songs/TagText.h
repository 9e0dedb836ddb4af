// Text out of raw ID3v1 bytes and checks on byte strings that must be UTF-8,
// the encoding of every text inside the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view bytes);

// One ID3v1 field of `width` bytes, read up to its first zero byte, as UTF-8:
// taken as it is when it already is valid UTF-8, otherwise read as ISO-8859-1
// (the encoding ID3v1 defines). A field filled to its end that is UTF-8 but
// for a last character cut in two is read as UTF-8 without that character.
std::string TagFieldText(const char* field, std::size_t width);

// The same text without a copy when the field is UTF-8 already, as most
// are: the field's own bytes, or else the text made in `converted`.
std::string_view TagFieldUtf8(const char* field, std::size_t width, std::string& converted);
