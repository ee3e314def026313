/*
 * Draws pictures, solid fills, raw 16-bit images and text into the view's RGB565 frame buffer, and
 * shrinks the rendered view into a thumbnail. A picture draw wraps its arguments in a Source, has
 * BeginDraw mark the view as drawn, then passes a small pixel writer down to ForEachRun, which
 * clips to the buffer and follows its orientation. Unscaled draws are first cut to the picture by
 * ForEachSourcePixel; mirrored and scaled ones go through ForEachPixel and test each source
 * position themselves. The renderer needs m_pView and m_bufferTarget set beforehand; without them
 * the drawing calls leave the buffer alone.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Utilities.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/render/ViewDescriptor.h"

#include <algorithm>
#include <cstdint>

namespace
{

// White in RGB565. The keyed draws leave the target pixel alone where the picture has this colour;
// plain, blended and reduced draws treat it as ordinary white.
constexpr uint16_t kColorKey = 0xFFFF;
// Blue stays in bits 0-4, red in 11-15 and green moves up to 21-26. The empty bits above each
// channel take the carry when two spread colours are added.
constexpr uint32_t kSpreadMask = 0x07E0F81F;

// Doubles the 16-bit colour into both halves of a word, then keeps red and blue from the lower
// copy and green from the upper one.
uint32_t Spread(uint16_t c)
{
    return (c | static_cast<uint32_t>(c) << 16) & kSpreadMask;
}

// Averages two colours channel by channel, rounding down. White over black gives 0x07E0F81F >> 1,
// masked to 0x03E0780F and folded back to 0x7BEF: red 15, green 31, blue 15.
uint16_t Blend50(uint16_t s, uint16_t d)
{
    // The shift pushes each channel's lowest bit into the gap below it; without the second mask
    // that bit would end up in the neighbouring channel once the halves are folded together.
    const uint32_t v = ((Spread(s) + Spread(d)) >> 1) & kSpreadMask;
    return static_cast<uint16_t>((v >> 16) | (v & 0xFFFF));
}

// The pixels of a picture in one of the three drawable types.
struct Source
{
    // Type 0 holds one palette index byte per pixel. Types 1 and 2 hold one index per 2x2 block, a
    // byte for type 1 and 16 bits for type 2.
    const uint8_t* pBytes;
    // One colour per index for type 0, four per block index for types 1 and 2, in the order top
    // left, top right, bottom left, bottom right.
    const uint16_t* pPalette;
    int nWidth;
    int nHeight;
    int nType;

    // The type has to be checked here because Color reads anything other than 0 and 1 as 16-bit
    // block indices. The lengths of the pixel and palette arrays are not known to Source, so the
    // caller must supply arrays that match the size and type.
    bool Valid() const { return pBytes && pPalette && nWidth > 0 && nHeight > 0 && nType >= 0 && nType <= 2; }

    // The drawable columns and rows: VQ pictures are drawn in whole blocks, so an odd last column or row
    // has no block.
    int LimitX() const { return nType == 0 ? nWidth : nWidth & ~1; }
    int LimitY() const { return nType == 0 ? nHeight : nHeight & ~1; }
    // Takes 64-bit coordinates so that scaled or offset positions can be tested before they are
    // narrowed to int for Color, which does no range check of its own.
    bool Inside(int64_t sx, int64_t sy) const { return sx >= 0 && sy >= 0 && sx < LimitX() && sy < LimitY(); }

    // The colour at (sx, sy); *pIndex receives the palette index or block index.
    uint16_t Color(int sx, int sy, uint32_t* pIndex) const
    {
        if (nType == 0)
        {
            const uint32_t n = pBytes[static_cast<size_t>(sy) * nWidth + sx];
            *pIndex = n;
            return pPalette[n];
        }
        // Blocks are stored row by row, nWidth / 2 to a row. In a picture 6 wide, pixel (3, 2)
        // lies in block 1 * 3 + 1 = 4 and takes colour 4 * n + 1 of the palette, the top right of
        // its block.
        const size_t nBlock = static_cast<size_t>(sy >> 1) * (nWidth >> 1) + (sx >> 1);
        const uint32_t n = nType == 1 ? pBytes[nBlock] : reinterpret_cast<const uint16_t*>(pBytes)[nBlock];
        *pIndex = n;
        return pPalette[4 * n + 2 * (sy & 1) + (sx & 1)];
    }
};

Source MakeSource(const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight, int nType)
{
    return Source{static_cast<const uint8_t*>(pPixels), pPalette, nWidth, nHeight, nType};
}

// Calls fn(first pixel, step to the next pixel, first column, pixel count, row) for each row of the
// rectangle (x, y, w, h) that lies inside the frame buffer, through the whole-buffer target; columns and rows
// count from the rectangle's corner.
template <class Fn> void ForEachRun(const CRenderer& renderer, int x, int y, int w, int h, Fn fn)
{
    const CViewDescriptor* pView = renderer.m_pView;
    const CFrameTarget& target = renderer.m_bufferTarget;
    // Nothing is drawn without a view or target, for an orientation above 2, or for an empty or
    // negative size.
    if (!pView || !target.start || target.orientation > 2 || w <= 0 || h <= 0)
        return;
    const int64_t nPixels = pView->StoredPixelCount();
    // Target offsets count from target.start, while the bounds test below counts from the first
    // stored pixel; adding nOrigin converts one to the other.
    const int64_t nOrigin = pView->UprightOriginOffset();
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    // The far edges are summed in 64 bits, so a large w or h cannot wrap past the int range before
    // it is cut to the buffer.
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(x) + w, pView->m_nBufferWidth);
    const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(y) + h, pView->m_nBufferHeight);
    // Only the columns need this test: an empty row range simply never enters the loop.
    if (x0 >= x1)
        return;
    for (int row = y0; row < y1; ++row)
    {
        // Rows that the orientation would place outside the buffer are left out.
        const int64_t nFirst = nOrigin + target.Offset(x0, row);
        // Pixels of a run lie at equal steps from each other, so if both ends are inside the
        // stored pixels, everything between them is too.
        const int64_t nLast = nOrigin + target.Offset(static_cast<int>(x1 - 1), row);
        if (nFirst < 0 || nFirst >= nPixels || nLast < 0 || nLast >= nPixels)
            continue;
        // The callback gets positions relative to the unclipped corner. With x = -3 and w = 10 in
        // a wide enough buffer, it receives first column 3 and a count of 7, so the source stays
        // aligned with the screen.
        fn(target.start + (nFirst - nOrigin), target.stepRight, x0 - x, static_cast<int>(x1 - x0), row - y);
    }
}

// Calls fn(pixel, column, row) for every pixel of the rectangle (x, y, w, h) that lies inside the frame
// buffer, as ForEachRun.
template <class Fn> void ForEachPixel(const CRenderer& renderer, int x, int y, int w, int h, Fn fn)
{
    ForEachRun(renderer, x, y, w, h,
               [&fn](uint16_t* p, int nStep, int col, int nCount, int row)
               {
                   for (int i = 0; i < nCount; ++i, p += nStep)
                       fn(p, col + i, row);
               });
}

// Draws the part (sx, sy, sw, sh) of a picture at (x, y), the part first cut to the picture's drawable
// pixels; put(pixel, colour, palette or block index) writes each one.
template <class Put>
void ForEachSourcePixel(const CRenderer& renderer, int x, int y, const Source& src, int sx, int sy, int sw, int sh,
                        Put put)
{
    // Cutting the part on its left or top moves the drawing position by the same amount: sx = -4
    // at x = 10 starts with source column 0 at screen column 14.
    const int64_t nLeft = std::max<int64_t>(sx, 0);
    const int64_t nTop = std::max<int64_t>(sy, 0);
    // A negative width or height counts as 0, which leaves the range empty and is caught by the
    // test below.
    const int64_t nRight = std::min<int64_t>(static_cast<int64_t>(sx) + std::max(sw, 0), src.LimitX());
    const int64_t nBottom = std::min<int64_t>(static_cast<int64_t>(sy) + std::max(sh, 0), src.LimitY());
    const int64_t nDrawX = x + (nLeft - sx);
    const int64_t nDrawY = y + (nTop - sy);
    // The position can only have grown through the cut, so the upper int limit is the only one to
    // check before the narrowing casts.
    if (nLeft >= nRight || nTop >= nBottom || nDrawX > INT32_MAX || nDrawY > INT32_MAX)
        return;
    ForEachRun(renderer, static_cast<int>(nDrawX), static_cast<int>(nDrawY), static_cast<int>(nRight - nLeft),
               static_cast<int>(nBottom - nTop),
               [&](uint16_t* p, int nStep, int col, int nCount, int row)
               {
                   const int px = static_cast<int>(nLeft) + col;
                   const int py = static_cast<int>(nTop) + row;
                   // Type 0 indices lie next to each other along a row, so they are read through a
                   // pointer; block types need the block lookup in Color for each pixel.
                   if (src.nType == 0)
                   {
                       const uint8_t* pIndex = src.pBytes + static_cast<size_t>(py) * src.nWidth + px;
                       for (int i = 0; i < nCount; ++i, p += nStep)
                           put(p, src.pPalette[pIndex[i]], pIndex[i]);
                       return;
                   }
                   for (int i = 0; i < nCount; ++i, p += nStep)
                   {
                       uint32_t n;
                       const uint16_t c = src.Color(px + i, py, &n);
                       put(p, c, n);
                   }
               });
}

// Per-axis weights of the five source pixels of a block for each output pixel, k = 2, 3, 4.
constexpr int kWeights2[2][5] = {{2, 2, 1, 0, 0}, {0, 0, 1, 2, 2}};
// Each row of these tables sums to 5, so a row for down times a row for across sums to 25, the
// divisor in DrawReduced. Each column sums to k, so no source pixel counts more than another.
constexpr int kWeights3[3][5] = {{3, 2, 0, 0, 0}, {0, 1, 3, 1, 0}, {0, 0, 0, 2, 3}};
constexpr int kWeights4[4][5] = {{4, 1, 0, 0, 0}, {0, 3, 2, 0, 0}, {0, 0, 2, 3, 0}, {0, 0, 0, 1, 4}};

// Weights for output pixel p of a block, with p in 0..k-1. Any k other than 2 or 3 gets the table
// for 4.
const int* ReductionWeights(int k, int p)
{
    if (k == 2)
        return kWeights2[p];
    if (k == 3)
        return kWeights3[p];
    return kWeights4[p];
}

// Side of the square that DrawReduced reads from the picture's top left corner, handled as 10 x 10
// blocks of 5 x 5 pixels.
constexpr int kPortraitSize = 50;

} // namespace

// Sets the drawn flag even when the buffer has no start pointer. Callers test it first in their
// conditions, so the flag is also set when the picture itself is then rejected.
bool CRenderer::BeginDraw()
{
    if (!m_pView)
        return false;
    m_pView->m_nFlags |= kViewFlagDrawn;
    return m_bufferTarget.start != nullptr;
}

void CRenderer::FillRect(int x, int y, int w, int h, uint16_t nColor)
{
    if (!BeginDraw())
        return;
    ForEachPixel(*this, x, y, w, h, [nColor](uint16_t* p, int, int) { *p = nColor; });
}

void CRenderer::DrawPictureRect(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                int nHeight, int nType, int sx, int sy, int sw, int sh)
{
    const Source src = MakeSource(pPixels, pPalette, nWidth, nHeight, nType);
    if (!BeginDraw() || !src.Valid())
        return;
    ForEachSourcePixel(*this, x, y, src, sx, sy, sw, sh, [](uint16_t* p, uint16_t c, uint32_t) { *p = c; });
}

// Mixes each picture pixel half and half with what is already in the buffer, so the result depends
// on draw order and drawing twice shifts the pixel further. No colour is treated as transparent.
void CRenderer::DrawPictureRectBlended(int x, int y, const void* pPixels, const uint16_t* pPalette,
                                       int nWidth, int nHeight, int nType, int sx, int sy, int sw, int sh)
{
    const Source src = MakeSource(pPixels, pPalette, nWidth, nHeight, nType);
    if (!BeginDraw() || !src.Valid())
        return;
    ForEachSourcePixel(*this, x, y, src, sx, sy, sw, sh,
                       [](uint16_t* p, uint16_t c, uint32_t) { *p = Blend50(c, *p); });
}

void CRenderer::DrawPictureRectKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                     int nHeight, int nType, int sx, int sy, int sw, int sh)
{
    const Source src = MakeSource(pPixels, pPalette, nWidth, nHeight, nType);
    if (!BeginDraw() || !src.Valid())
        return;
    ForEachSourcePixel(*this, x, y, src, sx, sy, sw, sh,
                       [&src](uint16_t* p, uint16_t c, uint32_t n)
                       {
                           // Block types have a second transparent case: block index 0 skips all
                           // four of its pixels whatever their colours. For type 0, index 0 is an
                           // ordinary colour and only the key is skipped.
                           if (c != kColorKey && (src.nType == 0 || n != 0))
                               *p = c;
                       });
}

void CRenderer::DrawPictureRectKeyedMirrored(int x, int y, const void* pPixels, const uint16_t* pPalette,
                                             int nWidth, int nHeight, int nType, int sx, int sy, int sw,
                                             int sh)
{
    const Source src = MakeSource(pPixels, pPalette, nWidth, nHeight, nType);
    if (!BeginDraw() || !src.Valid())
        return;
    // The part's last column, drawn first. With sx = 10 and sw = 4 the screen columns 0..3 read
    // source columns 13, 12, 11, 10.
    const int nRight = sx + sw - 1;
    ForEachPixel(*this, x, y, sw, sh,
                 [&src, nRight, sy](uint16_t* p, int col, int row)
                 {
                     // Positions outside the picture leave a hole and do not shift the rest. A
                     // block picture 5 wide has 4 drawable columns, so screen column 0 stays
                     // untouched and the image begins at column 1.
                     if (!src.Inside(nRight - col, sy + row))
                         return;
                     uint32_t n;
                     const uint16_t c = src.Color(nRight - col, sy + row, &n);
                     if (c != kColorKey && (src.nType == 0 || n != 0))
                         *p = c;
                 });
}

void CRenderer::DrawPicture(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                            int nHeight, int nType)
{
    DrawPictureRect(x, y, pPixels, pPalette, nWidth, nHeight, nType, 0, 0, nWidth, nHeight);
}

void CRenderer::DrawPictureKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                 int nHeight, int nType)
{
    DrawPictureRectKeyed(x, y, pPixels, pPalette, nWidth, nHeight, nType, 0, 0, nWidth, nHeight);
}

void CRenderer::DrawPictureKeyedMirrored(int x, int y, const void* pPixels, const uint16_t* pPalette,
                                         int nWidth, int nHeight, int nType)
{
    DrawPictureRectKeyedMirrored(x, y, pPixels, pPalette, nWidth, nHeight, nType, 0, 0, nWidth, nHeight);
}

void CRenderer::DrawPictureBlended(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                   int nHeight, int nType)
{
    DrawPictureRectBlended(x, y, pPixels, pPalette, nWidth, nHeight, nType, 0, 0, nWidth, nHeight);
}

// Nearest-neighbour scaling in 16.16 fixed point, stretching the part sw x sh over dw x dh screen
// pixels.
void CRenderer::DrawScaled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                           int nHeight, int nType, int sx, int sy, int sw, int sh, int dw, int dh,
                           bool bKeyed)
{
    const Source src = MakeSource(pPixels, pPalette, nWidth, nHeight, nType);
    if (!BeginDraw() || !src.Valid() || dw <= 0 || dh <= 0)
        return;
    // The part's size is taken as a signed 16-bit value, so it must stay within 32767. A negative
    // size gives a negative step, which reads backwards from sx - 1.
    const int64_t nStepX = static_cast<int64_t>(static_cast<int16_t>(sw)) * 65536 / dw;
    const int64_t nStepY = static_cast<int64_t>(static_cast<int16_t>(sh)) * 65536 / dh;
    // Starting half a step in samples the middle of each source span. Shrinking 4 columns to 2
    // from sx = 0 gives a step of 2.0 and a start of 1.0, so columns 1 and 3 are read.
    const int64_t u0 = static_cast<int64_t>(sx) * 65536 + nStepX / 2;
    const int64_t v0 = static_cast<int64_t>(sy) * 65536 + nStepY / 2;
    ForEachPixel(*this, x, y, dw, dh,
                 [&](uint16_t* p, int col, int row)
                 {
                     const int64_t u = (u0 + col * nStepX) >> 16;
                     const int64_t v = (v0 + row * nStepY) >> 16;
                     if (!src.Inside(u, v))
                         return;
                     uint32_t n;
                     const uint16_t c = src.Color(static_cast<int>(u), static_cast<int>(v), &n);
                     // Only the key colour is transparent here; block index 0 is drawn, unlike in
                     // DrawPictureRectKeyed.
                     if (!bKeyed || c != kColorKey)
                         *p = c;
                 });
}

void CRenderer::DrawPictureScaled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                  int nHeight, int nType, int sx, int sy, int sw, int sh, int dw, int dh)
{
    DrawScaled(x, y, pPixels, pPalette, nWidth, nHeight, nType, sx, sy, sw, sh, dw, dh, false);
}

void CRenderer::DrawPictureScaledKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette,
                                       int nWidth, int nHeight, int nType, int sx, int sy, int sw, int sh,
                                       int dw, int dh)
{
    DrawScaled(x, y, pPixels, pPalette, nWidth, nHeight, nType, sx, sy, sw, sh, dw, dh, true);
}

void CRenderer::DrawTiled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                          int nHeight, int nType, int nAreaWidth, int nAreaHeight, bool bKeyed)
{
    // The picture size must be positive before the divisions below.
    if (!BeginDraw() || nWidth <= 0 || nHeight <= 0 || nAreaWidth <= 0 || nAreaHeight <= 0)
        return;
    auto part = [&](int px, int py, int w, int h)
    {
        if (bKeyed)
            DrawPictureRectKeyed(px, py, pPixels, pPalette, nWidth, nHeight, nType, 0, 0, w, h);
        else
            DrawPictureRect(px, py, pPixels, pPalette, nWidth, nHeight, nType, 0, 0, w, h);
    };
    // Whole tiles first, then the remainders. An area 70 wide with a picture 32 wide gives n = 2
    // and rw = 6.
    const int n = nAreaWidth / nWidth;
    const int m = nAreaHeight / nHeight;
    const int rw = nAreaWidth % nWidth;
    const int rh = nAreaHeight % nHeight;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            part(x + i * nWidth, y + j * nHeight, nWidth, nHeight);
    // The right strip begins where the last whole tile ends, at x + 64 in the example above, and
    // shows the picture's left rw columns, so the pattern carries on unbroken.
    if (rw > 0)
        for (int j = 0; j < m; ++j)
            part(x + nAreaWidth - rw, y + j * nHeight, rw, nHeight);
    if (rh > 0)
        for (int i = 0; i < n; ++i)
            part(x + i * nWidth, y + nAreaHeight - rh, nWidth, rh);
    // The corner is left by both strips and is drawn only when both remainders exist.
    if (rw > 0 && rh > 0)
        part(x + nAreaWidth - rw, y + nAreaHeight - rh, rw, rh);
}

void CRenderer::DrawPictureTiled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                 int nHeight, int nType, int nAreaWidth, int nAreaHeight)
{
    DrawTiled(x, y, pPixels, pPalette, nWidth, nHeight, nType, nAreaWidth, nAreaHeight, false);
}

void CRenderer::DrawPictureTiledKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                      int nHeight, int nType, int nAreaWidth, int nAreaHeight)
{
    DrawTiled(x, y, pPixels, pPalette, nWidth, nHeight, nType, nAreaWidth, nAreaHeight, true);
}

// Copies RGB565 pixels without palette or key. nRowLength is both the distance between source rows
// and the limit for columns; screen pixels whose source falls outside are left as they were.
void CRenderer::CopyRect16(int x, int y, const uint16_t* pPixels, int nRowLength, int nHeight, int sx, int sy,
                           int w, int h)
{
    if (!BeginDraw() || !pPixels || nRowLength <= 0 || nHeight <= 0)
        return;
    ForEachPixel(*this, x, y, w, h,
                 [=](uint16_t* p, int col, int row)
                 {
                     const int64_t u = static_cast<int64_t>(sx) + col;
                     const int64_t v = static_cast<int64_t>(sy) + row;
                     if (u >= 0 && v >= 0 && u < nRowLength && v < nHeight)
                         *p = pPixels[v * nRowLength + u];
                 });
}

void CRenderer::CopyImage16(int x, int y, const uint16_t* pPixels, int nWidth, int nHeight)
{
    CopyRect16(x, y, pPixels, nWidth, nHeight, 0, 0, nWidth, nHeight);
}

// Shrinks the 50 x 50 square to 10k x 10k by area averaging: every 5 x 5 source block becomes k x
// k pixels.
void CRenderer::DrawReduced(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                            int nHeight, int nType, int k)
{
    const Source src = MakeSource(pPixels, pPalette, nWidth, nHeight, nType);
    // Testing the far corner is enough to show that the whole square can be read. A larger picture
    // is accepted, but only its top left square is used.
    if (!BeginDraw() || !src.Valid() || !src.Inside(kPortraitSize - 1, kPortraitSize - 1))
        return;
    constexpr int kBlock = kPortraitSize / 10;
    for (int i = 0; i < 10; ++i)
    {
        for (int j = 0; j < 10; ++j)
        {
            // The channels are split once per block, since each of its k * k output pixels
            // averages the same 25 colours.
            int red[kBlock][kBlock];
            int green[kBlock][kBlock];
            int blue[kBlock][kBlock];
            for (int a = 0; a < kBlock; ++a)
            {
                for (int b = 0; b < kBlock; ++b)
                {
                    uint32_t n;
                    const uint16_t c = src.Color(kBlock * j + b, kBlock * i + a, &n);
                    red[a][b] = c >> 11;
                    green[a][b] = (c >> 5) & 63;
                    blue[a][b] = c & 31;
                }
            }
            for (int q = 0; q < k; ++q)
            {
                const int* pDown = ReductionWeights(k, q);
                for (int p = 0; p < k; ++p)
                {
                    const int* pAcross = ReductionWeights(k, p);
                    int r = 0;
                    int g = 0;
                    int bl = 0;
                    for (int a = 0; a < kBlock; ++a)
                    {
                        for (int b = 0; b < kBlock; ++b)
                        {
                            // For k = 3 the first output pixel weighs the top left four source
                            // pixels 9, 6, 6 and 4, and the rest 0.
                            const int nWeight = pDown[a] * pAcross[b];
                            r += nWeight * red[a][b];
                            g += nWeight * green[a][b];
                            bl += nWeight * blue[a][b];
                        }
                    }
                    // The weights total 25, so an even block keeps its colour: 25 * 31 / 25 = 31.
                    // No channel can overflow into the next one; fractions are dropped.
                    const uint16_t nColor = static_cast<uint16_t>((r / 25) << 11 | (g / 25) << 5 | bl / 25);
                    // A 1 x 1 rectangle gives each pixel the usual clipping and orientation.
                    ForEachPixel(*this, x + k * j + p, y + k * i + q, 1, 1,
                                 [nColor](uint16_t* pDst, int, int) { *pDst = nColor; });
                }
            }
        }
    }
}

void CRenderer::DrawReduced20(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                              int nHeight, int nType)
{
    DrawReduced(x, y, pPixels, pPalette, nWidth, nHeight, nType, 2);
}

void CRenderer::DrawReduced30(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                              int nHeight, int nType)
{
    DrawReduced(x, y, pPixels, pPalette, nWidth, nHeight, nType, 3);
}

void CRenderer::DrawReduced40(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                              int nHeight, int nType)
{
    DrawReduced(x, y, pPixels, pPalette, nWidth, nHeight, nType, 4);
}

// Draws the text left to right on one line. The glyphs sit side by side in a single strip picture,
// and the face gives each one's column and width; an empty text draws nothing and does not mark
// the view.
void CRenderer::DrawGlyphRun(const CGlyphRun* pRun)
{
    if (!pRun || !pRun->m_pFace || !pRun->m_pText || !pRun->m_pFace->GetStrip() || !m_pView)
        return;
    const CFontFace* pFace = pRun->m_pFace;
    const uint8_t* pStrip = pFace->GetStrip();
    const int nStripWidth = PictureBlobWidth(pStrip);
    const int nStripHeight = PictureBlobHeight(pStrip);
    const uint8_t* pPixels = PictureBlobPixels(pStrip);
    const uint16_t* pPalette = reinterpret_cast<const uint16_t*>(PictureBlobPalette(pStrip));
    int x = pRun->m_nX;
    const int y = pRun->m_nY;
    // Limits the report to one per run, however many glyphs pass the edge.
    bool bReported = false;
    for (const char* p = pRun->m_pText; *p; ++p)
    {
        // Characters above 127 would be negative where char is signed.
        const uint8_t c = static_cast<uint8_t>(*p);
        const int nWidth = pFace->GetGlyphWidth(c);
        // Drawn clipped all the same.
        if (!bReported &&
            (x + nWidth > m_pView->m_nBufferWidth || y + nStripHeight > m_pView->m_nBufferHeight))
        {
            DebugHalt("renderer: glyph past the edge of the frame");
            bReported = true;
        }
        DrawGlyph(x, y, pFace->GetGlyphX(c), nWidth, pPixels, pPalette, nStripWidth, nStripHeight,
                  pRun->m_nShade0, pRun->m_nShade1, pRun->m_nShade2);
        // One empty column separates glyphs: a glyph 7 wide at x = 10 puts the next at 18.
        x += nWidth + 1;
    }
}

void CRenderer::DrawGlyph(int x, int y, int nStripX, int nGlyphWidth, const uint8_t* pStrip,
                          const uint16_t* pPalette, int nStripWidth, int nStripHeight, uint16_t nColor1,
                          uint16_t nColor2, uint16_t nColor3)
{
    if (!BeginDraw() || !pStrip || !pPalette || nStripWidth <= 0 || nStripHeight <= 0)
        return;
    // Strip values 1 to 3 stand for the run's three shades, so one strip serves text of different
    // colours. Value 0 is transparent, and 4 and above come from the strip's own palette.
    const uint16_t colors[4] = {0, nColor1, nColor2, nColor3};
    ForEachPixel(*this, x, y, nGlyphWidth, nStripHeight,
                 [=, &colors](uint16_t* p, int col, int row)
                 {
                     const int64_t u = static_cast<int64_t>(nStripX) + col;
                     // Only the column is tested: the rectangle is as high as the strip, so the
                     // row is always in range.
                     if (u < 0 || u >= nStripWidth)
                         return;
                     const uint8_t v = pStrip[static_cast<int64_t>(row) * nStripWidth + u];
                     if (v != 0)
                         *p = v < 4 ? colors[v] : pPalette[v];
                 });
}

// Fits the view into a w x h buffer with its proportions kept and fills what remains with
// nBarColor. It only reads the view, so the drawn flag is not touched.
void CRenderer::CaptureViewThumbnail(uint16_t* pBuffer, int w, int h, uint16_t nBarColor)
{
    if (!m_pView || !m_viewTarget.start || !pBuffer || w <= 0 || h <= 0)
        return;
    const int64_t W = m_pView->m_nViewWidth;
    const int64_t H = m_pView->m_nViewHeight;
    if (W <= 0 || H <= 0)
        return;
    // A view that no longer lies in the buffer gives bars only.
    const int64_t nPixels = m_pView->StoredPixelCount();
    // Index of the view's first pixel within the stored pixels, against which the four corners are
    // tested.
    const int64_t nViewStart = m_viewTarget.start - m_pView->m_pFrameBuffer;
    bool bInside = true;
    for (int64_t x : {int64_t{0}, W - 1})
        for (int64_t y : {int64_t{0}, H - 1})
        {
            const int64_t n = nViewStart + m_viewTarget.Offset(static_cast<int>(x), static_cast<int>(y));
            bInside = bInside && n >= 0 && n < nPixels;
        }
    if (!bInside)
    {
        FillRect16(0, 0, pBuffer, w, w, h, nBarColor);
        return;
    }
    // The view scaled nearest-neighbour into columns c.. c + cols - 1 and rows f.. f + rows - 1.
    // A turned view is stored from its top-right (orientation 1) or bottom-left (2) corner.
    const uint32_t nOrientation = m_viewTarget.orientation;
    const uint16_t* pStored =
        m_viewTarget.start + m_viewTarget.Offset(nOrientation == 1 ? static_cast<int>(W - 1) : 0,
                                                 nOrientation == 2 ? static_cast<int>(H - 1) : 0);
    // Scales the whole view into cols x rows pixels at column c, row f of the thumbnail, whose
    // rows are w pixels apart.
    auto copy = [&](int c, int f, int cols, int rows)
    {
        CopyScaledPicture(pStored, m_pView->m_nPitch, static_cast<int>(W), static_cast<int>(H), nOrientation,
                          pBuffer + static_cast<int64_t>(f) * w + c, w, cols, rows);
    };
    // Width the view would need at full thumbnail height. A 640 x 480 view in 100 x 100 gives e =
    // 133, too wide, so the width rules instead: g = 75 rows starting at f = 12.
    const int64_t e = h * W / H;
    if (w < e)
    {
        const int g = static_cast<int>(w * H / W);
        const int f = (h - g) / 2;
        copy(0, f, w, g);
        FillRect16(0, 0, pBuffer, w, w, f, nBarColor);
        // Takes whatever rows are left, so an odd remainder goes to the lower bar: 12 rows above
        // and 13 below in the example.
        FillRect16(0, f + g, pBuffer, w, w, h - f - g, nBarColor);
    }
    else
    {
        // A 640 x 480 view in 200 x 75 gives e = 100 and bars of 50 columns on each side; an odd
        // column would go to the right bar.
        const int c = static_cast<int>((w - e) / 2);
        copy(c, 0, static_cast<int>(e), h);
        FillRect16(0, 0, pBuffer, w, c, h, nBarColor);
        FillRect16(c + static_cast<int>(e), 0, pBuffer, w, w - c - static_cast<int>(e), h, nBarColor);
    }
}
