/*
 * Turns the counters and captured stacks behind the kelo_rt functions into sums per category and a
 * readable report. counts() only adds up numbers, while report() gathers the frames of all traces
 * in one flat list, has describe() name them from the dynamic symbol table, lets symbolise()
 * replace those names where addr2line knows more, and then prints trace by trace. A failed lookup
 * costs detail, not the report: the frame keeps the description it had.
 */
#include "AudioThreadMonitor.h"

#include <juce_core/juce_core.h>

#include <dlfcn.h>

#include <map>
#include <sstream>
#include <vector>

namespace kelotest
{

namespace
{
// object and offset stay empty when no loaded module holds the address; symbolise() then leaves
// the frame with its plain hexadecimal address.
struct Frame
{
    juce::String object;
    juce::String offset;
    juce::String description;
};

Frame describe(void* address)
{
    Frame frame;
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fbase == nullptr)
    {
        frame.description = "0x" + juce::String::toHexString((juce::pointer_sized_int)address);
        return frame;
    }

    // The main program is reported under the name it was started with.
    frame.object = info.dli_fname != nullptr && juce::File::isAbsolutePath(info.dli_fname)
                       ? juce::String(info.dli_fname)
                       : juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    // A return address points past its call; the call is one byte before.
    const auto offset = static_cast<juce::uint64>(static_cast<const char*>(address) -
                                                  static_cast<const char*>(info.dli_fbase)) -
                        1;
    // Relative to the load address, as addr2line needs for position-independent code: return
    // address 0x5001235 in a module loaded at 0x5000000 gives 0x1234.
    frame.offset = "0x" + juce::String::toHexString((juce::int64)offset);
    frame.description = juce::String(info.dli_sname != nullptr ? info.dli_sname : "?") + " in " +
                        juce::File(frame.object).getFileName();
    return frame;
}

/** Function and source line of every frame through addr2line, one run per binary: JUCE's code and ours
    are built with hidden visibility, so the dynamic symbol table alone names almost nothing. */
void symbolise(std::vector<Frame>& frames)
{
    std::map<juce::String, std::vector<size_t>> framesPerObject;
    for (size_t index = 0; index < frames.size(); ++index)
        if (frames[index].object.isNotEmpty())
            framesPerObject[frames[index].object].push_back(index);

    for (const auto& [object, indices] : framesPerObject)
    {
        // -f puts a function line before each source line, so the answer holds two lines per
        // address, in the order the offsets were given.
        juce::StringArray command{"addr2line", "-C", "-f", "-e", object};
        for (const auto index : indices)
            command.add(frames[index].offset);

        juce::ChildProcess process;
        if (!process.start(command, juce::ChildProcess::wantStdOut))
            continue;

        juce::StringArray lines;
        lines.addLines(process.readAllProcessOutput());
        // Three frames need six lines; with fewer, answers cannot be paired with frames, so this
        // binary keeps the names from dladdr.
        if (lines.size() < 2 * (int)indices.size())
            continue;

        for (size_t i = 0; i < indices.size(); ++i)
        {
            const auto& function = lines[(int)(2 * i)];
            const auto& where = lines[(int)(2 * i + 1)];
            if (function != "??")
                frames[indices[i]].description = function + "  (" + where + ")";
        }
    }
}
} // namespace

AudioThreadMonitor::Counts AudioThreadMonitor::counts()
{
    Counts result;
    for (int hook = 0; hook < KELO_RT_HOOK_COUNT; ++hook)
    {
        const long n = kelo_rt_count(hook);
        switch (kelo_rt_hook_category(hook))
        {
        case KELO_RT_ALLOCATION:
            result.allocations += n;
            break;
        case KELO_RT_DEALLOCATION:
            result.deallocations += n;
            break;
        case KELO_RT_LOCK:
            result.locks += n;
            break;
        case KELO_RT_WAIT:
            result.waits += n;
            break;
        // A category not named above lands here, so total() still includes it.
        default:
            result.systemCalls += n;
            break;
        }
    }
    return result;
}

std::string AudioThreadMonitor::report()
{
    std::ostringstream out;
    for (int hook = 0; hook < KELO_RT_HOOK_COUNT; ++hook)
        if (const long n = kelo_rt_count(hook); n > 0)
            out << kelo_rt_hook_name(hook) << ": " << n << "\n";

    // The first two frames are the stack capture and the counting call.
    constexpr int hookFrames = 2;
    std::vector<Frame> frames;
    std::vector<size_t> firstFrameOfTrace;
    for (int index = 0; index < kelo_rt_num_traces(); ++index)
    {
        void* const* addresses = nullptr;
        const int depth = kelo_rt_trace_frames(index, &addresses);
        firstFrameOfTrace.push_back(frames.size());
        for (int frame = hookFrames; frame < depth; ++frame)
            frames.push_back(describe(addresses[frame]));
    }
    // The extra end entry closes the last trace: depths 5 and 4 lose two hook frames each and give
    // 0, 3, 5, so trace 1 is frames 3 and 4.
    firstFrameOfTrace.push_back(frames.size());
    // One call for all traces runs addr2line once per binary; it edits the frames in place, so the
    // boundaries above still hold.
    symbolise(frames);

    for (int index = 0; index < kelo_rt_num_traces(); ++index)
    {
        out << "\n#" << index << " " << kelo_rt_hook_name(kelo_rt_trace_hook(index)) << ", "
            << kelo_rt_trace_hits(index) << " time(s), from:\n";
        for (auto frame = firstFrameOfTrace[(size_t)index]; frame < firstFrameOfTrace[(size_t)index + 1];
             ++frame)
            out << "    " << frames[frame].description << "\n";
    }
    return out.str();
}

} // namespace kelotest
