#pragma once
#include "MessageBoxSlots.h"
#include "WindowFixture.h"

#include "engine/base/Utilities.h"
#include "engine/game/Player.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/EffectList.h"
#include "engine/world/MapObject.h"
#include "engine/world/SpellTable.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/MainGameScreenDouble.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace talk_testing
{

// The play screen with its messages and map entries recorded; messages still reach the queue.
class TalkScreen : public CMainGameScreen
{
public:
    struct Message
    {
        std::string text;
        int nFlags;        // the colour for appended texts
        std::string sound; // "<click>" for the default sound
    };

    void QueueMessage(const char* pText, int nFlags, const char* pSound) override
    {
        messages.push_back({pText ? pText : "", nFlags, pSound ? pSound : "<click>"});
        CMainGameScreen::QueueMessage(pText, nFlags, pSound);
    }
    void AppendMessage(const char* pText, int nColour) override
    {
        appended.push_back({pText ? pText : "", nColour, ""});
        CMainGameScreen::AppendMessage(pText, nColour);
    }
    void EnterMap(const char* pObjectId, int nKind) override
    {
        entered.push_back(std::string(pObjectId ? pObjectId : "") + " " + std::to_string(nKind));
    }

    std::vector<Message> messages;
    std::vector<Message> appended;
    std::vector<std::string> entered;
};

// The dungeon map "test_hall" shown by the game's play screen (a TalkScreen), the party at (10, 20) facing
// north with 100 hit points, and the message box's frame and buttons as small pictures.
class TalkFixture : public ::testing::Test
{
protected:
    TalkFixture()
    {
        screen = new TalkScreen;
        testing_support::ReplaceMainGameScreen(f.game, screen);
        f.screen = screen;
        screen->Attach(&f.game);
        map = f.AddMap("test_hall", false);
        f.world->SetCurrentMap(map);
        screen->m_playerX = 10;
        screen->m_playerY = 20;
        screen->m_facing = 0;
        screen->m_viewRect[2] = 380;
        screen->m_viewRect[3] = 320;
        screen->LoadWindow();
        player = f.game.GetPlayer();
        player->m_nHp = 100;
        if (f.game.m_pRandom)
            f.game.m_pRandom->Seed(7);
    }

    // A spell of the id that takes its power off the player's hit points.
    CSpell* AddHarmSpell(const char* pId)
    {
        CEffect* pEffect = new CEffect;
        pEffect->m_nKind = kEffectDamageAll;
        pEffect->m_nMagnitudePerLevel = 100;
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_nTargetMode = kSpellTargetTouch;
        pSpell->m_nSchool = kSchoolAttack;
        pSpell->AddEffect(pEffect);
        f.game.m_spells.Add(pSpell);
        return pSpell;
    }

    window_testing::WindowFixture f;
    MessageBoxSlots slots{f.game};
    TalkScreen* screen = nullptr;
    CMapArea* map = nullptr;
    CPlayer* player = nullptr;
};

} // namespace talk_testing
