#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/LockPickForm.h"
#include "engine/screens/player/PotionForm.h"
#include "engine/screens/player/RestForm.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/World.h"
#include "tests/support/LayoutFixtures.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace window_testing
{

// An initialised game (without interface database) with one current world "test" whose surface maps are
// "test_s" + two-digit column + two-digit row, a few map object types and palettes, and the attached main
// game screen of the game.
struct WindowFixture
{
    WindowFixture()
    {
        game.Init(kDeviceKindEditor);
        // The forms that commands open on the way.
        testing_support::SetLayoutRecord(
            game, testing_support::MakeLayoutRecord({testing_support::PlainForm(kLayoutFormRest),
                                                     testing_support::PlainForm(kLayoutFormPotion),
                                                     testing_support::PlainForm(kLayoutFormLockPick)}));
        world = game.CreateWorld();
        world->SetId("test");
        world->m_SurfaceBaseId.Assign("test_s");
        game.m_pCurrentWorld = world;
        screen = game.GetMainGameScreen();
        for (int i = 0; i < 4; ++i)
        {
            palettes.push_back(std::make_unique<CPalette>());
            palettes.back()->m_nIndex = static_cast<uint16_t>(i + 1);
        }
        world->m_pWaterType = Type(kKindTextureAnim, "test_water");
    }

    // A new type of the game's collection.
    CMapObjectType* Type(int nKind, const char* pId)
    {
        CMapObjectType* pType = game.m_MapObjectTypes.CreateType(nKind, false);
        pType->GetId().SetName(pId);
        game.m_MapObjectTypes.AddType(pType);
        return pType;
    }
    // Palette n has the catalogue index n + 1.
    CPalette* Palette(int n) const { return palettes[n].get(); }

    // A map added to the world; surface maps take their grid position in the id.
    CMapArea* AddMap(const char* pId, bool bSurface)
    {
        CMapArea* pMap = new CMapArea;
        pMap->SetGame(&game);
        pMap->m_pWorld = world;
        pMap->Create(pId, "A map", bSurface);
        world->AddMap(pMap);
        return pMap;
    }
    CMapArea* AddSurface(int nColumn, int nRow)
    {
        char id[32];
        std::snprintf(id, sizeof id, "test_s%02d%02d", nColumn, nRow);
        return AddMap(id, true);
    }

    // Makes the map current and loads the window.
    void Enter(CMapArea* pMap)
    {
        world->SetCurrentMap(pMap);
        screen->LoadWindow();
    }
    // Makes the map current and loads the window of the play screen around the party placed at (x, y).
    void Enter(CMainGameScreen& playScreen, CMapArea* pMap, int x, int y)
    {
        world->SetCurrentMap(pMap);
        playScreen.m_playerX = x;
        playScreen.m_playerY = y;
        playScreen.LoadWindow();
    }

    std::vector<std::unique_ptr<CPalette>> palettes; // destroyed after the game
    CGame game;
    CWorld* world = nullptr;
    CMainGameScreen* screen = nullptr;
};

// A play screen that records the operations which the event, sound and combat code fills in.
class RecordingScreen : public CMainGameScreen
{
public:
    int Use(int nDir, int bRight) override
    {
        uses.push_back({nDir, bRight});
        return nUseResult;
    }
    void PlayFootstep(int bSecond) override { footsteps.push_back(bSecond); }
    void RaiseStepOn() override { ++nStepOn; }
    void RaiseStepOff() override { ++nStepOff; }

    struct UseCall
    {
        int nDir;
        int bRight;
    };
    std::vector<UseCall> uses;
    int nUseResult = 0;
    std::vector<int> footsteps;
    int nStepOn = 0;
    int nStepOff = 0;
};

} // namespace window_testing
