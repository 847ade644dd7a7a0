#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ov::pluginCore
{

/** The one slot per type T, whatever function makes the object; made thread-safely on first use. */
template <typename T> struct SharedInstanceSlot
{
    static juce::SpinLock& lock()
    {
        static juce::SpinLock spinLock;
        return spinLock;
    }

    static std::weak_ptr<T>& instance()
    {
        static std::weak_ptr<T> weak;
        return weak;
    }
};

/** One object of type T per process while anybody holds it; made again after the last holder let go.
    The first holder makes it with make(), which returns a new T; later holders share that one. */
template <typename T, typename Make> std::shared_ptr<T> getSharedInstance(Make&& make)
{
    using Slot = SharedInstanceSlot<T>;
    const juce::SpinLock::ScopedLockType scopedLock(Slot::lock());

    if (auto existing = Slot::instance().lock())
        return existing;

    std::shared_ptr<T> created(make());
    Slot::instance() = created;
    return created;
}

/** The same, made with T's default constructor. */
template <typename T> std::shared_ptr<T> getSharedInstance()
{
    return getSharedInstance<T>([] { return new T(); });
}

} // namespace ov::pluginCore
