// The program's whole run: start-up in its fixed order, the main loop and
// the shutdown. Always returns exit code 0.
#pragma once

int RunTornalux();
