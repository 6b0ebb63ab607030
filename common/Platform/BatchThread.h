#pragma once

// Makes the calling thread a batch thread: when it wakes, it does not take the core from a busy thread at once,
// but runs when that one sleeps, another core is free or the next scheduling tick comes. Its share of the
// machine is unchanged. The server's helper threads use it so that the main loop keeps its core through a tick.
void MakeThisABatchThread();
