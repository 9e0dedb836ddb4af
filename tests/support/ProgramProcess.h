// The built program (TORNALUX_BINARY) in a process of its own, as the tests
// of what only a whole process shows start it.
#pragma once

class QProcess;
class TempFolder;

enum class Boxes { Printed, Shown };

// Starts the program over private runtime and data folders, with an
// offscreen window, silent audio and its message boxes printed on standard
// output (or, Shown, as real modal boxes nobody answers). False when it did
// not start.
[[nodiscard]] bool StartProgram(QProcess& process, const TempFolder& runtime, const TempFolder& data,
                                Boxes boxes = Boxes::Printed);
