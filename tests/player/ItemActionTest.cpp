/*
 * Checks the inventory's action command on equipment and usable items: which slot an item goes to,
 * when the player is asked for a hand, which messages appear and what is refused. Most tests run a
 * table of cases; each pass strips the player, carries or wears the items of the case, selects one
 * and sends the action. The results are read from the equipment slots, the information panel and
 * the modal box. An equipped item is a stack that stays in the backpack while a slot points to it,
 * which is why the slots and the backpack are always cleared together.
 */
#include "tests/player/ItemActionFixture.h"
#include "tests/support/FormTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::ItemActionFixture;

namespace
{

// Two of these commands close together on one cell make a double tap.
constexpr uint16_t kTap = 274;

class ItemActions : public ItemActionFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first, as the types below are added to the game it prepares.
        ItemActionFixture::SetUp();
        // The category and subtype numbers decide how the screen treats a type, not its name: 1
        // with 1, 2, 10, 11 and 12 are the weapons and the quiver, 2 is the shield, 3 the helm and
        // 4 the ring.
        m_pSword = AddType("Short Sword", 1, 1);
        m_pLongSword = AddType("Long Sword", 1, 2);
        m_pLongBow = AddType("Long Bow", 1, 10);
        m_pCrossbow = AddType("Crossbow", 1, 12);
        m_pQuiver = AddType("Quiver", 1, 11);
        m_pShield = AddType("Shield", 2, 1);
        m_pHelm = AddType("Helm", 3, 4);
        m_pRing = AddType("Ring", 4, 2);
    }
    // An empty backpack and no equipment.
    void Strip()
    {
        // The slots are cleared before the backpack is emptied, because they point to stacks the
        // backpack holds; otherwise they would be left pointing to deleted items.
        for (CItem*& pSlot : Player().m_pEquipment)
            pSlot = nullptr;
        Player().m_backpack.DeleteAllItems();
    }
    // Writes the slot directly instead of calling Equip, so a case can start from whatever hands
    // it needs without the rules under test moving the item elsewhere.
    CItem* Wearing(int nSlot, CItemType* pType)
    {
        CItem* pStack = Carry(pType);
        Player().m_pEquipment[nSlot] = pStack;
        return pStack;
    }
    CItem* Slot(int nSlot) { return Player().m_pEquipment[nSlot]; }

    CItemType* m_pSword = nullptr;
    CItemType* m_pLongSword = nullptr;
    CItemType* m_pLongBow = nullptr;
    CItemType* m_pCrossbow = nullptr;
    CItemType* m_pQuiver = nullptr;
    CItemType* m_pShield = nullptr;
    CItemType* m_pHelm = nullptr;
    CItemType* m_pRing = nullptr;
};

} // namespace

TEST_F(ItemActions, WeaponsAndShieldsChooseTheirHand)
{
    struct Case
    {
        const char* what;
        CItemType* pRight; // worn before, or null
        CItemType* pLeft;
        CItemType* pNew;
        bool bRightIsNew; // where the new item ends up
        bool bLeftIsNew;
        bool bRightKept; // the item worn before stays
        bool bLeftKept;
    };
    // A short sword takes the right hand if that is free or holds a bow, and otherwise the free
    // left one. A long sword replaces the right and leaves the left alone. Bows and crossbows take
    // the right and empty the left. A shield goes to the left and also empties the right if a
    // crossbow is there. Two short swords with a third is not a case here, since that asks a
    // question.
    const std::vector<Case> cases = {
        {"free hands", nullptr, nullptr, m_pSword, true, false, false, false},
        {"second short sword", m_pSword, nullptr, m_pSword, false, true, true, false},
        {"beside a long sword", m_pLongSword, nullptr, m_pSword, false, true, true, false},
        {"short sword replaces a bow", m_pLongBow, nullptr, m_pSword, true, false, false, false},
        {"long sword replaces the right", m_pSword, m_pSword, m_pLongSword, true, false, false, true},
        {"crossbow empties the left hand", m_pSword, m_pShield, m_pCrossbow, true, false, false, false},
        {"bow empties the left hand", nullptr, m_pSword, m_pLongBow, true, false, false, false},
        {"shield beside a sword", m_pSword, nullptr, m_pShield, false, true, true, false},
        {"shield after a crossbow", m_pCrossbow, nullptr, m_pShield, false, true, false, false},
        {"shield replaces a second sword", m_pSword, m_pSword, m_pShield, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        Strip();
        CItem* pRight = c.pRight ? Wearing(kSlotMainHand, c.pRight) : nullptr;
        CItem* pLeft = c.pLeft ? Wearing(kSlotOffHand, c.pLeft) : nullptr;
        CItem* pNew = Carry(c.pNew);
        Use(pNew);
        EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageItems) << c.what;
        EXPECT_EQ(m_pScreen->m_pModal, nullptr) << c.what;
        // The kept flags matter only for a hand the new item did not take. In the row where a
        // short sword replaces a bow, the right hand expects the new stack and the left expects
        // null.
        CItem* pWantRight = c.bRightIsNew ? pNew : (c.bRightKept ? pRight : nullptr);
        CItem* pWantLeft = c.bLeftIsNew ? pNew : (c.bLeftKept ? pLeft : nullptr);
        EXPECT_EQ(Slot(kSlotMainHand), pWantRight) << c.what;
        EXPECT_EQ(Slot(kSlotOffHand), pWantLeft) << c.what;
    }

    // A quiver goes to its own slot whatever the hands hold.
    Strip();
    // The bow needs both hands, yet it stays where it is, as the quiver does not count as a held
    // item.
    CItem* pBow = Wearing(kSlotMainHand, m_pLongBow);
    CItem* pQuiver = Carry(m_pQuiver);
    Use(pQuiver);
    EXPECT_EQ(Slot(kSlotAmmunition), pQuiver);
    EXPECT_EQ(Slot(kSlotMainHand), pBow);
}

TEST_F(ItemActions, FullHandsAskAndTheAnswerPicksTheHand)
{
    struct Case
    {
        CItemType* pType;
        int nFirstSlot; // the right hand or the first ring
        int nSecondSlot;
        uint32_t nAnswer;
        const char* pHand;
    };
    // Left stands for the second slot and right for the first, for hands and rings alike.
    // Answering left therefore keeps the first item and replaces the second.
    for (const Case& c : {Case{m_pSword, kSlotMainHand, kSlotOffHand, kMessageLeft, "left"},
                          Case{m_pSword, kSlotMainHand, kSlotOffHand, kMessageRight, "right"},
                          Case{m_pRing, kSlotRing1, kSlotRing2, kMessageLeft, "left"},
                          Case{m_pRing, kSlotRing1, kSlotRing2, kMessageRight, "right"}})
    {
        Strip();
        CItem* pFirst = Wearing(c.nFirstSlot, c.pType);
        CItem* pSecond = Wearing(c.nSecondSlot, c.pType);
        // The three stacks are of one type, so only their pointers tell which of them ended up in
        // a slot.
        CItem* pNew = Carry(c.pType);
        Use(pNew);
        ASSERT_EQ(m_pScreen->m_nPage, kInventoryPageHand) << c.pHand;
        ASSERT_EQ(m_pScreen->m_pModal, &m_pScreen->m_handQuestion);
        // Nothing may change until the question is answered.
        EXPECT_EQ(Slot(c.nFirstSlot), pFirst);
        EXPECT_EQ(Slot(c.nSecondSlot), pSecond);

        // The box hands its button to the screen.
        m_pScreen->m_handQuestion.OnCommand(static_cast<uint16_t>(c.nAnswer));
        EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageItems);
        EXPECT_EQ(m_pScreen->m_pModal, nullptr);
        const bool bLeft = c.nAnswer == kMessageLeft;
        EXPECT_EQ(Slot(c.nFirstSlot), bLeft ? pFirst : pNew) << c.pHand;
        EXPECT_EQ(Slot(c.nSecondSlot), bLeft ? pNew : pSecond) << c.pHand;
        // An answered question always names the hand, and it says "wielded" even for a ring, which
        // is "equipped" when no question was asked.
        const std::string want = std::string("You have wielded an item of ") + c.pType->GetName() +
                                 " in your " + c.pHand + " hand.";
        EXPECT_EQ(InfoText(), want);
    }
}

TEST_F(ItemActions, RingsFillBothFingersBeforeAsking)
{
    CItem* pRings[3] = {Carry(m_pRing), Carry(m_pRing), Carry(m_pRing)};
    Use(pRings[0]);
    EXPECT_EQ(Slot(kSlotRing1), pRings[0]);
    Use(pRings[1]);
    EXPECT_EQ(Slot(kSlotRing2), pRings[1]);
    EXPECT_EQ(m_pScreen->m_pModal, nullptr);
    // The two fingers are full now, so the third ring opens the question, which offers just the
    // left and right buttons.
    Use(pRings[2]);
    EXPECT_EQ(m_pScreen->m_pModal, &m_pScreen->m_handQuestion);
    EXPECT_EQ(m_pScreen->m_handQuestion.m_nMask, kMessageLeft | kMessageRight);
    EXPECT_EQ(testing_support::MessageBoxText(m_pScreen->m_questionText), "On left or right hand?");
}

TEST_F(ItemActions, EquipAndRemoveMessagesFollowTheDescriptionMode)
{
    struct Row
    {
        CItemType* pType;
        uint32_t bDescription;
        bool bWorn;
        const char* want;
    };
    // Description mode 1 gives a full sentence and 0 the short form. The verb depends on the item:
    // weapons and shields are wielded, helms and rings equipped, a quiver selected. Removal uses
    // one wording for the sword and the helm.
    const std::vector<Row> rows = {
        {m_pSword, 1, false, "You have wielded an item of Short Sword."},
        {m_pSword, 0, false, "Wielded: Short Sword."},
        {m_pHelm, 0, false, "Equipped: Helm."},
        {m_pQuiver, 0, false, "Selected: Quiver."},
        {m_pRing, 1, false, "You have equipped an item of Ring."},
        {m_pShield, 0, false, "Wielded: Shield."},
        {m_pSword, 1, true, "You have removed an item of Short Sword."},
        {m_pHelm, 0, true, "Removed: an item of Helm."},
    };
    for (const Row& r : rows)
    {
        Strip();
        m_pScreen->m_bDescriptionMode = r.bDescription;
        CItem* pStack = Carry(r.pType);
        if (r.bWorn)
            Player().Equip(pStack, 0);
        Use(pStack);
        EXPECT_EQ(InfoText(), r.want);
        // The action is a toggle: what was worn comes off, and what was not goes on.
        EXPECT_EQ(Player().IsEquipped(pStack), !r.bWorn) << r.want;
        // The grid keeps the item selected.
        ASSERT_NE(m_pScreen->m_grid.m_pSelected, nullptr);
        EXPECT_EQ(m_pScreen->m_grid.m_pSelected->m_pStack, pStack) << r.want;
    }
}

TEST_F(ItemActions, EquipRefusals)
{
    const std::string kThreat = "You cannot equip or remove anything (except weapons and shields) when there "
                                "might be immediate threat.";
    CItemType* pCursed = AddType("Cursed Blade", 1, 2);
    // The flag 0x10 bars the item from use; a weapon and a helm get different words for it.
    pCursed->m_nFlags = 0x10;
    CItemType* pCursedHelm = AddType("Iron Mask", 3, 4);
    pCursedHelm->m_nFlags = 0x10;
    CItemType* pWorn = AddType("Old Sword", 1, 2);
    // Out of 1000, a condition of 50 counts as broken and 100 does not, so the limit lies between
    // them.
    pWorn->m_nMaxCondition = 1000;
    CItemType* pHoly = AddType("Holy Mace", 1, 2);
    // Alignment 1 is refused to a player with fame -1 and accepted at fame 0. That refusal gives
    // no message, so its expected text is empty.
    pHoly->m_nAlignment = 1;
    struct Case
    {
        CItemType* pType;
        bool bWorn;
        bool bThreat;
        int nFame;
        uint16_t nCondition;
        std::string want; // empty: the information panel stays as it was
        bool bWornAfter;
    };
    // Under threat the helm can be neither put on nor taken off, while the sword and the shield
    // still can. A broken sword is reported before anything else happens to it, so a worn one
    // stays on.
    const std::vector<Case> cases = {
        {m_pHelm, false, true, 0, 0, kThreat, false},
        {m_pHelm, true, true, 0, 0, kThreat, true},
        {m_pSword, false, true, 0, 0, "You have wielded an item of Short Sword.", true},
        {m_pShield, true, true, 0, 0, "You have removed an item of Shield.", false},
        {pCursed, false, false, 0, 0, "You cannot wield this item.", false},
        {pCursedHelm, false, false, 0, 0, "You cannot equip this item.", false},
        {pWorn, true, false, 0, 50, "This item is broken - you cannot wield it.", true},
        {pWorn, false, false, 0, 50, "This item is broken - you cannot wield it.", false},
        {pWorn, false, false, 0, 100, "You have wielded an item of Old Sword.", true},
        {pHoly, false, false, -1, 0, "", false},
        {pHoly, false, false, 0, 0, "You have wielded an item of Holy Mace.", true},
    };
    for (const Case& c : cases)
    {
        Strip();
        SetThreat(c.bThreat);
        Player().m_nFame = static_cast<int16_t>(c.nFame);
        CItem* pStack = Carry(c.pType, c.nCondition);
        // Equip goes past the screen's checks, which is how a helm gets worn under threat and a
        // broken sword gets worn at all.
        if (c.bWorn)
            Player().Equip(pStack, 0);
        // Selecting and acting are separate steps here, because the panel's text has to be read
        // after the selection and before the action to show that a silent refusal leaves it alone.
        Select(pStack);
        const std::string before = InfoText();
        m_pScreen->OnCommand(kAction);
        EXPECT_EQ(InfoText(), c.want.empty() ? before : c.want) << c.pType->GetName();
        EXPECT_EQ(Player().IsEquipped(pStack), c.bWornAfter) << c.pType->GetName() << " " << c.want;
        EXPECT_EQ(m_pScreen->m_grid.m_pSelected->m_pStack, pStack);
    }
}

TEST_F(ItemActions, DoubleTapOnASwordWieldsOrRemovesIt)
{
    CItem* pSword = Carry(m_pSword);
    Select(pSword);
    // The cell is remembered so that both passes tap the same one.
    const int nCell = m_pScreen->m_grid.m_nSelected;
    for (bool bWornAfter : {true, false})
    {
        // The jump of 1000 keeps the first tap from pairing with the last tap of the pass before;
        // the step of 100 is short enough for the next two to count as one double tap.
        m_pScreen->m_nNow += 1000;
        m_pScreen->m_grid.SetSelection(nCell);
        m_pScreen->OnCommand(kTap);
        m_pScreen->m_nNow += 100;
        m_pScreen->OnCommand(kTap);
        EXPECT_EQ(Player().IsEquipped(pSword), bWornAfter);
    }
}

TEST_F(ItemActions, UseRefusalsAndThreats)
{
    struct Case
    {
        int nCategory;
        int nSubtype;
        bool bUnusable;
        bool bThreat;
        const char* want; // null: nothing happens
    };
    // Threat comes before the 0x10 flag for maps, as the row with both set shows. Ingredients and
    // potions have no threat check: an unusable ingredient gets its own refusal even then, and a
    // usable potion gives no text. Subtype 3 of category 9 and category 13 have no action, so even
    // both conditions together leave the panel unchanged.
    const std::vector<Case> cases = {
        {5, 1, false, true, "You cannot read books when there might be immediate threat."},
        {5, 2, false, true, "You cannot read letters when there might be immediate threat."},
        {5, 3, true, true, "You cannot examine maps when there might be immediate threat."},
        {5, 1, true, false, "You cannot read this book."},
        {5, 2, true, false, "You cannot read this letter."},
        {5, 3, true, false, "You cannot read this map."},
        {6, 0, false, true, "You cannot mix potions when there might be immediate threat."},
        {6, 0, true, false, "You cannot use this item."},
        {7, 0, true, true, "You cannot eat this ingredient."},
        {8, 0, true, false, "You cannot quaff this potion."},
        {9, 2, false, true, "You cannot read spellbooks when there might be immediate threat."},
        {9, 2, true, false, "You cannot read this spellbook."},
        {12, 0, false, true, "You cannot repair items when there might be immediate threat."},
        {12, 0, true, false, "You cannot use this item."},
        {7, 0, false, false, nullptr},
        {8, 0, false, true, nullptr},
        {9, 3, true, true, nullptr},
        {13, 0, true, true, nullptr},
    };
    for (const Case& c : cases)
    {
        Strip();
        SetThreat(c.bThreat);
        CItemType* pType = AddType("Thing", c.nCategory, c.nSubtype);
        pType->m_nFlags = c.bUnusable ? 0x10 : 0;
        CItem* pStack = Carry(pType);
        Select(pStack);
        const std::string before = InfoText();
        m_pScreen->OnCommand(kAction);
        const std::string label = std::to_string(c.nCategory) + "/" + std::to_string(c.nSubtype);
        EXPECT_EQ(InfoText(), c.want ? c.want : before) << label;
        EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageItems) << label;
        EXPECT_EQ(m_pScreen->m_pModal, nullptr) << label;
        // A refused item must not be used up, and a refused book must not be marked as read.
        EXPECT_EQ(Player().m_backpack.GetItemCount(), 1) << label;
        EXPECT_EQ(Player().m_booksRead.GetCount(), 0) << label;
    }
}

// The test player dialog's Remove takes the selected item out of the backpack while the inventory shows it:
// neither the action nor a tap reads it, and the tap shows the backpack as it is.
TEST_F(ItemActions, AnItemRemovedFromOutsideTheScreenIsNeitherUsedNorShown)
{
    // The cloak is what should remain, so the tap at the end has something to show.
    CItem* pCloak = Carry(AddType("Cloak", kItemCategoryLightArmor, 7));
    CItemType* pBook = AddType("Lore", 5, 1);
    Select(Carry(pBook));
    // The item leaves through the player, not the screen, so the grid still has the cell that was
    // made for it.
    Player().RemoveItems(pBook->GetId().GetName(), 1, 0);
    m_pScreen->OnCommand(kAction);
    EXPECT_EQ(m_pScreen->m_pModal, nullptr) << "no reader for the book that is gone";
    m_pScreen->OnCommand(274);
    // The tap rebuilds the grid from the backpack: two cells become one. The count is asserted
    // first because the next line reads cell 0.
    ASSERT_EQ(m_pScreen->m_grid.m_cells.GetCount(), 1);
    EXPECT_EQ(m_pScreen->m_grid.m_cells.GetAt(0)->m_pStack, pCloak);
}

TEST_F(ItemActions, ActionButtonFollowsTheSelectedItem)
{
    struct Case
    {
        int nCategory;
        int nSubtype;
        uint16_t nPicture; // 0: hidden
    };
    // Books and spellbooks share a picture, as do letters and maps. A hidden button does not mean
    // that the command does nothing: a 1/1 item has no button, yet command 309 wields it in the
    // tests above.
    for (const Case& c : {Case{5, 1, 3272}, Case{5, 2, 3274}, Case{5, 3, 3274}, Case{6, 0, 3270},
                          Case{9, 2, 3272}, Case{12, 0, 3280}, Case{9, 4, 0}, Case{8, 0, 0}, Case{1, 1, 0}})
    {
        Strip();
        CItem* pStack = Carry(AddType("Thing", c.nCategory, c.nSubtype));
        Select(pStack);
        CGameButton& action = m_pScreen->m_action;
        EXPECT_EQ(action.IsVisible(), c.nPicture != 0) << c.nCategory << "/" << c.nSubtype;
        if (c.nPicture)
        {
            // The button must point to the game's own slots for that picture number, so the
            // pointers are compared.
            EXPECT_EQ(action.m_ppPictures, m_game.FindInterfaceSlots(c.nPicture));
            EXPECT_EQ(action.m_nCommand, 309u);
        }
    }

    // In pile view the button is hidden.
    Strip();
    AddItem(m_pile, AddType("Letter", 5, 2));
    m_pScreen->Close();
    m_pScreen->Open(0, &m_pile, nullptr, 0);
    m_pScreen->m_grid.SetSelection(0);
    // The call brings the panel and the button in line with the selection just set on the grid.
    m_pScreen->UpdateItemInfo();
    EXPECT_FALSE(m_pScreen->m_action.IsVisible());
    // In the backpack this letter would open the reader; in pile view the command does nothing
    // even when it is sent directly.
    m_pScreen->OnCommand(kAction);
    EXPECT_EQ(m_pScreen->m_pModal, nullptr);
}
