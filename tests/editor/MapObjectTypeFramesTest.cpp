/*
 * Follows pictures and palettes through the frame list and palette panel of the map object type
 * dialog, from upload through finalizing and unfinalizing to removal or Cancel. The type holds
 * only names, while the data lives in the picture catalogue, so most tests check both sides. An
 * uploaded picture starts in a PAL form, finalizing turns it into another, and palettes can be
 * added only after that. Clicks that open a modal dialog return only when it closes, so the
 * WhenModal handler or the queued answer must be set up before the click.
 */
#include "editor/Image/PictureCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/FinalizePicturesDlg.h"
#include "editor/dialogs/common/PaletteDlg.h"
#include "editor/dialogs/mapobjects/ManageMapObjectTypesDlg.h"
#include "engine/base/Utilities.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tests/editor/MapObjectTypeFixture.h"
#include "tests/support/PictureFixtures.h"

#include <QLabel>

#include <cstdlib>
#include <fstream>

namespace
{

using namespace map_object_type_dlg;
using namespace mapobjecttype_testing;
using testing_support::Ctl;
using testing_support::ListRowTexts;

// The helpers look their controls up in the dialog that dlg holds at that moment. They therefore
// need a prior Open, and a pointer kept from them is stale after the next one.
class MapObjectTypeFramesTest : public MapObjectTypeFixture
{
protected:
    CXListCtrl* Frames() { return Ctl<CXListCtrl>(dlg.get(), kFrameList); }
    QPushButton* Button(int nId) { return Ctl<QPushButton>(dlg.get(), nId); }
    CPictureCatalog& Catalog() { return game()->m_PictureCatalog; }
    void FinalizeWithOk()
    {
        // Presses control 1, the OK button, once the finalize dialog is up; the click below
        // doesn't return before that.
        worldfiles_testing::WhenModal<CFinalizePicturesDlg>(
            [](CFinalizePicturesDlg* pDialog) { pDialog->GetDlgItem<QPushButton>(1)->click(); });
        Button(kFinalizeButton)->click();
    }
    // Add in the palette panel, the new palette named "Red" in its dialog.
    void AddRedPalette()
    {
        // The pictures must be finalized first, otherwise the Add button answers with a message
        // and no palette dialog opens. With the picture mywd_floor, the name "Red" yields the
        // palette id mywd_floorRed.
        worldfiles_testing::WhenModal<CPaletteDlg>(
            [](CPaletteDlg* pDialog)
            {
                pDialog->GetDlgItem<CEditBox>(1031)->setText("Red");
                pDialog->GetDlgItem<QPushButton>(1)->click();
            });
        Button(kAddPalette)->click();
    }
};

TEST_F(MapObjectTypeFramesTest, RowsAreLabelledByKind)
{
    // The first list holds only the leading labels, and nRows gives the full count.
    struct Case
    {
        int nKind;
        int nRows;
        Texts first;
    };
    // A mask's label is not its row number: row 2 is mask 004 and row 46 is mask 255. A star
    // doesn't settle what OK demands either, as a wall decoration with only slot 3 filled is
    // accepted although its front is starred.
    const Case cases[] = {
        {kKindTextureMask, 47, {"*mask 000", "*mask 001", "*mask 004", "*mask 005"}},
        {kKindDoorHigh, 3, {"*front", "back", "*side"}},
        {kKindWallDecor, 16, {"*front", "front1"}},
        {kKindCityWindow, 8, {"*front", "*side", "front/night1"}},
        {kKindSecretSwitch, 4, {"*front off", "*front on", "*side off", "*side on"}},
        {kKindStair, 3, {"frame", "*up", "*down"}},
        {kKindGroup, 0, {}},
        {kKindWallOfForce, 0, {}},
        {kKindAmbientSound, 0, {}},
    };
    for (const Case& c : cases)
    {
        Open(NewType(c.nKind), true);
        const Texts rows = ListRowTexts(Frames());
        // Has to be an ASSERT: with fewer rows than labels, the range built on the next line would
        // run past the end.
        ASSERT_EQ(static_cast<int>(rows.size()), c.nRows) << "kind " << c.nKind;
        EXPECT_EQ(Texts(rows.begin(), rows.begin() + c.first.size()), c.first) << "kind " << c.nKind;
    }
    // The last one, an ambient sound, has no pictures to set.
    EXPECT_FALSE(Button(kSetButton)->isEnabled());
    Open(NewType(kKindTextureMask), true);
    EXPECT_EQ(Frames()->GetItemText(46, 0), "*mask 255");
    // The dialog isn't shown here, so isVisible would be false for every control. isVisibleTo
    // tells whether the button itself is hidden.
    EXPECT_FALSE(Button(kFinalizeButton)->isVisibleTo(dlg.get()));
}

TEST_F(MapObjectTypeFramesTest, TextureTakesOnlyItsSizeThenFinalizesWithABasePalette)
{
    CMapObjectType* pType = NewType(kKindTexture);
    Open(pType, true);
    // Nothing is finalized yet, so this click only produces the message. Comparing the whole list
    // also shows that opening the dialog said nothing.
    Button(kAddPalette)->click();
    EXPECT_EQ(responder.Texts(), Texts{"The frame(s) must be finalized."});

    // With bTaken false no handler for the id prompt is set up, because a picture of the wrong
    // size is refused before an id is asked for.
    SetFrame(0, "small", 128, 128, false);
    EXPECT_EQ(pType->GetPictureName(0), nullptr);
    EXPECT_EQ(Frames()->GetItemText(0, 1), "-");

    // The proposed id joins the world's prefix and the file name, so floor.gif becomes mywd_floor.
    // Column 1 of the row shows that id and column 2 the form of the picture.
    SetFrame(0, "floor", 256, 256);
    ASSERT_STREQ(pType->GetPictureName(0), "mywd_floor");
    EXPECT_EQ(Frames()->GetItemText(0, 1), "mywd_floor");
    EXPECT_TRUE(Frames()->GetItemText(0, 2).startsWith("PAL")) << Frames()->GetItemText(0, 2).toStdString();
    EXPECT_TRUE(Button(kRemoveButton)->isEnabled());
    // A filled slot has to be emptied with Remove before another picture can be set.
    EXPECT_FALSE(Button(kSetButton)->isEnabled());
    EXPECT_EQ(Button(kFinalizeButton)->text(), "Finalize");

    Name("mywd_floor", "Floor");
    const size_t nBefore = responder.Texts().size();
    PressOk();
    ASSERT_EQ(responder.Texts().size(), nBefore + 1);
    EXPECT_EQ(responder.Texts().back(), "The picture(s) must be finalized.");

    // The catalogue keeps the picture under the same id but no longer in PAL form. While it is
    // finalized, neither Set nor Remove is available.
    FinalizeWithOk();
    EXPECT_TRUE(dlg->m_bFinalized);
    EXPECT_EQ(Button(kFinalizeButton)->text(), "Unfinalize");
    EXPECT_FALSE(Button(kSetButton)->isEnabled());
    EXPECT_FALSE(Button(kRemoveButton)->isEnabled());
    EXPECT_NE(PictureBlobTypeOf(Catalog().FindPicture("mywd_floor")->m_pData), kPictureKindPal);
    // Finalizing has given the type one palette entry, the base palette, which the panel lists as
    // "default".
    ASSERT_EQ(pType->GetCount(), 1);
    EXPECT_STREQ(pType->GetName(0), "");
    EXPECT_EQ(ListRowTexts(Ctl<CXListCtrl>(dlg.get(), kPaletteList)), Texts{"default"});
    EXPECT_TRUE(Button(kAddPalette)->isEnabled());

    // The base palette cannot be deleted; the panel says so.
    Ctl<CXListCtrl>(dlg.get(), kPaletteList)->SetCurSel(0);
    Button(kDeletePalette)->click();
    EXPECT_EQ(responder.Texts().back(), "The base palette cannot be deleted.");

    // This picture was uploaded in the same session, so its PAL data can be brought back and the
    // picture survives. The next test covers pictures that lack this data.
    Button(kFinalizeButton)->click();
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(PictureBlobTypeOf(Catalog().FindPicture("mywd_floor")->m_pData), kPictureKindPal);
    EXPECT_TRUE(Button(kRemoveButton)->isEnabled());
}

TEST_F(MapObjectTypeFramesTest, FinalizedPicturesWithoutSourcesAreDeletedOnUnfinalize)
{
    // TableType puts the type into the collection, so the fixture doesn't delete it. Its two slots
    // are then pointed at pictures that belong to another world's type.
    CMapObjectType* pType = TableType(kKindTrap, "mywd_trap");
    CMapObjectType* pKit = Types().FindType("bres_trap");
    ASSERT_NE(pKit, nullptr);
    // Pictures read from a world file have no data as uploaded.
    for (int nSlot = 0; nSlot < 2; ++nSlot)
    {
        ASSERT_NE(Catalog().FindPicture(pKit->GetPictureName(nSlot)), nullptr);
        pType->SetPictureName(nSlot, pKit->GetPictureName(nSlot));
    }
    // Copied before the click, so that the comparisons afterwards don't depend on a pointer into
    // data that unfinalizing may touch.
    const std::string first = pKit->GetPictureName(0);
    Open(pType, false);
    // Agrees to the deletion question, which is asked and answered inside the click.
    responder.QueueAnswer(platform::MessageButton::Yes);
    Button(kFinalizeButton)->click();
    EXPECT_EQ(responder.Texts().back(),
              "The picture(s) cannot be unfinalized.They must be deleted, so you can upload them again.");
    // Another world's pictures stay, and its type still shows them.
    EXPECT_NE(Catalog().FindPicture(first.c_str()), nullptr);
    EXPECT_EQ(pKit->GetPictureName(0), first);
    // The slots are cleared, not dropped: both rows remain and can take new uploads.
    EXPECT_EQ(pType->GetPictureSlotCount(), 2);
    EXPECT_EQ(pType->CountPictures(), 0);
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(ListRowTexts(Frames()), (Texts{"*pic", "*trap"}));
}

TEST_F(MapObjectTypeFramesTest, UnfinalizeKeepsPicturesThatAnotherTypeShows)
{
    // Two pictures of this world as read from a world file: one shown by another type as well.
    const CPicture* pSource = Catalog().FindPicture(Types().FindType("bres_trap")->GetPictureName(0));
    ASSERT_NE(pSource, nullptr);
    for (const char* pId : {"mywd_shared", "mywd_own"})
    {
        // Each of the two pictures gets a buffer of its own, filled from the same source.
        uint8_t* pData = static_cast<uint8_t*>(MemAlloc(pSource->m_nDataSize));
        MemCopy(pData, pSource->m_pData, pSource->m_nDataSize);
        CPicture* pPicture = Catalog().AddPicture(pData, pSource->m_nDataSize, pId);
        ASSERT_NE(pPicture, nullptr);
        // Dropping the raw copy puts the picture in the state of one read from a world file, which
        // can't be unfinalized. The pointer is set to null so that the freed block isn't used or
        // freed again.
        std::free(pPicture->m_pRawCopy);
        pPicture->m_pRawCopy = nullptr;
    }
    CMapObjectType* pType = TableType(kKindTrap, "mywd_trap");
    pType->SetPictureName(0, "mywd_shared");
    pType->SetPictureName(1, "mywd_own");
    // Only mywd_shared is shown here as well, which makes it the one picture that must outlive the
    // click.
    CMapObjectType* pOther = TableType(kKindTrap, "mywd_trap2");
    pOther->SetPictureName(0, "mywd_shared");
    Open(pType, false);
    responder.QueueAnswer(platform::MessageButton::Yes);
    Button(kFinalizeButton)->click();
    // Both slots of the opened type are emptied, but deletion is decided picture by picture:
    // mywd_own goes, while mywd_shared stays for the other type.
    EXPECT_EQ(pType->CountPictures(), 0);
    EXPECT_EQ(Catalog().FindPicture("mywd_own"), nullptr);
    EXPECT_NE(Catalog().FindPicture("mywd_shared"), nullptr);
    EXPECT_STREQ(pOther->GetPictureName(0), "mywd_shared");
}

TEST_F(MapObjectTypeFramesTest, AnimationFramesAreAppendedAndRemovedFramesKeepTheirRows)
{
    // This kind starts without slots, so there is no row to select. SetFrame gets -1 and the
    // button appends.
    CMapObjectType* pType = NewType(kKindWallOfForce);
    Open(pType, true);
    EXPECT_EQ(Button(kSetButton)->text(), "Add");
    SetFrame(-1, "force1", 40, 60);
    SetFrame(-1, "force2", 40, 60);
    ASSERT_EQ(pType->GetPictureSlotCount(), 2);
    EXPECT_EQ(ListRowTexts(Frames()), (Texts{"fr 1", "fr 2"}));
    Frames()->SetCurSel(1);
    // No answer is queued, and the removal still goes through after the question.
    Button(kRemoveButton)->click();
    EXPECT_EQ(responder.Texts().back(), "Do you really want to remove this picture?");
    EXPECT_EQ(pType->GetPictureName(1), nullptr);
    EXPECT_EQ(Frames()->GetItemText(1, 1), "-");
    // The gap at row 1 isn't filled again. The new picture goes to slot 2 and becomes "fr 3", so
    // the frames after a removed one don't shift.
    SetFrame(-1, "force3", 40, 60);
    EXPECT_EQ(ListRowTexts(Frames()), (Texts{"fr 1", "fr 2", "fr 3"}));
    EXPECT_STREQ(pType->GetPictureName(2), "mywd_force3");
    EXPECT_EQ(Catalog().FindPicture("mywd_force2"), nullptr);
}

TEST_F(MapObjectTypeFramesTest, MasksLoadAllAtOnceAndDeleteAllAtOnce)
{
    std::string files;
    for (int i = 0; i < 47; ++i)
    {
        // Written in descending order, m46 first and m00 last, so slot 0 can hold m00 only if the
        // dialog sorts the chosen files by name. The two-digit padding makes name order and number
        // order agree.
        const std::string name = QString::asprintf("m%02d.bmp", 46 - i).toStdString();
        const std::vector<uint8_t> bmp = testing_support::OneBitBmp(128, 128);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the dialog reads it.
        std::ofstream(testing_support::DataPath(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        // Several files are entered as quoted names separated by spaces, the form the file dialog
        // takes for a multiple choice.
        files += "\"" + name + "\" ";
    }
    CMapObjectType* pType = NewType(kKindTextureMask);
    Open(pType, true);
    // No handler for the id prompt is needed, since loading all the files takes the ids from their
    // names.
    worldfiles_testing::WhenModal<QFileDialog>(
        [files](QFileDialog* pFiles)
        { testing_support::ChooseFiles(pFiles, QString::fromStdString(files)); });
    Button(kSetButton)->click();
    EXPECT_EQ(responder.Texts().back(), "Do you want to load them all?");
    ASSERT_EQ(pType->CountPictures(), 47);
    EXPECT_STREQ(pType->GetPictureName(0), "mywd_m00");
    EXPECT_STREQ(pType->GetPictureName(46), "mywd_m46");
    EXPECT_EQ(Frames()->GetItemText(1, 1), "mywd_m01");

    // No to deleting them all removes the selected one only.
    Frames()->SetCurSel(3);
    // Only the first question, about deleting all, is answered with No. The dialog then asks about
    // the selected picture alone, and that one is removed.
    responder.QueueAnswer(platform::MessageButton::No);
    Button(kRemoveButton)->click();
    EXPECT_EQ(responder.Texts().back(), "Do you really want to remove this picture?");
    EXPECT_EQ(pType->CountPictures(), 46);
    EXPECT_EQ(pType->GetPictureName(3), nullptr);
    Name("mywd_mask", "Mask");
    PressOk();
    EXPECT_EQ(responder.Texts().back(), "You need to set all 47 frames.");

    worldfiles_testing::WhenModal<QFileDialog>(
        [](QFileDialog* pFiles)
        {
            // A single file does bring up the id prompt. Its handler is set up inside the file
            // dialog's handler, because the prompt appears only after a file is chosen.
            worldfiles_testing::WhenModal<CIdDlg>([](CIdDlg* pPrompt) { pPrompt->accept(); });
            testing_support::ChooseFiles(pFiles, "\"m03.bmp\"");
        });
    // Row 3 is still selected, so the picture goes back into the gap.
    Button(kSetButton)->click();
    EXPECT_STREQ(pType->GetPictureName(3), "mywd_m03");
    // This time the question about all of them isn't declined, so every mask goes at once. The 47
    // slots remain, and the pictures leave the catalogue too.
    Button(kRemoveButton)->click();
    EXPECT_EQ(responder.Texts().back(), "Do you want to delete them all?");
    EXPECT_EQ(pType->CountPictures(), 0);
    EXPECT_EQ(pType->GetPictureSlotCount(), 47);
    EXPECT_EQ(Catalog().FindPicture("mywd_m05"), nullptr);
}

TEST_F(MapObjectTypeFramesTest, PaletteOfAnotherWorldIsRefusedBeforeTheFinalizeCheck)
{
    CMapObjectType* pType = NewType(kKindTexture);
    // Row 0 of the panel is the base palette and row 1 a palette with another world's prefix.
    pType->AddName("");
    pType->AddName("bres_tilesblue");
    Open(pType, true);
    CXListCtrl* pPalettes = Ctl<CXListCtrl>(dlg.get(), kPaletteList);
    ASSERT_EQ(pPalettes->GetItemCount(), 2);
    pPalettes->SetCurSel(1);
    // The four clicks match the four messages below in order. On row 1, Edit and Delete are
    // refused because of the other world, although the frames aren't finalized either. Clone on
    // that row gets as far as the finalize check, as does Edit on row 0.
    Button(kEditPalette)->click();
    Button(kDeletePalette)->click();
    Button(kClonePalette)->click();
    pPalettes->SetCurSel(0);
    Button(kEditPalette)->click();
    EXPECT_EQ(responder.Texts(), (Texts{"You can't modify a palette defined in another world.",
                                        "You can't delete a palette defined in another world.",
                                        "Frame(s) must be finalized.", "Frame(s) must be finalized."}));
}

TEST_F(MapObjectTypeFramesTest, MasksStoredBeforeAFailedImportAreKeptInTheirSlots)
{
    // The last file has the wrong size, 64 instead of 128, and makes the import fail part of the
    // way through.
    for (auto [pName, nSize] : {std::pair{"a0.bmp", 128}, std::pair{"a1.bmp", 128}, std::pair{"a2.bmp", 64}})
    {
        const std::vector<uint8_t> bmp = testing_support::OneBitBmp(nSize, nSize);
        std::ofstream(testing_support::DataPath(pName), std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    }
    CMapObjectType* pType = NewType(kKindTextureMask);
    Open(pType, true);
    // Chosen with the bad file first. Sorting by name puts it last, so a0 and a1 are already
    // stored in slots 0 and 1 when a2 fails, and the failure doesn't take them back.
    worldfiles_testing::WhenModal<QFileDialog>(
        [](QFileDialog* pFiles)
        { testing_support::ChooseFiles(pFiles, "\"a2.bmp\" \"a0.bmp\" \"a1.bmp\""); });
    Button(kSetButton)->click();
    EXPECT_STREQ(pType->GetPictureName(0), "mywd_a0");
    EXPECT_STREQ(pType->GetPictureName(1), "mywd_a1");
    EXPECT_EQ(pType->CountPictures(), 2);
    EXPECT_EQ(Catalog().FindPicture("mywd_a2"), nullptr);
}

// Unfinalized pictures keep the record's palettes, made for the shared codebook; the preview shows such a
// palette's frame in its own colours until the pictures are finalized again.
TEST_F(MapObjectTypeFramesTest, PalettesOfFinalizedFramesStayShownAfterUnfinalize)
{
    Open(NewType(kKindTexture), true);
    SetFrame(0, "floor", 256, 256);
    FinalizeWithOk();
    AddRedPalette();
    // A palette just added becomes the selected one.
    ASSERT_STREQ(dlg->GetSelected(), "mywd_floorRed");
    // A frame has to be selected for the preview to have something to draw.
    Frames()->SetCurSel(0);
    Button(kFinalizeButton)->click();
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_STREQ(dlg->GetSelected(), "mywd_floorRed");
    EXPECT_TRUE(Ctl<CPictureCtrl>(dlg.get(), kPreview)->HasPicture());
}

// A type finalized, given a palette and unfinalized, then cancelled: Cancel closes and puts back the
// finalized picture and its palette, which the side panel shows.
TEST_F(MapObjectTypeFramesTest, CancelAfterUnfinalizePutsBackThePictureAndPaletteTheSidePanelShows)
{
    CMapObjectType* pType = Types().CreateType(kKindTexture, true);
    // Until OK has accepted the type, the fixture must delete it, even if an ASSERT ends the test
    // early.
    m_created.push_back(pType);
    Open(pType, true);
    SetFrame(0, "floor", 256, 256);
    FinalizeWithOk();
    AddRedPalette();
    Name("mywd_floor", "Floor");
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // The collection takes the type over on the next line. Left in m_created, it would be deleted
    // a second time in TearDown.
    m_created.pop_back();
    Types().AddType(pType);

    Open(pType, false);
    Frames()->SetCurSel(0);
    Button(kFinalizeButton)->click();
    ASSERT_FALSE(dlg->m_bFinalized);
    dlg->show();
    // Cancel must close without a question, even though a finalized picture has been undone, so
    // the number of messages may not grow.
    const size_t nSaid = responder.Texts().size();
    dlg->reject();
    EXPECT_EQ(responder.Texts().size(), nSaid) << "Cancel asked for something";
    EXPECT_FALSE(dlg->isVisible());
    dlg.reset();
    CPalette* pRed = Catalog().FindPalette("mywd_floorRed");
    ASSERT_NE(pRed, nullptr);
    // The click on Unfinalize had turned the picture back to its uploaded form; Cancel has to
    // restore the finalized data under the same id.
    EXPECT_EQ(PictureBlobTypeOf(Catalog().FindPicture("mywd_floor")->m_pData), kPictureKindVq8)
        << "not the finalized picture";

    auto* pMap = new CMapArea;
    pMap->SetGame(game());
    pMap->m_pWorld = frame->m_pWorld;
    pMap->Create("mywd_cave", "Cave", false);
    frame->m_pWorld->AddMap(pMap);
    frame->SetActiveMap(pMap, false);
    frame->OnLevel2();
    // Uses the palette found in the catalogue after Cancel, so the preview shows whether the
    // restored picture and palette still work together outside the dialog.
    frame->SelectTypeOfPart(pType, pRed, nullptr, -1);
    EXPECT_EQ(frame->GetSelectedPalette(), pRed);
    EXPECT_FALSE(frame->m_preview->pixmap().isNull());
}

// A new type given a palette and emptied again, then cancelled in the manager's Add, leaves no palette in
// the catalogue nor in the saved world.
TEST_F(MapObjectTypeFramesTest, CancelledNewTypeTakesItsPalettesAlong)
{
    CManageMapObjectTypesDlg manager(frame.get());
    manager.OnInitDialog();
    // Taken before Add, so that a cancelled type left in the collection would show up as one too
    // many.
    const int nTypes = Types().GetCount();
    worldfiles_testing::WhenModal<CMapObjectTypeDlg>(
        [this](CMapObjectTypeDlg* pDialog)
        {
            // This is only a loan. The pointer must be released before the handler ends, or the
            // fixture would delete a dialog that the manager still owns.
            dlg.reset(pDialog); // the helpers act on it; the manager owns it
            SetFrame(0, "floor", 256, 256);
            FinalizeWithOk();
            AddRedPalette();
            EXPECT_NE(Catalog().FindPalette("mywd_floorRed"), nullptr);
            // Unfinalizing comes first because Remove is disabled while the pictures are
            // finalized. At Cancel the type then has no picture left, but the palette made for it
            // still has to be found and deleted.
            Button(kFinalizeButton)->click();
            Frames()->SetCurSel(0);
            Button(kRemoveButton)->click();
            EXPECT_EQ(pDialog->m_pType->CountPictures(), 0);
            pDialog->reject();
            EXPECT_EQ(pDialog->result(), QDialog::Rejected);
            (void)dlg.release();
        });
    // Runs the whole handler above before it returns; the reject in it is what closes the dialog.
    Ctl<QPushButton>(&manager, manage_map_object_types_dlg::kAddButton)->click();
    EXPECT_EQ(Types().GetCount(), nTypes);
    EXPECT_EQ(Catalog().FindPicture("mywd_floor"), nullptr);
    EXPECT_EQ(Catalog().FindPalette("mywd_floorRed"), nullptr);
    // Reading the saved world back shows that the palette wasn't written to it, which the
    // catalogue in memory can't tell.
    SaveAndReload();
    EXPECT_EQ(Catalog().FindPalette("mywd_floorRed"), nullptr);
}

} // namespace
