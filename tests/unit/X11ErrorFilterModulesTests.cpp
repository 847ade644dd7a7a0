// Two plug-ins built on the framework, each with its own copy of the X error filter, in one host.
#include "X11AtomGuard.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

// After the headers above: X11's macros clash with theirs.
#include "support/RecordingErrorHandler.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#if defined(KELO_FILTER_MODULE_A) && defined(KELO_FILTER_MODULE_B)

namespace
{
using HostErrorHandler = kelotest::RecordingErrorHandler;
// A reference, not a copy: clearing it has to empty the same list that errors() hands out.
std::vector<Display*>& hostErrors = HostErrorHandler::errors();

void raiseError(Display* display)
{
    HostErrorHandler::raiseErrorOn(display);
}

/** One plug-in module, loaded as a host loads one. */
class Module
{
public:
    explicit Module(std::string pathToUse) : path(std::move(pathToUse)) {}
    // Covers a test that stops early: its instances still end before the library goes.
    ~Module() { unload(); }

    // A failed ASSERT returns from this function only, so a caller that goes on to use the module
    // has to check for the failure itself.
    void load()
    {
        ASSERT_EQ(handle, nullptr);
        // RTLD_LOCAL keeps each module's symbols out of the global scope, so two modules that
        // export the same names stay apart. RTLD_NOW resolves undefined functions here, so a
        // missing one gives a null handle instead of a crash at its first call.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        create = reinterpret_cast<void* (*)()>(dlsym(handle, "filterModuleCreateInstance"));
        destroy = reinterpret_cast<void (*)(void*)>(dlsym(handle, "filterModuleDestroyInstance"));
        connection = reinterpret_cast<void* (*)(void*)>(dlsym(handle, "filterModuleConnection"));
        errorCount = reinterpret_cast<unsigned long (*)(void*)>(dlsym(handle, "filterModuleErrorCount"));
        entryCount = reinterpret_cast<unsigned long (*)()>(dlsym(handle, "filterModuleEntryCount"));
        ASSERT_TRUE(create && destroy && connection && errorCount && entryCount);
    }

    void unload()
    {
        // Instances go first, because destroy points into the library and can't be called once
        // dlclose has unmapped it.
        while (!instances.empty())
            endInstance();
        if (handle != nullptr)
            dlclose(handle);
        // Null lets load() run again and makes a second unload() do nothing, as when a sequence,
        // TearDown and the destructor each call it. The function pointers keep their old values,
        // so they may only be called while handle is set.
        handle = nullptr;
    }

    bool isLoaded() const { return handle != nullptr; }

    void newInstance() { instances.push_back(create()); }

    // Ends the newest instance, and needs at least one: back() on an empty vector is undefined.
    void endInstance()
    {
        destroy(instances.back());
        instances.pop_back();
    }

    /** The connection of its newest instance, or null without one. */
    Display* display() const
    {
        return instances.empty() ? nullptr : static_cast<Display*>(connection(instances.back()));
    }

    // Needs a loaded module, and an instance for display() to be non-null; checkErrors() asks
    // hasInstances() first.
    unsigned long errorsTaken() const { return errorCount(display()); }
    // An unloaded module counts as 0, so the difference between two readings is 0 too and
    // checkErrors() needs no special case for it.
    unsigned long entries() const { return isLoaded() ? entryCount() : 0; }
    bool hasInstances() const { return !instances.empty(); }

private:
    std::string path;
    void* handle = nullptr;
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
    void* (*connection)(void*) = nullptr;
    unsigned long (*errorCount)(void*) = nullptr;
    unsigned long (*entryCount)() = nullptr;
    std::vector<void*> instances;
};

enum class Action
{
    create,
    end,
    unload,
    load
};

struct Step
{
    char module; // 'A' or 'B'
    Action action;
};

struct Sequence
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<Step> steps;
};

// The text lives in one static string, so the pointer is good only until the next call. For {'A',
// Action::unload} it gives "A: unload".
const char* describe(const Step& step)
{
    static std::string text;
    static const std::map<Action, const char*> names{{Action::create, "new instance"},
                                                     {Action::end, "end instance"},
                                                     {Action::unload, "unload"},
                                                     {Action::load, "load"}};
    text = std::string(1, step.module) + ": " + names.at(step.action);
    return text.c_str();
}

// Each sequence starts with both modules loaded and no instances, and has to end every instance it
// creates, since the test's last check relies on that. An end needs a live instance of that
// module, a load needs it unloaded.
const std::vector<Sequence> sequences{
    // A leaves while B is above it, then comes back on top of B.
    {"ComesBackAboveTheOther",
     {{'A', Action::create},
      {'B', Action::create},
      {'A', Action::end},
      {'A', Action::create},
      {'A', Action::end},
      {'B', Action::end}}},
    {"Alternating",
     {{'A', Action::create},
      {'B', Action::create},
      {'A', Action::end},
      {'B', Action::end},
      {'B', Action::create},
      {'A', Action::create},
      {'B', Action::end},
      {'B', Action::create},
      {'A', Action::end},
      {'A', Action::create},
      {'B', Action::end},
      {'A', Action::end}}},
    {"TheLaterEndsFirst",
     {{'A', Action::create}, {'B', Action::create}, {'B', Action::end}, {'A', Action::end}}},
    {"SeveralInstancesEach",
     {{'A', Action::create},
      {'B', Action::create},
      {'A', Action::create},
      {'B', Action::create},
      {'A', Action::end},
      {'A', Action::end},
      {'A', Action::create},
      {'B', Action::end},
      {'B', Action::end},
      {'A', Action::end}}},
    {"OneUnloadedWhileTheOtherLives",
     {{'A', Action::create},
      {'B', Action::create},
      {'A', Action::end},
      {'A', Action::unload},
      {'A', Action::load},
      {'A', Action::create},
      {'B', Action::end},
      {'B', Action::unload},
      {'B', Action::load},
      {'B', Action::create},
      {'A', Action::end},
      {'A', Action::unload},
      {'B', Action::end}}},
};

class X11ErrorFilterModules : public ::testing::TestWithParam<Sequence>
{
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp but TearDown still runs, which is why it has to cope with a null
        // hostDisplay and an empty host.
        if (!kelotest::X11AtomGuard::isDisplayAvailable())
            GTEST_SKIP() << "no display";
        hostDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(hostDisplay, nullptr);
        // The host's handler comes before the modules, so their filters meet it as the earlier
        // one.
        host = std::make_unique<HostErrorHandler>();
        a.load();
        b.load();
    }

    void TearDown() override
    {
        // The modules go before the host's handler, so no instance outlives it.
        a.unload();
        b.unload();
        host.reset();
        if (hostDisplay != nullptr)
            XCloseDisplay(hostDisplay);
    }

    Module& module(char name) { return name == 'A' ? a : b; }

    /** Raises an error on the host's connection and on each module's own: each goes where it
        belongs, and no handler is entered twice for one error. */
    void checkErrors(const std::string& where)
    {
        const auto entriesA = a.entries();
        const auto entriesB = b.entries();
        hostErrors.clear();
        raiseError(hostDisplay);
        // Comparing the whole list checks the count and the connection together: a lost, doubled
        // or foreign error all fail.
        EXPECT_EQ(hostErrors, std::vector<Display*>{hostDisplay}) << where << ": the host's own error";
        // At most one, not exactly one, because a module without an instance needn't be entered. A
        // count going from 7 to 8 passes, 7 to 9 fails.
        EXPECT_LE(a.entries() - entriesA, 1u) << where << ": A entered twice for the host's error";
        EXPECT_LE(b.entries() - entriesB, 1u) << where << ": B entered twice for the host's error";

        for (auto* m : {&a, &b})
        {
            // Without an instance there is no connection to raise an error on, and the module may
            // even be unloaded.
            if (!m->hasInstances())
                continue;
            const auto taken = m->errorsTaken();
            const auto before1 = a.entries();
            const auto before2 = b.entries();
            hostErrors.clear();
            raiseError(m->display());
            EXPECT_TRUE(hostErrors.empty()) << where << ": a plug-in's error reached the host";
            EXPECT_EQ(m->errorsTaken(), taken + 1) << where << ": its own filter took it";
            EXPECT_LE(a.entries() - before1, 1u) << where;
            EXPECT_LE(b.entries() - before2, 1u) << where;
        }
    }

    Module a{KELO_FILTER_MODULE_A};
    Module b{KELO_FILTER_MODULE_B};
    Display* hostDisplay = nullptr;
    std::unique_ptr<HostErrorHandler> host;
};
} // namespace

TEST_P(X11ErrorFilterModules, EveryErrorGoesWhereItBelongsOnce)
{
    checkErrors("before any instance");
    for (const auto& step : GetParam().steps)
    {
        auto& m = module(step.module);
        switch (step.action)
        {
        case Action::create:
            m.newInstance();
            break;
        case Action::end:
            m.endInstance();
            break;
        case Action::unload:
            m.unload();
            break;
        case Action::load:
            m.load();
            break;
        }
        checkErrors(describe(step));
        // Stops before a later step could call through function pointers that a failed load()
        // never set.
        if (::testing::Test::HasFatalFailure())
            return;
    }

    // Every instance has gone: the host's handler is back, or reached once through what is left.
    if (HostErrorHandler::current() != &HostErrorHandler::handle)
    {
        hostErrors.clear();
        raiseError(hostDisplay);
        EXPECT_EQ(hostErrors.size(), 1u);
    }
}

// The lambda puts the sequence's name at the end of the test's name, as in
// Sequences/X11ErrorFilterModules.EveryErrorGoesWhereItBelongsOnce/Alternating.
INSTANTIATE_TEST_SUITE_P(Sequences, X11ErrorFilterModules, ::testing::ValuesIn(sequences),
                         [](const ::testing::TestParamInfo<Sequence>& param) { return param.param.name; });

// A plain TEST_F on the parameterised fixture: it runs once and mustn't call GetParam(), which has
// no value here.
TEST_F(X11ErrorFilterModules, AHandlerThatPassesNothingOnIsOvertakenWhenTheNextInstanceOpens)
{
    a.newInstance();
    b.newInstance();

    // A toolkit that starts late installs its own handler and passes nothing on.
    static std::vector<Display*> lateErrors;
    // The list is static because a lambda has to be captureless to convert to XErrorHandler. It
    // therefore outlives the test and needs clearing when tests are repeated in one process.
    lateErrors.clear();
    const XErrorHandler late = [](Display* display, XErrorEvent*)
    {
        lateErrors.push_back(display);
        return 0;
    };
    XSetErrorHandler(late);

    // Only A opens an instance here, so only A's errors are checked until B opens one as well.
    a.newInstance(); // an editor of A opens
    hostErrors.clear();
    raiseError(a.display());
    EXPECT_TRUE(lateErrors.empty()) << "A's error reached the late handler";
    raiseError(hostDisplay);
    EXPECT_EQ(lateErrors, std::vector<Display*>{hostDisplay}) << "the host's own error, once";

    b.newInstance(); // and one of B
    // The host's error from the previous round is still in the list and would fail the check for
    // an empty one.
    lateErrors.clear();
    raiseError(a.display());
    raiseError(b.display());
    EXPECT_TRUE(lateErrors.empty()) << "a plug-in's error reached the late handler";
    raiseError(hostDisplay);
    EXPECT_EQ(lateErrors, std::vector<Display*>{hostDisplay}) << "the host's own error, once";
    // Last cleared before A's first error, so this covers all five errors raised since then.
    EXPECT_TRUE(hostErrors.empty()) << "the late handler passes nothing on to the earlier one";
}

#endif
