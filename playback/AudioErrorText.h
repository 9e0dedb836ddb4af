// The engine's error codes as short English texts for the "Error: " boxes.
#pragma once

#include <string>

std::string AudioErrorText(int code);
