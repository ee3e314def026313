// A stored picture drawn by the renderer the way the game draws the world's pictures: the picture, checked as
// the catalogue checks every picture it loads, stands in for every picture of the catalogue while a frame of
// the demo world's keep is drawn (walls, floors, ceilings, door, lever, chest, cyclops, loaf), and in the
// party's hands with a palette of its own. The first two bytes are the camera's cell in the window, the
// third its facing, the fourth the colour count of the palette in hand, the rest the picture.
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

constexpr size_t kViewBytes = 4;
// Room A's centre, facing the door (east), with the picture's own palette in hand; room B's, facing the
// chest (south), with a palette of 16 colours.
constexpr uint8_t kRoomAView[kViewBytes] = {12, 12, 192, 0};
constexpr uint8_t kRoomBView[kViewBytes] = {23, 12, 128, 16};
constexpr uint16_t kFullyShown = 100;
// The worlds' pictures taken as seeds stay below this size.
constexpr uint32_t kMaxWorldSeedSize = 8192;

// The kit game with the demo world current and its first map in the main game screen's window; null
// without it.
CGame* ShowDemoMap()
{
    CGame& game = fuzz::KitGameWithWorlds(true);
    CMainGameScreen* pScreen = game.GetMainGameScreen();
    if (!pScreen || !game.m_pCurrentWorld)
        return nullptr;
    if (!pScreen->m_pViewMap || pScreen->m_pViewMap != game.m_pCurrentWorld->GetCurrentMap())
        pScreen->LoadWindow();
    return pScreen->m_pViewMap ? &game : nullptr;
}

// The worlds' own pictures of each kind once, and pictures of every kind made in code, each seen from both
// rooms.
std::vector<fuzz::Bytes> RenderSeeds()
{
    std::vector<fuzz::Bytes> pictures = fuzz::MadePictures();
    if (CGame* pGame = ShowDemoMap())
    {
        const CPictureCatalog& catalog = pGame->m_PictureCatalog;
        bool bSeen[kPictureKindBit + 1] = {};
        for (uint16_t i = 1; i < catalog.GetPictureCount(); ++i)
        {
            const CPicture* pPicture = catalog.GetPictureAt(i);
            if (!pPicture || !pPicture->m_pData || pPicture->m_nDataSize > kMaxWorldSeedSize ||
                !CheckPictureBlob(pPicture->m_pData, pPicture->m_nDataSize) ||
                bSeen[PictureBlobType(pPicture->m_pData)])
                continue;
            bSeen[PictureBlobType(pPicture->m_pData)] = true;
            pictures.emplace_back(pPicture->m_pData, pPicture->m_pData + pPicture->m_nDataSize);
        }
    }
    std::vector<fuzz::Bytes> seeds;
    for (const fuzz::Bytes& picture : pictures)
        for (const uint8_t* pView : {kRoomAView, kRoomBView})
        {
            fuzz::Bytes seed(pView, pView + kViewBytes);
            seed.insert(seed.end(), picture.begin(), picture.end());
            seeds.push_back(seed);
        }
    return seeds;
}

} // namespace

VELMORAN_FUZZ_TARGET(picture_render, RenderSeeds)
{
    if (nSize < kViewBytes + kPictureHeaderSize)
        return;
    const uint8_t* pPicture = pData + kViewBytes;
    const uint32_t nPictureSize = static_cast<uint32_t>(nSize - kViewBytes);
    if (!CheckPictureBlob(pPicture, nPictureSize))
        return;
    CGame* pGame = ShowDemoMap();
    CRenderer* pRenderer = pGame && pGame->m_pSurface ? pGame->m_pSurface->m_pRenderer : nullptr;
    if (!pRenderer)
        return;
    // A block of exactly the picture's size behind every catalogue index.
    const std::unique_ptr<uint8_t, decltype(&std::free)> pBlock(static_cast<uint8_t*>(MemAlloc(nPictureSize)),
                                                                &std::free);
    MemCopy(pBlock.get(), pPicture, nPictureSize);
    std::vector<const uint8_t*> table(0x10000, pBlock.get());
    table[0] = nullptr;

    // Palette 1 has as many colours as the fourth byte says.
    const uint16_t nColours = pData[3];
    std::vector<uint16_t> colours(nColours);
    for (uint16_t i = 0; i < nColours; ++i)
        colours[i] = static_cast<uint16_t>(i * 0x0841);
    const uint16_t* palettes[2] = {nullptr, nColours ? colours.data() : nullptr};
    const uint16_t sizes[2] = {0, nColours};

    CViewDescriptor& view = pGame->GetMainGameScreen()->m_view;
    const CViewDescriptor kept = view;
    view.m_pPictureTable = table.data();
    view.m_pPaletteTable = palettes;
    view.m_pPaletteSizes = sizes;
    // In hand: the picture with palette 1 on the right, with its own palette on the left.
    view.m_nRightPicture = 1;
    view.m_nRightPalette = 1;
    view.m_nRightShownWidth = kFullyShown;
    view.m_nRightShownHeight = kFullyShown;
    view.m_nLeftPicture = 1;
    view.m_nLeftShownWidth = kFullyShown;
    view.m_nLeftShownHeight = kFullyShown;
    view.m_nCameraX = pData[0] % kViewWindowSize * 65536 + 0x8000;
    view.m_nCameraY = pData[1] % kViewWindowSize * 65536 + 0x8000;
    view.m_nViewAngle = static_cast<uint32_t>(pData[2] * 360 / 256) << 16;
    pRenderer->RenderFrame();
    view = kept;
}
