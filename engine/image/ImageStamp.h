#pragma once

#include <cstdint>

namespace ov::kelo
{

/** What a published picture shows, told with it so that a reader knows which columns differ between
    two pictures without comparing pixels. Pictures of one epoch differ only in the columns drawn
    between them; anything that moves or clears the whole picture (a resize, a change of drawing
    mode, every scrolling draw) starts a new epoch. */
struct ImageStamp
{
    /** Columns of the newer picture that may differ from the older one's, in picture columns:
        nothing, everything, or one or two runs (a run wraps at the right edge as two). */
    struct Changes
    {
        bool all = false;
        int numRuns = 0;
        int start[2] = {0, 0};
        int end[2] = {0, 0}; // exclusive

        bool isEmpty() const noexcept { return !all && numRuns == 0; }
    };

    /** Negative: unknown, as of an image that was never drawn. */
    std::int64_t epoch = -1;
    /** Columns drawn in this epoch up to this picture, counting those skipped for a wrong length. */
    std::int64_t columns = 0;
    /** The picture column the next drawn column goes to. */
    int nextColumn = 0;
    /** Negative: the image is the picture. Otherwise the image is the working ring, twice as wide,
        and the picture is its columns from this one on, wrapping at the ring's right edge. */
    int ringStart = -1;

    /** For two pictures of the same size, width columns wide. */
    static Changes changesBetween(const ImageStamp& older, const ImageStamp& newer, int width) noexcept;
};

} // namespace ov::kelo
