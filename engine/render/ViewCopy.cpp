/*
 * Scales a 16-bit picture by nearest pixel and fills rectangles with one value. Pitches count
 * pixels, not bytes, and nothing is clipped, so the caller must keep rectangles inside their
 * buffers.
 */
#include "engine/render/Renderer.h"

#include <cstdint>

// Source width and height are those of the upright picture, so a turned source has nSourceWidth
// stored rows.
void CRenderer::CopyScaledPicture(const uint16_t* pSource, int nSourcePitch, int nSourceWidth,
                                  int nSourceHeight, uint32_t nOrientation, uint16_t* pDest, int nDestPitch,
                                  int nDestWidth, int nDestHeight)
{
    if (!pSource || !pDest || nOrientation > 2 || nSourceWidth <= 0 || nSourceHeight <= 0 ||
        nDestWidth <= 0 || nDestHeight <= 0)
        return;
    // 16.16 steps rounded down, which keeps the last sample inside the source. Scaling 3 columns
    // to 2 gives 98304 and reads columns 0 and 1.
    const int64_t xs = int64_t{nSourceWidth} * 65536 / nDestWidth;
    const int64_t ys = int64_t{nSourceHeight} * 65536 / nDestHeight;
    const int64_t p = nSourcePitch;
    int64_t fy = 0;
    for (int i = 0; i < nDestHeight; ++i, fy += ys)
    {
        const int64_t sy = fy >> 16;
        uint16_t* pRow = pDest + int64_t{i} * nDestPitch;
        int64_t fx = 0;
        for (int j = 0; j < nDestWidth; ++j, fx += xs)
        {
            const int64_t sx = fx >> 16;
            // A turned picture is stored with one row per upright column: orientation 1 from its last
            // stored row upward, orientation 2 from the end of each row backward.
            int64_t n = sy * p + sx;
            // For a 4 x 3 upright picture with pitch 3, the top-left pixel is at 9 in orientation
            // 1 and at 2 in orientation 2.
            if (nOrientation == 1)
                n = p * (nSourceWidth - 1) + sy - sx * p;
            else if (nOrientation == 2)
                n = nSourceHeight - sy + p * sx - 1;
            pRow[j] = pSource[n];
        }
    }
}

void CRenderer::FillRect16(int x, int y, uint16_t* pBuffer, int nPitch, int nWidth, int nHeight,
                           uint16_t nValue)
{
    if (!pBuffer)
        return;
    // A zero or negative size writes nothing.
    for (int i = 0; i < nHeight; ++i)
    {
        uint16_t* pRow = pBuffer + (int64_t{y} + i) * nPitch + x;
        for (int j = 0; j < nWidth; ++j)
            pRow[j] = nValue;
    }
}
