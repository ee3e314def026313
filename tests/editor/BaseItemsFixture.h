#pragma once
#include "editor/dialogs/common/IdDlg.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/editor/PictureEditorFixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>

#include <string>
#include <vector>

namespace base_items_testing
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

// The texts of a combo box's entries, in order.
inline Texts ComboTexts(const QComboBox* pCombo)
{
    Texts texts;
    for (int i = 0; i < pCombo->count(); ++i)
        texts.push_back(pCombo->itemText(i).toStdString());
    return texts;
}

// Chooses the entry with the text as the user does; fails the test when there is none.
inline void Choose(QComboBox* pCombo, const char* pText)
{
    const int nIndex = pCombo->findText(pText);
    ASSERT_GE(nIndex, 0) << pText;
    pCombo->setCurrentIndex(nIndex);
    emit pCombo->activated(nIndex);
}

// The editor with the world mywd, and base item records made in code.
class BaseItemsFixture : public worldfiles_testing::MyWorldFixture
{
protected:
    CItemTypeTable& Items() { return game()->m_ItemTypeTable; }

    CBaseItemType* AddBaseType(const char* pId, uint8_t nClass, uint8_t nType)
    {
        CBaseItemType* pType = new CBaseItemType;
        pType->GetId().SetName(pId);
        pType->m_nCategory = nClass;
        pType->m_nSubtype = nType;
        Items().AddBaseItemType(pType);
        return pType;
    }

    CFpsItem* AddAnimation(const char* pId, uint8_t nKind)
    {
        CFpsItem* pAnimation = new CFpsItem;
        pAnimation->GetId().SetName(pId);
        pAnimation->m_nKind = nKind;
        Items().AddFpsItem(pAnimation);
        return pAnimation;
    }

    // A picture set whose picture is uploaded from a file of the size; inventory or dropped.
    CBaseItemPicture* AddPictureSet(const char* pName, bool bInventory, int nWidth = 50, int nHeight = 50)
    {
        const std::string path = WritePictureFile(pName, nWidth, nHeight);
        char* pId = const_cast<char*>(pName);
        EXPECT_TRUE(CPictureUploader(nullptr).Upload(&pId, 0, false, false, 2, 2, 400, 400, false));
        CBaseItemPicture* pSet = new CBaseItemPicture;
        pSet->GetId().SetName(pId);
        pSet->m_nInventory = bInventory ? 1 : 0;
        pSet->AddName("");
        Items().AddBaseItemPicture(pSet);
        std::free(pId);
        return pSet;
    }

    const CPicture* Picture(const char* pId) { return game()->m_PictureCatalog.FindPicture(pId); }

    // <name>.gif of the size in the data folder; its path.
    static std::string WritePictureFile(const char* pName, int nWidth, int nHeight)
    {
        const std::string path = testing_support::DataPath(std::string(pName) + ".gif");
        EXPECT_TRUE(testing_support::WriteGif8(path, testing_support::RampPicture(nWidth, nHeight)));
        return path;
    }

    // Clicks the upload button and answers the file dialog with <name>.gif of the size and, when bPrompt,
    // the id prompt with its proposal.
    static void UploadWith(QPushButton* pButton, const char* pName, int nWidth, int nHeight, bool bPrompt)
    {
        const std::string path = WritePictureFile(pName, nWidth, nHeight);
        worldfiles_testing::WhenModal<QFileDialog>(
            [path, bPrompt](QFileDialog* pFiles)
            {
                if (bPrompt)
                    worldfiles_testing::WhenModal<CIdDlg>([](CIdDlg* pPrompt) { pPrompt->accept(); });
                testing_support::ChooseFiles(pFiles, QString::fromStdString(path));
            });
        pButton->click();
    }

    // The last message's text, "" when none was shown.
    std::string LastMessage() const
    {
        return responder.Messages().empty() ? "" : responder.Messages().back().text;
    }
};

} // namespace base_items_testing
