/*
 * Turns angles into sines and cosines, draws random integers, starts edge steppers on cell lines
 * and fills picture descriptors. FixedSin and FixedCos first bring the angle into one turn, then
 * fold its quadrant onto the first quarter, so one short series serves both. The rest are
 * independent helpers that fall back to a fixed result when an input is absent.
 */
#include "engine/render/FixedPoint.h"

#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"

#include <climits>

namespace
{
// The series runs in 3.13 (8,192 = 1.0).
constexpr int kSeriesShift = 13;
constexpr int kSeriesInShift = 3;

int32_t SeriesMul(int32_t p, int32_t x)
{
    // The product is 32-bit. It peaks near 1.58 billion at kFixedHalfPi, so the clamp in
    // FixedSinSeries is what keeps it from overflowing.
    return (p * x) >> kSeriesShift;
}

constexpr int32_t kCellGridLine = 1024;

// An angle outside one turn is taken modulo a turn, so that the series never leaves its range.
int32_t ReduceAngle(int32_t a)
{
    if (a >= 0 && a <= kFixedTwoPi)
        return a;
    const int32_t r = a % kFixedTwoPi;
    // The remainder takes the sign of a: -1 becomes 411,773.
    return r < 0 ? r + kFixedTwoPi : r;
}
} // namespace

int32_t FixedSinSeries(int32_t a)
{
    if (a < 0)
        a = 0;
    else if (a > kFixedHalfPi)
        a = kFixedHalfPi;
    const int32_t x = a >> kSeriesInShift;
    int32_t p = SeriesMul(SeriesMul(x, x), x);
    int32_t r = x - p / 6;
    // p carries the bare power of x, here the fifth; dividing by the factorial only when adding
    // keeps that rounding out of later terms.
    p = SeriesMul(SeriesMul(p, x), x);
    r += p / 120;
    p = SeriesMul(SeriesMul(p, x), x);
    r -= p / 5040;
    return r << kSeriesInShift;
}

int32_t FixedSin(int32_t a)
{
    a = ReduceAngle(a);
    if (a < kFixedHalfPi)
        return FixedSinSeries(a);
    if (a < kFixedPi)
        return FixedSinSeries(kFixedPi - a);
    if (a < kFixedThreeHalfPi)
        return -FixedSinSeries(a - kFixedPi);
    return -FixedSinSeries(kFixedTwoPi - a);
}

int32_t FixedCos(int32_t a)
{
    a = ReduceAngle(a);
    if (a < kFixedHalfPi)
        return FixedSinSeries(kFixedHalfPi - a);
    if (a < kFixedPi)
        return -FixedSinSeries(a - kFixedHalfPi);
    if (a < kFixedThreeHalfPi)
        return -FixedSinSeries(kFixedThreeHalfPi - a);
    // A full turn lands here as kFixedHalfPi and gives 65,528, the same as angle 0.
    return FixedSinSeries(a - kFixedThreeHalfPi);
}

int32_t RandomRange(int32_t lo, int32_t hi)
{
    CGame* pGame = g_pEditorHost ? g_pEditorHost->GetGame() : nullptr;
    if (!pGame || !pGame->m_pRandom || hi < lo)
        return lo;
    // A range wider than the generator's limit draws from its first INT_MAX values.
    const int64_t nCount = static_cast<int64_t>(hi) - lo + 1;
    const int nDraw = pGame->m_pRandom->Random(nCount > INT_MAX ? INT_MAX : static_cast<int>(nCount));
    return static_cast<int32_t>(lo + static_cast<int64_t>(nDraw));
}

void CEdgeStepper::InitCellGrid(int32_t a, int32_t b, int32_t p0, int32_t p1)
{
    // Distance from p0 up to the first cell line at or after it: 1000 gives 24, 1024 gives 0, -1
    // gives 1. The 64-bit sum cannot overflow near the top of the range.
    const int64_t pre = ((static_cast<int64_t>(p0) + kCellGridLine - 1) & ~int64_t{kCellGridLine - 1}) - p0;
    InitOnLines(a, b, p0, p1, pre, kCellGridLine, true);
}

bool MakeTextureDesc(CTextureDesc* pDesc, const uint8_t* pPicture, const uint16_t* pPalette)
{
    if (!pDesc)
        return false;
    *pDesc = CTextureDesc();
    if (!pPicture)
        return false;
    pDesc->type = PictureBlobType(pPicture);
    pDesc->width = static_cast<int16_t>(PictureBlobWidth(pPicture));
    pDesc->height = static_cast<int16_t>(PictureBlobHeight(pPicture));
    pDesc->pixels = PictureBlobPixels(pPicture);
    pDesc->palette = pPalette ? pPalette : reinterpret_cast<const uint16_t*>(PictureBlobPalette(pPicture));
    return true;
}

bool MakeMaskDesc(CMaskDesc* pDesc, const uint8_t* pPicture)
{
    if (!pDesc)
        return false;
    *pDesc = CMaskDesc();
    // The null test must come first, because the type is read from the picture itself.
    if (!pPicture || PictureBlobType(pPicture) != kPictureKindBit)
        return false;
    pDesc->width = static_cast<int16_t>(PictureBlobWidth(pPicture));
    pDesc->height = static_cast<int16_t>(PictureBlobHeight(pPicture));
    pDesc->bits = reinterpret_cast<const uint32_t*>(PictureBlobPixels(pPicture));
    return true;
}
