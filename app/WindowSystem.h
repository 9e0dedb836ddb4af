// Qt's GUI application, started so that a window system that cannot be
// reached is a message, not a crash: Qt itself would abort the process.
#pragma once

#include <memory>

class QApplication;

// The application, or, when no window can be opened (no display, a display
// that does not answer, no usable platform plugin), "Can't Open Window" on
// standard error and the end of the process with exit code 0.
std::unique_ptr<QApplication> StartWindowSystem(int& argc, char** argv);
