#pragma once
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/IdDlg.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/editor/PictureEditorFixture.h"

#include <QFileDialog>
#include <QPushButton>

#include <cstdlib>
#include <string>

namespace testing_support
{

// The editor with the world mywd, for dialogs that upload pictures.
class ObjectPicturesFixture : public worldfiles_testing::MyWorldFixture
{
protected:
    // Stores <name>.gif of the size as mywd_<name> with its uploaded copy, as an upload does: palettized, or
    // VQ-encoded by the mode (PictureUploader's nVqMode).
    std::string StorePicture(const char* pName, int nWidth, int nHeight, int nVqMode = 0)
    {
        EXPECT_TRUE(WriteGif8(DataPath(std::string(pName) + ".gif"), RampPicture(nWidth, nHeight)));
        char* pId = const_cast<char*>(pName);
        EXPECT_TRUE(CPictureUploader(nullptr).Upload(&pId, nVqMode, false, true, 1, 1, 1024, 1024, false));
        const std::string id = pId;
        std::free(pId);
        return id;
    }

    // Clicks the button and answers the upload's file dialog with <name>.gif of the size and, when the
    // picture is taken, the id prompt with its proposal.
    void UploadThrough(QPushButton* pButton, const char* pName, int nWidth, int nHeight, bool bTaken)
    {
        const std::string path = DataPath(std::string(pName) + ".gif");
        ASSERT_TRUE(WriteGif8(path, RampPicture(nWidth, nHeight)));
        worldfiles_testing::WhenModal<QFileDialog>(
            [path, bTaken](QFileDialog* pFiles)
            {
                if (bTaken)
                    worldfiles_testing::WhenModal<CIdDlg>([](CIdDlg* pPrompt) { pPrompt->accept(); });
                testing_support::ChooseFiles(pFiles, QString::fromStdString(path));
            });
        pButton->click();
    }
};

} // namespace testing_support
