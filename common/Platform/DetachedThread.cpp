/*
 * Starts a detached thread with a chosen stack size. A scoped holder owns the attribute object, so
 * it is destroyed on every return path, including after pthread_create, which only reads it.
 */
#include "Platform/DetachedThread.h"

#include <algorithm>
#include <climits>
#include <pthread.h>

namespace
{
// The attributes of a detached thread, released however the start goes.
class DetachedAttributes
{
public:
    // A failed init is remembered, so Prepare returns it and the destructor skips destroying
    // attributes that were never made.
    DetachedAttributes() : error(pthread_attr_init(&attributes)) {}
    ~DetachedAttributes()
    {
        if (error == 0)
            pthread_attr_destroy(&attributes);
    }
    DetachedAttributes(const DetachedAttributes&) = delete;
    DetachedAttributes& operator=(const DetachedAttributes&) = delete;

    int Prepare(size_t stack_bytes)
    {
        if (error != 0)
            return error;
        const int detached = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        // A request below PTHREAD_STACK_MIN is raised to it, since setstacksize refuses smaller
        // sizes.
        return detached != 0 ? detached
                             : pthread_attr_setstacksize(&attributes, std::max(stack_bytes, size_t(PTHREAD_STACK_MIN)));
    }
    const pthread_attr_t* Get() const { return &attributes; }

private:
    pthread_attr_t attributes;
    int error;
};
}

int StartDetachedThread(size_t stack_bytes, void* (*run)(void*), void* argument)
{
    DetachedAttributes attributes;
    const int prepared = attributes.Prepare(stack_bytes);
    if (prepared != 0)
        return prepared;
    pthread_t thread;
    return pthread_create(&thread, attributes.Get(), run, argument);
}
