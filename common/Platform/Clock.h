#pragma once

// Monotonic millisecond clock and sleep: what the tick pacing and the transport's short waits use.
unsigned long long GetTickCountMs();
void SleepMs(unsigned int milliseconds);
