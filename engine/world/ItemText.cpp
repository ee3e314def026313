/*
 * Turns an item type, and optionally one concrete item, into the text a player reads. FormatName
 * writes the name; FormatDescription writes header, combat values, weight, alignment, outfit,
 * condition and effects in that order, and closes with what the player knows or can do. Both
 * append to the caller's text and do not clear it. An item's own condition and effects take
 * precedence over what the caller or the type supplies, and the game's device kind picks
 * separators and shorter labels. A description needs the type's game, and for books and magic
 * items that game must have a player.
 */
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

#include <cstdint>
#include <initializer_list>

namespace
{

// Categories missing here, such as kItemCategoryWeapon and kItemCategoryMagic, come from an
// included header. Two tests below treat weapon to accessory as one unbroken range, so renumbering
// would change who gets those lines.
constexpr uint8_t kItemCategoryAccessory = 4;
constexpr uint8_t kItemCategoryBook = 5;
constexpr uint8_t kItemCategoryPotion = 8;
constexpr uint8_t kItemCategoryMoney = 10;
constexpr uint8_t kItemCategoryMisc = 13;
constexpr uint8_t kItemCategoryComestible = 14;
constexpr uint8_t kItemCategoryGem = 15;
constexpr uint8_t kItemCategoryCard = 16;

// A subtype has meaning only within its category: 1 is a book among books but a scroll among magic
// items.
constexpr uint8_t kBookBook = 1;
constexpr uint8_t kMagicScroll = 1;
constexpr uint8_t kMagicSpellbook = 2;
constexpr uint8_t kMagicBlankScroll = 3;
constexpr uint8_t kMagicEmptyWand = 5;

// The flag bits are read by category as well: 1 is tested on potions, 2 on weapons.
constexpr uint8_t kFlagHomemade = 1;
constexpr uint8_t kFlagLightWeapon = 2;

constexpr uint8_t kAlignmentGood = 1;
constexpr uint8_t kAlignmentEvil = 2;

bool IsIn(int n, std::initializer_list<int> values)
{
    for (int v : values)
    {
        if (v == n)
            return true;
    }
    return false;
}

// The subtype names that a description header shows; the empty text for any other subtype.
const char* HeaderSubtypeName(int nCategory, int nSubtype)
{
    // Both categories share this text for subtype 0. From subtype 2 on the header line holds
    // nothing but its line break.
    if (nSubtype == 0)
        return "?";
    if (nSubtype != 1)
        return "";
    return nCategory == kItemCategoryMisc ? "Miscellanous" : "Card";
}

// The name of a blank scroll or empty wand that carries its own spell.
void FormatInscribedName(const CItem* pItem, const CGame* pGame, const char* pKind, const char* pTypeName,
                         CGameString* pText, bool bShort)
{
    // Only the item's own first effect counts as an inscription. Without an item or such an
    // effect, the plain type name is used.
    const CEffect* pFirst = pItem && pItem->m_pEffects ? pItem->m_pEffects->GetAt(0) : nullptr;
    if (!pFirst)
    {
        pText->Append(pTypeName);
        return;
    }
    // The effect's argument is the id of the spell. A spell that is not found still gives a name:
    // Scroll of Unknown, or just Unknown in the short form.
    const CSpell* pSpell = pGame ? pGame->m_spells.FindById(pFirst->GetArgument()) : nullptr;
    const char* pSpellName = pSpell ? pSpell->m_pName : "Unknown";
    if (bShort)
        pText->Append(pSpellName);
    else
        pText->AppendFormat("%s of %s", pKind, pSpellName);
}

// What the player can do with a spellbook, a scroll or a wand, and whether a book is read: the lines
// that close a description.
void AppendPlayerKnowledge(const CItemType& type, const CItem* pItem, CGame* pGame, CGameString* pText)
{
    // pGame must not be null here; FormatDescription tests it before it calls.
    const CPlayer* pPlayer = pGame->GetPlayer();
    const bool bOwnEffects = pItem && pItem->m_pEffects;
    // Spellbooks and books are judged by the first effect of the type, scrolls and wands by the
    // item itself.
    const CEffect* pFirst = type.m_pEffects ? type.m_pEffects->GetAt(0) : nullptr;
    if (type.m_nCategory == kItemCategoryMagic)
    {
        const int nSubtype = type.m_nSubtype;
        if (nSubtype == kMagicSpellbook && pFirst)
        {
            // If the spell is not found, the description ends without a further line.
            const CSpell* pSpell = pGame->m_spells.FindById(pFirst->GetArgument());
            if (!pSpell)
                return;
            pText->Append("\r");
            // Learning is tested before knowledge, so a player who fails the first test sees that
            // line even for a spell already known.
            if (!pPlayer->CanLearnSpell(pSpell))
                pText->Append("You can't learn this spell.");
            else if (pPlayer->KnowsSpell(pSpell->GetId().GetName()))
                pText->Append("You already know this spell.");
            else
                pText->Append("You don't know this spell.");
        }
        else if ((nSubtype == kMagicScroll || (nSubtype == kMagicBlankScroll && bOwnEffects)) && pItem)
        {
            // Only a refusal is reported; a readable scroll adds nothing. When a bare type is
            // described there is no item to test, and the line is left out.
            if (!pPlayer->CanUseItemSpells(pItem))
                pText->Append("\rYou can't read this scroll.");
        }
        else if ((nSubtype == kMagicWand || (nSubtype == kMagicEmptyWand && bOwnEffects)) && pItem)
        {
            if (!pPlayer->CanUseChargedItem(pItem))
                pText->Append("\rYou can't use this wand.");
        }
        return;
    }
    if (type.m_nCategory != kItemCategoryBook || type.m_nSubtype != kBookBook)
        return;
    pText->Append("\r");
    // A book already read says so even when its skill cannot be trained. With a sub-index of 0
    // there is no skill to test, so an unread book gets the last line.
    if (pPlayer->HasReadBook(type.GetId().GetName()))
        pText->Append("You have already read this book.");
    else if (pFirst && pFirst->m_nSubIndex != 0 && !pPlayer->CanTrainSkill(pFirst->m_nSubIndex))
        pText->Append("You can't learn from this book.");
    else
        pText->Append("You haven't read this book yet.");
}

} // namespace

// The short form drops the kind from scrolls and wands, inscribed ones included, but not from
// spellbooks: a scroll named Light gives Scroll of Light, or just Light.
void CItemType::FormatName(const CItem* pItem, CGameString* pText, bool bShort) const
{
    if (!pText)
    {
        DebugHalt("CItemType::FormatName: no text");
        return;
    }
    switch (m_nCategory)
    {
    case kItemCategoryBook:
        if (m_nSubtype == kBookBook)
            pText->AppendFormat("'%s' book", m_pName);
        else
            pText->Append(m_pName);
        break;
    case kItemCategoryPotion:
        // The prefix keeps its own trailing space, so a type named Healing becomes Homemade
        // Healing potion.
        if (m_nFlags & kFlagHomemade)
            pText->Append("Homemade ");
        pText->AppendFormat("%s potion", m_pName);
        break;
    case kItemCategoryGem:
        pText->AppendFormat("%s gem", m_pName);
        break;
    case kItemCategoryCard:
        pText->AppendFormat("'%s' card", m_pName);
        break;
    case kItemCategoryMagic:
        switch (m_nSubtype)
        {
        case kMagicScroll:
            if (bShort)
                pText->Append(m_pName);
            else
                pText->AppendFormat("Scroll of %s", m_pName);
            break;
        case kMagicSpellbook:
            pText->AppendFormat("Spellbook of %s", m_pName);
            break;
        case kMagicWand:
            if (bShort)
                pText->Append(m_pName);
            else
                pText->AppendFormat("Wand of %s", m_pName);
            break;
        case kMagicBlankScroll:
            FormatInscribedName(pItem, m_pGame, "Scroll", m_pName, pText, bShort);
            break;
        case kMagicEmptyWand:
            FormatInscribedName(pItem, m_pGame, "Wand", m_pName, pText, bShort);
            break;
        default:
            // The text stays as it was for an unknown magic subtype.
            DebugHalt("CItemType::FormatName: bad magic subtype");
            break;
        }
        break;
    default:
        pText->Append(m_pName);
        break;
    }
}

// bDetail adds the figures behind the outfit word and replaces the condition word with current and
// maximum amounts.
void CItemType::FormatDescription(const CItem* pItem, int nCondition, CGameString* pText, bool bDetail) const
{
    if (!pText || !m_pGame)
    {
        DebugHalt("CItemType::FormatDescription: no text or game");
        return;
    }
    // The item's condition wins; nCondition is used only when a type is described without an item.
    const int c = pItem ? pItem->m_nCondition : nCondition;
    const int nDevice = m_pGame->m_nDeviceKind;
    // Kinds 5 and 8, the narrow ones, belong to this set too, so they get both the comma and the
    // shorter damage label.
    const bool bCompact = IsIn(nDevice, {2, 5, 6, 7, 8, 12, 13});
    const bool bNarrow = IsIn(nDevice, {5, 8});
    // With the comma the combat value and the weight share a line, as in Damage: 2-7, Weight: 1.5.
    const char* pSeparator = bCompact ? ", " : "\r";
    const char* pDamage = bNarrow ? "Dam: %u-%u" : "Damage: %u-%u";
    const bool bWeapon = m_nCategory == kItemCategoryWeapon;
    const bool bArmour = m_nCategory == kItemCategoryHeavyArmor || m_nCategory == kItemCategoryLightArmor;

    // Header.
    if (bWeapon)
        pText->Append((m_nFlags & kFlagLightWeapon) ? "Light weapon\r" : "Heavy weapon\r");
    else if (bArmour)
        pText->Append(m_nCategory == kItemCategoryHeavyArmor ? "Heavy armor\r" : "Light armor\r");
    else if (m_nCategory == kItemCategoryIngredient)
        pText->Append("Alchemy ingredient\r");
    else if (m_nCategory == kItemCategoryMisc || m_nCategory == kItemCategoryCard)
        pText->AppendFormat("%s\r", HeaderSubtypeName(m_nCategory, m_nSubtype));
    else if (m_nCategory == kItemCategoryComestible)
        pText->Append("Comestible\r");

    // Combat values.
    if (bWeapon && IsAmmunition())
    {
        // For ammunition the condition is the number of units, so the damage comes straight from
        // the type's fields. Other weapons pass the condition to GetMinDamage and GetMaxDamage.
        pText->AppendFormat("Contains %u %s.\r", c, c == 1 ? "unit" : "units");
        pText->AppendFormat(pDamage, m_nMinDamage, m_nMaxDamage);
        pText->Append(pSeparator);
    }
    else if (bWeapon)
    {
        pText->AppendFormat(pDamage, GetMinDamage(c), GetMaxDamage(c));
        pText->Append(pSeparator);
    }
    else if (bArmour)
    {
        pText->AppendFormat("AC: %u", GetArmourClass(c));
        pText->Append(pSeparator);
    }

    // The weight is stored in hundredths and cut, not rounded, to one decimal: 1290 gives 12 and
    // 90 / 10 = 9, so 12.9, and 1299 reads the same.
    if (m_nCategory != kItemCategoryMoney)
        pText->AppendFormat("Weight: %u.%u\r", m_nWeight / 100, (m_nWeight % 100) / 10);

    if (m_nCategory >= kItemCategoryWeapon && m_nCategory <= kItemCategoryAccessory)
    {
        // Any other alignment value prints no requirement.
        if (m_nAlignment == kAlignmentGood)
            pText->Append("Requires good alignment\r");
        else if (m_nAlignment == kAlignmentEvil)
            pText->Append("Requires evil alignment\r");
    }

    if ((bWeapon && !IsAmmunition()) || bArmour || m_nCategory == kItemCategoryAccessory)
    {
        // Brought to the scale of GetOutfitName: an outfit of 6 becomes 60 and reads fashionable,
        // or fashionable (60) with bDetail.
        const int nOutfit = GetOutfit(c) * 10;
        pText->Append("Outfit: ");
        pText->Append(GetOutfitName(nOutfit));
        if (bDetail)
            pText->AppendFormat(" (%u)", nOutfit);
        pText->Append("\r");
    }

    if (IsWearing())
    {
        if (bDetail)
        {
            CGameString current(10);
            CGameString maximum(10);
            m_pGame->FormatAmount(static_cast<uint32_t>(c), current);
            m_pGame->FormatAmount(m_nMaxCondition, maximum);
            pText->AppendFormat("Condition: %s/%s\r", current.GetString(), maximum.GetString());
        }
        else
        {
            pText->AppendFormat("Condition: %s\r", GetConditionName(c));
        }
    }

    // On narrow devices the effects continue on the line of this heading, as pLineBreak is empty
    // there.
    if (m_nCategory == kItemCategoryIngredient)
        pText->Append(bNarrow ? "\rEffects: " : "\rEffects:");

    const char* pLineBreak = bNarrow ? "" : "\r";
    // The item's own list replaces that of the type and is not added to it. Even an empty own list
    // keeps the type's effects from being shown.
    if (pItem && pItem->m_pEffects)
    {
        pText->Append(pLineBreak);
        pItem->m_pEffects->GetText(m_pGame, GetEffectUsage(), c, pText,
                                   IsIn(nDevice, {2, 4, 5, 6, 7, 8, 12, 13, 16, 18}));
    }
    else if (m_pEffects)
    {
        pText->Append(pLineBreak);
        // The last argument differs from the call above for device kind 16 alone: true there,
        // false here.
        m_pEffects->GetText(m_pGame, GetEffectUsage(), c, pText, bCompact || IsIn(nDevice, {2, 4, 18}));
    }
    else if ((m_nCategory >= kItemCategoryWeapon && m_nCategory <= kItemCategoryAccessory) ||
             (m_nCategory == kItemCategoryMagic &&
              (m_nSubtype == kMagicBlankScroll || m_nSubtype == kMagicEmptyWand)))
    {
        // Reached only when neither the item nor the type has an effect list. Equipment, blank
        // scrolls and empty wands then tell how far they can be enchanted; other items add
        // nothing.
        pText->Append(pLineBreak);
        FormatEnchantability(pText);
    }

    // Must come last: its lines open with a line break of their own and end without one.
    AppendPlayerKnowledge(*this, pItem, m_pGame, pText);
}

const char* CItemType::GetConditionName(int nCondition) const
{
    // A maximum of 0 comes only from damaged files: such items count as perfect.
    if (m_nMaxCondition == 0)
        return "perfect";
    // Widened to 64 bits so that the product cannot overflow. The division cuts: 44 of 150 gives
    // 29, poor, and 45 gives 30, average. Since 199 of 200 gives 99, only a full or higher
    // condition is perfect.
    const int64_t nPercent = int64_t{nCondition} * 100 / m_nMaxCondition;
    if (nPercent < 10)
        return "broken";
    if (nPercent < 30)
        return "poor";
    if (nPercent < 70)
        return "average";
    if (nPercent < 100)
        return "good";
    return "perfect";
}

// Expects the outfit times ten, as FormatDescription passes it: 20 is plain, 30 regular, 60
// fashionable, and 90 or more swell.
const char* CItemType::GetOutfitName(int nOutfit)
{
    if (nOutfit < 30)
        return "plain";
    if (nOutfit < 60)
        return "regular";
    if (nOutfit < 90)
        return "fashionable";
    return "swell";
}

void CItemType::FormatEnchantability(CGameString* pText) const
{
    if (!pText)
    {
        DebugHalt("CItemType::FormatEnchantability: no text");
        return;
    }
    // Each limit belongs to the step above it: 99 is slight, 100 moderate, 300 strong, and 500 or
    // more superior.
    const int E = m_nEnchantStorage;
    if (E == 0)
        pText->Append("Unenchantable");
    else if (E < 100)
        pText->Append("Slightly enchantable");
    else if (E < 200)
        pText->Append("Moderately enchantable");
    else if (E < 300)
        pText->Append("May be enchantable");
    else if (E < 500)
        pText->Append("Strongly enchantable");
    else
        pText->Append("Superiorly enchantable");
}
