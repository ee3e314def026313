/*
 * Drives the item list settings of a map cell or a container through their real buttons and checks
 * the item pile behind them. A pile is found by the id kept in the cell or the object, and clicks
 * act on it at once. Answers to the modal item picker and to the confirmation box have to be
 * prepared before the click that needs them. The tests contrast two lifetimes: a floor pile comes
 * with its first entry and goes with its last unless it still holds items, while a container's
 * pile stays.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/items/SelectItemTypeDlg.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapObject.h"
#include "tests/editor/SettingGroupFixture.h"

#include <QCheckBox>
#include <QPushButton>

using namespace testing_support;

namespace
{

constexpr int kPersistent = 1381;
constexpr int kList = 1027;
constexpr int kAdd = 1028;
constexpr int kEdit = 1029;
constexpr int kRemove = 1030;
constexpr int kClone = 1037;

class ItemListGroupTest : public SettingGroupFixture
{
protected:
    // Looks the pile up afresh from the cell on each call, so it gives null once the cell's id is
    // back to 0. Pointers kept from earlier calls don't show that.
    CItemPile* FloorPile() { return m_pMap->FindItemPile(static_cast<uint8_t>(Cell()->m_nItemPile)); }

    static std::vector<std::string> RowTexts(const CXListCtrl* pList, int nRow)
    {
        std::vector<std::string> texts;
        for (int nColumn = 0; nColumn < 5; ++nColumn)
            texts.push_back(pList->GetItemText(nRow, nColumn).toStdString());
        return texts;
    }

    // A container with its object and an (empty) pile; on the wall side, or in the centre for -1.
    CMapObject* OpenContainer(int nSide)
    {
        CMapObject* pObject = AddObject(nSide);
        // The object has to carry its pile id before Open, since a container opened without a pile
        // has its controls disabled.
        pObject->m_nItemPile = m_pMap->CreateItemPile()->m_nId;
        Open(SettingGroup::ItemList, AddType(kKindContainer, "mine_chest", "Chest"), pObject, nSide);
        return pObject;
    }

    // Answers the item picker: Ok with the item type (null: the random default), or Cancel.
    static void AnswerPicker(bool bOk, const char* pItemType = nullptr)
    {
        // Has to be called before the click that opens the picker: a modal dialog blocks that
        // click until it is closed, so nothing placed after the click could answer it.
        worldfiles_testing::WhenModal<CSelectItemTypeDlg>(
            [bOk, pItemType](CSelectItemTypeDlg* pDlg)
            {
                if (!bOk)
                    return pDlg->reject();
                pDlg->accept();
                // Set after accept, so nothing that accept stores in the entry can replace the
                // chosen type.
                if (pItemType)
                    pDlg->m_pEntry->SetItemType(pItemType);
            });
    }
};

TEST_F(ItemListGroupTest, FloorPileExistsOnlyWhileItHasEntries)
{
    Open(SettingGroup::ItemList, nullptr, nullptr);
    CXListCtrl* pList = Control<CXListCtrl>(kList);
    EXPECT_EQ(pList->GetItemCount(), 0);
    EXPECT_TRUE(Control<QPushButton>(kAdd)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(kRemove)->isEnabled());

    // Cancelling must leave no trace: the cell keeps id 0, and the pile ids are as free as they
    // were before the click.
    AnswerPicker(false);
    Control<QPushButton>(kAdd)->click();
    EXPECT_EQ(Cell()->m_nItemPile, 0);
    EXPECT_TRUE(m_pMap->CanAddItemPiles(254)) << "no pile was left behind";

    AnswerPicker(true);
    Control<QPushButton>(kAdd)->click();
    CItemPile* pPile = FloorPile();
    ASSERT_NE(pPile, nullptr);
    EXPECT_EQ(pPile->GetEntryCount(), 1);
    EXPECT_EQ(pPile->m_nX, kX);
    EXPECT_EQ(pPile->m_nY, kY);
    EXPECT_EQ(pList->GetItemCount(), 1);

    // The clone is appended behind the original and becomes the selected row, so the removals
    // below start with the clone.
    Control<QPushButton>(kClone)->click();
    EXPECT_EQ(pPile->GetEntryCount(), 2);
    EXPECT_EQ(pList->GetCurSel(), 1);

    // One refusal is queued for three clicks. The first leaves both entries, and the other two
    // fall back on the responder's default answer, which confirms, so the count goes 2, 2, 1, 0.
    // The question is still asked three times.
    m_responder->QueueAnswer(platform::MessageButton::No);
    Control<QPushButton>(kRemove)->click();
    EXPECT_EQ(pPile->GetEntryCount(), 2);
    Control<QPushButton>(kRemove)->click();
    Control<QPushButton>(kRemove)->click();
    EXPECT_EQ(m_responder->Texts(),
              std::vector<std::string>(3, "Are you sure you want to remove this entry?"));
    EXPECT_EQ(m_responder->Messages()[0].kind, platform::MessageKind::YesNo);
    // Removing the last entry also deletes the pile and clears the cell's id, so pPile must not be
    // used from here on.
    EXPECT_EQ(Cell()->m_nItemPile, 0);
    EXPECT_EQ(FloorPile(), nullptr);
    EXPECT_EQ(pList->GetItemCount(), 0);
    EXPECT_FALSE(Control<QPushButton>(kEdit)->isEnabled());
}

TEST_F(ItemListGroupTest, FloorPileIsNotMadeWhenEveryPileIdIsTaken)
{
    // Uses up the pile ids first. No picker answer is prepared, so Add has to give up before it
    // opens the dialog.
    while (m_pMap->CanAddItemPiles(1))
        m_pMap->CreateItemPile();
    Open(SettingGroup::ItemList, nullptr, nullptr);
    Control<QPushButton>(kAdd)->click(); // would wait for the picker if it ran
    EXPECT_EQ(Cell()->m_nItemPile, 0);
}

TEST_F(ItemListGroupTest, AFloorPileHoldingItemsOutlivesItsLastEntry)
{
    CItemPile* pPile = m_pMap->CreateItemPile();
    Cell()->m_nItemPile = pPile->m_nId;
    pPile->AddEntry(new CItemEntry);
    auto* pItem = new CItem;
    pItem->m_pType = AddItemType("mine_bread", "Bread", 5, 1);
    // A pile holds items apart from its entries. This item is what keeps the pile alive when the
    // entry is removed and again when the group closes.
    pPile->AddItem(pItem);
    Open(SettingGroup::ItemList, nullptr, nullptr);
    Control<QPushButton>(kRemove)->click();
    m_pGroup->OnClose(true);
    EXPECT_EQ(pPile->GetEntryCount(), 0);
    EXPECT_EQ(FloorPile(), pPile);
}

TEST_F(ItemListGroupTest, ClosingDropsAFloorPileWithoutEntries)
{
    // The pile is empty before the group opens and no button is clicked, so the clean-up tested
    // here comes from OnClose alone.
    Cell()->m_nItemPile = m_pMap->CreateItemPile()->m_nId;
    Open(SettingGroup::ItemList, nullptr, nullptr);
    m_pGroup->OnClose(true);
    EXPECT_EQ(Cell()->m_nItemPile, 0);
    EXPECT_TRUE(m_pMap->CanAddItemPiles(254));
}

TEST_F(ItemListGroupTest, RemovingTheLastEntryOfAContainerKeepsItsPile)
{
    AnswerPicker(true);
    CMapObject* pObject = OpenContainer(1);
    Control<QPushButton>(kAdd)->click();
    CItemPile* pPile = m_pMap->FindItemPile(pObject->m_nItemPile);
    ASSERT_EQ(pPile->GetEntryCount(), 1);
    Control<QPushButton>(kRemove)->click();
    EXPECT_EQ(pPile->GetEntryCount(), 0);
    // The object still refers to the same pile although it is empty, unlike a floor cell, whose id
    // would be 0 by now.
    EXPECT_EQ(m_pMap->FindItemPile(pObject->m_nItemPile), pPile);
}

TEST_F(ItemListGroupTest, RowsShowTypeNameChanceConditionAndCount)
{
    AddItemType("mine_sword", "Sword", 1, 3);
    AddItemType("mine_bread", "Bread", 5, 1);
    CItemPile* pPile = m_pMap->CreateItemPile();
    Cell()->m_nItemPile = pPile->m_nId;
    struct Case
    {
        const char* pType;
        int nGrade;
        int nChance;
        int nCondition;
        int nCount;
        std::vector<std::string> row;
    };
    // A null type is a random item and shows its grade in the name column. An unknown type keeps
    // its id but reads "(missing)", with a dash for the condition. Condition 70 reads "Good" for
    // the random item, while the bread's 50 gives a dash because its type shows no condition word.
    const Case cases[] = {{nullptr, 3, 40, 70, 2, {"(random)", "better items", "40", "Good", "2"}},
                          {"mine_gone", 1, 100, 5, 1, {"mine_gone", "(missing)", "100", "-", "1"}},
                          {"mine_sword", 0, 50, 100, 1, {"mine_sword", "Sword", "50", "Perfect", "1"}},
                          {"mine_bread", 0, 100, 50, 3, {"mine_bread", "Bread", "100", "-", "3"}}};
    for (const Case& c : cases)
    {
        auto* pEntry = new CItemEntry;
        pEntry->SetItemType(c.pType);
        pEntry->m_nAutoStyle = static_cast<uint8_t>(c.nGrade);
        pEntry->m_nChance = static_cast<uint8_t>(c.nChance);
        pEntry->m_nCondition = static_cast<uint8_t>(c.nCondition);
        pEntry->m_nCount = static_cast<uint8_t>(c.nCount);
        pPile->AddEntry(pEntry);
    }
    Open(SettingGroup::ItemList, nullptr, nullptr);
    CXListCtrl* pList = Control<CXListCtrl>(kList);
    ASSERT_EQ(pList->GetItemCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(RowTexts(pList, i), cases[i].row) << i;
    // Opening a filled list selects its first row, which is why Edit is enabled without a click.
    EXPECT_EQ(pList->GetCurSel(), 0);
    EXPECT_TRUE(Control<QPushButton>(kEdit)->isEnabled());
}

TEST_F(ItemListGroupTest, EditReplacesTheEntry)
{
    AddItemType("mine_sword", "Sword", 1, 3);
    AnswerPicker(true);
    Open(SettingGroup::ItemList, nullptr, nullptr);
    Control<QPushButton>(kAdd)->click();
    AnswerPicker(true, "mine_sword");
    Control<QPushButton>(kEdit)->click();
    // A single row proves that Edit replaced the random entry instead of adding a second one.
    EXPECT_EQ(ListRowTexts(Control<CXListCtrl>(kList)), std::vector<std::string>{"mine_sword"});
    EXPECT_STREQ(FloorPile()->GetEntry(0)->GetItemType(), "mine_sword");
}

TEST_F(ItemListGroupTest, PersistentStorageOnlyOnAWallSide)
{
    OpenContainer(-1);
    EXPECT_FALSE(Control<QCheckBox>(kPersistent)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(kPersistent)->isChecked());
    // The group goes first, so that it doesn't outlive the dialog whose controls it works on. Both
    // are then built anew for the second container.
    m_pGroup.reset();
    m_pDlg = std::make_unique<CEditorDlg>(m_pFrame.get());

    CMapObject* pObject = OpenContainer(3);
    CItemPile* pPile = m_pMap->FindItemPile(pObject->m_nItemPile);
    QCheckBox* pPersistent = Control<QCheckBox>(kPersistent);
    EXPECT_TRUE(pPersistent->isEnabled());
    pPersistent->click();
    // The box writes the flag straight into the pile, without waiting for OnClose, and a second
    // click takes it out again.
    EXPECT_EQ(pPile->m_nFlags, kPilePersistent);
    pPersistent->click();
    EXPECT_EQ(pPile->m_nFlags, 0);
}

TEST_F(ItemListGroupTest, ContainerWithoutAPileOffersNothing)
{
    // The object sits on a side, not in the centre, so it is the lack of a pile that disables the
    // persistent box here.
    Open(SettingGroup::ItemList, AddType(kKindShelf, "mine_shelf", "Shelf"), AddObject(0), 0);
    for (int nId : {kAdd, kEdit, kRemove, kClone, kPersistent})
        EXPECT_FALSE(Control<QWidget>(nId)->isEnabled()) << nId;
    EXPECT_EQ(Control<CXListCtrl>(kList)->GetItemCount(), 0);
}

} // namespace
