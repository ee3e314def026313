/*
 * Draws one line of a textured polygon, pixel by pixel, from a CSpanRecord. SpanLoop is a template
 * over storage type, coordinate walk, layering, colour key and fog, so those choices are settled
 * at compile time and not tested for each pixel. SelectSpanFunctions turns the runtime type into a
 * template argument, and SelectForType maps the family to the matching loops. The caller then runs
 * the fogged or the plain function on a record whose fields suit that family.
 */
#include "engine/render/Spans.h"

#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <utility>

namespace
{

// Compared with the palette colour before fog is applied, so fog can neither create nor hide a key
// pixel.
constexpr uint16_t kColorKey = 0xFFFF;

// Which coordinate varies along the line.
enum class Walk
{
    ConstU,    // u is the texel column fixed, v varies
    ConstV,    // v is the texel row fixed, u varies
    Free,      // both vary
    Quadratic, // both vary, 12.20 with second differences, kept inside maxU and maxV
};

// Textures and masks are numbered from 1 here but from 0 in the record: texture 2 is pixels[1] and
// mask 1 is bits[0].
enum class Layers
{
    One,
    Mask,        // mask 1 set: texture 2
    Mask2,       // mask 2 set: texture 3; else mask 1 set: texture 2
    Overlay,     // texture 2 unless it is the key colour
    MaskOverlay, // texture 3 unless it is the key colour, then as Mask
};

enum class Key
{
    None,
    Sprite,       // colour 0xFFFF; VQ block index 0
    SpriteIndex0, // also palette index 0
};

enum class Fog
{
    Plain,
    Blend,
    Ramp,
};

// The texel entry (palette index or VQ block index) at texel (tu, tv) of a layer, and in *pColor the
// position of its colour in the palette or codebook.
template <uint8_t Type>
inline uint32_t Entry(const void* pPixels, int32_t nStride, int32_t tu, int32_t tv, uint32_t* pColor)
{
    if constexpr (Type == kTexturePalettized)
    {
        const uint32_t n = static_cast<const uint8_t*>(pPixels)[static_cast<int64_t>(tv) * nStride + tu];
        *pColor = n;
        return n;
    }
    else
    {
        // A VQ entry covers 2 x 2 texels and owns four consecutive codebook colours, upper pair
        // first. With a stride of 128, texel (3, 2) reads entry 1 * 128 + 1 = 129; if that holds
        // 5, the colour position is 5 * 4 + 0 * 2 + 1 = 21.
        const int64_t nBlock = static_cast<int64_t>(tv >> 1) * nStride + (tu >> 1);
        uint32_t n;
        if constexpr (Type == kTextureVq16)
            n = static_cast<const uint16_t*>(pPixels)[nBlock];
        else
            n = static_cast<const uint8_t*>(pPixels)[nBlock];
        *pColor = n * 4 + static_cast<uint32_t>((tv & 1) * 2 + (tu & 1));
        return n;
    }
}

// Steps from dst until it equals end, so end must lie a whole number of steps away; a negative
// step works too, and dst equal to end draws nothing. The accumulators advance in local copies,
// leaving the record unchanged.
template <uint8_t Type, Walk W, Layers L, Key K, Fog F> void SpanLoop(CSpanRecord* pSpan)
{
    const CSpanRecord& s = *pSpan;
    uint16_t* p = s.dst;
    uint16_t* const pEnd = s.end;
    const int32_t nStep = s.step;
    const void* const pixels[3] = {s.pixels[0], s.pixels[1], s.pixels[2]};
    const uint16_t* const palette[3] = {s.palette[0], s.palette[1], s.palette[2]};
    const int32_t stride[3] = {s.stride[0], s.stride[1], s.stride[2]};
    const uint32_t* const bits[2] = {s.bits[0], s.bits[1]};
    const int32_t maskStride[2] = {s.maskStride[0], s.maskStride[1]};
    const int32_t nFixed = s.fixed;
    int64_t u = s.u;
    int64_t du = s.du;
    const int64_t d2u = s.d2u;
    int64_t v = s.v;
    int64_t dv = s.dv;
    const int64_t d2v = s.d2v;
    const int64_t nMaxU = s.maxU;
    const int64_t nMaxV = s.maxV;
    const uint32_t nFog = s.fog;
    const uint32_t nFactor = static_cast<uint32_t>(s.factor);
    // Holds 32 times the factor and must stay within 0 to 1024 for the drawn pixels. From 1024
    // with a step of -16, the factors are 32, 31, 31, 30.
    int32_t nRamp = s.factor;
    const int32_t nRampStep = s.factorStep;

    for (; p != pEnd; p += nStep)
    {
        int32_t tu;
        int32_t tv;
        if constexpr (W == Walk::ConstU)
        {
            tu = nFixed;
            tv = static_cast<int32_t>(v >> 12);
        }
        else if constexpr (W == Walk::ConstV)
        {
            tu = static_cast<int32_t>(u >> 12);
            tv = nFixed;
        }
        else if constexpr (W == Walk::Free)
        {
            // Only the quadratic walk clamps; here the caller must keep the coordinates inside the
            // texture along the whole line.
            tu = static_cast<int32_t>(u >> 12);
            tv = static_cast<int32_t>(v >> 12);
        }
        else
        {
            // Clamps just the value used for the lookup. The accumulator keeps its true position,
            // so a curve that overshoots the edge can come back in correctly.
            tu = static_cast<int32_t>(std::clamp<int64_t>(u, 0, nMaxU) >> 20);
            tv = static_cast<int32_t>(std::clamp<int64_t>(v, 0, nMaxV) >> 20);
        }
        // One mask bit covers 2 x 2 texels, lowest bit leftmost, 64 texels to a word. Texel (70,
        // 5) is mask row 2, word 1, bit 35 & 31 = 3.
        auto maskBit = [&](int m) {
            return (bits[m][static_cast<int64_t>(tv >> 1) * maskStride[m] + (tu >> 6)] >> ((tu >> 1) & 31)) &
                   1u;
        };
        uint32_t nColor;
        auto color = [&](int k)
        {
            const uint32_t n = Entry<Type>(pixels[k], stride[k], tu, tv, &nColor);
            return std::pair<uint32_t, uint16_t>(n, palette[k][nColor]);
        };

        bool bDraw = true;
        uint16_t c;
        if constexpr (L == Layers::One)
        {
            const auto [n, col] = color(0);
            c = col;
            // Palettized sprites still draw index 0 here, while VQ block 0 is transparent whatever
            // its colours are.
            if constexpr (K == Key::Sprite)
                bDraw = c != kColorKey && (Type == kTexturePalettized || n != 0);
            else if constexpr (K == Key::SpriteIndex0)
                bDraw = c != kColorKey && n != 0;
        }
        else if constexpr (L == Layers::Mask)
        {
            c = color(static_cast<int>(maskBit(0))).second;
        }
        else if constexpr (L == Layers::Mask2)
        {
            // Mask 2 takes precedence; mask 1 matters only where mask 2 is clear, and its bit
            // serves directly as the layer index.
            c = color(maskBit(1) ? 2 : static_cast<int>(maskBit(0))).second;
        }
        else if constexpr (L == Layers::Overlay)
        {
            c = color(1).second;
            if (c == kColorKey)
                c = color(0).second;
        }
        else
        {
            c = color(2).second;
            if (c == kColorKey)
                c = color(static_cast<int>(maskBit(0))).second;
        }

        if (bDraw)
        {
            if constexpr (F == Fog::Blend)
                c = FogBlend(c, nFog, nFactor);
            else if constexpr (F == Fog::Ramp)
                c = FogBlend(c, nFog, static_cast<uint32_t>(nRamp >> 5));
            *p = c;
        }
        // Ramp and coordinates advance outside the draw test, so a skipped pixel does not shift
        // the ones after it.
        if constexpr (F == Fog::Ramp)
            nRamp += nRampStep;

        if constexpr (W == Walk::ConstV || W == Walk::Free || W == Walk::Quadratic)
            u += du;
        if constexpr (W == Walk::ConstU || W == Walk::Free || W == Walk::Quadratic)
            v += dv;
        // The first differences change after they have been added. With u = 0, du = 10 and d2u =
        // 2, the pixels get 0, 10, 22, 36.
        if constexpr (W == Walk::Quadratic)
        {
            du += d2u;
            dv += d2v;
        }
    }
}

template <uint8_t Type, Walk W, Layers L, Key K> CSpanFunctions Pair()
{
    return {&SpanLoop<Type, W, L, K, Fog::Blend>, &SpanLoop<Type, W, L, K, Fog::Plain>};
}

// Several families share a loop: ground rows, walls and flat rows differ only in the stride and
// data the record supplies.
template <uint8_t Type> CSpanFunctions SelectForType(ESpanFamily family)
{
    switch (family)
    {
    case ESpanFamily::GroundConstU:
        return Pair<Type, Walk::ConstU, Layers::One, Key::None>();
    case ESpanFamily::GroundConstUMask:
        return Pair<Type, Walk::ConstU, Layers::Mask, Key::None>();
    case ESpanFamily::GroundConstUMask2:
        return Pair<Type, Walk::ConstU, Layers::Mask2, Key::None>();
    case ESpanFamily::GroundConstUOverlay:
        return Pair<Type, Walk::ConstU, Layers::Overlay, Key::None>();
    case ESpanFamily::GroundConstUMaskOverlay:
        return Pair<Type, Walk::ConstU, Layers::MaskOverlay, Key::None>();
    case ESpanFamily::GroundConstV:
    case ESpanFamily::Wall:
    case ESpanFamily::FlatRows:
        return Pair<Type, Walk::ConstV, Layers::One, Key::None>();
    case ESpanFamily::GroundConstVMask:
        return Pair<Type, Walk::ConstV, Layers::Mask, Key::None>();
    case ESpanFamily::GroundConstVMask2:
        return Pair<Type, Walk::ConstV, Layers::Mask2, Key::None>();
    case ESpanFamily::GroundConstVOverlay:
    case ESpanFamily::WallOverlay:
        return Pair<Type, Walk::ConstV, Layers::Overlay, Key::None>();
    case ESpanFamily::GroundConstVMaskOverlay:
        return Pair<Type, Walk::ConstV, Layers::MaskOverlay, Key::None>();
    case ESpanFamily::GroundFree:
        return Pair<Type, Walk::Free, Layers::One, Key::None>();
    case ESpanFamily::GroundFreeMask:
        return Pair<Type, Walk::Free, Layers::Mask, Key::None>();
    case ESpanFamily::GroundFreeMask2:
        return Pair<Type, Walk::Free, Layers::Mask2, Key::None>();
    case ESpanFamily::GroundFreeOverlay:
        return Pair<Type, Walk::Free, Layers::Overlay, Key::None>();
    case ESpanFamily::GroundFreeMaskOverlay:
        return Pair<Type, Walk::Free, Layers::MaskOverlay, Key::None>();
    case ESpanFamily::Quadratic:
        return Pair<Type, Walk::Quadratic, Layers::One, Key::None>();
    case ESpanFamily::WallFogRamp:
        // No plain version exists for the ramp, so callers must not use that pointer for this
        // family.
        return {&SpanLoop<Type, Walk::ConstV, Layers::One, Key::None, Fog::Ramp>, nullptr};
    case ESpanFamily::SpriteRows:
        return Pair<Type, Walk::ConstV, Layers::One, Key::Sprite>();
    case ESpanFamily::SpriteColumns:
        return Pair<Type, Walk::ConstU, Layers::One, Key::SpriteIndex0>();
    }
    return {};
}

} // namespace

CSpanFunctions SelectSpanFunctions(ESpanFamily family, uint8_t nType)
{
    switch (nType)
    {
    case kTexturePalettized:
        return SelectForType<kTexturePalettized>(family);
    case kTextureVq8:
        return SelectForType<kTextureVq8>(family);
    case kTextureVq16:
        return SelectForType<kTextureVq16>(family);
    // Entry would read any other type as VQ8, so unknown types must stop here.
    default:
        return {};
    }
}
