/*
 * Draws a picture turned about its centre, straight into the frame buffer and not just the view
 * rectangle. The four corners are turned in sixteenths of a pixel and passed with matching texture
 * corners to the clipped polygon drawer. It uses the buffer target that SetupProjection sets, so
 * that must have run for the current view.
 */
#include "engine/render/FixedPoint.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

namespace
{

constexpr uint32_t kFullTurn = 360u << 16; // 16.16 degrees
// Pictures beyond these bounds cannot meet the frame buffer or overflow the texture steps.
constexpr int kMaxRotatedSide = 4096;
constexpr int kMaxRotatedCentre = 1 << 16;

} // namespace

// Returns without drawing for a missing view or target, an empty picture or one out of bounds. The
// side limit also lets both sizes fit the 16-bit fields of the texture description.
void CRenderer::DrawPictureRotated(int nCentreX, int nCentreY, const void* pPixels, const uint16_t* pPalette,
                                   int nWidth, int nHeight, int nType, uint32_t nAngle)
{
    if (!m_pView || !m_bufferTarget.start || nWidth <= 0 || nHeight <= 0 || nWidth > kMaxRotatedSide ||
        nHeight > kMaxRotatedSide || nCentreX < -kMaxRotatedCentre || nCentreX > kMaxRotatedCentre ||
        nCentreY < -kMaxRotatedCentre || nCentreY > kMaxRotatedCentre)
        return;
    const uint32_t nTurned = nAngle % kFullTurn;
    // The angle is reversed because the corner formula turns clockwise on a screen whose y runs
    // down; a positive nAngle thus turns the picture counter-clockwise. Zero stays zero and does
    // not become a full turn.
    const int32_t b = DegreesToRadians(static_cast<int32_t>(nTurned == 0 ? 0 : kFullTurn - nTurned));
    const int64_t s = FixedSin(b) >> 3; // 13 fractional bits
    const int64_t c = FixedCos(b) >> 3;
    // Half a side in sixteenths of a pixel: a width of 100 gives 800, so at angle 0 and centre 200
    // the picture runs from 150 to 250.
    const int64_t hw = int64_t{nWidth} * 8;
    const int64_t hh = int64_t{nHeight} * 8;
    const int64_t X = int64_t{nCentreX} * 16;
    const int64_t Y = int64_t{nCentreY} * 16;
    auto corner = [&](int64_t dx, int64_t dy)
    {
        return CScreenVertex{static_cast<int32_t>(X + ((dx * c - dy * s) >> 13)),
                             static_cast<int32_t>(Y + ((dx * s + dy * c) >> 13)), 1};
    };
    // Top-left, top-right, bottom-right, bottom-left: clockwise on the screen.
    const CScreenVertex vertices[4] = {corner(-hw, -hh), corner(hw, -hh), corner(hw, hh), corner(-hw, hh)};
    // One sixteenth short of the full width, so the right edge still reads the last texel: 64
    // texels give 1023, which is in texel 63.
    const int32_t u1 = nWidth * 16 - 1;
    const int32_t v1 = nHeight * 16 - 1;
    const CTexCoord texCoords[4] = {{0, 0}, {u1, 0}, {u1, v1}, {0, v1}};
    CTextureDesc texture;
    // Checked before the narrowing, as a type of 256 would otherwise wrap to 0 and pass for a real
    // one.
    texture.type = static_cast<uint8_t>(nType < 0 || nType > kTextureVq16 ? 0xFF : nType);
    texture.width = static_cast<int16_t>(nWidth);
    texture.height = static_cast<int16_t>(nHeight);
    texture.pixels = pPixels;
    texture.palette = pPalette;
    const CPixelClip clip{0, 0, m_pView->m_nBufferWidth, m_pView->m_nBufferHeight};
    // The clip keeps spans inside the buffer only where its corners map into it.
    const int64_t nPixels = m_pView->StoredPixelCount();
    const int64_t nOrigin = m_pView->UprightOriginOffset();
    for (int x : {clip.x0, clip.x1 - 1})
        for (int y : {clip.y0, clip.y1 - 1})
            if (nOrigin + m_bufferTarget.Offset(x, y) < 0 || nOrigin + m_bufferTarget.Offset(x, y) >= nPixels)
                return;
    DrawPolyPictureClipped(&m_bufferTarget, clip, 4, vertices, &texture, texCoords);
}
