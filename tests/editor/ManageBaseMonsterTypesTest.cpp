/*
 * Works the dialog that manages base monster types through its own controls: the list with its
 * preview, the world filter, and adding, editing and deleting. The fixture puts records into the
 * game's monster type table, and Open then builds the dialog over them, so records are added
 * before Open. Buttons that start another dialog block until it ends; WhenModal is therefore given
 * its callback before the click. Message boxes are answered from a queue, and with nothing queued
 * a question counts as agreed. The checks then read the table, the catalog, the list and the
 * recorded messages.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/monsters/BaseMonsterTypeDlg.h"
#include "editor/dialogs/monsters/ManageBaseMonsterTypesDlg.h"
#include "editor/dialogs/monsters/ManageMonsterTypesDlg.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/editor/PictureEditorFixture.h"

#include <QComboBox>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

// The dialog gives each control its id, in decimal, as object name; these numbers are how the
// tests find them.
constexpr int kWorldCombo = 1095;
constexpr int kListId = 1008;
constexpr int kAddId = 1009;
constexpr int kEditId = 1010;
constexpr int kDeleteId = 1011;
constexpr int kMonsterTypesId = 1012;

// Keeps the dialog and its list between the steps of a test. Both are null until Open has run, and
// the list belongs to the dialog.
class ManageBaseMonsterTypes : public worldfiles_testing::MyWorldFixture
{
protected:
    // The dialog was built on the fixture's frame and works on the game's records, so it has to go
    // before the base fixture takes those down.
    void TearDown() override
    {
        dlg.reset();
        MyWorldFixture::TearDown();
    }

    // OnInitDialog is called directly instead of exec(), so the dialog is filled without a modal
    // loop and the test keeps control.
    void Open()
    {
        dlg = std::make_unique<CManageBaseMonsterTypesDlg>(frame.get());
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), kListId);
    }

    CMonsterTypeTable& Table() { return game()->m_MonsterTypeTable; }

    // A creature base type of the current world whose slots name the pictures ("" leaves one empty).
    CBaseMonsterType* AddCreature(const char* pId, const std::vector<std::string>& frames)
    {
        // The fixture never deletes the record; after AddBaseMonsterType the table holds it, and
        // the returned pointer is for further setup and for comparing.
        CBaseMonsterType* pType = new CBaseMonsterType;
        pType->GetId().SetName(pId);
        pType->SetName("Ogre");
        pType->SetPlural("Ogres");
        // The slots have to exist before pictures are put into them, so the count is set first.
        // The list {"", p, "", p} then fills slots 1 and 3.
        pType->SetSlotCount(kMonsterFrameSlots);
        for (size_t i = 0; i < frames.size(); ++i)
            if (!frames[i].empty())
                pType->SetPictureSlot(static_cast<int>(i), frames[i].c_str());
        Table().AddBaseMonsterType(pType);
        return pType;
    }

    // Uploads a picture under <name> of the current world; its id.
    std::string UploadPicture(const char* pName)
    {
        // The uploader looks for the picture by name in the data folder, so the file is written
        // there before the upload.
        EXPECT_TRUE(testing_support::WriteGif8(testing_support::DataPath(std::string(pName) + ".gif"),
                                               testing_support::RampPicture(16, 16)));
        // The pointer works both ways: it brings the name in and, after the upload, points to the
        // id of the new picture. That id is a heap block, which is why it is copied into a string
        // and then freed.
        char* pId = const_cast<char*>(pName);
        EXPECT_TRUE(CPictureUploader(nullptr).Upload(&pId, 0, false, true, 0, 0, 64, 64, false));
        const std::string id = pId;
        std::free(pId);
        return id;
    }

    std::vector<std::string> RowTexts(int nRow)
    {
        std::vector<std::string> texts;
        for (int nColumn = 0; nColumn < list->columnCount(); ++nColumn)
            texts.push_back(list->GetItemText(nRow, nColumn).toStdString());
        return texts;
    }

    // Shows only the given world's records, or those of all worlds for null. A failed assertion
    // here leaves only this helper, not the test that called it.
    void ShowWorld(const char* pWorldId)
    {
        QComboBox* pCombo = Ctl<QComboBox>(dlg.get(), kWorldCombo);
        // The combo keeps each world's address as an integer, with 0 for "(all)". The search value
        // must have the same type, quintptr, to match.
        const int nIndex = pCombo->findData(QVariant::fromValue<quintptr>(
            pWorldId ? reinterpret_cast<quintptr>(game()->FindWorld(pWorldId)) : 0));
        ASSERT_GE(nIndex, 0) << (pWorldId ? pWorldId : "(all)");
        // The change of index makes the dialog fill its list again, so a row is selected only
        // after this call.
        pCombo->setCurrentIndex(nIndex);
    }

    std::unique_ptr<CManageBaseMonsterTypesDlg> dlg;
    CXListCtrl* list = nullptr;
};

TEST_F(ManageBaseMonsterTypes, ListsTheColumnsAndPreviewsTheFirstFrame)
{
    const std::string picture = UploadPicture("ogre");
    // Slot 0 is left empty, so the preview has to skip it and show slot 1, the first one that
    // holds a picture.
    CBaseMonsterType* pOgre = AddCreature("mywd_ogre", {"", picture, "", picture});
    pOgre->AddName("");
    CBaseMonsterType* pGuard = AddCreature("mywd_guard", {});
    // The kind and slot count are changed after the record is in the table, which is early enough
    // because the list is read in Open.
    pGuard->m_nKind = kMonsterKindCityNpc;
    pGuard->SetSlotCount(kCityNpcFrameSlots);
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Manage base monster types");
    // Searching for all matches and expecting one also finds an id that was given to two controls.
    for (int nId : {kWorldCombo, kListId, kAddId, kEditId, kDeleteId, kMonsterTypesId, 1014, 1})
        EXPECT_EQ(dlg->findChildren<QWidget*>(QString::number(nId)).size(), 1) << nId;
    EXPECT_EQ(Ctl<QPushButton>(dlg.get(), kMonsterTypesId)->text(), "Monster types");
    EXPECT_EQ(testing_support::ListRowTexts(list), (Texts{"mywd_guard", "mywd_ogre"}));
    EXPECT_EQ(RowTexts(0), (Texts{"mywd_guard", "Ogre", "npc", "0", "0"}));
    // The last two columns count the filled picture slots and the added names: two of the slots
    // hold a picture, and AddName was called once.
    EXPECT_EQ(RowTexts(1), (Texts{"mywd_ogre", "Ogre", "monster", "2", "1"}));

    testing_support::SelectListRow(list, "mywd_ogre");
    EXPECT_EQ(dlg->m_pSelected, pOgre);
    CPictureCtrl* pPreview = Ctl<CPictureCtrl>(dlg.get(), 1014);
    EXPECT_TRUE(pPreview->HasPicture());
    // The uploaded picture is 16 pixels wide, which shows that the preview holds this picture.
    EXPECT_EQ(pPreview->GetPictureWidth(), 16);
}

TEST_F(ManageBaseMonsterTypes, AddAsksForTheKindAndKeepsOnlyAcceptedRecords)
{
    Open();
    // The count is compared with this value, since the table may hold records of other worlds.
    const int nBefore = Table().GetBaseMonsterTypeCount();
    std::string title;
    int nSlots = 0;
    // No answer is queued for the first click, so the question is agreed to and a city npc with 9
    // slots is set up. Rejecting the dialog must leave the table as it was.
    worldfiles_testing::WhenModal<CBaseMonsterTypeDlg>(
        [&](CBaseMonsterTypeDlg* pDialog)
        {
            title = pDialog->windowTitle().toStdString();
            nSlots = pDialog->m_pBaseType->GetSlotCount();
            pDialog->reject();
        });
    Ctl<QPushButton>(dlg.get(), kAddId)->click();
    EXPECT_EQ(responder.Texts(), Texts{"Do you want to create a city npc (9 frames) ?"});
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Question);
    EXPECT_EQ(title, " Velmoran Editor - Base city npc type");
    EXPECT_EQ(nSlots, kCityNpcFrameSlots);
    EXPECT_EQ(Table().GetBaseMonsterTypeCount(), nBefore);

    // The answer No chooses the other branch, a monster with its own slot count and the kind
    // "humanoid", which is stored as 1.
    responder.QueueAnswer(platform::MessageButton::No);
    std::string kind;
    worldfiles_testing::WhenModal<CBaseMonsterTypeDlg>(
        [&](CBaseMonsterTypeDlg* pDialog)
        {
            title = pDialog->windowTitle().toStdString();
            nSlots = pDialog->m_pBaseType->GetSlotCount();
            kind = pDialog->GetDlgItem<QComboBox>(1052)->currentText().toStdString();
            // The slots and m_bFinalized are set directly, so no picture has to be uploaded.
            // Control 1060 then takes the id, under which the record is found afterwards, and 1007
            // the name.
            for (int nSlot : {0, 1, 3})
                pDialog->m_pBaseType->SetPictureSlot(nSlot, "mywd_bat");
            pDialog->m_bFinalized = true;
            pDialog->GetDlgItem<CEditBox>(1060)->setText("mywd_bat");
            pDialog->GetDlgItem<CEditBox>(1007)->setText("Bat");
            pDialog->GetDlgItem<CEditBox>(1008)->setText("Bats");
            pDialog->GetDlgItem<QPushButton>(1)->click();
        });
    Ctl<QPushButton>(dlg.get(), kAddId)->click();
    EXPECT_EQ(title, " Velmoran Editor - Base monster type");
    EXPECT_EQ(nSlots, kMonsterFrameSlots);
    EXPECT_EQ(kind, "humanoid");
    ASSERT_EQ(Table().GetBaseMonsterTypeCount(), nBefore + 1);
    const CBaseMonsterType* pBat = Table().FindBaseMonsterType("mywd_bat");
    ASSERT_NE(pBat, nullptr);
    EXPECT_EQ(pBat->m_nKind, 1);
    EXPECT_EQ(testing_support::ListRowTexts(list), Texts{"mywd_bat"});
}

// The dialog gets the very record from the table and not a copy: the pointers are equal, and the
// new name is in the old record after the OK button. The row in the list must be brought up to
// date too.
TEST_F(ManageBaseMonsterTypes, EditWorksOnTheRecordItself)
{
    CBaseMonsterType* pOgre = AddCreature("mywd_ogre", {"mywd_a", "mywd_b", "", "mywd_c"});
    Open();
    testing_support::SelectListRow(list, "mywd_ogre");
    const CBaseMonsterType* pEdited = nullptr;
    worldfiles_testing::WhenModal<CBaseMonsterTypeDlg>(
        [&](CBaseMonsterTypeDlg* pDialog)
        {
            pEdited = pDialog->m_pBaseType;
            pDialog->GetDlgItem<CEditBox>(1007)->setText("Troll");
            pDialog->GetDlgItem<QPushButton>(1)->click();
        });
    Ctl<QPushButton>(dlg.get(), kEditId)->click();
    EXPECT_EQ(pEdited, pOgre);
    EXPECT_STREQ(pOgre->GetName(), "Troll");
    EXPECT_EQ(RowTexts(0)[1], "Troll");
    EXPECT_TRUE(responder.Texts().empty());
}

// The monster types dialog receives the id of the selected row, so a row must be selected before
// the click. The record here is one of another world, which does not stop the button from working.
TEST_F(ManageBaseMonsterTypes, MonsterTypesOpensWithTheSelectedBaseTypePreset)
{
    Open();
    ShowWorld("bres");
    testing_support::SelectListRow(list, "bres_cyclops");
    std::string preset;
    worldfiles_testing::WhenModal<CManageMonsterTypesDlg>(
        [&preset](CManageMonsterTypesDlg* pDialog)
        {
            preset = pDialog->m_strPresetBaseTypeId;
            pDialog->accept();
        });
    Ctl<QPushButton>(dlg.get(), kMonsterTypesId)->click();
    EXPECT_EQ(preset, "bres_cyclops");
}

// Delete needs both the current world in the filter and a record of that world. With "(all)" it is
// off even for mywd_ogre, which could be deleted under "mywd". Edit and Monster types stay on in
// every case.
TEST_F(ManageBaseMonsterTypes, DeleteIsOfferedOnlyForTheCurrentWorld)
{
    AddCreature("mywd_ogre", {});
    Open();
    struct Case
    {
        const char* pWorld; // null: "(all)"
        const char* pRow;
        bool bDelete;
    };
    for (const Case& c : {Case{"mywd", "mywd_ogre", true}, Case{"bres", "bres_cyclops", false},
                          Case{nullptr, "mywd_ogre", false}, Case{nullptr, "bres_cyclops", false}})
    {
        // The world comes first, because changing it fills the list again and the row to select
        // must be in it.
        ShowWorld(c.pWorld);
        testing_support::SelectListRow(list, c.pRow);
        EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), kEditId)->isEnabled()) << c.pRow;
        EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), kMonsterTypesId)->isEnabled()) << c.pRow;
        EXPECT_EQ(Ctl<QPushButton>(dlg.get(), kDeleteId)->isEnabled(), c.bDelete) << c.pRow;
    }
    EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), kAddId)->isEnabled());
}

// A base type can be held in two ways: a monster type points to it, or an npc type names it by id
// as its face. Either one blocks the deletion, and the message names the record that uses it.
TEST_F(ManageBaseMonsterTypes, BaseTypeStillNamedElsewhereIsNotDeleted)
{
    AddCreature("mywd_ogre", {});
    AddCreature("mywd_orc", {});
    CMonsterType* pUser = new CMonsterType;
    pUser->GetId().SetName("mywd_ogre1");
    pUser->SetBaseType(Table().FindBaseMonsterType("mywd_ogre"));
    Table().AddMonsterType(pUser);
    CNpcType* pSmith = new CNpcType;
    pSmith->GetId().SetName("mywd_smith");
    // The npc type gets its own heap copy of the id and not a pointer to the literal.
    pSmith->m_pFaceId = StrDup("mywd_orc");
    game()->m_npcTypes.Add(pSmith);
    Open();

    struct Case
    {
        const char* pId;
        const char* pMessage;
    };
    for (const Case& c :
         {Case{"mywd_ogre",
               "This base monster type is used by the monster type mywd_ogre1. You can't delete this."},
          Case{"mywd_orc",
               "This base monster type is used by the npc type mywd_smith. You can't delete this."}})
    {
        testing_support::SelectListRow(list, c.pId);
        // The button is on even for a record in use; the use is looked up only after the click.
        ASSERT_TRUE(Ctl<QPushButton>(dlg.get(), kDeleteId)->isEnabled());
        Ctl<QPushButton>(dlg.get(), kDeleteId)->click();
        EXPECT_EQ(responder.Texts().back(), c.pMessage);
        EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain);
        EXPECT_NE(Table().FindBaseMonsterType(c.pId), nullptr);
    }
    // Two messages for two clicks: a refused deletion does not ask for confirmation as well.
    EXPECT_EQ(responder.Texts().size(), 2u);
}

// Deleting takes along what belongs to the record alone. Picture "imp1" is used only here and
// goes, "imp2" is also shown by mywd_twin and stays, and the palette named by the record is
// removed.
TEST_F(ManageBaseMonsterTypes, DeletingAnUnusedBaseTypeRemovesItsPicturesAndPalettes)
{
    const std::string step = UploadPicture("imp1");
    const std::string stand = UploadPicture("imp2");
    CBaseMonsterType* pImp = AddCreature("mywd_imp", {step, stand});
    pImp->AddName("");
    // The palette has to exist under the same id that is then added as a name; that id is the link
    // by which the deletion finds it.
    ASSERT_NE(game()->m_PictureCatalog.CreatePalette("mywd_imp_red", StrDup("red")), nullptr);
    pImp->AddName("mywd_imp_red");
    // A picture that another base type also shows stays.
    AddCreature("mywd_twin", {stand});
    Open();
    testing_support::SelectListRow(list, "mywd_imp");

    // The answer No must leave the record in place, so the same row can be deleted by the second
    // click below.
    responder.QueueAnswer(platform::MessageButton::No);
    Ctl<QPushButton>(dlg.get(), kDeleteId)->click();
    EXPECT_EQ(responder.Texts(), Texts{"Are you sure you want to delete this base monster type?"});
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Question);
    ASSERT_NE(Table().FindBaseMonsterType("mywd_imp"), nullptr);

    // Nothing is queued this time, so the question counts as agreed and the deletion goes through.
    Ctl<QPushButton>(dlg.get(), kDeleteId)->click();
    EXPECT_EQ(Table().FindBaseMonsterType("mywd_imp"), nullptr);
    EXPECT_EQ(testing_support::ListRowTexts(list), Texts{"mywd_twin"});
    EXPECT_EQ(game()->m_PictureCatalog.FindPicture(step.c_str()), nullptr);
    EXPECT_NE(game()->m_PictureCatalog.FindPicture(stand.c_str()), nullptr);
    EXPECT_EQ(game()->m_PictureCatalog.FindPalette("mywd_imp_red"), nullptr);
    // The selection moves on to the remaining record. Keeping the old pointer would leave
    // m_pSelected on a record that is no longer in the table.
    EXPECT_EQ(dlg->m_pSelected, Table().FindBaseMonsterType("mywd_twin"));
}

} // namespace
