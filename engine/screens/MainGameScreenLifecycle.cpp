/*
 * Takes the play screen from set-up to drawing and back to an empty state. Attach fills the lookup
 * tables and starting values, and Open then places the view, readies the popup forms and draws for
 * the first time. Draw passes through RenderView, which brings m_view up to date with the party's
 * place and the current picture tables before the renderer runs. Reset clears what belongs to one
 * world but does not refill the tables that Attach made. Both drawing methods do nothing until the
 * game has a current map.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/screens/PlayItemHolds.h"
#include "engine/ui/LayoutTable.h"
#include "engine/world/World.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace
{
constexpr uint32_t kStartMinutes = 840; // day 1, 14:00
constexpr int kStartCloud = 40;
constexpr int kStartFacing = 270; // east
// A cell is 0x10000 units wide on each axis, so this is its middle.
constexpr int kCellCentre = 0x8000;
constexpr int kThumbnailWidth = 80;
constexpr int kThumbnailHeight = 50;
constexpr int kViewFormId = 43;
constexpr int kViewItemKey = 550;
constexpr int kOpenViewWidth = 380;
constexpr int kOpenViewHeight = 320;
constexpr int kWoundPictureSlot = 405;
constexpr int kPowerPictureSlot = 461;
constexpr int kPowerBarSlot = 462;
constexpr int kPowerShownBelow = 40;
constexpr int kPowerBarWidth = 30;
constexpr int kPowerBarHeight = 8;
constexpr int kPowerMargin = 5;

// The 8-neighbour masks whose corner bits stand only with both edge bits beside them, in tile order.
constexpr uint8_t kCanonicalMasks[47] = {0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,
                                         31,  64,  65,  68,  69,  71,  80,  81,  84,  85,  87,  92,
                                         93,  95,  112, 113, 116, 117, 119, 124, 125, 127, 193, 197,
                                         199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};

// Shape codes of block overlays by reduced mask, in the order they are filled.
constexpr uint8_t kShapeList[46][2] = {
    {124, 1},  {31, 2},   {199, 4},  {241, 8}, {28, 3},   {68, 5},   {112, 9},  {7, 6},
    {17, 10},  {193, 12}, {1, 14},   {64, 13}, {16, 11},  {4, 7},    {0, 15},   {127, 17},
    {223, 18}, {247, 20}, {253, 24}, {95, 19}, {119, 21}, {125, 25}, {215, 22}, {221, 26},
    {245, 28}, {213, 30}, {117, 29}, {93, 27}, {87, 23},  {85, 31},  {116, 33}, {92, 34},
    {84, 35},  {29, 37},  {23, 38},  {21, 39}, {71, 41},  {197, 42}, {69, 43},  {209, 45},
    {113, 46}, {81, 47},  {65, 32},  {80, 36}, {20, 40},  {5, 44}};

// Runs of the dialogue amount ladder: first index, first amount, step; each run ends before the next.
struct LadderRun
{
    int nFirst;
    int32_t nAmount;
    int32_t nStep;
};
// The runs must stay in rising order of first index and begin at 0, since the loop in Attach takes
// the last run that starts at or before an index. The top entry, index 227, is 200000000 + 8 *
// 100000000 = 1000000000, which still fits int32_t.
constexpr LadderRun kLadder[] = {{0, 0, 0},
                                 {1, 1, 1},
                                 {21, 25, 25},
                                 {25, 150, 50},
                                 {33, 600, 100},
                                 {48, 2500, 500},
                                 {54, 6000, 1000},
                                 {59, 15000, 5000},
                                 {77, 110000, 10000},
                                 {87, 250000, 50000},
                                 {103, 1100000, 100000},
                                 {113, 2500000, 500000},
                                 {129, 11000000, 1000000},
                                 {219, 200000000, 100000000}};
constexpr int kLadderSize = 228;

constexpr uint16_t kCellSpots[10][4] = {{32768, 65000, 32768, 535},  {65000, 32768, 535, 32768},
                                        {14480, 65000, 51056, 535},  {65000, 51056, 535, 14480},
                                        {51056, 64000, 14480, 1535}, {64000, 14480, 1535, 51056},
                                        {20480, 65000, 45056, 535},  {65000, 45056, 535, 20480},
                                        {45056, 64000, 20480, 1535}, {64000, 20480, 1535, 45056}};
// Directions run north, east, south, west and then repeat, so an index from 0 to 7 works without
// wrapping.
constexpr int32_t kDirX8[8] = {0, 1, 0, -1, 0, 1, 0, -1};
constexpr int32_t kDirY8[8] = {-1, 0, 1, 0, -1, 0, 1, 0};
constexpr int32_t kDirBack8[8] = {0, 3, 2, 1, 0, 3, 2, 1};
constexpr int32_t kOffsetQuarter[9] = {0, 0, 0, 1, 0, 3, 0, 2, 0};
constexpr int32_t kOffsetOctant[9] = {7, 0, 1, 6, 0, 2, 5, 4, 3};
constexpr int32_t kPathSteps[3][8][2][3] = {{{{0, -1, 1}, {0, 1, -1}},
                                             {{-1, 0, 0}, {0, -1, 0}},
                                             {{-1, 0, 0}, {-1, 0, 0}},
                                             {{-1, 0, 0}, {0, -1, 0}},
                                             {{0, -1, 1}, {0, 1, -1}},
                                             {{1, 0, 0}, {0, 1, 0}},
                                             {{1, 0, 0}, {1, 0, 0}},
                                             {{1, 0, 0}, {0, 1, 0}}},
                                            {{{1, 0, 0}, {1, 0, 0}},
                                             {{0, 1, 0}, {1, 0, 0}},
                                             {{0, -1, 1}, {0, 1, -1}},
                                             {{0, -1, 0}, {-1, 0, 0}},
                                             {{-1, 0, 0}, {-1, 0, 0}},
                                             {{0, -1, 0}, {-1, 0, 0}},
                                             {{0, -1, 1}, {0, 1, -1}},
                                             {{0, 1, 0}, {1, 0, 0}}},
                                            {{{2, 1, 3}, {2, 3, 1}},
                                             {{1, 2, 0}, {2, 1, 0}},
                                             {{1, 0, 2}, {1, 2, 0}},
                                             {{1, 0, 0}, {0, 1, 0}},
                                             {{0, 1, 3}, {0, 3, 1}},
                                             {{3, 0, 0}, {0, 3, 0}},
                                             {{3, 0, 2}, {3, 2, 0}},
                                             {{3, 2, 0}, {2, 3, 0}}}};

const CPicture* UiPicture(const CGame* pGame, int nSlot)
{
    return pGame ? pGame->m_apUiPictures[nSlot] : nullptr;
}

// The view's item of the layout table; without the interface database (which Init reports) none.
const CLayoutItem* ViewLayoutItem(const CGame* pGame)
{
    return pGame && pGame->m_pLayoutRecord ? pGame->FindLayoutItem(kViewFormId, kViewItemKey) : nullptr;
}

// A blow or a cast moves the hands.
bool MovesHands(const CGameArray<CGameAction>& actions)
{
    for (int i = 0; i < actions.GetCount(); ++i)
    {
        const uint32_t nType = actions.GetAt(i)->m_type;
        if (nType == kActionAttack || nType == kActionCastHands)
            return true;
    }
    return false;
}

// The pictures of the hands that the view draws, without their sizes, which a step sways.
auto HandPictures(const CViewDescriptor& v)
{
    return std::make_tuple(v.m_nLeftPicture, v.m_nLeftPalette, v.m_bLeftMirrored, v.m_nRightPicture,
                           v.m_nRightPalette, v.m_bAttached, v.m_bUnscaled);
}

bool HasCurrentMap(const CGame* pGame)
{
    return pGame && pGame->m_pCurrentWorld && pGame->m_pCurrentWorld->GetCurrentMap();
}

// The camera coordinate of a cell and a sub-cell place; the far edge (0x10000) counts as 0xFFFF.
int32_t CameraAxis(int nCell, int32_t nSub, int32_t nOffset)
{
    // The cell number lands in the upper 16 bits and the place within the cell in the lower 16:
    // cell 3 at its middle gives 3 * 65536 + 32768 = 229376. At the far edge of cell 3 the result
    // is 262143; without the cap it would be 262144, which already belongs to cell 4. The sum is
    // made in 64 bits so that no step of it can overflow.
    const int32_t nInside = (nSub & 0x10000) ? 0xFFFF : nSub;
    return static_cast<int32_t>(static_cast<int64_t>(nCell) * 65536 + nInside + nOffset);
}
} // namespace

CMainGameScreen::~CMainGameScreen()
{
    FreeViewData();
}

// Brings the screen to its starting state for a game. pGame may be null: then there are no item
// holds, and the picture tables and the view rectangle are left as they were.
void CMainGameScreen::Attach(CGame* pGame)
{
    CGameScreen::Attach(pGame);
    m_dpad.Bind(this);
    m_itemHolds.reset();
    if (pGame)
        m_itemHolds = std::make_unique<CPlayItemHolds>(pGame->m_Holds, *this);

    std::fill(std::begin(m_windowMaps), std::end(m_windowMaps), nullptr);
    std::fill(std::begin(m_neighbourMaps), std::end(m_neighbourMaps), nullptr);
    m_pViewWorld = nullptr;
    m_pViewMap = nullptr;
    // A mask that is not in the list gets 0, the same tile as mask 0, so lone corner bits have to
    // be dropped before a lookup. Mask 5 (two edges) is the fourth in the list and gives tile 3,
    // while mask 2 (a corner without its edges) gives 0.
    std::fill(std::begin(m_tileOfMask), std::end(m_tileOfMask), 0);
    for (int i = 0; i < static_cast<int>(std::size(kCanonicalMasks)); ++i)
        m_tileOfMask[kCanonicalMasks[i]] = static_cast<uint8_t>(i);
    std::fill(std::begin(m_maskToShape), std::end(m_maskToShape), 0);
    for (const auto& entry : kShapeList)
    {
        // Each listed code is at least 1, so 0 can mean "not yet set" and a nonzero entry reveals
        // a repeated mask. Of the canonical masks, 255 is the one with no shape; it keeps 0.
        if (m_maskToShape[entry[0]] != 0)
            DebugHalt("CMainGameScreen: a shape mask given twice");
        m_maskToShape[entry[0]] = entry[1];
    }
    // The rows of a table lie one after another in memory, so 10 rows of 4 are copied as one run
    // of 40. The member must have the same shape as the constant, as must m_pathSteps below.
    std::copy(&kCellSpots[0][0], &kCellSpots[0][0] + 40, &m_cellSpots[0][0]);
    std::copy(std::begin(kDirX8), std::end(kDirX8), m_dirX8);
    std::copy(std::begin(kDirY8), std::end(kDirY8), m_dirY8);
    std::copy(std::begin(kDirBack8), std::end(kDirBack8), m_dirBack8);
    std::copy(std::begin(kOffsetQuarter), std::end(kOffsetQuarter), m_offsetQuarter);
    std::copy(std::begin(kOffsetOctant), std::end(kOffsetOctant), m_offsetOctant);
    std::copy(&kPathSteps[0][0][0][0], &kPathSteps[0][0][0][0] + 3 * 8 * 2 * 3, &m_pathSteps[0][0][0][0]);
    m_amountText.Assign("");
    for (int i = 0; i < kLadderSize; ++i)
    {
        const LadderRun* pRun = &kLadder[0];
        for (const LadderRun& run : kLadder)
        {
            if (run.nFirst <= i)
                pRun = &run;
        }
        // Index 26 falls in the run that starts at 25 with 150 and steps by 50, so it gives 150 +
        // 1 * 50 = 200. Index 24 is still in the run before and gives 25 + 3 * 25 = 100.
        m_amountLadder[i] = pRun->nAmount + (i - pRun->nFirst) * pRun->nStep;
    }

    // Made once and kept when Attach runs again. The pixels start at zero, so the thumbnail is
    // black until one is taken.
    if (!m_thumbnail)
        m_thumbnail = std::make_unique<uint16_t[]>(kThumbnailWidth * kThumbnailHeight);
    AllocViewData();

    m_facing = kStartFacing;
    m_turning = 0;
    m_targetFacing = 0;
    m_turnStep = 1;
    m_driftOn = 0;
    m_subX = kCellCentre;
    m_subY = kCellCentre;
    m_playerX = 0;
    m_playerY = 0;
    m_stepX = 0;
    m_stepY = 0;
    m_cameraOffsetX = 0;
    m_cameraOffsetY = 0;
    m_moving = 0;
    m_bumping = 0;
    m_bumpTicks = 0;
    m_holdTicks = 0;
    m_footstepDelay = 0;
    m_prevX = -1;
    m_prevY = -1;
    m_turnsPending = 0;
    m_turnsAhead = 0;
    m_SkyId.Assign("");
    m_gameMinutes = kStartMinutes;
    m_nWeatherCloud = kStartCloud;
    m_nWeatherRain = 0;
    m_thunderTime = 0;
    m_thunderPending = 0;
    m_thunderSound = 0;
    m_bInJail = 0;
    m_positionChanged = 0;
    m_popupState = 1;

    m_view.m_nWindowWidth = kWindowSize;
    m_view.m_nWindowHeight = kWindowSize;
    if (pGame)
    {
        // These tables belong to the catalogue; the view just points at them, and RenderView
        // fetches them again for each frame.
        m_view.m_pPictureTable = pGame->m_PictureCatalog.GetPictureDataTable();
        m_view.m_pPaletteTable = pGame->m_PictureCatalog.GetPaletteColorTable();
        m_view.m_pPaletteSizes = pGame->m_PictureCatalog.GetPaletteSizeTable();
    }
    m_view.m_nLeftPicture = 0;
    m_view.m_nRightPicture = 0;
    m_view.m_nSpareColor = RgbTo565(255, 255, 255);
    m_view.m_pWoundPictures[0] = UiPicture(pGame, kWoundPictureSlot);
    m_view.m_pWoundPictures[1] = UiPicture(pGame, kWoundPictureSlot + 1);

    // Without a layout item the rectangle keeps its old values.
    if (const CLayoutItem* pItem = ViewLayoutItem(pGame))
    {
        m_viewRect[0] = pItem->m_nX;
        m_viewRect[1] = pItem->m_nY;
        m_viewRect[2] = pItem->m_nWidth;
        m_viewRect[3] = pItem->m_nHeight;
    }
    Invalidate();
    m_bOpened = 0;
}

void CMainGameScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    // Forget any floor pile noted during an earlier opening, together with the map it was noted
    // for.
    m_pMadeFloorPile = nullptr;
    m_pMadeFloorMap = nullptr;
    m_dpad.SetIdle();
    // Replaces the rectangle that Attach read from the layout table with a fixed 380 by 320 one at
    // the origin. The power indicator below is still placed by the layout item, not by this
    // rectangle.
    m_viewRect[0] = 0;
    m_viewRect[1] = 0;
    m_viewRect[2] = kOpenViewWidth;
    m_viewRect[3] = kOpenViewHeight;
    InitTargetInfo();
    // Place and level have to be known before the Draw at the end of this method, which reads
    // both.
    PlacePowerIndicator();
    UpdatePowerLevel();
    // AnimateLightCell uses this type to step grouped block animations, so it needs the game
    // before lights are animated.
    if (m_pGame)
        m_pileType.Attach(m_pGame);
    AttachPopupForms();
    m_rainTick = GetTicks();
    UpdateRainParticles(1);
    m_bOpened = 1;
    Invalidate();
    Draw();
    ResetInputTick();
}

void CMainGameScreen::Close()
{
    m_dpad.SetIdle();
    CGameScreen::Close();
}

void CMainGameScreen::Resume()
{
    if (m_pSurface)
        m_pSurface->Clear(0);
    DeleteEmptyFloorPile();
    // Set although the party has not moved here, so that work waiting on this flag is done again
    // after the return.
    m_positionChanged = 1;
    RedrawScriptChanges();
    UpdateAmbientSounds();
    CGameScreen::Resume();
}

void CMainGameScreen::Reposition()
{
    if (m_popupForm)
        m_popupForm->Reposition();
    UpdateTargetInfo();
}

void CMainGameScreen::Draw()
{
    if (!HasCurrentMap(m_pGame))
        return;
    // In these states the popup is drawn alone: the view is not rendered and the base screen is
    // not drawn, so no camera or rain step happens either.
    if (m_popupState == 7 || m_popupState == 15 || m_popupState == 16)
    {
        if (m_popupForm)
            m_popupForm->Draw();
        return;
    }
    RenderView();
    CGameScreen::Draw();
    // Drawn last so that the popup lies on top of the view and the base screen's parts.
    if (m_popupForm)
        m_popupForm->Draw();
}

void CMainGameScreen::RenderView()
{
    if (!HasCurrentMap(m_pGame))
        return;
    // Unless a blow or a cast moves them, the hands drawn show what the hands hold: posed at rest again
    // when their pictures differ from it, else left in the pose they have.
    if (!MovesHands(m_actions))
    {
        // This is a trial: ShowHandsAtRest writes the rest pose into m_view, and if the pictures
        // match those of the copy, the copy is put back with its swayed sizes. Putting it back
        // restores the whole descriptor, so this block has to come before the camera and table
        // fields are set; placed after them, it would undo them.
        const CViewDescriptor shown = m_view;
        ShowHandsAtRest();
        if (HandPictures(shown) == HandPictures(m_view))
            m_view = shown;
    }
    m_view.m_nCameraX = CameraAxis(m_playerX, m_subX, m_cameraOffsetX);
    m_view.m_nCameraY = CameraAxis(m_playerY, m_subY, m_cameraOffsetY);
    // Whole degrees go in the upper 16 bits, with the lower 16 left for fractions: facing 270
    // becomes 270 * 65536 = 17694720.
    m_view.m_nViewAngle = static_cast<uint32_t>(m_facing) << 16;
    // The catalogue makes new tables whenever worlds are loaded or pictures change.
    m_view.m_pPictureTable = m_pGame->m_PictureCatalog.GetPictureDataTable();
    m_view.m_pPaletteTable = m_pGame->m_PictureCatalog.GetPaletteColorTable();
    m_view.m_pPaletteSizes = m_pGame->m_PictureCatalog.GetPaletteSizeTable();
    // Without a renderer or a frame buffer the frame is skipped, but the steps below still run.
    if (m_pSurface && m_pSurface->m_pRenderer && m_view.m_pFrameBuffer)
        m_pSurface->m_pRenderer->RenderFrame();
    // The target info is left out while the party turns. The power indicator is painted after the
    // frame, so that it ends up over the picture.
    if (!m_turning)
        DrawTargetInfo();
    DrawPowerIndicator();
    AdvanceRain(GetTicks());
}

// Clears the play state between worlds. The values differ from those of Attach in places: facing
// is 0 (north) instead of 270, cloud is 0 instead of 40, and the previous cell is 0, 0 instead of
// -1, -1. A new piece of state that belongs to one world has to be cleared here as well as set up
// in Attach.
void CMainGameScreen::Reset()
{
    m_facing = 0;
    m_playerX = 0;
    m_playerY = 0;
    m_subX = kCellCentre;
    m_subY = kCellCentre;
    m_cameraOffsetX = 0;
    m_cameraOffsetY = 0;
    m_prevX = 0;
    m_prevY = 0;
    m_lastMoveDir = 0;
    // The next world's play starts at the start of its first day, not at the time play had reached.
    m_gameMinutes = kStartMinutes;
    m_nWeatherCloud = 0;
    m_SkyId.Assign("");
    m_nWeatherRain = 0;
    m_rainTarget = 0;
    m_weatherCountdown = 0;
    m_rainStep = 0;
    m_thunderPending = 0;
    m_statusDirty = 0;
    m_positionChanged = 0;
    // These point into the world being left, so they are dropped before anything can follow them
    // into a world that is gone.
    m_pViewWorld = nullptr;
    m_pViewMap = nullptr;
    std::fill(std::begin(m_neighbourMaps), std::end(m_neighbourMaps), nullptr);
    std::fill(std::begin(m_windowMaps), std::end(m_windowMaps), nullptr);
    m_popupForm = nullptr;
    m_popupState = 1;
    m_bInJail = 0;
    m_jailStart = 0;
    m_jailMap.Assign("");
    m_moving = 0;
    m_bumping = 0;
    m_turning = 0;
    m_bumpTicks = 0;
    m_holdTicks = 0;
    m_footstepDelay = 0;
    m_pEventPopup.reset();
    m_events.RemoveAll();
    m_actions.RemoveAll();
    // Goes up together with the emptying, so code that is partway through the action list can tell
    // that its position in it no longer holds.
    ++m_actionListResets;
    ClearCreatureTurns();
    m_turnsPending = 0;
    m_turnsAhead = 0;
    m_attackPause = 0;
    m_combatTimer = 0;
    m_personWalks.RemoveAll();
    m_savedPeople.RemoveAll();
    ClearTargets();
    ForgetStealTarget();
    m_trapObject = CTrapObject();
    m_transitionTarget.Assign("");
    m_transitionWorld = nullptr;
    m_transitionMap = nullptr;
    m_transitionTicks = 0;
    StopGameSounds(0);
    m_ambientType = nullptr;
    m_ambientTime = 0;
}

// An index outside the ladder gives 0, the same as index 0, so a caller cannot tell the two apart
// by the amount.
int32_t CMainGameScreen::GetLadderAmount(int nIndex) const
{
    return nIndex >= 0 && nIndex < kLadderSize ? m_amountLadder[nIndex] : 0;
}

// The text lives in m_amountText, so the pointer holds just until the next call; copy it before
// formatting a second amount. Without a game the text is empty.
const char* CMainGameScreen::FormatLadderAmount(int nIndex)
{
    if (m_pGame)
        m_pGame->FormatAmount(static_cast<uint32_t>(GetLadderAmount(nIndex)), m_amountText);
    else
        m_amountText.Assign("");
    return m_amountText.GetString();
}

// When the buffer, the renderer or the frame buffer is missing, nothing is taken and the earlier
// thumbnail stays.
void CMainGameScreen::TakeThumbnail()
{
    if (m_thumbnail && m_pSurface && m_pSurface->m_pRenderer && m_view.m_pFrameBuffer)
        m_pSurface->m_pRenderer->CaptureViewThumbnail(m_thumbnail.get(), kThumbnailWidth, kThumbnailHeight,
                                                      RgbTo565(0, 0, 0));
}

void CMainGameScreen::PlacePowerIndicator()
{
    const CLayoutItem* pItem = ViewLayoutItem(m_pGame);
    const CPicture* pPower = UiPicture(m_pGame, kPowerPictureSlot);
    if (!pItem)
        return;
    // Counted back from the right edge of the view: for an item at x 0 that is 380 wide and a
    // picture 32 wide, the left edge is 0 + 380 - 32 - 5 = 343. A missing picture counts as width
    // 0; a missing layout item leaves the old place.
    m_powerX = pItem->m_nX + pItem->m_nWidth - (pPower ? pPower->GetWidth() : 0) - kPowerMargin;
    m_powerY = pItem->m_nY + kPowerMargin;
}

// Without a game the level counts as 100, which keeps the indicator hidden.
void CMainGameScreen::UpdatePowerLevel()
{
    m_powerLevel = m_pGame ? std::min(m_pGame->m_BatteryMonitor.GetLevel(), 100) : 100;
}

void CMainGameScreen::DrawPowerIndicator()
{
    // Shown at level 39 and below; at 40 it disappears.
    if (m_powerLevel >= kPowerShownBelow || !m_pSurface)
        return;
    const CPicture* pPower = UiPicture(m_pGame, kPowerPictureSlot);
    if (pPower)
        m_pSurface->DrawPictureKeyed(pPower, m_powerX, m_powerY);
    // The bar sits one pixel inside the picture, and its width grows with the level. Multiplying
    // before dividing matters, since level / 100 would round down to 0: level 39 gives 39 * 30 /
    // 100 = 11 pixels, and level 3 gives 0.
    m_pSurface->DrawPictureTiled(m_powerX + 1, m_powerY + 1, m_powerLevel * kPowerBarWidth / 100,
                                 kPowerBarHeight, UiPicture(m_pGame, kPowerBarSlot));
}

// Called at each opening so that the popup forms already made belong to the current game and to
// this screen. The loop goes over the addresses of the owning pointers, because a unique_ptr
// cannot be copied into the list.
void CMainGameScreen::AttachPopupForms()
{
    if (!m_pGame)
        return;
    // The spell book opens on its first page again.
    for (std::unique_ptr<CGameForm>* pOwned :
         {&m_pOwnedSpellForm, &m_pOwnedEnchantItemForm, &m_pOwnedRestForm, &m_pOwnedMarkRecallForm,
          &m_pOwnedLockPickForm, &m_pOwnedPotionForm, &m_pOwnedWorldMapForm})
    {
        // A form that has not been made yet is passed over.
        if (CGameForm* pForm = pOwned->get())
        {
            pForm->Attach(m_pGame);
            pForm->m_pParent = this;
            pForm->Validate();
        }
    }
}
