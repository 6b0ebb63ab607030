#pragma once

// Waits for Enter, but only when someone is at a terminal: services, tests and CI never hang here.
void PauseConsole();

// The one way the programs end on an impossible state: print the message, pause, exit with `status`.
[[noreturn]] void FatalExit(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));
