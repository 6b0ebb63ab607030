#pragma once

// SIGTERM (systemd, a container's stop) and SIGINT (Ctrl+C) ask the server to stop cleanly; the main loop sees
// the request on its next tick. A second one while the server stops ends it at once, with status 0.
void CatchStopSignals();
// While true, threads started by this one leave the stop signals to the main thread: none of them is ever
// interrupted in the middle of a read or a save.
void BlockStopSignals(bool blocked);
// The signal that asked the server to stop (SIGTERM, SIGINT), or 0.
int GetStopSignal();
// "SIGTERM", "SIGINT", or "a signal".
const char* GetSignalName(int signal);
