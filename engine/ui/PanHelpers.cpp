/*
 * Pans content by pen, keeping the drag state in the caller's variables, and draws pictures that
 * the caller has already clipped.
 */
#include "engine/ui/PanHelpers.h"

#include "engine/imaging/Surface.h"

bool FollowPenDrag(int x, int y, int bDown, int bMove, int32_t& bDragging, int32_t& nLastX, int32_t& nLastY,
                   int32_t& nOffsetX, int32_t& nOffsetY)
{
    if (bDragging && bDown)
    {
        // From a last pen place of (100, 50), a pen at (104, 47) shifts the offsets by 4 and -3.
        nOffsetX += x - nLastX;
        nOffsetY += y - nLastY;
        nLastX = x;
        nLastY = y;
        return true;
    }
    // A pen that slides in already pressed is a move, so it starts no drag.
    if (bDown && !bMove)
    {
        bDragging = 1;
        nLastX = x;
        nLastY = y;
    }
    else if (!bDown)
        bDragging = 0;
    return false;
}

void DrawPicturePart(CSurface* pSurface, const CPicture* pPicture, int x, int y, int sx, int sy, int w, int h,
                     bool bWhole, bool bKeyed)
{
    if (bWhole)
    {
        if (bKeyed)
            pSurface->DrawPictureKeyed(pPicture, x, y);
        else
            pSurface->DrawPicture(pPicture, x, y);
    }
    else if (w > 0 && h > 0)
    {
        if (bKeyed)
            pSurface->DrawPictureRectKeyed(pPicture, x, y, sx, sy, w, h);
        else
            pSurface->DrawPictureRect(pPicture, x, y, sx, sy, w, h);
    }
}
