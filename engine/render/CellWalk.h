#pragma once
#include <cstdint>

struct CWorldPoint;

using CellVisitor = void (*)(void* pContext, int32_t x, int32_t y);

// Visits the cells that the triangle (camera, far-left corner, far-right corner; world units) touches, row
// by row in increasing y and each row in increasing x, limited to the columns nMinX..nMaxX.
void WalkTriangleCells(const CWorldPoint* pTriangle, int32_t nMinX, int32_t nMaxX, CellVisitor pVisit,
                       void* pContext);
