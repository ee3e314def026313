/*
 * Tests the dialog that lists, adds, edits and deletes map object types, working on a world with
 * the prefix "mine". Types are added first, then Open() builds the dialog and looks up its
 * controls, and the family and world combo boxes select the rows. Add and Edit run a nested type
 * dialog, so its handler is registered before the button is pressed. The tests compare the list
 * with the type table and the picture catalogue, and the last one opens the dialog from the menu
 * to check that play is paused meanwhile.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/mapobjects/ManageMapObjectTypesDlg.h"
#include "editor/dialogs/mapobjects/MapObjectTypeDlg.h"
#include "engine/imaging/PictureCatalog.h"
#include "tests/editor/MapEditFixture.h"
#include "tests/editor/WorldFilesFixture.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DialogControls.h"

#include <QComboBox>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace manage_map_object_types_dlg;
using testing_support::Ctl;
using Texts = std::vector<std::string>;

class ManageMapObjectTypesTest : public testing_support::MapEditFixture
{
protected:
    // Destroys the dialog before the fixture takes down the frame it was built on.
    void TearDown() override
    {
        dlg.reset();
        MapEditFixture::TearDown();
    }

    // The three control pointers belong to the dialog, so they are fetched again for each one
    // built. Types meant for the first listing must exist before this call.
    void Open()
    {
        dlg = std::make_unique<CManageMapObjectTypesDlg>(m_pFrame.get());
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), kList);
        family = Ctl<QComboBox>(dlg.get(), kFamilyCombo);
        filter = Ctl<QComboBox>(dlg.get(), 1095);
    }

    void ShowFamily(int nKind)
    {
        // Looks the family up by its kind number and not by its label. The value is wrapped as
        // quintptr to match the type the entries are stored with.
        family->setCurrentIndex(family->findData(QVariant::fromValue<quintptr>(nKind)));
    }
    // The entry for all worlds carries 0 where the others carry a value of their own.
    void ShowAllWorlds() { filter->setCurrentIndex(filter->findData(QVariant::fromValue<quintptr>(0))); }
    void Press(int nId) { Ctl<QPushButton>(dlg.get(), nId)->click(); }
    bool Enabled(int nId) { return Ctl<QPushButton>(dlg.get(), nId)->isEnabled(); }
    Texts Rows() const { return testing_support::ListRowTexts(list); }
    std::string Current() const { return testing_support::ListCurrentText(list); }

    // A floor texture of the world "mine" with a picture in the catalogue and the named palette.
    CMapObjectType* TextureWithPicture(const char* pId)
    {
        // The ids are derived from the type's id: mine_stone gets the picture mine_stone_pic and
        // the palette mine_stone_red, which the delete test looks for by name.
        const std::string picture = std::string(pId) + "_pic";
        const std::string palette = std::string(pId) + "_red";
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_NE(testing_support::AddCataloguePicture(*m_pGame, picture.c_str(), 4, 4), nullptr);
        AddPalette(palette.c_str(), "red");
        CMapObjectType* pType = AddType(kKindTexture, pId, "Stone", {palette.c_str()});
        pType->SetPictureName(0, picture.c_str());
        return pType;
    }

    std::unique_ptr<CManageMapObjectTypesDlg> dlg;
    CXListCtrl* list = nullptr;
    QComboBox* family = nullptr;
    QComboBox* filter = nullptr;
};

TEST_F(ManageMapObjectTypesTest, FamiliesAreListedInKindOrder)
{
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Base Map Object Types");
    // Each control id must occur exactly once, since the helpers find controls by that number.
    for (int nId : {kAddButton, kEditButton, kDeleteButton, kPreview, 1})
        EXPECT_EQ(dlg->findChildren<QWidget*>(QString::number(nId)).size(), 1) << nId;
    EXPECT_EQ(dlg->findChild<QWidget*>("2"), nullptr);
    ASSERT_EQ(family->count(), 43);
    EXPECT_EQ(family->itemText(0), "--texture---------- (floor/ceiling, road)");
    EXPECT_EQ(family->itemText(1), "--texture mask-- (floor/road mask)");
    EXPECT_EQ(family->itemText(42), "--ambient sound-------- (sound)");
    // Kinds count from 1 and rows from 0, so row 0 carries kind 1 and row 42 carries kind 43.
    for (int i = 0; i < family->count(); ++i)
        EXPECT_EQ(family->itemData(i).value<quintptr>(), quintptr(i + 1)) << i;
    EXPECT_EQ(family->currentIndex(), 0);
    EXPECT_EQ(dlg->m_nFamily, kKindTexture);
}

TEST_F(ManageMapObjectTypesTest, ListShowsTheFamilyOfTheWorldWithCountsAndPreview)
{
    // Added before mine_grass but listed after it: rows are ordered by id and not by when they
    // were added.
    TextureWithPicture("mine_stone");
    AddType(kKindTexture, "mine_grass", "Grass");
    AddType(kKindAmbientSound, "mine_wind", "Wind");
    AddType(kKindTexture, "bres_marble", "Marble");
    Open();
    ASSERT_EQ(Rows(), (Texts{"mine_grass", "mine_stone"}));
    EXPECT_EQ(Current(), "mine_grass");
    const struct
    {
        int nRow;
        const char* pName;
        const char* pPictures;
        // One higher than the number of palettes given to AddType(): none gives "1" for Grass, and
        // the single red one gives "2" for Stone.
        const char* pPalettes;
    } rows[] = {{0, "Grass", "0", "1"}, {1, "Stone", "1", "2"}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(list->GetItemText(row.nRow, 1), row.pName);
        EXPECT_EQ(list->GetItemText(row.nRow, 2), row.pPictures) << row.pName;
        EXPECT_EQ(list->GetItemText(row.nRow, 3), row.pPalettes) << row.pName;
    }
    CPictureCtrl* pPreview = Ctl<CPictureCtrl>(dlg.get(), kPreview);
    // The row selected on opening is mine_grass, which has no picture.
    EXPECT_FALSE(pPreview->HasPicture());
    testing_support::SelectListRow(list, "mine_stone");
    EXPECT_TRUE(pPreview->HasPicture());
    EXPECT_TRUE(Enabled(kEditButton));
    EXPECT_TRUE(Enabled(kDeleteButton));

    ShowFamily(kKindAmbientSound);
    EXPECT_EQ(Rows(), Texts{"mine_wind"});
    EXPECT_EQ(Current(), "mine_wind");
    EXPECT_EQ(list->GetItemText(0, 2), "0");
    // The picture of mine_stone was showing until now, so this checks that a change of family
    // clears the preview as well as the rows.
    EXPECT_FALSE(pPreview->HasPicture());

    // Types of every world are listed with "(all)", and none can be deleted there.
    ShowFamily(kKindTexture);
    ShowAllWorlds();
    EXPECT_EQ(Rows(), (Texts{"bres_marble", "mine_grass", "mine_stone"}));
    for (int nRow = 0; nRow < list->GetItemCount(); ++nRow)
    {
        list->SetCurSel(nRow);
        EXPECT_TRUE(Enabled(kEditButton)) << nRow;
        EXPECT_FALSE(Enabled(kDeleteButton)) << nRow;
    }
}

TEST_F(ManageMapObjectTypesTest, AddAppendsATypeOfTheFamilyOnlyAfterOk)
{
    AddType(kKindBlock, "mine_rock", "Rock");
    Open();
    ShowFamily(kKindBlock);
    // Counts the whole table, not only this family, so a type added under a wrong kind would be
    // noticed too.
    const int nTypes = m_pGame->m_MapObjectTypes.GetCount();
    worldfiles_testing::WhenModal<CMapObjectTypeDlg>(
        [](CMapObjectTypeDlg* pDialog)
        {
            EXPECT_TRUE(pDialog->m_bNew);
            EXPECT_EQ(pDialog->m_pType->m_nKind, kKindBlock);
            EXPECT_NE(pDialog->m_pType->m_nTypeFlags & kTypeFlagPosFloor, 0);
            // The new type is handed to the dialog before it is in the table. After a cancel the
            // count and the rows must be as they were.
            pDialog->reject();
        });
    Press(kAddButton);
    EXPECT_EQ(m_pGame->m_MapObjectTypes.GetCount(), nTypes);
    EXPECT_EQ(Rows(), Texts{"mine_rock"});

    worldfiles_testing::WhenModal<CMapObjectTypeDlg>(
        [](CMapObjectTypeDlg* pDialog)
        {
            // The id has to be set before the dialog closes, as the type is found under it
            // afterwards.
            pDialog->m_pType->GetId().SetName("mine_boulder");
            pDialog->done(QDialog::Accepted);
        });
    Press(kAddButton);
    ASSERT_NE(m_pGame->m_MapObjectTypes.FindType("mine_boulder"), nullptr);
    EXPECT_EQ(m_pGame->m_MapObjectTypes.GetCount(), nTypes + 1);
    EXPECT_EQ(Rows(), (Texts{"mine_boulder", "mine_rock"}));
    // The new type is selected; its row is 0 because mine_boulder sorts before mine_rock.
    EXPECT_EQ(list->GetCurSel(), 0);
}

TEST_F(ManageMapObjectTypesTest, EditRunsTheTypeDialogInPlaceAndKeepsTheRow)
{
    AddType(kKindTexture, "mine_grass", "Grass");
    CMapObjectType* pSand = AddType(kKindTexture, "mine_sand", "Sand");
    Open();
    testing_support::SelectListRow(list, "mine_sand");
    worldfiles_testing::WhenModal<CMapObjectTypeDlg>(
        [pSand](CMapObjectTypeDlg* pDialog)
        {
            EXPECT_FALSE(pDialog->m_bNew);
            // Edit passes the table's own object and no working copy, unlike Add, so changes take
            // effect at once.
            EXPECT_EQ(pDialog->m_pType, pSand);
            // The name is a C heap string owned by the type, so the old one is freed and the new
            // one comes from strdup() to match.
            free(pSand->m_pName);
            pSand->m_pName = strdup("Dune");
            // Closed as rejected on purpose: the change is already in the object, and the row must
            // be refreshed whatever the dialog returns.
            pDialog->done(QDialog::Rejected);
        });
    Press(kEditButton);
    EXPECT_EQ(Current(), "mine_sand");
    EXPECT_EQ(list->GetItemText(1, 1), "Dune");
}

TEST_F(ManageMapObjectTypesTest, DeleteRefusesTypesInUseAndOtherwiseRemovesPicturesAndPalettes)
{
    CMapObjectType* pUsed = AddType(kKindTexture, "mine_floor", "Floor");
    // There are two kinds of use to detect: a map cell points straight at the type here, while the
    // torch below names its animation by id.
    Cell()->m_pFloor = pUsed;
    CMapObjectType* pAnimation = AddType(kKindTexture, "mine_flicker", "Flicker");
    CMapObjectType* pUser = AddType(kKindBlock, "mine_torch", "Torch");
    pUser->m_pAnimationId = strdup("mine_flicker");
    CMapObjectType* pStone = TextureWithPicture("mine_stone");
    Open();
    struct Case
    {
        const char* pRow;
        const char* pMessage;
    };
    for (const Case& c :
         {Case{"mine_floor", "This map object type is used on the map mine_map. You can't delete this."},
          Case{"mine_flicker",
               "This map object type is used by the map object type mine_torch. You can't delete this."}})
    {
        testing_support::SelectListRow(list, c.pRow);
        // The count is taken anew in each round. Exactly one further message means that the
        // refusal came alone, with no question before or after it.
        const size_t nBefore = m_responder->Messages().size();
        Press(kDeleteButton);
        ASSERT_EQ(m_responder->Messages().size(), nBefore + 1);
        EXPECT_EQ(m_responder->Texts().back(), c.pMessage);
        EXPECT_EQ(m_responder->Messages().back().kind, platform::MessageKind::Plain);
    }
    EXPECT_EQ(m_pGame->m_MapObjectTypes.FindType("mine_floor"), pUsed);
    EXPECT_EQ(m_pGame->m_MapObjectTypes.FindType("mine_flicker"), pAnimation);

    testing_support::SelectListRow(list, "mine_stone");
    // Applies to the next question only. The second press below gets the default answer, which
    // lets the deletion go ahead.
    m_responder->QueueAnswer(platform::MessageButton::No);
    Press(kDeleteButton);
    EXPECT_EQ(m_responder->Texts().back(), "Are you sure you want to delete this map object type?");
    EXPECT_EQ(m_responder->Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_EQ(m_pGame->m_MapObjectTypes.FindType("mine_stone"), pStone);
    Press(kDeleteButton);
    EXPECT_EQ(m_pGame->m_MapObjectTypes.FindType("mine_stone"), nullptr);
    // The picture and the palette go with the type that used them, so the catalogue keeps no
    // leftovers of it.
    EXPECT_EQ(m_pGame->m_PictureCatalog.FindPicture("mine_stone_pic"), nullptr);
    EXPECT_EQ(m_pGame->m_PictureCatalog.FindPalette("mine_stone_red"), nullptr);
    EXPECT_EQ(Rows(), (Texts{"mine_flicker", "mine_floor"}));
    EXPECT_EQ(list->GetCurSel(), 0);

    // Once nothing refers to it any more, it goes.
    Cell()->m_pFloor = nullptr;
    // The dialog has stayed open since the refusal, so this also shows that uses are searched for
    // on each press and not remembered from opening.
    testing_support::SelectListRow(list, "mine_floor");
    Press(kDeleteButton);
    EXPECT_EQ(m_pGame->m_MapObjectTypes.FindType("mine_floor"), nullptr);
}

TEST_F(ManageMapObjectTypesTest, PlayStandsStillWhileTheMenusManagerIsOpen)
{
    const uint32_t nTick = m_pGame->m_nTick;
    bool bPaused = false;
    worldfiles_testing::WhenModal<CManageMapObjectTypesDlg>(
        [this, &bPaused](CManageMapObjectTypesDlg* pDialog)
        {
            // Recorded while the dialog is up, and it also proves that the handler ran.
            bPaused = m_pFrame->m_bTestPaused;
            // Calls the frame's timer by hand, so that a tick would be counted here if play were
            // not paused.
            m_pFrame->OnTimer(0);
            pDialog->accept();
        });
    // The menu command returns only after the manager has closed, so the handler above has to be
    // in place first.
    m_pFrame->FindMenuItem(32791)->trigger();
    EXPECT_TRUE(bPaused);
    EXPECT_EQ(m_pGame->m_nTick, nTick) << "no game tick while the manager was open";
    // The pause must end with the dialog, or play would stay frozen afterwards.
    EXPECT_FALSE(m_pFrame->m_bTestPaused);
}

} // namespace
