// Test seam: a hook the decoder thread calls with a song's path right before
// it opens the file, so that a test can hold an open as a slow disk would.
#pragma once

#include <string>

using OpenGate = void (*)(const std::string& path);

// Installs `gate`, or none with nullptr. Any thread.
void EngineSetOpenGate(OpenGate gate);
