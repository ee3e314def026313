#pragma once
#include <cstdint>

// RGB565 spread as (c | c << 16) AND 0x07E0F81F, the layout in which colours are blended.
constexpr uint32_t kSpreadMask = 0x07E0F81F;

inline uint32_t SpreadRgb565(uint16_t c)
{
    return (c | static_cast<uint32_t>(c) << 16) & kSpreadMask;
}

// The colour moved toward the spread fog colour: factor 32 keeps it, 0 gives the fog colour; per channel
// fog + (colour - fog) x factor / 32 rounded down.
inline uint16_t FogBlend(uint16_t nColor, uint32_t nFog, uint32_t nFactor)
{
    const uint32_t s = SpreadRgb565(nColor);
    const uint32_t r = ((((s - nFog) * nFactor) >> 5) + nFog) & kSpreadMask;
    return static_cast<uint16_t>((r >> 16) | r);
}

// One line of a polygon for a span function: the pixels from dst up to end, the texture layers and masks
// of the family, the coordinate accumulators and the fog. Coordinates are 20.12 texels (12.20 in the
// quadratic family); the one that stays constant on the line is handed over as the texel index fixed.
struct CSpanRecord
{
    uint16_t* dst;
    uint16_t* end;
    int32_t step; // pixels from one pixel of the line to the next
    const void* pixels[3];
    const uint16_t* palette[3];
    int32_t stride[3]; // entries a texture row: texels, or block indexes of VQ textures
    const uint32_t* bits[2];
    int32_t maskStride[2]; // 32-bit words a mask row
    int32_t fixed;
    int64_t u;
    int64_t du;
    int64_t d2u;
    int64_t v;
    int64_t dv;
    int64_t d2v;
    int64_t maxU; // the quadratic family keeps its coordinates at or below these
    int64_t maxV;
    uint32_t fog;       // spread fog colour
    int32_t factor;     // 0..32; in the fog-ramp family an accumulator of 32 a factor step
    int32_t factorStep; // fog ramp: accumulator change a pixel
};

using SpanFunction = void (*)(CSpanRecord* pSpan);

// The two span functions of a family for one storage type: with the fog blend, and without it for fully
// lit lines. The fog-ramp family has only the first.
struct CSpanFunctions
{
    SpanFunction fog = nullptr;
    SpanFunction plain = nullptr;
};

// How a family addresses, layers and keys its texels.
enum class ESpanFamily : uint8_t
{
    // Ground layout (rows of up to 256 texels): u constant on the line, v constant, or both varying.
    GroundConstU,
    GroundConstUMask,
    GroundConstUMask2,
    GroundConstUOverlay,
    GroundConstUMaskOverlay,
    GroundConstV,
    GroundConstVMask,
    GroundConstVMask2,
    GroundConstVOverlay,
    GroundConstVMaskOverlay,
    GroundFree,
    GroundFreeMask,
    GroundFreeMask2,
    GroundFreeOverlay,
    GroundFreeMaskOverlay,
    Quadratic,
    // Picture layout (rows of the texture's width): a constant row with u varying, or a constant column.
    Wall,
    WallFogRamp,
    WallOverlay,
    SpriteRows, // colour 0xFFFF and VQ block 0 left out
    FlatRows,
    SpriteColumns, // also palette index 0 left out
};

// The span functions of the family for storage type 0 (palettized), 1 (VQ8) or 2 (VQ16); both null for
// another type.
CSpanFunctions SelectSpanFunctions(ESpanFamily family, uint8_t nType);
