/*
 * Tests the world properties dialog: what it shows, what it hands back, and which ids it refuses.
 * The tests fill the dialog's fields, call OnInitDialog to put them into the controls, and then
 * call accept, which checks the input and either stores it or shows a message and leaves the
 * dialog unaccepted. A new world is passed as a null world pointer, an existing one as the world
 * open in the frame. Most of the id rules are checked through PressOk; the demo's id has a fixture
 * of its own.
 */
#include "editor/dialogs/WorldPropertiesDlg.h"

#include "tests/editor/DemoEditorFixture.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/support/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

class WorldPropertiesDialog : public worldfiles_testing::MyWorldFixture
{
protected:
    // Runs the dialog for a new world or for the open one with the id and presses OK; the messages it
    // showed, and whether it ended with OK.
    Texts PressOk(bool bNew, const char* pId, bool& bAccepted)
    {
        // The responder collects messages over the whole test. Counting them first lets the
        // function return just those this dialog caused.
        const size_t nBefore = responder.Texts().size();
        CWorldPropertiesDlg dlg(frame.get(), bNew, game(), bNew ? nullptr : frame->m_pWorld);
        dlg.m_strName = "World";
        dlg.m_strId = pId;
        dlg.m_strFileName = "VelmoranWorld";
        dlg.OnInitDialog();
        // Called directly, without an event loop. A refused input returns from here too, with the
        // result not set to Accepted.
        dlg.accept();
        bAccepted = dlg.result() == QDialog::Accepted;
        const Texts all = responder.Texts();
        return Texts(all.begin() + static_cast<long>(nBefore), all.end());
    }
};

TEST_F(WorldPropertiesDialog, ShowsTheValuesAndTheConnections)
{
    struct Case
    {
        bool bNew;
        bool bBaseWorld;
        int nConnect;
        const char* pShown;
        int nStored;
    };
    // The third case gives a connection outside the list: 9 shows the first entry and is stored as
    // 1. The last is a base world, which has a single entry that cannot be changed and is stored
    // as 0 although 1 was given.
    for (const Case& c :
         {Case{false, false, 3, "Corlunde (hi level)", 3}, Case{true, false, 2, "Peldrine (mid level)", 2},
          Case{false, false, 9, "Kelvoss (low level)", 1}, Case{false, true, 1, "(base world)", 0}})
    {
        CWorldPropertiesDlg dlg(frame.get(), c.bNew, game(), c.bNew ? nullptr : frame->m_pWorld);
        dlg.m_strName = "My world";
        dlg.m_strId = "mywd";
        dlg.m_strFileName = "VelmoranMine";
        dlg.m_nConnect = c.nConnect;
        dlg.m_bDemo = true;
        dlg.m_bBaseWorld = c.bBaseWorld;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.windowTitle(), "Velmoran Editor - World properties");
        EXPECT_EQ(Ctl<QLineEdit>(&dlg, 1007)->text(), "My world");
        EXPECT_EQ(Ctl<QLineEdit>(&dlg, 1008)->text(), "VelmoranMine");
        // The id can be edited for a new world only; that of an existing world is fixed here.
        EXPECT_EQ(Ctl<QLineEdit>(&dlg, 1060)->isEnabled(), c.bNew);
        QComboBox* pConnect = Ctl<QComboBox>(&dlg, 1598);
        EXPECT_EQ(pConnect->currentText(), c.pShown);
        EXPECT_EQ(pConnect->count(), c.bBaseWorld ? 1 : 3);
        EXPECT_EQ(pConnect->isEnabled(), !c.bBaseWorld);
        EXPECT_TRUE(Ctl<QCheckBox>(&dlg, 1600)->isChecked());
        if (c.bNew)
        {
            // "mywd" belongs to the open world, so a new world needs another id before it can be
            // accepted.
            dlg.m_edId->setText("abcd");
        }
        // The box started checked, so a false m_bDemo after accept shows that the control was read
        // back.
        Ctl<QCheckBox>(&dlg, 1600)->setChecked(false);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.pShown;
        EXPECT_EQ(dlg.m_nConnect, c.nStored);
        EXPECT_FALSE(dlg.m_bDemo);
    }
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(WorldPropertiesDialog, IdIsTakenByAnotherLoadedWorldOnly)
{
    const std::string taken = "Another world with the same ID already exists.";
    struct Case
    {
        bool bNew;
        const char* pId;
        Texts want;
    };
    // "mywd" appears twice: it is refused for a new world but accepted for the open world, which
    // is not compared with itself.
    for (const Case& c : {Case{true, "mywd", {taken}}, Case{true, "base", {taken}}, Case{false, "mywd", {}},
                          Case{true, "abcd", {}}})
    {
        bool bAccepted = false;
        EXPECT_EQ(PressOk(c.bNew, c.pId, bAccepted), c.want) << c.pId;
        EXPECT_EQ(bAccepted, c.want.empty()) << c.pId;
    }
}

// Record prefixes are compared without regard to capitals in many places: a new world whose id is a loaded or
// a base world's in other capitals would own that world's records. A fresh id is taken.
TEST_F(WorldPropertiesDialog, ANewWorldsIdInOtherCapitalsOfALoadedWorldsIdIsRefused)
{
    struct Case
    {
        const char* pId;
        const char* pOther; // the world whose id it is; null: a fresh id
    };
    for (const Case& c :
         {Case{"BASE", "base"}, Case{"Base", "base"}, Case{"bRES", "bres"}, Case{"BMUS", "bmus"},
          Case{"MYWD", "mywd"}, Case{"Mywd", "mywd"}, Case{"Abcd", nullptr}, Case{"ABCD", nullptr}})
    {
        bool bAccepted = false;
        // The message quotes the id as typed and the existing one as stored. An id with the same
        // capitals gets the "already exists" message of the test above instead.
        const Texts want = c.pOther
                               ? Texts{std::string("The ID \"") + c.pId + "\" is the ID of the world \"" +
                                       c.pOther + "\" in other capitals. Choose another ID."}
                               : Texts{};
        EXPECT_EQ(PressOk(true, c.pId, bAccepted), want) << c.pId;
        EXPECT_EQ(bAccepted, !c.pOther) << c.pId;
    }
    // The open world keeps its own id.
    bool bAccepted = false;
    EXPECT_EQ(PressOk(false, "mywd", bAccepted), Texts{});
    EXPECT_TRUE(bAccepted);
}

// Runs with the demo world open, so that "demo" is the id of a loaded world.
class WorldPropertiesOnTheDemo : public testing_support::DemoEditorFixture
{
};

TEST_F(WorldPropertiesOnTheDemo, ANewWorldCannotTakeTheDemosIdInCapitals)
{
    for (const char* pId : {"DEMO", "Demo", "dEMO"})
    {
        CWorldPropertiesDlg dlg(m_pFrame.get(), true, m_pFrame->m_pGame.get(), nullptr);
        dlg.m_strName = "World";
        dlg.m_strId = pId;
        dlg.m_strFileName = "VelmoranWorld";
        dlg.OnInitDialog();
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted) << pId;
        // Stops before back() is used on an empty list. Later passes find older messages here, but
        // the typed id in the expected text ties the message to its own pass.
        ASSERT_FALSE(m_responder.Texts().empty()) << pId;
        EXPECT_EQ(m_responder.Texts().back(),
                  std::string("The ID \"") + pId +
                      "\" is the ID of the world \"demo\" in other capitals. Choose "
                      "another ID.");
    }
}

// New > the world properties: the id begins every record id of the world with "_", so it takes four
// characters. A world saved with an id of another length keeps loading and its properties still save.
TEST_F(WorldPropertiesDialog, ANewWorldsIdTakesFourCharactersAndWorldsWithOtherIdsStillLoad)
{
    const std::string length = "The ID must be exactly 4 characters long.";
    struct Case
    {
        const char* pId;
        Texts want;
    };
    // "mywdx" begins with the id of a loaded world and is refused for its length alone. Blanks do
    // not help " twr " to four: it has five characters with them and three without.
    for (const Case& c : {Case{"twr", {length}}, Case{"twrs", {}}, Case{"twrsx", {length}},
                          Case{"mywdx", {length}}, Case{" twr ", {length}}})
    {
        bool bAccepted = false;
        EXPECT_EQ(PressOk(true, c.pId, bAccepted), c.want) << c.pId;
        EXPECT_EQ(bAccepted, c.want.empty()) << c.pId;
        if (!c.want.empty())
        {
            EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Stop) << c.pId;
        }
    }

    // Messages up to here belong to the refused ids; those after it are compared on their own at
    // the end.
    const size_t nRefused = responder.Texts().size();
    for (const char* pId : {"twr", "twrsx"})
    {
        // Sets the id on the world itself and so goes round the dialog's length rule. Saving,
        // closing and loading again then shows that the rule does not apply to ids already in a
        // file.
        frame->m_pWorld->SetId(pId);
        ASSERT_TRUE(frame->SaveWorld()) << pId;
        ASSERT_TRUE(frame->ConfirmClose(false)) << pId;
        ASSERT_TRUE(LoadKitWorld("VelmoranMine.pdb")) << pId;
        EXPECT_STREQ(frame->m_pWorld->m_Id.GetString(), pId);
        bool bAccepted = false;
        EXPECT_EQ(PressOk(false, pId, bAccepted), Texts{}) << pId;
        EXPECT_TRUE(bAccepted) << pId;
    }
    const Texts all = responder.Texts();
    // One message for each of the two saves. Neither loading the worlds nor accepting their
    // properties adds a complaint about the length.
    EXPECT_EQ(Texts(all.begin() + static_cast<long>(nRefused), all.end()),
              (Texts{"World saved.", "World saved."}));
}

} // namespace
