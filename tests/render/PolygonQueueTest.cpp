#include "engine/imaging/Picture.h"
#include "engine/render/RasterizerFamilies.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace
{

constexpr uint16_t kFog = 0x0842;
constexpr uint16_t kBackground = 0x1111;

// A 380 x 320 view in a frame buffer of the same size; far distance 6121, fog start 3050.
class Queue
{
public:
    Queue() : pixels(380 * 320, kBackground)
    {
        view.m_pFrameBuffer = pixels.data();
        view.m_nBufferWidth = 380;
        view.m_nBufferHeight = 320;
        view.m_nPitch = 380;
        view.m_nViewWidth = 380;
        view.m_nViewHeight = 320;
        view.m_nViewDistance = 5 * 336;
        view.m_nFogStart = 2 * 336;
        view.m_nFogColor = kFog;
        r.m_pView = &view;
        r.SetupProjection();
    }

    // Queues a screen polygon as the clipper would leave it.
    void Add(std::initializer_list<CScreenVertex> vertices, int nKind, int32_t nLight, int nSortClass,
             uint8_t nFlags = 0, std::initializer_list<CTexCoord> tex = {})
    {
        CPolygonRecord& record = r.NextPolygonRecord();
        record.flags = nFlags;
        record.pictures[0] = 1;
        int n = 0;
        for (const CScreenVertex& p : vertices)
            r.m_clipOut[n++] = p;
        n = 0;
        for (const CTexCoord& t : tex)
            r.m_clipOutTex[n++] = t;
        r.m_nClipInputCount = -1;
        r.QueuePolygon(static_cast<int>(vertices.size()), nKind, nLight, nSortClass);
    }

    int CountPixels(uint16_t nColor) const
    {
        int n = 0;
        for (uint16_t p : pixels)
            n += p == nColor;
        return n;
    }

    std::vector<uint16_t> pixels;
    CViewDescriptor view;
    CRenderer r;
};

// A stored picture in 16-bit words: header {kind, flags}, width, height, entry count, then the data.
const uint8_t* Bytes(const std::vector<uint16_t>& words)
{
    return reinterpret_cast<const uint8_t*>(words.data());
}

} // namespace

TEST(PolygonQueue, FogShadeFromDepthAndLight)
{
    Queue q;
    CRenderer& r = q.r;
    ASSERT_EQ(r.m_nFarDistance, 6121);
    ASSERT_EQ(r.m_nFogStartDistance, 3050);
    struct Case
    {
        int32_t z;
        int32_t light;
        int16_t shade;
    };
    for (const Case& c : {Case{3050, 256, 128}, Case{6121, 256, 0}, Case{3050, 512, 256}, Case{3050, 128, 64},
                          Case{4585, 256, 64}, Case{1000, 256, 213}})
    {
        r.m_nVertexCount = r.m_nTexCoordCount = r.m_nShadeCount = r.m_nPolygonCount = 0;
        q.Add({{0, 0, c.z}, {160, 0, c.z}, {160, 160, c.z}}, 1, c.light, 1);
        EXPECT_EQ(r.m_pShades[0], c.shade) << c.z << " " << c.light;
    }

    // The shaded queue scales each vertex by its own 16.16 factor.
    r.m_nVertexCount = r.m_nTexCoordCount = r.m_nShadeCount = r.m_nPolygonCount = 0;
    r.NextPolygonRecord();
    for (int i = 0; i < 3; ++i)
        r.m_clipOut[i] = {16 * i, 16 * i * i, 3050};
    r.m_clipOutShade[0] = 65536;
    r.m_clipOutShade[1] = 32768;
    r.m_clipOutShade[2] = 0;
    r.QueueShadedPolygon(3, 1, 256, 1);
    EXPECT_EQ(r.m_pShades[0], 128);
    EXPECT_EQ(r.m_pShades[1], 64);
    EXPECT_EQ(r.m_pShades[2], 0);
}

TEST(PolygonQueue, FogThatStartsAtTheFarDistanceOrAVeryBrightNearVertexKeepTheTexel)
{
    // Fog starting where the view ends: every vertex shaded as at the fog start, not turned into fog.
    Queue q;
    CRenderer& r = q.r;
    q.view.m_nFogStart = q.view.m_nViewDistance;
    r.SetupProjection();
    ASSERT_LE(r.m_nFarDistance, r.m_nFogStartDistance);
    q.Add({{0, 0, 500}, {160, 0, 3000}, {160, 160, 6000}}, 1, 256, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.m_pShades[i], 128) << i;

    // Fog over a short range: a near vertex with a strong light stays at the largest shade, not wrapped.
    q.view.m_nFogStart = q.view.m_nViewDistance - 33;
    r.SetupProjection();
    ASSERT_EQ(r.m_nFarDistance - r.m_nFogStartDistance, 100);
    q.Add({{0, 0, 448}, {160, 0, 448}, {160, 160, 448}}, 1, 2048, 1);
    EXPECT_EQ(r.m_pShades[3], INT16_MAX);
}

TEST(PolygonQueue, RecordsKeysAndSortDepths)
{
    Queue q;
    CRenderer& r = q.r;
    q.Add({{0, 0, 900}, {160, 0, 1200}, {160, 160, 1500}, {0, 160, 1000}}, 7, 256, 3, kPolygonFogWhite);
    q.Add({{0, 0, 700}, {160, 0, 800}, {160, 160, 750}}, 11, 256, 5);
    ASSERT_EQ(r.m_nPolygonCount, 2);
    EXPECT_EQ(r.m_nVertexCount, 7);
    EXPECT_EQ(r.m_nTexCoordCount, 7);
    EXPECT_EQ(r.m_nShadeCount, 7);
    const CPolygonRecord& b = r.m_polygons[1];
    EXPECT_EQ(b.kind, 11);
    EXPECT_EQ(b.firstVertex, 4);
    EXPECT_EQ(b.firstTexCoord, 4);
    EXPECT_EQ(b.firstShade, 4);
    EXPECT_EQ(b.count, 3);
    EXPECT_EQ(b.pictures[0], 1) << "what the producer filled stays";
    EXPECT_EQ(r.m_polygons[0].flags, kPolygonFogWhite);
    EXPECT_EQ(r.m_pVertices[5].x, 160);
    EXPECT_EQ(r.m_keys[0].maxDepth, 1500);
    EXPECT_EQ(r.m_keys[0].minDepth, 900);
    EXPECT_EQ(r.m_keys[1].polygon, 1);
    EXPECT_EQ(r.m_keys[1].sortClass, 5);

    // The next record comes cleared.
    CPolygonRecord& next = r.NextPolygonRecord();
    EXPECT_EQ(&next, &r.m_polygons[2]);
    next.flags = 0xFF;
    EXPECT_EQ(r.NextPolygonRecord().flags, 0);

    // A camera-space polygon is sorted by the depths it came with, before the near clip.
    for (int i = 0; i < 3; ++i)
        r.m_clipIn[i] = {i == 0 ? 0 : (i == 1 ? 200 : -200), -100, i == 0 ? 248 : 648};
    const int n = r.ClipFlatPolygon(3);
    ASSERT_EQ(n, 4);
    r.QueuePolygon(n, 0, 256, 1);
    EXPECT_EQ(r.m_keys[2].minDepth, 248);
    EXPECT_EQ(r.m_keys[2].maxDepth, 648);
}

TEST(PolygonQueue, FullQueueDropsWhatDoesNotFit)
{
    Queue q;
    CRenderer& r = q.r;
    // 1,200 vertices: 240 pentagons fill the store exactly; then neither a triangle nor a record fits.
    for (int i = 0; i < 239; ++i)
        q.Add({{0, 0, 900}, {16, 0, 900}, {32, 16, 900}, {16, 32, 900}, {0, 16, 900}}, 1, 256, 1);
    q.Add({{0, 0, 900}, {16, 0, 900}, {32, 16, 900}, {16, 32, 900}, {0, 16, 900}, {0, 8, 900}}, 1, 256, 1);
    EXPECT_EQ(r.m_nPolygonCount, 239) << "six vertices no longer fit";
    q.Add({{0, 0, 900}, {16, 0, 900}, {32, 16, 900}, {16, 32, 900}, {0, 16, 900}}, 1, 256, 1);
    EXPECT_EQ(r.m_nPolygonCount, 240);
    EXPECT_EQ(r.m_nVertexCount, CRenderer::kMaxVertices);
    q.Add({{0, 0, 900}, {16, 0, 900}, {32, 16, 900}}, 1, 256, 1);
    EXPECT_EQ(r.m_nPolygonCount, 240);

    // 300 records.
    r.m_nVertexCount = r.m_nTexCoordCount = r.m_nShadeCount = r.m_nPolygonCount = 0;
    for (int i = 0; i < CRenderer::kMaxPolygons + 5; ++i)
        q.Add({{0, 0, 900}, {16, 0, 900}, {32, 16, 900}}, 1, 256, 1);
    EXPECT_EQ(r.m_nPolygonCount, CRenderer::kMaxPolygons);
    EXPECT_EQ(r.m_nVertexCount, 3 * CRenderer::kMaxPolygons);
    CPolygonRecord& spare = r.NextPolygonRecord();
    EXPECT_EQ(&spare, &r.m_spareRecord);
}

TEST(PolygonQueue, TexturesAndMasksFromThePictureTable)
{
    Queue q;
    CRenderer& r = q.r;
    // 1: palettized 2 x 1 with two colours; 2: a one-bit 32 x 1 mask; 3: none.
    const std::vector<uint16_t> pal{0x0000, 2, 1, 2, 0x0100, 0x1234, 0x5678};
    const std::vector<uint16_t> bits{0x0003, 32, 1, 0, 0xFFFF, 0x0000};
    const uint8_t* pictures[4] = {nullptr, Bytes(pal), Bytes(bits), nullptr};
    const uint16_t replacement[2] = {0x0001, 0x0002};
    const uint16_t* palettes[3] = {nullptr, nullptr, replacement};
    q.view.m_pPictureTable = pictures;
    q.view.m_pPaletteTable = palettes;

    CTextureDesc t;
    r.GetTexture(&t, 1, 0);
    EXPECT_EQ(t.type, kTexturePalettized);
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.height, 1);
    EXPECT_EQ(t.palette, pal.data() + 5);
    r.GetTexture(&t, 1, 2);
    EXPECT_EQ(t.palette, replacement);
    r.GetTexture(&t, 1, 1);
    EXPECT_EQ(t.palette, pal.data() + 5) << "an empty palette slot keeps the picture's own";
    for (uint16_t n : {0, 2, 3})
    {
        r.GetTexture(&t, n, 0);
        EXPECT_EQ(t.pixels, nullptr) << n;
    }

    CMaskDesc m;
    r.GetMask(&m, 2);
    EXPECT_EQ(m.width, 32);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(m.bits), Bytes(bits) + 8);
    for (uint16_t n : {0, 1, 3})
    {
        r.GetMask(&m, n);
        EXPECT_EQ(m.bits, nullptr) << n;
    }
    q.view.m_pPictureTable = nullptr;
    r.GetTexture(&t, 1, 0);
    EXPECT_EQ(t.pixels, nullptr);
}

// A palette stands in for the picture's own colours only with exactly the colours the picture has: one an
// entry of a palettized picture, four a codeword of a VQ picture.
TEST(PolygonQueue, AReplacementPaletteThatDoesNotFitThePictureIsLeftOut)
{
    Queue q;
    CRenderer& r = q.r;
    // 1: palettized 2 x 1 with two colours; 2: VQ8 2 x 2 with one codeword of four colours.
    const std::vector<uint16_t> pal{0x0000, 2, 1, 2, 0x0100, 0x1234, 0x5678};
    const std::vector<uint16_t> vq{0x0001, 2, 2, 1, 0x0000, 0x1111, 0x2222, 0x3333, 0x4444};
    const uint8_t* pictures[3] = {nullptr, Bytes(pal), Bytes(vq)};
    // Palette n has n colours.
    const uint16_t replacement[4] = {0x0001, 0x0002, 0x0003, 0x0004};
    const uint16_t* palettes[5] = {nullptr, replacement, replacement, replacement, replacement};
    const uint16_t sizes[5] = {0, 1, 2, 3, 4};
    q.view.m_pPictureTable = pictures;
    q.view.m_pPaletteTable = palettes;
    q.view.m_pPaletteSizes = sizes;
    struct Case
    {
        uint16_t nPicture;
        uint16_t nPalette;
        const uint16_t* pWant;
    };
    for (const Case& c : {Case{1, 1, pal.data() + 5}, Case{1, 2, replacement}, Case{1, 4, pal.data() + 5},
                          Case{2, 3, vq.data() + 5}, Case{2, 4, replacement}})
    {
        CTextureDesc t;
        r.GetTexture(&t, c.nPicture, c.nPalette);
        EXPECT_EQ(t.palette, c.pWant) << c.nPicture << " " << c.nPalette;
    }
}

TEST(PolygonQueue, FlushDrawsOnlyPolygonsMarkedDrawnOfAKnownKind)
{
    // A flat polygon fills with the fog colour; only the drawn flag and a kind of 0..14 let it through.
    struct Case
    {
        uint8_t flags;
        int kind;
        bool drawn;
    };
    for (const Case& c : {Case{kPolygonDrawn, 0, true}, Case{0, 0, false}, Case{kPolygonDrawn, 15, false},
                          Case{kPolygonDrawn, -1, false}})
    {
        Queue q;
        q.Add({{160, 160, 900}, {800, 160, 900}, {800, 800, 900}, {160, 800, 900}}, c.kind, 256, 1, c.flags);
        q.r.m_nDirectionClass = 0;
        q.r.FlushPolygons();
        EXPECT_EQ(q.CountPixels(kFog), c.drawn ? 40 * 40 : 0) << int(c.flags) << " " << c.kind;
    }
}

TEST(PolygonQueue, FlushFogsTowardWhiteAndTakesWoundPictures)
{
    // A 2 x 2 sprite of one colour, at the far distance fogged toward the fog colour, or toward white
    // with flag bit 0; a wound flag takes the wound picture in its place.
    const std::vector<uint16_t> sprite{0x0000, 2, 2, 1, 0x0000, 0x0000, 0x0020};
    const uint8_t* pictures[2] = {nullptr, Bytes(sprite)};
    CPicture wound;
    std::vector<uint16_t> woundData{0x0000, 2, 2, 1, 0x0000, 0x0000, 0x1800};
    wound.m_pData = const_cast<uint8_t*>(Bytes(woundData));
    struct Case
    {
        int flags;
        bool withWound;
        int32_t z;     // 6121 all fog, 3050 the texel
        uint16_t want; // 0 for nothing drawn
    };
    for (const Case& c :
         {Case{kPolygonDrawn, false, 6121, kFog}, Case{kPolygonDrawn | kPolygonFogWhite, false, 6121, 0xFFFF},
          Case{kPolygonDrawn, true, 3050, 0x0020}, Case{kPolygonDrawn | kPolygonWound1, true, 3050, 0x1800},
          Case{kPolygonDrawn | kPolygonWound2, true, 3050, 0}})
    {
        Queue q;
        q.view.m_pPictureTable = pictures;
        q.view.m_pWoundPictures[0] = c.withWound ? &wound : nullptr;
        q.Add({{160, 160, c.z}, {800, 160, c.z}, {800, 800, c.z}, {160, 800, c.z}}, 11, 256, 1,
              static_cast<uint8_t>(c.flags), {{0, 0}, {32, 0}, {32, 32}, {0, 32}});
        q.r.FlushPolygons();
        if (c.want)
            EXPECT_EQ(q.CountPixels(c.want), 40 * 40) << c.flags;
        else
            EXPECT_EQ(q.CountPixels(kBackground), 380 * 320) << "no second wound picture";
    }
    wound.m_pData = nullptr;
}
