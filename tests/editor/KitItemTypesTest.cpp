// The starter kit's demo world holds its item types priced as the item type dialog prices them: opening the
// item types manager leaves what a save writes as it was, and every item type opened there and closed with
// Ok keeps its enchant storage and price.
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/items/ItemTypeDlg.h"
#include "editor/dialogs/items/ManageItemTypesDlg.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalWaits.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kListId = 1083;
constexpr int kEditId = 1097;
constexpr int kClassId = 1089;
constexpr int kTypeId = 1090;
constexpr int kOkId = 1;

using KitItemTypes = testing_support::DemoEditorFixture;

TEST_F(KitItemTypes, TheManagerAndOkOnEveryDemoItemTypeKeepItsPricing)
{
    const std::string before = SavedWorldBytes();
    CItemTypeTable& table = m_pFrame->m_pGame->m_ItemTypeTable;
    std::vector<std::string> ids;
    for (int i = 0; i < table.GetItemTypeCount(); ++i)
    {
        const CItemType* pType = table.GetItemTypeAt(i);
        if (pType->GetId().IsInWorld(m_pFrame->m_pWorld))
            ids.emplace_back(pType->GetId().GetName());
    }
    ASSERT_FALSE(ids.empty());

    auto dlg = std::make_unique<CManageItemTypesDlg>(m_pFrame.get());
    dlg->OnInitDialog();
    EXPECT_TRUE(SavedWorldBytes() == before) << "opening the manager repriced the demo";
    for (const std::string& id : ids)
    {
        SCOPED_TRACE(id);
        const CItemType* pType = table.FindItemType(id.c_str());
        ComboSelectByData(testing_support::Ctl<QComboBox>(dlg.get(), kClassId), pType->m_nCategory);
        ComboSelectByData(testing_support::Ctl<QComboBox>(dlg.get(), kTypeId), pType->m_nSubtype);
        auto* pList = testing_support::Ctl<CXListCtrl>(dlg.get(), kListId);
        // Money has no class and type of the manager's: it is not edited there.
        const std::vector<std::string> rows = testing_support::ListRowTexts(pList);
        if (std::find(rows.begin(), rows.end(), id) == rows.end())
            continue;
        testing_support::SelectListRow(pList, id.c_str());
        ASSERT_EQ(testing_support::ListCurrentText(pList), id);
        bool bOpened = false;
        testing_support::WhenModal<CItemTypeDlg>(
            [&](CItemTypeDlg* pEdit)
            {
                bOpened = true;
                pEdit->findChild<QPushButton*>(QString::number(kOkId))->click();
            });
        const uint16_t nStorage = pType->m_nEnchantStorage;
        const int32_t nPrice = pType->m_pEffects ? pType->m_pEffects->m_nPriceValue : 0;
        testing_support::Ctl<QPushButton>(dlg.get(), kEditId)->click();
        EXPECT_TRUE(bOpened);
        EXPECT_EQ(pType->m_nEnchantStorage, nStorage) << "Ok changed the enchant storage";
        EXPECT_EQ(pType->m_pEffects ? pType->m_pEffects->m_nPriceValue : 0, nPrice) << "Ok changed the price";
    }
    dlg.reset();
}

} // namespace
