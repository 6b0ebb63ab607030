#pragma once

// Monotonic millisecond clock and sleep: what the tick pacing and the transport's short waits use.
unsigned long long GetTickCountMs();
void SleepMs(unsigned int milliseconds);

// How long before `now_ms` the moment `then_ms` was; 0 when it was not before. Times read on several threads may
// reach a shared table out of order, and an unsigned difference would make such a moment look hours old.
inline unsigned long long MsSince(unsigned long long then_ms, unsigned long long now_ms)
{
    return now_ms > then_ms ? now_ms - then_ms : 0;
}
