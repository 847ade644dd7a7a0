#include "engine/ColourMaps.h"

namespace ov::kelo
{

juce::StringArray getColourMapNames()
{
    return {"gray",    "cubehelix",  "viridis", "plasma",     "inferno",  "magma",    "cividis",   "rocket",
            "mako",    "turbo",      "amber",   "amethyst",   "apple",    "arctic",   "bubblegum", "chroma",
            "cosmic",  "dusk",       "eclipse", "ember",      "emerald",  "fall",     "flamingo",  "freeze",
            "gem",     "ghostlight", "gothic",  "horizon",    "jungle",   "lavender", "lilac",     "neon",
            "nuclear", "ocean",      "pepper",  "rainforest", "sapphire", "savanna",  "sepia",     "sunburst",
            "swamp",   "torch",      "toxic",   "tree",       "tropical", "voltage"};
}

} // namespace ov::kelo
