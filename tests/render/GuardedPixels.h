#pragma once
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A w x h block of zeroed RGB565 pixels between two guard areas of nGuard pixels that hold a canary, so
// that a write past either end shows.
class GuardedPixels
{
public:
    static constexpr uint16_t kCanary = 0xA5A5;

    GuardedPixels(int w, int h, int nGuard)
        : width(w), height(h), m_nGuard(nGuard), m_memory(nGuard * 2 + w * h, kCanary)
    {
        std::fill(Pixels(), Pixels() + w * h, uint16_t{0});
    }

    uint16_t* Pixels() { return m_memory.data() + m_nGuard; }
    uint16_t& At(int x, int y) { return Pixels()[y * width + x]; }
    bool GuardsIntact() const
    {
        auto isCanary = [](uint16_t p) { return p == kCanary; };
        return std::all_of(m_memory.begin(), m_memory.begin() + m_nGuard, isCanary) &&
               std::all_of(m_memory.end() - m_nGuard, m_memory.end(), isCanary);
    }

    int width;
    int height;

private:
    int m_nGuard;
    std::vector<uint16_t> m_memory;
};

// A w x h frame buffer between guard areas with a renderer bound to it, its view the whole buffer.
class GuardedFrame : public GuardedPixels
{
public:
    GuardedFrame(int w, int h) : GuardedPixels(w, h, 4096)
    {
        view.m_pFrameBuffer = Pixels();
        view.m_nBufferWidth = w;
        view.m_nBufferHeight = h;
        view.m_nPitch = w;
        view.m_nViewWidth = w;
        view.m_nViewHeight = h;
        renderer.m_pView = &view;
        renderer.SetupProjection();
    }

    CViewDescriptor view;
    CRenderer renderer;
};
