#pragma once

/* Counting hooks for the real-time tests. This executable replaces the allocator and interposes the
   pthread, sleep and I/O entry points of the C library; every call made on the thread currently marked
   as the audio thread is counted, and the first calls from each distinct call stack are recorded.
   Calls on any other thread are forwarded untouched. Only one thread is marked at a time. */

#ifdef __cplusplus
extern "C"
{
#endif

    enum KeloRtHook
    {
        KELO_RT_OPERATOR_NEW,
        KELO_RT_OPERATOR_DELETE,
        KELO_RT_MALLOC,
        KELO_RT_CALLOC,
        KELO_RT_REALLOC,
        KELO_RT_MEMALIGN,
        KELO_RT_POSIX_MEMALIGN,
        KELO_RT_ALIGNED_ALLOC,
        KELO_RT_FREE,

        KELO_RT_PTHREAD_MUTEX_LOCK,
        KELO_RT_PTHREAD_MUTEX_TRYLOCK,
        KELO_RT_PTHREAD_MUTEX_TIMEDLOCK,
        KELO_RT_PTHREAD_MUTEX_CLOCKLOCK,
        KELO_RT_PTHREAD_RWLOCK_RDLOCK,
        KELO_RT_PTHREAD_RWLOCK_WRLOCK,
        KELO_RT_PTHREAD_RWLOCK_TRYRDLOCK,
        KELO_RT_PTHREAD_RWLOCK_TRYWRLOCK,
        KELO_RT_PTHREAD_RWLOCK_TIMEDRDLOCK,
        KELO_RT_PTHREAD_RWLOCK_TIMEDWRLOCK,
        KELO_RT_PTHREAD_SPIN_LOCK,
        KELO_RT_PTHREAD_SPIN_TRYLOCK,
        KELO_RT_SEM_WAIT,
        KELO_RT_SEM_TRYWAIT,
        KELO_RT_SEM_TIMEDWAIT,

        KELO_RT_PTHREAD_COND_WAIT,
        KELO_RT_PTHREAD_COND_TIMEDWAIT,
        KELO_RT_PTHREAD_COND_CLOCKWAIT,
        KELO_RT_PTHREAD_JOIN,
        KELO_RT_NANOSLEEP,
        KELO_RT_CLOCK_NANOSLEEP,
        KELO_RT_USLEEP,
        KELO_RT_SLEEP,
        KELO_RT_SCHED_YIELD,
        KELO_RT_POLL,
        KELO_RT_SELECT,
        KELO_RT_EPOLL_WAIT,

        KELO_RT_PTHREAD_COND_SIGNAL,
        KELO_RT_PTHREAD_COND_BROADCAST,
        KELO_RT_SEM_POST,
        KELO_RT_SYSCALL,
        KELO_RT_READ,
        KELO_RT_WRITE,
        KELO_RT_READV,
        KELO_RT_WRITEV,
        KELO_RT_SEND,
        KELO_RT_SENDTO,
        KELO_RT_SENDMSG,
        KELO_RT_RECV,
        KELO_RT_RECVFROM,
        KELO_RT_RECVMSG,

        KELO_RT_HOOK_COUNT
    };

    enum KeloRtCategory
    {
        KELO_RT_ALLOCATION,
        KELO_RT_DEALLOCATION,
        KELO_RT_LOCK,
        KELO_RT_WAIT,
        KELO_RT_SYSTEM_CALL
    };

    enum
    {
        KELO_RT_MAX_FRAMES = 48,
        KELO_RT_MAX_TRACES = 32
    };

    /* Resolves every forwarded function and warms up the stack capture; call once on the main thread
       before any thread is marked. */
    void kelo_rt_initialise(void);

    /* Marks or unmarks the calling thread. */
    void kelo_rt_mark_this_thread(int isAudioThread);
    int kelo_rt_is_this_thread_marked(void);

    /* Counts one call of the hook if the calling thread is marked (used by the operator new hooks). */
    void kelo_rt_note(int hook);

    /* Clears every count and recorded stack; only while no thread is marked. */
    void kelo_rt_reset(void);

    long kelo_rt_count(int hook);
    const char* kelo_rt_hook_name(int hook);
    int kelo_rt_hook_category(int hook);

    /* Recorded call stacks, one per distinct stack, in the order they were first seen. */
    int kelo_rt_num_traces(void);
    int kelo_rt_trace_hook(int index);
    long kelo_rt_trace_hits(int index);
    int kelo_rt_trace_frames(int index, void* const** frames);

#ifdef __cplusplus
}
#endif
