#pragma once
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"
#include "tests/render/PlayView.h"
#include "tests/render/PolygonShades.h"

#include <cstdint>
#include <vector>

// A 35 x 35 window of view cells with empty record pools, a few plain textures and a 380 x 320 view,
// for driving the per-cell geometry of the renderer one cell at a time.
class CellScene
{
public:
    static constexpr int kDegree = 1 << 16;
    static constexpr int kCells = kViewWindowSize * kViewWindowSize;
    // Textures 1..4, each of its own size, so that a queued polygon shows which one it took.
    static constexpr int kTextureCount = 4;
    static constexpr uint16_t kTextureColors[kTextureCount] = {0xF800, 0x07E0, 0x001F, 0xFFE0};

    CellScene() : cells(kCells), highCells(kCells), floorLayers(1), sprites(1), wallSprites(1)
    {
        for (int n = 1; n <= kTextureCount; ++n)
            pictures.push_back(MakePicture(8 * n, 16 * n, kTextureColors[n - 1]));
        pictureTable.push_back(nullptr);
        for (const std::vector<uint8_t>& p : pictures)
            pictureTable.push_back(p.data());
        for (CViewCellHigh& high : highCells)
            high.m_nLight = kViewLightNeutral;

        SetUpPlayView(&view, &pixels);
        view.m_pPictureTable = pictureTable.data();
        renderer.m_pView = &view;
    }

    // The party stands at the centre of the cell (or at the given 16.16 position) facing the angle.
    void Look(int32_t x, int32_t y, int nDegrees)
    {
        view.m_nCameraX = x;
        view.m_nCameraY = y;
        view.m_nViewAngle = static_cast<uint32_t>(nDegrees) * kDegree;
        Bind();
        renderer.SetupProjection();
        renderer.SetupCamera();
        renderer.m_nVertexCount = renderer.m_nTexCoordCount = renderer.m_nShadeCount = 0;
        renderer.m_nPolygonCount = 0;
    }
    void LookFromCell(int x, int y, int nDegrees) { Look(x * 65536 + 32768, y * 65536 + 32768, nDegrees); }

    CViewCell& Cell(int x, int y) { return cells[x + y * kViewWindowSize]; }
    CViewCellHigh& High(int x, int y) { return highCells[x + y * kViewWindowSize]; }

    // A one-colour palettized picture of w x h texels added to the picture table; its index.
    uint16_t AddPicture(int w, int h, uint16_t nColor = 0x1234)
    {
        pictures.push_back(MakePicture(static_cast<uint16_t>(w), static_cast<uint16_t>(h), nColor));
        pictureTable.push_back(pictures.back().data());
        view.m_pPictureTable = pictureTable.data();
        return static_cast<uint16_t>(pictureTable.size() - 1);
    }

    uint16_t AddSprite(uint16_t nKind, uint16_t nPicture)
    {
        CViewSprite s;
        s.m_nKind = nKind;
        s.m_pictures[0] = nPicture;
        sprites.push_back(s);
        Bind();
        return static_cast<uint16_t>(sprites.size() - 1);
    }
    uint16_t AddFloor(const CViewFloorLayers& f)
    {
        floorLayers.push_back(f);
        Bind();
        return static_cast<uint16_t>(floorLayers.size() - 1);
    }
    uint16_t AddWallSprites(const CViewWallSprites& w)
    {
        wallSprites.push_back(w);
        Bind();
        return static_cast<uint16_t>(wallSprites.size() - 1);
    }
    // A plain floor of texture 1 on every cell.
    void FloorEverywhere()
    {
        CViewFloorLayers f;
        f.m_pictures[0] = 1;
        const uint16_t n = AddFloor(f);
        for (CViewCell& c : cells)
            c.m_nFloorLayer = n;
    }
    uint16_t AddWall(int x, int y, bool bHigh, uint16_t nPicture = 2)
    {
        const uint16_t n = AddSprite(2, nPicture);
        (bHigh ? High(x, y).m_nSprite : Cell(x, y).m_nSprite) = n;
        return n;
    }

    const CPolygonRecord& Polygon(int n) const { return renderer.m_polygons[n]; }
    const CPolygonKey& Key(int n) const { return renderer.m_keys[n]; }
    int Count() const { return renderer.m_nPolygonCount; }
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (int n = 0; n < Count(); ++n)
            kinds.push_back(Polygon(n).kind);
        return kinds;
    }

    // True when every shade of the polygon is that of a neutral factor with the light word.
    bool LitBy(int n, int32_t nLight) const { return PolygonLitBy(renderer, n, nLight); }

    std::vector<uint16_t> pixels;
    std::vector<CViewCell> cells;
    std::vector<CViewCellHigh> highCells;
    std::vector<CViewFloorLayers> floorLayers;
    std::vector<CViewSprite> sprites;
    std::vector<CViewWallSprites> wallSprites;
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<const uint8_t*> pictureTable;
    CViewDescriptor view;
    CRenderer renderer;

private:
    // A stored palettized picture of one colour.
    static std::vector<uint8_t> MakePicture(uint16_t w, uint16_t h, uint16_t nColor)
    {
        std::vector<uint8_t> bytes = {0,
                                      0,
                                      static_cast<uint8_t>(w),
                                      static_cast<uint8_t>(w >> 8),
                                      static_cast<uint8_t>(h),
                                      static_cast<uint8_t>(h >> 8),
                                      1,
                                      0};
        bytes.resize(bytes.size() + w * h + (w * h) % 2, 0);
        bytes.push_back(static_cast<uint8_t>(nColor));
        bytes.push_back(static_cast<uint8_t>(nColor >> 8));
        return bytes;
    }
    void Bind()
    {
        view.m_pCells = cells.data();
        view.m_pHighCells = highCells.data();
        view.m_pFloorLayers = floorLayers.data();
        view.m_pSprites = sprites.data();
        view.m_pWallSprites = wallSprites.data();
    }
};
