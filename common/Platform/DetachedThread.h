#pragma once

#include <cstddef>

// Runs `run(argument)` on a new detached thread whose stack is `stack_bytes` (rounded up to the system's least).
// 0 when it started; otherwise the error (EAGAIN when the system's limit on processes or threads, or its memory,
// is reached), and `run` is never called, so the caller still owns `argument`.
int StartDetachedThread(size_t stack_bytes, void* (*run)(void*), void* argument);
