/*
 * Draws up to two keyed pictures over the view, one at each bottom corner or the left one attached
 * to the right one. UpdateOverlayScale derives the shown percentages from the set ones and the
 * view size, and DrawOverlays crops by them, so the update must come first. The right picture is
 * handled first because its size places an attached one.
 */
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

#include <algorithm>

namespace
{

constexpr int kReferenceViewHeight = 320;

int ShownPercent(int nPercent)
{
    return std::clamp(nPercent, 0, 100);
}

} // namespace

void CViewDescriptor::UpdateOverlayScale()
{
    const int w = m_nViewWidth;
    if (w >= CRenderer::kReferenceViewWidth || m_bUnscaled)
    {
        m_nRightShownWidth = m_nRightWidth;
        m_nLeftShownWidth = m_nLeftWidth;
    }
    else
    {
        // Narrow views reduce the percentage less than in proportion: at half the reference width
        // 100 becomes about 79, not 50.
        const int a = w + (CRenderer::kReferenceViewWidth - w) * 7 / 12;
        m_nRightShownWidth =
            static_cast<int16_t>(std::min<int>(m_nRightWidth, 100) * a / CRenderer::kReferenceViewWidth);
        m_nLeftShownWidth =
            static_cast<int16_t>(std::min<int>(m_nLeftWidth, 100) * a / CRenderer::kReferenceViewWidth);
    }
    const int h = m_nViewHeight;
    if (h >= kReferenceViewHeight)
    {
        m_nRightShownHeight = m_nRightHeight;
        m_nLeftShownHeight = m_nLeftHeight;
    }
    else
    {
        // Half the missing height is added back: h = 200 gives b = 260, so 100 percent, or a value
        // above it, becomes 81.
        const int b = h + (kReferenceViewHeight - h) / 2;
        m_nRightShownHeight =
            static_cast<int16_t>(std::min<int>(m_nRightHeight, 100) * b / kReferenceViewHeight);
        m_nLeftShownHeight =
            static_cast<int16_t>(std::min<int>(m_nLeftHeight, 100) * b / kReferenceViewHeight);
    }
}

void CRenderer::DrawOverlays()
{
    if (!m_pView)
        return;
    const CViewDescriptor& view = *m_pView;
    const int X = view.m_nViewX;
    const int Y = view.m_nViewY;
    const int W = view.m_nViewWidth;
    const int H = view.m_nViewHeight;

    bool bRightDrawn = false;
    int sw = 0;
    int sh = 0;
    if (view.m_nRightPicture != 0)
    {
        CTextureDesc t;
        GetTexture(&t, static_cast<uint16_t>(view.m_nRightPicture), view.m_nRightPalette);
        if (t.pixels)
        {
            // The percentage crops instead of scaling: sw columns and sh rows are kept from the
            // picture's top left corner.
            sw = t.width * ShownPercent(view.m_nRightShownWidth) / 100;
            sh = t.height * ShownPercent(view.m_nRightShownHeight) / 100;
            if (sw > 0 && sh > 0)
                DrawPictureRectKeyed(X + W - sw, Y + H - sh, t.pixels, t.palette, t.width, t.height, t.type,
                                     0, 0, sw, sh);
            // Set even if the crop left nothing, as sw and sh still place the attached picture.
            bRightDrawn = true;
        }
    }

    if (view.m_nLeftPicture == 0)
        return;
    CTextureDesc t;
    GetTexture(&t, static_cast<uint16_t>(view.m_nLeftPicture), view.m_nLeftPalette);
    if (!t.pixels)
        return;

    if (bRightDrawn && view.m_bAttached)
    {
        // The attached picture hangs at pixel offsets from the right picture's corner; it is kept inside
        // the view.
        int x = X + W + view.m_nLeftWidth - sw;
        // m_nLeftWidth and m_nLeftHeight serve as pixel offsets here, not as percentages.
        int y = Y + H + view.m_nLeftHeight - sh;
        int nSourceX = 0;
        int nSourceY = 0;
        int w = t.width;
        int h = t.height;
        // Cutting at the top or left must advance the source too. It comes first because the cuts
        // at the bottom and right measure from the corrected x and y.
        if (y < Y)
        {
            nSourceY = Y - y;
            h -= Y - y;
            y = Y;
        }
        if (x < X)
        {
            nSourceX = X - x;
            w -= X - x;
            x = X;
        }
        if (y + h >= Y + H)
            h = Y + H - y;
        if (x + w >= X + W)
            w = X + W - x;
        if (w > 0 && h > 0)
            DrawPictureRectKeyed(x, y, t.pixels, t.palette, t.width, t.height, t.type, nSourceX, nSourceY, w,
                                 h);
        return;
    }

    const int nShownWidth = ShownPercent(view.m_nLeftShownWidth);
    sw = t.width * nShownWidth / 100;
    sh = t.height * ShownPercent(view.m_nLeftShownHeight) / 100;
    if (sw <= 0 || sh <= 0)
        return;
    // Unmirrored, the left picture loses its leading columns: 200 texels at 80 percent start at
    // column 40 and show 160.
    if (view.m_bLeftMirrored)
        DrawPictureRectKeyedMirrored(X, Y + H - sh, t.pixels, t.palette, t.width, t.height, t.type, 0, 0, sw,
                                     sh);
    else
        DrawPictureRectKeyed(X, Y + H - sh, t.pixels, t.palette, t.width, t.height, t.type,
                             t.width * (100 - nShownWidth) / 100, 0, sw, sh);
}
