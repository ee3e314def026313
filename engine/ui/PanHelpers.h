#pragma once
#include <cstdint>

class CPicture;
class CSurface;

// One pen event of a drag that pans a widget's content: a press that is not a move starts the drag at the
// pen, a pressed move while dragging shifts (nOffsetX, nOffsetY) by the pen's movement, a release ends the
// drag. Returns true when the offsets moved.
bool FollowPenDrag(int x, int y, int bDown, int bMove, int32_t& bDragging, int32_t& nLastX, int32_t& nLastY,
                   int32_t& nOffsetX, int32_t& nOffsetY);

// A picture clipped by its caller: the whole picture at (x, y) with bWhole, else its part from (sx, sy),
// w x h, when that part has pixels; with bKeyed pixels of the colour key are not drawn.
void DrawPicturePart(CSurface* pSurface, const CPicture* pPicture, int x, int y, int sx, int sy, int w, int h,
                     bool bWhole, bool bKeyed);
