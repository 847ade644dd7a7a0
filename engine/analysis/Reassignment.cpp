/*
 * Combines three transforms of the same samples into one record per bin. fillBins runs an SSE2
 * loop over groups of four bins, then a scalar loop continues from the same index and finishes the
 * rest; on the scalar path, or without SSE2, the second loop does all the work. Nothing is kept
 * between calls. Both loops apply the same two magnitude tests and the same arithmetic, so a
 * change to one has to be made in the other.
 */
#include "engine/analysis/Reassignment.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KELO_REASSIGNMENT_SSE2 1
#endif

namespace ov::kelo
{

namespace
{
constexpr float minusOneOverTwoPi = -0.15915494f;
} // namespace

void Reassignment::fillBins(const Spectra& spectra, const float* m, float threshold, double sampleRate,
                            SpectralBin* bins, int numBins, LoopPath path) noexcept
{
    // The minus sign of the frequency formula is folded in here, so the loops compute plus Im(D
    // conj X). At 48000 Hz the factor is about -7639.44.
    const float hzPerRadian = static_cast<float>(sampleRate) * minusOneOverTwoPi;
    const float* x = spectra.x;
    const float* d = spectra.d;
    const float* t = spectra.t;

    int k = 0;
#if KELO_REASSIGNMENT_SSE2
    if (path == LoopPath::vector)
    {
        // The scalar loop below, four bins at a time, with masks in place of its branches.
        static_assert(sizeof(SpectralBin) == 3 * sizeof(float));
        auto* out = reinterpret_cast<float*>(bins);
        const __m128 floor = _mm_set1_ps(threshold);
        const __m128 smallest = _mm_set1_ps(minimumMagnitude);
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 hz = _mm_set1_ps(hzPerRadian);
        const auto realParts = [](const float* p)
        { return _mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _MM_SHUFFLE(2, 0, 2, 0)); };
        const auto imagParts = [](const float* p)
        { return _mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _MM_SHUFFLE(3, 1, 3, 1)); };

        // Only full groups run here: 4097 bins give 1024 rounds, and bin 4096 is left to the
        // scalar loop.
        for (; k + 4 <= numBins; k += 4)
        {
            const __m128 mag = _mm_loadu_ps(m + k);
            const __m128 kept = _mm_cmpgt_ps(mag, floor);
            const __m128 reassigned = _mm_and_ps(kept, _mm_cmpge_ps(mag, smallest));
            // A magnitude of 0 makes r infinite and the products below NaN. The bitwise AND with
            // the mask turns those lanes into 0, so the division needs no branch.
            const __m128 r = _mm_div_ps(one, _mm_mul_ps(mag, mag));
            const __m128 xRe = realParts(x + 2 * k), xIm = imagParts(x + 2 * k);
            const __m128 dRe = realParts(d + 2 * k), dIm = imagParts(d + 2 * k);
            const __m128 tRe = realParts(t + 2 * k), tIm = imagParts(t + 2 * k);

            const __m128 mo = _mm_and_ps(kept, mag);
            const __m128 to =
                _mm_and_ps(reassigned, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(tRe, xRe), _mm_mul_ps(xIm, tIm)), r));
            const __m128 fo = _mm_and_ps(
                reassigned,
                _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(dIm, xRe), _mm_mul_ps(xIm, dRe)), r), hz));

            // m t f per bin: (m0 t0 f0 m1) (t1 f1 m2 t2) (f2 m3 t3 f3).
            const __m128 mtLow = _mm_unpacklo_ps(mo, to);                        // m0 t0 m1 t1
            const __m128 mtHigh = _mm_unpackhi_ps(mo, to);                       // m2 t2 m3 t3
            const __m128 tfLow = _mm_unpacklo_ps(to, fo);                        // t0 f0 t1 f1
            const __m128 tfHigh = _mm_unpackhi_ps(to, fo);                       // t2 f2 t3 f3
            const __m128 fm01 = _mm_shuffle_ps(fo, mo, _MM_SHUFFLE(1, 1, 0, 0)); // f0 f0 m1 m1
            const __m128 fm23 = _mm_shuffle_ps(fo, mo, _MM_SHUFFLE(3, 3, 2, 2)); // f2 f2 m3 m3
            // The three stores cover exactly 12 floats, the four bins from k on, so the last group
            // does not write past its bins.
            _mm_storeu_ps(out + 3 * k, _mm_shuffle_ps(mtLow, fm01, _MM_SHUFFLE(2, 0, 1, 0)));
            _mm_storeu_ps(out + 3 * k + 4, _mm_shuffle_ps(tfLow, mtHigh, _MM_SHUFFLE(1, 0, 3, 2)));
            _mm_storeu_ps(out + 3 * k + 8, _mm_shuffle_ps(fm23, tfHigh, _MM_SHUFFLE(3, 2, 2, 0)));
        }
    }
#else
    (void)path;
#endif

    for (; k < numBins; ++k)
    {
        const float magnitude = m[k];
        // Starts with every field 0, so a bin that fails a test still overwrites what the array
        // held before.
        SpectralBin bin;

        if (magnitude > threshold)
        {
            bin.magnitude = magnitude;

            // A threshold below minimumMagnitude can let a tiny bin through, which then keeps its
            // magnitude without offsets. At 1e-20 the square is about 1e-40, and its reciprocal
            // would overflow a float.
            if (magnitude >= minimumMagnitude)
            {
                const float r = 1.0f / (magnitude * magnitude);
                const float xRe = x[2 * k], xIm = x[2 * k + 1];
                const float dRe = d[2 * k], dIm = d[2 * k + 1];
                const float tRe = t[2 * k], tIm = t[2 * k + 1];
                bin.timeOffset = (tRe * xRe + xIm * tIm) * r;
                bin.frequencyOffset = ((dIm * xRe - xIm * dRe) * r) * hzPerRadian;
            }
        }

        bins[k] = bin;
    }
}

} // namespace ov::kelo
