/*
 * Collects clipped polygons with their shades and sort depths, then draws them in the order of the
 * key array. A producer takes a record from NextPolygonRecord, fills in its pictures, palettes,
 * masks and flags, and calls QueuePolygon or QueueShadedPolygon, which copy the clipper's output
 * into the shared vertex arrays and complete that same record. FlushPolygons follows the keys to
 * the records, resolves picture numbers into textures and masks, and hands each polygon to
 * DrawPolygonOfKind. It leaves the counters alone, so the queue stays filled until they are reset
 * elsewhere.
 */
#include "engine/imaging/Picture.h"
#include "engine/render/FixedPoint.h"
#include "engine/render/RasterizerFamilies.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{

// The fog shade of a vertex at depth z: 128 at the fog start with a neutral light, 0 at the far distance,
// more nearer or brighter. A fog start at or past the far distance shades every vertex as at the fog start.
// The result is held to the 16-bit range instead of wrapping.
// With a factor (16.16) the shade is scaled by it as well.
int16_t ShadeAt(const CRenderer& r, int32_t z, int32_t nLight, const int32_t* pFactor)
{
    const int64_t nRange = int64_t{r.m_nFarDistance} - r.m_nFogStartDistance;
    // Falls linearly from 1024 at the fog start to 0 at the far distance. With a far distance of
    // 10000, a fog start of 6000 and z = 8000, t is 512, and a light of 256 gives a shade of 64.
    const int64_t t = nRange > 0 ? (int64_t{r.m_nFarDistance} - z) * 1024 / nRange : 1024;
    const int64_t nScaled = pFactor ? (t * *pFactor) >> 16 : t;
    const int64_t nShade = (nScaled * nLight) >> 11;
    return static_cast<int16_t>(std::clamp<int64_t>(nShade, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

void Queue(CRenderer& r, int nCount, int nKind, int32_t nLight, int nSortClass, bool bShaded)
{
    // All limits are tested before the first write, so a polygon is queued whole or not at all. A
    // refused one leaves the counters unchanged, and its record is handed out again by the next
    // NextPolygonRecord.
    if (nCount < 3 || nCount > CRenderer::kClipCapacity || r.m_nPolygonCount < 0 ||
        r.m_nPolygonCount >= CRenderer::kMaxPolygons || r.m_nVertexCount < 0 ||
        r.m_nVertexCount + nCount > CRenderer::kMaxVertices)
        return;

    const int nFirst = r.m_nVertexCount;
    int32_t nMax = std::numeric_limits<int32_t>::min();
    int32_t nMin = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < nCount; ++i)
    {
        const CScreenVertex& p = r.m_clipOut[i];
        r.m_pVertices[nFirst + i] = p;
        // Texture coordinates and shades are stored at the vertex index, while the record finds
        // them through their own counters. The three counters must therefore stay equal and be
        // reset together.
        r.m_pTexCoords[nFirst + i] = r.m_clipOutTex[i];
        r.m_pShades[nFirst + i] = ShadeAt(r, p.z, nLight, bShaded ? &r.m_clipOutShade[i] : nullptr);
    }
    // The sort depths come from the polygon as the producer gave it, when it came in camera space.
    const bool bInput = r.m_nClipInputCount > 0 && r.m_nClipInputCount <= CRenderer::kClipCapacity;
    const int nDepthCount = bInput ? r.m_nClipInputCount : nCount;
    for (int i = 0; i < nDepthCount; ++i)
    {
        const int32_t z = bInput ? r.m_clipIn[i].z : r.m_clipOut[i].z;
        nMax = std::max(nMax, z);
        nMin = std::min(nMin, z);
    }

    const int nIndex = r.m_nPolygonCount;
    CPolygonRecord& record = r.m_polygons[nIndex];
    // Only the kind, count and start indexes are set here; pictures, palettes, masks and flags
    // must already be in the record.
    record.kind = static_cast<int8_t>(nKind);
    record.firstVertex = static_cast<uint16_t>(nFirst);
    record.count = static_cast<uint16_t>(nCount);
    record.firstTexCoord = static_cast<uint16_t>(r.m_nTexCoordCount);
    record.firstShade = static_cast<uint16_t>(r.m_nShadeCount);
    r.m_nVertexCount += nCount;
    r.m_nTexCoordCount += nCount;
    r.m_nShadeCount += nCount;

    // The key refers to its record by index, so keys can be reordered without moving records or
    // vertices.
    CPolygonKey& key = r.m_keys[nIndex];
    key.maxDepth = nMax;
    key.minDepth = nMin;
    key.polygon = static_cast<uint16_t>(nIndex);
    key.sortClass = static_cast<uint8_t>(nSortClass);
    r.m_nPolygonCount = nIndex + 1;
}

} // namespace

// Clears and returns the slot that the next queued polygon will use. The slot is not reserved: a
// second call before queueing returns the same record, emptied. With the queue full, the caller
// writes to m_spareRecord, and the queue call that follows refuses the polygon.
CPolygonRecord& CRenderer::NextPolygonRecord()
{
    CPolygonRecord& record =
        m_nPolygonCount >= 0 && m_nPolygonCount < kMaxPolygons ? m_polygons[m_nPolygonCount] : m_spareRecord;
    record = CPolygonRecord();
    return record;
}

void CRenderer::QueuePolygon(int nCount, int nKind, int32_t nLight, int nSortClass)
{
    Queue(*this, nCount, nKind, nLight, nSortClass, false);
}

void CRenderer::QueueShadedPolygon(int nCount, int nKind, int32_t nLight, int nSortClass)
{
    Queue(*this, nCount, nKind, nLight, nSortClass, true);
}

// The output is reset first, so a picture number of 0, a missing table or entry, or an unsupported
// type leaves an empty descriptor.
void CRenderer::GetTexture(CTextureDesc* pOut, uint16_t nPicture, uint16_t nPalette) const
{
    if (!pOut)
        return;
    *pOut = CTextureDesc();
    const uint8_t* pData =
        nPicture != 0 && m_pView && m_pView->m_pPictureTable ? m_pView->m_pPictureTable[nPicture] : nullptr;
    if (!pData || PictureBlobType(pData) > kPictureKindVq16)
        return;
    // m_pView needs no test here, since pData can only be set when there is a view.
    const uint16_t* pPalette =
        nPalette != 0 && m_pView->m_pPaletteTable ? m_pView->m_pPaletteTable[nPalette] : nullptr;
    // A palette that does not fit the picture is left out.
    if (pPalette && m_pView->m_pPaletteSizes && !PaletteFitsPicture(pData, m_pView->m_pPaletteSizes[nPalette]))
        pPalette = nullptr;
    MakeTextureDesc(pOut, pData, pPalette);
}

void CRenderer::GetMask(CMaskDesc* pOut, uint16_t nPicture) const
{
    const uint8_t* pData =
        nPicture != 0 && m_pView && m_pView->m_pPictureTable ? m_pView->m_pPictureTable[nPicture] : nullptr;
    MakeMaskDesc(pOut, pData);
}

void CRenderer::FlushPolygons()
{
    if (!m_pView || !m_viewTarget.start)
        return;
    const int nCount = std::clamp(m_nPolygonCount, 0, kMaxPolygons);
    for (int i = 0; i < nCount; ++i)
    {
        const uint16_t nIndex = m_keys[i].polygon;
        // The sums and indexes checked from here on guard the array accesses; a bad key or record
        // skips one polygon and the rest still draw.
        if (nIndex >= nCount)
            continue;
        const CPolygonRecord& r = m_polygons[nIndex];
        if (!(r.flags & kPolygonDrawn) || r.kind < kPolygonKindFlat ||
            r.kind > kPolygonKindSpriteColumnsPersp)
            continue;
        if (r.firstVertex + r.count > kMaxVertices || r.firstTexCoord + r.count > kMaxVertices ||
            r.firstShade + r.count > kMaxVertices)
            continue;
        CPolygonDraw draw;
        draw.kind = r.kind;
        draw.count = r.count;
        draw.vertices = m_pVertices.get() + r.firstVertex;
        draw.texCoords = m_pTexCoords.get() + r.firstTexCoord;
        draw.shades = m_pShades.get() + r.firstShade;
        // A polygon can ask for white fog in place of the view's own fog colour.
        draw.fog = (r.flags & kPolygonFogWhite) ? kSpreadWhite : m_nFogSpread;
        draw.flatColor = m_pView->m_nFogColor;
        const int k = r.kind;
        if (k != kPolygonKindFlat)
        {
            // Only the sprite row kind can take a wound picture, and the first flag wins when both
            // are set. Without a flag, the record's own picture is used.
            const int nWound = k != kPolygonKindSpriteRows  ? -1
                               : (r.flags & kPolygonWound1) ? 0
                               : (r.flags & kPolygonWound2) ? 1
                                                            : -1;
            if (nWound < 0)
            {
                GetTexture(&draw.textures[0], r.pictures[0], r.palettes[0]);
            }
            else
            {
                // A wound polygon without its picture draws nothing.
                const CPicture* pWound = m_pView->m_pWoundPictures[nWound];
                if (pWound && pWound->m_pData && PictureBlobType(pWound->m_pData) <= kPictureKindVq16)
                    MakeTextureDesc(&draw.textures[0], pWound->m_pData, nullptr);
            }
        }
        // The range test relies on the numeric order of the ground kinds: a constant added between
        // these two would also get a second texture.
        if ((k >= kPolygonKindGroundMask && k <= kPolygonKindGroundMaskOverlay) ||
            k == kPolygonKindWallOverlay)
            GetTexture(&draw.textures[1], r.pictures[1], r.palettes[1]);
        if (k == kPolygonKindGroundMask2 || k == kPolygonKindGroundMaskOverlay)
            GetTexture(&draw.textures[2], r.pictures[2], r.palettes[2]);
        // Each mask is fetched only for the kinds that use it, so the other descriptors keep their
        // defaults.
        if (k == kPolygonKindGroundMask || k == kPolygonKindGroundMask2 || k == kPolygonKindGroundMaskOverlay)
            GetMask(&draw.masks[0], r.masks[0]);
        if (k == kPolygonKindGroundMask2)
            GetMask(&draw.masks[1], r.masks[1]);
        // The draw structure points into the queue's arrays, which must not be reallocated during
        // this call.
        DrawPolygonOfKind(&m_viewTarget, m_pView->m_nViewWidth, m_pView->m_nViewHeight, m_nDirectionClass,
                          draw);
    }
}
