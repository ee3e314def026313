#pragma once
#include <cstdint>

// A pixel target in the RGB565 frame buffer: the origin pixel, the buffer's pitch and the orientation in
// which x and y run through the buffer.
class CFrameTarget
{
public:
    // Orientation 0 steps +1 right and +pitch down, 1 steps -pitch right and +1 down, 2 steps +pitch right
    // and -1 down. Another orientation sets only the first three fields.
    void Init(uint16_t* pStart, int32_t nPitch, uint32_t nOrientation)
    {
        start = pStart;
        pitch = nPitch;
        orientation = nOrientation;
        if (nOrientation == 0)
        {
            stepRight = 1;
            stepDown = nPitch;
        }
        else if (nOrientation == 1)
        {
            stepRight = -nPitch;
            stepDown = 1;
        }
        else if (nOrientation == 2)
        {
            stepRight = nPitch;
            stepDown = -1;
        }
    }

    // Offset in pixels of (x, y) from the origin; 0 for an unknown orientation.
    int64_t Offset(int x, int y) const
    {
        if (orientation > 2)
            return 0;
        return static_cast<int64_t>(x) * stepRight + static_cast<int64_t>(y) * stepDown;
    }

    // The addresses of pixels (x0, y) and (x1, y); pixels x0..x1 - 1 are visited by adding stepRight.
    void RowSpan(int y, int x0, int x1, uint16_t** ppFirst, uint16_t** ppEnd) const
    {
        *ppFirst = start + Offset(x0, y);
        *ppEnd = start + Offset(x1, y);
    }

    // The addresses of pixels (x, y0) and (x, y1); visited by adding stepDown.
    void ColumnSpan(int x, int y0, int y1, uint16_t** ppFirst, uint16_t** ppEnd) const
    {
        *ppFirst = start + Offset(x, y0);
        *ppEnd = start + Offset(x, y1);
    }

    uint16_t* start = nullptr;
    int32_t pitch = 0;
    uint32_t orientation = 0;
    int32_t stepRight = 0;
    int32_t stepDown = 0;
};
