/*
 * Draws polygons line by line with perspective-correct, affine or quadratic texture mapping and a
 * fog factor from the shades. A draw call packs its input into CMemberArgs; DrawMember picks the
 * span family and mapping; a Draw function checks ranges and builds the layer set before passing a
 * family object to RasterizeRows or RasterizeColumns. That object loads steppers per edge,
 * advances them per line, and in Line fills its span record for the chosen span function. The
 * checks must come first, since the steppers work in 32 bits. DrawPolygonOfKind enters from a
 * polygon kind and clips textured polygons to the view; the calls by name pass no clip.
 */
#include "engine/render/RasterizerFamilies.h"

#include "engine/render/Spans.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace
{

constexpr int32_t kGroundRow = 256;          // texels a row of the ground layout
// Four words are 128 bits, and at one bit per two texels they span the same 256 texels as
// kGroundRow.
constexpr int32_t kGroundMaskWords = 4;      // 32-bit words a mask row of the ground layout
// In pixels this is 4194304 on either side of the origin.
constexpr int64_t kMaxScreen = 1 << 26;      // 28.4 positions the walkers step without overflow
// A quarter of the signed 32-bit limit of 2^31, so the difference between two such values, below
// 2^30, still fits.
constexpr int64_t kMaxProduct = 1 << 29;     // an attribute times a depth, stepped in 32 bits
constexpr int64_t kMaxAffine = 1 << 29;      // a texture coordinate stepped in 32 bits
// 8191 << 18 is 2147221504, just below 2^31, while 8192 << 18 would reach 2^31 itself. As 28.4 it
// is just under 512 texels.
constexpr int32_t kMaxQuadraticCoord = 8191; // 28.4 texels whose << 18 stays within 32 bits
// At this depth (1 << 25) / z is still 2, so a vertex never starts with a reciprocal depth of 0.
constexpr int32_t kMaxQuadraticDepth = 1 << 24;

// Gradients are divided by the length of a line, which can be 0 when both edges meet; a gradient
// of 0 then keeps the attribute constant.
int64_t Divide(int64_t a, int64_t b)
{
    return b != 0 ? a / b : 0;
}

// The texture layers and masks of one polygon, ready for its span records, and the texels that every one
// of them can be read at: u below limU, v below limV.
struct CLayerSet
{
    // Slot 0 of pixels, palette and stride is the first texture and the extra layers follow from
    // slot 1; the mask slots count from 0 on their own.
    CSpanRecord record = {};
    // One span function reads all layers of a polygon, so a single storage type has to hold for
    // all of them.
    uint8_t type = 0;
    // All layers are read at the same u and v, so each limit is the smallest over the textures and
    // masks added so far.
    int32_t limU = 0;
    int32_t limV = 0;

    // The first texture; false when it cannot be read.
    bool SetFirst(const CTextureDesc* pTexture, bool bGround)
    {
        if (!pTexture || pTexture->type > kTextureVq16)
            return false;
        // Set before Add runs, because Add compares each texture with it; for the first texture
        // that comparison then holds by construction.
        type = pTexture->type;
        // Starting from the largest value lets the first Add bring the limit down to the real
        // texture size.
        limU = INT32_MAX;
        limV = INT32_MAX;
        return Add(0, pTexture, bGround);
    }

    // An extra texture, read in the storage type of the first.
    bool Add(int k, const CTextureDesc* pTexture, bool bGround)
    {
        // Nothing in the record or the limits has been touched when a texture is refused here, but
        // the caller still gives up the whole polygon.
        if (!pTexture || !pTexture->pixels || !pTexture->palette || pTexture->type != type)
            return false;
        const bool bVq = type != kTexturePalettized;
        // VQ textures hold whole 2 x 2 blocks only.
        const int32_t w = bVq ? pTexture->width & ~1 : pTexture->width;
        const int32_t h = bVq ? pTexture->height & ~1 : pTexture->height;
        // Rounding down to whole blocks can leave nothing: a VQ texture 1 texel wide gives w = 0
        // and is refused.
        if (w <= 0 || h <= 0)
            return false;
        // Ground rows are 256 texels long; a narrower texture is read with its own row length so that
        // nothing past its end is read.
        const int32_t nRow = bGround ? std::min<int32_t>(pTexture->width, kGroundRow) : pTexture->width;
        record.pixels[k] = pTexture->pixels;
        record.palette[k] = pTexture->palette;
        // For VQ storage the row length counts blocks of two texels, so a row of 256 texels has a
        // stride of 128.
        record.stride[k] = bVq ? nRow >> 1 : nRow;
        limU = std::min(limU, w);
        limV = std::min(limV, h);
        return true;
    }

    // A mask of one bit per 2 x 2 texel block.
    bool AddMask(int m, const CMaskDesc* pMask)
    {
        // A mask without bits or size fails the whole layer set; it is not treated as fully open
        // or fully closed.
        if (!pMask || !pMask->bits || pMask->width <= 0 || pMask->height <= 0)
            return false;
        record.bits[m] = pMask->bits;
        // Rounds the row up to whole 32-bit words and caps it at the ground layout: 32 blocks need
        // 1 word, 33 need 2, and anything from 97 blocks up takes 4.
        record.maskStride[m] = std::min((pMask->width - 1) / 32 + 1, kGroundMaskWords);
        // Each bit covers two texels, so a mask 100 blocks wide allows u up to 199 even when the
        // textures are larger.
        limU = std::min(limU, pMask->width * 2);
        limV = std::min(limV, pMask->height * 2);
        return true;
    }
};

// Keeps the 20.12 coordinate of every pixel of an n-pixel line at 0..nMax: the first value is clamped, and
// the step is cut when the last would leave the range. Lines that stay inside are left as they are.
void KeepInside(int64_t* pC, int64_t* pStep, int32_t n, int64_t nMax)
{
    *pC = std::clamp<int64_t>(*pC, 0, nMax);
    // With one pixel the step is never applied, and returning here also keeps n - 1 from being a
    // zero divisor below.
    if (n <= 1)
        return;
    // The range test needs only the last pixel, since a linear run from a clamped start has its
    // extremes at its two ends. With a start of 100, a step of 50, 5 pixels and a maximum of 200,
    // the last would be 300, so the step becomes (200 - 100) / 4 = 25. The division truncates
    // toward zero, which keeps the cut step from overshooting.
    const int64_t nLast = *pC + *pStep * (n - 1);
    if (nLast < 0 || nLast > nMax)
        *pStep = (std::clamp<int64_t>(nLast, 0, nMax) - *pC) / (n - 1);
}

// The varying coordinate of a line from its 28.4 values at both edges: start value and step in 20.12 at the
// first pixel's centre, kept inside the texture.
void LineCoordinate(int64_t cS, int64_t cE, int64_t xS, int64_t xE, int32_t nFirst, int32_t n, int32_t nLim,
                    int64_t* pC, int64_t* pStep)
{
    // Both differences are 28.4, so their scales cancel and << 12 leaves 20.12 texels per pixel.
    // For 10 texels over 20 pixels this is (160 << 12) / 320 = 2048, half a texel. Starting at xS
    // = 0, the centre of pixel 0 lies 8 sixteenths in, giving 8 * 2048 >> 4 = 1024, a quarter
    // texel.
    const int64_t g = Divide((cE - cS) << 12, xE - xS);
    *pC = (cS << 8) + (((static_cast<int64_t>(nFirst) * 16 + 8 - xS) * g) >> 4);
    *pStep = g;
    // nLim * 4096 is the first 20.12 value past the texture, so the largest one allowed is 1 less.
    KeepInside(pC, pStep, n, static_cast<int64_t>(nLim) * 4096 - 1);
}

// Takes a shade already multiplied by 8 and returns a factor from 0 to 32. A shade of 64 arrives
// as 512 and gives 16; shades of 128 and above give 32, at which the callers switch to the plain
// span function.
int32_t FogFactor(int64_t nShade8)
{
    return static_cast<int32_t>(std::clamp<int64_t>(nShade8 >> 5, 0, 32));
}

// The base test for every textured polygon: at least a triangle, with positions in the range the
// walkers accept. The other checks call it first, so they can read pVertices without testing it
// again.
bool VerticesUsable(int nCount, const CScreenVertex* pVertices)
{
    if (nCount < 3 || !pVertices)
        return false;
    // Coordinates are widened to 64 bits before std::abs, because the absolute value of the
    // smallest 32-bit integer does not fit in 32 bits.
    for (int i = 0; i < nCount; ++i)
        if (std::abs(static_cast<int64_t>(pVertices[i].x)) > kMaxScreen ||
            std::abs(static_cast<int64_t>(pVertices[i].y)) > kMaxScreen)
            return false;
    // Order of the vertices, convexity and area are not examined here.
    return true;
}

// Depths positive, and every texture coordinate and shade x 8 times any depth of the polygon within 32 bits
// while stepped.
bool AttributesUsable(int nCount, const CScreenVertex* pVertices, const CTexCoord* pTexCoords,
                      const int16_t* pShades)
{
    // The short circuit matters: the loop below reads all three arrays for nCount entries.
    if (!VerticesUsable(nCount, pVertices) || !pTexCoords || !pShades)
        return false;
    // The largest depth and the largest attribute are collected separately, because the steppers
    // multiply the attribute of one vertex by the depth of its neighbour.
    int64_t nMaxZ = 0;
    // Starts at 1 so that the depth itself, which is stepped too, stays under the bound even when
    // all attributes are 0.
    int64_t nMaxA = 1;
    for (int i = 0; i < nCount; ++i)
    {
        // Lines divide by a depth interpolated between the vertices, so one depth of 0 or below
        // rejects the whole polygon.
        if (pVertices[i].z <= 0)
            return false;
        nMaxZ = std::max<int64_t>(nMaxZ, pVertices[i].z);
        nMaxA =
            std::max({nMaxA, std::abs(static_cast<int64_t>(pTexCoords[i].u)),
                      std::abs(static_cast<int64_t>(pTexCoords[i].v)), std::abs(pShades[i] * int64_t{8})});
    }
    // The bound itself is excluded: a coordinate of 4096 (256 texels) with a depth of 131072 gives
    // exactly 2^29 and is refused, while a depth of 131071 passes.
    return nMaxA * nMaxZ < kMaxProduct;
}

// Texture coordinates that the affine members step without overflow.
bool AffineUsable(int nCount, const CScreenVertex* pVertices, const CTexCoord* pTexCoords,
                  const int16_t* pShades)
{
    // Depths are left unchecked, because the affine members never read them.
    if (!VerticesUsable(nCount, pVertices) || !pTexCoords || !pShades)
        return false;
    // Shades need no test here: a 16-bit value times 8 is far below the 32-bit limit.
    for (int i = 0; i < nCount; ++i)
        if (std::abs(static_cast<int64_t>(pTexCoords[i].u)) >= kMaxAffine ||
            std::abs(static_cast<int64_t>(pTexCoords[i].v)) >= kMaxAffine)
            return false;
    return true;
}

// Keeps a line's pixels inside the clip rectangle, when there is one; false when none of them is left. In
// column mode the line is a column and its pixels run down it.
bool ClipLine(const CPixelClip* pClip, bool bColumns, int32_t nLine, int32_t* pFirst, int32_t* pEnd)
{
    // Without a clip the range is left alone and only the test for an empty line remains.
    if (pClip)
    {
        // Columns swap the roles of the axes: the line number is checked against x and the pixel
        // range is cut by y.
        const int32_t nLineLo = bColumns ? pClip->x0 : pClip->y0;
        const int32_t nLineHi = bColumns ? pClip->x1 : pClip->y1;
        // The upper edges are exclusive, so in a view 640 wide column 639 is drawn and column 640
        // is not.
        if (nLine < nLineLo || nLine >= nLineHi)
            return false;
        *pFirst = std::max(*pFirst, bColumns ? pClip->y0 : pClip->x0);
        *pEnd = std::min(*pEnd, bColumns ? pClip->y1 : pClip->x1);
    }
    return *pFirst < *pEnd;
}

// Which texture coordinate varies along a line; the other is constant on it.
enum class Vary
{
    // The names say which coordinate moves, so the members called GroundConstU use V and those
    // called GroundConstV use U.
    U,
    V,
    UV,
};

// The members with perspective-correct attributes: each attribute is a numerator stepped from A(cur) x
// z(next) to A(next) x z(cur) over a depth stepped from z(next) to z(cur). The start side carries u, v and
// the shade; the end side the varying coordinates, and the shade for the fog ramp.
template <Vary V, bool Columns, bool Ramp> class PerspectiveFamily
{
public:
    // Works on its own copy of the span record, whose layer slots stay fixed while Line rewrites
    // the rest. The polygon arrays are only pointed to and must outlive the drawing. The 28.4
    // maxima are one below the texture size, so 256 texels allow up to 4095.
    PerspectiveFamily(const CFrameTarget* pTarget, const CPixelClip* pClip, const CScreenVertex* pVertices,
                      const CTexCoord* pTexCoords, const int16_t* pShades, const CLayerSet& layers,
                      CSpanFunctions functions, uint32_t nFog)
        : m_pTarget(pTarget), m_pClip(pClip), m_pVertices(pVertices), m_pTexCoords(pTexCoords),
          m_pShades(pShades), m_record(layers.record), m_functions(functions), m_nMaxU(layers.limU * 16 - 1),
          m_nMaxV(layers.limV * 16 - 1), m_nLimU(layers.limU), m_nLimV(layers.limV)
    {
        m_record.step = Columns ? pTarget->stepDown : pTarget->stepRight;
        m_record.fog = nFog;
    }

    // Loads the start-side steppers for the edge from vertex cur to vertex next. This has to
    // happen before Line reads them, as Line divides by the stepped depth.
    void StartEdge(const CEdgeWalker& w)
    {
        const int c = w.cur;
        const int n = w.next;
        const int32_t p0 = w.vertices[c].Coord(w.primary);
        const int32_t p1 = w.vertices[n].Coord(w.primary);
        const int32_t zc = m_pVertices[c].z;
        const int32_t zn = m_pVertices[n].z;
        // The two depths are swapped on purpose: numerator and depth are both scaled by zc * zn,
        // which avoids a division at the vertices and cancels out in Line.
        m_startDepth.Init(zn, zc, p0, p1);
        // Example with u = 0 at depth 100 and u = 160 at depth 300: halfway, the numerator is (0 *
        // 300 + 160 * 100) / 2 = 8000 and the depth (300 + 100) / 2 = 200, so u is 40, where a
        // linear blend would give 80. The product stays in 32 bits because of AttributesUsable.
        m_startU.Init(m_pTexCoords[c].u * zn, m_pTexCoords[n].u * zc, p0, p1);
        m_startV.Init(m_pTexCoords[c].v * zn, m_pTexCoords[n].v * zc, p0, p1);
        m_startShade.Init(m_pShades[c] * 8 * zn, m_pShades[n] * 8 * zc, p0, p1);
    }

    // Loads only what Line reads on the end side. A coordinate constant along the line is taken
    // from the start side alone, so it has no stepper work here.
    void EndEdge(const CEdgeWalker& w)
    {
        const int c = w.cur;
        const int n = w.next;
        const int32_t p0 = w.vertices[c].Coord(w.primary);
        const int32_t p1 = w.vertices[n].Coord(w.primary);
        const int32_t zc = m_pVertices[c].z;
        const int32_t zn = m_pVertices[n].z;
        m_endDepth.Init(zn, zc, p0, p1);
        // These conditions have to match those in StepEnd and Line; otherwise a stepper would be
        // advanced or read without having been loaded.
        if constexpr (V != Vary::V)
            m_endU.Init(m_pTexCoords[c].u * zn, m_pTexCoords[n].u * zc, p0, p1);
        if constexpr (V != Vary::U)
            m_endV.Init(m_pTexCoords[c].v * zn, m_pTexCoords[n].v * zc, p0, p1);
        if constexpr (Ramp)
            m_endShade.Init(m_pShades[c] * 8 * zn, m_pShades[n] * 8 * zc, p0, p1);
    }

    // All four advance together, so that every numerator belongs to the same point of the edge as
    // the depth it is divided by.
    void StepStart()
    {
        m_startDepth.Step();
        m_startU.Step();
        m_startV.Step();
        m_startShade.Step();
    }

    // Mirrors EndEdge: the depth moves for every member, the others only where the template
    // arguments ask for them.
    void StepEnd()
    {
        m_endDepth.Step();
        if constexpr (V != Vary::V)
            m_endU.Step();
        if constexpr (V != Vary::U)
            m_endV.Step();
        if constexpr (Ramp)
            m_endShade.Step();
    }

    // Draws one row or column from the current stepper values. nLine is in 28.4, hence the shift
    // by 4 wherever its whole number is needed. The steppers are only read here, so leaving early
    // does not disturb later lines.
    bool Line(int32_t nLine, const CEdgeWalker& start, const CEdgeWalker& end)
    {
        int32_t pS = start.pixel;
        int32_t pE = end.pixel;
        // A line outside the clip returns true, so that only this line is skipped and the polygon
        // goes on.
        if (!ClipLine(m_pClip, Columns, nLine >> 4, &pS, &pE))
            return true;
        // ClipLine may have moved pS forward; the fog ramp needs to know by how many pixels.
        const int32_t nClipped = pS - start.pixel;
        const int32_t n = pE - pS;
        // These are the interpolated depth terms of the two edges, not true depths; they mean
        // something only as divisors of the numerators beside them.
        const int32_t dS = m_startDepth.value;
        const int32_t dE = m_endDepth.value;
        const int64_t xS = start.position.value;
        const int64_t xE = end.position.value;
        // The quotient is a 28.4 coordinate again. Clamping both ends to the texture before the
        // gradient is formed keeps the line inside it, up to rounding that LineCoordinate handles.
        const int32_t uS = std::clamp(m_startU.value / dS, 0, m_nMaxU);
        const int32_t vS = std::clamp(m_startV.value / dS, 0, m_nMaxV);
        if constexpr (V == Vary::U || V == Vary::UV)
        {
            // LineCoordinate is given the clipped first pixel with the unclipped edge positions,
            // so clipping does not shift the texture.
            const int32_t uE = std::clamp(m_endU.value / dE, 0, m_nMaxU);
            LineCoordinate(uS, uE, xS, xE, pS, n, m_nLimU, &m_record.u, &m_record.du);
        }
        if constexpr (V == Vary::V || V == Vary::UV)
        {
            const int32_t vE = std::clamp(m_endV.value / dE, 0, m_nMaxV);
            LineCoordinate(vS, vE, xS, xE, pS, n, m_nLimV, &m_record.v, &m_record.dv);
        }
        // The span functions of one-coordinate members take the other as a whole texel index, so
        // its 4 fraction bits are dropped. With both coordinates varying, fixed is not written.
        if constexpr (V == Vary::U)
            m_record.fixed = vS >> 4;
        else if constexpr (V == Vary::V)
            m_record.fixed = uS >> 4;

        SpanFunction pFunction;
        if constexpr (Ramp)
        {
            // For a ramp the factor keeps the scale of shade x 8, from 0 to 1024, unlike the 0 to
            // 32 of the other members.
            const int32_t fS = std::clamp(m_startShade.value / dS, 0, 1024);
            const int32_t fE = std::clamp(m_endShade.value / dE, 0, 1024);
            // The ramp starts at the line's first pixel, before any clipping.
            m_record.factorStep = static_cast<int32_t>(Divide(static_cast<int64_t>(fE - fS) << 4, xE - xS));
            // With 0 to 1024 over 20 pixels the step is (1024 << 4) / 320 = 51, so after 3 clipped
            // pixels the factor starts at 153.
            m_record.factor = fS + nClipped * m_record.factorStep;
            pFunction = m_functions.fog;
        }
        else
        {
            // One factor, taken at the start edge, serves the whole line. At 32 the plain function
            // is used and the fog function is left out.
            m_record.factor = FogFactor(m_startShade.value / dS);
            pFunction = m_record.factor == 32 ? m_functions.plain : m_functions.fog;
        }
        if constexpr (Columns)
            m_pTarget->ColumnSpan(nLine >> 4, pS, pE, &m_record.dst, &m_record.end);
        else
            m_pTarget->RowSpan(nLine >> 4, pS, pE, &m_record.dst, &m_record.end);
        // The record must be complete by now: texture coordinates, factor, and the dst and end
        // just set for this line.
        pFunction(&m_record);
        return true;
    }

private:
    const CFrameTarget* m_pTarget;
    const CPixelClip* m_pClip;
    const CScreenVertex* m_pVertices;
    const CTexCoord* m_pTexCoords;
    const int16_t* m_pShades;
    // Carried over from line to line, so a field that Line does not set keeps its earlier value.
    CSpanRecord m_record;
    CSpanFunctions m_functions;
    int32_t m_nMaxU; // 28.4
    int32_t m_nMaxV;
    // LineCoordinate wants the size in texels, while the clamps of the edge values want the
    // largest 28.4 value; both forms are kept.
    int32_t m_nLimU; // texels
    int32_t m_nLimV;
    CEdgeStepper m_startDepth;
    CEdgeStepper m_startU;
    CEdgeStepper m_startV;
    CEdgeStepper m_startShade;
    // Of the end-side steppers, those that the template arguments leave out are neither loaded nor
    // read.
    CEdgeStepper m_endDepth;
    CEdgeStepper m_endU;
    CEdgeStepper m_endV;
    CEdgeStepper m_endShade;
};

// The members with attributes linear in screen space: the start side carries u, v and shade x 8, the end
// side the varying coordinate.
template <Vary V, bool Columns> class AffineFamily
{
public:
    // Takes no vertices, since no depth is used: the edge positions come from the walkers, and
    // texture coordinates and shades from their own arrays.
    AffineFamily(const CFrameTarget* pTarget, const CPixelClip* pClip, const CTexCoord* pTexCoords,
                 const int16_t* pShades, const CLayerSet& layers, CSpanFunctions functions, uint32_t nFog)
        : m_pTarget(pTarget), m_pClip(pClip), m_pTexCoords(pTexCoords), m_pShades(pShades),
          m_record(layers.record), m_functions(functions), m_nLimU(layers.limU), m_nLimV(layers.limV)
    {
        m_record.step = Columns ? pTarget->stepDown : pTarget->stepRight;
        m_record.fog = nFog;
    }

    // Attributes are loaded as they are, without the depth products of PerspectiveFamily, so Line
    // can use the stepped values without dividing.
    void StartEdge(const CEdgeWalker& w)
    {
        const int c = w.cur;
        const int n = w.next;
        const int32_t p0 = w.vertices[c].Coord(w.primary);
        const int32_t p1 = w.vertices[n].Coord(w.primary);
        m_startU.Init(m_pTexCoords[c].u, m_pTexCoords[n].u, p0, p1);
        m_startV.Init(m_pTexCoords[c].v, m_pTexCoords[n].v, p0, p1);
        m_startShade.Init(m_pShades[c] * 8, m_pShades[n] * 8, p0, p1);
    }

    // One stepper is enough on this side: it follows the coordinate that varies along the line,
    // and the shade is read from the start edge alone.
    void EndEdge(const CEdgeWalker& w)
    {
        const int c = w.cur;
        const int n = w.next;
        const int32_t p0 = w.vertices[c].Coord(w.primary);
        const int32_t p1 = w.vertices[n].Coord(w.primary);
        // The else branch stands for Vary::V; the class is used with U and V only, never with UV.
        if constexpr (V == Vary::U)
            m_end.Init(m_pTexCoords[c].u, m_pTexCoords[n].u, p0, p1);
        else
            m_end.Init(m_pTexCoords[c].v, m_pTexCoords[n].v, p0, p1);
    }

    // Both coordinates step here even though one is constant along a line, because that one still
    // changes from line to line.
    void StepStart()
    {
        m_startU.Step();
        m_startV.Step();
        m_startShade.Step();
    }

    // Has to advance once for each line, like StepStart; otherwise the two ends of the gradient
    // would come from different lines.
    void StepEnd() { m_end.Step(); }

    // Forms the gradient between the two edges at each line and draws what the clip leaves. As in
    // PerspectiveFamily, a clipped line returns true and the polygon continues.
    bool Line(int32_t nLine, const CEdgeWalker& start, const CEdgeWalker& end)
    {
        int32_t pS = start.pixel;
        int32_t pE = end.pixel;
        if (!ClipLine(m_pClip, Columns, nLine >> 4, &pS, &pE))
            return true;
        const int32_t n = pE - pS;
        const int64_t xS = start.position.value;
        const int64_t xE = end.position.value;
        // The constant coordinate is held inside the texture; callers hand over coordinates inside it.
        if constexpr (V == Vary::U)
        {
            // The shift turns 28.4 into a whole texel before the clamp; a value slightly below 0
            // becomes -1 and is brought back to 0.
            m_record.fixed = std::clamp(m_startV.value >> 4, 0, m_nLimV - 1);
            LineCoordinate(m_startU.value, m_end.value, xS, xE, pS, n, m_nLimU, &m_record.u, &m_record.du);
        }
        else
        {
            m_record.fixed = std::clamp(m_startU.value >> 4, 0, m_nLimU - 1);
            LineCoordinate(m_startV.value, m_end.value, xS, xE, pS, n, m_nLimV, &m_record.v, &m_record.dv);
        }
        // The stepper already holds shade x 8, so it goes to FogFactor directly.
        m_record.factor = FogFactor(m_startShade.value);
        if constexpr (Columns)
            m_pTarget->ColumnSpan(nLine >> 4, pS, pE, &m_record.dst, &m_record.end);
        else
            m_pTarget->RowSpan(nLine >> 4, pS, pE, &m_record.dst, &m_record.end);
        (m_record.factor == 32 ? m_functions.plain : m_functions.fog)(&m_record);
        return true;
    }

private:
    const CFrameTarget* m_pTarget;
    const CPixelClip* m_pClip;
    const CTexCoord* m_pTexCoords;
    const int16_t* m_pShades;
    CSpanRecord m_record;
    CSpanFunctions m_functions;
    int32_t m_nLimU;
    int32_t m_nLimV;
    CEdgeStepper m_startU;
    CEdgeStepper m_startV;
    CEdgeStepper m_startShade;
    // Holds u for Vary::U and v for Vary::V, in 28.4.
    CEdgeStepper m_end;
};

// Perspective by a quadratic fitted per row through the reciprocal-depth values at the first pixel, the
// middle and the last pixel. Vertices in the other order stop the polygon at its first line.
class QuadraticFamily
{
public:
    // Always works in rows, so the step is stepRight. The limits go into the record in 12.20: a
    // texture of 256 texels gives (256 << 20) - 1, which Fit uses to clamp its samples.
    QuadraticFamily(const CFrameTarget* pTarget, const CPixelClip* pClip, const CScreenVertex* pVertices,
                    const CTexCoord* pTexCoords, const int16_t* pShades, const CLayerSet& layers,
                    CSpanFunctions functions, uint32_t nFog)
        : m_pTarget(pTarget), m_pClip(pClip), m_pVertices(pVertices), m_pTexCoords(pTexCoords),
          m_pShades(pShades), m_record(layers.record), m_functions(functions)
    {
        m_record.step = pTarget->stepRight;
        m_record.fog = nFog;
        m_record.maxU = (static_cast<int64_t>(layers.limU) << 20) - 1;
        m_record.maxV = (static_cast<int64_t>(layers.limV) << 20) - 1;
    }

    // Loads reciprocal depth and both coordinates over depth for the edge; these are linear on
    // screen, so plain steppers can follow them.
    void StartEdge(const CEdgeWalker& w)
    {
        const int32_t p0 = w.vertices[w.cur].Coord(w.primary);
        const int32_t p1 = w.vertices[w.next].Coord(w.primary);
        InitReciprocal(w.cur, w.next, p0, p1, &m_startW, &m_startUw, &m_startVw);
        m_startShade.Init(m_pShades[w.cur] * 8, m_pShades[w.next] * 8, p0, p1);
    }

    // Needs both coordinates, since u and v may each vary along a row here, but no shade, as the
    // fog factor comes from the start edge.
    void EndEdge(const CEdgeWalker& w)
    {
        const int32_t p0 = w.vertices[w.cur].Coord(w.primary);
        const int32_t p1 = w.vertices[w.next].Coord(w.primary);
        InitReciprocal(w.cur, w.next, p0, p1, &m_endW, &m_endUw, &m_endVw);
    }

    void StepStart()
    {
        m_startW.Step();
        m_startUw.Step();
        m_startVw.Step();
        m_startShade.Step();
    }

    // Reciprocal depth and the coordinates over it must move in step, or Fit would divide values
    // from different lines.
    void StepEnd()
    {
        m_endW.Step();
        m_endUw.Step();
        m_endVw.Step();
    }

    // Samples the true perspective at three places of the row and lets the record carry a
    // quadratic between them. This takes a fixed number of divisions per row, whatever its length.
    bool Line(int32_t nLine, const CEdgeWalker& start, const CEdgeWalker& end)
    {
        const int32_t pS = start.pixel;
        const int32_t pE = end.pixel;
        if (pS > pE)
            return false;
        // An empty row is skipped without ending the polygon, and the divisions by m and m * m in
        // Fit never see a zero.
        if (pS == pE)
            return true;
        const int64_t m = pE - pS;
        const int64_t xS = start.position.value;
        const int64_t xE = end.position.value;
        const int64_t wS = m_startW.value;
        const int64_t wE = m_endW.value;
        // Change of reciprocal depth per pixel: the positions are in sixteenths of a pixel, hence
        // the shift by 4.
        const int64_t gw = Divide((wE - wS) << 4, xE - xS);
        // Distance in sixteenths from the start edge to the centre of the first pixel. With xS =
        // 50 and pS = 3 it is 48 + 8 - 50 = 6.
        const int64_t a = static_cast<int64_t>(pS) * 16 + 8 - xS;
        // Distance from the centre of pixel pE - 1 to the end edge. With xE = 165 and pE = 10,
        // that centre is at 152 and b is 13.
        const int64_t b = xE - static_cast<int64_t>(pE) * 16 + 8;
        // A reciprocal depth rounded to 0 or below is taken as the smallest positive one.
        const int64_t wFirst = std::max<int64_t>(wS + ((a * gw) >> 4), 1);
        const int64_t wLast = std::max<int64_t>(wE - ((b * gw) >> 4), 1);
        // The midpoint is taken between the two edges themselves, not between the first and last
        // pixel centres; Fit does the same with the coordinate.
        const int64_t wMid = std::max<int64_t>((wS + wE) >> 1, 1);
        // u and v share the same reciprocal depths and distances, so both are sampled at the same
        // places.
        Fit(m_startUw.value, m_endUw.value, xS, xE, a, b, wFirst, wLast, wMid, m, m_record.maxU, &m_record.u,
            &m_record.du, &m_record.d2u);
        Fit(m_startVw.value, m_endVw.value, xS, xE, a, b, wFirst, wLast, wMid, m, m_record.maxV, &m_record.v,
            &m_record.dv, &m_record.d2v);
        m_record.factor = FogFactor(m_startShade.value);
        // The fit is made over the whole line; clipped pixels at its start are stepped over.
        int32_t nFirst = pS;
        int32_t nEnd = pE;
        // Clipping comes only after the fit, so the curve of a row does not depend on how much of
        // it is visible.
        if (!ClipLine(m_pClip, false, nLine >> 4, &nFirst, &nEnd))
            return true;
        // Each value moves before its difference does. Fit derives its first difference for that
        // order, so swapping the lines would bend the curve.
        for (int32_t i = pS; i < nFirst; ++i)
        {
            m_record.u += m_record.du;
            m_record.du += m_record.d2u;
            m_record.v += m_record.dv;
            m_record.dv += m_record.d2v;
        }
        m_pTarget->RowSpan(nLine >> 4, nFirst, nEnd, &m_record.dst, &m_record.end);
        (m_record.factor == 32 ? m_functions.plain : m_functions.fog)(&m_record);
        return true;
    }

private:
    // Prepares the three reciprocal steppers of one edge for either side. The caller has checked
    // that depths are positive and the quotients fit in 32 bits.
    void InitReciprocal(int c, int n, int32_t p0, int32_t p1, CEdgeStepper* pW, CEdgeStepper* pUw,
                        CEdgeStepper* pVw) const
    {
        const int32_t zc = m_pVertices[c].z;
        const int32_t zn = m_pVertices[n].z;
        // Reciprocal depth is scaled by 2^25 and the coordinates by 2^18, so their quotient is the
        // coordinate divided by 128; Fit puts that factor back.
        pW->Init((1 << 25) / zc, (1 << 25) / zn, p0, p1);
        // The shift is done in 64 bits, and the result is narrowed only after the division by the
        // depth.
        pUw->Init(static_cast<int32_t>((static_cast<int64_t>(m_pTexCoords[c].u) << 18) / zc),
                  static_cast<int32_t>((static_cast<int64_t>(m_pTexCoords[n].u) << 18) / zn), p0, p1);
        pVw->Init(static_cast<int32_t>((static_cast<int64_t>(m_pTexCoords[c].v) << 18) / zc),
                  static_cast<int32_t>((static_cast<int64_t>(m_pTexCoords[n].v) << 18) / zn), p0, p1);
    }

    // One coordinate in 12.20 sampled at the first pixel, the last and the middle, clamped to the texture,
    // and the quadratic through them as start value, first and second difference.
    static void Fit(int64_t cwS, int64_t cwE, int64_t xS, int64_t xE, int64_t a, int64_t b, int64_t wFirst,
                    int64_t wLast, int64_t wMid, int64_t m, int64_t nMax, int64_t* pC, int64_t* pD,
                    int64_t* pD2)
    {
        // Change of coordinate over depth per pixel, the counterpart of gw in Line; 0 for a line
        // without length.
        const int64_t g = Divide((cwE - cwS) << 4, xE - xS);
        // With depth 1024 and u = 160 (10 texels), w is 32768 and the coordinate over depth 40960.
        // At the edge itself, (40960 * 16 << 4) / 32768 = 320, and 320 << 15 is exactly 10 << 20.
        // The quotient counts in 1/32 texel, so samples are no finer than that.
        const int64_t cFirst = std::clamp<int64_t>((((cwS * 16 + a * g) << 4) / wFirst) << 15, 0, nMax);
        const int64_t cLast = std::clamp<int64_t>((((cwE * 16 - b * g) << 4) / wLast) << 15, 0, nMax);
        // The sum of both edges is twice their mean, so a shift by 7 gives the same scale as the
        // total of 8 bits used for the other two samples.
        const int64_t cMid = std::clamp<int64_t>((((cwS + cwE) << 7) / wMid) << 15, 0, nMax);
        // Places the samples at steps 0, m / 2 and m. For 0, 40 and 160 with m = 4, the second
        // difference is (160 - 80) * 4 / 16 = 20 and the first 10 - 0 = 10, so the values run 0,
        // 10, 40, 90, 160. Half of the second difference goes into the first because the value is
        // advanced before its difference.
        const int64_t d2 = ((cFirst + cLast - 2 * cMid) << 2) / (m * m);
        *pC = cFirst;
        *pD2 = d2;
        *pD = (d2 >> 1) - (3 * cFirst + cLast - 4 * cMid) / m;
    }

    const CFrameTarget* m_pTarget;
    const CPixelClip* m_pClip;
    const CScreenVertex* m_pVertices;
    const CTexCoord* m_pTexCoords;
    const int16_t* m_pShades;
    CSpanRecord m_record;
    CSpanFunctions m_functions;
    // Reciprocal depth, followed by the two coordinates over depth; the end side keeps the same
    // three and has no shade.
    CEdgeStepper m_startW;
    CEdgeStepper m_startUw;
    CEdgeStepper m_startVw;
    CEdgeStepper m_startShade;
    CEdgeStepper m_endW;
    CEdgeStepper m_endUw;
    CEdgeStepper m_endVw;
};

// The textures and masks of a member, in argument order after the first texture.
struct CExtraLayers
{
    // Entry k goes to slot k + 1 of the span record. A member with a third layer would need larger
    // arrays, since the code that fills them does not test the count.
    const CTextureDesc* textures[2] = {nullptr, nullptr};
    const CMaskDesc* masks[2] = {nullptr, nullptr};
    int textureCount = 0;
    int maskCount = 0;
};

// Collects all layers or fails as a whole. After a failure pLayers may be partly filled, so
// callers drop it and draw nothing.
bool MakeLayers(CLayerSet* pLayers, const CTextureDesc* pTexture, const CExtraLayers& extra, bool bGround)
{
    // Has to come first: it sets the storage type that Add compares with and the limits that the
    // later layers narrow.
    if (!pLayers->SetFirst(pTexture, bGround))
        return false;
    for (int k = 0; k < extra.textureCount; ++k)
        if (!pLayers->Add(k + 1, extra.textures[k], bGround))
            return false;
    for (int m = 0; m < extra.maskCount; ++m)
        if (!pLayers->AddMask(m, extra.masks[m]))
            return false;
    return true;
}

// Packs the non-null pointers to the front and counts them, so the caller can pass nullptr for a
// place its kind does not use.
CExtraLayers Extra(const CTextureDesc* pT1, const CTextureDesc* pT2, const CMaskDesc* pM1,
                   const CMaskDesc* pM2)
{
    CExtraLayers e;
    for (const CTextureDesc* p : {pT1, pT2})
        if (p)
            e.textures[e.textureCount++] = p;
    for (const CMaskDesc* p : {pM1, pM2})
        if (p)
            e.masks[e.maskCount++] = p;
    return e;
}

// Everything a member draws from: the target and an optional clip rectangle, the polygon, its first texture,
// the extra layers and masks of the member, the shades and the fog.
struct CMemberArgs
{
    // Filled by position in DrawNamed and DrawPolygonOfKind, so changing the order of the fields
    // means changing both.
    const CFrameTarget* target;
    // Null means no clip.
    const CPixelClip* clip;
    int count;
    const CScreenVertex* vertices;
    const CTextureDesc* texture;
    const CTexCoord* texCoords;
    CExtraLayers extra;
    const int16_t* shades;
    uint32_t fog;
};

// Checks the input, builds the layers and runs the family over the polygon. A polygon that fails a
// check is dropped as a whole, without a report to the caller.
template <Vary V, bool Columns, bool Ramp = false>
void DrawPerspective(ESpanFamily family, bool bGround, const CMemberArgs& a)
{
    CLayerSet layers;
    // Only after MakeLayers has succeeded does layers.type hold a value that may be used to select
    // span functions.
    if (!AttributesUsable(a.count, a.vertices, a.texCoords, a.shades) ||
        !MakeLayers(&layers, a.texture, a.extra, bGround))
        return;
    PerspectiveFamily<V, Columns, Ramp> rasterizer(a.target, a.clip, a.vertices, a.texCoords, a.shades,
                                                   layers, SelectSpanFunctions(family, layers.type), a.fog);
    // The direction here must agree with the Columns argument of the family, which sets the pixel
    // step and the clip axes from it; both come from the same template parameter.
    if constexpr (Columns)
        RasterizeColumns(a.count, a.vertices, rasterizer);
    else
        RasterizeRows(a.count, a.vertices, rasterizer);
}

// As DrawPerspective, but without a ground layout or fog ramp, and with a check that ignores
// depths.
template <Vary V, bool Columns> void DrawAffine(ESpanFamily family, const CMemberArgs& a)
{
    CLayerSet layers;
    if (!AffineUsable(a.count, a.vertices, a.texCoords, a.shades) ||
        !MakeLayers(&layers, a.texture, a.extra, false))
        return;
    AffineFamily<V, Columns> rasterizer(a.target, a.clip, a.texCoords, a.shades, layers,
                                        SelectSpanFunctions(family, layers.type), a.fog);
    if constexpr (Columns)
        RasterizeColumns(a.count, a.vertices, rasterizer);
    else
        RasterizeRows(a.count, a.vertices, rasterizer);
}

// The only mapping with limits checked for each vertex by itself: it divides a coordinate by the
// depth of its own vertex, so no products across vertices arise.
void DrawQuadratic(const CMemberArgs& a)
{
    CLayerSet layers;
    if (!VerticesUsable(a.count, a.vertices) || !a.texCoords || !a.shades ||
        !MakeLayers(&layers, a.texture, a.extra, true))
        return;
    // Reciprocal depths and coordinates over depth are stepped in 32 bits.
    for (int i = 0; i < a.count; ++i)
    {
        const int64_t z = a.vertices[i].z;
        const int64_t nMaxCoord =
            std::max(std::abs(int64_t{a.texCoords[i].u}), std::abs(int64_t{a.texCoords[i].v}));
        // The order of the tests keeps z from being 0 when the last one divides. The largest
        // coordinate, 8191, needs a depth of at least 4: at 4 the quotient is 536805376, just
        // under 2^29, and at 3 it is too large.
        if (z <= 0 || z > kMaxQuadraticDepth || nMaxCoord > kMaxQuadraticCoord ||
            (nMaxCoord << 18) / z >= kMaxAffine)
            return;
    }
    QuadraticFamily rasterizer(a.target, a.clip, a.vertices, a.texCoords, a.shades, layers,
                               SelectSpanFunctions(ESpanFamily::Quadratic, layers.type), a.fog);
    RasterizeRows(a.count, a.vertices, rasterizer);
}

// The textured members by name; the extra layers in a are those of the member.
void DrawMember(ERasterizer member, const CMemberArgs& a)
{
    // A target without a start address gives the spans nowhere to write, so it is refused once
    // here for all members.
    if (!a.target || !a.target->start)
        return;
    switch (member)
    {
    case ERasterizer::None:
    // The flat fill needs no texture and is drawn by DrawPolyFlat, so it does nothing on this
    // path.
    case ERasterizer::PolyFlat:
        return;
    case ERasterizer::GroundConstU:
    case ERasterizer::GroundConstUMask:
    case ERasterizer::GroundConstUMask2:
    case ERasterizer::GroundConstUOverlay:
    case ERasterizer::GroundConstUMaskOverlay:
    {
        // The table is indexed by distance from the first member of the series, so its order has
        // to follow the enumerators; the same holds for the two tables below.
        constexpr ESpanFamily kFamilies[5] = {
            ESpanFamily::GroundConstU, ESpanFamily::GroundConstUMask, ESpanFamily::GroundConstUMask2,
            ESpanFamily::GroundConstUOverlay, ESpanFamily::GroundConstUMaskOverlay};
        // u is constant along each row, so v is the coordinate that varies.
        DrawPerspective<Vary::V, false>(
            kFamilies[static_cast<int>(member) - static_cast<int>(ERasterizer::GroundConstU)], true, a);
        return;
    }
    case ERasterizer::GroundConstV:
    case ERasterizer::GroundConstVMask:
    case ERasterizer::GroundConstVMask2:
    case ERasterizer::GroundConstVOverlay:
    case ERasterizer::GroundConstVMaskOverlay:
    {
        constexpr ESpanFamily kFamilies[5] = {
            ESpanFamily::GroundConstV, ESpanFamily::GroundConstVMask, ESpanFamily::GroundConstVMask2,
            ESpanFamily::GroundConstVOverlay, ESpanFamily::GroundConstVMaskOverlay};
        DrawPerspective<Vary::U, false>(
            kFamilies[static_cast<int>(member) - static_cast<int>(ERasterizer::GroundConstV)], true, a);
        return;
    }
    case ERasterizer::GroundFree:
    case ERasterizer::GroundFreeMask:
    case ERasterizer::GroundFreeMask2:
    case ERasterizer::GroundFreeOverlay:
    case ERasterizer::GroundFreeMaskOverlay:
    {
        constexpr ESpanFamily kFamilies[5] = {ESpanFamily::GroundFree, ESpanFamily::GroundFreeMask,
                                              ESpanFamily::GroundFreeMask2, ESpanFamily::GroundFreeOverlay,
                                              ESpanFamily::GroundFreeMaskOverlay};
        // Neither coordinate is constant, so both are interpolated and the span function gets no
        // fixed texel.
        DrawPerspective<Vary::UV, false>(
            kFamilies[static_cast<int>(member) - static_cast<int>(ERasterizer::GroundFree)], true, a);
        return;
    }
    case ERasterizer::Wall:
        // Walls are drawn in columns, with u changing down the column and v held for its length.
        DrawPerspective<Vary::U, true>(ESpanFamily::Wall, false, a);
        return;
    case ERasterizer::WallFogRamp:
        // The only member with Ramp set: its shade is interpolated along the column as well, not
        // just down the start edge.
        DrawPerspective<Vary::U, true, true>(ESpanFamily::WallFogRamp, false, a);
        return;
    case ERasterizer::WallOverlay:
        DrawPerspective<Vary::U, true>(ESpanFamily::WallOverlay, false, a);
        return;
    case ERasterizer::PolyQuadratic:
        DrawQuadratic(a);
        return;
    // Sprite and flat rows share the same affine mapping and differ only in the span family.
    case ERasterizer::SpriteRows:
        DrawAffine<Vary::U, false>(ESpanFamily::SpriteRows, a);
        return;
    case ERasterizer::FlatRows:
        DrawAffine<Vary::U, false>(ESpanFamily::FlatRows, a);
        return;
    case ERasterizer::SpriteColumns:
        DrawAffine<Vary::V, true>(ESpanFamily::SpriteColumns, a);
        return;
    // Uses the span functions of SpriteColumns; only the way the coordinates and shade are found
    // along the edges differs.
    case ERasterizer::SpriteColumnsPersp:
        DrawPerspective<Vary::V, true>(ESpanFamily::SpriteColumns, false, a);
        return;
    }
}

// A member called by name, without a clip; a layer argument that is null draws nothing.
void DrawNamed(ERasterizer member, const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
               const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
               std::initializer_list<const CTextureDesc*> layers,
               std::initializer_list<const CMaskDesc*> masks, const int16_t* pShades, uint32_t nFog)
{
    // The null clip makes ClipLine drop empty lines only, so nothing here cuts the polygon to a
    // view.
    CMemberArgs a{pTarget, nullptr, nCount, pVertices, pTexture, pTexCoords, CExtraLayers(), pShades, nFog};
    for (const CTextureDesc* p : layers)
    {
        // Leaving a null layer out would move the next one into its slot and hand the span
        // function too few layers, so the call ends instead.
        if (!p)
            return;
        a.extra.textures[a.extra.textureCount++] = p;
    }
    for (const CMaskDesc* p : masks)
    {
        if (!p)
            return;
        a.extra.masks[a.extra.maskCount++] = p;
    }
    DrawMember(member, a);
}

// Extra layers or masks missing where a member needs them: the member is not called with them.
bool LayersPresent(int nKind, const CPolygonDraw& p)
{
    // The type has to equal that of texture 0, the same rule CLayerSet::Add applies. Testing it
    // beforehand lets the caller choose a simpler kind, where a failure in Add would drop the
    // polygon.
    auto sameType = [&](int k)
    { return p.textures[k].pixels && p.textures[k].palette && p.textures[k].type == p.textures[0].type; };
    auto mask = [&](int m) { return p.masks[m].bits && p.masks[m].width > 0 && p.masks[m].height > 0; };
    // Each case names just the layers that DrawPolygonOfKind later passes for that kind, so the
    // two switches have to be changed together.
    switch (nKind)
    {
    case kPolygonKindGroundMask:
        return sameType(1) && mask(0);
    case kPolygonKindGroundMask2:
        return sameType(1) && sameType(2) && mask(0) && mask(1);
    case kPolygonKindGroundOverlay:
    case kPolygonKindWallOverlay:
        return sameType(1);
    case kPolygonKindGroundMaskOverlay:
        return sameType(1) && sameType(2) && mask(0);
    // The remaining kinds use no extra layers.
    default:
        return true;
    }
}

} // namespace

// Looks for two opposite level edges in a four-sided polygon. Only the y values have to match; the
// slant of the other two edges is not tested.
bool IsScreenAlignedRect(int nCount, const CScreenVertex* pVertices)
{
    if (nCount != 4 || !pVertices)
        return false;
    const CScreenVertex* v = pVertices;
    // The level edges may be 0-1 and 2-3, or 1-2 and 3-0, depending on the starting vertex.
    // Heights 0, 0, 160, 160 match the first form, provided vertices 0 and 1 differ in x, and 0,
    // 160, 160, 0 match the second.
    return (v[0].x != v[1].x && v[0].y == v[1].y && v[2].y == v[3].y) ||
           (v[1].y == v[2].y && v[0].y == v[3].y);
}

// Chooses the member for a kind. The direction class matters only for the ground series, and the
// vertices only for the two sprite column kinds; a null pVertices merely keeps those in columns.
ERasterizer SelectRasterizer(int nKind, uint32_t nDirectionClass, int nCount, const CScreenVertex* pVertices)
{
    if (nKind >= kPolygonKindGround && nKind <= kPolygonKindGroundMaskOverlay)
    {
        // Each series lists its members in kind order 1..5.
        const int nMember = nKind - kPolygonKindGround;
        // The offset of the kind is added to the first member of a series, so both enumerations
        // must keep the same order: plain, mask, two masks, overlay, mask with overlay.
        if (nDirectionClass == 1 || nDirectionClass == 3)
            return static_cast<ERasterizer>(static_cast<int>(ERasterizer::GroundConstU) + nMember);
        if (nDirectionClass == 0 || nDirectionClass == 2)
            return static_cast<ERasterizer>(static_cast<int>(ERasterizer::GroundConstV) + nMember);
        // Class 4 selects the series in which both coordinates vary along a row.
        if (nDirectionClass == 4)
            return static_cast<ERasterizer>(static_cast<int>(ERasterizer::GroundFree) + nMember);
        // Any other class yields None, for which DrawMember draws nothing.
        return ERasterizer::None;
    }
    switch (nKind)
    {
    case kPolygonKindFlat:
        return ERasterizer::PolyFlat;
    // Takes the free member without looking at the direction class.
    case kPolygonKindGroundFree:
        return ERasterizer::GroundFree;
    case kPolygonKindWall:
        return ERasterizer::Wall;
    case kPolygonKindWallFogRamp:
        return ERasterizer::WallFogRamp;
    case kPolygonKindWallOverlay:
        return ERasterizer::WallOverlay;
    case kPolygonKindQuadratic:
        return ERasterizer::PolyQuadratic;
    case kPolygonKindSpriteRows:
        return ERasterizer::SpriteRows;
    case kPolygonKindFlatRows:
        return ERasterizer::FlatRows;
    case kPolygonKindSpriteColumns:
        // With level top and bottom edges the sprite can be drawn in rows, where v is constant,
        // instead of in columns.
        return IsScreenAlignedRect(nCount, pVertices) ? ERasterizer::SpriteRows : ERasterizer::SpriteColumns;
    // A sprite with level edges goes to the affine row member here too, so its depths are not
    // used.
    case kPolygonKindSpriteColumnsPersp:
        return IsScreenAlignedRect(nCount, pVertices) ? ERasterizer::SpriteRows
                                                      : ERasterizer::SpriteColumnsPersp;
    default:
        return ERasterizer::None;
    }
}

// Draws one polygon by its kind: flat fills directly, the others through SelectRasterizer and
// DrawMember with a clip to the view.
void DrawPolygonOfKind(const CFrameTarget* pTarget, int nViewWidth, int nViewHeight, uint32_t nDirectionClass,
                       const CPolygonDraw& polygon)
{
    const int n = polygon.count;
    const CScreenVertex* pV = polygon.vertices;
    if (!pTarget || !pTarget->start || n < 3 || !pV || nViewWidth <= 0 || nViewHeight <= 0)
        return;

    int nKind = polygon.kind;
    if (nKind == kPolygonKindFlat)
    {
        // The flat fill has no clip: a polygon reaching outside the view is left out.
        const int64_t nRight = static_cast<int64_t>(nViewWidth) * 16;
        // The bounds are inclusive, because a vertex may lie on the far edge itself: in a view 480
        // high, y may be up to 7680.
        const int64_t nBottom = static_cast<int64_t>(nViewHeight) * 16;
        for (int i = 0; i < n; ++i)
            if (pV[i].x < 0 || pV[i].x > nRight || pV[i].y < 0 || pV[i].y > nBottom)
                return;
        // Returns before the layer handling, as flat polygons have no textures to check.
        DrawPolyFlat(pTarget, n, pV, polygon.flatColor);
        return;
    }
    // A polygon lacking its extra layers is still drawn with its first texture: a wall as a plain
    // wall, the ground kinds as plain ground. nKind itself is changed, so the layers collected
    // below and the member selected at the end agree.
    if (!LayersPresent(nKind, polygon))
        nKind = nKind == kPolygonKindWallOverlay ? kPolygonKindWall : kPolygonKindGround;

    // Lives on the stack and is only pointed to by the arguments, which is enough because drawing
    // finishes before this function returns.
    const CPixelClip clip{0, 0, nViewWidth, nViewHeight};
    CMemberArgs a{pTarget,        &clip,          n,          pV, &polygon.textures[0], polygon.texCoords,
                  CExtraLayers(), polygon.shades, polygon.fog};
    // Starts out empty and stays so for kinds that use the first texture alone.
    CExtraLayers& e = a.extra;
    const CTextureDesc* t = polygon.textures;
    const CMaskDesc* m = polygon.masks;
    switch (nKind)
    {
    case kPolygonKindGroundMask:
        e = Extra(&t[1], nullptr, &m[0], nullptr);
        break;
    case kPolygonKindGroundMask2:
        e = Extra(&t[1], &t[2], &m[0], &m[1]);
        break;
    case kPolygonKindGroundOverlay:
    case kPolygonKindWallOverlay:
        e = Extra(&t[1], nullptr, nullptr, nullptr);
        break;
    case kPolygonKindGroundMaskOverlay:
        e = Extra(&t[1], &t[2], &m[0], nullptr);
        break;
    default:
        break;
    }
    // Uses the adjusted kind, while the direction class still decides which ground series draws
    // it.
    DrawMember(SelectRasterizer(nKind, nDirectionClass, n, pV), a);
}

// The calls by name below bypass SelectRasterizer, so the caller itself has to pick a member that
// suits the polygon.
void DrawGroundConstU(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                      const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                      uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundConstU, pTarget, nCount, pVertices, pTexture, pTexCoords, {}, {}, pShades,
              nFog);
}

// One extra texture goes to slot 1 and one mask to slot 0; if either is null, nothing is drawn.
void DrawGroundConstUMask(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                          const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                          const CTextureDesc* pLayer2, const CMaskDesc* pMask, const int16_t* pShades,
                          uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundConstUMask, pTarget, nCount, pVertices, pTexture, pTexCoords, {pLayer2},
              {pMask}, pShades, nFog);
}

// The order in the two lists fixes the slots: pLayer2 and pLayer3 become textures 1 and 2, pMask1
// and pMask2 masks 0 and 1.
void DrawGroundConstUMask2(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                           const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                           const CTextureDesc* pLayer2, const CTextureDesc* pLayer3, const CMaskDesc* pMask1,
                           const CMaskDesc* pMask2, const int16_t* pShades, uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundConstUMask2, pTarget, nCount, pVertices, pTexture, pTexCoords,
              {pLayer2, pLayer3}, {pMask1, pMask2}, pShades, nFog);
}

// The overlay takes texture slot 1 and comes without a mask.
void DrawGroundConstUOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                             const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                             const CTextureDesc* pOverlay, const int16_t* pShades, uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundConstUOverlay, pTarget, nCount, pVertices, pTexture, pTexCoords, {pOverlay},
              {}, pShades, nFog);
}

// With a masked layer present the overlay moves to slot 2, unlike in the member with an overlay
// alone, where it has slot 1.
void DrawGroundConstUMaskOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                                 const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                                 const CTextureDesc* pLayer2, const CTextureDesc* pOverlay,
                                 const CMaskDesc* pMask, const int16_t* pShades, uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundConstUMaskOverlay, pTarget, nCount, pVertices, pTexture, pTexCoords,
              {pLayer2, pOverlay}, {pMask}, pShades, nFog);
}

// For rows along which v does not change: v is read from the start edge only, so a polygon whose v
// varies along a row loses that variation.
void DrawGroundConstV(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                      const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                      uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundConstV, pTarget, nCount, pVertices, pTexture, pTexCoords, {}, {}, pShades,
              nFog);
}

void DrawGroundConstVMask(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                          const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                          const CTextureDesc* pLayer2, const CMaskDesc* pMask, const int16_t* pShades,
                          uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundConstVMask, pTarget, nCount, pVertices, pTexture, pTexCoords, {pLayer2},
              {pMask}, pShades, nFog);
}

void DrawGroundConstVMask2(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                           const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                           const CTextureDesc* pLayer2, const CTextureDesc* pLayer3, const CMaskDesc* pMask1,
                           const CMaskDesc* pMask2, const int16_t* pShades, uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundConstVMask2, pTarget, nCount, pVertices, pTexture, pTexCoords,
              {pLayer2, pLayer3}, {pMask1, pMask2}, pShades, nFog);
}

void DrawGroundConstVOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                             const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                             const CTextureDesc* pOverlay, const int16_t* pShades, uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundConstVOverlay, pTarget, nCount, pVertices, pTexture, pTexCoords, {pOverlay},
              {}, pShades, nFog);
}

void DrawGroundConstVMaskOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                                 const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                                 const CTextureDesc* pLayer2, const CTextureDesc* pOverlay,
                                 const CMaskDesc* pMask, const int16_t* pShades, uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundConstVMaskOverlay, pTarget, nCount, pVertices, pTexture, pTexCoords,
              {pLayer2, pOverlay}, {pMask}, pShades, nFog);
}

// Places no condition on the direction of the texture, at the cost of a second interpolated
// coordinate on each row.
void DrawGroundFree(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                    const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                    uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundFree, pTarget, nCount, pVertices, pTexture, pTexCoords, {}, {}, pShades,
              nFog);
}

void DrawGroundFreeMask(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                        const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                        const CTextureDesc* pLayer2, const CMaskDesc* pMask, const int16_t* pShades,
                        uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundFreeMask, pTarget, nCount, pVertices, pTexture, pTexCoords, {pLayer2},
              {pMask}, pShades, nFog);
}

void DrawGroundFreeMask2(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                         const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                         const CTextureDesc* pLayer2, const CTextureDesc* pLayer3, const CMaskDesc* pMask1,
                         const CMaskDesc* pMask2, const int16_t* pShades, uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundFreeMask2, pTarget, nCount, pVertices, pTexture, pTexCoords,
              {pLayer2, pLayer3}, {pMask1, pMask2}, pShades, nFog);
}

void DrawGroundFreeOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                           const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                           const CTextureDesc* pOverlay, const int16_t* pShades, uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundFreeOverlay, pTarget, nCount, pVertices, pTexture, pTexCoords, {pOverlay},
              {}, pShades, nFog);
}

void DrawGroundFreeMaskOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                               const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                               const CTextureDesc* pLayer2, const CTextureDesc* pOverlay,
                               const CMaskDesc* pMask, const int16_t* pShades, uint32_t nFog)
{
    DrawNamed(ERasterizer::GroundFreeMaskOverlay, pTarget, nCount, pVertices, pTexture, pTexCoords,
              {pLayer2, pOverlay}, {pMask}, pShades, nFog);
}

// Lines are columns here, so v has to be constant down each column of the polygon.
void DrawWall(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
              const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
              uint32_t nFog)
{
    DrawNamed(ERasterizer::Wall, pTarget, nCount, pVertices, pTexture, pTexCoords, {}, {}, pShades, nFog);
}

// Takes the same arguments as DrawWall, but the shades of both the upper and lower edge count,
// blended along each column.
void DrawWallFogRamp(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                     const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                     uint32_t nFog)
{
    DrawNamed(ERasterizer::WallFogRamp, pTarget, nCount, pVertices, pTexture, pTexCoords, {}, {}, pShades,
              nFog);
}

// The overlay must have the storage type of the wall texture, and the smaller of the two sizes
// limits the coordinates of both.
void DrawWallOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                     const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const CTextureDesc* pOverlay,
                     const int16_t* pShades, uint32_t nFog)
{
    DrawNamed(ERasterizer::WallOverlay, pTarget, nCount, pVertices, pTexture, pTexCoords, {pOverlay}, {},
              pShades, nFog);
}

// Vertex order matters: if the first line has its end before its start, nothing is drawn.
void DrawPolyQuadratic(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                       const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                       uint32_t nFog)
{
    DrawNamed(ERasterizer::PolyQuadratic, pTarget, nCount, pVertices, pTexture, pTexCoords, {}, {}, pShades,
              nFog);
}

// Affine, so the depths of the vertices are neither checked nor used.
void DrawSpriteRows(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                    const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                    uint32_t nFog)
{
    DrawNamed(ERasterizer::SpriteRows, pTarget, nCount, pVertices, pTexture, pTexCoords, {}, {}, pShades,
              nFog);
}

void DrawFlatRows(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                  const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                  uint32_t nFog)
{
    DrawNamed(ERasterizer::FlatRows, pTarget, nCount, pVertices, pTexture, pTexCoords, {}, {}, pShades, nFog);
}

// Always draws in columns, even when the edges are level; the switch to rows is made only in
// SelectRasterizer.
void DrawSpriteColumns(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                       const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                       uint32_t nFog)
{
    DrawNamed(ERasterizer::SpriteColumns, pTarget, nCount, pVertices, pTexture, pTexCoords, {}, {}, pShades,
              nFog);
}

// Needs positive depths at all vertices, which DrawSpriteColumns does not.
void DrawSpriteColumnsPersp(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                            const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                            uint32_t nFog)
{
    DrawNamed(ERasterizer::SpriteColumnsPersp, pTarget, nCount, pVertices, pTexture, pTexCoords, {}, {},
              pShades, nFog);
}
