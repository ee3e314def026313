#include "fuzz/PlaySupport.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fuzz
{

namespace
{

// The keys of the device: the direction pad (1000..1007) and the buttons (3000..3007).
constexpr uint16_t kKeys[] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007,
                              3000, 3001, 3002, 3003, 3004, 3005, 3006, 3007};
// The play screen's own commands: its panel's buttons.
constexpr uint16_t kCommands[] = {36,  535, 536, 537, 538, 539, 540,
                                  541, 542, 543, 544, 545, 546, 547};

enum EventOp : uint8_t
{
    kOpKey,
    kOpPenDown,
    kOpPenMove,
    kOpPenUp,
    kOpTapWidget,
    kOpCommand,
    kOpTicks,
    // Only where the start allows it: the world is changed as the editor's File > Load changes it.
    kOpWorldChange,
    kOpCount
};

// A run's length: enough to open a screen, work through it and come back, short enough for many runs a
// second.
constexpr int kMaxEvents = 256;
constexpr int kMaxTicks = 40;
constexpr int kMaxTickRun = 16;
// Loading the kit's worlds takes longer than a whole run of other events.
constexpr int kMaxWorldChanges = 1;
constexpr uint32_t kTickMilliseconds = 50;

constexpr uint32_t kClockStart = 1000000;
constexpr uint32_t kSeed = 20261215;
constexpr uint32_t kStartMinutes = 10 * 60;
constexpr int kSurfaceWindowOffset = 7;
constexpr int kNorth = 0;
// The snapshot slots, well above the slots that the load and save screen lists.
constexpr unsigned kFirstSnapshotSlot = 40;

struct StartPlace
{
    const char* pMapId;
    int x;
    int y;
    bool bNextToGambler; // the party stands south of the town's gambler, facing him
    bool bKit;           // gold, items and a spell
    uint32_t nScreen;
    bool bWorldChanges; // the input may change the world
};

StartPlace PlaceOf(PlayStart start)
{
    switch (start)
    {
    case PlayStart::kTown:
        return {"demo_s0201", 0, 0, true, true, kScreenMainGame, false};
    case PlayStart::kFrontEnd:
        return {"demo_keep", 12, 10, false, false, kScreenIntro, false};
    case PlayStart::kDemoKeep:
        break;
    }
    return {"demo_keep", 12, 10, false, true, kScreenMainGame, true};
}

unsigned SlotOf(PlayStart start)
{
    return kFirstSnapshotSlot + static_cast<unsigned>(start);
}

std::string SlotFileName(unsigned nSlot)
{
    return "VelmoranSave" + std::to_string(nSlot) + ".pdb";
}

[[noreturn]] void Finding(const char* pWhat)
{
    std::fprintf(stderr, "play: %s\n", pWhat);
    std::fflush(stderr);
    std::abort();
}

// The last visit of every map at the start, by world and map id: the snapshot saves every map as visited
// (a save holds the monsters and piles of visited maps only), and a restore puts the real values back.
struct LastVisit
{
    std::string worldId;
    std::string mapId;
    uint32_t nLastVisit;
};
std::vector<LastVisit> g_lastVisits;
CGamePrefs g_prefs;
bool g_abSnapshotMade[3] = {};

template <class Fn> void ForEachMap(CGame& game, Fn fn)
{
    for (int w = 0; w < game.m_WorldList.GetCount(); ++w)
    {
        CWorld* pWorld = game.m_WorldList.GetAt(w);
        for (int m = 0; pWorld && m < pWorld->GetMapCount(); ++m)
            if (CMapArea* pMap = pWorld->GetMapAt(m))
                fn(pWorld, pMap);
    }
}

void PutBackLastVisits(CGame& game)
{
    ForEachMap(game,
               [&](CWorld* pWorld, CMapArea* pMap)
               {
                   for (const LastVisit& visit : g_lastVisits)
                       if (visit.worldId == pWorld->m_Id.GetString() && visit.mapId == pMap->GetId().GetName())
                           pMap->m_nLastVisit = visit.nLastVisit;
               });
}

// Takes every screen down: the stack, the current screen and the play screen's popups.
void CloseScreens(CGame& game)
{
    game.ClearScreenStack();
    if (CGameScreen* pScreen = game.m_pCurrentScreen)
    {
        pScreen->m_bKeepSuspended = 0;
        pScreen->Close();
        pScreen->Reset();
    }
    game.m_pCurrentScreen = nullptr;
    game.m_pPressedWidget = nullptr;
    CMainGameScreen* pMain = game.m_pMainGameScreen;
    pMain->Reset();
    // No game is under way until the play screen opens again.
    pMain->m_bOpened = 0;
    // A run may end while the hands sway: their sizes go back to where the sway began.
    if (pMain->m_swayCount > 0)
    {
        pMain->m_view.m_nRightWidth = static_cast<int16_t>(pMain->m_swayRightWidth);
        pMain->m_view.m_nRightHeight = static_cast<int16_t>(pMain->m_swayRightHeight);
        pMain->m_view.m_nLeftWidth = static_cast<int16_t>(pMain->m_swayLeftWidth);
        pMain->m_view.m_nLeftHeight = static_cast<int16_t>(pMain->m_swayLeftHeight);
        pMain->m_view.UpdateOverlayScale();
    }
    pMain->m_swayCount = 0;
    pMain->m_swayStep = 0;
    // The popup forms keep their page and selection from one use to the next: new ones start fresh.
    pMain->m_spellForm = nullptr;
    pMain->m_potionForm = nullptr;
    pMain->m_restForm = nullptr;
    pMain->m_worldMapForm = nullptr;
    pMain->m_travelForm = nullptr;
    for (std::unique_ptr<CGameForm>* pOwned :
         {&pMain->m_pOwnedTravelForm, &pMain->m_pOwnedSpellForm, &pMain->m_pOwnedEnchantItemForm,
          &pMain->m_pOwnedRestForm, &pMain->m_pOwnedMarkRecallForm, &pMain->m_pOwnedLockPickForm,
          &pMain->m_pOwnedPotionForm, &pMain->m_pOwnedWorldMapForm})
        pOwned->reset();
    game.m_ScriptHost.ResetContext(kScriptModeMainGame);
    game.m_ScriptEngine.Reset();
}

// Saved games of earlier runs would show on the load screen: only the snapshots stay.
void RemoveRunSaves()
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(UseKitDataFolder(), error))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("VelmoranSave", 0) != 0)
            continue;
        bool bSnapshot = false;
        for (unsigned i = 0; i < std::size(g_abSnapshotMade); ++i)
            bSnapshot |= name == SlotFileName(kFirstSnapshotSlot + i);
        if (!bSnapshot)
            fs::remove(entry.path(), error);
    }
}

void ResetClockAndGenerator(CGame& game)
{
    platform::SetVirtualClock(kClockStart);
    game.m_pRandom->Seed(kSeed);
    game.m_nTick = 0;
    game.m_nAnimationCounterA = 0;
    game.m_nAnimationCounterB = 0;
    std::fill(std::begin(game.m_aTimers), std::end(game.m_aTimers), CGameTimer{});
    game.m_Prefs = g_prefs;
}

void PlaceParty(CGame& game, const StartPlace& place)
{
    CWorld* pWorld = game.m_WorldList.FindWorld("demo");
    CMapArea* pMap = pWorld ? pWorld->FindMap(place.pMapId) : nullptr;
    if (!pMap)
        Finding("the demo world has no start map");
    game.SetCurrentWorld(pWorld);
    pWorld->SetCurrentMap(pMap);
    CMainGameScreen* pScreen = game.GetMainGameScreen();
    pScreen->m_gameMinutes = kStartMinutes;
    pScreen->m_playerX = place.x;
    pScreen->m_playerY = place.y;
    pScreen->m_facing = kNorth;
    if (place.bNextToGambler)
    {
        CMonsterInstance* pGambler = nullptr;
        CMapArea* pTown = nullptr;
        pWorld->FindMapObjectAndMonster("demo_gambler", pGambler, pTown);
        if (!pGambler)
            Finding("the demo town has no gambler");
        pScreen->m_playerX = kSurfaceWindowOffset + pGambler->m_nX;
        pScreen->m_playerY = kSurfaceWindowOffset + pGambler->m_nY + 1;
    }
}

void GiveKit(CGame& game)
{
    CPlayer* pPlayer = game.GetPlayer();
    pPlayer->m_nGold = 500;
    for (const char* pItem : {"base_bread", "base_homepotion", "base_longsword", "base_sparkscroll",
                              "demo_lockpick", "demo_hammer", "demo_wand", "demo_redleaf", "demo_mortar"})
        pPlayer->ReceiveItems(pItem, 2, 0);
    for (int i = 0; i < game.m_spells.GetCount(); ++i)
    {
        const CSpell* pSpell = game.m_spells.GetAt(i);
        // The spells of magic items are no player's to learn.
        if (pSpell->m_nSchool < kSchoolMagicItems && pPlayer->CanLearnSpell(pSpell))
        {
            pPlayer->LearnSpell(pSpell->GetId().GetName(), 0);
            return;
        }
    }
    Finding("the player can learn none of the kit's spells");
}

// The world change of the editor's File > Load: every world goes, the kit's are loaded again with the
// player afresh, and the party stands at the start place.
void ChangeWorld(CGame& game, const StartPlace& place)
{
    game.Reset();
    LoadKitWorlds(game, true);
    PlaceParty(game, place);
    game.GetMainGameScreen()->LoadWindow();
}

// Saves the start point's state, every map counted as visited, into its snapshot slot. The worlds are the
// kit's as loaded.
void MakeSnapshot(CGame& game, PlayStart start)
{
    const StartPlace place = PlaceOf(start);
    CloseScreens(game);
    game.GetPlayer()->ResetPlayer();
    ResetClockAndGenerator(game);
    PlaceParty(game, place);
    if (place.bKit)
        GiveKit(game);
    game.SwitchScreen(kScreenMainGame);
    game.GetMainGameScreen()->LoadWindow();

    g_lastVisits.clear();
    ForEachMap(game,
               [&](CWorld* pWorld, CMapArea* pMap)
               {
                   g_lastVisits.push_back({pWorld->m_Id.GetString(), pMap->GetId().GetName(), pMap->m_nLastVisit});
                   if (pMap->m_nLastVisit == 0)
                       pMap->m_nLastVisit = 1;
               });
    if (DebugHaltCount() > 0)
        Finding(DebugHaltLastMessage());
    if (!game.m_pSaveManager->SaveGame(SlotOf(start)))
        Finding("the start point does not save");
    PutBackLastVisits(game);
    g_abSnapshotMade[static_cast<int>(start)] = true;
}

} // namespace

CGame& RestorePlayStart(PlayStart start)
{
    CGame& game = KitGameForPlay();
    // The settings as the game started with them; the settings screen changes them.
    static const bool bPrefsTaken = (g_prefs = game.m_Prefs, true);
    (void)bPrefsTaken;
    if (game.m_pSurface)
        game.m_pSurface->BindRenderer();
    const StartPlace place = PlaceOf(start);
    if (!g_abSnapshotMade[static_cast<int>(start)])
    {
        DebugHaltReset();
        MakeSnapshot(game, start);
    }

    CloseScreens(game);
    RemoveRunSaves();
    ResetClockAndGenerator(game);
    if (!game.m_pSaveManager->LoadGame(SlotOf(start)))
        Finding("the start point's snapshot does not load");
    PutBackLastVisits(game);
    game.SwitchScreen(place.nScreen);
    if (place.nScreen == kScreenMainGame)
        game.GetMainGameScreen()->LoadWindow();
    DebugHaltReset();
    return game;
}

namespace
{

// The form that takes the input: the current screen's, or the play screen's popup, and their modal child.
CGameForm* TopForm(CGame& game)
{
    CGameForm* pForm = game.m_pCurrentScreen;
    if (pForm && pForm == game.m_pMainGameScreen && game.m_pMainGameScreen->m_popupForm)
        pForm = game.m_pMainGameScreen->m_popupForm;
    while (pForm && pForm->m_pModal)
        pForm = pForm->m_pModal;
    return pForm;
}

void TapWidget(CGame& game, uint8_t nIndex)
{
    CGameForm* pForm = TopForm(game);
    if (!pForm)
        return;
    std::vector<const CGameWidget*> visible;
    for (int i = 0; i < pForm->m_controls.GetCount(); ++i)
        if (const CGameWidget* pWidget = pForm->m_controls.GetAt(i); pWidget && pWidget->IsVisible())
            visible.push_back(pWidget);
    if (visible.empty())
        return;
    const CGameWidget* pWidget = visible[nIndex % visible.size()];
    const int x = pWidget->m_nX + pWidget->m_nWidth / 2;
    const int y = pWidget->m_nY + pWidget->m_nHeight / 2;
    // The press may take the widget away (a screen switch): the release goes to the same point.
    game.OnPen(x, y, 1, 0);
    game.OnPen(x, y, 0, 0);
}

void RunCommand(CGame& game, uint8_t nIndex)
{
    CMainGameScreen* pScreen = game.GetMainGameScreen();
    if (!pScreen || game.m_pCurrentScreen != pScreen)
        return;
    const int nId = pScreen->OnCommand(kCommands[nIndex % std::size(kCommands)]);
    if (nId)
        game.SwitchScreen(static_cast<uint32_t>(nId));
    if (game.m_pSurface)
        game.m_pSurface->Present();
}

int SurfaceX(uint8_t x)
{
    return x * kSurfaceWidth / 256;
}

int SurfaceY(uint8_t y)
{
    return y * kSurfaceHeight / 256;
}

} // namespace

void PlayEvents(CGame& game, PlayStart start, const uint8_t* pData, size_t nSize)
{
    const StartPlace place = PlaceOf(start);
    // Without world changes the ops keep the numbers that the kept inputs of the other starts were made with.
    const uint8_t nOps = place.bWorldChanges ? kOpCount : kOpWorldChange;
    size_t nAt = 0;
    auto next = [&](uint8_t& nByte)
    {
        if (nAt >= nSize)
            return false;
        nByte = pData[nAt++];
        return true;
    };
    int nTicks = 0;
    int nWorldChanges = 0;
    uint8_t nOp = 0;
    for (int nEvent = 0; nEvent < kMaxEvents && next(nOp); ++nEvent)
    {
        uint8_t a = 0;
        uint8_t b = 0;
        switch (nOp % nOps)
        {
        case kOpKey:
            if (next(a))
                game.OnKey(kKeys[a % std::size(kKeys)]);
            break;
        case kOpPenDown:
        case kOpPenMove:
        case kOpPenUp:
            if (next(a) && next(b))
                game.OnPen(SurfaceX(a), SurfaceY(b), nOp % nOps != kOpPenUp, nOp % nOps == kOpPenMove);
            break;
        case kOpTapWidget:
            if (next(a))
                TapWidget(game, a);
            break;
        case kOpCommand:
            if (next(a))
                RunCommand(game, a);
            break;
        case kOpTicks:
            if (next(a))
                for (int i = 0; i < a % kMaxTickRun + 1 && nTicks < kMaxTicks; ++i, ++nTicks)
                {
                    platform::AdvanceVirtualClock(kTickMilliseconds);
                    game.OnTimer();
                }
            break;
        case kOpWorldChange:
            if (nWorldChanges++ < kMaxWorldChanges)
                ChangeWorld(game, place);
            break;
        }
        if (DebugHaltCount() > 0)
            return;
    }
}

void RunPlayInput(PlayStart start, const uint8_t* pData, size_t nSize)
{
    // The previous run put the game back at this start point, unless someone had the game since.
    static PlayStart restedAt = start;
    static uint64_t nUsesAtRest = 0;
    const bool bAtStart = restedAt == start && nUsesAtRest != 0 && nUsesAtRest == KitGameUses();
    CGame& game = bAtStart ? KitGameForPlay() : RestorePlayStart(start);
    if (DebugHaltCount() > 0)
        Finding(DebugHaltLastMessage());
    PlayEvents(game, start, pData, nSize);
    if (DebugHaltCount() > 0)
        Finding(DebugHaltLastMessage());
    // Back at the start point before the run ends: the run frees what it made, so libFuzzer's leak check,
    // which runs an input a second time when it ends with more allocations than frees, need not.
    RestorePlayStart(start);
    restedAt = start;
    nUsesAtRest = KitGameUses();
}

uint8_t PlayKeyIndex(uint16_t nKey)
{
    const auto* pAt = std::find(std::begin(kKeys), std::end(kKeys), nKey);
    return static_cast<uint8_t>(pAt - std::begin(kKeys));
}

uint8_t PlayCommandIndex(uint16_t nCommand)
{
    const auto* pAt = std::find(std::begin(kCommands), std::end(kCommands), nCommand);
    return static_cast<uint8_t>(pAt - std::begin(kCommands));
}

PlayInput& PlayInput::Key(uint8_t nKeyIndex)
{
    m_bytes.insert(m_bytes.end(), {kOpKey, nKeyIndex});
    return *this;
}

PlayInput& PlayInput::PenDown(uint8_t x, uint8_t y)
{
    m_bytes.insert(m_bytes.end(), {kOpPenDown, x, y});
    return *this;
}

PlayInput& PlayInput::PenMove(uint8_t x, uint8_t y)
{
    m_bytes.insert(m_bytes.end(), {kOpPenMove, x, y});
    return *this;
}

PlayInput& PlayInput::PenUp(uint8_t x, uint8_t y)
{
    m_bytes.insert(m_bytes.end(), {kOpPenUp, x, y});
    return *this;
}

PlayInput& PlayInput::TapWidget(uint8_t nIndex)
{
    m_bytes.insert(m_bytes.end(), {kOpTapWidget, nIndex});
    return *this;
}

PlayInput& PlayInput::Command(uint8_t nIndex)
{
    m_bytes.insert(m_bytes.end(), {kOpCommand, nIndex});
    return *this;
}

PlayInput& PlayInput::WorldChange()
{
    m_bytes.push_back(kOpWorldChange);
    return *this;
}

PlayInput& PlayInput::Ticks(uint8_t nCount)
{
    m_bytes.insert(m_bytes.end(), {kOpTicks, static_cast<uint8_t>(std::clamp<int>(nCount, 1, 16) - 1)});
    return *this;
}

} // namespace fuzz
