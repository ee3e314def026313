/*
 * Exercises the editor's picture upload from file to catalog. A typical test writes small image
 * files into the data folder, uploads one by name through the fixture or through CPictureUploader
 * itself, and then compares three results: the id handed back, the entry found in the catalog, and
 * the messages the responder recorded. Stored ids carry the prefix of the current world, "abcd_",
 * so "sword" is looked up as "abcd_sword". A refused upload gives an empty id or false. The
 * responder keeps its messages for the whole test, so loops compare against an earlier count or
 * read only the last text.
 */
#include "editor/Image/PictureUploader.h"
#include "editor/Image/UploadReader.h"
#include "editor/dialogs/common/IdDlg.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "tests/editor/PictureEditorFixture.h"
#include "tests/editor/WorldFilesFixture.h"

#include <QFileDialog>
#include <QPushButton>

#include <cstdlib>
#include <memory>

namespace
{

using testing_support::DataPath;
using testing_support::PictureEditorFixture;
using worldfiles_testing::WhenModal;

using PictureUpload = PictureEditorFixture;

// Minimum width and height come first, then the maximum pair. Equal minimum and maximum ask for
// one exact size, and a miss is then reported with the "exactly" message instead of the "at least"
// or "larger than" ones.
constexpr CUploadLimits kFace{50, 50, 50, 50};
constexpr CUploadLimits kWide{10, 10, 336, 240};

// The rows also fix which rule speaks first. A 51x50 picture breaks only the even rule under
// kWide, but under kFace it breaks both the even and the exact rule, and the exact message wins.
// The even rule is reported as a Plain message, the size rules as Stop.
TEST_F(PictureUpload, SizeRulesRefuseWithTheirMessagesAndStoreNothing)
{
    struct Case
    {
        int nWidth;
        int nHeight;
        CUploadLimits limits;
        const char* pMessage;
        platform::MessageKind kind;
    };
    const Case cases[] = {
        {51, 50, kWide, "The width/height must be even.", platform::MessageKind::Plain},
        {51, 50, kFace, "The picture must be exactly 50x50.", platform::MessageKind::Stop},
        {40, 50, kFace, "The picture must be exactly 50x50.", platform::MessageKind::Stop},
        {60, 60, kFace, "The picture must be exactly 50x50.", platform::MessageKind::Stop},
        {50, 49, kFace, "The picture must be exactly 50x50.", platform::MessageKind::Stop},
        {400, 200, kWide, "The picture mustn't be larger than 336x240.", platform::MessageKind::Stop},
        {8, 8, kWide, "The picture must be at least 10x10.", platform::MessageKind::Stop},
        {11, 20, kWide, "The width/height must be even.", platform::MessageKind::Plain},
    };
    for (const Case& c : cases)
    {
        // The name is built from the size, so the first two rows share "pic51x50". The second row
        // needs the first refusal to have left that id free.
        const std::string name = "pic" + std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight);
        WriteGif(name.c_str(), c.nWidth, c.nHeight);
        const int nMessages = static_cast<int>(m_responder.Messages().size());
        EXPECT_EQ(UploadNamed(name.c_str(), c.limits), "") << name;
        // A fatal check, because back() on the next line must not run on an empty list.
        ASSERT_EQ(static_cast<int>(m_responder.Messages().size()), nMessages + 1) << name;
        EXPECT_EQ(m_responder.Messages().back().text, c.pMessage) << name;
        EXPECT_EQ(m_responder.Messages().back().kind, c.kind) << name;
        EXPECT_EQ(Catalog().FindPicture(("abcd_" + name).c_str()), nullptr) << name;
    }
}

// 64x64 pixels at one byte each are 4096 bytes; the stored data is 520 bytes longer, 4616. The raw
// copy must match the stored data byte for byte, since nothing was converted.
TEST_F(PictureUpload, PalettizedPictureIsStoredWithItsRawCopyAndDescribed)
{
    WriteGif("sword", 64, 64);
    ASSERT_EQ(UploadNamed("sword", {10, 10, 64, 64}), "abcd_sword");
    const CPicture* pPicture = Catalog().FindPicture("abcd_sword");
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(pPicture->m_nDataSize, 4616u);
    EXPECT_EQ(PictureBlobTypeOf(pPicture->m_pData), kPictureKindPal);
    ASSERT_EQ(pPicture->m_nRawCopySize, 4616u);
    EXPECT_EQ(MemCmp(pPicture->m_pRawCopy, pPicture->m_pData, 4616), 0);
    QString info;
    CPictureUploader(nullptr).GetInfoText("abcd_sword", info);
    // The size is cut down to whole kilobytes: 4616 / 1024 is about 4.5 and shows as 4KB.
    EXPECT_EQ(info, "PAL, 4KB, 64x64");
    EXPECT_TRUE(m_responder.Texts().empty());
}

// A picture that no finalize re-encodes is stored as uploaded: one that a save could not write in its record
// is refused at the upload, the largest that fits is taken.
TEST_F(PictureUpload, APictureKeptAsUploadedThatASaveCouldNotWriteIsRefused)
{
    // Bounds wide enough for both sides, so that only the record size can decide between 252 and
    // 256.
    const CUploadLimits limits{1, 1, 1024, 1024};
    struct Case
    {
        int nSide;
        bool bTaken;
    };
    for (const Case& c : {Case{252, true}, Case{256, false}})
    {
        const std::string name = "frame" + std::to_string(c.nSide);
        WriteGif(name.c_str(), c.nSide, c.nSide);
        // Upload takes the name through this pointer and, on success, replaces it with an
        // allocated id that the caller frees. After a refusal the pointer may still lead into the
        // string's own buffer, so it is freed only when the picture was taken.
        char* pId = const_cast<char*>(name.c_str());
        CPictureUploader uploader(nullptr);
        uploader.KeepAsUploaded();
        const size_t nMessages = m_responder.Messages().size();
        const bool bTaken = uploader.Upload(&pId, 0, false, true, limits.nMinWidth, limits.nMinHeight,
                                            limits.nMaxWidth, limits.nMaxHeight, false);
        EXPECT_EQ(bTaken, c.bTaken) << name;
        if (bTaken)
            std::free(pId);
        const CPicture* pPicture = Catalog().FindPicture(("abcd_" + name).c_str());
        EXPECT_EQ(pPicture != nullptr, c.bTaken) << name;
        if (pPicture)
            EXPECT_TRUE(PictureDataFitsRecord(pPicture->m_nDataSize)) << name;
        else
            EXPECT_EQ(m_responder.Texts().back(),
                      "The picture is too large to be saved in a world. Upload a smaller one.");
        // A picture that is taken adds no message, a refused one adds exactly one.
        EXPECT_EQ(m_responder.Messages().size(), nMessages + (c.bTaken ? 0 : 1)) << name;
    }
    // Where a finalize follows, the upload is taken as it is.
    EXPECT_EQ(UploadNamed("frame256", limits), "abcd_frame256");
}

// The limits apply to the picture as it lies in the file: 336x240 just fits kWide, while the
// stored height of 336 would exceed its maximum of 240.
TEST_F(PictureUpload, RotateStoresThePictureTransposed)
{
    WriteGif("wall", 336, 240);
    ASSERT_EQ(UploadNamed("wall", kWide, 0, true), "abcd_wall");
    const CPicture* pPicture = Catalog().FindPicture("abcd_wall");
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(pPicture->GetWidth(), 240);
    EXPECT_EQ(pPicture->GetHeight(), 336);
}

TEST_F(PictureUpload, VqModesStoreVq8Pictures)
{
    WriteGif("tree", 32, 32);
    ASSERT_EQ(UploadNamed("tree", kWide, 1), "abcd_tree");
    EXPECT_EQ(PictureBlobTypeOf(Catalog().FindPicture("abcd_tree")->m_pData), kPictureKindVq8);
    // 64 colours in 2 x 2 blocks need far fewer than 256 codewords even with 512 allowed.
    ASSERT_EQ(UploadNamed("tree", kWide, 2), "");
    // The second upload is refused for its name alone, because the first one already holds
    // "abcd_tree".
    EXPECT_EQ(m_responder.Texts().back(), "A picture with the same name already exists.");
}

// A foreign world prefix is replaced, not kept in front: "xxxx_door" becomes "abcd_door". The
// plain "door" then leads to the same id and is refused, although it is another file. A name that
// already has the current prefix does not get it twice.
TEST_F(PictureUpload, NamesAreMovedIntoTheCurrentWorld)
{
    WriteGif("door", 20, 20);
    WriteGif("xxxx_door", 20, 20);
    WriteGif("abcd_gate", 20, 20);
    EXPECT_EQ(UploadNamed("xxxx_door", kWide), "abcd_door");
    EXPECT_EQ(UploadNamed("door", kWide), "");
    EXPECT_EQ(m_responder.Texts(), std::vector<std::string>{"A picture with the same name already exists."});
    EXPECT_EQ(UploadNamed("abcd_gate", kWide), "abcd_gate");
}

TEST_F(PictureUpload, NamesReachingIntoAnotherFolderOrBadFilesAreRefused)
{
    WriteGif("door", 20, 20);
    // PNG content under a .gif name. It gets past loading and is refused for its colour depth, so
    // the extension does not settle how the file is read.
    ASSERT_TRUE(testing_support::WriteTrueColourPng(DataPath("rgb.gif"), false));
    // A GIF signature followed by two bytes, too short to hold a picture.
    ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("junk.gif"), {'G', 'I', 'F', '8', '9', 'a', 1, 2}));
    struct Case
    {
        const char* pName;
        const char* pMessage;
    };
    for (const Case& c : {Case{"../door", "The picture name can't contain a folder."},
                          Case{"sub\\door", "The picture name can't contain a folder."},
                          Case{"missing", "Error loading picture."}, Case{"junk", "Error loading picture."},
                          Case{"rgb", "Not an 8bpp picture."}})
    {
        EXPECT_EQ(UploadNamed(c.pName, kWide), "") << c.pName;
        EXPECT_EQ(m_responder.Texts().back(), c.pMessage) << c.pName;
    }
    // "door.gif" does exist in the data folder, so this shows that the names with a folder were
    // refused and not shortened to "door".
    EXPECT_EQ(Catalog().FindPicture("abcd_door"), nullptr);
}

TEST_F(PictureUpload, WithoutANameTheFileIsChosenAndTheIdAsked)
{
    const std::string path = WriteGif("face", 50, 50);
    // The handlers have to be set before Upload, which does not return while its dialogs are open.
    // The one for the id prompt is set inside the first, before the files are chosen, because
    // choosing them closes the file dialog and brings up the prompt.
    WhenModal<QFileDialog>(
        [path](QFileDialog* pFiles)
        {
            WhenModal<CIdDlg>(
                [](CIdDlg* pPrompt)
                {
                    EXPECT_EQ(pPrompt->windowTitle(), "Velmoran Editor - New picture");
                    pPrompt->accept();
                });
            testing_support::ChooseFiles(pFiles, QString::fromStdString(path));
        });
    // Emptied so that the folder checked at the end can only come from this upload.
    m_pFrame->m_strLastFolder.clear();
    // A null name makes Upload ask for the file. The id prompt is accepted unchanged, so the id
    // comes from the file name "face".
    char* pId = nullptr;
    ASSERT_TRUE(CPictureUploader(nullptr).Upload(&pId, 0, false, false, 50, 50, 50, 50, false));
    EXPECT_STREQ(pId, "abcd_face");
    std::free(pId);
    EXPECT_EQ(m_pFrame->m_strLastFolder, QString::fromStdString(testing_support::DataFolder() + "/"));
    EXPECT_NE(Catalog().FindPicture("abcd_face"), nullptr);
}

TEST_F(PictureUpload, RemovePictureAsksFirstWhenTold)
{
    WriteGif("door", 20, 20);
    ASSERT_EQ(UploadNamed("door", kWide), "abcd_door");
    CPictureUploader uploader(nullptr);
    // Answers only the first question. The second removal has nothing queued, and the responder's
    // default answer lets it go ahead.
    m_responder.QueueAnswer(platform::MessageButton::No);
    EXPECT_FALSE(uploader.RemovePicture("abcd_door", true));
    EXPECT_NE(Catalog().FindPicture("abcd_door"), nullptr);
    EXPECT_TRUE(uploader.RemovePicture("abcd_door", true));
    EXPECT_EQ(Catalog().FindPicture("abcd_door"), nullptr);
    EXPECT_EQ(m_responder.Texts(), std::vector<std::string>(2, "Do you really want to remove this picture?"));
}

// The second argument of ImportBitmap rotates the mask, so a 32x16 file is described as 16x32. At
// one bit per pixel it needs 64 bytes, which shows as 0KB.
TEST_F(PictureUpload, MasksAreStoredAsBitPicturesWithTheirOwnOddSizeMessage)
{
    ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("mask.bmp"), testing_support::OneBitBmp(32, 16)));
    ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("odd.bmp"), testing_support::OneBitBmp(33, 16)));
    CPictureUploader uploader(nullptr);
    char* pId = const_cast<char*>("odd");
    EXPECT_FALSE(uploader.ImportBitmap(&pId, false, 2, 2, 64, 64));
    // The text is compared letter by letter and differs from the one for colour pictures.
    EXPECT_EQ(m_responder.Texts(), std::vector<std::string>{"The width/heigh must be even."});
    pId = const_cast<char*>("mask");
    ASSERT_TRUE(uploader.ImportBitmap(&pId, true, 2, 2, 64, 64));
    EXPECT_STREQ(pId, "abcd_mask");
    std::free(pId);
    QString info;
    uploader.GetInfoText("abcd_mask", info);
    EXPECT_EQ(info, "BIT, 0KB, 16x32");
}

// Three files are chosen with a maximum of two. The names are put in order before the limit
// applies, so "a" and "b" are imported and "c", chosen first, is left out. The call still returns
// true.
TEST_F(PictureUpload, AMultipleSelectionOfMasksStopsAtTheMaximumCount)
{
    for (const char* pName : {"c", "a", "b"})
        ASSERT_TRUE(testing_support::WriteFileBytes(DataPath(std::string(pName) + ".bmp"),
                                                    testing_support::OneBitBmp(8, 8)));
    WhenModal<QFileDialog>(
        [](QFileDialog* pFiles)
        {
            testing_support::ChooseFiles(pFiles, "\"c.bmp\" \"a.bmp\" \"b.bmp\"");
        });
    QStringList ids;
    ASSERT_TRUE(CPictureUploader(nullptr).ImportBitmaps(ids, 2, 2, 2, 64, 64));
    EXPECT_EQ(ids, (QStringList{"abcd_a", "abcd_b"}));
    EXPECT_EQ(Catalog().FindPicture("abcd_c"), nullptr);
}

// Plain functions, so no world is needed. 240x336 has 20160 blocks of 2x2 pixels. The first total
// is 20160 + 256 * 8 + 8 = 22216. Mode 2 counts two bytes a block: 40320 + 1024 * 8 + 8 = 48520,
// and 40320 + 8192 * 8 + 8 = 105864.
TEST(UploadReader, EstimatesAndInfoTexts)
{
    EXPECT_EQ(EstimateSize(1, 256, 240, 336), 22216u);
    EXPECT_EQ(EstimateSize(2, 1024, 240, 336), 48520u);
    EXPECT_EQ(EstimateSize(2, 8192, 240, 336), 105864u);
    // One byte short of 2048 still shows as 1KB, as the division drops the rest.
    EXPECT_EQ(PictureInfoText(kPictureKindVq16, 2047, 10, 12), "VQ16, 1KB, 10x12");
    // Only the last extension goes, and dots in folder names do not count. The next case shows
    // that a backslash separates folders too.
    EXPECT_EQ(UploadDefaultName("/a.b/c.d/door.back.gif"), "door.back");
    EXPECT_EQ(UploadDefaultName("C:\\pics\\door"), "door");
}

} // namespace
