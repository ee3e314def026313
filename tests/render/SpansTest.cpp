/*
 * Runs the span routines over small hand-built textures and compares the pixels they write with
 * values worked out by hand or by a simple model. The span tests follow one path: a Line supplies
 * the destination, its record gets texture pointers, coordinates and steps, RunSpan picks the
 * routine by family and storage type, and the line's pixels are compared. A record holds bare
 * pointers into the line, texels, palettes and masks, so these must outlive the run and must not
 * be reallocated before it. The FogBlend tests need no record and check the colour arithmetic
 * alone.
 */
#include "engine/render/Spans.h"
#include "engine/render/Rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace
{

// The colour that sprite and overlay spans leave undrawn. Flat rows draw it like any other, and
// the blend test uses the same value as plain white.
constexpr uint16_t kKey = 0xFFFF;
// Must differ from every colour a test expects to see drawn, or a skipped pixel could not be told
// from a written one.
constexpr uint16_t kUntouched = 0xABCD;
constexpr int64_t kTexel = 4096; // one texel in 20.12

int Red(uint16_t c)
{
    // The argument is promoted to int, so nothing lies above the five red bits and no mask is
    // needed.
    return c >> 11;
}
int Green(uint16_t c)
{
    return (c >> 5) & 63;
}
int Blue(uint16_t c)
{
    return c & 31;
}

// fog + (t - fog) x f / 32 per channel, rounded toward minus infinity.
uint16_t ExpectedBlend(uint16_t t, uint16_t fog, int f)
{
    // The shift must round down for negative differences too. At f = 16, 31 over 0 gives 496 >> 5
    // = 15, and 0 over 31 gives 31 + (-496 >> 5) = 31 - 16 = 15. For f in 0..32 the result stays
    // between a and b, so no channel spills into its neighbour.
    auto mix = [&](int a, int b) { return b + (((a - b) * f) >> 5); };
    return static_cast<uint16_t>(mix(Red(t), Red(fog)) << 11 | mix(Green(t), Green(fog)) << 5 |
                                 mix(Blue(t), Blue(fog)));
}

// A line of pixels to draw into, prefilled so that skipped pixels show.
struct Line
{
    explicit Line(int n) : pixels(n, kUntouched) {}

    CSpanRecord Record() const
    {
        // Zeroes every field, so a test sets only the coordinates and steps it uses; the rest stay
        // at texel 0 with no movement.
        CSpanRecord r{};
        // Record is const, which makes the data pointer const as well, but the span has to write
        // here. This is defined only while the Line itself is not a const object.
        r.dst = const_cast<uint16_t*>(pixels.data());
        // One past the last pixel, so a span covers exactly the line's length.
        r.end = r.dst + pixels.size();
        r.step = 1;
        return r;
    }

    std::vector<uint16_t> pixels;
};

void RunSpan(ESpanFamily family, uint8_t nType, CSpanRecord* pRecord, bool bFog = false)
{
    const CSpanFunctions f = SelectSpanFunctions(family, nType);
    // A fatal assertion returns from this helper only: the calling test goes on and then fails on
    // its untouched pixels. Only the fog routine is checked, so a family without a plain one, such
    // as WallFogRamp, must be run with bFog set.
    ASSERT_NE(f.fog, nullptr);
    (bFog ? f.fog : f.plain)(pRecord);
}

TEST(FogBlend, MovesEachChannelTowardTheFogByTheFactor)
{
    // The first pair makes red and blue fall while green rises, the next two run all channels down
    // and then up, and the last has equal colours, which must hold still at every factor.
    const std::array<std::array<uint16_t, 2>, 5> pairs = {
        {{0xF81F, 0x07E0}, {0xFFFF, 0x0000}, {0x0000, 0xFFFF}, {0x1234, 0xBEEF}, {0x8410, 0x8410}}};
    for (const auto& [t, fog] : pairs)
        for (int f = 0; f <= 32; ++f)
            EXPECT_EQ(FogBlend(t, SpreadRgb565(fog), static_cast<uint32_t>(f)), ExpectedBlend(t, fog, f))
                << std::hex << t << " over " << fog << std::dec << " at " << f;
}

TEST(FogBlend, FullFactorKeepsTheTexelNoneGivesTheFogHalfGivesTheAverageRoundedDown)
{
    // FogBlend takes the texel as plain RGB565 but the fog in spread form, so one spread value
    // serves all three factors.
    const uint32_t fog = SpreadRgb565(0x07E0);
    EXPECT_EQ(FogBlend(0xF81F, fog, 32), 0xF81F);
    EXPECT_EQ(FogBlend(0xF81F, fog, 0), 0x07E0);
    // Red and blue (31 + 0) / 2 = 15, green (0 + 63) / 2 = 31.
    EXPECT_EQ(FogBlend(0xF81F, fog, 16), (15 << 11) | (31 << 5) | 15);
}

TEST(SelectSpanFunctions, GivesAPairPerStorageTypeAndNothingForOthers)
{
    for (uint8_t t : {kTexturePalettized, kTextureVq8, kTextureVq16})
    {
        const CSpanFunctions f = SelectSpanFunctions(ESpanFamily::GroundFree, t);
        EXPECT_NE(f.fog, nullptr);
        EXPECT_NE(f.plain, nullptr);
        EXPECT_NE(f.fog, f.plain);
    }
    // The two VQ types read block indexes of different widths, 8 and 16 bits, so they cannot share
    // a routine.
    EXPECT_NE(SelectSpanFunctions(ESpanFamily::GroundFree, kTextureVq8).fog,
              SelectSpanFunctions(ESpanFamily::GroundFree, kTextureVq16).fog);
    // The ramp exists only with fog, so its plain entry is null and callers must not pick it.
    const CSpanFunctions ramp = SelectSpanFunctions(ESpanFamily::WallFogRamp, kTexturePalettized);
    EXPECT_NE(ramp.fog, nullptr);
    EXPECT_EQ(ramp.plain, nullptr);
    const CSpanFunctions none = SelectSpanFunctions(ESpanFamily::Wall, 3);
    EXPECT_EQ(none.fog, nullptr);
    EXPECT_EQ(none.plain, nullptr);
}

// A 256 x 4 palettized texture whose texel (x, y) has the colour y x 60 + (x AND 31), through an identity
// palette, so that row and column both show in a colour.
struct GroundTexture
{
    // The largest texel is 3 x 60 + 31 = 211, which fits a byte, and rows 60 apart never overlap
    // because a column adds at most 31.
    GroundTexture() : texels(256 * 4), palette(256)
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 256; ++x)
                texels[y * 256 + x] = static_cast<uint8_t>(y * 60 + (x & 31));
        for (int i = 0; i < 256; ++i)
            palette[i] = static_cast<uint16_t>(i);
    }

    CSpanRecord Over(const Line& line) const
    {
        CSpanRecord r = line.Record();
        r.pixels[0] = texels.data();
        r.palette[0] = palette.data();
        r.stride[0] = 256;
        return r;
    }

    std::vector<uint8_t> texels;
    std::vector<uint16_t> palette;
};

TEST(GroundSpans, AddressRowsOf256TexelsWithEitherCoordinateConstant)
{
    GroundTexture tex;
    Line alongV(4);
    CSpanRecord r = tex.Over(alongV);
    r.fixed = 7; // the column
    // Starting half a texel in must give the same rows as starting on the edge, since only the
    // whole part of the coordinate selects a texel.
    r.v = kTexel / 2;
    r.dv = kTexel;
    RunSpan(ESpanFamily::GroundConstU, kTexturePalettized, &r);
    EXPECT_EQ(alongV.pixels, (std::vector<uint16_t>{7, 67, 127, 187}));

    Line alongU(3);
    r = tex.Over(alongU);
    r.fixed = 2; // the row
    // Columns 30, 31 and 32 of row 2 give 120 + 30, 120 + 31 and 120 + 0, because the texture's
    // colours repeat after 32 columns.
    r.u = 30 * kTexel;
    r.du = kTexel;
    RunSpan(ESpanFamily::GroundConstV, kTexturePalettized, &r);
    EXPECT_EQ(alongU.pixels, (std::vector<uint16_t>{150, 151, 120}));

    Line both(3);
    r = tex.Over(both);
    // Both coordinates move, so the span walks the diagonal (1, 1), (2, 2), (3, 3): 60 + 1, 120 +
    // 2, 180 + 3.
    r.u = 1 * kTexel;
    r.du = kTexel;
    r.v = 1 * kTexel;
    r.dv = kTexel;
    RunSpan(ESpanFamily::GroundFree, kTexturePalettized, &r);
    EXPECT_EQ(both.pixels, (std::vector<uint16_t>{61, 122, 183}));
}

TEST(GroundSpans, VqTexelsTakeTheCodewordElementOfTheirCornerOfTheBlock)
{
    // Two blocks a row (a 4-texel-wide VQ texture); block (1, 0) has codeword 2.
    const std::vector<uint16_t> indexes = {1, 2, 3, 4};
    // Four colours per codeword, and five codewords because the largest index is 4. Each entry
    // holds 0x100 plus its position, so a drawn colour names the codeword and the element it came
    // from.
    std::vector<uint16_t> codebook(5 * 4);
    for (int i = 0; i < 20; ++i)
        codebook[i] = static_cast<uint16_t>(0x100 + i);
    for (uint8_t type : {kTextureVq8, kTextureVq16})
    {
        const std::vector<uint8_t> bytes = {1, 2, 3, 4};
        Line line(4);
        CSpanRecord r = line.Record();
        r.pixels[0] = type == kTextureVq8 ? static_cast<const void*>(bytes.data()) : indexes.data();
        r.palette[0] = codebook.data();
        // The stride counts blocks, not texels: two blocks for a width of four texels.
        r.stride[0] = 2;
        // Texels (2, 0), (3, 0), (2, 1), (3, 1): top-left, top-right, bottom-left, bottom-right of
        // codeword 2.
        r.u = 2 * kTexel;
        r.v = 0;
        r.du = kTexel;
        RunSpan(ESpanFamily::GroundFree, type, &r);
        EXPECT_EQ(line.pixels[0], 0x108);
        EXPECT_EQ(line.pixels[1], 0x109);
        r = line.Record();
        r.pixels[0] = type == kTextureVq8 ? static_cast<const void*>(bytes.data()) : indexes.data();
        r.palette[0] = codebook.data();
        r.stride[0] = 2;
        // Column 3 is the right half of block column 1. Rows 0 and 1 use codeword 2, elements 1
        // and 3 (entries 9 and 11); rows 2 and 3 use block (1, 1) with codeword 4, entries 17 and
        // 19.
        r.fixed = 3; // column 3, texel rows 0..3
        r.v = 0;
        r.dv = kTexel;
        RunSpan(ESpanFamily::GroundConstU, type, &r);
        EXPECT_EQ(line.pixels, (std::vector<uint16_t>{0x109, 0x10B, 0x111, 0x113})) << int(type);
    }
}

// Three single-colour layers (all texels index 0) and two masks of four words a row.
struct LayeredGround
{
    static constexpr uint16_t kLayer1 = 0x1111;
    static constexpr uint16_t kLayer2 = 0x2222;
    static constexpr uint16_t kLayer3 = 0x3333;

    // One mask bit covers two texels, so four words span 4 x 32 x 2 = 256 texels, and two mask
    // rows cover the four texel rows.
    LayeredGround() : texels(256 * 4, 0), mask1(4 * 2, 0), mask2(4 * 2, 0) {}

    CSpanRecord Along(const Line& line, int nRow) const
    {
        CSpanRecord r = line.Record();
        for (int k = 0; k < 3; ++k)
        {
            // The layers share their texels, so only the palette tells which layer a pixel came
            // from.
            r.pixels[k] = texels.data();
            r.palette[k] = palettes[k].data();
            r.stride[k] = 256;
        }
        r.bits[0] = mask1.data();
        r.bits[1] = mask2.data();
        r.maskStride[0] = 4;
        r.maskStride[1] = 4;
        r.fixed = nRow;
        r.u = kTexel / 2;
        r.du = kTexel;
        return r;
    }

    std::vector<uint8_t> texels;
    std::array<std::vector<uint16_t>, 3> palettes = {std::vector<uint16_t>(2, kLayer1),
                                                     std::vector<uint16_t>(2, kLayer2),
                                                     std::vector<uint16_t>(2, kLayer3)};
    std::vector<uint32_t> mask1;
    std::vector<uint32_t> mask2;
};

TEST(GroundSpans, MasksPickTheLayerOfEachTwoByTwoBlock)
{
    LayeredGround g;
    // Block column 35 (texels 70 and 71) of block row 0: bit 3 of word 1.
    g.mask1[1] = 1u << 3;
    Line line(128);
    // Row 1 still belongs to block row 0. The 128 pixels cover mask words 0 and 1, so a wrong
    // word, bit or block width would show.
    CSpanRecord r = g.Along(line, 1);
    RunSpan(ESpanFamily::GroundConstVMask, kTexturePalettized, &r);
    for (int x = 0; x < 128; ++x)
        EXPECT_EQ(line.pixels[x], x == 70 || x == 71 ? g.kLayer2 : g.kLayer1) << x;

    // Row 2 is block row 1: the mask's second row, which is clear.
    line = Line(128);
    // The assignment above replaced the line's storage, so the record has to be taken again to
    // point at the new pixels.
    r = g.Along(line, 2);
    RunSpan(ESpanFamily::GroundConstVMask, kTexturePalettized, &r);
    EXPECT_EQ(line.pixels[70], g.kLayer1);
}

TEST(GroundSpans, LayerRulesOfTheMaskAndOverlayFamilies)
{
    struct Case
    {
        const char* name;
        ESpanFamily family;
        uint32_t mask1;
        uint32_t mask2;
        bool bOverlayKeyed; // the overlay layer's colour is the key colour
        uint16_t want;
    };
    const Case cases[] = {
        {"mask set in a whole row shows layer 2", ESpanFamily::GroundConstVMask, ~0u, 0, false,
         LayeredGround::kLayer2},
        {"mask clear shows layer 1", ESpanFamily::GroundConstVMask, 0, 0, false, LayeredGround::kLayer1},
        {"second mask set wins over the first", ESpanFamily::GroundConstVMask2, ~0u, ~0u, false,
         LayeredGround::kLayer3},
        {"second mask set with the first clear", ESpanFamily::GroundConstVMask2, 0, ~0u, false,
         LayeredGround::kLayer3},
        {"first mask alone shows layer 2", ESpanFamily::GroundConstVMask2, ~0u, 0, false,
         LayeredGround::kLayer2},
        {"no mask shows layer 1", ESpanFamily::GroundConstVMask2, 0, 0, false, LayeredGround::kLayer1},
        {"overlay colour shows", ESpanFamily::GroundConstVOverlay, 0, 0, false, LayeredGround::kLayer2},
        {"keyed overlay shows layer 1", ESpanFamily::GroundConstVOverlay, 0, 0, true, LayeredGround::kLayer1},
        {"overlay over a set mask", ESpanFamily::GroundConstVMaskOverlay, ~0u, 0, false,
         LayeredGround::kLayer3},
        {"keyed overlay over a set mask shows layer 2", ESpanFamily::GroundConstVMaskOverlay, ~0u, 0, true,
         LayeredGround::kLayer2},
        {"keyed overlay over a clear mask shows layer 1", ESpanFamily::GroundConstVMaskOverlay, 0, 0, true,
         LayeredGround::kLayer1},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, because a keyed overlay overwrites a palette that the next
        // case expects intact.
        LayeredGround g;
        std::fill(g.mask1.begin(), g.mask1.end(), c.mask1);
        std::fill(g.mask2.begin(), g.mask2.end(), c.mask2);
        // The overlay is layer 2 in the overlay family and layer 3 with a mask.
        const int nOverlay = c.family == ESpanFamily::GroundConstVOverlay ? 1 : 2;
        // The key test is on the colour, not the index: the texels stay 0 and their palette entry
        // becomes the key colour.
        if (c.bOverlayKeyed)
            std::fill(g.palettes[nOverlay].begin(), g.palettes[nOverlay].end(), kKey);
        else if (nOverlay == 1)
            std::fill(g.palettes[1].begin(), g.palettes[1].end(), LayeredGround::kLayer2);
        Line line(256);
        CSpanRecord r = g.Along(line, 3);
        RunSpan(c.family, kTexturePalettized, &r);
        // The span is 256 pixels long, so a full count means that not one pixel took another
        // layer.
        EXPECT_EQ(std::count(line.pixels.begin(), line.pixels.end(), c.want), 256) << c.name;
    }
}

TEST(SpriteSpans, KeyColourAndIndexZeroByFamily)
{
    // Palettized: index 0 is an ordinary colour, index 1 the key colour, index 2 an ordinary colour.
    const std::vector<uint8_t> texels = {0, 1, 2};
    const std::vector<uint16_t> palette = {0x1234, kKey, 0x5678};
    struct Case
    {
        ESpanFamily family;
        std::vector<uint16_t> want;
    };
    // The rows skip the key colour but draw index 0, the columns skip both, and the flat rows skip
    // neither.
    const Case cases[] = {
        {ESpanFamily::SpriteRows, {0x1234, kUntouched, 0x5678}},
        {ESpanFamily::SpriteColumns, {kUntouched, kUntouched, 0x5678}},
        {ESpanFamily::FlatRows, {0x1234, kKey, 0x5678}},
    };
    for (const Case& c : cases)
    {
        Line line(3);
        CSpanRecord r = line.Record();
        r.pixels[0] = texels.data();
        r.palette[0] = palette.data();
        // The same three bytes are read as a 3 x 1 picture for rows and as a 1 x 3 picture for
        // columns.
        r.stride[0] = c.family == ESpanFamily::SpriteColumns ? 1 : 3;
        r.fixed = 0;
        if (c.family == ESpanFamily::SpriteColumns)
            r.dv = kTexel; // a 1 x 3 picture walked down its column
        else
            r.du = kTexel;
        for (bool bFog : {false, true})
        {
            line.pixels.assign(3, kUntouched);
            // The routine gets a pointer to a record it may change, so the destination is set
            // again before each run.
            r.dst = line.pixels.data();
            r.end = r.dst + 3;
            // The full factor keeps the texel unchanged, so the fogged and plain routines can
            // share one expected result.
            r.factor = 32;
            r.fog = SpreadRgb565(0);
            RunSpan(c.family, kTexturePalettized, &r, bFog);
            EXPECT_EQ(line.pixels, c.want) << static_cast<int>(c.family) << " fog " << bFog;
        }
    }
}

TEST(SpriteSpans, VqBlockIndexZeroIsSkippedAsAWholeBlock)
{
    // A 4 x 2 VQ picture of two blocks: block 0 with ordinary colours, block 1 with one key-coloured texel.
    const std::vector<uint8_t> blocks = {0, 1};
    // Block 0's colours are all ordinary, so only its index can cause it to be skipped; in block 1
    // just the texel (3, 0) is keyed.
    const std::vector<uint16_t> codebook = {0x1000, 0x1001, 0x1002, 0x1003, 0x2000, kKey, 0x2002, 0x2003};
    for (ESpanFamily family : {ESpanFamily::SpriteRows, ESpanFamily::SpriteColumns})
    {
        const bool bRows = family == ESpanFamily::SpriteRows;
        for (int nLine = 0; nLine < (bRows ? 2 : 4); ++nLine)
        {
            Line line(bRows ? 4 : 2);
            CSpanRecord r = line.Record();
            r.pixels[0] = blocks.data();
            r.palette[0] = codebook.data();
            r.stride[0] = 2;
            r.fixed = nLine;
            (bRows ? r.du : r.dv) = kTexel;
            RunSpan(family, kTextureVq8, &r);
            for (int i = 0; i < static_cast<int>(line.pixels.size()); ++i)
            {
                const int x = bRows ? i : nLine;
                const int y = bRows ? nLine : i;
                // Each block's index equals its column, so x >> 1 serves as the codeword. For (3,
                // 0) this is 1 x 4 + 0 + 1 = 5, the key colour.
                const uint16_t c = codebook[(x >> 1) * 4 + (y & 1) * 2 + (x & 1)];
                const bool bSkipped = x < 2 || c == kKey;
                EXPECT_EQ(line.pixels[i], bSkipped ? kUntouched : c) << x << "," << y;
            }
        }
    }
}

TEST(WallSpans, FogRampBlendsEveryPixelByItsAccumulator)
{
    const std::vector<uint8_t> texels(64, 0);
    const std::vector<uint16_t> palette = {0xF81F};
    const uint16_t fog = 0x07E0;
    Line line(33);
    CSpanRecord r = line.Record();
    r.pixels[0] = texels.data();
    r.palette[0] = palette.data();
    r.stride[0] = 64;
    r.fog = SpreadRgb565(fog);
    // Here the factor carries five fraction bits, unlike the plain 32 used for sprites. Pixel 5
    // has 1024 - 5 x 32 = 864, and 864 / 32 = 27 = 32 - 5; pixel 32 reaches 0, which is pure fog.
    r.factor = 1024;
    r.factorStep = -32;
    RunSpan(ESpanFamily::WallFogRamp, kTexturePalettized, &r, true);
    for (int i = 0; i <= 32; ++i)
        EXPECT_EQ(line.pixels[i], ExpectedBlend(0xF81F, fog, 32 - i)) << i;
}

TEST(QuadraticSpans, StepFirstAndSecondDifferencesAndStayInsideTheTexture)
{
    GroundTexture tex;
    Line line(6);
    CSpanRecord r = tex.Over(line);
    // These coordinates have 20 fraction bits, not 12. The step is added before it grows itself: u
    // goes 0, 0 + 1 = 1, 1 + 2 = 3, 3 + 3 = 6.
    r.du = 1 << 20;
    r.d2u = 1 << 20;
    r.v = 1 << 20;
    // The limits are the last coordinates inside the texture, one unit below its width and height.
    r.maxU = (256 << 20) - 1;
    r.maxV = (4 << 20) - 1;
    RunSpan(ESpanFamily::Quadratic, kTexturePalettized, &r);
    // u takes 0, 1, 3, 6, 10, 15 texels on row 1.
    EXPECT_EQ(line.pixels, (std::vector<uint16_t>{60, 61, 63, 66, 70, 75}));

    r = tex.Over(line);
    r.du = 1 << 20;
    r.d2u = 1 << 20;
    // v falls below zero from the second pixel on and must be held on row 0; wrapping to row 3
    // would give colours of 180 and more.
    r.dv = -(1 << 20);
    // With eight columns allowed, u = 10 and u = 15 are both held at column 7, which gives the two
    // closing sevens.
    r.maxU = (8 << 20) - 1;
    r.maxV = (4 << 20) - 1;
    RunSpan(ESpanFamily::Quadratic, kTexturePalettized, &r);
    EXPECT_EQ(line.pixels, (std::vector<uint16_t>{0, 1, 3, 6, 7, 7}));
}

} // namespace
