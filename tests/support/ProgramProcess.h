// The built program (TORNALUX_BINARY) in a process of its own, as the tests
// of what only a whole process shows start it.
#pragma once

#include <QProcessEnvironment>
#include <QStringList>

class QProcess;
class TempFolder;

enum class Boxes { Printed, Shown };

// `base` with the program's runtime and data folders private (its cache
// inside the data folder) and silent audio.
QProcessEnvironment PrivateProgramEnvironment(
    const TempFolder& runtime, const TempFolder& data,
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment());

// Starts the program in `env` with `arguments`; returns at once.
void StartProgramIn(QProcess& process, const QProcessEnvironment& env,
                    const QStringList& arguments = {});

// Starts the program over private runtime and data folders, with an
// offscreen window, silent audio and its message boxes printed on standard
// output (or, Shown, as real modal boxes nobody answers). False when it did
// not start.
[[nodiscard]] bool StartProgram(QProcess& process, const TempFolder& runtime, const TempFolder& data,
                                Boxes boxes = Boxes::Printed);
