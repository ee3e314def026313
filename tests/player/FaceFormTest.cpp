/*
 * Drives the face selection form with taps and commands, and checks which faces it lists, which
 * one is selected and what reaches the player. The fixture builds a game with a small layout; each
 * test then adds NPC faces and calls Setup, which builds the sorted id list and puts the selection
 * on the player's face, or at -1. The arrow commands move that selection inside the form. Ok and
 * cancel go on to the opener, which writes the player's face on Ok and ends the modal state on
 * both.
 */
#include "engine/screens/player/FaceForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Player.h"
#include "engine/world/NpcFaceTable.h"
#include "tests/player/FaceTrainingRepairFixture.h"
#include "tests/screens/WindowFixture.h"
#include "tests/support/LayoutFixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The opener's part: Ok takes the selected face for the player, cancel leaves it.
class FaceOpener : public RecordingParentForm
{
public:
    FaceOpener(CPlayer& player, CFaceForm& form) : m_player(player), m_form(form) {}
    int OnCommand(uint16_t nCommand) override
    {
        RecordingParentForm::OnCommand(nCommand);
        if (nCommand == kFaceCommandOk)
            m_player.m_face.Assign(m_form.GetSelectedFaceId());
        // Runs for every command that gets here, so cancel closes the form just as Ok does, only
        // without the Assign above.
        EndModal();
        return 0;
    }

private:
    CPlayer& m_player;
    CFaceForm& m_form;
};

// Form 6 laid out for kind 4 with the arrow, Ok, cancel and default portrait pictures in their slots; NPC
// faces are added per test.
class FaceFormTest : public ::testing::Test
{
protected:
    FaceFormTest()
    {
        testing_support::SetLayoutRecord(f.game,
                                         testing_support::MakeLayoutRecord({{kLayoutFormFace,
                                                                             {{4,
                                                                               200,
                                                                               200,
                                                                               {{19, 0, 0, 200, 200},
                                                                                {35, 10, 5, 180, 20},
                                                                                {36, 80, 40, 40, 40},
                                                                                {37, 40, 55, 10, 10},
                                                                                {38, 150, 55, 10, 10},
                                                                                {25, 40, 150, 10, 10},
                                                                                {26, 150, 150, 10, 10}}}}}}));
        f.Enter(f.AddMap("test_room", false));
        defaultPortrait = testing_support::AddCataloguePicture(f.game, "default_portrait", 40, 40);
        // The form shows this picture while the selection is -1; the default portrait test
        // compares against the same pointer.
        f.game.m_apUiPictures[213] = defaultPortrait;
        player = f.game.GetPlayer();
        form.Attach(&f.game);
        // The form is already modal when a test body starts, but Setup is left to the test, since
        // the faces have to be in the table before the list is built.
        opener.ShowModal(&form);
    }

    void AddFace(const char* pId, bool bPlayerFace)
    {
        auto* pFace = new CNpcFace;
        pFace->GetId().SetName(pId);
        pFace->m_bPlayerFace = bPlayerFace ? 1 : 0;
        f.game.m_npcFaces.Add(pFace);
    }
    std::string Ids() const
    {
        std::string text;
        for (int i = 0; i < form.m_faceIds.GetCount(); ++i)
            text += (i ? "," : "") + std::string(form.m_faceIds.GetAt(i));
        return text;
    }
    // "previous next" enabled flags as "10", "01" and so on.
    std::string Buttons() const
    {
        return std::string(form.m_previous.IsEnabled() ? "1" : "0") + (form.m_next.IsEnabled() ? "1" : "0");
    }

    // The order of these members matters. The opener binds the game's player and the form, so both
    // must exist before it. Destruction runs backwards, so the picture slots, 213 among them, are
    // emptied while the game is still alive.
    window_testing::WindowFixture f;
    ButtonPictureSlots pictures{f.game, {3220, 3222, 3324, 3224}};
    CPicture* defaultPortrait = nullptr;
    CPlayer* player = nullptr;
    CFaceForm form;
    FaceOpener opener{*f.game.GetPlayer(), form};
};

// The guard lacks the player flag and is left out; the other three sort to ash, moss, wren, so
// moss is index 1 with a neighbour on both sides. Next reaches index 2 and turns itself off, and
// two steps back reach index 0, where previous is off.
TEST_F(FaceFormTest, ListsThePlayerFacesSortedAndSelectsThePlayersFace)
{
    AddFace("pf_wren", true);
    AddFace("npc_guard", false);
    AddFace("pf_ash", true);
    AddFace("pf_moss", true);
    player->m_face.Assign("pf_moss");
    form.Setup();
    EXPECT_EQ(Ids(), "pf_ash,pf_moss,pf_wren");
    EXPECT_EQ(form.m_nSelected, 1);
    EXPECT_EQ(Buttons(), "11");
    EXPECT_STREQ(form.m_title.m_text.GetString(), "Select player face");

    form.OnCommand(kFaceCommandNext);
    EXPECT_STREQ(form.GetSelectedFaceId(), "pf_wren");
    EXPECT_EQ(Buttons(), "10");
    form.OnCommand(kFaceCommandPrevious);
    form.OnCommand(kFaceCommandPrevious);
    EXPECT_STREQ(form.GetSelectedFaceId(), "pf_ash");
    EXPECT_EQ(Buttons(), "01");
}

// The guard is in the table but not in the list, so the selection is -1. Next goes from -1 to
// index 0, the first face.
TEST_F(FaceFormTest, FaceThatIsNoPlayerFaceStartsOnTheDefaultPortrait)
{
    AddFace("pf_wren", true);
    AddFace("pf_ash", true);
    AddFace("npc_guard", false);
    player->m_face.Assign("npc_guard");
    form.Setup();
    EXPECT_EQ(form.m_nSelected, -1);
    EXPECT_EQ(form.m_portrait.m_pPicture, defaultPortrait);
    EXPECT_STREQ(form.GetSelectedFaceId(), "");
    EXPECT_EQ(Buttons(), "01");

    form.OnCommand(kFaceCommandNext);
    EXPECT_STREQ(form.GetSelectedFaceId(), "pf_ash");
    EXPECT_EQ(Buttons(), "01");
}

TEST_F(FaceFormTest, ButtonsAtTheEndsOfShortLists)
{
    struct Case
    {
        std::vector<const char*> playerFaces;
        const char* pPlayerFace;
        const char* pWantButtons;
        int nWantSelected;
    };
    // A lone face that is selected leaves no arrow on; when it is not selected, next can still
    // reach it. The last row has to leave the list empty, because the commands after the loop run
    // on it.
    for (const Case& c : {Case{{"pf_ash"}, "pf_ash", "00", 0}, Case{{"pf_ash"}, "", "01", -1},
                          Case{{}, "pf_ash", "00", -1}, Case{{}, "", "00", -1}})
    {
        f.game.m_npcFaces.Clear();
        for (const char* pId : c.playerFaces)
            AddFace(pId, true);
        player->m_face.Assign(c.pPlayerFace);
        form.Setup();
        EXPECT_EQ(Buttons(), c.pWantButtons) << c.playerFaces.size() << " " << c.pPlayerFace;
        EXPECT_EQ(form.m_nSelected, c.nWantSelected) << c.playerFaces.size() << " " << c.pPlayerFace;
    }
    // With no faces a stray previous or next selects nothing.
    form.OnCommand(kFaceCommandPrevious);
    form.OnCommand(kFaceCommandNext);
    EXPECT_EQ(form.m_nSelected, -1);
    EXPECT_STREQ(form.GetSelectedFaceId(), "");
}

TEST_F(FaceFormTest, OkTakesTheShownFaceAndCancelKeepsThePlayersFace)
{
    AddFace("pf_ash", true);
    AddFace("pf_wren", true);
    player->m_face.Assign("pf_ash");
    form.Setup();
    Tap(opener, form.m_next);
    EXPECT_STREQ(player->m_face.GetString(), "pf_ash");
    Tap(opener, form.m_cancel);
    EXPECT_STREQ(player->m_face.GetString(), "pf_ash");
    EXPECT_EQ(opener.m_pModal, nullptr);

    // The player still has pf_ash, so Setup starts at index 0 again and one next is enough to
    // reach pf_wren.
    opener.ShowModal(&form);
    form.Setup();
    Tap(opener, form.m_next);
    Tap(opener, form.m_ok);
    EXPECT_STREQ(player->m_face.GetString(), "pf_wren");
    // The two taps on next are missing here because the form handles them itself.
    EXPECT_EQ(opener.commands, (std::vector<uint16_t>{kFaceCommandCancel, kFaceCommandOk}));
}

TEST_F(FaceFormTest, OkWithoutPlayerFacesGivesAnEmptyFace)
{
    player->m_face.Assign("npc_guard");
    form.Setup();
    Tap(opener, form.m_ok);
    EXPECT_STREQ(player->m_face.GetString(), "");
}

// The editor removes a face while the form lists it: the next tap builds the list again and does nothing
// else, so that Ok never takes a face that is gone.
TEST_F(FaceFormTest, AFaceThatTheEditorRemovedLeavesTheListOnTheNextTap)
{
    for (const bool bShown : {true, false})
    {
        SCOPED_TRACE(bShown ? "the face shown" : "another face shown");
        f.game.m_npcFaces.Clear();
        AddFace("pf_ash", true);
        AddFace("pf_wren", true);
        player->m_face.Assign(bShown ? "pf_wren" : "pf_ash");
        opener.ShowModal(&form);
        form.Setup();
        // The table changes without a word to the form, whose list still holds both ids. The first
        // Ok only refreshes that list and leaves the form modal; the second one goes through, with
        // an empty id if the removed face was the selected one.
        f.game.m_npcFaces.Remove(f.game.m_npcFaces.FindById("pf_wren"));

        Tap(opener, form.m_ok);
        EXPECT_EQ(Ids(), "pf_ash");
        EXPECT_STREQ(form.GetSelectedFaceId(), bShown ? "" : "pf_ash");
        EXPECT_EQ(opener.m_pModal, &form) << "Ok went on with the old list";
        Tap(opener, form.m_ok);
        EXPECT_STREQ(player->m_face.GetString(), bShown ? "" : "pf_ash");
    }
}

// The player's face stays pf_ash while the form has moved on to pf_wren, so a Reposition that
// chose the selection from the player, as Setup does, would fall back to pf_ash.
TEST_F(FaceFormTest, RepositionKeepsTheSelection)
{
    AddFace("pf_ash", true);
    AddFace("pf_wren", true);
    player->m_face.Assign("pf_ash");
    form.Setup();
    form.OnCommand(kFaceCommandNext);
    form.Reposition();
    EXPECT_STREQ(form.GetSelectedFaceId(), "pf_wren");
    EXPECT_EQ(Buttons(), "10");
}

} // namespace
