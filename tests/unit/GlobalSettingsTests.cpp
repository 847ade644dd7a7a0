/*
 * Checks that settings are shared by everyone who holds them within a process and kept in a file
 * below the user's data folder. Several tests open holders in an inner block, let the block end so
 * that the last holder saves, then read the file or open a new holder. The file is a JUCE
 * properties file whose "settings" value is itself XML text, so reading it back takes two parses.
 * The last two tests steer folder lookup through environment variables instead of a scoped root.
 */
#include "engine/state/KeloIdentity.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/SharedInstance.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using kelotest::ScopedDataRoot;
using ov::pluginCore::PluginGlobalSettings;

namespace
{
const ov::pluginCore::ProductIdentity& kelo()
{
    static const auto identity = ov::kelo::createKeloIdentity();
    return identity;
}

juce::String storedSettingsText(const juce::File& file)
{
    // Opened with the options the settings class itself uses, so both read the same format. A
    // missing value comes back as an empty string, which then fails to parse as XML.
    juce::PropertiesFile properties(file, PluginGlobalSettings::makeGlobalSettingsOptions(kelo()));
    return properties.getValue("settings");
}

// Counts constructions and living objects. The counters are atomic because whichever thread asks
// first may run the constructor.
struct Counted
{
    Counted()
    {
        ++made;
        ++alive;
    }
    ~Counted() { --alive; }
    static inline std::atomic<int> made{0};
    static inline std::atomic<int> alive{0};
};
} // namespace

TEST(SharedInstance, OneObjectWhileHeldAndANewOneAfterwards)
{
    // Statics outlive the test: a repeated run in the same process would otherwise start with made
    // at 2.
    Counted::made = 0;
    Counted::alive = 0;
    // Sized before the threads start, so each thread writes its own slot and the vector never
    // moves.
    std::vector<std::shared_ptr<Counted>> holders(8);
    std::vector<std::thread> threads;
    for (auto& holder : holders)
        threads.emplace_back([&holder] { holder = ov::pluginCore::getSharedInstance<Counted>(); });
    for (auto& thread : threads)
        thread.join();

    // The slots keep their pointers, so the object can't die between two calls and be made again.
    EXPECT_EQ(Counted::made.load(), 1);
    for (const auto& holder : holders)
        EXPECT_EQ(holder, holders.front());

    // Drops the last owners. A strong reference kept elsewhere would leave alive at 1, and the
    // next call would not raise made to 2.
    holders.clear();
    EXPECT_EQ(Counted::alive.load(), 0);
    auto again = ov::pluginCore::getSharedInstance<Counted>();
    EXPECT_EQ(Counted::made.load(), 2);
    EXPECT_EQ(Counted::alive.load(), 1);
}

TEST(GlobalSettings, FileLivesInTheUserFolderBelowMakerAndProduct)
{
    ScopedDataRoot root;
    EXPECT_EQ(PluginGlobalSettings::getSettingsFile(kelo()), root.settingsFile());
}

TEST(GlobalSettings, SharedByHoldersAndWrittenWhenTheLastGoes)
{
    ScopedDataRoot root;
    {
        PluginGlobalSettings first(kelo());
        PluginGlobalSettings second(kelo());
        first.setProperty("defaultWidth", 900);
        // Nothing is on disk yet, so 900 can only come through the shared state; -1 would mean
        // separate copies.
        EXPECT_EQ((int)second.getProperty("defaultWidth", -1), 900);

        {
            PluginGlobalSettings third(kelo());
        }
        EXPECT_FALSE(root.settingsFile().exists()) << "nothing is written while holders remain";
    }

    ASSERT_TRUE(root.settingsFile().existsAsFile());
    const auto text = storedSettingsText(root.settingsFile());
    const auto stored = juce::parseXML(text);
    ASSERT_NE(stored, nullptr) << text;
    EXPECT_EQ(stored->getTagName(), "settings");
    EXPECT_EQ(stored->getIntAttribute("defaultWidth"), 900);

    // All earlier holders are gone, so this one must load the file. Declared after root, it is
    // also destroyed before it.
    PluginGlobalSettings later(kelo());
    EXPECT_EQ((int)later.getProperty("defaultWidth", -1), 900);
}

TEST(GlobalSettings, UnchangedSettingsDoNotRewriteTheFile)
{
    ScopedDataRoot root;
    {
        PluginGlobalSettings settings(kelo());
        settings.setProperty("preferedMap", 5);
    }
    const auto file = root.settingsFile();
    ASSERT_TRUE(file.existsAsFile());
    // An hour back, so that a rewrite shows as a jump of about 3600 seconds; otherwise one within
    // the same second would go unnoticed.
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
    ASSERT_TRUE(file.setLastModificationTime(past));
    {
        PluginGlobalSettings settings(kelo());
        EXPECT_EQ((int)settings.getProperty("preferedMap", 0), 5);
        // Setting the value already stored must not count as a change.
        settings.setProperty("preferedMap", 5);
    }
    // Compared in whole seconds, since a file time may not keep milliseconds.
    EXPECT_EQ(file.getLastModificationTime().toMilliseconds() / 1000, past.toMilliseconds() / 1000);
}

TEST(GlobalSettings, CorruptFileGivesDefaultsAndIsReplaced)
{
    ScopedDataRoot root;
    const auto file = root.settingsFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());

    // Three kinds of damage: no XML at all, a sound container whose inner text decodes to
    // "<broken", and a container cut off before its closing tag.
    for (const char* corrupt :
         {"not xml at all", "<PROPERTIES><VALUE name=\"settings\" val=\"&lt;broken\"/></PROPERTIES>",
          "<PROPERTIES><VALUE name=\"other\" val=\"1\"/>"})
    {
        ASSERT_TRUE(file.replaceWithText(corrupt));
        {
            PluginGlobalSettings settings(kelo());
            EXPECT_EQ(settings.getTree().getNumProperties(), 0) << corrupt;
            EXPECT_EQ(settings.getProperty("checkForUpdates", "1").toString(), "1");
            // A real change, so that closing the scope has something to write over the damaged
            // file.
            settings.setProperty("lastExportFile", "/tmp/a.png");
        }
        const auto stored = juce::parseXML(storedSettingsText(file));
        ASSERT_NE(stored, nullptr) << corrupt;
        EXPECT_EQ(stored->getStringAttribute("lastExportFile"), "/tmp/a.png");
    }
}

TEST(GlobalSettings, NoUsableFolderMeansNothingIsWritten)
{
    ov::platform::SystemFolders::setRootOverride({});
    kelotest::ScopedEnvironment noOverride(ov::platform::SystemFolders::rootOverrideVariable, nullptr);
    kelotest::ScopedEnvironment noHome("HOME", "");
    kelotest::ScopedEnvironment noConfig("XDG_CONFIG_HOME", nullptr);
    // The XDG rules accept absolute paths only, so a relative one must count as unset.
    kelotest::ScopedEnvironment noData("XDG_DATA_HOME", "relative/path");

    EXPECT_EQ(ov::platform::SystemFolders::getUserApplicationDataFolder(), juce::File());
    EXPECT_EQ(ov::platform::SystemFolders::getCommonApplicationDataFolder(), juce::File());
    EXPECT_EQ(PluginGlobalSettings::getSettingsFile(kelo()), juce::File());
    {
        PluginGlobalSettings settings(kelo());
        settings.setProperty("defaultHeight", 400);
    }
    // A name appended to an empty folder could end up directly below the file system root.
    EXPECT_FALSE(juce::File("/Orvane").exists());
    EXPECT_FALSE(juce::File("/Kelo.settings").exists());
}

TEST(GlobalSettings, XdgFoldersAreUsedWhenAbsolute)
{
    ov::platform::SystemFolders::setRootOverride({});
    kelotest::ScopedEnvironment noOverride(ov::platform::SystemFolders::rootOverrideVariable, nullptr);
    kelotest::ScopedEnvironment config("XDG_CONFIG_HOME", "/srv/conf");
    kelotest::ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(ov::platform::SystemFolders::getUserApplicationDataFolder(), juce::File("/srv/conf"));
    EXPECT_EQ(ov::platform::SystemFolders::getCommonApplicationDataFolder(), juce::File("/srv/data"));

    // These overlay the absolute values above: the relative "conf" is passed over for .config
    // below HOME, and the unset data folder falls back to .local/share.
    kelotest::ScopedEnvironment home("HOME", "/home/someone");
    kelotest::ScopedEnvironment relativeConfig("XDG_CONFIG_HOME", "conf");
    kelotest::ScopedEnvironment noData("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(ov::platform::SystemFolders::getUserApplicationDataFolder(),
              juce::File("/home/someone/.config"));
    EXPECT_EQ(ov::platform::SystemFolders::getCommonApplicationDataFolder(),
              juce::File("/home/someone/.local/share"));
}
