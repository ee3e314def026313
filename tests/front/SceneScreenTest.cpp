/*
 * Drives the game's own scene screen through a started game: scenes are built by hand, opened with
 * a mode and stepped with pen, key and timer calls. The checks cover where text and picture end
 * up, where scrolling stops, what the last view answers in the different modes, and how script
 * messages and music join in. Some tests open the screen directly and read what its handlers
 * answer; others go through SwitchScreen, where the screen being left hands over the mode and the
 * scene. The looping tests close the screen and remove the scene before the next round, because
 * the same screen object is reused.
 */
#include "engine/screens/front/SceneScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/SceneTable.h"
#include "engine/world/ScriptTable.h"
#include "tests/front/WorldsSceneFixture.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/RecordingGameScreens.h"
#include "tests/support/ScriptFixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Layout form 7: the picture above, the text area overlapping it until the picture pushes it down to y 115
// (its bottom stays at 225).
std::vector<testing_support::FormEntrySpec> SceneLayout()
{
    // The text area runs from y 10 to 10 + 215 = 225. With a picture its top moves to 115, which
    // leaves a height of 110; the stops expected below are worked from these two heights.
    return {{kLayoutFormScene,
             {{kDeviceKindEditor,
               380,
               320,
               {{kSceneKeyFrame, 0, 0, 380, 320},
                {kSceneKeyPicture, 10, 10, 200, 100},
                {kSceneKeyText, 10, 10, 360, 215}}}}}};
}

constexpr const char* kThreeLines = "One\nTwo\nThree";

class SceneScreenTest : public ::testing::Test
{
protected:
    // The game member is built before this body runs, so its catalogue can already take the
    // picture.
    SceneScreenTest() { testing_support::AddCataloguePicture(g.game, "test_dawn", 50, 40); }

    // A view is given as picture id, text and an optional script id. The first two entries must be
    // present, since they are read without a size check; a null picture id makes a view without a
    // picture.
    CScene* AddScene(const char* pId, std::vector<std::vector<const char*>> views,
                     const char* pMusic = nullptr)
    {
        CScene* pScene = new CScene;
        pScene->GetId().SetName(pId);
        pScene->SetMusicId(pMusic);
        for (const std::vector<const char*>& view : views)
        {
            CSceneView* pView = new CSceneView;
            pView->SetPictureId(view[0]);
            pView->SetMessage(view[1]);
            pView->SetScriptId(view.size() > 2 ? view[2] : nullptr);
            pScene->GetViews().Add(pView);
        }
        g.game.m_scenes.AddScene(pScene);
        return pScene;
    }

    CSceneScreen& Screen() { return *g.game.m_pSceneScreen; }
    // Takes the suspended screens off the stack without closing or deleting them.
    void ClearStack()
    {
        while (g.game.m_pScreenStack->GetCount() > 0)
            g.game.m_pScreenStack->RemoveAt(0);
    }

    front_testing::StartedGame g{SceneLayout()};
};

TEST(SceneScrollStop, SharesTheRoomLeftAboveAndBelowTruncatingTowardZero)
{
    struct Case
    {
        int nLines, nLineHeight, nAreaHeight, nBlankLines, want;
    };
    // The stop is the text height plus half the room left once the blank lines are counted in: 3 *
    // 13 + (100 - 4 * 13) / 2 = 63. With ten lines the room is negative, 130 + (100 - 143) / 2 =
    // 130 - 21 = 109; rounding down instead would give 108.
    for (const Case& c : {Case{3, 13, 100, 1, 63}, Case{3, 13, 100, -1, 76}, Case{10, 13, 100, 1, 109},
                          Case{9, 13, 100, 1, 102}})
        EXPECT_EQ(SceneScrollStop(c.nLines, c.nLineHeight, c.nAreaHeight, c.nBlankLines), c.want) << c.nLines;
}

TEST_F(SceneScreenTest, TheScrollStopDependsOnThePictureAndTheMode)
{
    struct Case
    {
        const char* pPicture;
        int nMode;
        int wantTextY;
        int wantStop;
    };
    // Three lines of 19 pixels: 57 + (110 - 76) / 2 below a picture, 57 + (215 - 38) / 2 centred.
    for (const Case& c : {Case{"test_dawn", 1, 115, 74}, Case{"test_missing", 1, 115, 74},
                          Case{nullptr, 2, 10, 145}, Case{nullptr, 1, 10, 57}, Case{nullptr, 0, 10, 57}})
    {
        // An id that names no picture still moves the text down to 115, so the place depends on
        // the id being set and not on the picture being found. Without a picture, modes 0 and 1
        // stop at the plain text height, 3 * 19 = 57.
        CScene* pScene = AddScene("test_view", {{c.pPicture, kThreeLines}});
        Screen().Open(c.nMode, pScene, nullptr, 0);
        const CGameScrollingText& text = Screen().m_text;
        ASSERT_EQ(text.m_lines.GetCount(), 3);
        // The wanted stops hold for this line height, so another one ends the test here.
        ASSERT_EQ(text.m_nLineHeight, 19);
        EXPECT_EQ(text.m_nY, c.wantTextY) << c.pPicture << " " << c.nMode;
        EXPECT_EQ(text.m_nY + text.m_nHeight, 225);
        EXPECT_EQ(text.m_nTotalHeight, c.wantStop) << c.pPicture << " " << c.nMode;
        EXPECT_EQ(Screen().m_picture.IsVisible(), c.pPicture != nullptr);
        Screen().Close();
        // The next round adds a scene under the same id.
        g.game.m_scenes.RemoveScene(pScene);
    }
}

TEST_F(SceneScreenTest, AShownPictureIsFramedAndAMissingOneLeavesTheWidgetEmpty)
{
    CScene* pScene = AddScene("test_two", {{"test_dawn", "Morning"}, {"test_missing", "Night"}});
    Screen().Open(1, pScene, nullptr, 0);
    EXPECT_EQ(Screen().m_picture.m_pPicture, g.game.m_PictureCatalog.FindPicture("test_dawn"));
    EXPECT_EQ(Screen().m_picture.m_bFrameOn, 1);
    // The key moves to the second view and answers 0. That view's picture is not found, so both
    // picture pointers have to be cleared, or the first view's picture would stay on show.
    EXPECT_EQ(Screen().OnKey(3006), 0);
    EXPECT_EQ(Screen().m_nViewIndex, 1);
    EXPECT_EQ(Screen().m_picture.m_pPicture, nullptr);
    EXPECT_EQ(Screen().m_pShownPicture, nullptr);
    Screen().Close();
}

TEST_F(SceneScreenTest, OnlyAReleaseOrAKeyMovesOnAndTheLastViewEndsByMode)
{
    struct Case
    {
        int nMode;
        bool bKey;
        int want;
    };
    for (const Case& c : {Case{1, false, 99}, Case{2, true, 99}, Case{0, false, 10}, Case{0, true, 10}})
    {
        CScene* pScene = AddScene("test_one", {{nullptr, "Hello"}});
        Screen().Open(c.nMode, pScene, nullptr, 0);
        // The press and the drag with the pen still down answer 0; the release below is what ends
        // the view.
        EXPECT_EQ(Screen().OnPen(20, 20, 1, 0), 0);
        EXPECT_EQ(Screen().OnPen(30, 30, 1, 1), 0);
        EXPECT_EQ(c.bKey ? Screen().OnKey(1002) : Screen().OnPen(30, 30, 0, 0), c.want) << c.nMode;
        // Going on to the new player screen hands over nothing.
        EXPECT_EQ(Screen().m_nHandOver1, c.nMode);
        EXPECT_EQ(Screen().m_pHandOver2, c.want == 10 ? nullptr : pScene);
        Screen().Close();
        g.game.m_scenes.RemoveScene(pScene);
    }
}

TEST_F(SceneScreenTest, AViewsScriptMessagesFollowItsText)
{
    const std::vector<uint8_t> code =
        testing_support::CompileScript(g.game.m_ScriptEngine, "message(\"First\");\nmessage(\"Second\");\n");
    ASSERT_FALSE(code.empty());
    CScript* pScript = new CScript;
    pScript->GetId().SetName("test_say");
    pScript->SetCode(code.data(), static_cast<uint16_t>(code.size()));
    g.game.m_scripts.Add(pScript);
    CScene* pScene =
        AddScene("test_talk", {{"test_dawn", kThreeLines, "test_say"}, {nullptr, "Bye", "test_none"}});

    Screen().Open(1, pScene, nullptr, 0);
    // The reference follows the widget itself, so after the key it reads the second view's text.
    const CGameScrollingText& text = Screen().m_text;
    ASSERT_EQ(text.m_lines.GetCount(), 5);
    EXPECT_STREQ(text.m_lines.GetAt(3)->GetString(), "First");
    EXPECT_STREQ(text.m_lines.GetAt(4)->GetString(), "Second");
    // The messages come after the three text lines, and the stop becomes the plain height of all
    // five, 95. The sum used for text alone would give 95 + (110 - 114) / 2 = 93.
    EXPECT_EQ(text.m_nTotalHeight, 5 * 19);
    // A script id that names no script runs nothing.
    EXPECT_EQ(Screen().OnKey(3006), 0);
    EXPECT_EQ(text.m_lines.GetCount(), 1);
    Screen().Close();
}

TEST_F(SceneScreenTest, ASceneWithoutViewsEndsAtOnceBackToTheScreenBelow)
{
    testing_support::ScreenLog log;
    auto* pBelow = new testing_support::RecordingGameScreen("below", &log);
    // The slot's old screen is deleted first because overwriting the pointer would lose it.
    delete g.game.m_apScreens[kScreenDeath];
    g.game.m_apScreens[kScreenDeath] = pBelow; // the game owns it
    pBelow->Attach(&g.game);
    g.game.SwitchScreen(kScreenDeath);
    CScene* pEmpty = AddScene("test_empty", {});

    // The scene screen takes its mode and its scene from these two fields of the screen being
    // left.
    pBelow->m_nHandOver1 = 1;
    pBelow->m_pHandOver2 = pEmpty;
    pBelow->m_bKeepSuspended = 1;
    g.game.SwitchScreen(kScreenScene);
    EXPECT_EQ(g.game.m_pCurrentScreen, &Screen());
    g.game.OnTimer();
    EXPECT_EQ(g.game.m_pCurrentScreen, pBelow);
    EXPECT_EQ(log.back(), "below resume");

    // With mode 0 it goes on to the new player screen, as after a last view.
    pBelow->m_nHandOver1 = 0;
    pBelow->m_bKeepSuspended = 1;
    g.game.SwitchScreen(kScreenScene);
    Screen().m_nHandOver1 = 0;
    // Called directly, the handlers return their answer without a switch, so the suspended screen
    // stays on the stack until ClearStack takes it off.
    EXPECT_EQ(Screen().OnTimer(1), static_cast<int>(kScreenNewPlayer));
    EXPECT_EQ(Screen().OnKey(3006), static_cast<int>(kScreenNewPlayer));
    ClearStack();
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(SceneScreenTest, ASceneWithMusicPlaysItOverThePlayScreensMusic)
{
    CMainGameScreen* pMain = g.game.GetMainGameScreen();
    g.game.m_pCurrentScreen = pMain;
    pMain->m_musicName.Assign("bmus_dungeon");
    pMain->m_nHandOver1 = 1;
    pMain->m_pHandOver2 = AddScene("test_silent", {{nullptr, "Quiet"}});
    pMain->m_bKeepSuspended = 1;
    g.game.SwitchScreen(kScreenScene);
    // A scene without music leaves the play screen's music name alone; further down, a scene with
    // music puts its own name there.
    EXPECT_STREQ(Screen().GetMusic(), "");
    EXPECT_STREQ(pMain->m_musicName.GetString(), "bmus_dungeon");
    EXPECT_EQ(Screen().OnKey(3006), static_cast<int>(kScreenBack));
    ClearStack();
    Screen().Close();

    // The switch made the scene screen current, so the play screen is put back before it hands
    // over again. Its mode is still 1 from the first half.
    g.game.m_pCurrentScreen = pMain;
    pMain->m_pHandOver2 = AddScene("test_loud", {{nullptr, "Drums"}}, "bmus_battle");
    pMain->m_bKeepSuspended = 1;
    g.game.SwitchScreen(kScreenScene);
    EXPECT_STREQ(Screen().GetMusic(), "bmus_battle");
    EXPECT_STREQ(pMain->m_musicName.GetString(), "bmus_battle");
    ClearStack();
    Screen().Close();
}

} // namespace
