/*
 * Makes play let go of a record before it is deleted. CPlayRecordHoldKeeper::EndHolds first
 * releases the party's references to it, then calls the CGame::ReleaseRecord overload for the
 * record's kind, if there is one. The overloads share a pattern: end the actions in progress that
 * use the record, take it from the player, maps or piles, and close the screens that could still
 * show it. Actions end first, while the pointers they are matched by are still valid.
 */
#include "engine/game/PlayRecordHolds.h"

#include "engine/game/Game.h"

#include "engine/game/Player.h"
#include "engine/game/References.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <variant>
#include <vector>

namespace
{

// The screens that show the player's possessions; over play they stand on the screen stack above it.
bool ShowsPossessions(const CGame& game, const CGameScreen* pScreen)
{
    for (uint32_t nId :
         {kScreenConversation, kScreenNpcServices, kScreenInventory, kScreenShop, kScreenCardGame})
    {
        // The null check keeps a missing current screen from matching an id that has no screen.
        if (pScreen && pScreen == game.GetScreen(nId))
            return true;
    }
    return false;
}

// Every map of every loaded world.
void ForEachMap(const CWorldList& worlds, const std::function<void(CMapArea&)>& visit)
{
    for (int w = 0; w < worlds.GetCount(); ++w)
    {
        const CWorld* pWorld = worlds.GetAt(w);
        // A null world counts as one without maps, and null maps are skipped, so the visitor gets
        // a real map each time.
        for (int m = 0; pWorld && m < pWorld->GetMapCount(); ++m)
        {
            if (CMapArea* pMap = pWorld->GetMapAt(m))
                visit(*pMap);
        }
    }
}

} // namespace

void CGame::EndPlayActions(const std::function<bool(const CGameAction&)>& holds)
{
    // The hands are cleared only when EndActions reports success, so a record that no action uses
    // leaves them as they are.
    if (m_pMainGameScreen && m_pMainGameScreen->EndActions(holds))
        m_pMainGameScreen->ClearHands();
}

// Closes the current screen's forms, then goes back screen by screen until one that does not show
// possessions is current. With a shop opened over a conversation over play, that is two steps
// back. The stack check ends the loop when nothing lies below. Play's cells are rebuilt at the end
// because the released record may have been in view.
void CGame::CloseScreensOverPlay()
{
    CloseScreenForms();
    while (ShowsPossessions(*this, m_pCurrentScreen) && m_pScreenStack && m_pScreenStack->GetCount() > 0)
        SwitchScreen(kScreenBack);
    if (m_pMainGameScreen)
    {
        m_pMainGameScreen->RebuildCells();
        m_pMainGameScreen->Invalidate();
    }
}

// The player must exist. Actions name stacks and not their type, so the backpack's stacks of the
// type are collected first and actions are matched against that list.
void CGame::ReleaseRecord(const CItemType& type)
{
    CPlayer* pPlayer = GetPlayer();
    std::vector<const CItem*> stacks;
    for (int i = 0; i < pPlayer->m_backpack.GetItemCount(); ++i)
    {
        const CItem* pStack = pPlayer->m_backpack.GetItem(i);
        if (pStack->m_pType == &type)
            stacks.push_back(pStack);
    }
    const auto isGoing = [&stacks](const CItem* pItem)
    { return pItem && std::find(stacks.begin(), stacks.end(), pItem) != stacks.end(); };
    // Must come before ReleaseItemType, which takes the stacks away: an action that outlived them
    // would keep pointers to them.
    EndPlayActions([&isGoing](const CGameAction& action)
                   { return isGoing(action.m_mainItem) || isGoing(action.m_secondItem); });
    pPlayer->ReleaseItemType(&type);

    // The largest int as the count removes every item of the type, however many a pile holds.
    const auto empty = [&type](CItemPile& pile) { pile.RemoveItems(&type, std::numeric_limits<int>::max()); };
    ForEachMap(m_WorldList,
               [&empty](CMapArea& map)
               {
                   for (int i = 0; i < map.m_ItemPiles.GetCount(); ++i)
                       empty(*map.m_ItemPiles.GetAt(i));
               });
    // The screen's scratch pile belongs to no map, so the walk over the maps does not reach it.
    if (m_pMainGameScreen && m_pMainGameScreen->m_scratchPile)
        empty(*m_pMainGameScreen->m_scratchPile);
    CloseScreensOverPlay();
}

void CGame::ReleaseRecord(const CSpell& spell)
{
    EndPlayActions([&spell](const CGameAction& action) { return action.m_spell == &spell; });
    GetPlayer()->ReleaseSpell(&spell);
    CloseScreensOverPlay();
}

void CGame::ReleaseRecord(const CAbility& ability)
{
    GetPlayer()->ReleaseAbility(&ability);
    CloseScreensOverPlay();
}

void CGame::ReleaseRecord(const CDisease& disease)
{
    GetPlayer()->ReleaseDisease(&disease);
    CloseScreensOverPlay();
}

void CGame::ReleaseRecord(const CMonsterType& type)
{
    ForEachMap(m_WorldList, [&type](CMapArea& map) { map.RemoveSpawnedMonsters(&type); });
    // The screen's ambient pointer would outlive the type, so it is cleared when it points to this
    // one.
    if (m_pMainGameScreen && m_pMainGameScreen->m_ambientObject == &type)
        m_pMainGameScreen->m_ambientObject = nullptr;
    CloseScreensOverPlay();
}

// A spell animation is held by actions alone here, so no screen needs closing; item sets and
// palettes are handled the same way.
void CGame::ReleaseRecord(const CSpellAnim& anim)
{
    EndPlayActions([&anim](const CGameAction& action) { return action.m_spellAnim == &anim; });
}

void CGame::ReleaseRecord(const CFpsItem& set)
{
    EndPlayActions([&set](const CGameAction& action)
                   { return action.m_mainSet == &set || action.m_secondSet == &set; });
}

void CGame::ReleaseRecord(const CPalette& palette)
{
    // A missile or blow under way draws with the palette it was given.
    EndPlayActions(
        [&palette](const CGameAction& action)
        {
            return action.m_mainPalette == &palette || action.m_secondPalette == &palette ||
                   action.m_animPalette == &palette;
        });
}

CPlayRecordHoldKeeper::CPlayRecordHoldKeeper(CGame& game) : CScopedHoldKeeper(game.m_Holds), m_game(game) {}

void CPlayRecordHoldKeeper::EndHolds(const HeldThing& thing)
{
    // Runs for every kind of record, also for those that have no ReleaseRecord overload.
    ReleasePartyReferences(m_game, thing);
    std::visit(
        [this](const auto* pRecord)
        {
            // Kinds without a fitting overload compile to nothing here, so a new kind needs its
            // own ReleaseRecord before play's pointers to it are released.
            if constexpr (requires(CGame & game) { game.ReleaseRecord(*pRecord); })
            {
                if (pRecord)
                    m_game.ReleaseRecord(*pRecord);
            }
        },
        thing);
}
