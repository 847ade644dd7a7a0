#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ov::pluginCore
{

/** One object of type T per process while anybody holds it; made again after the last holder let go. */
template <typename T> std::shared_ptr<T> getSharedInstance()
{
    static juce::SpinLock lock;
    static std::weak_ptr<T> instance;

    const juce::SpinLock::ScopedLockType scopedLock(lock);

    if (auto existing = instance.lock())
        return existing;

    std::shared_ptr<T> created(new T());
    instance = created;
    return created;
}

} // namespace ov::pluginCore
