// The polygon rasterizer: flat and picture polygons over the 380 x 320 view, and turned pictures.
#include "engine/render/Rasterizer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

constexpr int kWidth = 480;
constexpr int kHeight = 320;
// The view is narrower than the buffer: rows are 480 pixels apart, and the 100 columns right of
// the view lie outside both triangles.
constexpr int kViewWidth = 380;

// The view as two triangles sharing a diagonal, 28.4.
const CScreenVertex kTriangles[2][3] = {
    {{0, 0, 1}, {kViewWidth * 16, 0, 1}, {kViewWidth * 16, kHeight * 16, 1}},
    {{0, 0, 1}, {kViewWidth * 16, kHeight * 16, 1}, {0, kHeight * 16, 1}}};

void FlatView(benchmark::State& state)
{
    std::vector<uint16_t> pixels(kWidth * kHeight);
    CFrameTarget target;
    target.Init(pixels.data(), kWidth, 0);
    for (auto _ : state)
    {
        DrawPolyFlat(&target, 3, kTriangles[0], 0x1234);
        DrawPolyFlat(&target, 3, kTriangles[1], 0x4321);
        benchmark::DoNotOptimize(pixels.data());
    }
    // Items are pixels: the two triangles together cover 380 x 320, or 121,600 pixels an
    // iteration.
    state.SetItemsProcessed(state.iterations() * kViewWidth * kHeight);
}
BENCHMARK(FlatView);

void PictureView(benchmark::State& state)
{
    std::vector<uint16_t> pixels(kWidth * kHeight);
    CFrameTarget target;
    target.Init(pixels.data(), kWidth, 0);
    std::vector<uint8_t> texels(256 * 256);
    std::vector<uint16_t> palette(256);
    // Each row of 256 texels uses every palette index once, because 31 is odd; 256 * 31 is a
    // multiple of 256, so all rows are alike.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(i * 31);
    // The cast keeps the low 16 bits: entry 31 is 0xFFDF, and entry 32 wraps from 0x10820 to
    // 0x0820.
    for (int i = 0; i < 256; ++i)
        palette[i] = static_cast<uint16_t>(i * 0x0841);
    CTextureDesc texture;
    texture.width = 256;
    texture.height = 256;
    texture.pixels = texels.data();
    texture.palette = palette.data();
    // Corners in the same order as in kTriangles, with equal values at both ends of the shared
    // diagonal, so the picture runs on across it. 4095 is 256 * 16 - 1.
    const CTexCoord tex[2][3] = {{{0, 0}, {4095, 0}, {4095, 4095}}, {{0, 0}, {4095, 4095}, {0, 4095}}};
    for (auto _ : state)
    {
        DrawPolyPicture(&target, 3, kTriangles[0], &texture, tex[0]);
        DrawPolyPicture(&target, 3, kTriangles[1], &texture, tex[1]);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kViewWidth * kHeight);
}
BENCHMARK(PictureView);

void RotatedPicture(benchmark::State& state)
{
    std::vector<uint16_t> pixels(kWidth * kHeight);
    CViewDescriptor view;
    view.m_pFrameBuffer = pixels.data();
    view.m_nBufferWidth = kWidth;
    view.m_nBufferHeight = kHeight;
    view.m_nPitch = kWidth;
    view.m_nViewWidth = kViewWidth;
    view.m_nViewHeight = kHeight;
    CRenderer renderer;
    renderer.m_pView = &view;
    // Called once the view's sizes are filled in and the renderer points at it. The renderer keeps
    // a plain pointer, so the view has to outlive the drawing.
    renderer.SetupProjection();
    std::vector<uint8_t> texels(64 * 64, 1);
    std::vector<uint16_t> palette(256, 0x7BEF);
    uint32_t nAngle = 0;
    for (auto _ : state)
    {
        renderer.DrawPictureRotated(240, 160, texels.data(), palette.data(), 64, 64, 0, nAngle);
        // The angle holds degrees in its upper 16 bits and advances by 7. After 357 comes 364 -
        // 360 = 4; as 7 and 360 share no factor, all 360 whole degrees come up before one repeats.
        nAngle = (nAngle + (7u << 16)) % (360u << 16);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RotatedPicture);

} // namespace
