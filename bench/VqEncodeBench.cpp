// Encoding a 256 x 256 picture to VQ8 (256 codewords) and VQ16 (512 codewords), plainly and as a sprite.
#include "engine/imaging/VqEncoder.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

constexpr uint32_t kSize = 256;

// Colour ramps with some texture, and a white border a sprite leaves out.
imaging::Image<imaging::Rgb32Pixel> BenchPicture()
{
    imaging::Image<imaging::Rgb32Pixel> picture;
    picture.m_nWidth = kSize;
    picture.m_nHeight = kSize;
    picture.m_pixels.resize(static_cast<size_t>(kSize) * kSize);
    for (uint32_t y = 0; y < kSize; ++y)
    {
        for (uint32_t x = 0; x < kSize; ++x)
        {
            // A border of 16 pixels on each side leaves an inner square of 224 x 224, from 16 to
            // 239 both ways.
            const bool bBorder = x < 16 || y < 16 || x >= kSize - 16 || y >= kSize - 16;
            // Rows lie one after another. Inside the border the first two channels follow x and y,
            // and the third wraps at 256: at (100, 50) it is 1350 % 256 = 70.
            picture.m_pixels[y * kSize + x] =
                bBorder ? imaging::Rgb32Pixel{255, 255, 255, 0}
                        : imaging::Rgb32Pixel{static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                              static_cast<uint8_t>((x * 7 + y * 13) % 256), 0};
        }
    }
    return picture;
}

void EncodePicture(benchmark::State& state, bool bSprite)
{
    const imaging::Image<imaging::Rgb32Pixel> picture = BenchPicture();
    imaging::vq::SDCodec codec;
    codec.m_nCodebookSize = static_cast<uint32_t>(state.range(0));
    // Lives outside the loop because its codebook is still read after the last iteration.
    imaging::vq::VQImage out;
    for (auto _ : state)
    {
        if (bSprite)
            codec.EncodeSprite(picture, out);
        else
            codec.Encode(picture, out);
        benchmark::DoNotOptimize(out.m_pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
    // Reports the size of the codebook that came out, not the size asked for.
    state.counters["codewords"] = static_cast<double>(out.m_codebook.size());
}

void BM_EncodeVq(benchmark::State& state)
{
    EncodePicture(state, false);
}

void BM_EncodeVqSprite(benchmark::State& state)
{
    EncodePicture(state, true);
}

} // namespace

// Each Arg is a run of its own and reaches EncodePicture as state.range(0), the codebook size.
BENCHMARK(BM_EncodeVq)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeVqSprite)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
