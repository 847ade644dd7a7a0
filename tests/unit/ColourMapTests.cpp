/*
 * Pins down the colours of the catalogue and what is derived from them: the list of entries per
 * map, the linear gradient and the 256-entry table from which ColourMap picks a colour for a
 * level. The expected values come from the stops and samples written out in listedMaps, from text
 * tables below KELO_SOURCE_DIR and from formulas worked out in the tests. Colours are mostly
 * compared as packed ARGB words. The index decides what a loop may expect: 0 is a gray ramp of
 * 2560 entries, 1 to 8 have ten stops, and 9 upwards have 256 entries. The last test writes a
 * picture sheet for people to look at.
 */
#include "engine/colour/ColourMap.h"
#include "engine/colour/ColourMaps.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <limits>

using namespace ov::kelo;

namespace
{
// One row of reference data. The index is written out because the table has no row for map 0,
// whose ramp has a test of its own.
struct ListedMap
{
    int index;
    const char* name;
    const char* entries; // ten stops in full, or the entries 0, 32, ..., 224, 255
};

// The catalogue as published with the product: stops of the gradient maps, sampled entries of the rest.
const ListedMap listedMaps[] = {
    {1, "cubehelix",
     "FF000000 FF1A1834 FF15454E FF2B6F39 FF747A32 FFC1796F FFD38FC5 FFC2C1F2 FFCEEBEF FFFFFFFF"},
    {2, "viridis",
     "FF440154 FF472777 FF3E4989 FF30678D FF25828E FF1E9D88 FF35B778 FF6DCE58 FFB5DD2B FFFDE724"},
    {3, "plasma",
     "FF0C0786 FF45039E FF7200A8 FF9B179E FFBC3685 FFD7576B FFEC7853 FFFA9F3A FFFCC926 FFEFF821"},
    {4, "inferno",
     "FF000003 FF1A0B40 FF4A0B6A FF781C6D FFA42C60 FFCF4446 FFED6825 FFFB9B06 FFF7D13C FFFCFEA4"},
    {5, "magma", "FF000003 FF170F3C FF430F75 FF711F81 FF9E2E7E FFCD3F70 FFF0605D FFFD9567 FFFEC98D FFFBFCBF"},
    {6, "cividis",
     "FF00224D FF11356F FF3A486B FF575D6D FF6F7073 FF898678 FFA59B73 FFC3B368 FFE1CC54 FFFDE737"},
    {7, "rocket",
     "FF020419 FF291535 FF541D4E FF831E5A FFB31657 FFDC2C45 FFF05F43 FFF5936A FFF6C09F FFFAEADC"},
    {8, "mako", "FF0B0305 FF27182E FF3B2E5C FF3F488E FF36699F FF338AA6 FF38A9AC FF55C9AC FFA1DFB9 FFDEF4E4"},
    {9, "turbo", "FF30123B FF466BE3 FF28BCEB FF32F298 FFA4FC3C FFEECF3A FFFB7E21 FFD02F05 FF7A0403"},
    {10, "amber", "FF000000 FF231215 FF502528 FF7D352E FFA64C27 FFC56E1E FFDD9622 FFEEC337 FFFBF357"},
    {11, "amethyst", "FF000000 FF201428 FF472665 FF6E2AB8 FF745CE1 FF7D8ED6 FF9AB7D5 FFC5DDDF FFFFFFFF"},
    {12, "apple", "FF000000 FF2E0B14 FF69051D FF912A05 FF9F5F06 FF9D922E FF8AC46D FFB6E4C4 FFFFFFFF"},
    {13, "arctic", "FF000000 FF171925 FF2F3657 FF3D5292 FF3176C6 FF539BC9 FF8BBCD0 FFC5DDE1 FFFFFFFF"},
    {14, "bubblegum", "FF072238 FF282F6B FF532FA2 FF8325C4 FFAE2DC6 FFD148B6 FFE86EA4 FFF496A0 FFFCBDA6"},
    {15, "chroma", "FF000000 FF0D0F54 FF590274 FF980456 FFBA441E FFB48802 FF7CC93C FF88F0B7 FFFFFFFF"},
    {16, "cosmic", "FF000000 FF1D1028 FF421A6C FF6004CD FF4B56E5 FF2C88DB FF17B1D7 FF03D9D6 FF5FFDD0"},
    {17, "dusk", "FF000000 FF081626 FF113534 FF394D33 FF6C5E27 FFA66725 FFE06C41 FFF2908B FFF1BFCA"},
    {18, "eclipse", "FF000000 FF121826 FF0F3956 FF255961 FF567269 FF858C6E FFBEA36A FFEDC358 FFFEF255"},
    {19, "ember", "FF000000 FF1E1123 FF501A3E FF861545 FFBA0D34 FFDB4217 FFEC7801 FFF4AC17 FFF1E13E"},
    {20, "emerald", "FF000000 FF11190F FF23371D FF2F5627 FF2E772F FF0B9951 FF29B884 FF52D7B9 FF77F7EE"},
    {21, "fall", "FF24051D FF550142 FF7F1A3B FF9F3D2B FFB86315 FFC48F05 FFC2BD5E FFD8DFB8 FFFFFFFF"},
    {22, "flamingo", "FF000000 FF2A1107 FF5F1E0F FF991722 FFCD0C5A FFE0579E FFE397C7 FFEACEE4 FFFFFFFF"},
    {23, "freeze", "FF000000 FF1B162A FF382E69 FF4746B9 FF2572E0 FF2D9ED9 FF6FC2D6 FFBBE0E1 FFFFFFFF"},
    {24, "gem", "FF410206 FF620334 FF79136F FF8829B0 FF884CE8 FF737BFE FF56A5FC FF3BC9F7 FF44E9EE"},
    {25, "ghostlight", "FF000000 FF181529 FF43265C FF654260 FF7B6566 FF8C896D FF98B270 FFAEDB5D FFFEF255"},
    {26, "gothic", "FF000000 FF171731 FF3C2482 FF7805C9 FFAD31C5 FFCA69B8 FFC8A3DC FFD0D6F7 FFFFFFFF"},
    {27, "horizon", "FF0D340B FF054F3A FF176668 FF327C9A FF5A8FD1 FF949FF8 FFC3B9F4 FFE3DBF2 FFFFFFFF"},
    {28, "jungle", "FF000000 FF0B1E15 FF0D4224 FF046524 FF2C8706 FF749F3F FFA4BC80 FFD1DBC2 FFFFFFFF"},
    {29, "lavender", "FF000000 FF22071F FF47025F FF4A2F8F FF3B5C92 FF327E90 FF219F8B FF20C174 FF77DB46"},
    {30, "lilac", "FF000000 FF001928 FF1E2D6C FF593B84 FF82537C FFA27272 FFB2996D FFB1C772 FF92FB7A"},
    {31, "neon", "FFA70C03 FFBB0F60 FFC60EBE FFB057F7 FF838FFD FF43B7ED FF0CD5CA FF44ED94 FF8EFE15"},
    {32, "nuclear", "FF000000 FF14180D FF27361F FF32552F FF36753B FF329744 FF2FBB43 FF58DD34 FF97FC1A"},
    {33, "ocean", "FF1C0041 FF262864 FF254A7E FF276B8F FF388B9C FF59ABA7 FF90C7B6 FFCBE1D7 FFFFFFFF"},
    {34, "pepper", "FF3E0517 FF660117 FF7F2109 FF8E4401 FF966507 FF97871A FF90A92A FF7ACF2F FF2DF617"},
    {35, "rainforest", "FF000000 FF2B0437 FF3A2090 FF055C86 FF0E8474 FF49A74A FFB8B91A FFF6CF98 FFFFFFFF"},
    {36, "sapphire", "FF000000 FF15161F FF2C304A FF41487B FF4E62B2 FF5C85BD FF76A6C7 FF92C8D6 FFADEDE8"},
    {37, "savanna", "FF000000 FF071C29 FF0B4039 FF345F35 FF6E7821 FFB2890A FFE3A15E FFF0CFB7 FFFFFFFF"},
    {38, "sepia", "FF000000 FF1D151E FF442A3F FF6C3F52 FF905A5B FFAC7A67 FFBFA180 FFD0CAA9 FFE4F4DA"},
    {39, "sunburst", "FF000000 FF290F20 FF601634 FF9A102F FFCB270D FFDC6A22 FFE0A360 FFE3D6B0 FFFFFFFF"},
    {40, "swamp", "FF000000 FF171828 FF1C3C4E FF156061 FF178467 FF44A761 FF95C07C FFCCDDBF FFFFFFFF"},
    {41, "torch", "FF000000 FF031A39 FF2C2497 FF6B3D90 FFA45087 FFDF616A FFFF8F4F FFF5CFA0 FFFFFFFF"},
    {42, "toxic", "FF000000 FF19122B FF202F62 FF1B5367 FF197569 FF05985F FF36BA38 FF9CD03C FFD9E691"},
    {43, "tree", "FF000000 FF200F07 FF472305 FF59420C FF5D642F FF59864F FF3FAC60 FF24D24F FF37F611"},
    {44, "tropical", "FF900EA5 FFB70681 FFD2264F FFD95624 FFCF8203 FFB3AB23 FF7CD160 FF2CECB0 FF44FCFC"},
    {45, "voltage", "FF000000 FF280F22 FF59145C FF7E18AE FF8252E5 FF738AFD FF7BBBF7 FFBDDEF0 FFFFFFFF"},
};

// The positions of the nine words in a sampled map's row, in the same order. The last step is 31
// instead of 32, because the table ends at entry 255.
const int sampledEntries[] = {0, 32, 64, 96, 128, 160, 192, 224, 255};

// Parsed as 64 bits because a word such as FF440154 is larger than the largest signed 32-bit
// number. The cast then keeps all eight digits.
juce::uint32 parseArgb(const juce::String& hex)
{
    return (juce::uint32)hex.getHexValue64();
}

// Every single space ends a token. A doubled space in the reference text would add an empty entry,
// which the size checks of the callers would report.
juce::StringArray splitEntries(const char* text)
{
    return juce::StringArray::fromTokens(text, " ", "");
}

// KELO_SOURCE_DIR has to be defined by the build as a string holding an absolute path, since
// juce::File expects one.
juce::File publishedTableFolder()
{
    return juce::File(KELO_SOURCE_DIR).getChildFile("resources/colourmaps/data");
}

/** A published table: one #RRGGBB line per entry. */
juce::Array<juce::uint32> readPublishedTable(const juce::String& name)
{
    // A file that cannot be read yields no text, hence no lines and an empty array. The caller
    // notices this when it compares the size with 256.
    juce::StringArray lines;
    lines.addLines(publishedTableFolder().getChildFile(name + ".txt").loadFileAsString());
    lines.trim();
    lines.removeEmptyStrings();
    juce::Array<juce::uint32> values;
    // The files hold no alpha, so full opacity is added to make the values comparable with
    // getARGB(): a line #30123B becomes 0xFF30123B.
    for (const auto& line : lines)
        values.add(0xFF000000u | (juce::uint32)line.trimCharactersAtStart("#").getHexValue32());
    return values;
}

// Shift 24 selects alpha, 16 red, 8 green and 0 blue: channel(0xFF440154, 16) is 0x44 = 68. The
// result is a signed int, so callers can subtract two channels and get a negative number.
int channel(juce::uint32 argb, int shift)
{
    return (int)((argb >> shift) & 0xFFu);
}

juce::uint32 argbOf(const juce::Colour& c)
{
    return c.getARGB();
}
} // namespace

//==============================================================================
TEST(ColourMapCatalogue, NamesAndSizes)
{
    const juce::StringArray expected{
        "gray",    "cubehelix",  "viridis", "plasma",     "inferno",  "magma",    "cividis",   "rocket",
        "mako",    "turbo",      "amber",   "amethyst",   "apple",    "arctic",   "bubblegum", "chroma",
        "cosmic",  "dusk",       "eclipse", "ember",      "emerald",  "fall",     "flamingo",  "freeze",
        "gem",     "ghostlight", "gothic",  "horizon",    "jungle",   "lavender", "lilac",     "neon",
        "nuclear", "ocean",      "pepper",  "rainforest", "sapphire", "savanna",  "sepia",     "sunburst",
        "swamp",   "torch",      "toxic",   "tree",       "tropical", "voltage"};
    const auto names = getColourMapNames();
    ASSERT_EQ(names.size(), numColourMaps);
    // The order matters as much as the names, because the position is the index that the chooser
    // stores in its parameter. Inserting a map in the middle would change the meaning of stored
    // values.
    EXPECT_EQ(names, expected);

    for (int i = 0; i < numColourMaps; ++i)
    {
        SCOPED_TRACE(names[i]);
        // Gray has 2560 entries, maps 1 to 8 have their ten stops and the others 256 entries. The
        // tests below rely on this split when they choose where their loops start.
        const int expectedSize = i == 0 ? 2560 : (i <= 8 ? 10 : 256);
        const auto colours = getColourMapColours(i);
        ASSERT_EQ(colours.size(), expectedSize);
        for (const auto& c : colours)
            ASSERT_TRUE(c.isOpaque());
    }
}

TEST(ColourMapCatalogue, MatchesTheListedEntries)
{
    const auto names = getColourMapNames();
    for (const auto& listed : listedMaps)
    {
        SCOPED_TRACE(listed.name);
        EXPECT_EQ(names[listed.index], listed.name);
        const auto colours = getColourMapColours(listed.index);
        const auto entries = splitEntries(listed.entries);
        // The number of colours decides how the row is read. Ten colours are compared one by one
        // with ten words; otherwise word k belongs to entry sampledEntries[k], so that word 8 is
        // compared with entry 255.
        if (colours.size() == 10)
        {
            ASSERT_EQ(entries.size(), 10);
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(argbOf(colours[k]), parseArgb(entries[k])) << "stop " << k;
        }
        else
        {
            // An ASSERT and not an EXPECT, since the loop below indexes both the words and
            // sampledEntries up to 8.
            ASSERT_EQ(entries.size(), 9);
            for (int k = 0; k < 9; ++k)
                EXPECT_EQ(argbOf(colours[sampledEntries[k]]), parseArgb(entries[k]))
                    << "entry " << sampledEntries[k];
        }
    }
}

TEST(ColourMapCatalogue, EqualsThePublishedTablesEntryByEntry)
{
    // The reference data must be there: a missing folder is a failure, not a skip.
    ASSERT_TRUE(publishedTableFolder().isDirectory()) << publishedTableFolder().getFullPathName();

    const auto names = getColourMapNames();
    // Starts at the first map with 256 entries. Maps 1 to 8 are already compared in full, stop by
    // stop, with listedMaps.
    for (int i = 9; i < numColourMaps; ++i)
    {
        SCOPED_TRACE(names[i]);
        const auto reference = readPublishedTable(names[i]);
        // Stops here if the file is missing or has the wrong number of lines, before the loop
        // reads 256 values from it.
        ASSERT_EQ(reference.size(), 256);
        const auto colours = getColourMapColours(i);
        ASSERT_EQ(colours.size(), 256);
        for (int k = 0; k < 256; ++k)
            ASSERT_EQ(argbOf(colours[k]), reference[k]) << "entry " << k;
    }
}

TEST(ColourMapCatalogue, SampledMapsAreSmooth)
{
    const auto names = getColourMapNames();
    // Starts one map later than the comparison with the tables, so "turbo" is not held to this
    // limit.
    for (int i = 10; i < numColourMaps; ++i)
    {
        SCOPED_TRACE(names[i]);
        const auto colours = getColourMapColours(i);
        // Starts at 1 because each entry is compared with the one before it. A single wrong or
        // swapped entry would normally show as a jump of more than 12 levels in some channel.
        for (int k = 1; k < colours.size(); ++k)
            for (int shift : {16, 8, 0})
                ASSERT_LE(
                    std::abs(channel(argbOf(colours[k]), shift) - channel(argbOf(colours[k - 1]), shift)), 12)
                    << "entry " << k;
    }
}

TEST(ColourMapCatalogue, GrayIsTheDescribedRamp)
{
    const auto gray = getColourMapColours(0);
    ASSERT_EQ(gray.size(), 2560);

    const char* everySixteenth =
        "FF000000 FF090909 FF1A1919 FF292828 FF373737 FF454545 FF545353 FF626262 FF717171 "
        "FF808080 FF909090 FFA1A0A0 FFB2B1B1 FFC3C3C3 FFD6D6D6 FFEAEAEA FFFFFFFF";
    const auto listed = splitEntries(everySixteenth);
    ASSERT_EQ(listed.size(), 17);
    for (int k = 0; k < listed.size(); ++k)
    {
        // The ramp is sampled at sixteenths of its length, 160 entries apart. The 17th sample
        // would be at 160 * 16 = 2560, one past the end, so it is moved to the last entry, 2559.
        const int entry = juce::jmin(160 * k, 2559);
        EXPECT_EQ(argbOf(gray[entry]), parseArgb(listed[k])) << "entry " << entry;
    }

    // Entry at which red first reaches each level.
    const std::pair<int, int> firstReached[] = {{1, 33},     {10, 164},   {50, 578},  {100, 1133},
                                                {128, 1431}, {200, 2116}, {255, 2556}};
    for (auto [level, entry] : firstReached)
    {
        SCOPED_TRACE(level);
        // Checking both sides fixes the crossing exactly: for level 100, entry 1133 has reached it
        // and entry 1132 has not. Since the loop below shows that red never falls, no earlier
        // entry can have reached the level either.
        EXPECT_GE(gray[entry].getRed(), level);
        EXPECT_LT(gray[entry - 1].getRed(), level);
    }

    for (int k = 0; k < gray.size(); ++k)
    {
        const auto c = gray[k];
        // The ramp is not strictly neutral. Red may be one level above blue, as in FF1A1919, with
        // green equal to one of the two, but the order never turns round.
        ASSERT_TRUE(c.getRed() >= c.getGreen() && c.getGreen() >= c.getBlue()) << "entry " << k;
        ASSERT_LE(c.getRed() - c.getBlue(), 1) << "entry " << k;
        if (k > 0)
        {
            // Non-decreasing, and never more than one level per entry: a smooth ramp.
            const auto p = gray[k - 1];
            for (auto [now, before] : {std::pair<int, int>{c.getRed(), p.getRed()},
                                       {c.getGreen(), p.getGreen()},
                                       {c.getBlue(), p.getBlue()}})
                ASSERT_TRUE(now >= before && now - before <= 1) << "entry " << k;
        }
    }
}

TEST(ColourMapCatalogue, IndicesWithoutAMapMeanGray)
{
    for (int index : {0, 5, 45})
        EXPECT_EQ(normaliseColourMapIndex(index), index);
    // 46 is the first index past the last map, 127 the highest padded choice the chooser test
    // uses, and the two limits of int are the ends of what a caller can pass at all.
    for (int index : {46, 47, 100, 127, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(normaliseColourMapIndex(index), 0);
        EXPECT_EQ(getColourMapColours(index), getColourMapColours(0));

        // The image, the preview and the catalogue agree on the same map.
        const ColourMap map(index);
        // The object reports the index it really uses and not the one it was given, so a caller
        // can read back that it has gray.
        EXPECT_EQ(map.getColourMapIndex(), 0);
        EXPECT_EQ(map.getColours(), ColourMap(0).getColours());
        const auto gradient = createColourMapGradient(index, {0.0f, 0.0f}, {1.0f, 0.0f});
        const auto grayGradient = createColourMapGradient(0, {0.0f, 0.0f}, {1.0f, 0.0f});
        ASSERT_EQ(gradient.getNumColours(), grayGradient.getNumColours());
        // A step of 97 compares 27 of the 2560 gray stops, the last at 2522, which is enough to
        // tell the ramps apart without going through all of them for each index.
        for (int k = 0; k < gradient.getNumColours(); k += 97)
            EXPECT_EQ(gradient.getColour(k), grayGradient.getColour(k));
    }
}

//==============================================================================
TEST(ColourMapGradient, PutsEveryEntryAtItsPosition)
{
    // Neither point lies at the origin and the line is slightly tilted, so swapped, rounded or
    // reset coordinates would be noticed.
    const juce::Point<float> start{3.0f, 7.0f}, end{250.0f, 9.0f};
    for (int i = 0; i < numColourMaps; ++i)
    {
        SCOPED_TRACE(getColourMapNames()[i]);
        const auto colours = getColourMapColours(i);
        const auto gradient = createColourMapGradient(i, start, end);
        EXPECT_FALSE(gradient.isRadial);
        EXPECT_EQ(gradient.point1, start);
        EXPECT_EQ(gradient.point2, end);
        const int n = colours.size();
        ASSERT_EQ(gradient.getNumColours(), n);
        for (int k = 0; k < n; ++k)
        {
            // The entries are spread evenly, with the first at 0 and the last at 1. The second of
            // ten stops is at 1/9, the second of 256 entries at 1/255. The cast to double matters,
            // because an integer division would give 0 for all but the last.
            ASSERT_DOUBLE_EQ(gradient.getColourPosition(k), (double)k / (n - 1)) << "entry " << k;
            ASSERT_EQ(gradient.getColour(k), colours[k]) << "entry " << k;
        }
    }
}

//==============================================================================
TEST(ColourMapTable, CopiesTheSampledMaps)
{
    for (int i = 9; i < numColourMaps; ++i)
    {
        SCOPED_TRACE(getColourMapNames()[i]);
        const ColourMap map(i);
        EXPECT_EQ(map.getColourMapIndex(), i);
        EXPECT_EQ(map.getColours(), getColourMapColours(i));
        // The map offers the same colours twice, as Colour objects and as packed words for lookup.
        // Both have to agree entry by entry.
        for (int k = 0; k < ColourMap::size; ++k)
            ASSERT_EQ(map.getLookupTable()[(size_t)k], argbOf(map.getColours()[k]));
    }
}

TEST(ColourMapTable, InterpolatesTheGradientMapsInRgb)
{
    // Ten stops over 256 entries: stop j lands on entry round(255 j / 9), the entries between are the
    // straight line between the two stops in each channel. The 8-bit tween truncates twice (the step
    // fraction to 1/256, then the product), so it may fall short by up to two levels.
    for (int i = 1; i <= 8; ++i)
    {
        SCOPED_TRACE(getColourMapNames()[i]);
        const auto stops = getColourMapColours(i);
        const ColourMap map(i);
        ASSERT_EQ(map.getColours().size(), 256);
        const auto& table = map.getLookupTable();

        // The stops land on entries 0, 28, 57, 85, 113, 142, 170, 198, 227 and 255. There the
        // colour has to match exactly, because no interpolation is involved.
        for (int j = 0; j < 10; ++j)
            EXPECT_EQ(table[(size_t)std::lround(255.0 * j / 9.0)], argbOf(stops[j])) << "stop " << j;

        auto stopEntry = [](int j) { return (int)std::lround(255.0 * j / 9.0); };
        for (int k = 0; k < 256; ++k)
        {
            // Finds the last stop at or before entry k. For k = 60 that is stop 2 at entry 57,
            // since stop 3 is at 85. Testing seg < 9 first keeps the search from asking for a stop
            // after the last one.
            int seg = 0;
            while (seg < 9 && k >= stopEntry(seg + 1))
                ++seg;
            // Continuing with k = 60, t = (60 - 57) / (85 - 57) = 0.107. Entry 255 is the last
            // stop itself and has no following one, so t is set to 0 there and the index of the
            // second colour is held at 9.
            const double t =
                seg == 9 ? 0.0 : (double)(k - stopEntry(seg)) / (stopEntry(seg + 1) - stopEntry(seg));
            const auto from = argbOf(stops[seg]), to = argbOf(stops[juce::jmin(seg + 1, 9)]);
            for (int shift : {24, 16, 8, 0})
            {
                // For red in "viridis" at entry 60 the two stops have 62 and 48, which gives 62 -
                // 14 * 0.107 = 60.5. Alpha goes through the same formula and has to stay near 255.
                const double expected =
                    channel(from, shift) + (channel(to, shift) - channel(from, shift)) * t;
                ASSERT_NEAR(channel(table[(size_t)k], shift), expected, 2.0)
                    << "entry " << k << ", shift " << shift;
            }
        }
    }

    const ColourMap viridis(2);
    EXPECT_EQ(viridis.getLookupTable()[0], 0xFF440154u);
    EXPECT_EQ(viridis.getLookupTable()[255], 0xFFFDE724u);
}

TEST(ColourMapTable, SamplesGrayAlongItsRamp)
{
    const auto gray = getColourMapColours(0);
    const ColourMap map(0);
    const auto& table = map.getLookupTable();
    EXPECT_EQ(table[0], 0xFF000000u);
    EXPECT_EQ(table[255], 0xFFFFFFFFu);
    for (int k = 0; k < 256; ++k)
    {
        // The 256 entries are spread over the ramp so that both ends are hit: entry 0 reads gray
        // entry 0, entry 128 reads 1285 and entry 255 reads 2559. Plain steps of 10 would end at
        // 2550 and miss white.
        const auto expected = gray[(int)std::lround(k * 2559.0 / 255.0)];
        ASSERT_NEAR(channel(table[(size_t)k], 16), expected.getRed(), 2) << "entry " << k;
        ASSERT_NEAR(channel(table[(size_t)k], 0), expected.getBlue(), 2) << "entry " << k;
        if (k > 0)
        {
            // A tolerance of two levels could hide a small step backwards, so the order is checked
            // separately: a higher level may never look darker.
            ASSERT_GE(channel(table[(size_t)k], 16), channel(table[(size_t)k - 1], 16));
        }
    }
}

TEST(ColourMapTable, PicksTheEntryOfALevel)
{
    const ColourMap map(9);
    const auto& table = map.getLookupTable();
    // An opaque colour passed in by the caller. It has to come back unchanged when the level has
    // no entry.
    constexpr juce::uint32 background = 0xFF123456u;

    struct Case
    {
        float level;
        int entry; // -1: background
    };
    // 255 * 0.5 = 127.5 lies midway between two entries and goes to the even one, 128. Any level
    // above zero gets an entry, even if it rounds to 0, while zero, negative levels and NaN give
    // the background. Levels above 1, infinity included, are held at 255.
    const Case cases[] = {{0.5f, 128},
                          {1.0f, 255},
                          {2.0f, 255},
                          {0.001f, 0},
                          {0.0f, -1},
                          {-0.25f, -1},
                          {std::numeric_limits<float>::quiet_NaN(), -1},
                          {std::numeric_limits<float>::infinity(), 255},
                          {std::numeric_limits<float>::denorm_min(), 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(ColourMap::getEntryForLevel(c.level), c.entry);
        EXPECT_EQ(map.getColourForLevel(c.level, background),
                  c.entry < 0 ? background : table[(size_t)c.entry]);
    }

    // Nearest entry with ties to even, over the whole range.
    for (int k = 1; k <= 100000; ++k)
    {
        // Starts at 1 / 100000, because a level of 0 has no entry. The product below is formed in
        // float, so a tie is judged on the rounded float value, and std::nearbyint sends it to the
        // even entry in the default rounding mode.
        const float level = (float)k / 100000.0f;
        ASSERT_EQ(ColourMap::getEntryForLevel(level), (int)std::nearbyint(255.0f * level)) << level;
    }
}

//==============================================================================
// A sheet to look at: per map its index and name, the 256 entries the image is painted with, and
// below them the preview gradient. Written to the test output folder, never compared.
TEST(ColourMapPicture, WritesEveryMapAsALabelledStrip)
{
    constexpr int labelWidth = 150, stripWidth = 768, tableHeight = 14, gradientHeight = 8, gap = 6;
    // One row takes 14 + 8 + 6 = 28 pixels, so the 46 maps and the gap above the first need 46 *
    // 28 + 6 = 1294 pixels in height.
    constexpr int rowHeight = tableHeight + gradientHeight + gap;
    const int width = labelWidth + stripWidth + 10;
    const int height = numColourMaps * rowHeight + gap;
    juce::Image sheet(juce::Image::RGB, width, height, true);
    const auto names = getColourMapNames();

    {
        // The drawing context and the direct pixel access live only in this block. Both are
        // released before the sheet is encoded, so that all drawing has reached the image by then.
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xFF303030));
        g.setFont(juce::Font(15.0f));
        juce::Image::BitmapData pixels(sheet, juce::Image::BitmapData::writeOnly);

        for (int i = 0; i < numColourMaps; ++i)
        {
            const int top = gap + i * rowHeight;
            g.setColour(juce::Colours::white);
            g.drawText(juce::String(i) + "  " + names[i], 8, top, labelWidth - 16,
                       tableHeight + gradientHeight, juce::Justification::centredLeft);

            const ColourMap map(i);
            for (int x = 0; x < stripWidth; ++x)
            {
                // Each entry is three pixels wide, 768 / 256. Multiplying before dividing keeps
                // the index in range: x = 767 gives 196352 / 768, cut to 255.
                const auto colour =
                    juce::Colour(map.getLookupTable()[(size_t)(x * ColourMap::size / stripWidth)]);
                for (int y = top; y < top + tableHeight; ++y)
                    pixels.setPixelColour(labelWidth + x, y, colour);
            }

            const auto stripTop = (float)(top + tableHeight);
            // Both points have the same y, so the colour changes only from left to right, over the
            // same width as the table strip above it. Differences between the two show up as a
            // shift between the strips.
            g.setGradientFill(createColourMapGradient(i, {(float)labelWidth, stripTop},
                                                      {(float)(labelWidth + stripWidth), stripTop}));
            g.fillRect(labelWidth, top + tableHeight, stripWidth, gradientHeight);
        }
    }

    const auto folder = juce::File(KELO_TEST_OUTPUT_DIR);
    // Creating a folder that already exists counts as success, so repeated runs get past this
    // line.
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("colour-maps.png");
    // A juce::FileOutputStream opens an existing file at its end. Without the deletion, a second
    // run would append its picture to the old one.
    file.deleteFile();
    {
        // The block closes the stream, so everything is on disk before the file is read again
        // below.
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE(png.writeImageToStream(sheet, out));
    }
    // Reading the file back is the only check of the result: it has to decode as an image and have
    // the size of the sheet. The colours in it are left to the eye.
    const auto back = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.getWidth(), width);
    EXPECT_EQ(back.getHeight(), height);
}
