#include "Platform/BatchThread.h"

#include <pthread.h>
#include <sched.h>

void MakeThisABatchThread()
{
    // Allowed without privileges; where it is refused the thread simply stays as it was.
    sched_param no_priority{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &no_priority);
}
