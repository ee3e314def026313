/*
 * Builds a seven-page book from the player's spells and backpack and hands the outcome to the
 * parent form. Setup rebuilds everything from m_nSchool and the list's selection: it places the
 * widgets, fills the list through FillSpells or FillMagicItemRows, then picks the message. Page
 * changes go through TurnTo, which clears the selection before it calls Setup. Rows are identified
 * by text keys, a spell's id name or a backpack index, and GetSelectedSpell and GetSelectedItem
 * resolve them against the player's current data. OnCommand relies on that to refuse a cast from
 * an outdated row.
 */
#include "engine/screens/player/SpellForm.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/base/ValueArray.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"

#include <cstdlib>

namespace
{
constexpr int kSoundVolume = 10;
constexpr const char* kPageSound = "bsnd_bookpage";
constexpr const char* kCloseSound = "bsnd_bookclose";

constexpr uint16_t kKeyTurnLeftBook = 1004;
constexpr uint16_t kKeyTurnRightBook = 1006;
constexpr uint16_t kKeyAttackBook = 3000;
constexpr uint16_t kKeySpellBook = 3001;
constexpr uint32_t kSchoolUndead = 5;

constexpr int kKeyPanel = 207;
constexpr int kKeyMessage = 220;
constexpr int kKeySpellPoints = 742;
constexpr uint16_t kPanelFrameSet = 3039;
constexpr uint16_t kFirstTabPicture = 3310; // pairs 3310/3311 .. 3322/3323
constexpr uint16_t kPageUpPictures = 3330;
constexpr uint16_t kPageDownPictures = 3332;
constexpr uint16_t kCastPictures = 3392;
constexpr uint16_t kClosePictures = 3390;

constexpr uint32_t kLabelAlign = 1;
constexpr int kFace = 1;
constexpr uint32_t kTextColour = 0x00141E;
constexpr uint32_t kBackColour = 0x6496C8;

constexpr uint8_t kItemFlagUnusable = 0x10;
constexpr uint8_t kSubtypeScroll = 1;
constexpr uint8_t kSubtypeSpellbook = 2;
constexpr uint8_t kSubtypeWrittenScroll = 3;
constexpr uint8_t kSubtypeChargedWand = 5;
constexpr char kScrollIcon[] = "\xB5";
constexpr char kWandIcon[] = "\xB6";

bool IsMagicItem(const CItemType* pType, bool bWithUnusable)
{
    return pType && pType->m_nCategory == kItemCategoryMagic &&
           (bWithUnusable || !(pType->m_nFlags & kItemFlagUnusable));
}

// A missing list and an empty one count alike, so after true a caller may read entry 0.
bool HasEffects(const CEffectList* pList)
{
    return pList && pList->GetCount() > 0;
}

void ShortName(const CItem& item, CGameString& text)
{
    text.Assign("");
    if (item.m_pType)
        item.m_pType->FormatName(&item, &text, true);
}
} // namespace

// Follows the subtype to the owner of the effects. An empty list comes back as null, so a non-null
// result holds at least one effect; spellbooks fall to the default and give null.
const CEffectList* MagicItemSpellList(const CItem& item)
{
    const CItemType* pType = item.m_pType;
    if (!pType || pType->m_nCategory != kItemCategoryMagic)
        return nullptr;
    switch (pType->m_nSubtype)
    {
    case kSubtypeScroll:
    case kMagicWand:
        return HasEffects(pType->m_pEffects) ? pType->m_pEffects : nullptr;
    case kSubtypeWrittenScroll:
    case kSubtypeChargedWand:
        return HasEffects(item.m_pEffects) ? item.m_pEffects : nullptr;
    default:
        return nullptr;
    }
}

// Goes over the backpack twice, so the scroll groups come before the wands wherever the items lie.
// With scroll A at 0, a wand at 1 and scroll A again at 2, the rows are A with (2) and key 0, then
// the wand with key 1. Rows are added to the list as it stands; a caller that wants a fresh list
// empties it first, as Setup does.
void FillMagicItemRows(CGame* pGame, CGameListBox& list, bool bWithUnusable,
                       std::vector<const CItem*>* pRowItems)
{
    if (pRowItems)
        pRowItems->clear();
    if (!pGame)
        return;
    const CPlayer* pPlayer = pGame->GetPlayer();
    const CItemPile& backpack = pPlayer->m_backpack;
    CGameString text;
    CGameString key;

    CGameValueArray<CMagicItemGroup> groups(4);
    for (int i = 0; i < backpack.GetItemCount(); ++i)
    {
        CItem* pItem = backpack.GetItem(i);
        const CItemType* pType = pItem ? pItem->m_pType : nullptr;
        if (!IsMagicItem(pType, bWithUnusable))
            continue;
        const bool bScroll = pType->m_nSubtype == kSubtypeScroll ||
                             (pType->m_nSubtype == kSubtypeWrittenScroll && pItem->m_pEffects);
        if (!bScroll || !pPlayer->CanUseItemSpells(pItem))
            continue;
        int nGroup = -1;
        for (int g = 0; g < groups.GetCount() && nGroup < 0; ++g)
        {
            if (groups.GetAt(g)->m_pType == pType)
                nGroup = g;
        }
        if (nGroup >= 0)
        {
            // The entry is copied, counted up and stored back; m_pFirst and m_nFirstIndex stay
            // those of the first item found.
            CMagicItemGroup group = *groups.GetAt(nGroup);
            ++group.m_nCount;
            groups.SetAt(nGroup, group);
        }
        else
            groups.Add(CMagicItemGroup{pType, pItem, 1, static_cast<uint32_t>(i)});
    }
    for (int g = 0; g < groups.GetCount(); ++g)
    {
        const CMagicItemGroup& group = *groups.GetAt(g);
        ShortName(*group.m_pFirst, text);
        CGameString row;
        row.Assign(kScrollIcon);
        row.Append(text.GetString());
        if (group.m_nCount > 1)
        {
            text.Format(" (%u)", group.m_nCount);
            row.Append(text.GetString());
        }
        // The key names the group's first item, so choosing a row of several scrolls picks that
        // one.
        key.Format("%u", group.m_nFirstIndex);
        list.AddItem(key.GetString(), row.GetString(), 0);
        if (pRowItems)
            pRowItems->push_back(group.m_pFirst);
    }

    for (int i = 0; i < backpack.GetItemCount(); ++i)
    {
        CItem* pItem = backpack.GetItem(i);
        const CItemType* pType = pItem ? pItem->m_pType : nullptr;
        if (!IsMagicItem(pType, bWithUnusable))
            continue;
        const uint8_t nSubtype = pType->m_nSubtype;
        if (nSubtype == kSubtypeScroll || nSubtype == kSubtypeSpellbook || nSubtype == kSubtypeWrittenScroll)
            continue;
        if (nSubtype == kSubtypeChargedWand && !HasEffects(pItem->m_pEffects))
            continue;
        if (!pPlayer->CanUseChargedItem(pItem))
            continue;
        ShortName(*pItem, text);
        CGameString row;
        row.Assign(kWandIcon);
        row.Append(text.GetString());
        // Other subtypes get no charge text, nor does a plain wand whose type has no effects; a
        // charged wand without effects was already skipped above.
        const CEffectList* pList = nSubtype == kMagicWand            ? pType->m_pEffects
                                   : nSubtype == kSubtypeChargedWand ? pItem->m_pEffects
                                                                     : nullptr;
        if (HasEffects(pList))
        {
            // The maximum is the low 16 bits of the first effect's base magnitude, and the item's
            // condition counts the charges left. With a maximum of 10, a condition of 10 shows
            // "(10 ch)" and 3 shows "(3/10 ch)".
            const unsigned nMax = static_cast<uint16_t>(pList->GetAt(0)->m_nMagnitudeBase);
            const unsigned nLeft = pItem->m_nCondition;
            if (nLeft == nMax)
                text.Format(" (%u ch)", nLeft);
            else
                text.Format(" (%u/%u ch)", nLeft, nMax);
            row.Append(text.GetString());
        }
        key.Format("%u", static_cast<unsigned>(i));
        list.AddItem(key.GetString(), row.GetString(), 0);
        // Pushed together with its list row to keep both in step: GetSelectedItem uses the row
        // number as the index into these items.
        if (pRowItems)
            pRowItems->push_back(pItem);
    }
}

void CSpellForm::PlaySound(const char* pId)
{
    if (m_pGame)
        m_pGame->m_sounds.PlaySound(pId, kSoundVolume);
}

void CSpellForm::Reposition()
{
    Setup();
}

void CSpellForm::Attach(CGame* pGame)
{
    CGameForm::Attach(pGame);
    m_nSchool = 1;
}

void CSpellForm::Draw()
{
    InvalidateControls();
    CGameForm::Draw();
}

void CSpellForm::UpdateTabs()
{
    for (uint32_t i = 0; i < kSpellBookSchoolCount; ++i)
        m_tabs[i].SetChecked(m_nSchool == i + 1);
    InvalidateControls();
}

void CSpellForm::UpdatePageButtons()
{
    m_pageUp.Enable(m_list.m_nFirstShown != 0);
    // Page down needs a row beyond the shown ones: with 20 rows and 8 a page, first row 10 gives
    // 18 < 20 and enables it, while first row 12 gives 20 and disables it. The 64-bit sum can't
    // overflow.
    m_pageDown.Enable(int64_t{m_list.m_nFirstShown} + m_list.m_nRowsPerPage < m_list.m_items.GetCount());
}

void CSpellForm::FillSpells()
{
    const CPlayer* pPlayer = m_pGame->GetPlayer();
    const bool bUndead = pPlayer->IsUndead();
    // These pages stay empty for the wrong kind of player. Setup tests the same two conditions to
    // explain why, so both places must change together.
    if ((m_nSchool == kSchoolHeal && bUndead) || (m_nSchool == kSchoolUndead && !bUndead))
        return;
    const CGameArray<CSpell>* pSpells = pPlayer->GetSpellList(static_cast<int>(m_nSchool));
    if (!pSpells)
        return;
    CGameString text;
    for (int i = 0; i < pSpells->GetCount(); ++i)
    {
        const CSpell* pSpell = pSpells->GetAt(i);
        if (!pSpell)
            continue;
        const int nSkill = pPlayer->GetSkillValue(pSpell->GetSchoolSkill(m_pGame));
        const unsigned nCost = static_cast<uint16_t>(pSpell->GetManaCostAt(nSkill));
        text.Format("%s (%u sp)", pSpell->m_pName ? pSpell->m_pName : "", nCost);
        m_list.AddItem(pSpell->GetId().GetName(), text.GetString(), 0);
    }
}

void CSpellForm::Setup()
{
    // Kept across the rebuild and restored once the rows are back, so that Reposition holds the
    // player's row. A caller that changes the page must set it to -1 first, or the old row number
    // would mark an unrelated row.
    const int32_t nSelection = m_list.m_nSelection;

    RemoveAllControls();
    SetFormId(kLayoutFormSpellBook);
    // The view rectangle is used as left, top, width, height: a view at 0 of width 800 puts a form
    // of width 300 at x = 500. Without a main screen the position is left alone.
    if (const CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        SetPosition(pMain->m_viewRect[0] + pMain->m_viewRect[2] - m_nWidth,
                    pMain->m_viewRect[1] + pMain->m_viewRect[3] - m_nHeight);
    Validate();

    if (Place(m_panel, kKeyPanel))
    {
        m_panel.SetFrame(m_pGame->FindInterfaceSlots(kPanelFrameSet));
        m_panel.m_bTransparent = 1;
    }
    if (Place(m_message, kKeyMessage))
        m_message.Setup("", kLabelAlign, kFace, kTextColour, kBackColour);
    CGameString text;
    text.Format("You have %u spell points.", m_pGame ? unsigned{m_pGame->GetPlayer()->m_nMana} : 0u);
    if (Place(m_spellPoints, kKeySpellPoints))
        m_spellPoints.Setup(text.GetString(), kLabelAlign, kFace, kTextColour, kBackColour);
    for (uint32_t i = 0; i < kSpellBookSchoolCount; ++i)
    {
        // Id and pictures advance together, the pictures by two a tab: tab 0 takes 208 and 3310,
        // tab 6 takes 214 and 3322.
        const uint16_t nId = static_cast<uint16_t>(kSpellBookFirstTab + i);
        if (Place(m_tabs[i], nId))
            m_tabs[i].SetPictureSet(m_pGame->FindInterfaceSlots(kFirstTabPicture + 2 * i), nId, 0, 1);
    }
    if (Place(m_list, kSpellBookList))
    {
        m_list.SetFont(kFace, kTextColour, kBackColour, nullptr);
        m_list.m_bBackground = 0;
        m_list.m_bFrame = 0;
    }
    const struct
    {
        CGameButton* pButton;
        uint16_t nId;
        uint16_t nPictures;
        uint32_t bKeyed;
    } buttons[] = {{&m_pageUp, kSpellBookPageUp, kPageUpPictures, 1},
                   {&m_pageDown, kSpellBookPageDown, kPageDownPictures, 1},
                   {&m_cast, kSpellBookCast, kCastPictures, 0},
                   {&m_close, kSpellBookClose, kClosePictures, 0}};
    for (const auto& b : buttons)
    {
        if (Place(*b.pButton, b.nId))
        {
            b.pButton->SetPictureSet(m_pGame->FindInterfaceSlots(b.nPictures), b.nId, 0, 1);
            b.pButton->m_bKeyed = b.bKeyed;
        }
    }
    m_close.m_bCommandOnPress = 0;
    UpdateTabs();

    // Rows and their recorded items are emptied together, because FillSpells doesn't touch
    // m_rowItems and a spell page would otherwise keep those of the magic items page.
    m_list.ResetContent();
    m_rowItems.clear();
    if (m_pGame)
    {
        if (m_nSchool == kSpellBookMagicItems)
            FillMagicItemRows(m_pGame, m_list, false, &m_rowItems);
        else
            FillSpells();
    }

    m_list.m_nSelection = nSelection;
    m_list.UpdateLayout(1);

    // The order matters: the two undead cases come before the row count, because their pages are
    // empty too and would otherwise get the general "don't know any" text.
    const bool bUndead = m_pGame && m_pGame->GetPlayer()->IsUndead();
    if (m_nSchool == kSchoolHeal && bUndead)
        m_message.SetText("You can't have any heal spells, since you're undead.");
    else if (m_nSchool == kSchoolUndead && !bUndead)
        m_message.SetText("You can't have any undead spells, since you aren't undead.");
    else if (m_list.m_items.GetCount() > 0)
        m_message.SetText("");
    else if (m_nSchool == kSpellBookMagicItems)
        m_message.SetText("You don't have any magical items.");
    else
    {
        text.Format("You don't know any %s.", m_pGame ? m_pGame->m_spells.GetSchoolName(m_nSchool) : "");
        m_message.SetText(text.GetString());
    }

    UpdatePageButtons();
    m_list.ScrollToSelection();
    ClearBackground();
    ResetInputTick();
    m_bReady = 1;
}

void CSpellForm::TurnTo(uint32_t nSchool)
{
    m_nSchool = nSchool;
    m_list.m_nSelection = -1;
    m_list.m_nFirstShown = -1;
    UpdateTabs();
    Setup();
}

void CSpellForm::SelectSchool(uint16_t nTabId)
{
    if (nTabId < kSpellBookFirstTab || nTabId > kSpellBookLastTab)
    {
        // An unknown id keeps the page but still rebuilds it, which drops the selection.
        DebugHalt("CSpellForm::SelectSchool: no such tab");
        TurnTo(m_nSchool);
        return;
    }
    TurnTo(nTabId - kSpellBookFirstTab + 1u);
}

int CSpellForm::OnCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kSpellBookPageUp:
        m_list.PageUp();
        UpdatePageButtons();
        return 0;
    case kSpellBookPageDown:
        m_list.PageDown();
        UpdatePageButtons();
        return 0;
    case kSpellBookCast:
        // A row out of date is built again, and nothing is cast.
        if (!IsSelectionCurrent())
        {
            Setup();
            return 0;
        }
        // A cast ends the book as closing does, with the same sound; the command passed on tells
        // the parent which it was. No selection counts as current, so a cast with nothing chosen
        // also reaches the parent.
        [[fallthrough]];
    case kSpellBookClose:
        PlaySound(kCloseSound);
        return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
    default:
        break;
    }
    if (nCommand >= kSpellBookFirstTab && nCommand <= kSpellBookLastTab)
    {
        PlaySound(kPageSound);
        SelectSchool(nCommand);
    }
    return 0;
}

int CSpellForm::OnKey(uint16_t nKey)
{
    switch (nKey)
    {
    case kKeyTurnLeftBook:
        PlaySound(kPageSound);
        // Turning wraps round: left from page 1 goes to 7, right from page 7 goes to 1.
        TurnTo(m_nSchool <= 1 ? kSpellBookSchoolCount : m_nSchool - 1);
        return 0;
    case kKeyTurnRightBook:
        PlaySound(kPageSound);
        TurnTo(m_nSchool >= kSpellBookSchoolCount ? 1 : m_nSchool + 1);
        return 0;
    case kKeyAttackBook:
        // Both keys go through OnCommand to get the same sound, outdated-row check and hand-over
        // to the parent as the buttons.
        return OnCommand(kSpellBookClose);
    case kKeySpellBook:
        return OnCommand(kSpellBookCast);
    default:
        return CGameForm::OnKey(nKey);
    }
}

int CSpellForm::OnPen(int x, int y, int bDown, int bMove)
{
    return CGameForm::OnPen(x, y, bDown, bMove);
}

int CSpellForm::OnTimer(uint32_t nTick)
{
    CGameForm::OnTimer(nTick);
    return 0;
}

const CSpell* CSpellForm::GetSelectedSpell() const
{
    if (m_nSchool == kSpellBookMagicItems || !m_pGame || m_list.m_nSelection < 0)
        return nullptr;
    const char* pKey = m_list.GetSelectedKey();
    const CGameArray<CSpell>* pKnown = m_pGame->GetPlayer()->GetSpellList(static_cast<int>(m_nSchool));
    // The key is looked up in the player's present list, so a spell that has left it gives null
    // whatever the row still shows; a retired spell is refused as well.
    const CSpell* pSpell = pKey && *pKey && pKnown ? pKnown->FindByName(pKey) : nullptr;
    return pSpell && !m_pGame->IsRetired(pSpell) ? pSpell : nullptr;
}

bool CSpellForm::IsSelectionCurrent() const
{
    if (m_list.m_nSelection < 0)
        return true;
    return m_nSchool == kSpellBookMagicItems ? GetSelectedItem() != nullptr : GetSelectedSpell() != nullptr;
}

CItem* CSpellForm::GetSelectedItem() const
{
    if (m_nSchool != kSpellBookMagicItems || !m_pGame || m_list.m_nSelection < 0)
        return nullptr;
    const char* pKey = m_list.GetSelectedKey();
    if (!pKey || !*pKey)
        return nullptr;
    char* pEnd = nullptr;
    const unsigned long nIndex = std::strtoul(pKey, &pEnd, 10);
    const CItemPile& backpack = m_pGame->GetPlayer()->m_backpack;
    const auto nRow = static_cast<size_t>(m_list.m_nSelection);
    // The key must be digits to its end, and the index must lie inside the backpack as it is now,
    // which may have shrunk since the rows were built.
    if (*pEnd || nIndex >= static_cast<unsigned long>(backpack.GetItemCount()) || nRow >= m_rowItems.size())
        return nullptr;
    CItem* pItem = backpack.GetItem(static_cast<int>(nIndex));
    // The index alone isn't enough, as another item may have taken that place. The recorded
    // pointer is compared, not dereferenced, since its item may be gone.
    return pItem == m_rowItems[nRow] ? pItem : nullptr;
}
