#pragma once

#include <juce_core/juce_core.h>

#if !JUCE_WINDOWS
#include <ftw.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace kelotest
{

/** While it lives, this thread asks about files as an ordinary user would: as the superuser (as in CI)
    every file is writable, read-only or not, so what the code under test does for a file the user may
    not change cannot be seen otherwise.

    As the superuser it hands every file below the given folder to the user "nobody" and makes that
    user the real and effective user of this thread alone; the saved user stays the superuser, who
    comes back on destruction. Other threads keep the superuser. As any other user it does nothing.
    POSIX only: on Windows a read-only file is read-only for administrators too. */
class ScopedUnprivilegedUser
{
public:
    explicit ScopedUnprivilegedUser(const juce::File& folder)
    {
#if !JUCE_WINDOWS
        if (::geteuid() != 0)
            return;

        const auto* entry = ::getpwnam("nobody");
        owner() = entry != nullptr ? entry->pw_uid : static_cast<uid_t>(65534);
        group() = entry != nullptr ? entry->pw_gid : static_cast<gid_t>(65534);
        // Links are handed over themselves, never followed: test trees hold links back up.
        const bool handedOver = ::nftw(folder.getFullPathName().toRawUTF8(), handOver, 16, FTW_PHYS) == 0;

        // The C library's setresuid changes every thread of the process; the system call only this one.
        switched = ::syscall(SYS_setresuid, owner(), owner(), static_cast<uid_t>(-1)) == 0;
        reachable =
            handedOver && switched && ::access(folder.getFullPathName().toRawUTF8(), R_OK | W_OK | X_OK) == 0;
#else
        juce::ignoreUnused(folder);
#endif
    }

    ~ScopedUnprivilegedUser()
    {
#if !JUCE_WINDOWS
        if (switched)
            ::syscall(SYS_setresuid, static_cast<uid_t>(0), static_cast<uid_t>(0), static_cast<uid_t>(-1));
#endif
    }

    /** Whether this thread now asks as an ordinary user who owns the folder; false when the superuser
        could not hand the files over or step down, or the folder lies where that user cannot reach it. */
    bool holds() const
    {
#if !JUCE_WINDOWS
        return ::geteuid() != 0 && (!switched || reachable);
#else
        return true;
#endif
    }

private:
#if !JUCE_WINDOWS
    static uid_t& owner()
    {
        static uid_t value = 0;
        return value;
    }
    static gid_t& group()
    {
        static gid_t value = 0;
        return value;
    }
    static int handOver(const char* path, const struct stat*, int, struct FTW*)
    {
        return ::lchown(path, owner(), group()) == 0 ? 0 : 1;
    }

    bool switched = false;
    bool reachable = false;
#endif

    JUCE_DECLARE_NON_COPYABLE(ScopedUnprivilegedUser)
};

} // namespace kelotest
