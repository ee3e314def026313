#include "engine/render/RasterizerFamilies.h"
#include "engine/render/Renderer.h"
#include "engine/render/Spans.h"
#include "engine/render/ViewDescriptor.h"
#include "tests/render/GuardedPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

constexpr uint16_t kFog = 0x07E0;
constexpr int32_t kDegree = 1 << 16;

// A w x h buffer of RGB565 pixels between guard areas, with an orientation-0 target over it.
class Buffer : public GuardedPixels
{
public:
    Buffer(int w, int h) : GuardedPixels(w, h, 512) { target.Init(Pixels(), w, 0); }

    int CountNot(uint16_t nColor)
    {
        return static_cast<int>(
            std::count_if(Pixels(), Pixels() + width * height, [&](uint16_t p) { return p != nColor; }));
    }

    CFrameTarget target;
};

// A palettized texture in a buffer of exactly its size: texel (x, y) has entry (y x w + x) AND 255, whose
// colour is 0x100 + the entry.
struct Texture
{
    Texture(int w, int h) : texels(static_cast<size_t>(w) * h), palette(256)
    {
        for (int i = 0; i < w * h; ++i)
            texels[i] = static_cast<uint8_t>(i & 255);
        for (int i = 0; i < 256; ++i)
            palette[i] = static_cast<uint16_t>(0x100 + i);
        desc.type = kTexturePalettized;
        desc.width = static_cast<int16_t>(w);
        desc.height = static_cast<int16_t>(h);
        desc.pixels = texels.data();
        desc.palette = palette.data();
    }

    uint16_t Colour(int x, int y) const { return palette[texels[y * desc.width + x]]; }

    std::vector<uint8_t> texels;
    std::vector<uint16_t> palette;
    CTextureDesc desc;
};

// A one-bit mask of w x h bits in a buffer of exactly its rows, every bit set or clear.
struct Mask
{
    Mask(int w, int h, bool bSet) : bits(static_cast<size_t>((w - 1) / 32 + 1) * h, bSet ? ~0u : 0u)
    {
        desc.width = static_cast<int16_t>(w);
        desc.height = static_cast<int16_t>(h);
        desc.bits = bits.data();
    }
    std::vector<uint32_t> bits;
    CMaskDesc desc;
};

// A polygon of screen vertices with its texture coordinates and shades.
struct Polygon
{
    std::vector<CScreenVertex> v;
    std::vector<CTexCoord> t;
    std::vector<int16_t> s;

    // The square of pixels x0..x1 - 1, y0..y1 - 1, clockwise from the top left, at one depth, the texture
    // laid on it one texel a pixel; transposed puts u down the screen and v across it.
    static Polygon Square(int x0, int y0, int x1, int y1, int32_t z, int16_t nShade, bool bTransposed = false)
    {
        Polygon p;
        const int xs[4] = {x0, x1, x1, x0};
        const int ys[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i)
        {
            p.v.push_back({xs[i] * 16, ys[i] * 16, z});
            const int32_t a = (xs[i] - x0) * 16;
            const int32_t b = (ys[i] - y0) * 16;
            p.t.push_back(bTransposed ? CTexCoord{b, a} : CTexCoord{a, b});
            p.s.push_back(nShade);
        }
        return p;
    }

    CPolygonDraw Draw(int nKind, const CTextureDesc& texture) const
    {
        CPolygonDraw d;
        d.kind = nKind;
        d.count = static_cast<int>(v.size());
        d.vertices = v.data();
        d.texCoords = t.data();
        d.shades = s.data();
        d.textures[0] = texture;
        d.fog = SpreadRgb565(kFog);
        return d;
    }
};

uint32_t DirectionClassAt(uint32_t nAngle)
{
    CViewDescriptor view;
    view.m_nViewAngle = nAngle;
    CRenderer renderer;
    renderer.m_pView = &view;
    renderer.SetupCamera();
    return renderer.m_nDirectionClass;
}

} // namespace

TEST(RasterizerSelection, GroundSeriesFollowTheViewDirection)
{
    struct Case
    {
        uint32_t angle;
        ERasterizer series;
    };
    const Case cases[] = {
        {90 * kDegree, ERasterizer::GroundConstU},
        {270 * kDegree, ERasterizer::GroundConstU},
        {0, ERasterizer::GroundConstV},
        {180 * kDegree, ERasterizer::GroundConstV},
        {90 * kDegree + 1, ERasterizer::GroundFree},
        {45 * kDegree, ERasterizer::GroundFree},
        {360 * kDegree - 1, ERasterizer::GroundFree},
    };
    for (const Case& c : cases)
    {
        const uint32_t nClass = DirectionClassAt(c.angle);
        for (int nKind = kPolygonKindGround; nKind <= kPolygonKindGroundMaskOverlay; ++nKind)
            EXPECT_EQ(static_cast<int>(SelectRasterizer(nKind, nClass, 0, nullptr)),
                      static_cast<int>(c.series) + nKind - kPolygonKindGround)
                << "angle " << (c.angle >> 16) << " + " << (c.angle & 0xFFFF) << " kind " << nKind;
        EXPECT_EQ(SelectRasterizer(kPolygonKindGroundFree, nClass, 0, nullptr), ERasterizer::GroundFree);
    }
    EXPECT_EQ(SelectRasterizer(kPolygonKindGroundMask, 1, 0, nullptr), ERasterizer::GroundConstUMask);
    EXPECT_EQ(SelectRasterizer(kPolygonKindGroundMaskOverlay, 4, 0, nullptr),
              ERasterizer::GroundFreeMaskOverlay);
    EXPECT_EQ(SelectRasterizer(kPolygonKindGroundMask2, 2, 0, nullptr), ERasterizer::GroundConstVMask2);
    for (int nKind = kPolygonKindGround; nKind <= kPolygonKindGroundMaskOverlay; ++nKind)
        EXPECT_EQ(SelectRasterizer(nKind, 5, 0, nullptr), ERasterizer::None) << nKind;
}

TEST(RasterizerSelection, OtherKindsAndTheScreenAlignedSprite)
{
    const CScreenVertex aligned[4] = {{0, 0, 500}, {16, 0, 500}, {16, 32, 500}, {0, 32, 500}};
    const CScreenVertex slanted[4] = {{0, 0, 500}, {16, 4, 600}, {16, 28, 600}, {0, 32, 500}};
    // Top and bottom level with the vertices starting at another corner.
    const CScreenVertex rotated[4] = {{0, 32, 500}, {0, 0, 500}, {16, 0, 500}, {16, 32, 500}};
    struct Case
    {
        int kind;
        int count;
        const CScreenVertex* vertices;
        ERasterizer want;
    };
    const Case cases[] = {
        {kPolygonKindFlat, 4, aligned, ERasterizer::PolyFlat},
        {kPolygonKindWall, 4, aligned, ERasterizer::Wall},
        {kPolygonKindWallFogRamp, 4, aligned, ERasterizer::WallFogRamp},
        {kPolygonKindWallOverlay, 4, aligned, ERasterizer::WallOverlay},
        {kPolygonKindQuadratic, 4, aligned, ERasterizer::PolyQuadratic},
        {kPolygonKindSpriteRows, 4, slanted, ERasterizer::SpriteRows},
        {kPolygonKindFlatRows, 4, aligned, ERasterizer::FlatRows},
        {kPolygonKindSpriteColumns, 4, aligned, ERasterizer::SpriteRows},
        {kPolygonKindSpriteColumns, 4, rotated, ERasterizer::SpriteRows},
        {kPolygonKindSpriteColumns, 4, slanted, ERasterizer::SpriteColumns},
        {kPolygonKindSpriteColumns, 3, aligned, ERasterizer::SpriteColumns},
        {kPolygonKindSpriteColumnsPersp, 4, aligned, ERasterizer::SpriteRows},
        {kPolygonKindSpriteColumnsPersp, 4, slanted, ERasterizer::SpriteColumnsPersp},
        {15, 4, aligned, ERasterizer::None},
        {-1, 4, aligned, ERasterizer::None},
    };
    for (const Case& c : cases)
        for (uint32_t nClass : {0u, 3u, 4u, 7u})
            EXPECT_EQ(SelectRasterizer(c.kind, nClass, c.count, c.vertices), c.want)
                << "kind " << c.kind << " class " << nClass;
}

TEST(RasterizerFamilies, EveryMemberLaysATextureOnAFaceOnSquareTexelForPixel)
{
    const Texture tex(16, 16);
    struct Case
    {
        const char* name;
        int kind;
        uint32_t directionClass;
        bool transposed; // walls hold their columns in the texture's rows
    };
    const Case cases[] = {
        {"ground, u constant on a row", kPolygonKindGround, 1, true},
        {"ground, v constant on a row", kPolygonKindGround, 0, false},
        {"ground, both varying", kPolygonKindGround, 4, false},
        {"ground at any class", kPolygonKindGroundFree, 2, false},
        {"wall", kPolygonKindWall, 0, true},
        {"wall with fog ramp", kPolygonKindWallFogRamp, 0, true},
        {"sprite rows", kPolygonKindSpriteRows, 0, false},
        {"flat rows", kPolygonKindFlatRows, 0, false},
        {"sprite columns", kPolygonKindSpriteColumns, 0, false},
        {"sprite columns, perspective", kPolygonKindSpriteColumnsPersp, 0, false},
    };
    for (const Case& c : cases)
    {
        // The ConstU ground series walks u down the screen: a view along x sees the texture turned.
        Buffer buffer(24, 20);
        const Polygon p = Polygon::Square(4, 2, 20, 18, 1000, 128, c.transposed);
        const CPolygonDraw d = p.Draw(c.kind, tex.desc);
        if (c.kind == kPolygonKindSpriteColumns || c.kind == kPolygonKindSpriteColumnsPersp)
        {
            // A face-on square would go to the rows member; lean its right side a little.
            Polygon lean = p;
            lean.v[1].y = 2 * 16 + 1;
            CPolygonDraw dl = lean.Draw(c.kind, tex.desc);
            DrawPolygonOfKind(&buffer.target, 24, 20, c.directionClass, dl);
        }
        else
        {
            DrawPolygonOfKind(&buffer.target, 24, 20, c.directionClass, d);
        }
        int nWrong = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x)
            {
                const bool bInside = x >= 4 && x < 20 && y >= 2 && y < 18;
                const int tx = c.transposed ? y - 2 : x - 4;
                const int ty = c.transposed ? x - 4 : y - 2;
                uint16_t want = bInside ? tex.Colour(tx, ty) : 0;
                // Sprites in columns leave palette index 0 out.
                if (bInside && tx == 0 && ty == 0 &&
                    (c.kind == kPolygonKindSpriteColumns || c.kind == kPolygonKindSpriteColumnsPersp))
                    want = 0;
                nWrong += buffer.At(x, y) != want;
            }
        EXPECT_EQ(nWrong, 0) << c.name;
        EXPECT_TRUE(buffer.GuardsIntact()) << c.name;
    }
}

TEST(RasterizerFamilies, PerspectiveMembersFollowTheDepthAlongTheirEdges)
{
    const Texture tex(16, 16);
    // A floor 16 texels deep seen from 3000 units at its top row to 1000 at its bottom row. (Shade 200 keeps
    // every line fully lit: a shade of exactly 128 interpolated over changing depths can round to 127.)
    Polygon floor = Polygon::Square(0, 0, 16, 16, 1000, 200);
    floor.v[0].z = floor.v[1].z = 3000;
    // Row 8's centre lies 17/32 of the way down: v = 256 x t / 1000 / ((1 - t) / 3000 + t / 1000) = 197.8.
    const int nWantRow = 12;
    for (uint32_t nClass : {0u, 4u})
        for (int nKind : {kPolygonKindGround, kPolygonKindQuadratic})
        {
            Buffer buffer(16, 16);
            DrawPolygonOfKind(&buffer.target, 16, 16, nClass, floor.Draw(nKind, tex.desc));
            EXPECT_EQ(buffer.At(5, 8), tex.Colour(5, nWantRow)) << "kind " << nKind << " class " << nClass;
            // Row 0's centre, 1/32 of the way down: v = 22.6, texel row 1.
            EXPECT_EQ(buffer.At(5, 0), tex.Colour(5, 1));
        }

    // A wall from 1000 units at its left to 3000 at its right: column 8 reads texture row 70.2 / 16.
    Polygon wall = Polygon::Square(0, 0, 16, 16, 1000, 200, true);
    wall.v[1].z = wall.v[2].z = 3000;
    Buffer buffer(16, 16);
    DrawPolygonOfKind(&buffer.target, 16, 16, 0, wall.Draw(kPolygonKindWall, tex.desc));
    EXPECT_EQ(buffer.At(8, 3), tex.Colour(3, 4));
    EXPECT_EQ(buffer.At(0, 3), tex.Colour(3, 0));
}

TEST(RasterizerFamilies, ShadeGivesTheFogFactorOfEachLine)
{
    Texture tex(8, 8);
    std::fill(tex.palette.begin(), tex.palette.end(), uint16_t{0xF81F});
    struct Case
    {
        int16_t shade;
        uint16_t want;
    };
    const Case cases[] = {
        {128, 0xF81F}, {200, 0xF81F}, {0, kFog}, {-40, kFog}, {64, FogBlend(0xF81F, SpreadRgb565(kFog), 16)},
    };
    for (int nKind : {kPolygonKindGround, kPolygonKindGroundFree, kPolygonKindWall, kPolygonKindQuadratic,
                      kPolygonKindSpriteRows, kPolygonKindFlatRows, kPolygonKindSpriteColumnsPersp})
        for (const Case& c : cases)
        {
            Buffer buffer(8, 8);
            Polygon p = Polygon::Square(0, 0, 8, 8, 1000, c.shade);
            if (nKind == kPolygonKindSpriteColumnsPersp)
                p.v[1].y = 1; // leaning, so that it stays in columns
            DrawPolygonOfKind(&buffer.target, 8, 8, 0, p.Draw(nKind, tex.desc));
            EXPECT_EQ(buffer.At(3, 4), c.want) << "kind " << nKind << " shade " << c.shade;
        }
}

TEST(RasterizerFamilies, WallFogRampVariesTheFactorDownTheColumn)
{
    Texture tex(32, 32);
    std::fill(tex.palette.begin(), tex.palette.end(), uint16_t{0xF81F});
    // Equal shades: one factor all the way down.
    Buffer level(4, 32);
    Polygon p = Polygon::Square(0, 0, 4, 32, 1000, 64, true);
    DrawPolygonOfKind(&level.target, 4, 32, 0, p.Draw(kPolygonKindWallFogRamp, tex.desc));
    for (int y = 0; y < 32; ++y)
        EXPECT_EQ(level.At(1, y), FogBlend(0xF81F, SpreadRgb565(kFog), 16)) << y;

    // 1024 at the top edge, 0 at the bottom: 32 at the first pixel falling toward 0.
    Buffer ramp(4, 32);
    p = Polygon::Square(0, 0, 4, 32, 1000, 128, true);
    p.s[2] = p.s[3] = 0;
    DrawPolygonOfKind(&ramp.target, 4, 32, 0, p.Draw(kPolygonKindWallFogRamp, tex.desc));
    int nLast = 33;
    for (int y = 0; y < 32; ++y)
    {
        int f = -1;
        for (int k = 0; k <= 32; ++k)
            if (FogBlend(0xF81F, SpreadRgb565(kFog), static_cast<uint32_t>(k)) == ramp.At(1, y))
                f = k;
        ASSERT_GE(f, 0) << y;
        EXPECT_LT(f, nLast) << y;
        nLast = f;
    }
    EXPECT_EQ(ramp.At(1, 0), 0xF81F);
    EXPECT_LE(nLast, 1);
}

TEST(RasterizerFamilies, SpriteKindsSkipIndexZeroOnlyWhenDrawnInColumns)
{
    Texture tex(16, 16);
    std::fill(tex.texels.begin(), tex.texels.end(), uint8_t{0});
    for (int nKind : {kPolygonKindSpriteColumns, kPolygonKindSpriteColumnsPersp})
    {
        Buffer faceOn(16, 16);
        const Polygon p = Polygon::Square(0, 0, 16, 16, 800, 128);
        DrawPolygonOfKind(&faceOn.target, 16, 16, 0, p.Draw(nKind, tex.desc));
        EXPECT_EQ(faceOn.CountNot(tex.palette[0]), 0) << nKind;

        Buffer angled(16, 16);
        Polygon lean = p;
        lean.v[1].y = 16 * 2;
        lean.v[2].y = 16 * 14;
        lean.v[1].z = lean.v[2].z = 1200;
        DrawPolygonOfKind(&angled.target, 16, 16, 0, lean.Draw(nKind, tex.desc));
        EXPECT_EQ(angled.CountNot(0), 0) << nKind;
    }
}

TEST(RasterizerFamilies, QuadraticMemberInTheOtherOrderDrawsNothing)
{
    const Texture tex(16, 16);
    Polygon p = Polygon::Square(0, 0, 16, 16, 1000, 128);
    std::reverse(p.v.begin(), p.v.end());
    std::reverse(p.t.begin(), p.t.end());
    Buffer buffer(16, 16);
    DrawPolyQuadratic(&buffer.target, 4, p.v.data(), &tex.desc, p.t.data(), p.s.data(), SpreadRgb565(kFog));
    EXPECT_EQ(buffer.CountNot(0), 0);
}

TEST(RasterizerFamilies, GroundTextureNarrowerThan256IsReadWithItsOwnRows)
{
    // Laid on a 64 x 64 square texel for pixel, the texture shows as stored and is never read past its end
    // (the buffer is exactly its size); so are masks narrower than four words a row.
    const Texture tex(64, 64);
    Texture second(64, 64);
    std::fill(second.palette.begin(), second.palette.end(), uint16_t{0x2222});
    Mask clear(32, 32, false);
    const Polygon p = Polygon::Square(0, 0, 64, 64, 1000, 128);
    for (uint32_t nClass : {0u, 1u, 4u})
    {
        Buffer buffer(64, 64);
        const bool bTurned = nClass == 1;
        const Polygon q = Polygon::Square(0, 0, 64, 64, 1000, 128, bTurned);
        CPolygonDraw d = q.Draw(kPolygonKindGroundMask, tex.desc);
        d.textures[1] = second.desc;
        d.masks[0] = clear.desc;
        DrawPolygonOfKind(&buffer.target, 64, 64, nClass, d);
        int nWrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                nWrong += buffer.At(x, y) != (bTurned ? tex.Colour(y, x) : tex.Colour(x, y));
        EXPECT_EQ(nWrong, 0) << nClass;
    }

    // Coordinates past the texture's edges are held at its last texel.
    Polygon far = p;
    for (CTexCoord& t : far.t)
        t = {t.u * 4, t.v * 4};
    Buffer buffer(64, 64);
    DrawPolygonOfKind(&buffer.target, 64, 64, 4, far.Draw(kPolygonKindGround, tex.desc));
    EXPECT_EQ(buffer.At(63, 63), tex.Colour(63, 63));
}

TEST(RasterizerFamilies, PolygonsThatCannotBeDrawnSafelyAreLeftOutOrFallBack)
{
    Texture tex(16, 16);
    std::fill(tex.palette.begin(), tex.palette.end(), uint16_t{0x1111});
    Texture second(16, 16);
    std::fill(second.palette.begin(), second.palette.end(), uint16_t{0x2222});
    Mask set(8, 8, true);
    CTextureDesc vq = second.desc;
    vq.type = kTextureVq16;
    CTextureDesc kind3 = tex.desc;
    kind3.type = 3;

    struct Case
    {
        const char* name;
        int kind;
        CTextureDesc first;
        CTextureDesc layer2;
        bool bMask;
        int32_t z;
        int xRight; // pixels
        uint16_t want;
    };
    const Case cases[] = {
        {"mask on: layer 2", kPolygonKindGroundMask, tex.desc, second.desc, true, 1000, 16, 0x2222},
        {"no mask: the first texture alone", kPolygonKindGroundMask, tex.desc, second.desc, false, 1000, 16,
         0x1111},
        {"layer of another storage type: the first alone", kPolygonKindGroundMaskOverlay, tex.desc, vq, true,
         1000, 16, 0x1111},
        {"wall overlay missing: the plain wall", kPolygonKindWallOverlay, tex.desc, CTextureDesc(), false,
         1000, 16, 0x1111},
        {"first texture of type 3", kPolygonKindGround, kind3, CTextureDesc(), false, 1000, 16, 0},
        {"first texture without pixels", kPolygonKindWall, CTextureDesc(), CTextureDesc(), false, 1000, 16,
         0},
        {"depth 0", kPolygonKindGround, tex.desc, CTextureDesc(), false, 0, 16, 0},

        {"attribute times depth past 32 bits", kPolygonKindGround, tex.desc, CTextureDesc(), false, 1 << 28,
         16, 0},
    };
    for (const Case& c : cases)
    {
        Buffer buffer(17, 16);
        const Polygon p = Polygon::Square(0, 0, c.xRight, 16, c.z, 128);
        CPolygonDraw d = p.Draw(c.kind, c.first);
        d.textures[1] = c.layer2;
        d.textures[2] = second.desc;
        if (c.bMask)
            d.masks[0] = set.desc;
        DrawPolygonOfKind(&buffer.target, 16, 16, 0, d);
        EXPECT_EQ(buffer.At(5, 5), c.want) << c.name;
        EXPECT_TRUE(buffer.GuardsIntact()) << c.name;
    }
}

TEST(RasterizerFamilies, PolygonsReachingOutOfTheViewAreClippedToIt)
{
    const Texture tex(16, 16);
    for (int nKind : {kPolygonKindGround, kPolygonKindWall, kPolygonKindQuadratic, kPolygonKindSpriteRows,
                      kPolygonKindSpriteColumns, kPolygonKindFlat})
    {
        // The view is the left 8 x 8 of a 16 x 16 buffer; the square reaches 4 pixels past it on every side.
        Buffer whole(16, 16);
        const Polygon p = Polygon::Square(0, 0, 12, 12, 1000, 128);
        DrawPolygonOfKind(&whole.target, 16, 16, 0, p.Draw(nKind, tex.desc));
        Buffer buffer(16, 16);
        buffer.target.Init(buffer.Pixels() + 4 * 16 + 4, 16, 0);
        Polygon shifted = p;
        for (CScreenVertex& v : shifted.v)
        {
            v.x -= 4 * 16;
            v.y -= 4 * 16;
        }
        DrawPolygonOfKind(&buffer.target, 8, 8, 0, shifted.Draw(nKind, tex.desc));
        int nWrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const bool bView = x >= 4 && x < 12 && y >= 4 && y < 12;
                // The flat fill is not clipped: a polygon reaching out of the view is left out.
                const uint16_t want = bView && nKind != kPolygonKindFlat ? whole.At(x, y) : 0;
                nWrong += buffer.At(x, y) != want;
            }
        EXPECT_EQ(nWrong, 0) << "kind " << nKind;
    }
}

TEST(RasterizerFamilies, CoordinatesTooLargeToStepAreLeftOut)
{
    // A band 1.25 pixels high holds two rows, so each side steps once from one extreme to the other.
    const Texture tex(16, 16);
    Polygon p = Polygon::Square(0, 0, 10, 2, 1000, 128);
    p.v[0].y = p.v[1].y = 8;
    p.v[2].y = p.v[3].y = 28;
    p.t = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}};
    for (int nKind = kPolygonKindGround; nKind <= kPolygonKindSpriteColumnsPersp; ++nKind)
    {
        Buffer buffer(10, 2);
        DrawPolygonOfKind(&buffer.target, 10, 2, 0, p.Draw(nKind, tex.desc));
        EXPECT_EQ(buffer.CountNot(0), 0) << nKind;
    }
}

TEST(RasterizerFamilies, RandomPolygonsStayInsideTheViewAndTheirTextures)
{
    // Small textures in buffers of exactly their size, coordinates anywhere: the sanitizer sees every read.
    Texture pal(10, 6);
    std::vector<uint8_t> blocks(5 * 3);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = static_cast<uint8_t>(i % 4);
    std::vector<uint16_t> codebook(4 * 4, 0x3333);
    CTextureDesc vq{kTextureVq8, 10, 6, blocks.data(), codebook.data()};
    Mask mask(3, 2, true);
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const int nViewW = 40;
    const int nViewH = 30;
    for (int nRound = 0; nRound < 3000; ++nRound)
    {
        // The view sits inside a larger buffer whose border must stay untouched.
        Buffer buffer(nViewW + 4, nViewH + 4);
        buffer.target.Init(buffer.Pixels() + 2 * buffer.width + 2, buffer.width, 0);
        Polygon p;
        const int n = pick(3, 6);
        // A convex polygon, points on an ellipse clockwise on the screen, reaching out of the view at times.
        const int cx = pick(0, nViewW * 16);
        const int cy = pick(0, nViewH * 16);
        const int rx = pick(1, 400);
        const int ry = pick(1, 400);
        for (int i = 0; i < n; ++i)
        {
            const double a = 6.2831853 * i / n;
            const int x = cx + static_cast<int>(rx * std::cos(a));
            const int y = cy + static_cast<int>(ry * std::sin(a));
            // Now and then a value anywhere in its range: nothing may overflow.
            const bool bWild = pick(0, 9) == 0;
            p.v.push_back({x, y, bWild ? pick(1, INT32_MAX) : pick(1, 20000)});
            p.t.push_back(bWild ? CTexCoord{pick(INT32_MIN, INT32_MAX), pick(INT32_MIN, INT32_MAX)}
                                : CTexCoord{pick(-3000, 3000), pick(-3000, 3000)});
            p.s.push_back(static_cast<int16_t>(bWild ? pick(INT16_MIN, INT16_MAX) : pick(-300, 300)));
        }
        CPolygonDraw d = p.Draw(pick(-1, 15), pick(0, 1) ? pal.desc : vq);
        d.textures[1] = d.textures[0];
        d.textures[2] = d.textures[0];
        d.masks[0] = mask.desc;
        d.masks[1] = mask.desc;
        DrawPolygonOfKind(&buffer.target, nViewW, nViewH, static_cast<uint32_t>(pick(0, 5)), d);
        bool bBorder = true;
        for (int y = 0; y < buffer.height; ++y)
            for (int x = 0; x < buffer.width; ++x)
                if (x < 2 || y < 2 || x >= nViewW + 2 || y >= nViewH + 2)
                    bBorder = bBorder && buffer.At(x, y) == 0;
        ASSERT_TRUE(bBorder) << "round " << nRound;
        ASSERT_TRUE(buffer.GuardsIntact()) << "round " << nRound;
    }
}

TEST(RasterizerFamilies, TurnedTargetsDrawTheSamePictureTurned)
{
    const Texture tex(16, 16);
    const int w = 20;
    const int h = 12;
    for (int nKind : {kPolygonKindGroundFree, kPolygonKindWall})
    {
        Polygon p = Polygon::Square(2, 1, 18, 11, 1000, 100, nKind == kPolygonKindWall);
        p.v[1].z = p.v[2].z = 1500;
        Buffer upright(w, h);
        DrawPolygonOfKind(&upright.target, w, h, 4, p.Draw(nKind, tex.desc));
        for (uint32_t nOrientation : {1u, 2u})
        {
            // The turned buffer has a row per view column.
            Buffer turned(h, w);
            CFrameTarget target;
            target.Init(turned.Pixels() + (nOrientation == 1 ? h * (w - 1) : h - 1), h, nOrientation);
            DrawPolygonOfKind(&target, w, h, 4, p.Draw(nKind, tex.desc));
            int nWrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    nWrong += turned.Pixels()[target.Offset(x, y) + (target.start - turned.Pixels())] !=
                              upright.At(x, y);
            EXPECT_EQ(nWrong, 0) << "kind " << nKind << " orientation " << nOrientation;
            EXPECT_TRUE(turned.GuardsIntact());
        }
    }
}
