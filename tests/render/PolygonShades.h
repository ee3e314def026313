#pragma once
#include "engine/render/Renderer.h"

#include <cstdint>

// True when every shade of queued polygon n is that of a neutral factor with the light word at its vertex's
// depth.
inline bool PolygonLitBy(const CRenderer& r, int n, int32_t nLight)
{
    const CPolygonRecord& p = r.m_polygons[n];
    for (int i = 0; i < p.count; ++i)
    {
        const int64_t z = r.m_pVertices[p.firstVertex + i].z;
        const int64_t t = (r.m_nFarDistance - z) * 1024 / (r.m_nFarDistance - r.m_nFogStartDistance);
        if (r.m_pShades[p.firstShade + i] != static_cast<int16_t>((t * nLight) >> 11))
            return false;
    }
    return p.count > 0;
}
