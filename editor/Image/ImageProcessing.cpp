/*
 * Shrinks and enlarges 24-bit images in the caller's buffers by stepping over the destination and
 * working out which source pixels belong to each place. Shrinking averages blocks of source pixels
 * that never overlap; enlarging asks SampleImage for one blended colour per destination pixel.
 * Both check the factor and the buffer sizes first, because the pixel loops have no bounds checks
 * of their own. Source and destination must be separate memory, since one is still being read
 * while the other is written.
 */
#include "editor/Image/ImageProcessing.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utilities.h"

namespace
{

// Divides instead of multiplying, so a huge height can't overflow. The padding of the last row
// counts too: 5 pixels take 16 bytes, so 3 rows need 48, and a buffer of 47 is refused because 47
// / 16 is 2.
bool RowsFit(size_t nBufferSize, int nWidth, int nHeight)
{
    if (nWidth < 0 || nHeight < 0)
        return false;
    const size_t nStride = RowStride24(nWidth);
    return nStride == 0 || nBufferSize / nStride >= static_cast<size_t>(nHeight);
}

bool IsWhite(const uint8_t* pPixel)
{
    return pPixel[0] == 255 && pPixel[1] == 255 && pPixel[2] == 255;
}

// The last source column (or row) that a destination column covers: the smaller of nCount - 1 and
// trunc(dRunning) + 1, kept in double until it is known to fit.
int LastCovered(double dRunning, int nCount)
{
    return static_cast<int>(std::min(static_cast<double>(nCount - 1), std::trunc(dRunning) + 1));
}

// trunc(d) held to 0..nCount - 1; NaN counts as 0.
int ClampedIndex(double d, int nCount)
{
    if (!(d > 0))
        return 0;
    return static_cast<int>(std::min(std::trunc(d), static_cast<double>(nCount - 1)));
}

} // namespace

size_t RowStride24(int nWidth)
{
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: 5 pixels give 15 + 3 =
    // 18, then 16.
    return (static_cast<size_t>(std::max(nWidth, 0)) * 3 + 3) & ~static_cast<size_t>(3);
}

bool ReduceImage(std::span<const uint8_t> src, int nSrcWidth, int nSrcHeight, std::span<uint8_t> dst,
                 int nDstWidth, int nDstHeight, double dFactor)
{
    // Written as a negation so that NaN is refused as well.
    if (!(dFactor > 0 && dFactor < 1))
    {
        DebugHalt("ReduceImage with a factor not between 0 and 1");
        return false;
    }
    if (!RowsFit(src.size(), nSrcWidth, nSrcHeight) || !RowsFit(dst.size(), nDstWidth, nDstHeight))
        return false;
    const size_t nSrcStride = RowStride24(nSrcWidth);
    const size_t nDstStride = RowStride24(nDstWidth);
    const double c = 1 / dFactor;

    // Half a step back, so that the first u is the middle of the first destination pixel. With
    // factor 0.5, c is 2 and u runs 1, 3, 5, which covers columns 0 to 2, then 3 to 4, then 5 to
    // 6.
    double u = -c / 2;
    int nFirstColumn = 0;
    for (int i = 0; i < nDstWidth; ++i)
    {
        u += c;
        const int nLastColumn = LastCovered(u, nSrcWidth);
        // The range is empty once the source columns are used up; the remaining destination
        // columns then keep what they held.
        if (nLastColumn >= nFirstColumn)
        {
            double v = -c / 2;
            int nFirstRow = 0;
            for (int k = 0; k < nDstHeight; ++k)
            {
                v += c;
                const int nLastRow = LastCovered(v, nSrcHeight);
                if (nLastRow < nFirstRow)
                    continue;
                uint64_t sums[3] = {};
                uint64_t nOpaque = 0;
                for (int y = nFirstRow; y <= nLastRow; ++y)
                {
                    for (int x = nFirstColumn; x <= nLastColumn; ++x)
                    {
                        const uint8_t* pPixel = src.data() + y * nSrcStride + static_cast<size_t>(x) * 3;
                        if (IsWhite(pPixel))
                            continue;
                        for (int b = 0; b < 3; ++b)
                            sums[b] += pPixel[b];
                        ++nOpaque;
                    }
                }
                uint8_t* pOut = dst.data() + k * nDstStride + static_cast<size_t>(i) * 3;
                // Each counted pixel has a byte below 255, so the truncated mean is never pure
                // white and an opaque area can't become transparent.
                for (int b = 0; b < 3; ++b)
                    pOut[b] = nOpaque == 0 ? 255 : static_cast<uint8_t>(sums[b] / nOpaque);
                nFirstRow = nLastRow + 1;
            }
        }
        nFirstColumn = nLastColumn + 1;
    }
    return true;
}

bool SampleImage(RgbTriple& out, std::span<const uint8_t> src, int nWidth, int nHeight, double x, double y)
{
    if (nWidth <= 0 || nHeight <= 0 || !RowsFit(src.size(), nWidth, nHeight))
        return false;
    const size_t nStride = RowStride24(nWidth);
    auto pixelAt = [&](int nColumn, int nRow)
    { return src.data() + nRow * nStride + static_cast<size_t>(nColumn) * 3; };

    // A negative coordinate gets no blending: (-0.5, 3.7) takes the pixel at column 0, row 3 as it
    // is.
    if (x < 0 || y < 0)
    {
        const uint8_t* pPixel = pixelAt(ClampedIndex(x, nWidth), ClampedIndex(y, nHeight));
        std::copy(pPixel, pPixel + 3, out.m_nBytes);
        return true;
    }
    // Past the last column or row the position takes that column or row itself.
    x = std::isnan(x) ? 0 : std::min(x, static_cast<double>(nWidth - 1));
    y = std::isnan(y) ? 0 : std::min(y, static_cast<double>(nHeight - 1));
    const int xi = static_cast<int>(x);
    const int yi = static_cast<int>(y);
    const double fx = x - xi;
    const double fy = y - yi;
    const uint8_t* p = pixelAt(xi, yi);
    // In the last column or row the neighbour is the pixel itself, which keeps the read inside the
    // buffer.
    const uint8_t* pRight = pixelAt(std::min(xi + 1, nWidth - 1), yi);
    const uint8_t* pDown = pixelAt(xi, std::min(yi + 1, nHeight - 1));
    if (IsWhite(pRight))
    {
        std::fill(out.m_nBytes, out.m_nBytes + 3, 255);
        return true;
    }
    for (int b = 0; b < 3; ++b)
    {
        // The four weights add up to 2, so halving keeps the result within a byte. With p 100,
        // right 200, down 50 and both fractions 0.5 it is (50 + 100 + 50 + 25) / 2 = 112.5, stored
        // as 112.
        const double dMean = (p[b] * (1 - fx) + pRight[b] * fx + p[b] * (1 - fy) + pDown[b] * fy) / 2;
        out.m_nBytes[b] = static_cast<uint8_t>(dMean);
    }
    return true;
}

bool EnlargeImage(std::span<const uint8_t> src, int nSrcWidth, int nSrcHeight, std::span<uint8_t> dst,
                  int nDstWidth, int nDstHeight, double dFactor)
{
    if (!(dFactor > 1))
    {
        DebugHalt("EnlargeImage with a factor not above 1");
        return false;
    }
    if (!RowsFit(dst.size(), nDstWidth, nDstHeight))
        return false;
    // Tested before the source, so an empty destination succeeds even when the source is empty.
    if (nDstWidth == 0 || nDstHeight == 0)
        return true;
    if (nSrcWidth <= 0 || nSrcHeight <= 0 || !RowsFit(src.size(), nSrcWidth, nSrcHeight))
        return false;
    const size_t nDstStride = RowStride24(nDstWidth);
    // Factor 2 samples at 0, 0.5, 1, 1.5 and so on.
    const double dStep = 1 / dFactor;

    double x = 0;
    for (int i = 0; i < nDstWidth; ++i)
    {
        double y = 0;
        for (int j = 0; j < nDstHeight; ++j)
        {
            RgbTriple pixel;
            // The result needs no check: the tests above already rule out each case in which
            // SampleImage fails.
            SampleImage(pixel, src, nSrcWidth, nSrcHeight, x, y);
            std::copy(pixel.m_nBytes, pixel.m_nBytes + 3,
                      dst.data() + j * nDstStride + static_cast<size_t>(i) * 3);
            y += dStep;
        }
        x += dStep;
    }
    return true;
}
