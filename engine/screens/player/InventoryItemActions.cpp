// What the items page does with one item: reading books, letters, maps and spellbooks, learning from
// them, opening the alchemy and repair tools, and equipping, wielding and removing.
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellLearning.h"

namespace
{

constexpr uint8_t kCategoryAccessory = 4;
constexpr uint8_t kCategoryBook = 5;
constexpr uint8_t kCategoryPotion = 8;

// A subtype number means something only next to its category: 1 is a short sword among weapons, a
// shield among armour and a plain book among books. Test the category before comparing a subtype.
constexpr uint8_t kWeaponShortSword = 1;
constexpr uint8_t kArmourShield = 1;
constexpr uint8_t kAccessoryRing = 2;
constexpr uint8_t kBookPlain = 1;
constexpr uint8_t kBookLetter = 2;
constexpr uint8_t kBookMap = 3;
constexpr uint8_t kMagicSpellbook = 2;

constexpr uint8_t kSchoolUndeadMagic = 5;

constexpr uint16_t kCommandAction = 309;

bool IsArmour(const CItemType* pType)
{
    return pType->m_nCategory == kItemCategoryHeavyArmor || pType->m_nCategory == kItemCategoryLightArmor;
}

bool IsShield(const CItemType* pType)
{
    return IsArmour(pType) && pType->m_nSubtype == kArmourShield;
}

// Quivers are weapons by category, yet they are worded as "selected" and do not break, so
// EquipVerb and CanBreak both ask here.
bool IsQuiver(const CItemType* pType)
{
    return pType->m_nCategory == kItemCategoryWeapon &&
           (pType->m_nSubtype == kWeaponQuiver || pType->m_nSubtype == kWeaponBoltQuiver);
}

// Takes the bare subtype, so the caller must already know that the item is a weapon; the same
// numbers are used in other categories.
bool IsTwoHandedSubtype(uint8_t nSubtype)
{
    return nSubtype == kWeaponShortBow || nSubtype == kWeaponLongBow || nSubtype == kWeaponCrossbow;
}

// Accepts an empty equipment slot: a null stack, or one without a type, counts as no bow.
// EquipItem can therefore pass a slot straight in.
bool HoldsBow(const CItem* pStack)
{
    return pStack && pStack->m_pType && pStack->m_pType->m_nCategory == kItemCategoryWeapon &&
           IsTwoHandedSubtype(pStack->m_pType->m_nSubtype);
}

// "equip", "select" or "wield"; bPast gives "equipped", "selected" or "wielded".
const char* EquipVerb(const CItemType* pType, bool bPast)
{
    // A shield is armour by category but is held in a hand, so it is excluded here and falls
    // through to "wield" at the end.
    if (pType->m_nCategory == kCategoryAccessory || (IsArmour(pType) && !IsShield(pType)))
        return bPast ? "equipped" : "equip";
    if (IsQuiver(pType))
        return bPast ? "selected" : "select";
    return bPast ? "wielded" : "wield";
}

// Weapons other than throwing weapons and quivers, and all armour, can break.
bool CanBreak(const CItemType* pType)
{
    if (IsArmour(pType))
        return true;
    return pType->m_nCategory == kItemCategoryWeapon && pType->m_nSubtype != kWeaponThrowing &&
           !IsQuiver(pType);
}

// The action button's first picture for the item type; 0 when the button is hidden.
uint16_t ActionPictures(const CItemType* pType)
{
    // The result also decides whether the button is shown, because UpdateActionButton hides it on
    // 0. Ingredients and potions reach the default and get no button, though a double tap can
    // still bring them to UseItem.
    switch (pType->m_nCategory)
    {
    case kCategoryBook:
        if (pType->m_nSubtype == kBookPlain)
            return 3272;
        if (pType->m_nSubtype == kBookLetter || pType->m_nSubtype == kBookMap)
            return 3274;
        return 0;
    case kItemCategoryAlchemy:
        return 3270;
    case kItemCategoryMagic:
        return pType->m_nSubtype == kMagicSpellbook ? 3272 : 0;
    case kItemCategoryRepair:
        return 3280;
    default:
        return 0;
    }
}

const char* BookThreatAction(uint8_t nSubtype)
{
    // The phrase completes "You cannot %s when there might be immediate threat.", so a letter
    // gives "You cannot read letters when there might be immediate threat."
    switch (nSubtype)
    {
    case kBookPlain:
        return "read books";
    case kBookLetter:
        return "read letters";
    case kBookMap:
        return "examine maps";
    default:
        return "read anything";
    }
}

const char* BookKindWord(uint8_t nSubtype)
{
    // The full stop is part of the word because it ends the sentence "You cannot read this %s". A
    // subtype that is neither plain book nor map is called a letter.
    if (nSubtype == kBookPlain)
        return "book.";
    return nSubtype == kBookMap ? "map." : "letter.";
}

} // namespace

// The gate in front of the item actions. A cell that comes back guarantees a game, the backpack
// view, a stack that is still in the backpack and a type, so callers use these without testing
// again. The backpack is asked about the stack before its type is read, because a stack that has
// left may already be deleted.
CGameGridCell* CInventoryScreen::ActionCell() const
{
    if (m_bPileView || !m_pGame)
        return nullptr;
    CGameGridCell* pCell = m_grid.m_pSelected;
    // A cell whose item left the backpack from outside the screen (the test player dialog) offers nothing.
    return pCell && m_pGame->GetPlayer()->m_backpack.HasItem(pCell->m_pStack) && pCell->m_pStack->m_pType
               ? pCell
               : nullptr;
}

// Threat means that the main screen's combat timer is running. Without a game or a main screen the
// answer is no threat.
bool CInventoryScreen::IsThreatNear() const
{
    const CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    return pMain && pMain->m_combatTimer != 0;
}

// The order matters: RefillGrid ends by writing the selected item's text into the information
// panel, so a message shown before it would be overwritten at once.
void CInventoryScreen::RefuseAction(const char* pText)
{
    RefillGrid(1);
    ShowMessage(pText, kInventoryMessageTime);
}

// UpdateItemInfo calls this when the selection has an item, so the button follows the selection.
// Only category and subtype count here; whether the player may use the item is decided in UseItem
// when the button is pressed. In the container view ActionCell gives null, which hides the button.
void CInventoryScreen::UpdateActionButton()
{
    const CGameGridCell* pCell = ActionCell();
    const uint16_t nPictures = pCell ? ActionPictures(pCell->m_pStack->m_pType) : 0;
    if (!nPictures)
    {
        if (m_action.IsVisible())
            m_action.Hide();
        return;
    }
    m_action.SetPictureSet(UiPictures(m_pGame, nPictures), kCommandAction, 0, 1);
    m_action.m_bKeyed = 0;
    m_action.Show(1);
}

// Reached from the action button, from a double tap and from the grid's use request. Equippable
// cells go to EquipItem; the rest are sorted by category and end in a message, a reader or a tool
// form.
void CInventoryScreen::UseItem()
{
    CGameGridCell* pCell = ActionCell();
    if (!pCell)
    {
        m_action.Hide();
        return;
    }
    // Equippable cells leave before the threat test below, because EquipItem has a test of its own
    // that still lets weapons and shields be changed during a threat.
    if (pCell->m_nFlags & kCellEquippable)
    {
        EquipItem();
        return;
    }
    CItem* pItem = pCell->m_pStack;
    CItemType* pType = pItem->m_pType;
    const bool bRefused = (pCell->m_nFlags & kCellTypeUnusable) != 0;
    // Where a category tests both, threat comes before refusal: a forbidden book opened during
    // combat gives the threat text. The threat text goes straight to the panel, while a refusal
    // also refills the grid.
    const bool bThreat = IsThreatNear();
    CGameString message;
    switch (pType->m_nCategory)
    {
    case kCategoryBook:
        if (bThreat)
        {
            message.Format("You cannot %s when there might be immediate threat.",
                           BookThreatAction(pType->m_nSubtype));
            ShowMessage(message.GetString(), kInventoryMessageTime);
        }
        else if (bRefused)
        {
            message.Format("You cannot read this %s", BookKindWord(pType->m_nSubtype));
            RefuseAction(message.GetString());
        }
        else
            LearnFromBook(pType);
        break;
    case kItemCategoryAlchemy:
        if (bThreat)
            ShowMessage("You cannot mix potions when there might be immediate threat.",
                        kInventoryMessageTime);
        else if (bRefused)
            RefuseAction("You cannot use this item.");
        else
            OpenAlchemy(pItem);
        break;
    case kItemCategoryIngredient:
        if (bRefused)
            RefuseAction("You cannot eat this ingredient.");
        break;
    case kCategoryPotion:
        if (bRefused)
            RefuseAction("You cannot quaff this potion.");
        break;
    case kItemCategoryMagic:
        // Magic items other than spellbooks do nothing here and give no message, which matches
        // ActionPictures hiding their button.
        if (pType->m_nSubtype != kMagicSpellbook)
            break;
        if (bThreat)
            ShowMessage("You cannot read spellbooks when there might be immediate threat.",
                        kInventoryMessageTime);
        else if (bRefused)
            RefuseAction("You cannot read this spellbook.");
        else
            LearnFromSpellbook(pType);
        break;
    case kItemCategoryRepair:
        if (bThreat)
            ShowMessage("You cannot repair items when there might be immediate threat.",
                        kInventoryMessageTime);
        else if (bRefused)
            RefuseAction("You cannot use this item.");
        else
            OpenRepair(pItem);
        break;
    default:
        break;
    }
}

// The reader opens for books, letters and maps alike, but only a plain book goes on to teach a
// skill. The outcome is then shown on the book form that OpenBookReader has just filled.
void CInventoryScreen::LearnFromBook(CItemType* pType)
{
    OpenBookReader(pType);
    if (pType->m_nSubtype != kBookPlain)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    const char* pId = pType->GetId().GetName();
    const CEffectList* pEffects = pType->m_pEffects;
    // The read mark belongs to the type's id, not to the single copy, so a second copy of the same
    // book opens for reading but trains nothing.
    if (!pEffects || pEffects->GetCount() == 0 || pPlayer->HasReadBook(pId))
    {
        pPlayer->MarkBookRead(pId);
        return;
    }
    // Only the first effect teaches: its sub-index is the skill number and its base magnitude is
    // the number of points.
    const CEffect* pFirst = pEffects->GetAt(0);
    const int nSkill = pFirst->m_nSubIndex;
    // Skill numbers start at 1. A number outside 1 to kSkillCount is stopped before the lookup,
    // and the book is then left unmarked.
    const CSkill* pSkill =
        nSkill >= 1 && nSkill <= kSkillCount ? m_pGame->m_skills.GetSkill(nSkill) : nullptr;
    if (!pSkill)
        return;
    const int nAmount = pFirst->m_nMagnitudeBase;
    const char* pSkillName = TextOrEmpty(pSkill->GetName());
    CGameString message;
    // Only a successful lesson marks the book as read. The refusals below leave it unread, so the
    // player can try again once CanTrainSkill agrees. They test the undead cases first and blame
    // the governing attribute for whatever remains.
    if (pPlayer->CanTrainSkill(nSkill))
    {
        pPlayer->MarkBookRead(pId);
        // Signed, so a book that lowers the skill does not print a huge number.
        message.Format("Your %s skill has been increased by %d.", pSkillName, nAmount);
        pPlayer->ChangeSkill(nSkill, nAmount, 0);
    }
    else if (pPlayer->IsUndead() && nSkill == kSkillHealMagic)
        message.Assign("You can't learn Heal Magic, because you're undead.");
    else if (!pPlayer->IsUndead() && nSkill == kSkillUndeadMagic)
        message.Assign("You can't learn Undead Magic, because you aren't undead.");
    else
    {
        message.Assign("You can't learn from this book.\r");
        message.AppendFormat(
            "Your %s skill cannot be higher than the double of its governing attribute (%s).", pSkillName,
            TextOrEmpty(m_pGame->m_attributes.GetName(pSkill->m_nAttribute)));
    }
    m_bookForm.ShowMessage(message.GetString());
}

// Follows LearnFromBook, with a spell in place of a skill: the first effect's argument names the
// spell. A spellbook without effects, or one already read, is opened for its text and nothing
// more.
void CInventoryScreen::LearnFromSpellbook(CItemType* pType)
{
    OpenBookReader(pType);
    CPlayer* pPlayer = m_pGame->GetPlayer();
    const char* pId = pType->GetId().GetName();
    const CEffectList* pEffects = pType->m_pEffects;
    if (!pEffects || pEffects->GetCount() == 0 || pPlayer->HasReadBook(pId))
        return;
    // A spell that is not in the table, or a spell of magic items that no player learns, leaves the book
    // unread.
    const CSpell* pSpell = m_pGame->m_spells.FindById(pEffects->GetAt(0)->GetArgument());
    if (!IsLearnableSpell(pSpell))
        return;
    // Marked before CanLearnSpell is asked, so a refused spell also counts as read, and a later
    // reading shows the text without offering the spell. LearnFromBook differs here: it leaves a
    // refused book unread.
    pPlayer->MarkBookRead(pId);
    const char* pSpellId = pSpell->GetId().GetName();
    CGameString message;
    if (pPlayer->CanLearnSpell(pSpell))
    {
        // A spell the player already has is reported but not passed to LearnSpell again.
        if (pPlayer->KnowsSpell(pSpellId))
            message.Assign("You already know this spell.");
        else
        {
            message.Format("You learn the %s spell.", TextOrEmpty(pSpell->m_pName));
            pPlayer->LearnSpell(pSpellId, 0);
        }
    }
    else if (pPlayer->IsUndead() && pSpell->m_nSchool == kSchoolHeal)
        message.Assign("You can't learn Heal Magic spells, because you're undead.");
    else if (!pPlayer->IsUndead() && pSpell->m_nSchool == kSchoolUndeadMagic)
        message.Assign("You can't learn Undead Magic spells, because you aren't undead.");
    m_bookForm.ShowMessage(message.GetString());
}

void CInventoryScreen::OpenBookReader(CItemType* pType)
{
    if (!pType || !m_pGame)
        return;
    // Zero stands for "not readable". A type that matches none of the cases keeps it and returns
    // below, before the page changes or a form opens. Letters and maps set a mode but keep the
    // empty title.
    uint32_t nMode = 0;
    const char* pTitle = "";
    if (pType->m_nCategory == kCategoryBook && pType->m_nSubtype == kBookPlain)
    {
        nMode = kBookModeBook;
        pTitle = pType->GetName();
    }
    else if (pType->m_nCategory == kCategoryBook &&
             (pType->m_nSubtype == kBookLetter || pType->m_nSubtype == kBookMap))
        nMode = kBookModeLetter;
    else if (pType->m_nCategory == kItemCategoryMagic && pType->m_nSubtype == kMagicSpellbook)
    {
        nMode = kBookModeSpellbook;
        pTitle = pType->GetName();
    }
    if (!nMode)
        return;
    m_nPage = kInventoryPageBook;
    // The one form is reused for each reading, so it is attached only when it does not yet belong
    // to this game.
    if (m_bookForm.m_pGame != m_pGame)
        m_bookForm.Attach(m_pGame);
    m_bookForm.SetMode(nMode);
    m_bookForm.SetText(pTitle, pType->GetDescription());
    m_bookForm.Reset();
    ShowModal(&m_bookForm);
}

// Only the close command ends the reading; other commands leave the form open. The page number is
// set back to the items page, undoing what OpenBookReader did, and the refill keeps the selection,
// so the panel describes the item just read.
int CInventoryScreen::OnBookClosed(uint16_t nCommand)
{
    if (nCommand == kBookCommandClose)
    {
        m_nPage = kInventoryPageItems;
        EndModal();
        RefillGrid(1);
        UpdateGoldLabel();
        Invalidate();
    }
    return 0;
}

// Works as a toggle: a worn item comes off, another one goes on. The checks run in a fixed order
// (threat, type, broken, worn), then a slot is chosen, and the item is either equipped at once or
// the hand question is shown and WieldInHand finishes the job. OnGridTap calls this directly, so
// the cell's flags are tested again here.
void CInventoryScreen::EquipItem()
{
    CGameGridCell* pCell = ActionCell();
    if (!pCell || !(pCell->m_nFlags & kCellEquippable) || (pCell->m_nFlags & kCellUnusable))
        return;
    CItem* pItem = pCell->m_pStack;
    const CItemType* pType = pItem->m_pType;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    CGameString message;

    // Stands before the worn test, so during a threat armour and accessories can be neither put on
    // nor taken off.
    if (IsThreatNear() && pType->m_nCategory != kItemCategoryWeapon && !IsShield(pType))
    {
        RefuseAction("You cannot equip or remove anything (except weapons and shields) when there might be "
                     "immediate threat.");
        return;
    }
    if (pCell->m_nFlags & kCellTypeUnusable)
    {
        message.Format("You cannot %s this item.", EquipVerb(pType, false));
        RefuseAction(message.GetString());
        return;
    }
    // Before the worn test: a broken item is not taken off this way either.
    if (CanBreak(pType) && pType->IsBroken(pItem))
    {
        message.Format("This item is broken - you cannot %s it.", EquipVerb(pType, false));
        ShowMessage(message.GetString(), kInventoryMessageTime);
        return;
    }
    // The item stays in the backpack while it is worn, so taking it off only changes the
    // equipment; nothing is moved between piles.
    if (pCell->m_nFlags & kCellEquipped)
    {
        pPlayer->Unequip(pItem);
        message.Assign(m_bDescriptionMode ? "You have removed " : "Removed: ");
        pPlayer->FormatItemName(pType, 1, message);
        message.Append(".");
        FinishEquip(message);
        return;
    }

    // This points at the player's own slots, not at a copy. Writing nullptr below takes an item
    // out of the hand without deleting it; it remains in the backpack. A bow empties the off hand
    // this way, and a shield empties a main hand that holds a bow.
    CItem** equipment = pPlayer->m_pEquipment;
    // Selects the second place of a pair: the off hand or the second ring slot. 0 means the first
    // place.
    int bSecond = 0;
    bool bAsk = false;
    // With a free main hand the sword goes there. With a sword in the main hand and an empty off
    // hand, bSecond becomes 1. With both hands full the player is asked. With a bow in the main
    // hand and nothing in the off hand, bSecond stays 0.
    if (pType->m_nCategory == kItemCategoryWeapon && pType->m_nSubtype == kWeaponShortSword)
    {
        if (equipment[kSlotMainHand])
        {
            if (equipment[kSlotOffHand])
                bAsk = true;
            else if (!HoldsBow(equipment[kSlotMainHand]))
                bSecond = 1;
        }
    }
    else if (pType->m_nCategory == kItemCategoryWeapon && IsTwoHandedSubtype(pType->m_nSubtype))
        equipment[kSlotOffHand] = nullptr;
    else if (pType->m_nCategory == kCategoryAccessory && pType->m_nSubtype == kAccessoryRing)
    {
        // Rings fill the first slot, then the second, and ask once both are taken.
        if (equipment[kSlotRing1])
        {
            if (equipment[kSlotRing2])
                bAsk = true;
            else
                bSecond = 1;
        }
    }
    else if (IsShield(pType))
    {
        if (HoldsBow(equipment[kSlotMainHand]))
            equipment[kSlotMainHand] = nullptr;
        bSecond = 1;
    }

    // The branches that set bAsk have not touched a slot, so leaving here changes no equipment
    // until OnHandAnswer receives the answer.
    if (bAsk)
    {
        m_nPage = kInventoryPageHand;
        m_handQuestion.Reset();
        ShowModal(&m_handQuestion);
        return;
    }
    pPlayer->Equip(pItem, bSecond);
    const char* pPast = EquipVerb(pType, true);
    if (m_bDescriptionMode)
    {
        message.Format("You have %s ", pPast);
        pPlayer->FormatItemName(pType, 1, message);
    }
    else
    {
        message.Assign(pPast);
        // Turns the first letter into a capital: 'w' is 119, and 119 - 97 + 65 = 87 is 'W'. This
        // relies on the words from EquipVerb starting with a lower-case ASCII letter.
        message.SetAt(0, static_cast<char>(pPast[0] - 'a' + 'A'));
        message.Append(": ");
        message.Append(TextOrEmpty(pType->GetName()));
    }
    message.Append(".");
    FinishEquip(message);
}

// The common end of equipping and removing. The message comes after the refill for the same reason
// as in RefuseAction. The caller's string is changed in place by the glyph formatting.
void CInventoryScreen::FinishEquip(CGameString& message)
{
    FormatNumberGlyphs(message);
    RefillGrid(1);
    UpdateGoldLabel();
    ShowMessage(message.GetString(), kInventoryMessageTime);
    PlaySound("bsnd_wear");
}

// Runs after the hand question, so the cell is looked up afresh instead of being remembered from
// EquipItem; if it is gone, nothing is equipped. Left is the second place (1), right the first
// (0).
void CInventoryScreen::WieldInHand(int bLeft)
{
    CGameGridCell* pCell = ActionCell();
    if (!pCell)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    pPlayer->Equip(pCell->m_pStack, bLeft ? 1 : 0);
    CGameString message("You have wielded ");
    pPlayer->FormatItemName(pCell->m_pStack->m_pType, 1, message);
    message.AppendFormat(" in your %s hand.", bLeft ? "left" : "right");
    FinishEquip(message);
}

// An answer other than left or right equips nothing, but the question is closed and the items page
// restored in either case.
int CInventoryScreen::OnHandAnswer(uint16_t nCommand)
{
    if (nCommand == kMessageLeft)
        WieldInHand(1);
    else if (nCommand == kMessageRight)
        WieldInHand(0);
    m_nPage = kInventoryPageItems;
    EndModal();
    Invalidate();
    return 0;
}
