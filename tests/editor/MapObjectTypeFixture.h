#pragma once
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/mapobjects/MapObjectTypeDlg.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/world/MapObjectTypes.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/editor/PictureEditorFixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace mapobjecttype_testing
{

using Texts = std::vector<std::string>;

// The editor with the world "mywd" and a map object type dialog under test.
class MapObjectTypeFixture : public worldfiles_testing::MyWorldFixture
{
protected:
    void TearDown() override
    {
        dlg.reset();
        for (CMapObjectType* pType : m_created)
            delete pType;
        MyWorldFixture::TearDown();
    }

    CMapObjectTypes& Types() { return game()->m_MapObjectTypes; }

    // A new type of the kind with its empty frameSlots, not in the collection; the fixture deletes it.
    CMapObjectType* NewType(int nKind)
    {
        CMapObjectType* pType = Types().CreateType(nKind, true);
        m_created.push_back(pType);
        return pType;
    }

    // A type of the kind in the collection under the id, named, with the listed frameSlots naming pictures
    // (not in the catalogue).
    CMapObjectType* TableType(int nKind, const char* pId, const std::vector<int>& frameSlots = {})
    {
        CMapObjectType* pType = Types().CreateType(nKind, true);
        pType->GetId().SetName(pId);
        pType->m_pName = StrDup("Thing");
        for (int nSlot : frameSlots)
            pType->SetPictureName(nSlot, (std::string(pId) + std::to_string(nSlot)).c_str());
        Types().AddType(pType);
        return pType;
    }

    void Open(CMapObjectType* pType, bool bNew)
    {
        dlg = std::make_unique<CMapObjectTypeDlg>(frame.get(), pType, bNew);
        dlg->OnInitDialog();
    }

    void Type(int nId, const char* pText) { testing_support::Ctl<CEditBox>(dlg.get(), nId)->setText(pText); }
    void ChooseText(int nId, const char* pText)
    {
        QComboBox* pCombo = testing_support::Ctl<QComboBox>(dlg.get(), nId);
        const int nIndex = pCombo->findText(pText);
        ASSERT_GE(nIndex, 0) << pText;
        pCombo->setCurrentIndex(nIndex);
    }
    QString Current(int nId) { return testing_support::Ctl<QComboBox>(dlg.get(), nId)->currentText(); }
    static Texts ComboTexts(QComboBox* pCombo)
    {
        Texts texts;
        for (int i = 0; i < pCombo->count(); ++i)
            texts.push_back(pCombo->itemText(i).toStdString());
        return texts;
    }
    void PressOk() { testing_support::Ctl<QPushButton>(dlg.get(), 1)->click(); }
    // Fills the id and the name so that OK reaches the kind's checks.
    void Name(const char* pId = "mywd_thing", const char* pName = "Thing")
    {
        Type(map_object_type_dlg::kIdEdit, pId);
        Type(map_object_type_dlg::kNameEdit, pName);
    }

    // Presses Set for the row (-1: the current one) with <name>.gif of the size, taking the proposed id
    // when the picture is taken.
    void SetFrame(int nRow, const char* pName, int nWidth, int nHeight, bool bTaken = true)
    {
        const std::string path = testing_support::DataPath(std::string(pName) + ".gif");
        ASSERT_TRUE(testing_support::WriteGif8(path, testing_support::RampPicture(nWidth, nHeight)));
        worldfiles_testing::WhenModal<QFileDialog>(
            [path, bTaken](QFileDialog* pFiles)
            {
                if (bTaken)
                    worldfiles_testing::WhenModal<CIdDlg>([](CIdDlg* pPrompt) { pPrompt->accept(); });
                testing_support::ChooseFiles(pFiles, QString::fromStdString(path));
            });
        if (nRow >= 0)
            testing_support::Ctl<CXListCtrl>(dlg.get(), map_object_type_dlg::kFrameList)->SetCurSel(nRow);
        testing_support::Ctl<QPushButton>(dlg.get(), map_object_type_dlg::kSetButton)->click();
    }

    std::unique_ptr<CMapObjectTypeDlg> dlg;
    std::vector<CMapObjectType*> m_created;
};

} // namespace mapobjecttype_testing
