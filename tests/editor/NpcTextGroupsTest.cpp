/*
 * Checks the NPC, ingredient and text groups of the object settings dialog. Each test prepares a
 * map object or cell, opens one group through the shared fixture, works its controls and reads the
 * outcome from the object, the map, the game's tables or the change counter. The NPC and text
 * groups both store their value in the object's target, while the ingredient is worked out from
 * the block type and the cell's palette. Each group is also opened without an object, where its
 * editing controls must be disabled.
 */
#include "editor/dialogs/items/ItemTypeDlg.h"
#include "editor/dialogs/npc/NpcTypeDlg.h"
#include "engine/imaging/Picture.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapObject.h"
#include "tests/editor/SettingGroupFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace testing_support;

namespace
{

constexpr int kNpc = 1057;
constexpr int kNewNpc = 1410;
constexpr int kEditNpc = 1408;
constexpr int kCloneNpc = 1411;
constexpr int kIngredientName = 1413;
constexpr int kEditIngredient = 1409;
constexpr int kPaletteCombo = 1370;
constexpr int kText = 1564;

// A wall NPC with its object on wall side 0.
class NpcGroupTest : public SettingGroupFixture
{
protected:
    void SetUp() override
    {
        SettingGroupFixture::SetUp();
        m_pWallNpc = AddType(kKindWallNpc, "mine_npcwall", "Wall NPC");
        m_pObject = AddObject(0);
    }

    void OpenNpc() { Open(SettingGroup::Npc, m_pWallNpc, m_pObject, 0); }

    // The object holds only a pile id and the map holds the pile, so the lookup is repeated on
    // each call. An id of 0 means that the object has no pile.
    CItemPile* ObjectPile() const { return m_pMap->FindItemPile(m_pObject->m_nItemPile); }

    CMapObjectType* m_pWallNpc = nullptr;
    CMapObject* m_pObject = nullptr;
};

TEST_F(NpcGroupTest, AnNpcTypeOfAnotherWorldKeepsItsLinkUntilTheUserChooses)
{
    AddNpcType("base_guard", "Guard");
    CNpcType* pSmith = AddNpcType("mine_smith", "Smith");
    m_pObject->SetTarget("base_guard");
    OpenNpc();
    QComboBox* pNpc = Control<QComboBox>(kNpc);
    // Only types of the edited world are offered, so a base_ target is displayed as "(none)". The
    // object must still keep its link, which means that filling the list may not write the
    // displayed entry back.
    EXPECT_EQ(ComboTexts(pNpc), (std::vector<std::string>{"(none)", "mine_smith (Smith)"}));
    EXPECT_EQ(pNpc->currentText(), "(none)");
    EXPECT_EQ(Target(m_pObject), "base_guard");
    EXPECT_FALSE(Control<QPushButton>(kEditNpc)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(kNewNpc)->isEnabled());
    // Each entry carries the address of its type as data and "(none)" carries 0. Choosing 0
    // explicitly is what clears the target.
    Choose(kNpc, reinterpret_cast<uintptr_t>(pSmith));
    EXPECT_EQ(Target(m_pObject), "mine_smith");
    EXPECT_TRUE(Control<QPushButton>(kEditNpc)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(kCloneNpc)->isEnabled());
    Choose(kNpc, 0);
    EXPECT_EQ(m_pObject->GetTarget(), nullptr);
}

TEST_F(NpcGroupTest, AShopGetsAnItemPileAndOtherTypesLoseIt)
{
    // The shop also offers travel, so the pile must depend on the shop bit and not on the whole
    // service value.
    CNpcType* pShop = AddNpcType("mine_shop", "Shopkeeper", kNpcServiceShop | kNpcServiceTravel);
    CNpcType* pSage = AddNpcType("mine_sage", "Sage", kNpcServiceTraining);
    OpenNpc();
    Choose(kNpc, reinterpret_cast<uintptr_t>(pShop));
    ASSERT_NE(ObjectPile(), nullptr);
    Choose(kNpc, 0);
    EXPECT_NE(ObjectPile(), nullptr) << "(none) keeps the pile";
    // Remembered because the next choice sets the object's field to 0. The old id then shows that
    // the pile itself left the map, not just the link to it.
    const uint8_t nPile = m_pObject->m_nItemPile;
    Choose(kNpc, reinterpret_cast<uintptr_t>(pSage));
    EXPECT_EQ(m_pObject->m_nItemPile, 0);
    EXPECT_EQ(m_pMap->FindItemPile(nPile), nullptr);
}

TEST_F(NpcGroupTest, AShopGetsNoPileWhenEveryPileIdIsTaken)
{
    CNpcType* pShop = AddNpcType("mine_shop", "Shopkeeper", kNpcServiceShop);
    // Uses up the pile ids until not even one more pile fits. The shop is still linked afterwards,
    // but the object's pile id stays 0.
    while (m_pMap->CanAddItemPiles(1))
        m_pMap->CreateItemPile();
    OpenNpc();
    Choose(kNpc, reinterpret_cast<uintptr_t>(pShop));
    EXPECT_EQ(m_pObject->m_nItemPile, 0);
    EXPECT_EQ(Target(m_pObject), "mine_shop");
}

TEST_F(NpcGroupTest, CloneTakesTheFirstFreeNumber)
{
    CNpcType* pSmith = AddNpcType("mine_smith", "Smith");
    // Occupies the first number a clone of mine_smith would get, so the copy has to become
    // mine_smith3.
    AddNpcType("mine_smith2", "Smith");
    m_pObject->SetTarget("mine_smith");
    OpenNpc();
    ASSERT_EQ(ComboGetSelData(Control<QComboBox>(kNpc)), reinterpret_cast<uintptr_t>(pSmith));
    Control<QPushButton>(kCloneNpc)->click();
    const CNpcType* pCopy = m_pGame->m_npcTypes.FindById("mine_smith3");
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(Target(m_pObject), "mine_smith3");
    EXPECT_EQ(ComboGetSelData(Control<QComboBox>(kNpc)), reinterpret_cast<uintptr_t>(pCopy));
}

TEST_F(NpcGroupTest, NewNpcTypeIsAddedAndChosen)
{
    // The handler fills the working copy directly and ends the dialog with done(), so no control
    // has to be set. With the shop service, choosing the new type must also give the object a
    // pile.
    worldfiles_testing::WhenModal<CNpcTypeDlg>(
        [](CNpcTypeDlg* pDlg)
        {
            pDlg->m_pWork->GetId().SetName("mine_baker");
            pDlg->m_pWork->m_nServices = kNpcServiceShop;
            pDlg->done(QDialog::Accepted);
        });
    OpenNpc();
    Control<QPushButton>(kNewNpc)->click();
    ASSERT_NE(m_pGame->m_npcTypes.FindById("mine_baker"), nullptr);
    EXPECT_EQ(Target(m_pObject), "mine_baker");
    EXPECT_NE(ObjectPile(), nullptr);
}

TEST_F(NpcGroupTest, WithoutAnObjectTheListIsDisabled)
{
    AddNpcType("mine_smith", "Smith");
    // With no object even New is disabled, unlike the case of an object whose type is "(none)".
    Open(SettingGroup::Npc, m_pWallNpc, nullptr, 0);
    for (int nId : {kNpc, kNewNpc, kEditNpc, kCloneNpc})
        EXPECT_FALSE(Control<QWidget>(nId)->isEnabled()) << nId;
}

// A flower with two pictures whose ingredient is a red or a plain herb, by palette.
class IngredientGroupTest : public SettingGroupFixture
{
protected:
    void SetUp() override
    {
        SettingGroupFixture::SetUp();
        m_pFlower = AddType(kKindFlower, "mine_flower", "Flower");
        for (const char* pPicture : {"mine_fl1", "mine_fl2"})
        {
            auto* pSlot = new CPictureName;
            pSlot->m_pName = strdup(pPicture);
            m_pFlower->AddPictureSlot(pSlot);
        }
        // The flower names a base type and not an item. Both herbs below share that base, and the
        // cell's palette decides between them.
        m_pFlower->m_pSecondTypeId = strdup("mine_herbbase");
        m_pRed = AddPalette("mine_red", "Red");
        m_pBlue = AddPalette("mine_blue", "Blue");
        CItemType* pRedHerb = AddItemType("mine_redherb", "Red herb", 7, 1);
        pRedHerb->SetBaseType("mine_herbbase");
        // Only this herb has a palette. The plain one serves a cell without a palette, and neither
        // fits a blue cell.
        pRedHerb->SetInventoryPalette("mine_red");
        AddItemType("mine_herb", "Herb", 7, 1)->SetBaseType("mine_herbbase");
        Cell()->m_pBlock = m_pFlower;
    }

    CMapObjectType* m_pFlower = nullptr;
    CPalette* m_pRed = nullptr;
    CPalette* m_pBlue = nullptr;
};

TEST_F(IngredientGroupTest, TheIngredientFollowsThePalette)
{
    // The palette group's combo, which the dialog sets up before this group.
    auto* pPalette = new QComboBox(m_pDlg.get());
    // The dialog owns the combo as its parent, and the id as object name is how it can be found.
    // It has to exist before the group is opened.
    pPalette->setObjectName(QString::number(kPaletteCombo));
    pPalette->addItems({"default", "Red", "Blue"});
    Cell()->m_pBlockPalette = m_pRed;
    Open(SettingGroup::Ingredient, m_pFlower, AddObject());
    EXPECT_EQ(Control<QLabel>(kIngredientName)->text(), "Red herb");
    EXPECT_TRUE(Control<QPushButton>(kEditIngredient)->isEnabled());
    // Blue has no matching herb, so the name becomes "(none)" and editing is off; a null palette
    // leads to the plain herb.
    for (const auto& [pCellPalette, nIndex, pShown] :
         {std::tuple<CPalette*, int, const char*>{m_pBlue, 2, "(none)"}, {nullptr, 0, "Herb"}})
    {
        Cell()->m_pBlockPalette = pCellPalette;
        pPalette->setCurrentIndex(nIndex);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is emitted by hand. The cell's palette is set before it, because the group reads
        // the cell when the signal arrives.
        emit pPalette->activated(nIndex);
        EXPECT_EQ(Control<QLabel>(kIngredientName)->text(), pShown);
        EXPECT_EQ(Control<QPushButton>(kEditIngredient)->isEnabled(), pCellPalette == nullptr) << pShown;
    }
}

TEST_F(IngredientGroupTest, EditingTheIngredientShowsItsNewName)
{
    // The cell has no palette here, so the ingredient being edited is mine_herb.
    Open(SettingGroup::Ingredient, m_pFlower, AddObject());
    worldfiles_testing::WhenModal<CItemTypeDlg>(
        [](CItemTypeDlg* pDlg)
        {
            pDlg->m_pWork->SetName("Meadow herb");
            pDlg->done(QDialog::Accepted);
        });
    Control<QPushButton>(kEditIngredient)->click();
    EXPECT_EQ(Control<QLabel>(kIngredientName)->text(), "Meadow herb");
    EXPECT_STREQ(m_pGame->m_ItemTypeTable.FindItemType("mine_herb")->GetName(), "Meadow herb");
}

TEST_F(IngredientGroupTest, WithoutAnObjectTheIngredientCannotBeEdited)
{
    Open(SettingGroup::Ingredient, m_pFlower, nullptr);
    // The name is still worked out without an object; only editing is blocked.
    EXPECT_EQ(Control<QLabel>(kIngredientName)->text(), "Herb");
    EXPECT_FALSE(Control<QPushButton>(kEditIngredient)->isEnabled());
}

using TextGroupTest = SettingGroupFixture;

TEST_F(TextGroupTest, TypedLinesAreStoredWithSingleReturnsAndTrailingBlanksDropped)
{
    CMapObject* pObject = AddObject(2);
    Open(SettingGroup::Text, AddType(kKindWallDecor, "mine_sign", "Sign"), pObject, 2);
    // The line break becomes a single \r, and the two blanks after "owner" are dropped along with
    // the empty lines at the end.
    Control<QPlainTextEdit>(kText)->setPlainText("Beware of the dog\nThe owner  \n\n");
    EXPECT_EQ(Target(pObject), "Beware of the dog\rThe owner");
    EXPECT_GT(m_nMapChanges, 0);
}

TEST_F(TextGroupTest, OpeningShowsTheLinesAndStoresNothing)
{
    CMapObject* pObject = AddObject();
    // The double blank inside the line has to survive, and the \r is shown as \n.
    pObject->SetTarget("Dear  friend,\rcome home.");
    Open(SettingGroup::Text, AddType(kKindTable, "mine_table", "Table"), pObject);
    EXPECT_EQ(Control<QPlainTextEdit>(kText)->toPlainText(), "Dear  friend,\ncome home.");
    EXPECT_EQ(Target(pObject), "Dear  friend,\rcome home.");
    // Filling the text box must not count as typing, or just opening the dialog would mark the map
    // as changed.
    EXPECT_EQ(m_nMapChanges, 0);
}

TEST_F(TextGroupTest, WithoutAnObjectTheTextIsDisabled)
{
    Open(SettingGroup::Text, AddType(kKindTable, "mine_table", "Table"), nullptr);
    EXPECT_FALSE(Control<QPlainTextEdit>(kText)->isEnabled());
    // Disabling a widget stops user input but not setPlainText, so this checks that a change with
    // no object to store it in is ignored.
    Control<QPlainTextEdit>(kText)->setPlainText("x");
    EXPECT_EQ(m_nMapChanges, 0);
}

} // namespace
