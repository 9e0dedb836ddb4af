// Where the library database lives: below XDG_DATA_HOME (else
// $HOME/.local/share), in "Kelbrandt/Tornalux  - 1.0/". Formed afresh before
// every database operation, so vanished folders are made again.
#pragma once

#include <string>

// The product folder path ending in '/', made one level at a time when
// missing; the empty text when it does not exist afterwards.
std::string DataFolder(const std::string& maker, const std::string& product);

// DataFolder("Kelbrandt", "Tornalux  - 1.0") + "Tornalux  - 1.0.sqlite";
// the bare file name (current folder) when the folder cannot be made.
std::string DatabasePath();
