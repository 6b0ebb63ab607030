#pragma once

// For tests only, and off unless the server's environment holds KORVANE_TEST_HOOKS=1: SIGUSR2 then makes the main
// loop sleep 4 s once, before its next tick. The world stops ticking while every other thread (connections, the
// metrics page) goes on, as it would if the world were stuck; a test sees /healthz and the supervisor's watchdog
// tell it. Stopping the whole process (SIGSTOP) would stop the page with it. No operator needs this.
void CatchTestStallSignal();
// The main loop's part: sleeps when a test asked since the last call.
void StallIfATestAsked();
