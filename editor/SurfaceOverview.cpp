/*
 * Renders the surface maps of a world as one small picture. Shading paints a pixel for each map
 * position and then, from land flags gathered on the way, marks coasts and shadows; smoothing
 * blends each pixel with its neighbours into a second image; encoding packs an image as
 * vector-quantised picture data. The steps share nothing but the image handed from one to the
 * next. Only shading reads the world, so it has to come first, while smoothing can be left out.
 */
#include "editor/SurfaceOverview.h"

#include "engine/imaging/Picture.h"
#include "engine/imaging/VqEncoder.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/World.h"

namespace
{

constexpr int kSurfaceCells = 21; // a surface map is 21 x 21 positions

constexpr imaging::Rgb32Pixel Grey(uint8_t n)
{
    return imaging::Rgb32Pixel{n, n, n, 0};
}

constexpr imaging::Rgb32Pixel kWallColour = Grey(50);
constexpr imaging::Rgb32Pixel kCoastColour = Grey(40);
constexpr imaging::Rgb32Pixel kShadowColour = Grey(20);
constexpr unsigned kOwnWeight = 6; // weight of a pixel against its neighbours when smoothing

// The overview colour of a type drawn with the palette; the type's own colour without one.
imaging::Rgb32Pixel OverviewColour(const CMapObjectType* pType, const CPalette* pPalette)
{
    if (!pType)
        return imaging::Rgb32Pixel{};
    return pPalette ? pPalette->m_OverviewColor : pType->m_MapColour;
}

// One position of the overview: its colour and whether it is land. Animated textures are water.
void ShadePosition(const CMapCell& cell, const CMapArea& map, imaging::Rgb32Pixel& colour, bool& bLand)
{
    // A wall covers whatever lies under it, so it is decided first and road and floor are not
    // looked at. Blocks of another kind leave the colour to the ground.
    const CMapObjectType* pBlock = cell.GetBlock();
    if (pBlock && pBlock->m_nKind == kKindWall)
    {
        colour = kWallColour;
        bLand = true;
        return;
    }
    // The map's own floor is the fallback, a floor in the cell replaces it, and a road replaces
    // both. Type and palette change together, so a type is not coloured by the palette of another.
    const CMapObjectType* pType = map.m_pFloorType;
    const CPalette* pPalette = map.m_pFloorPalette;
    if (cell.GetRoad())
    {
        pType = cell.GetRoad();
        pPalette = cell.GetRoadPalette();
    }
    else if (cell.GetFloor())
    {
        pType = cell.GetFloor();
        pPalette = cell.GetFloorPalette();
    }
    colour = OverviewColour(pType, pPalette);
    // Only the type chosen above counts: a plain road across animated floor is land. A position
    // with no type at all is land too, although its colour is black.
    bLand = !pType || pType->m_nKind != kKindTextureAnim;
}

// Neighbour coordinates may be -1 or one past the edge, hence the signed parameters.
bool IsInside(const imaging::Image<imaging::Rgb32Pixel>& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < static_cast<int>(image.m_nWidth) && y < static_cast<int>(image.m_nHeight);
}

// Row by row index without a range test, so neighbours go through IsInside first. In an image 42
// wide, (3, 2) is 2 x 42 + 3 = 87.
size_t PixelAt(const imaging::Image<imaging::Rgb32Pixel>& image, int x, int y)
{
    return static_cast<size_t>(y) * image.m_nWidth + static_cast<size_t>(x);
}

} // namespace

imaging::Image<imaging::Rgb32Pixel> ShadeSurfaceOverview(const CWorld& world)
{
    const int nColumns = world.m_nGridWidth;
    const int nRows = world.m_nGridHeight;
    imaging::Image<imaging::Rgb32Pixel> image;
    image.m_nWidth = static_cast<uint32_t>(nColumns * kSurfaceCells);
    image.m_nHeight = static_cast<uint32_t>(nRows * kSurfaceCells);
    image.m_pixels.resize(static_cast<size_t>(image.m_nWidth) * image.m_nHeight);
    // Zero means water, so land next to a missing map or cell gets a coast.
    std::vector<uint8_t> land(image.m_pixels.size(), 0);

    // Grid positions count from 1 and pixels from 0, hence the c - 1 and r - 1 below.
    for (int c = 1; c <= nColumns; ++c)
        for (int r = 1; r <= nRows; ++r)
        {
            const CMapArea* pMap = world.FindSurfaceMap(c, r);
            if (!pMap)
                continue;
            for (int y = 0; y < kSurfaceCells; ++y)
                for (int x = 0; x < kSurfaceCells; ++x)
                {
                    const CMapCell* pCell = pMap->GetCell(x, y);
                    if (!pCell)
                        continue;
                    bool bLand = false;
                    // Position (5, 7) of the map in column 2, row 1 lands on pixel (21 + 5, 0 + 7)
                    // = (26, 7).
                    const size_t i = PixelAt(image, (c - 1) * kSurfaceCells + x, (r - 1) * kSurfaceCells + y);
                    ShadePosition(*pCell, *pMap, image.m_pixels[i], bLand);
                    land[i] = bLand;
                }
        }

    // Coast and shadow, from the land flags as they were.
    for (int y = 0; y < static_cast<int>(image.m_nHeight); ++y)
        for (int x = 0; x < static_cast<int>(image.m_nWidth); ++x)
        {
            const size_t i = PixelAt(image, x, y);
            // A neighbour can belong to the next map, so this pass has to wait until the maps are
            // all shaded. It writes colours only, so the order of the pixels does not matter.
            if (land[i])
            {
                // One water pixel among the eight neighbours is enough. The edge of the image does
                // not count as water, and a wall at the water takes the coast colour as well.
                bool bCoast = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        bCoast = bCoast || ((dx || dy) && IsInside(image, x + dx, y + dy) &&
                                            !land[PixelAt(image, x + dx, y + dy)]);
                if (bCoast)
                    image.m_pixels[i] = kCoastColour;
            }
            else if (x > 0 && y > 0 && land[PixelAt(image, x - 1, y - 1)])
                image.m_pixels[i] = kShadowColour;
        }
    return image;
}

// The result goes to a separate image, so no pixel is blended with a neighbour that is already
// smoothed.
imaging::Image<imaging::Rgb32Pixel> SmoothSurfaceOverview(const imaging::Image<imaging::Rgb32Pixel>& image)
{
    imaging::Image<imaging::Rgb32Pixel> out;
    out.m_nWidth = image.m_nWidth;
    out.m_nHeight = image.m_nHeight;
    out.m_pixels.resize(image.m_pixels.size());
    for (int y = 0; y < static_cast<int>(image.m_nHeight); ++y)
        for (int x = 0; x < static_cast<int>(image.m_nWidth); ++x)
        {
            const imaging::Rgb32Pixel& own = image.m_pixels[PixelAt(image, x, y)];
            unsigned nRed = kOwnWeight * own.m_nRed;
            unsigned nGreen = kOwnWeight * own.m_nGreen;
            unsigned nBlue = kOwnWeight * own.m_nBlue;
            // Counts what is really summed: 6 + 8 = 14 inside the image, 6 + 3 = 9 in a corner. A
            // fixed divisor would darken the edges.
            unsigned nWeight = kOwnWeight;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    if ((!dx && !dy) || !IsInside(image, x + dx, y + dy))
                        continue;
                    const imaging::Rgb32Pixel& p = image.m_pixels[PixelAt(image, x + dx, y + dy)];
                    nRed += p.m_nRed;
                    nGreen += p.m_nGreen;
                    nBlue += p.m_nBlue;
                    ++nWeight;
                }
            imaging::Rgb32Pixel& result = out.m_pixels[PixelAt(out, x, y)];
            // A weighted mean cannot exceed 255, so the cast loses only the fraction: 40 among
            // eight neighbours of 50 gives (240 + 400) / 14 = 45.
            result.m_nRed = static_cast<uint8_t>(nRed / nWeight);
            result.m_nGreen = static_cast<uint8_t>(nGreen / nWeight);
            result.m_nBlue = static_cast<uint8_t>(nBlue / nWeight);
        }
    return out;
}

// The encoder works on whole 2 x 2 blocks: an odd last row or column is left out of the blocks, and the
// index table is filled up to the size that the picture's header asks for.
bool EncodeSurfaceOverview(const imaging::Image<imaging::Rgb32Pixel>& image, std::vector<uint8_t>& data)
{
    imaging::Image<imaging::Rgb32Pixel> blocks;
    // Clearing the lowest bit rounds down to an even size, 63 to 62. A side below 2 becomes 0 and
    // is refused with data untouched.
    blocks.m_nWidth = image.m_nWidth & ~1u;
    blocks.m_nHeight = image.m_nHeight & ~1u;
    if (blocks.m_nWidth == 0 || blocks.m_nHeight == 0)
        return false;
    for (uint32_t y = 0; y < blocks.m_nHeight; ++y)
        for (uint32_t x = 0; x < blocks.m_nWidth; ++x)
            blocks.m_pixels.push_back(image.m_pixels[static_cast<size_t>(y) * image.m_nWidth + x]);
    imaging::vq::SDCodec codec;
    codec.m_nCodebookSize = imaging::vq::SDCodec::kDefaultCodebookSize;
    imaging::vq::VQImage vq;
    codec.Encode(blocks, vq);
    if (vq.m_codebook.empty())
        return false;
    // The header keeps the full size. For 63 x 42 the table needs 2646 / 4 = 661 entries, while
    // the blocks of 62 x 42 give 651; the other ten become index 0.
    vq.m_nWidth = image.m_nWidth;
    vq.m_nHeight = image.m_nHeight;
    vq.m_pixels.resize(static_cast<size_t>(image.m_nWidth) * image.m_nHeight / 4, 0);
    // Asked only now, when size and index table are final, because the buffer must match what is
    // written.
    data.resize(VQPictureSize(vq));
    return WriteVQPicture(vq, data.data(), static_cast<uint32_t>(data.size()), false);
}
