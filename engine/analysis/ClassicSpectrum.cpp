/*
 * Turns interleaved complex values into magnitudes, either as a plain table or directly as frame
 * bins with a floor applied. FFTProcessor needs the table for reassignment in enhanced mode and
 * uses the direct form otherwise. Both functions are stateless: a vector loop takes four bins at a
 * time where SSE2 or NEON is available and the path asks for it, and a scalar loop finishes the
 * rest.
 */
#include "engine/analysis/ClassicSpectrum.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KELO_SPECTRUM_SSE2 1
#elif defined(__aarch64__) || defined(_M_ARM64)
#include <arm_neon.h>
#define KELO_SPECTRUM_NEON 1
#endif

namespace ov::kelo
{

void ClassicSpectrum::computeMagnitudes(const float* interleaved, float* magnitudes, int numBins,
                                        LoopPath path) noexcept
{
    // Shared by both loops, so the scalar one resumes where the vector one stopped: of 10 bins, 0
    // to 7 go four at a time, 8 and 9 singly.
    int k = 0;
    if (path == LoopPath::vector)
    {
#if KELO_SPECTRUM_SSE2
        for (; k + 4 <= numBins; k += 4)
        {
            const __m128 a = _mm_loadu_ps(interleaved + 2 * k);
            const __m128 b = _mm_loadu_ps(interleaved + 2 * k + 4);
            // a holds re0 im0 re1 im1 and b holds re2 im2 re3 im3; lanes 0 and 2 of each give the
            // real parts, lanes 1 and 3 the imaginary parts.
            const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
            _mm_storeu_ps(magnitudes + k, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))));
        }
#elif KELO_SPECTRUM_NEON
        for (; k + 4 <= numBins; k += 4)
        {
            const float32x4x2_t x = vld2q_f32(interleaved + 2 * k);
            vst1q_f32(magnitudes + k,
                      vsqrtq_f32(vaddq_f32(vmulq_f32(x.val[0], x.val[0]), vmulq_f32(x.val[1], x.val[1]))));
        }
#endif
    }

    for (; k < numBins; ++k)
    {
        const float re = interleaved[2 * k];
        const float im = interleaved[2 * k + 1];
        magnitudes[k] = std::sqrt(re * re + im * im);
    }
}

void ClassicSpectrum::fillBins(const float* interleaved, float threshold, SpectralBin* bins, int numBins,
                               LoopPath path) noexcept
{
    int k = 0;
#if KELO_SPECTRUM_SSE2
    if (path == LoopPath::vector)
    {
        // Four bins (twelve floats) per step: magnitude, 0, 0 each.
        static_assert(sizeof(SpectralBin) == 3 * sizeof(float));
        auto* out = reinterpret_cast<float*>(bins);
        const __m128 zero = _mm_setzero_ps();
        const __m128 floor = _mm_set1_ps(threshold);
        for (; k + 4 <= numBins; k += 4)
        {
            const __m128 a = _mm_loadu_ps(interleaved + 2 * k);
            const __m128 b = _mm_loadu_ps(interleaved + 2 * k + 4);
            const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 values = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im)));
            // The comparison gives an all-ones or all-zeros mask per lane, so the AND clears a
            // magnitude equal to the floor, or a NaN, to 0.
            const __m128 kept = _mm_and_ps(_mm_cmpgt_ps(values, floor), values);
            const __m128 low = _mm_unpacklo_ps(kept, zero);  // m0 0 m1 0
            const __m128 high = _mm_unpackhi_ps(kept, zero); // m2 0 m3 0
            // The three stores write m0 0 0 m1, then 0 0 m2 0, then 0 m3 0 0: four consecutive
            // bins.
            _mm_storeu_ps(out + 3 * k, _mm_shuffle_ps(low, low, _MM_SHUFFLE(2, 1, 1, 0)));
            _mm_storeu_ps(out + 3 * k + 4, _mm_shuffle_ps(zero, high, _MM_SHUFFLE(1, 0, 0, 0)));
            _mm_storeu_ps(out + 3 * k + 8, _mm_shuffle_ps(high, zero, _MM_SHUFFLE(0, 0, 2, 1)));
        }
    }
#elif KELO_SPECTRUM_NEON
    if (path == LoopPath::vector)
    {
        const float32x4_t floor = vdupq_n_f32(threshold);
        const float32x4_t zero = vdupq_n_f32(0.0f);
        for (; k + 4 <= numBins; k += 4)
        {
            const float32x4x2_t x = vld2q_f32(interleaved + 2 * k);
            const float32x4_t values =
                vsqrtq_f32(vaddq_f32(vmulq_f32(x.val[0], x.val[0]), vmulq_f32(x.val[1], x.val[1])));
            float32x4x3_t out;
            out.val[0] = vbslq_f32(vcgtq_f32(values, floor), values, zero);
            out.val[1] = zero;
            out.val[2] = zero;
            vst3q_f32(reinterpret_cast<float*>(bins + k), out);
        }
    }
#else
    (void)path;
#endif

    for (; k < numBins; ++k)
    {
        const float re = interleaved[2 * k];
        const float im = interleaved[2 * k + 1];
        const float m = std::sqrt(re * re + im * im);
        // Strictly greater, as in the vector loops, so the cut is the same in either: at threshold
        // 0.5, m = 0.5 becomes 0.
        bins[k] = {m > threshold ? m : 0.0f, 0.0f, 0.0f};
    }
}

} // namespace ov::kelo
