/*
 * Adds the background of a view to the polygon queue: sky bands above a fog fill, or a single fog
 * band when the sky flag is clear. QueueBackground makes the choice, and the band methods hand
 * rectangles, texture ranges and shades to QueueBackgroundQuad. That method appends to arrays and
 * counts held by the renderer, so the split, band heights and row limits must be set beforehand.
 */
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

namespace
{
constexpr int kBackgroundFlatKind = 0; // filled with the fog colour
constexpr int kBackgroundSkyKind = 12;
constexpr int32_t kBackgroundDepthMargin = 10;
constexpr int16_t kSkyShadeFull = 128; // the texel colour
constexpr int16_t kSkyShadeFog = 0;    // the fog colour
// Sky texture rows are scaled by 16, so the fading strip runs from 1600 up to 1760.
constexpr int32_t kSkyHorizonFirstRow = 100 * 16;
constexpr int32_t kSkyHorizonEndRow = 110 * 16;
} // namespace

void CRenderer::QueueBackground()
{
    if (!m_pView)
        return;
    if (m_pView->m_nFlags & kViewFlagSkyVisible)
        QueueSky();
    else
        QueueFogBand();
}

void CRenderer::QueueSky()
{
    QueueSkyUpper();
    QueueSkyHorizon();
    QueueSkyFog();
    // A split left of the view's right edge leaves a strip uncovered, which the wrap quads fill by
    // starting the texture again at column 0.
    if (m_nSkySplitX < m_nViewWidth16)
    {
        QueueSkyUpperWrap();
        QueueSkyHorizonWrap();
    }
}

void CRenderer::QueueSkyUpper()
{
    QueueBackgroundQuad(0, 0, m_nSkySplitX, m_nSkyBandHeight, kBackgroundSkyKind, m_nSkyStartColumn,
                        m_nSkyEndColumn, m_nSkyFirstRow, kSkyHorizonFirstRow, kSkyShadeFull, kSkyShadeFull);
}

// The shade falls from 128 to 0 down the quad, so the sky fades into the fog fill below. Its upper
// edge repeats the y and texture row where QueueSkyUpper ends, which keeps the bands continuous.
void CRenderer::QueueSkyHorizon()
{
    QueueBackgroundQuad(0, m_nSkyBandHeight, m_nSkySplitX, m_nSkyBandHeight + m_nSkyBandTop,
                        kBackgroundSkyKind, m_nSkyStartColumn, m_nSkyEndColumn, kSkyHorizonFirstRow,
                        kSkyHorizonEndRow, kSkyShadeFull, kSkyShadeFog);
}

// Spans the full view width in one quad, so it needs no wrap counterpart.
void CRenderer::QueueSkyFog()
{
    QueueBackgroundQuad(0, m_nSkyBandHeight + m_nSkyBandTop, m_nViewWidth16, m_nLowestRow,
                        kBackgroundFlatKind, 0, 0, 0, 0, kSkyShadeFull, kSkyShadeFull);
}

void CRenderer::QueueSkyUpperWrap()
{
    QueueBackgroundQuad(m_nSkySplitX, 0, m_nViewWidth16, m_nSkyBandHeight, kBackgroundSkyKind, 0, m_nSkyWrap,
                        m_nSkyFirstRow, kSkyHorizonFirstRow, kSkyShadeFull, kSkyShadeFull);
}

void CRenderer::QueueSkyHorizonWrap()
{
    QueueBackgroundQuad(m_nSkySplitX, m_nSkyBandHeight, m_nViewWidth16, m_nSkyBandHeight + m_nSkyBandTop,
                        kBackgroundSkyKind, 0, m_nSkyWrap, kSkyHorizonFirstRow, kSkyHorizonEndRow,
                        kSkyShadeFull, kSkyShadeFog);
}

void CRenderer::QueueFogBand()
{
    QueueBackgroundQuad(0, m_nHighestRow, m_nViewWidth16, m_nLowestRow, kBackgroundFlatKind, 0, 0, 0, 0,
                        kSkyShadeFull, kSkyShadeFull);
}

void CRenderer::QueueBackgroundQuad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int nKind, int32_t u0,
                                    int32_t u1, int32_t v0, int32_t v1, int16_t nTopShade,
                                    int16_t nBottomShade)
{
    // Room is checked in all the arrays before the first write, so a quad that does not fit is
    // dropped whole.
    if (!m_pView || m_nPolygonCount < 0 || m_nPolygonCount >= kMaxPolygons ||
        m_nVertexCount + 4 > kMaxVertices || m_nTexCoordCount + 4 > kMaxVertices ||
        m_nShadeCount + 4 > kMaxVertices)
        return;
    // Lies 10 beyond the far distance, so its sort depth is greater than that of anything within
    // that distance.
    const int32_t z = m_nFarDistance + kBackgroundDepthMargin;
    const CScreenVertex corners[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    const CTexCoord tex[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // Shades follow the corner order: the first two corners are the y0 edge, the last two the y1
    // edge.
    const int16_t shades[4] = {nTopShade, nTopShade, nBottomShade, nBottomShade};
    for (int i = 0; i < 4; ++i)
    {
        m_pVertices[m_nVertexCount + i] = corners[i];
        m_pTexCoords[m_nTexCoordCount + i] = tex[i];
        m_pShades[m_nShadeCount + i] = shades[i];
    }

    const bool bSky = nKind == kBackgroundSkyKind;
    CPolygonRecord& record = NextPolygonRecord();
    record.kind = static_cast<int8_t>(nKind);
    record.firstVertex = static_cast<uint16_t>(m_nVertexCount);
    record.count = 4;
    record.firstTexCoord = static_cast<uint16_t>(m_nTexCoordCount);
    record.firstShade = static_cast<uint16_t>(m_nShadeCount);
    record.pictures[0] = bSky ? static_cast<uint16_t>(m_pView->m_nSkyPicture) : 0;
    record.palettes[0] = bSky ? m_pView->m_nSkyPalette : 0;

    CPolygonKey& key = m_keys[m_nPolygonCount];
    key.maxDepth = z;
    key.minDepth = z;
    key.polygon = static_cast<uint16_t>(m_nPolygonCount);
    key.sortClass = 0;

    // The counts move last because the record and key above use their old values as start indexes.
    m_nVertexCount += 4;
    m_nTexCoordCount += 4;
    m_nShadeCount += 4;
    ++m_nPolygonCount;
}
