#pragma once
#include "engine/render/ViewDescriptor.h"

#include <cstdint>
#include <vector>

// The play screen's frame: a 480 x 320 buffer of the pixels (zeroed) with the 380 x 320 view at its left,
// seeing 5 cells far with fog from 2 cells on.
inline void SetUpPlayView(CViewDescriptor* pView, std::vector<uint16_t>* pPixels)
{
    pPixels->assign(480 * 320, 0);
    pView->m_pFrameBuffer = pPixels->data();
    pView->m_nBufferWidth = 480;
    pView->m_nBufferHeight = 320;
    pView->m_nPitch = 480;
    pView->m_nViewWidth = 380;
    pView->m_nViewHeight = 320;
    pView->m_nViewDistance = 5 * 336;
    pView->m_nFogStart = 2 * 336;
}
