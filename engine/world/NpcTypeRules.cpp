/*
 * Decides how an NPC type treats the player during play: whether it likes the player, what its
 * shop stocks, and which topics and greeting its dialogue offers. UpdateLikesPlayer stores its
 * result in m_nLikesPlayer, so it must run again when fame, crime or the time of day changes.
 * RestockShop empties the shop's pile and refills it through two helpers, one that goes through
 * every item type and one that draws types at random. CollectTopics and FindGreeting only ask the
 * dialogue's lists for a topic that applies.
 */
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/Dialogue.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/RaceTable.h"

namespace
{
// A player this famous, or with this personality, is liked whatever else holds.
constexpr int kFameAlwaysLiked = 50;
constexpr int kPersonalityAlwaysLiked = 40;
// Otherwise this much personality is needed.
constexpr int kPersonalityLiked = 10;

// The Potions bit of the shop's category word stocks every type of the lists.
constexpr uint16_t kShopStocksAll = 128;
constexpr int kBestQuality = 5;
// Draws above these keep adding a type that the shop already holds.
constexpr int kRestockAgainQuality = 50;
constexpr int kRestockAgainNextQuality = 60;

constexpr int kFirstCategory = 1;
constexpr int kLastCategory = 16;

// Adds each type of the style-category list that the pile lacks, and each that it holds when a draw
// of 100 exceeds the limit.
void AddEveryType(CGame* pGame, CItemPile* pPile, int nQuality, int nCategory, int nAgainAbove)
{
    CItemTypeTable& table = pGame->m_ItemTypeTable;
    const int nCount = table.CountItemTypes(nQuality, nCategory);
    for (int j = 0; j < nCount; ++j)
    {
        CItemType* pType = table.GetItemTypeOf(nQuality, nCategory, j);
        // A type the pile lacks is added without a draw. One it holds needs a high draw: with a
        // limit of 50, 51 adds another item and 50 does not.
        if (pPile->CountItemsOfType(pType) == 0 || pGame->m_pRandom->Random(100) > nAgainAbove)
            pPile->AddNewItems(pGame, pType, 1);
    }
}

// n + Random(n) + 1 items of random types of the style and category.
void AddRandomTypes(CGame* pGame, CItemPile* pPile, int nQuality, int nCategory, int n)
{
    const int nItems = n + pGame->m_pRandom->Random(n) + 1;
    for (int i = 0; i < nItems; ++i)
        pPile->AddNewItems(pGame, pGame->m_ItemTypeTable.RandomItemType(nQuality, nCategory), 1);
}
} // namespace

void CNpcType::UpdateLikesPlayer(const CGame* pGame, CConditionContext* pPlayer)
{
    // Set first because the early returns below rely on it: fame 50 or personality 40 ends the
    // test with 1.
    m_nLikesPlayer = 1;
    if (!pPlayer)
    {
        DebugHalt("CNpcType::UpdateLikesPlayer: no player");
        return;
    }
    const int nFame = pPlayer->GetFame();
    const int nPersonality = pPlayer->GetAttribute(kAttributePersonality);
    if (nFame >= kFameAlwaysLiked || nPersonality >= kPersonalityAlwaysLiked)
        return;
    const bool bPlayerUndead = pPlayer->GetRaceIndex() == kRaceUndead;
    const bool bNpcUndead = m_nRace == kRaceUndead;
    const CMainGameScreen* pScreen = pGame ? pGame->GetMainGameScreen() : nullptr;
    const bool bNight = pScreen && pScreen->IsNight();
    // Undead and living dislike each other, and night turns only living NPCs away. A living pair
    // by day with fame 0, no crime and personality 10 gives 1; personality 9 gives 0. A missing
    // screen counts as day.
    if (nFame < 0 || pPlayer->GetCrime() > 0 || bPlayerUndead != bNpcUndead || (!bNpcUndead && bNight))
        m_nLikesPlayer = 0;
    else
        m_nLikesPlayer = nPersonality >= kPersonalityLiked ? 1 : 0;
}

void CNpcType::RestockShop(CMapArea* pMap, CMapObject* pShop)
{
    CGame* pGame = pMap ? pMap->m_pGame : nullptr;
    if (!pGame || !pShop)
    {
        DebugHalt("CNpcType::RestockShop: no map or shop");
        return;
    }
    // A shop without a pile of the map gets a new one.
    CItemPile* pPile = pMap->FindItemPile(pShop->m_nItemPile);
    if (!pPile)
    {
        pPile = pMap->CanAddItemPiles(1) ? pMap->CreatePlayItemPile() : nullptr;
        if (!pPile)
            return;
        // Keeps the new pile's id so that the next restock finds the same pile.
        pShop->m_nItemPile = pPile->m_nId;
    }
    // The old stock goes before the quality test, so a shop of quality 0 ends up empty.
    pPile->DeleteAllItems();
    const int q = m_nShopQuality;
    if (q == 0 || !pGame->m_pRandom)
        return;
    const CItemTypeTable& table = pGame->m_ItemTypeTable;
    for (int c = kFirstCategory; c <= kLastCategory; ++c)
    {
        if ((m_nCategories & table.GetCategoryBit(c)) == 0)
            continue;
        if (m_nCategories & kShopStocksAll)
        {
            AddEveryType(pGame, pPile, q, c, kRestockAgainQuality);
            if (q < kBestQuality)
                AddEveryType(pGame, pPile, q + 1, c, kRestockAgainNextQuality);
            continue;
        }
        const int w = table.GetCategoryWeight(c);
        // Integer division splits the weight about one to two between this quality and the next: a
        // weight of 10 passes 3 here and 6 below. Quality 5 has no next one and takes the whole
        // weight.
        AddRandomTypes(pGame, pPile, q, c, q == kBestQuality ? w : w / 3);
        if (q < kBestQuality)
            AddRandomTypes(pGame, pPile, q + 1, c, 2 * w / 3);
    }
}

void CNpcType::CollectTopics(CGameArray<CTopicMatch>& matches, CConditionContext* pContext) const
{
    for (int i = 0; m_pDialogue && i < m_pDialogue->GetTopicListCount(); ++i)
    {
        CTopicList* pList = m_pDialogue->GetTopicList(i);
        CTopic* pTopic = pList ? pList->FindNextTopic(nullptr, pContext) : nullptr;
        if (!pTopic)
            continue;
        CTopicMatch* pMatch = new CTopicMatch;
        pMatch->pTitle = pList->GetTitle();
        pMatch->pList = pList;
        pMatch->pTopic = pTopic;
        // A match that the array refuses has no owner, so it is deleted here.
        if (!matches.Add(pMatch))
            delete pMatch;
    }
}

void CNpcType::FindGreeting(CTopicList*& pList, CTopic*& pTopic, CConditionContext* pContext) const
{
    for (int i = 0; m_pDialogue && i < m_pDialogue->GetGreetingListCount(); ++i)
    {
        CTopicList* pGreeting = m_pDialogue->GetGreetingList(i);
        CTopic* pFound = pGreeting ? pGreeting->FindNextTopic(nullptr, pContext) : nullptr;
        // The order of the greeting lists decides, as the search ends at the first hit.
        if (pFound)
        {
            pList = pGreeting;
            pTopic = pFound;
            return;
        }
    }
}
