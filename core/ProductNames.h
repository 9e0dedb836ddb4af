// The product's names, as the windows, boxes, folders and lock file use them.
#pragma once

#include <string>

// Two blanks before the hyphen, on purpose: it is the product's written name.
inline constexpr const char* ProductTitle = "Tornalux  - 1.0";
inline constexpr const char* MakerName = "Kelbrandt";
inline constexpr const char* DatabaseFileName = "Tornalux  - 1.0.sqlite";
// The name the desktop knows the program by: the desktop entry and AppStream
// file names, the icon name, and the media player name on the session bus.
inline constexpr const char* ApplicationId = "org.kelbrandt.tornalux";
// Where "contact" sends people.
inline constexpr const char* ContactAddress = "contact@kelbrandt.example";

// Processor code to the tag of the window title: 2 "X86", 4 "X64", else "".
std::string ProcessorTag(int code);

// "Tornalux  - 1.0 " followed by the processor tag of code 2.
std::string WindowTitle();
