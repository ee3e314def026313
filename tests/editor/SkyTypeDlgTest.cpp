/*
 * Checks the dialog that edits one sky type and the manager that lists them. The dialog writes
 * settings into the sky type as they change, so Cancel has to put back settings and picture, while
 * OK keeps them. A picture is uploaded at 760 x 110 and then finalized, which encodes it; OK is
 * refused before that, and deletion needs an unfinalize first. TableSky, Open, Choose and Finalize
 * prepare a case and drive the controls. Answers to a modal dialog are handed to WhenModal before
 * the click that opens it, because that click waits until the dialog closes.
 */
#include "editor/dialogs/media/SkyTypeDlg.h"
#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/FinalizePicturesDlg.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/SkyTypeTable.h"
#include "tests/editor/ObjectPicturesFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace sky_type_dlg;
using testing_support::Ctl;
using Texts = std::vector<std::string>;

class SkyTypeDlgTest : public testing_support::ObjectPicturesFixture
{
protected:
    // Both dialogs were built on the fixture's frame, so they go first, before the base class
    // tears down.
    void TearDown() override
    {
        dlg.reset();
        manager.reset();
        ObjectPicturesFixture::TearDown();
    }

    // A sky type of the current world in the table, with a stored 760 x 110 picture as its id: finalized
    // (VQ-encoded) unless the mode says palettized.
    CSkyType* TableSky(const char* pName, int nVqMode = 1)
    {
        // The sky type takes the picture's full id, world prefix included, so clouds becomes
        // mywd_clouds. The caller keeps using the pointer after Add, as the table holds this very
        // object.
        CSkyType* pSky = new CSkyType;
        pSky->GetId().SetName(StorePicture(pName, kPictureWidth, kPictureHeight, nVqMode).c_str());
        game()->m_skyTypes.Add(pSky);
        return pSky;
    }

    void Open(CSkyType* pSky, bool bNew)
    {
        // The new dialog is built before the assignment destroys the old one. Control pointers
        // fetched from the old dialog are dead afterwards.
        dlg = std::make_unique<CSkyTypeDlg>(frame.get(), pSky, bNew);
        dlg->OnInitDialog();
    }

    QPushButton* Button(int nId) { return Ctl<QPushButton>(dlg.get(), nId); }
    void Choose(int nId, uintptr_t nData)
    {
        QComboBox* pCombo = Ctl<QComboBox>(dlg.get(), nId);
        // findData gives -1 for a value without an entry, which clears the selection.
        // setCurrentIndex works on a disabled combo as well.
        pCombo->setCurrentIndex(pCombo->findData(QVariant::fromValue<quintptr>(nData)));
    }
    static Texts ComboTexts(const QComboBox* pCombo)
    {
        Texts texts;
        for (int i = 0; i < pCombo->count(); ++i)
            texts.push_back(pCombo->itemText(i).toStdString());
        return texts;
    }
    void Finalize()
    {
        // Button 1 of the finalize dialog is pressed from inside its modal loop; the click below
        // starts that loop.
        worldfiles_testing::WhenModal<CFinalizePicturesDlg>(
            [](CFinalizePicturesDlg* pDialog) { pDialog->GetDlgItem<QPushButton>(1)->click(); });
        Button(kFinalizeButton)->click();
    }

    std::unique_ptr<CSkyTypeDlg> dlg;
    std::unique_ptr<CManageSkyTypesDlg> manager;
};

TEST_F(SkyTypeDlgTest, EachControlIdStandsOnce)
{
    CSkyType sky;
    CSkyTypeDlg edit(frame.get(), &sky, true);
    // An id used twice would leave it open which widget a lookup by id gets.
    for (int nId : {1308, 1309, 1439, 1437, 3, 1438, 1585, 1059, 1303, 1304, 1305, 1306, 1307, 1, 2})
        EXPECT_EQ(edit.findChildren<QWidget*>(QString::number(nId)).size(), 1) << nId;
    CManageSkyTypesDlg manage(frame.get());
    for (int nId : {1095, 1310, 1311, 1312, 1313, 1})
        EXPECT_EQ(manage.findChildren<QWidget*>(QString::number(nId)).size(), 1) << nId;
}

TEST_F(SkyTypeDlgTest, FogColourShowsWidenedChannelsInTextAndSwatch)
{
    struct Case
    {
        uint16_t nFog;
        const char* pText;
        uint32_t nSwatch;
    };
    // A 5-bit channel is widened by 8 and the 6-bit green by 4, with the low bits left at zero.
    // 0xA534 holds 20, 41 and 20, which gives 160, 164 and 160, or A0A4A0; full white therefore
    // reads F8FCF8.
    const Case cases[] = {{0xA534, "A0A4A0", 0xA0A4A0}, {0xFFFF, "F8FCF8", 0xF8FCF8},
                          {0x0000, "000000", 0x000000}, {0xF800, "F80000", 0xF80000},
                          {0x07E0, "00FC00", 0x00FC00}, {0x001F, "0000F8", 0x0000F8}};
    CSkyType sky;
    for (const Case& c : cases)
    {
        sky.m_nFogColor = c.nFog;
        Open(&sky, true);
        EXPECT_EQ(Ctl<QLabel>(dlg.get(), kFogText)->text().toStdString(), c.pText);
        EXPECT_EQ(Ctl<CColorSwatch>(dlg.get(), kFogSwatch)->m_crColor, c.nSwatch) << c.pText;
    }
}

TEST_F(SkyTypeDlgTest, CombosOfferTheirEntriesAndUnknownValuesFallBackToTheFirst)
{
    CSkyType sky;
    // None of the three values has an entry: 55 lies between 50% and 60%, the others beyond the
    // end of their lists.
    sky.m_nDayKind = 9;
    sky.m_nCloud = 150;
    sky.m_nViewDistance = 55;
    Open(&sky, true);
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Edit sky type");
    EXPECT_EQ(ComboTexts(Ctl<QComboBox>(dlg.get(), kKindCombo)),
              (Texts{"daylight", "night", "morning/evening", "special"}));
    const Texts clouds = ComboTexts(Ctl<QComboBox>(dlg.get(), kCloudCombo));
    ASSERT_EQ(clouds.size(), 101u);
    EXPECT_EQ(clouds[0], "0 (clear)");
    EXPECT_EQ(clouds[1], "1");
    EXPECT_EQ(clouds[100], "100 (cloudy)");
    const Texts distances = ComboTexts(Ctl<QComboBox>(dlg.get(), kViewDistanceCombo));
    EXPECT_EQ(distances, (Texts{"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"}));
    // The kind and the cloud take the entry shown at once; the view distance waits for a choice.
    EXPECT_EQ(sky.m_nDayKind, kSkyDaylight);
    EXPECT_EQ(sky.m_nCloud, 0);
    EXPECT_EQ(Ctl<QComboBox>(dlg.get(), kViewDistanceCombo)->currentText(), "10%");
    EXPECT_EQ(sky.m_nViewDistance, 55);
}

TEST_F(SkyTypeDlgTest, SettingsAreWrittenAsTheyChangeAndCancelGivesThemBack)
{
    CSkyType* pSky = TableSky("clouds");
    Open(pSky, false);
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kPictureIdEdit)->text(), "mywd_clouds");
    EXPECT_TRUE(Ctl<CEditBox>(dlg.get(), kInfoEdit)->text().endsWith("760x110"));
    EXPECT_FALSE(Ctl<CEditBox>(dlg.get(), kPictureIdEdit)->isEnabled());
    EXPECT_TRUE(Ctl<CPictureCtrl>(dlg.get(), kPreview)->HasPicture());
    // The four changes are checked in the sky type before a button is pressed, which leaves Cancel
    // something to undo.
    Choose(kKindCombo, kSkySpecial);
    Choose(kCloudCombo, 42);
    Choose(kViewDistanceCombo, 70);
    Ctl<QCheckBox>(dlg.get(), kScrollCheck)->click();
    EXPECT_EQ(pSky->m_nDayKind, kSkySpecial);
    EXPECT_EQ(pSky->m_nCloud, 42);
    EXPECT_EQ(pSky->m_nViewDistance, 70);
    EXPECT_EQ(pSky->m_nScroll, 1);
    dlg->reject();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    // These are the values a new CSkyType starts with: daylight, no cloud, full view distance, no
    // scrolling.
    EXPECT_EQ(pSky->m_nDayKind, kSkyDaylight);
    EXPECT_EQ(pSky->m_nCloud, 0);
    EXPECT_EQ(pSky->m_nViewDistance, 100);
    EXPECT_EQ(pSky->m_nScroll, 0);
    EXPECT_STREQ(pSky->GetId().GetName(), "mywd_clouds");

    Open(pSky, false);
    Ctl<QCheckBox>(dlg.get(), kScrollCheck)->click();
    EXPECT_EQ(pSky->m_nScroll, 1);
    Button(1)->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(pSky->m_nScroll, 1);
}

TEST_F(SkyTypeDlgTest, ChosenFogColourIsRoundedToRgb565)
{
    struct Case
    {
        QColor chosen;
        uint16_t nStored;
        const char* pText;
    };
    // Rounded to the nearest step: red 7 becomes the first 5-bit step, where cutting the low bits would
    // give black; A0 (160) is nearer to 19 steps than to 20.
    const Case cases[] = {{QColor(0xA0, 0xA4, 0xA0), 0x9D33, "98A498"},
                          {QColor(255, 255, 255), 0xFFFF, "F8FCF8"},
                          {QColor(7, 0, 0), 0x0800, "080000"}};
    CSkyType* pSky = TableSky("fog");
    for (const Case& c : cases)
    {
        // From the second case on, the dialog opens on the colour stored by the case before.
        Open(pSky, false);
        const QColor chosen = c.chosen;
        worldfiles_testing::WhenModal<QColorDialog>(
            [chosen](QColorDialog* pColors)
            {
                pColors->setCurrentColor(chosen);
                pColors->accept();
            });
        Ctl<QPushButton>(dlg.get(), kFogSelectButton)->click();
        // Red 0xA0 is 160 * 31 / 255 = 19.45, stored as 19 and shown as 19 * 8 = 152, or 0x98.
        // Green 0xA4 is 164 * 63 / 255 = 40.52, stored as 41 and shown as 0xA4 again. With blue
        // like red this packs to 0x9D33.
        EXPECT_EQ(pSky->m_nFogColor, c.nStored) << c.pText;
        EXPECT_EQ(Ctl<QLabel>(dlg.get(), kFogText)->text().toStdString(), c.pText);
    }
    worldfiles_testing::WhenModal<QColorDialog>([](QColorDialog* pColors) { pColors->reject(); });
    Ctl<QPushButton>(dlg.get(), kFogSelectButton)->click();
    // Still the colour of the last case: a cancelled choice stores nothing.
    EXPECT_EQ(pSky->m_nFogColor, 0x0800);

    // OK on the colour the dialog started at keeps the stored value instead of drifting a step.
    pSky->m_nFogColor = 0xA534;
    Open(pSky, false);
    worldfiles_testing::WhenModal<QColorDialog>([](QColorDialog* pColors) { pColors->accept(); });
    Ctl<QPushButton>(dlg.get(), kFogSelectButton)->click();
    // 0xA534 shows as A0A4A0, and rounding that colour would give 0x9D33, as in the first case
    // above. So an unchanged colour must not be converted and stored again.
    EXPECT_EQ(pSky->m_nFogColor, 0xA534);
    EXPECT_EQ(Ctl<QLabel>(dlg.get(), kFogText)->text().toStdString(), "A0A4A0");
}

TEST_F(SkyTypeDlgTest, NewSkyTypeNeedsAFinalizedPictureAndCancelTakesItsUploadAway)
{
    CSkyType sky;
    Open(&sky, true);
    // Shown without a modal loop, so isVisible can tell whether a click closed the dialog.
    dlg->show();
    QPushButton* pSet = Button(kSetButton);
    QPushButton* pDelete = Button(kDeleteButton);
    QPushButton* pFinalize = Button(kFinalizeButton);
    EXPECT_TRUE(pSet->isEnabled());
    EXPECT_FALSE(pDelete->isEnabled());
    EXPECT_FALSE(pFinalize->isEnabled());
    // With no picture at all, OK is refused with the same message as for an upload that is not
    // finalized.
    Button(1)->click();
    EXPECT_EQ(responder.Texts(), Texts{"The picture must be finalized."});
    EXPECT_TRUE(dlg->isVisible());

    // Only a picture of exactly 760 x 110 is taken.
    UploadThrough(pSet, "small", 640, 110, false);
    EXPECT_TRUE(sky.GetId().IsEmpty());
    EXPECT_EQ(responder.Texts().back(), "The picture must be exactly 760x110.");
    UploadThrough(pSet, "storm", kPictureWidth, kPictureHeight, true);
    ASSERT_STREQ(sky.GetId().GetName(), "mywd_storm");
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kPictureIdEdit)->text(), "mywd_storm");
    EXPECT_FALSE(dlg->m_bFinalized);
    // One picture at a time: it has to be deleted before another can be set.
    EXPECT_FALSE(pSet->isEnabled());
    EXPECT_TRUE(pDelete->isEnabled());
    EXPECT_EQ(pFinalize->text(), "Finalize");

    // Ok waits for the finalize; Cancel closes at once and the upload goes.
    const size_t nBefore = responder.Texts().size();
    Button(1)->click();
    EXPECT_EQ(responder.Texts().size(), nBefore + 1);
    EXPECT_EQ(responder.Texts().back(), "The picture must be finalized.");
    EXPECT_TRUE(dlg->isVisible());
    Button(2)->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    // The count has not moved, so Cancel asked no question.
    EXPECT_EQ(responder.Texts().size(), nBefore + 1);
    EXPECT_TRUE(sky.GetId().IsEmpty());
    // With the upload gone from the catalogue, the next dialog can store a picture under the same
    // name.
    EXPECT_EQ(game()->m_PictureCatalog.FindPicture("mywd_storm"), nullptr);

    Open(&sky, true);
    dlg->show();
    UploadThrough(Button(kSetButton), "storm", kPictureWidth, kPictureHeight, true);
    Finalize();
    EXPECT_TRUE(dlg->m_bFinalized);
    EXPECT_EQ(Button(kFinalizeButton)->text(), "Unfinalize");
    // A finalized picture cannot be deleted directly; after the unfinalize further down the button
    // is enabled.
    EXPECT_FALSE(Button(kDeleteButton)->isEnabled());
    EXPECT_NE(PictureBlobTypeOf(game()->m_PictureCatalog.FindPicture("mywd_storm")->m_pData),
              kPictureKindPal);
    Button(1)->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(sky.GetId().GetName(), "mywd_storm");

    // Opened again, the picture goes back to its upload and is deleted; Cancel gives it back finalized.
    Open(&sky, false);
    dlg->show();
    // Fetched again, because Open has replaced the dialog the old pointers belonged to.
    pDelete = Button(kDeleteButton);
    pFinalize = Button(kFinalizeButton);
    EXPECT_TRUE(dlg->m_bFinalized);
    pFinalize->click();
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(PictureBlobTypeOf(game()->m_PictureCatalog.FindPicture("mywd_storm")->m_pData),
              kPictureKindPal);
    ASSERT_TRUE(pDelete->isEnabled());
    // The queued No covers the first click only. The second gets the responder's own answer, which
    // lets the deletion through.
    responder.QueueAnswer(platform::MessageButton::No);
    pDelete->click();
    EXPECT_STREQ(sky.GetId().GetName(), "mywd_storm");
    pDelete->click();
    EXPECT_EQ(responder.Texts().back(), "Are you sure you want to delete this picture?");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_TRUE(sky.GetId().IsEmpty());
    EXPECT_EQ(game()->m_PictureCatalog.FindPicture("mywd_storm"), nullptr);
    EXPECT_FALSE(Ctl<CPictureCtrl>(dlg.get(), kPreview)->HasPicture());
    EXPECT_TRUE(Button(kSetButton)->isEnabled());
    Button(2)->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_STREQ(sky.GetId().GetName(), "mywd_storm");
    // The deletion had removed the catalogue entry, so Cancel has to restore the picture along
    // with the id, and in its encoded form.
    ASSERT_NE(game()->m_PictureCatalog.FindPicture("mywd_storm"), nullptr);
    EXPECT_NE(PictureBlobTypeOf(game()->m_PictureCatalog.FindPicture("mywd_storm")->m_pData),
              kPictureKindPal);
}

// Cancel and Escape after Unfinalize close the dialog at once and give the sky type back as it was when the
// dialog opened: its finalized picture and its settings. The world saves.
TEST_F(SkyTypeDlgTest, CancelAfterUnfinalizeGivesBackTheFinalizedPictureAndTheWorldSaves)
{
    CSkyType* pSky = TableSky("storm");
    const CPicture* pPicture = game()->m_PictureCatalog.FindPicture("mywd_storm");
    ASSERT_NE(pPicture, nullptr);
    // A copy of the bytes, since unfinalizing changes what the catalogue holds and the comparison
    // below needs the data from before.
    const std::vector<uint8_t> finalized(pPicture->m_pData, pPicture->m_pData + pPicture->m_nDataSize);
    manager = std::make_unique<CManageSkyTypesDlg>(frame.get());
    manager->OnInitDialog();
    CXListCtrl* pList = Ctl<CXListCtrl>(manager.get(), kList);
    ASSERT_EQ(pList->GetItemCount(), 1);
    for (const bool bEscape : {false, true})
    {
        pList->SetCurSel(0);
        bool bUnfinalized = false;
        // The captures by reference hold: the callback runs inside the click on the edit button
        // below, while these locals still exist.
        worldfiles_testing::WhenModal<CSkyTypeDlg>(
            [&](CSkyTypeDlg* pDialog)
            {
                pDialog->GetDlgItem<QPushButton>(kFinalizeButton)->click();
                // Recorded here and checked after the dialog has closed; without it the test could
                // pass although nothing was unfinalized.
                bUnfinalized = !pDialog->m_bFinalized;
                QComboBox* pCloud = pDialog->GetDlgItem<QComboBox>(kCloudCombo);
                // A changed setting goes along, so the restore has to cover more than the picture.
                pCloud->setCurrentIndex(pCloud->findData(QVariant::fromValue<quintptr>(70)));
                if (bEscape)
                {
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(pDialog, &escape);
                }
                else
                    pDialog->GetDlgItem<QPushButton>(2)->click();
            });
        Ctl<QPushButton>(manager.get(), kEditButton)->click();
        EXPECT_TRUE(bUnfinalized) << bEscape;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << bEscape;
        // front() is evaluated only when the check fails, and then the list holds at least one
        // text.
        EXPECT_TRUE(responder.Texts().empty()) << responder.Texts().front();
        EXPECT_EQ(pSky->m_nCloud, 0) << bEscape;
        EXPECT_EQ(pList->GetItemText(0, 2), "0");
        // Looked up again, because the entry may have been replaced since the dialog opened.
        pPicture = game()->m_PictureCatalog.FindPicture("mywd_storm");
        ASSERT_NE(pPicture, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(pPicture->m_pData, pPicture->m_pData + pPicture->m_nDataSize),
                  finalized);
    }
    // After two edits given up halfway the world still saves, and the only message is the success.
    EXPECT_TRUE(frame->SaveWorld());
    EXPECT_EQ(responder.Texts(), Texts{"World saved."});
}

// Only a picture the catalogue holds encoded counts as finalized when the dialog opens.
TEST_F(SkyTypeDlgTest, SkyTypeWithAnUploadedPictureOpensUnfinalized)
{
    Open(TableSky("haze", 0), false);
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(Button(kFinalizeButton)->text(), "Finalize");
    EXPECT_TRUE(Button(kDeleteButton)->isEnabled());
    Button(1)->click();
    EXPECT_EQ(responder.Texts(), Texts{"The picture must be finalized."});
}

TEST_F(SkyTypeDlgTest, DamagedPictureIsReportedInsteadOfFinalized)
{
    CSkyType sky;
    Open(&sky, true);
    UploadThrough(Button(kSetButton), "broken", kPictureWidth, kPictureHeight, true);
    CPicture* pPicture = game()->m_PictureCatalog.FindPicture("mywd_broken");
    ASSERT_NE(pPicture, nullptr);
    // The order matters: the fill needs the real size, which the next line cuts to 3 bytes.
    std::fill(pPicture->m_pData, pPicture->m_pData + pPicture->m_nDataSize, uint8_t{0xFF});
    pPicture->m_nDataSize = 3;
    // Clicked directly instead of through Finalize(), since no finalize dialog is expected to
    // open.
    Button(kFinalizeButton)->click();
    EXPECT_EQ(responder.Texts().back(), "The picture is missing or damaged and cannot be finalized.");
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(Button(kFinalizeButton)->text(), "Finalize");
}

TEST_F(SkyTypeDlgTest, SkyTypeOfAnotherWorldIsReadOnlyAndNeverWritten)
{
    CSkyType* pForeign = game()->m_skyTypes.FindById("bres_sky-night");
    ASSERT_NE(pForeign, nullptr);
    // Neither value has an entry. In a sky type of the open world, opening the dialog would change
    // them to the first entries; here they have to stay, so even the opening must not write.
    pForeign->m_nDayKind = 9;
    pForeign->m_nCloud = 200;
    const uint16_t nFog = pForeign->m_nFogColor;
    Open(pForeign, false);
    for (int nId : {kKindCombo, kCloudCombo, kViewDistanceCombo, kScrollCheck, kFogSelectButton, kSetButton,
                    kDeleteButton, kFinalizeButton, kPictureIdEdit, kInfoEdit})
        EXPECT_FALSE(Ctl<QWidget>(dlg.get(), nId)->isEnabled()) << nId;
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kPictureIdEdit)->text(), "bres_sky-night");
    // The combos are disabled, but a selection made by code still goes through, so the dialog
    // itself has to leave the sky type alone.
    Choose(kCloudCombo, 5);
    Choose(kViewDistanceCombo, 20);
    Button(1)->click();
    // OK ends like Cancel here, and without the message about finalizing.
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_EQ(pForeign->m_nDayKind, 9);
    EXPECT_EQ(pForeign->m_nCloud, 200);
    EXPECT_EQ(pForeign->m_nViewDistance, 60);
    EXPECT_EQ(pForeign->m_nFogColor, nFog);
    EXPECT_STREQ(pForeign->GetId().GetName(), "bres_sky-night");
}

TEST_F(SkyTypeDlgTest, ManagerListsAddsEditsAndDeletesSkyTypes)
{
    CSkyType* pOwn = TableSky("haze");
    pOwn->m_nDayKind = kSkyMorningEvening;
    pOwn->m_nCloud = 35;
    manager = std::make_unique<CManageSkyTypesDlg>(frame.get());
    manager->OnInitDialog();
    EXPECT_EQ(manager->windowTitle(), "Velmoran Editor - Manage sky types");
    EXPECT_EQ(manager->findChild<QWidget*>("1314"), nullptr);
    QComboBox* pFilter = Ctl<QComboBox>(manager.get(), 1095);
    EXPECT_GE(pFilter->findText("bres", Qt::MatchContains), 0);
    for (const char* pBase : {"(base)", "(bsnd)", "(bmus)"})
        EXPECT_LT(pFilter->findText(pBase, Qt::MatchEndsWith), 0) << pBase;
    CXListCtrl* pList = Ctl<CXListCtrl>(manager.get(), kList);
    // The table also holds the sky types of the resource world, but the list starts on the open
    // world's own.
    ASSERT_EQ(pList->GetItemCount(), 1);
    EXPECT_EQ(pList->GetItemText(0, 0), "mywd_haze");
    EXPECT_EQ(pList->GetItemText(0, 1), "morning/evening");
    EXPECT_EQ(pList->GetItemText(0, 2), "35");
    EXPECT_EQ(pList->horizontalHeaderItem(1)->text(), "day/spec");

    // A new sky type cancelled without a picture is not added.
    const int nCount = game()->m_skyTypes.GetCount();
    worldfiles_testing::WhenModal<CSkyTypeDlg>([](CSkyTypeDlg* pDialog) { pDialog->reject(); });
    Ctl<QPushButton>(manager.get(), kAddButton)->click();
    EXPECT_EQ(game()->m_skyTypes.GetCount(), nCount);

    worldfiles_testing::WhenModal<CSkyTypeDlg>(
        [](CSkyTypeDlg* pDialog)
        {
            QComboBox* pCloud = pDialog->GetDlgItem<QComboBox>(kCloudCombo);
            pCloud->setCurrentIndex(pCloud->findData(QVariant::fromValue<quintptr>(90)));
            pDialog->accept();
        });
    // The test has selected no row itself, so the list has to have a current one.
    Ctl<QPushButton>(manager.get(), kEditButton)->click();
    EXPECT_EQ(pList->GetItemText(0, 2), "90");

    responder.QueueAnswer(platform::MessageButton::No);
    Ctl<QPushButton>(manager.get(), kRemoveButton)->click();
    EXPECT_EQ(pList->GetItemCount(), 1);
    // No answer is queued for this click, so the responder's own answer confirms the removal.
    Ctl<QPushButton>(manager.get(), kRemoveButton)->click();
    EXPECT_EQ(responder.Texts().back(), "Are you sure you want to remove this sky type?");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_EQ(pList->GetItemCount(), 0);
    EXPECT_EQ(game()->m_skyTypes.GetCount(), nCount - 1);
    // Removing the sky type leaves its picture in the catalogue.
    EXPECT_NE(game()->m_PictureCatalog.FindPicture("mywd_haze"), nullptr);

    // The resource world's sky types can be opened but not deleted.
    pFilter->setCurrentIndex(pFilter->findText("bres", Qt::MatchContains));
    ASSERT_GT(pList->GetItemCount(), 0);
    pList->SetCurSel(0);
    EXPECT_TRUE(Ctl<QPushButton>(manager.get(), kEditButton)->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(manager.get(), kRemoveButton)->isEnabled());
}

} // namespace
