// Whole games played from the front end on the starter kit's demo world, through the screens' own input.
#include "engine/base/GameArray.h"
#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/game/SaveManager.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/front/DeathScreen.h"
#include "engine/screens/front/IntroScreen.h"
#include "engine/screens/front/LoadSaveScreen.h"
#include "engine/screens/front/MainMenuScreen.h"
#include "engine/screens/front/NewPlayerScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tests/support/KitGame.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kEast = 270;
constexpr int kNorth = 0;
constexpr uint16_t kCancelKey = 3007;
constexpr uint16_t kUseKey = 3006;
constexpr char kKeyboardLetters[] = "qwertyuiopasdfghjklzxcvbnm";
constexpr int kKeyboardLetterIndex = 10;
constexpr int kKeyboardBackspaceIndex = 36;

// A recording stand-in for the editor that hosts test play.
class TestPlayHost : public CEditorHost
{
public:
    explicit TestPlayHost(CGame* pGame) : m_pGame(pGame) { g_pEditorHost = this; }
    ~TestPlayHost() override { g_pEditorHost = nullptr; }
    CGame* GetGame() override { return m_pGame; }
    CWorld* GetCurrentWorld() override { return m_pGame->m_pCurrentWorld; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }

private:
    CGame* m_pGame;
};

class WholeGame : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pGame = std::make_unique<CGame>();
        ASSERT_NO_FATAL_FAILURE(testing_support::StartGameOnKit(*m_pGame));
        m_pDemo = m_pGame->m_pCurrentWorld;
        m_pKeep = m_pDemo->FindMap("demo_keep");
        ASSERT_NE(m_pKeep, nullptr);
        m_pMain = m_pGame->GetMainGameScreen();
        // The game opened its play screen at start; these games begin in the front end with none in play.
        m_pMain->m_bOpened = 0;
        m_nNow = GetTicks() + 1000;
    }

    // Where the world puts the party, as the editor does before play.
    void StandAt(int x, int y, int nFacing)
    {
        m_pGame->SetCurrentWorld(m_pDemo);
        m_pDemo->SetCurrentMap(m_pKeep);
        m_pMain->m_pViewWorld = m_pDemo;
        m_pMain->m_pViewMap = m_pKeep;
        m_pMain->m_playerX = x;
        m_pMain->m_playerY = y;
        m_pMain->m_facing = nFacing;
        m_pMain->LoadWindow();
    }

    CGameScreen* Current() const { return m_pGame->m_pCurrentScreen; }
    template <class T> T& Screen(uint32_t nId) { return *static_cast<T*>(m_pGame->GetScreen(nId)); }
    CMainMenuScreen& Menu() { return Screen<CMainMenuScreen>(kScreenMainMenu); }
    CNewPlayerScreen& NewPlayer() { return Screen<CNewPlayerScreen>(kScreenNewPlayer); }
    CLoadSaveScreen& LoadSave() { return Screen<CLoadSaveScreen>(kScreenLoadSave); }

    // A tap in the middle of the widget: pen down and up.
    void Tap(const CGameWidget& widget)
    {
        ASSERT_TRUE(widget.IsPlaced());
        const int x = widget.m_nX + widget.m_nWidth / 2;
        const int y = widget.m_nY + widget.m_nHeight / 2;
        m_pGame->OnPen(x, y, 1, 0);
        m_pGame->OnPen(x, y, 0, 0);
    }
    void TapRow(const CGameListBox& list, int nRow)
    {
        ASSERT_GT(list.m_nRowHeight, 0);
        const int x = list.m_nX + list.m_nWidth / 2;
        const int y = list.m_nY + (nRow - list.m_nFirstShown) * list.m_nRowHeight + list.m_nRowHeight / 2;
        m_pGame->OnPen(x, y, 1, 0);
        m_pGame->OnPen(x, y, 0, 0);
    }

    std::vector<std::string> MenuEntries()
    {
        std::vector<std::string> texts;
        const CGameListBox& list = Menu().m_entries;
        for (int i = 0; i < list.m_items.GetCount(); ++i)
            texts.push_back(list.m_items.GetAt(i)->m_Text.GetString());
        return texts;
    }
    // The entry chosen with the down key from no selection and activated with the use key.
    void ChooseMenuEntry(const std::string& text)
    {
        ASSERT_EQ(Current(), &Menu());
        const std::vector<std::string> entries = MenuEntries();
        const auto it = std::find(entries.begin(), entries.end(), text);
        ASSERT_NE(it, entries.end()) << text;
        for (int i = 0; i <= it - entries.begin(); ++i)
            m_pGame->OnKey(kListKeyDown);
        ASSERT_STREQ(Menu().m_entries.GetSelectedText(), text.c_str());
        m_pGame->OnKey(kUseKey);
    }

    void TypeOnKeyboard(const char* pLetters)
    {
        CKeyboardForm& keyboard = NewPlayer().m_keyboard;
        for (const char* p = pLetters; *p; ++p)
        {
            const char* pAt = std::strchr(kKeyboardLetters, *p);
            ASSERT_NE(pAt, nullptr) << *p;
            Tap(keyboard.m_keys[kKeyboardLetterIndex + (pAt - kKeyboardLetters)]);
        }
    }

    // Game ticks of the play screen on the test's clock, as the game runs them, until the condition holds
    // or the play screen leaves; false when it never held.
    bool PlayUntil(const std::function<bool()>& condition, int nTicks = 200)
    {
        for (int i = 0; i < nTicks && !condition(); ++i)
        {
            if (Current() != m_pMain)
                return false;
            m_nNow += 30;
            const int nId = m_pMain->RunTick(++m_pGame->m_nTick, m_nNow);
            if (nId)
                m_pGame->SwitchScreen(static_cast<uint32_t>(nId));
        }
        return condition();
    }
    // The key to the play screen, then ticks until the party stands still.
    void PlayKey(uint16_t nKey)
    {
        ASSERT_EQ(Current(), m_pMain);
        ASSERT_TRUE(PlayUntil([this] { return !m_pMain->IsBusy(); }));
        m_pGame->OnKey(nKey);
        ASSERT_TRUE(PlayUntil([this] { return !m_pMain->IsBusy(); }));
    }

    std::unique_ptr<CGame> m_pGame;
    CWorld* m_pDemo = nullptr;
    CMapArea* m_pKeep = nullptr;
    CMainGameScreen* m_pMain = nullptr;
    uint32_t m_nNow = 0;
};

TEST_F(WholeGame, NewCharacterSavesDiesAndIsLoadedBackWhereItWasSaved)
{
    StandAt(12, 12, kEast);
    const std::vector<std::string> kFrontOnly = {"Start new game", "Settings", "Additional worlds",
                                                 "Credits",        "Exit",     "More Games"};

    // Intro, skipped by a key, to the main menu with no game yet.
    m_pGame->SwitchScreen(kScreenIntro);
    ASSERT_EQ(Current(), m_pGame->GetScreen(kScreenIntro));
    m_pGame->OnKey(kUseKey);
    ASSERT_EQ(Current(), &Menu());
    EXPECT_EQ(MenuEntries(), kFrontOnly);
    ChooseMenuEntry("Start new game");
    ASSERT_EQ(Current(), &NewPlayer());

    // The name typed on the keyboard in place of the default.
    CNewPlayerScreen& np = NewPlayer();
    Tap(np.m_rename);
    ASSERT_EQ(np.m_pModal, &np.m_keyboard);
    for (int i = 0; i < 6; ++i)
        Tap(np.m_keyboard.m_keys[kKeyboardBackspaceIndex]);
    TypeOnKeyboard("mira");
    Tap(np.m_keyboard.m_accept);
    ASSERT_EQ(np.m_pModal, nullptr);
    EXPECT_STREQ(np.m_nameLabel.m_text.GetString(), "Mira");

    Tap(np.m_female);
    EXPECT_EQ(np.m_nGender, 0);

    Tap(np.m_changeRace);
    ASSERT_EQ(np.m_pModal, &np.m_raceForm);
    TapRow(np.m_raceForm.m_list, 2);
    Tap(np.m_raceForm.m_ok);
    ASSERT_EQ(np.m_pModal, nullptr);
    EXPECT_EQ(np.m_nRace, 3);

    Tap(np.m_selectClass);
    ASSERT_EQ(np.m_pModal, &np.m_classForm);
    TapRow(np.m_classForm.m_list, 2);
    Tap(np.m_classForm.m_ok);
    ASSERT_EQ(np.m_pModal, nullptr);
    const std::vector<int32_t> mage(std::begin(np.m_primarySkills), std::end(np.m_primarySkills));
    EXPECT_EQ(mage[0], static_cast<int32_t>(m_pGame->m_charClasses.GetClass(3)->m_nPrimarySkills[0]));

    // The last slot takes a skill that no slot holds.
    int nSkill = 1;
    while (std::find(mage.begin(), mage.end(), nSkill) != mage.end())
        ++nSkill;
    Tap(np.m_skillItems[5]);
    ASSERT_EQ(np.m_pModal, &np.m_skillForm);
    Tap(np.m_skillForm.m_items[nSkill - 1]);
    Tap(np.m_skillForm.m_ok);
    ASSERT_EQ(np.m_pModal, nullptr);
    EXPECT_EQ(np.m_primarySkills[5], nSkill);

    // The kit's player faces in order: the start face, then the next race's.
    Tap(np.m_nextFace);
    EXPECT_STREQ(np.m_face.GetString(), "bres_head01_racerasvim");

    Tap(np.m_create);
    ASSERT_EQ(Current(), m_pMain);
    CPlayer& player = *m_pGame->GetPlayer();
    EXPECT_STREQ(player.m_name.GetString(), "Mira");
    EXPECT_EQ(player.m_nGender, 0);
    EXPECT_EQ(player.m_nRace, 3);
    EXPECT_STREQ(player.m_face.GetString(), "bres_head01_racerasvim");
    EXPECT_EQ(player.m_primarySkills[5], nSkill);
    EXPECT_GT(player.m_nHp, 0);

    // A step east in the keep, then the main menu over the game and a save into the first slot.
    PlayKey(kKeyForward);
    EXPECT_EQ(m_pMain->m_playerX, 13);
    EXPECT_EQ(m_pMain->m_playerY, 12);
    PlayKey(kCancelKey);
    ASSERT_EQ(Current(), &Menu());
    EXPECT_EQ(m_pGame->m_pScreenStack->IndexOf(m_pMain), 0);
    EXPECT_EQ(MenuEntries()[0], "Continue game");
    ChooseMenuEntry("Save Game");
    ASSERT_EQ(Current(), &LoadSave());
    EXPECT_EQ(LoadSave().m_bLoadMode, 0);
    Tap(LoadSave().m_slotFrames[0]);
    Tap(LoadSave().m_okButton);
    ASSERT_EQ(LoadSave().m_nDialogState, kLoadSaveDialogSaved);
    m_pGame->OnTimer();
    m_pGame->OnKey(kUseKey);
    ASSERT_EQ(Current(), &Menu());
    ChooseMenuEntry("Continue game");
    ASSERT_EQ(Current(), m_pMain);
    EXPECT_EQ(m_pGame->m_pScreenStack->GetCount(), 0);

    // Elsewhere: a turn to the north and a step; then the player dies.
    PlayKey(kKeyTurnLeft);
    EXPECT_EQ(m_pMain->m_facing, kNorth);
    PlayKey(kKeyForward);
    EXPECT_EQ(m_pMain->m_playerY, 11);
    player.m_nHp = 0;
    ASSERT_FALSE(PlayUntil([] { return false; }, 1));
    ASSERT_EQ(Current(), m_pGame->GetScreen(kScreenDeath));
    EXPECT_EQ(m_pGame->m_pScreenStack->GetCount(), 0);

    // The death screen leads to the main menu, which offers no way back into the dead game.
    Tap(Screen<CDeathScreen>(kScreenDeath).m_continueButton);
    ASSERT_EQ(Current(), &Menu());
    std::vector<std::string> afterDeath = {"Load Game"};
    afterDeath.insert(afterDeath.end(), kFrontOnly.begin(), kFrontOnly.end());
    EXPECT_EQ(MenuEntries(), afterDeath);

    ChooseMenuEntry("Load Game");
    ASSERT_EQ(Current(), &LoadSave());
    EXPECT_EQ(LoadSave().m_bLoadMode, 1);
    Tap(LoadSave().m_slotFrames[0]);
    Tap(LoadSave().m_okButton);
    ASSERT_EQ(Current(), m_pMain);
    EXPECT_EQ(m_pGame->m_pScreenStack->GetCount(), 0);
    EXPECT_EQ(m_pGame->m_pCurrentWorld, m_pDemo);
    EXPECT_EQ(m_pDemo->GetCurrentMap(), m_pKeep);
    EXPECT_EQ(m_pMain->m_playerX, 13);
    EXPECT_EQ(m_pMain->m_playerY, 12);
    EXPECT_EQ(m_pMain->m_facing, kEast);
    EXPECT_STREQ(player.m_name.GetString(), "Mira");
    EXPECT_GT(player.m_nHp, 0);
    // Play goes on.
    PlayKey(kKeyTurnLeft);
    EXPECT_EQ(Current(), m_pMain);
    EXPECT_EQ(m_pMain->m_facing, kNorth);
}

TEST_F(WholeGame, ContinueWithoutAGameInPlayLoadsTheAutosave)
{
    StandAt(12, 12, kEast);
    ASSERT_EQ(m_pGame->m_pSaveManager->SaveGame(0), 1);
    StandAt(13, 11, kNorth);

    m_pGame->SwitchScreen(kScreenMainMenu);
    ChooseMenuEntry("Continue game");
    ASSERT_EQ(Current(), m_pMain);
    EXPECT_EQ(Menu().m_pModal, nullptr);
    EXPECT_EQ(m_pMain->m_playerX, 12);
    EXPECT_EQ(m_pMain->m_playerY, 12);
    EXPECT_EQ(m_pMain->m_facing, kEast);
}

TEST_F(WholeGame, TheCancelKeyAndDeathWaitForThePartyToStandStill)
{
    StandAt(12, 12, kEast);
    m_pGame->SwitchScreen(kScreenMainGame);
    m_pGame->OnKey(kKeyForward);
    ASSERT_TRUE(m_pMain->m_moving);
    m_pGame->OnKey(kCancelKey);
    EXPECT_EQ(Current(), m_pMain);

    m_pGame->GetPlayer()->m_nHp = 0;
    ASSERT_TRUE(PlayUntil([this] { return Current() != m_pMain; }));
    EXPECT_EQ(Current(), m_pGame->GetScreen(kScreenDeath));
    EXPECT_EQ(m_pMain->m_playerX, 13);
}

TEST_F(WholeGame, ANewGameBeginsOutOfThePrisonOfTheLastGame)
{
    StandAt(12, 12, kEast);
    m_pGame->SwitchScreen(kScreenMainGame);
    // Jailed a moment ago: the sentence falls due ten minutes on.
    m_pMain->MarkJailed();
    m_pGame->OnKey(kCancelKey);
    ChooseMenuEntry("Start new game");
    ASSERT_EQ(Current(), &NewPlayer());
    Tap(NewPlayer().m_create);
    ASSERT_EQ(Current(), m_pMain);
    EXPECT_FALSE(m_pMain->IsInJail());

    // The new party walks on for a while and serves no sentence of the last game.
    const CPlayer& player = *m_pGame->GetPlayer();
    const std::vector<uint16_t> attributes(std::begin(player.m_attributeBase),
                                           std::end(player.m_attributeBase));
    const std::vector<uint16_t> skills(std::begin(player.m_skillBase), std::end(player.m_skillBase));
    const uint32_t nDay = m_pMain->GetDay();
    const uint32_t nMinutes = m_pMain->GetMinutes();
    for (int i = 0; i < 10 && m_pMain->GetMinutes() - nMinutes < 12 && !HasFatalFailure(); ++i)
    {
        PlayKey(kKeyForward);
        PlayKey(kKeyBack);
    }
    ASSERT_GE(m_pMain->GetMinutes() - nMinutes, 12u);
    EXPECT_EQ(m_pMain->GetDay(), nDay);
    EXPECT_EQ(m_pMain->m_pViewMap, m_pKeep);
    EXPECT_EQ(std::vector<uint16_t>(std::begin(player.m_attributeBase), std::end(player.m_attributeBase)),
              attributes);
    EXPECT_EQ(std::vector<uint16_t>(std::begin(player.m_skillBase), std::end(player.m_skillBase)), skills);
}

TEST_F(WholeGame, TestPlayInTheEditorGoesOnAtNoHitPoints)
{
    TestPlayHost host(m_pGame.get());
    StandAt(12, 12, kEast);
    m_pGame->SwitchScreen(kScreenMainGame);
    m_pGame->GetPlayer()->m_nHp = 0;
    PlayUntil([] { return false; }, 5);
    EXPECT_EQ(Current(), m_pMain);
}

} // namespace
