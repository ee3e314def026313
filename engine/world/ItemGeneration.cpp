/*
 * Sorts item types into random-draw lists by style and category, and uses them to fill piles.
 * BuildCategoryIndex stores positions in the item type table, and the drawing and counting methods
 * read them back through GetIndexList. TransferItems empties one pile into another and then has
 * DrawEntryItems roll the source's automatic entries, which fall back on RandomItemTypeOfStyle
 * when they name no type. The lists stay empty until the game is set and BuildCategoryIndex has
 * run, and they must be rebuilt when the current world or the type table changes.
 */
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// Per category: its bit in the shop category masks and its stock number. Money has no bit.
constexpr uint16_t kCategoryBits[kItemCategoryCount] = {0,   1, 2,   4,    8,    16,   32,   64,   128,
                                                        256, 0, 512, 1024, 2048, 4096, 8192, 16384};
// Entries 0 and 10 weigh nothing, just as they have no bit above.
constexpr uint8_t kCategoryWeights[kItemCategoryCount] = {0,  10, 10, 10, 5, 10, 1, 10, 10,
                                                          10, 0,  5,  5,  1, 10, 5, 5};

constexpr uint8_t kCategoryMoney = 10;

// World ids compare over their four letters.
constexpr int kWorldIdLength = 4;

// A random chance of 1 weighs 1; any other chance five times itself.
int WeightOfChance(int nChance)
{
    // Chance 1 gives 1 but chance 2 gives 10. Chance 0 gives 0, which keeps the type out of the
    // weighted lists.
    return nChance == 1 ? 1 : 5 * nChance;
}

bool IdStartsWith(const char* pId, const CGameString* pWorldId)
{
    // Null on either side is no match, so the caller may pass a world that is absent.
    return pWorldId && pId && StrNCmpNoCase(pId, pWorldId->GetString(), kWorldIdLength) == 0;
}
} // namespace

// The category tables hold from the start, so that a game that only sets the owner still stocks shops.
CItemTypeTable::CItemTypeTable()
{
    InitCategoryTables(nullptr);
}

// Stores the owner without using it, so null is accepted; the methods that need a game test for it
// themselves.
void CItemTypeTable::InitCategoryTables(CGame* pGame)
{
    m_pGame = pGame;
    for (int i = 0; i < kItemCategoryCount; ++i)
    {
        m_categoryBits[i] = kCategoryBits[i];
        m_categoryWeights[i] = kCategoryWeights[i];
    }
}

uint16_t CItemTypeTable::GetCategoryBit(int nCategory) const
{
    // A category outside the table yields 0, a value with no mask bit set.
    return nCategory >= 0 && nCategory < kItemCategoryCount ? m_categoryBits[nCategory] : 0;
}

int CItemTypeTable::GetCategoryWeight(int nCategory) const
{
    return nCategory >= 0 && nCategory < kItemCategoryCount ? m_categoryWeights[nCategory] : 0;
}

void CItemTypeTable::BuildCategoryIndex()
{
    // Emptied first, so that a rebuild for another world keeps no positions from the former one.
    for (auto& lists : m_styleCategoryLists)
    {
        for (std::vector<uint16_t>& list : lists)
            list.clear();
    }
    for (std::vector<uint16_t>& list : m_styleLists)
        list.clear();

    const CWorld* pCurrent = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    const CWorld* pBase = m_pGame ? m_pGame->m_WorldList.FindWorld("base") : nullptr;
    // The lists hold 16-bit positions, so the index stops after position 65535.
    const int nCount = std::min<int>(m_itemTypes.GetCount(), std::numeric_limits<uint16_t>::max() + 1);
    for (int i = 0; i < nCount; ++i)
    {
        const CItemType* pType = m_itemTypes.GetAt(i);
        const char* pId = pType->GetId().GetName();
        // Either world is enough to admit a type; with neither present nothing is listed.
        if (!IdStartsWith(pId, pCurrent ? &pCurrent->m_Id : nullptr) &&
            !IdStartsWith(pId, pBase ? &pBase->m_Id : nullptr))
            continue;
        const int nStyle = pType->m_nAutoStyle;
        // GetIndexList hands out no list for style 0, and larger styles or categories would index
        // past the arrays.
        if (nStyle < 1 || nStyle >= kAutoStyleCount || pType->m_nCategory >= kItemCategoryCount)
            continue;
        const uint16_t nIndex = static_cast<uint16_t>(i);
        m_styleLists[nStyle].push_back(nIndex);
        // The position is repeated by its weight, so an even draw favours common types: chances 1
        // and 2 make 1 + 10 = 11 entries, and the first type fills one of them.
        m_styleCategoryLists[nStyle][pType->m_nCategory].insert(
            m_styleCategoryLists[nStyle][pType->m_nCategory].end(), WeightOfChance(pType->m_nRandomChance),
            nIndex);
    }
}

const std::vector<uint16_t>* CItemTypeTable::GetIndexList(int nStyle, int nCategory) const
{
    if (nStyle <= 0 || nStyle >= kAutoStyleCount || nCategory < 0 || nCategory >= kItemCategoryCount)
        return nullptr;
    // Category 0 selects the whole style, where a type stands once whatever its chance.
    return nCategory == 0 ? &m_styleLists[nStyle] : &m_styleCategoryLists[nStyle][nCategory];
}

CItemType* CItemTypeTable::RandomItemTypeOfStyle(int nStyle) const
{
    const std::vector<uint16_t>* pList = GetIndexList(nStyle, 0);
    if (!pList || pList->empty() || !m_pGame || !m_pGame->m_pRandom)
        return nullptr;
    const int nDraw = m_pGame->m_pRandom->Random(static_cast<int>(pList->size()));
    return GetItemTypeAt((*pList)[nDraw]);
}

CItemType* CItemTypeTable::RandomItemType(int nStyle, int nCategory) const
{
    // Category 0 is refused because its list is unweighted; RandomItemTypeOfStyle serves that
    // case.
    if (nCategory == 0 || !m_pGame || !m_pGame->m_pRandom)
        return nullptr;
    const int nCount = CountItemTypes(nStyle, nCategory);
    return nCount ? GetItemTypeOf(nStyle, nCategory, m_pGame->m_pRandom->Random(nCount)) : nullptr;
}

// Counts weighted entries, not distinct types: a single type of chance 3 counts 15. Positions for
// GetItemTypeOf run from 0 to this count less one.
int CItemTypeTable::CountItemTypes(int nStyle, int nCategory) const
{
    const std::vector<uint16_t>* pList = nCategory == 0 ? nullptr : GetIndexList(nStyle, nCategory);
    return pList ? static_cast<int>(pList->size()) : 0;
}

CItemType* CItemTypeTable::GetItemTypeOf(int nStyle, int nCategory, int nPosition) const
{
    const std::vector<uint16_t>* pList = nCategory == 0 ? nullptr : GetIndexList(nStyle, nCategory);
    if (!pList || nPosition < 0 || nPosition >= static_cast<int>(pList->size()))
        return nullptr;
    return GetItemTypeAt((*pList)[nPosition]);
}

// Returns the gold that was taken out as an amount, which happens only with bToPlayer. The entries
// stay in the source, so each call draws them anew.
int64_t CItemTypeTable::TransferItems(CItemPile* pSource, CItemPile* pDest, bool bToPlayer)
{
    if (!pSource || !pDest)
    {
        DebugHalt("CItemTypeTable::TransferItems: no pile");
        return 0;
    }
    int64_t nGold = 0;
    // A pile handed to itself keeps its items.
    while (pSource != pDest && pSource->GetItemCount() > 0)
    {
        CItem* pItem = pSource->GetItem(0);
        // Detached before it is deleted or handed on, so that two piles never own it at once.
        // Taking the front item keeps the order.
        pSource->DetachItem(pItem);
        if (bToPlayer && pItem->m_pType && pItem->m_pType->m_nCategory == kCategoryMoney)
        {
            nGold += pItem->m_pType->m_nValue;
            delete pItem;
        }
        else
            pDest->AddItem(pItem);
    }
    return nGold + DrawEntryItems(pSource, pDest, bToPlayer);
}

int64_t CItemTypeTable::DrawEntryItems(const CItemPile* pSource, CItemPile* pDest, bool bToPlayer)
{
    int64_t nGold = 0;
    CRandom* pRandom = m_pGame ? m_pGame->m_pRandom : nullptr;
    // Without a random generator no entry is drawn.
    for (int i = 0; i < pSource->GetEntryCount() && pRandom; ++i)
    {
        const CItemEntry* pEntry = pSource->GetEntry(i);
        CItemType* pNamed = nullptr;
        if (pEntry->GetItemType())
        {
            pNamed = FindItemType(pEntry->GetItemType());
            // An entry naming an unknown type is skipped, not filled from its style.
            if (!pNamed)
                continue;
        }
        for (int n = 0; n < pEntry->m_nCount; ++n)
        {
            // Each of the m_nCount tries rolls for itself: chance 30 passes on draws 0 to 29.
            // Without a named type each success may bring a different type.
            if (pRandom->Random(100) >= pEntry->m_nChance)
                continue;
            CItemType* pType = pNamed ? pNamed : RandomItemTypeOfStyle(pEntry->m_nAutoStyle);
            if (!pType)
                continue;
            if (bToPlayer && pType->m_nCategory == kCategoryMoney)
                nGold += pType->m_nValue;
            else
                pDest->AddItem(pType->CreateItem(pEntry->m_nCondition));
        }
    }
    return nGold;
}
