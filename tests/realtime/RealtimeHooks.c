/* Interposers for the real-time tests (glibc). Defined in the executable, they take precedence over the
   C library's for every caller in the process; each counts the call when the calling thread is marked
   and forwards it. The allocator goes straight to glibc's own entry points, everything else to the next
   definition found by dlsym. Nothing here allocates or locks on a counted path. */

#undef _FORTIFY_SOURCE
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include "RealtimeHooks.h"

#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

/* glibc's allocator under its own names: forwarding here needs no look-up, so it works before dlsym
   can, and dlsym's own allocations cannot recurse into a look-up. */
extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* pointer, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void* pointer);

/* Indexed by KeloRtHook, so the order must match the enum. From "pthread_mutex_lock" on, the
   strings are also the symbol names given to dlsym and must be spelled exactly; the nine allocator
   entries before it serve as labels only. */
static const char* const hookNames[KELO_RT_HOOK_COUNT] = {
    "operator new",
    "operator delete",
    "malloc",
    "calloc",
    "realloc",
    "memalign",
    "posix_memalign",
    "aligned_alloc",
    "free",
    "pthread_mutex_lock",
    "pthread_mutex_trylock",
    "pthread_mutex_timedlock",
    "pthread_mutex_clocklock",
    "pthread_rwlock_rdlock",
    "pthread_rwlock_wrlock",
    "pthread_rwlock_tryrdlock",
    "pthread_rwlock_trywrlock",
    "pthread_rwlock_timedrdlock",
    "pthread_rwlock_timedwrlock",
    "pthread_spin_lock",
    "pthread_spin_trylock",
    "sem_wait",
    "sem_trywait",
    "sem_timedwait",
    "pthread_cond_wait",
    "pthread_cond_timedwait",
    "pthread_cond_clockwait",
    "pthread_join",
    "nanosleep",
    "clock_nanosleep",
    "usleep",
    "sleep",
    "sched_yield",
    "poll",
    "select",
    "epoll_wait",
    "pthread_cond_signal",
    "pthread_cond_broadcast",
    "sem_post",
    "syscall",
    "read",
    "write",
    "readv",
    "writev",
    "send",
    "sendto",
    "sendmsg",
    "recv",
    "recvfrom",
    "recvmsg",
};

/* Catches a missing or extra name, but not two swapped ones, which would forward calls to the
   wrong function. */
_Static_assert(sizeof hookNames / sizeof hookNames[0] == KELO_RT_HOOK_COUNT, "one name per hook");

/* One distinct pair of hook and call stack. The same stack reached through two hooks takes two
   entries. */
struct Trace
{
    int hook;
    /* Number of valid entries in frames, at most KELO_RT_MAX_FRAMES; the rest may hold leftovers
       from before a reset. */
    int depth;
    atomic_long hits;
    void* frames[KELO_RT_MAX_FRAMES];
};

/* Thread-local and zero at first, so a new thread is unmarked and the check in every hook needs no
   lock. */
static _Thread_local int markedThread;
/* Set while a call is being recorded, so that hooked functions used by the recording itself are
   forwarded without being counted and cannot recurse. */
static _Thread_local int insideHook;
static atomic_long counts[KELO_RT_HOOK_COUNT];
/* Addresses found by dlsym, null until first needed. The allocator slots stay null because those
   hooks forward to the __libc_ functions. */
static _Atomic(void*) realFunctions[KELO_RT_HOOK_COUNT];
/* The first numTraces entries are valid; later ones are ignored whatever they contain. */
static struct Trace traces[KELO_RT_MAX_TRACES];
static atomic_int numTraces;

/* Only the marked thread writes the table, so a plain scan for the same stack is enough. */
static void recordStack(int hook)
{
    /* On the stack, since a heap buffer would call the very allocator being watched. */
    void* frames[KELO_RT_MAX_FRAMES];
    const int depth = backtrace(frames, KELO_RT_MAX_FRAMES);
    const int known = atomic_load(&numTraces);

    /* Depth is compared before the addresses, so memcmp reads only frames that were filled in on
       both sides. */
    for (int i = 0; i < known; ++i)
        if (traces[i].hook == hook && traces[i].depth == depth &&
            memcmp(traces[i].frames, frames, (size_t)depth * sizeof frames[0]) == 0)
        {
            atomic_fetch_add(&traces[i].hits, 1);
            return;
        }

    /* When the table is full a new stack is dropped: with 32 entries the 33rd distinct stack
       leaves no trace. Its call is still in counts, and known stacks keep gaining hits. */
    if (known >= KELO_RT_MAX_TRACES)
        return;

    struct Trace* trace = &traces[known];
    trace->hook = hook;
    trace->depth = depth;
    atomic_store(&trace->hits, 1);
    memcpy(trace->frames, frames, (size_t)depth * sizeof frames[0]);
    /* Published last, so a reader that sees the new number also finds the entry complete. */
    atomic_store(&numTraces, known + 1);
}

/* Called by the interposers before they forward. Unmarked threads leave at the first test, so for
   them a hook costs little more than a thread-local read. */
void kelo_rt_note(int hook)
{
    if (!markedThread || insideHook)
        return;

    /* Capturing the stack may change errno. Restoring it keeps the caller's value intact across
       calls such as free, where a change would be a surprise. */
    const int savedErrno = errno;
    insideHook = 1;
    /* Relaxed order is enough for a plain tally; it does not publish other data. */
    atomic_fetch_add_explicit(&counts[hook], 1, memory_order_relaxed);
    recordStack(hook);
    insideHook = 0;
    errno = savedErrno;
}

/* Looks the function up once and caches it. Two threads may race through the look-up, but both get
   the same address and store the same value, so no lock is needed. */
static void* realFunction(int hook)
{
    void* function = atomic_load_explicit(&realFunctions[hook], memory_order_acquire);
    if (function == NULL)
    {
        /* RTLD_NEXT searches the objects after this one. An ordinary look-up would find the
           interposer itself and recurse without end. */
        function = dlsym(RTLD_NEXT, hookNames[hook]);
        /* With no real function to forward to, the call cannot be carried out, so the process
           stops here instead of jumping through null. */
        if (function == NULL)
            abort();
        atomic_store_explicit(&realFunctions[hook], function, memory_order_release);
    }
    return function;
}

/* The next definition of name, as a function pointer of its own type. */
#define REAL(name, hook)                                                                                     \
    (((union {                                                                                               \
         void* object;                                                                                       \
         __typeof__(&name) function;                                                                         \
     }){realFunction(hook)})                                                                                 \
         .function)

void kelo_rt_initialise(void)
{
    /* Starts after the allocator hooks, which need no look-up; "operator new" is not a symbol
       name, so dlsym would fail on it and abort. This relies on the allocator hooks coming first
       in the enum. Resolving early also keeps dlsym's own work off the marked thread. */
    for (int hook = KELO_RT_PTHREAD_MUTEX_LOCK; hook < KELO_RT_HOOK_COUNT; ++hook)
        (void)realFunction(hook);

    /* The first capture loads the unwinder, which allocates and locks. */
    void* frames[4];
    (void)backtrace(frames, 4);
}

void kelo_rt_mark_this_thread(int isAudioThread)
{
    markedThread = isAudioThread;
}

int kelo_rt_is_this_thread_marked(void)
{
    return markedThread;
}

void kelo_rt_reset(void)
{
    for (int hook = 0; hook < KELO_RT_HOOK_COUNT; ++hook)
        atomic_store(&counts[hook], 0);
    /* The old entries are not wiped. With the number at zero they are out of reach, and new stacks
       overwrite them from index 0. */
    atomic_store(&numTraces, 0);
}

/* A hook outside the enum range gives 0 instead of reading past the array. */
long kelo_rt_count(int hook)
{
    return hook >= 0 && hook < KELO_RT_HOOK_COUNT ? atomic_load(&counts[hook]) : 0;
}

const char* kelo_rt_hook_name(int hook)
{
    return hook >= 0 && hook < KELO_RT_HOOK_COUNT ? hookNames[hook] : "?";
}

/* Works on enum ranges, so a new hook must be placed inside the block of its category. The order
   of the tests matters, since each upper bound assumes that the earlier ranges have been taken
   out. */
int kelo_rt_hook_category(int hook)
{
    /* KELO_RT_OPERATOR_DELETE sits inside this range at position 1 and is excluded by name.
       KELO_RT_FREE comes just after KELO_RT_ALIGNED_ALLOC, so it falls through to the next test. */
    if (hook <= KELO_RT_ALIGNED_ALLOC && hook != KELO_RT_OPERATOR_DELETE)
        return KELO_RT_ALLOCATION;
    if (hook == KELO_RT_OPERATOR_DELETE || hook == KELO_RT_FREE)
        return KELO_RT_DEALLOCATION;
    /* Try and timed variants count as locks too, whether or not they obtain the lock. */
    if (hook <= KELO_RT_SEM_TIMEDWAIT)
        return KELO_RT_LOCK;
    if (hook <= KELO_RT_EPOLL_WAIT)
        return KELO_RT_WAIT;
    /* What remains is I/O, raw system calls and the wake-up calls pthread_cond_signal,
       pthread_cond_broadcast and sem_post. */
    return KELO_RT_SYSTEM_CALL;
}

int kelo_rt_num_traces(void)
{
    return atomic_load(&numTraces);
}

/* The index is not checked here or in the two functions below; it must be from 0 to
   kelo_rt_num_traces() - 1. */
int kelo_rt_trace_hook(int index)
{
    return traces[index].hook;
}

long kelo_rt_trace_hits(int index)
{
    return atomic_load(&traces[index].hits);
}

/* Returns the depth and points the caller at the table's own storage. Nothing is copied, so the
   frames must be used before a reset lets new stacks overwrite them. */
int kelo_rt_trace_frames(int index, void* const** frames)
{
    *frames = traces[index].frames;
    return traces[index].depth;
}

/* Allocator ------------------------------------------------------------------------------------ */

void* malloc(size_t size)
{
    /* Counted before forwarding, so a request that then fails is counted as well. */
    kelo_rt_note(KELO_RT_MALLOC);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    /* The overflow check on count times size is left to glibc's calloc. */
    kelo_rt_note(KELO_RT_CALLOC);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size)
{
    /* One count whether the block grows, shrinks or moves; a move inside glibc does not come back
       through the malloc and free hooks. */
    kelo_rt_note(KELO_RT_REALLOC);
    return __libc_realloc(pointer, size);
}

void* memalign(size_t alignment, size_t size)
{
    kelo_rt_note(KELO_RT_MEMALIGN);
    return __libc_memalign(alignment, size);
}

/* Reports failure by its return value and leaves *result untouched in that case, as POSIX callers
   expect. */
int posix_memalign(void** result, size_t alignment, size_t size)
{
    kelo_rt_note(KELO_RT_POSIX_MEMALIGN);
    /* __libc_memalign does not report a bad alignment the way this function must, so it is tested
       here. With 8-byte pointers, 4 is too small, and 24 is no power of two because 24 & 23 is 16;
       both give EINVAL, while 64 passes. */
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == NULL)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void* aligned_alloc(size_t alignment, size_t size)
{
    /* Shares __libc_memalign with memalign but keeps its own hook, so a report names the function
       that was really called. */
    kelo_rt_note(KELO_RT_ALIGNED_ALLOC);
    return __libc_memalign(alignment, size);
}

void free(void* pointer)
{
    /* Freeing null releases nothing, so it is not counted; destructors may do it freely on the
       audio thread. */
    if (pointer != NULL)
        kelo_rt_note(KELO_RT_FREE);
    __libc_free(pointer);
}

/* Locks ---------------------------------------------------------------------------------------- */

#define FORWARD1(name, hook, T1)                                                                             \
    int name(T1 a)                                                                                           \
    {                                                                                                        \
        kelo_rt_note(hook);                                                                                  \
        return REAL(name, hook)(a);                                                                          \
    }

/* Each line defines a complete interposer that counts and then forwards its single argument. The
   last three wake other threads and are here for their matching shape; kelo_rt_hook_category files
   them under system calls. */
FORWARD1(pthread_mutex_lock, KELO_RT_PTHREAD_MUTEX_LOCK, pthread_mutex_t*)
FORWARD1(pthread_mutex_trylock, KELO_RT_PTHREAD_MUTEX_TRYLOCK, pthread_mutex_t*)
FORWARD1(pthread_rwlock_rdlock, KELO_RT_PTHREAD_RWLOCK_RDLOCK, pthread_rwlock_t*)
FORWARD1(pthread_rwlock_wrlock, KELO_RT_PTHREAD_RWLOCK_WRLOCK, pthread_rwlock_t*)
FORWARD1(pthread_rwlock_tryrdlock, KELO_RT_PTHREAD_RWLOCK_TRYRDLOCK, pthread_rwlock_t*)
FORWARD1(pthread_rwlock_trywrlock, KELO_RT_PTHREAD_RWLOCK_TRYWRLOCK, pthread_rwlock_t*)
FORWARD1(pthread_spin_lock, KELO_RT_PTHREAD_SPIN_LOCK, pthread_spinlock_t*)
FORWARD1(pthread_spin_trylock, KELO_RT_PTHREAD_SPIN_TRYLOCK, pthread_spinlock_t*)
FORWARD1(sem_wait, KELO_RT_SEM_WAIT, sem_t*)
FORWARD1(sem_trywait, KELO_RT_SEM_TRYWAIT, sem_t*)
FORWARD1(sem_post, KELO_RT_SEM_POST, sem_t*)
FORWARD1(pthread_cond_signal, KELO_RT_PTHREAD_COND_SIGNAL, pthread_cond_t*)
FORWARD1(pthread_cond_broadcast, KELO_RT_PTHREAD_COND_BROADCAST, pthread_cond_t*)

int pthread_mutex_timedlock(pthread_mutex_t* restrict mutex, const struct timespec* restrict time)
{
    /* Counted on entry, so an attempt that times out counts the same as one that gets the lock. */
    kelo_rt_note(KELO_RT_PTHREAD_MUTEX_TIMEDLOCK);
    return REAL(pthread_mutex_timedlock, KELO_RT_PTHREAD_MUTEX_TIMEDLOCK)(mutex, time);
}

int pthread_mutex_clocklock(pthread_mutex_t* restrict mutex, clockid_t clock,
                            const struct timespec* restrict time)
{
    /* The C library must provide this function: kelo_rt_initialise resolves it even if no test
       calls it, and aborts when it is absent. */
    kelo_rt_note(KELO_RT_PTHREAD_MUTEX_CLOCKLOCK);
    return REAL(pthread_mutex_clocklock, KELO_RT_PTHREAD_MUTEX_CLOCKLOCK)(mutex, clock, time);
}

int pthread_rwlock_timedrdlock(pthread_rwlock_t* restrict lock, const struct timespec* restrict time)
{
    kelo_rt_note(KELO_RT_PTHREAD_RWLOCK_TIMEDRDLOCK);
    return REAL(pthread_rwlock_timedrdlock, KELO_RT_PTHREAD_RWLOCK_TIMEDRDLOCK)(lock, time);
}

int pthread_rwlock_timedwrlock(pthread_rwlock_t* restrict lock, const struct timespec* restrict time)
{
    kelo_rt_note(KELO_RT_PTHREAD_RWLOCK_TIMEDWRLOCK);
    return REAL(pthread_rwlock_timedwrlock, KELO_RT_PTHREAD_RWLOCK_TIMEDWRLOCK)(lock, time);
}

int sem_timedwait(sem_t* restrict semaphore, const struct timespec* restrict time)
{
    kelo_rt_note(KELO_RT_SEM_TIMEDWAIT);
    return REAL(sem_timedwait, KELO_RT_SEM_TIMEDWAIT)(semaphore, time);
}

/* Waits ---------------------------------------------------------------------------------------- */

int pthread_cond_wait(pthread_cond_t* restrict condition, pthread_mutex_t* restrict mutex)
{
    /* glibc releases and retakes the mutex internally, so one wait adds one to this hook and
       nothing to pthread_mutex_lock. */
    kelo_rt_note(KELO_RT_PTHREAD_COND_WAIT);
    return REAL(pthread_cond_wait, KELO_RT_PTHREAD_COND_WAIT)(condition, mutex);
}

int pthread_cond_timedwait(pthread_cond_t* restrict condition, pthread_mutex_t* restrict mutex,
                           const struct timespec* restrict time)
{
    kelo_rt_note(KELO_RT_PTHREAD_COND_TIMEDWAIT);
    return REAL(pthread_cond_timedwait, KELO_RT_PTHREAD_COND_TIMEDWAIT)(condition, mutex, time);
}

int pthread_cond_clockwait(pthread_cond_t* restrict condition, pthread_mutex_t* restrict mutex,
                           clockid_t clock, const struct timespec* restrict time)
{
    /* The hook that the std::condition_variable::wait_for case in the sanity tests expects, as a
       relative wait is timed on the steady clock. */
    kelo_rt_note(KELO_RT_PTHREAD_COND_CLOCKWAIT);
    return REAL(pthread_cond_clockwait, KELO_RT_PTHREAD_COND_CLOCKWAIT)(condition, mutex, clock, time);
}

int pthread_join(pthread_t thread, void** result)
{
    /* Counts for the thread that waits, not for the one that ends. */
    kelo_rt_note(KELO_RT_PTHREAD_JOIN);
    return REAL(pthread_join, KELO_RT_PTHREAD_JOIN)(thread, result);
}

int nanosleep(const struct timespec* duration, struct timespec* remaining)
{
    /* The count comes before the real call, so an errno set by an interrupted sleep reaches the
       caller unchanged. */
    kelo_rt_note(KELO_RT_NANOSLEEP);
    return REAL(nanosleep, KELO_RT_NANOSLEEP)(duration, remaining);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* duration, struct timespec* remaining)
{
    kelo_rt_note(KELO_RT_CLOCK_NANOSLEEP);
    return REAL(clock_nanosleep, KELO_RT_CLOCK_NANOSLEEP)(clock, flags, duration, remaining);
}

int usleep(useconds_t microseconds)
{
    kelo_rt_note(KELO_RT_USLEEP);
    return REAL(usleep, KELO_RT_USLEEP)(microseconds);
}

unsigned int sleep(unsigned int seconds)
{
    kelo_rt_note(KELO_RT_SLEEP);
    return REAL(sleep, KELO_RT_SLEEP)(seconds);
}

int sched_yield(void)
{
    /* Gives up the processor without a set duration, yet it is classed as a wait because the
       scheduler decides when the thread resumes. */
    kelo_rt_note(KELO_RT_SCHED_YIELD);
    return REAL(sched_yield, KELO_RT_SCHED_YIELD)();
}

int poll(struct pollfd* descriptors, nfds_t count, int timeout)
{
    /* A timeout of 0 only checks the descriptors, but it is counted like a blocking poll. */
    kelo_rt_note(KELO_RT_POLL);
    return REAL(poll, KELO_RT_POLL)(descriptors, count, timeout);
}

int select(int count, fd_set* restrict readable, fd_set* restrict writable, fd_set* restrict failed,
           struct timeval* restrict timeout)
{
    kelo_rt_note(KELO_RT_SELECT);
    return REAL(select, KELO_RT_SELECT)(count, readable, writable, failed, timeout);
}

int epoll_wait(int descriptor, struct epoll_event* events, int maximum, int timeout)
{
    kelo_rt_note(KELO_RT_EPOLL_WAIT);
    return REAL(epoll_wait, KELO_RT_EPOLL_WAIT)(descriptor, events, maximum, timeout);
}

/* System calls --------------------------------------------------------------------------------- */

/* Futex waits and wakes made without pthread (std::atomic waits, some libraries) arrive here. The
   x86-64 and AArch64 calling conventions let six register-sized arguments be read and passed on
   whatever the call used. */
long syscall(long number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    /* All six are read whatever the number needs. For SYS_getpid, which takes none, they hold
       arbitrary register or stack contents that the kernel ignores. */
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(arguments, long);
    va_end(arguments);

    kelo_rt_note(KELO_RT_SYSCALL);
    return REAL(syscall, KELO_RT_SYSCALL)(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

ssize_t read(int descriptor, void* buffer, size_t size)
{
    kelo_rt_note(KELO_RT_READ);
    return REAL(read, KELO_RT_READ)(descriptor, buffer, size);
}

ssize_t write(int descriptor, const void* buffer, size_t size)
{
    /* Sees calls made through the exported symbol; writes that glibc makes internally, such as
       those of stdio, do not pass here. */
    kelo_rt_note(KELO_RT_WRITE);
    return REAL(write, KELO_RT_WRITE)(descriptor, buffer, size);
}

ssize_t readv(int descriptor, const struct iovec* vectors, int count)
{
    /* One call counts once, however many buffers it fills. */
    kelo_rt_note(KELO_RT_READV);
    return REAL(readv, KELO_RT_READV)(descriptor, vectors, count);
}

ssize_t writev(int descriptor, const struct iovec* vectors, int count)
{
    kelo_rt_note(KELO_RT_WRITEV);
    return REAL(writev, KELO_RT_WRITEV)(descriptor, vectors, count);
}

ssize_t send(int descriptor, const void* buffer, size_t size, int flags)
{
    kelo_rt_note(KELO_RT_SEND);
    return REAL(send, KELO_RT_SEND)(descriptor, buffer, size, flags);
}

/* The address parameter uses glibc's own macro type. In GNU C it is a transparent union, so
   spelling it as a plain sockaddr pointer would conflict with the declaration in sys/socket.h. */
ssize_t sendto(int descriptor, const void* buffer, size_t size, int flags, __CONST_SOCKADDR_ARG address,
               socklen_t addressLength)
{
    kelo_rt_note(KELO_RT_SENDTO);
    return REAL(sendto, KELO_RT_SENDTO)(descriptor, buffer, size, flags, address, addressLength);
}

ssize_t sendmsg(int descriptor, const struct msghdr* message, int flags)
{
    kelo_rt_note(KELO_RT_SENDMSG);
    return REAL(sendmsg, KELO_RT_SENDMSG)(descriptor, message, flags);
}

ssize_t recv(int descriptor, void* buffer, size_t size, int flags)
{
    kelo_rt_note(KELO_RT_RECV);
    return REAL(recv, KELO_RT_RECV)(descriptor, buffer, size, flags);
}

ssize_t recvfrom(int descriptor, void* restrict buffer, size_t size, int flags, __SOCKADDR_ARG address,
                 socklen_t* restrict addressLength)
{
    /* The null checks on address and addressLength are left to the real function; both are passed
       on as given. */
    kelo_rt_note(KELO_RT_RECVFROM);
    return REAL(recvfrom, KELO_RT_RECVFROM)(descriptor, buffer, size, flags, address, addressLength);
}

ssize_t recvmsg(int descriptor, struct msghdr* message, int flags)
{
    kelo_rt_note(KELO_RT_RECVMSG);
    return REAL(recvmsg, KELO_RT_RECVMSG)(descriptor, message, flags);
}
