// The layout table (record 3002 of the interface database) as the screens use it: the size of every in-game
// form, the first-person view's rectangle for each controls setting on the editor's device kind and on a
// large one in each orientation, the power indicator placed by the view's item, and a frame of the view
// drawn and captured into the save game's thumbnail.
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/screens/MainGameScreen.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace
{

constexpr int kLastFormId = 53;
// No layout holds this key: a lookup walks all of a layout's items.
constexpr int kMissingKey = 0xFFFF;
// A device kind whose view shrinks by the view size preferences.
constexpr int32_t kLargeDeviceKind = 9;

// Form 43 with a layout for the large kind 9 before the editor's kind 4, the view item 550 not first in the
// second: the form table (one form: its kind table at 6, form 43), the kind table (layouts at 16 and 32),
// then each layout's size, item count and items.
constexpr uint16_t kTwoKindTable[] = {1,   6,   43,  2, 16, 9, 32, 4, 480, 320, 1, 550, 10,  20, 400,
                                      300, 480, 320, 2, 1,  0, 0,  5, 5,   550, 0, 0,   380, 320};

template <size_t N> fuzz::Bytes LittleEndianWords(const uint16_t (&words)[N])
{
    fuzz::Bytes bytes;
    for (uint16_t n : words)
    {
        bytes.push_back(static_cast<uint8_t>(n));
        bytes.push_back(static_cast<uint8_t>(n >> 8));
    }
    return bytes;
}

// The kit's table and the two-kind table.
std::vector<fuzz::Bytes> LayoutRecords()
{
    std::vector<fuzz::Bytes> seeds;
    if (const CMemBlock* pKit = fuzz::KitGame().m_pLayoutRecord)
        seeds.emplace_back(pKit->GetData(), pKit->GetData() + pKit->GetSize());
    seeds.push_back(LittleEndianWords(kTwoKindTable));
    return seeds;
}

// The game state that the entry changes, put back afterwards: other targets share the game.
class CLayoutState
{
public:
    CLayoutState(CGame& game, CMainGameScreen& screen)
        : m_game(game), m_screen(screen), m_pRecord(game.m_pLayoutRecord), m_view(screen.m_view),
          m_nDeviceKind(game.m_nDeviceKind), m_nOrientation(game.m_pSurface->m_nOrientation),
          m_nControlsPos(game.m_Prefs.m_nControlsPos), m_nControlScheme(game.m_Prefs.m_nControlScheme),
          m_nViewSize(game.m_Prefs.m_nViewSize), m_nLeftViewSize(game.m_Prefs.m_nLeftViewSize),
          m_nRightViewSize(game.m_Prefs.m_nRightViewSize), m_nPowerX(screen.m_powerX),
          m_nPowerY(screen.m_powerY)
    {
    }
    ~CLayoutState()
    {
        m_game.m_pLayoutRecord = m_pRecord;
        m_screen.m_view = m_view;
        m_game.SetDeviceKind(m_nDeviceKind);
        m_game.m_pSurface->SetOrientation(m_nOrientation);
        m_game.m_Prefs.m_nControlsPos = m_nControlsPos;
        m_game.m_Prefs.m_nControlScheme = m_nControlScheme;
        m_game.m_Prefs.m_nViewSize = m_nViewSize;
        m_game.m_Prefs.m_nLeftViewSize = m_nLeftViewSize;
        m_game.m_Prefs.m_nRightViewSize = m_nRightViewSize;
        m_screen.m_powerX = m_nPowerX;
        m_screen.m_powerY = m_nPowerY;
        if (m_game.m_pSurface->m_pRenderer)
            m_game.m_pSurface->m_pRenderer->SetupProjection();
    }

private:
    CGame& m_game;
    CMainGameScreen& m_screen;
    CMemBlock* m_pRecord;
    CViewDescriptor m_view;
    int32_t m_nDeviceKind;
    uint32_t m_nOrientation;
    int32_t m_nControlsPos;
    int32_t m_nControlScheme;
    int32_t m_nViewSize;
    int32_t m_nLeftViewSize;
    int32_t m_nRightViewSize;
    int32_t m_nPowerX;
    int32_t m_nPowerY;
};

} // namespace

VELMORAN_FUZZ_TARGET(layout_record, LayoutRecords)
{
    CGame& game = fuzz::KitGame();
    CMainGameScreen* pScreen = game.GetMainGameScreen();
    CSurface* pSurface = game.m_pSurface;
    if (!pScreen || !pSurface)
        return;
    // A block of exactly the record's size, as the interface database hands it out.
    CMemBlock record(static_cast<uint32_t>(nSize));
    if (nSize)
        MemCopy(record.GetData(), pData, static_cast<uint32_t>(nSize));
    const CLayoutState kept(game, *pScreen);
    game.m_pLayoutRecord = &record;

    for (int nFormId = 0; nFormId <= kLastFormId; ++nFormId)
    {
        int nWidth = 0;
        int nHeight = 0;
        game.GetFormSize(nFormId, nWidth, nHeight);
        game.FindLayoutItem(nFormId, kMissingKey);
    }
    game.m_Prefs.m_nViewSize = 1;
    game.m_Prefs.m_nLeftViewSize = 2;
    game.m_Prefs.m_nRightViewSize = 3;
    std::vector<std::array<int32_t, 4>> drawn;
    for (int32_t nKind : {kDeviceKindEditor, kLargeDeviceKind})
    {
        game.SetDeviceKind(nKind);
        // Controls below or beside the view, in either scheme: forms 43, 49, 51 and 52.
        for (int nSetting = 0; nSetting < 4; ++nSetting)
        {
            game.m_Prefs.m_nControlsPos = nSetting / 2;
            game.m_Prefs.m_nControlScheme = nSetting % 2;
            pSurface->SetOrientation(static_cast<uint32_t>(nSetting % 3));
            pSurface->ResetView();
            pSurface->SetViewRectForDevice();
            pScreen->PlacePowerIndicator();
            // A frame costs far more than the lookups: each view rectangle is drawn once.
            const CViewDescriptor& view = pScreen->m_view;
            const std::array<int32_t, 4> rect{view.m_nViewX, view.m_nViewY, view.m_nViewWidth,
                                              view.m_nViewHeight};
            if (std::find(drawn.begin(), drawn.end(), rect) != drawn.end())
                continue;
            drawn.push_back(rect);
            if (pSurface->m_pRenderer)
                pSurface->m_pRenderer->RenderFrame();
            pScreen->TakeThumbnail();
        }
    }
}
