/*
 * Uploads small pictures, runs them through the finalize dialog and compares the stored bytes
 * before and after. Two tests drive the dialog object directly, calling its init and change
 * handlers by hand; others let the uploader open it modally and answer it from a callback
 * registered beforehand. Finalizing turns a set of pictures into compressed ones with a common
 * codebook, and unfinalizing brings the uploaded bytes back as long as the raw copies still exist.
 * Pictures are found in the catalogue by ids made of the world's id, abcd, and the file name.
 */
#include "editor/Controls/PanelControls.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/FinalizePicturesDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "tests/editor/PictureEditorFixture.h"
#include "tests/editor/WorldFilesFixture.h"

#include <QPushButton>

#include <cstdlib>
#include <vector>

namespace
{

using testing_support::PictureEditorFixture;
using worldfiles_testing::WhenModal;

class PictureFinalize : public PictureEditorFixture
{
protected:
    // Uploads <name>.gif of the given size palettized; the picture's id goes into ids.
    void UploadFrame(const char* pName, int nWidth, int nHeight, CStrArray& ids)
    {
        const std::string id = UploadPicture(pName, nWidth, nHeight);
        ASSERT_FALSE(id.empty());
        ids.Add(StrDup(id.c_str()));
    }

    // Copies the bytes, since finalizing replaces the picture's data and a kept pointer could not
    // serve as the earlier state. The id must exist: the lookup result is used unchecked.
    std::vector<uint8_t> DataOf(const char* pId)
    {
        const CPicture* pPicture = Catalog().FindPicture(pId);
        return std::vector<uint8_t>(pPicture->m_pData, pPicture->m_pData + pPicture->m_nDataSize);
    }
};

// Picks the format and colours by item data, as the designer would.
void Choose(CFinalizePicturesDlg& dialog, int nFormat, int nColors)
{
    CAutoWidthComboBox* pFormat = dialog.GetDlgItem<CAutoWidthComboBox>(1052);
    pFormat->setCurrentIndex(pFormat->findData(nFormat));
    dialog.OnFormatSelChange();
    CAutoWidthComboBox* pColors = dialog.GetDlgItem<CAutoWidthComboBox>(1053);
    pColors->setCurrentIndex(pColors->findData(nColors));
    dialog.OnColorsSelChange();
}

TEST_F(PictureFinalize, TargetSizeFollowsFormatAndColoursAndRefusesOversizedChoices)
{
    CFinalizePicturesDlg dialog(nullptr);
    // The sizes must be set before OnInitDialog, which builds the displayed texts from them.
    dialog.m_nLargestWidth = 240;
    dialog.m_nLargestHeight = 336;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetDlgItem<CEditBox>(1006)->text(), "PAL 240x336, 80640 pixels");
    CAutoWidthComboBox* pColors = dialog.GetDlgItem<CAutoWidthComboBox>(1053);
    CEditBox* pTarget = dialog.GetDlgItem<CEditBox>(1007);
    EXPECT_EQ(pTarget->text(), "VQ8 22216 bytes");
    EXPECT_FALSE(pColors->isEnabled());

    struct Case
    {
        int nFormat;
        int nColors;
        const char* pTarget;
    };
    // The sizes add up as 8 bytes, plus one index for every 4 pixels, plus 8 bytes for each
    // codeword. With 80640 pixels there are 20160 indexes: VQ8 gives 8 + 20160 + 256 * 8 = 22216,
    // and VQ16 with 512 gives 8 + 40320 + 4096 = 44424. With 8192 the codebook alone takes 65536,
    // so the total passes the limit of 64000.
    for (const Case& c : {Case{2, 512, "VQ16[512] 44424 bytes"}, Case{2, 1024, "VQ16[1024] 48520 bytes"},
                          Case{2, 8192, "VQ16[8192] 105864 bytes INVALID"}, Case{1, 256, "VQ8 22216 bytes"}})
    {
        Choose(dialog, c.nFormat, c.nColors);
        EXPECT_EQ(pTarget->text(), c.pTarget) << c.nColors;
    }

    Choose(dialog, 2, 8192);
    dialog.GetDlgItem<QPushButton>(1)->click();
    // Rejected is also the result a dialog starts with, so this shows that the OK button did not
    // accept; the recorded message shows why.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_responder.Texts(), std::vector<std::string>{"Invalid size, >64000"});
}

TEST_F(PictureFinalize, SwitchingFormatsPicksTheColoursOfTheFormat)
{
    CFinalizePicturesDlg dialog(nullptr);
    dialog.m_nLargestWidth = dialog.m_nLargestHeight = 64;
    dialog.OnInitDialog();
    CAutoWidthComboBox* pFormat = dialog.GetDlgItem<CAutoWidthComboBox>(1052);
    CAutoWidthComboBox* pColors = dialog.GetDlgItem<CAutoWidthComboBox>(1053);
    pFormat->setCurrentIndex(1);
    dialog.OnFormatSelChange();
    EXPECT_TRUE(pColors->isEnabled());
    EXPECT_EQ(pColors->count(), 5);
    // VQ16 starts at 512 out of five choices, while VQ8 is fixed at 256 with the list disabled.
    EXPECT_EQ(pColors->currentData().toInt(), 512);
    pFormat->setCurrentIndex(0);
    dialog.OnFormatSelChange();
    EXPECT_FALSE(pColors->isEnabled());
    EXPECT_EQ(pColors->currentData().toInt(), 256);
}

TEST_F(PictureFinalize, FinalizeSharesOneCodebookAndUnfinalizeRestoresTheUpload)
{
    CStrArray ids(4);
    UploadFrame("wide", 100, 50, ids);
    UploadFrame("tall", 50, 100, ids);
    const std::vector<uint8_t> wide = DataOf("abcd_wide");
    const std::vector<uint8_t> tall = DataOf("abcd_tall");
    QString largest;
    // Has to be registered before Finalize, which does not return until the dialog is closed.
    WhenModal<CFinalizePicturesDlg>(
        [&largest](CFinalizePicturesDlg* pDialog)
        {
            largest = pDialog->GetDlgItem<CEditBox>(1006)->text();
            Choose(*pDialog, 2, 1024);
            pDialog->GetDlgItem<QPushButton>(1)->click();
        });
    CPictureUploader uploader(nullptr);
    ASSERT_TRUE(uploader.Finalize(ids, false));
    // Both pictures have 5000 pixels; on this tie the first in the list is the one reported.
    EXPECT_EQ(largest, "PAL 100x50, 5000 pixels");
    const std::vector<uint8_t> finalWide = DataOf("abcd_wide");
    const std::vector<uint8_t> finalTall = DataOf("abcd_tall");
    // Guards the header reads below against a blob that is too short.
    ASSERT_GE(finalWide.size(), 8u);
    EXPECT_EQ(PictureBlobTypeOf(finalWide.data()), kPictureKindVq8); // 64 colours need few codewords
    EXPECT_EQ(PictureBlobTypeOf(finalTall.data()), kPictureKindVq8);
    // One codebook: both pictures end with the same codewords.
    const uint32_t nCodebook = PictureBlobPaletteOffset(finalWide.data());
    // Compares everything from the codebook offset to the end. The form with four iterators also
    // fails when the two tails differ in length.
    EXPECT_TRUE(std::equal(finalWide.begin() + nCodebook, finalWide.end(),
                           finalTall.begin() + PictureBlobPaletteOffset(finalTall.data()), finalTall.end()));
    // The catalogue keeps a second pointer to the data in its table, which must follow when
    // finalizing replaces the buffer.
    EXPECT_EQ(Catalog().GetPictureDataTable()[Catalog().FindPicture("abcd_wide")->m_nIndex],
              Catalog().FindPicture("abcd_wide")->m_pData);

    EXPECT_TRUE(uploader.CanUnfinalize(ids, true, false));
    ASSERT_TRUE(uploader.Unfinalize(ids));
    EXPECT_EQ(DataOf("abcd_wide"), wide);
    EXPECT_EQ(DataOf("abcd_tall"), tall);
    // With the raw copies at hand, nothing had to be asked or announced.
    EXPECT_TRUE(m_responder.Texts().empty());
}

TEST_F(PictureFinalize, CancelChangesNothing)
{
    CStrArray ids(4);
    UploadFrame("door", 20, 20, ids);
    const std::vector<uint8_t> before = DataOf("abcd_door");
    WhenModal<CFinalizePicturesDlg>([](CFinalizePicturesDlg* pDialog)
                                    { pDialog->GetDlgItem<QPushButton>(2)->click(); });
    EXPECT_FALSE(CPictureUploader(nullptr).Finalize(ids, false));
    EXPECT_EQ(DataOf("abcd_door"), before);
}

TEST_F(PictureFinalize, PicturesWithoutTheirUploadAreDeletedOnlyWhenTheDesignerAgrees)
{
    CStrArray ids(4);
    UploadFrame("door", 20, 20, ids);
    UploadFrame("gate", 20, 20, ids);
    // As after saving and loading the world again.
    CPicture* pGate = Catalog().FindPicture("abcd_gate");
    // Pointer and size are cleared together with the buffer, so the picture counts as having no
    // raw copy and no freed memory stays reachable. Only the gate loses its copy; the door keeps
    // its own.
    std::free(pGate->m_pRawCopy);
    pGate->m_pRawCopy = nullptr;
    pGate->m_nRawCopySize = 0;

    CPictureUploader uploader(nullptr);
    // The first call fails silently: only the two later calls appear among the recorded texts. The
    // second asks and gets No; the third just announces the deletion, without "Proceed?", and
    // returns true.
    EXPECT_FALSE(uploader.CanUnfinalize(ids, false, false));
    m_responder.QueueAnswer(platform::MessageButton::No);
    EXPECT_FALSE(uploader.CanUnfinalize(ids, true, false));
    EXPECT_TRUE(uploader.CanUnfinalize(ids, true, true));
    EXPECT_EQ(m_responder.Texts(),
              (std::vector<std::string>{
                  "The picture(s) cannot be unfinalized.They must be deleted, so you can upload "
                  "them again. This process will also delete all the palettes you may have. "
                  "Proceed?",
                  "The picture(s) cannot be unfinalized.They must be deleted, so you can upload "
                  "them again."}));
    // One picture without its raw copy decides for the whole set: the door is deleted too,
    // although it could have been restored, and the call returns false.
    EXPECT_FALSE(uploader.Unfinalize(ids));
    EXPECT_EQ(Catalog().FindPicture("abcd_door"), nullptr);
    EXPECT_EQ(Catalog().FindPicture("abcd_gate"), nullptr);
}

} // namespace
