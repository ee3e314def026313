/*
 * Keeps the designed state of a map apart from what play made of it: object states and pile links
 * by object id, plus the ids of the piles that belong to the design. The record is taken from a
 * whole map or one position, and is put back for one position or the whole map. Monsters need no
 * record, since each carries its home position and, while in another map's list, its home map.
 * CDesignedMaps shows the world in designed form for as long as it lives: its constructor moves
 * play state aside and its destructor undoes that in reverse order.
 */
#include "engine/world/MapDesign.h"

#include "engine/world/ItemPile.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"

#include <algorithm>
#include <utility>

namespace
{

// Calls visit(id) for the block and face objects of a base or high cell.
template <class TCell, class TVisit> void VisitCellObjects(const TCell* pCell, TVisit visit)
{
    // Passes five ids of a cell, the block's and one per side, with 0 and repeated ids included,
    // so the visitor has to cope with both.
    if (!pCell)
        return;
    visit(pCell->m_nBlockObject);
    for (uint8_t nObject : pCell->m_faceObjects)
        visit(nObject);
}

// Takes out every element of the list that the test picks, each with its place in the list.
template <class T, class TPick>
void TakeOut(CGameArray<T>& list, std::vector<std::pair<int, T*>>& taken, TPick pick)
{
    // nPlace counts every element looked at, while i stays put after a removal because the next
    // element moves into that index. From A B C D, picking B and C records places 1 and 2, their
    // places in the full list, and leaves A D.
    int nPlace = 0;
    for (int i = 0; i < list.GetCount(); ++nPlace)
    {
        if (pick(*list.GetAt(i)))
            taken.emplace_back(nPlace, list.RemoveAt(i));
        else
            ++i;
    }
}

// Puts taken elements back at their places, in the order they were taken.
template <class T> void PutBack(CGameArray<T>& list, std::vector<std::pair<int, T*>>& taken)
{
    // Ascending places make this exact: into A D, B goes back at 1 and then C at 2, giving A B C
    // D. It holds only if the list is again just as TakeOut left it.
    for (auto& [nPlace, pElement] : taken)
        list.InsertAt(pElement, nPlace);
    taken.clear();
}

bool IsSpawned(const CMonsterInstance& monster)
{
    return (monster.m_nFlags & kMonsterSpawned) != 0;
}

// Placed by the designer in the map, whichever map's list holds it now.
bool IsPlacedIn(const CMonsterInstance& monster, const CMapArea& listMap, const CMapArea& map)
{
    // A null home map means that the monster never left, so the map whose list holds it is its
    // own.
    const CMapArea* pDesignMap = monster.m_pHomeMap ? monster.m_pHomeMap : &listMap;
    return !IsSpawned(monster) && pDesignMap == &map;
}

// Placed by the designer at (x, y) of the map, whichever map's list holds it now.
bool IsPlacedAt(const CMonsterInstance& monster, const CMapArea& listMap, const CMapArea& map, int x, int y)
{
    return IsPlacedIn(monster, listMap, map) && monster.m_nHomeX == x && monster.m_nHomeY == y;
}

// The monster that play took into the map's list goes back into its own map's list, under its id there,
// off every cell; false when its own map has no id left.
bool ReturnHome(CMapArea& from, CMonsterInstance* pMonster)
{
    CMapArea* pHome = pMonster->m_pHomeMap;
    // The new id is obtained before anything is changed, so a failure leaves the monster where it
    // was. A monster without a home map fails the same way.
    const uint8_t nId = pHome ? pHome->AllocHomecomingId(*pMonster) : 0;
    if (nId == 0)
        return false;
    from.ReleaseMonster(pMonster);
    // Effects are looked up by the monster's id in this map, so they must go before the id is
    // replaced below.
    from.DeleteActiveEffects(pMonster->m_nId);
    from.RemoveMonster(pMonster);
    pMonster->m_nId = nId;
    // With the home map cleared, the monster counts as native to the list that it now joins.
    pMonster->m_pHomeMap = nullptr;
    pHome->AddMonster(pMonster);
    return true;
}

} // namespace

void CMapDesign::Capture(const CMapArea& map)
{
    // Starts from nothing, so whatever the map holds now becomes the design, and records of
    // earlier objects and piles are lost.
    m_objects.clear();
    m_piles.clear();
    for (int i = 0; i < map.m_MapObjects.GetCount(); ++i)
        TakeObject(map, map.m_MapObjects.GetAt(i)->m_nId);
    for (int i = 0; i < map.m_ItemPiles.GetCount(); ++i)
        TakePile(map.m_ItemPiles.GetAt(i)->m_nId);
}

void CMapDesign::TakeObject(const CMapArea& map, uint8_t nId)
{
    const CMapObject* pObject = map.FindMapObject(nId);
    if (!pObject)
        return;
    // Replaces an earlier record of the same id. The object's pile is recorded with it, as no cell
    // need name that pile.
    m_objects[nId] = ObjectDesign{pObject->m_nState, pObject->m_nItemPile};
    TakePile(pObject->m_nItemPile);
}

void CMapDesign::TakePile(uint8_t nId)
{
    if (nId)
        m_piles.insert(nId);
}

void CMapDesign::TakePosition(const CMapArea& map, int x, int y)
{
    auto takeObject = [&](uint8_t nId) { TakeObject(map, nId); };
    auto takeMonster = [&](const CMonsterInstance* pMonster)
    {
        // A slot id that leads to no monster arrives here as null.
        if (!pMonster)
            return;
        TakeObject(map, pMonster->m_nLinkedObject);
        TakePile(pMonster->m_nItemPile);
    };
    const CMapCell* pCell = map.GetCell(x, y);
    VisitCellObjects(pCell, takeObject);
    VisitCellObjects(map.GetHighCell(x, y), takeObject);
    if (pCell)
    {
        TakePile(static_cast<uint8_t>(pCell->m_nItemPile));
        for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
            takeMonster(nId <= 255 ? map.FindMonster(static_cast<uint8_t>(nId)) : nullptr);
    }
    // A monster placed here may be standing elsewhere in the map, so the list is searched by home
    // position too. One found both ways is simply recorded twice with the same result.
    for (int i = 0; i < map.m_Monsters.GetCount(); ++i)
    {
        const CMonsterInstance* pMonster = map.m_Monsters.GetAt(i);
        if (IsPlacedAt(*pMonster, map, map, x, y))
            takeMonster(pMonster);
    }
    // The calls above only add or replace records; this drops those whose object or pile is gone
    // from the map.
    Forget(map);
}

void CMapDesign::Forget(const CMapArea& map)
{
    // Records are keyed by 8-bit ids, so one left behind would apply to a later object or pile
    // that is given the same id.
    std::erase_if(m_objects, [&](const auto& entry) { return !map.FindMapObject(entry.first); });
    std::erase_if(m_piles, [&](uint8_t nId) { return !map.FindItemPile(nId); });
}

void CMapDesign::PutPositionInPlace(CWorld& world, CMapArea& map, int x, int y, CStoodAside& stood) const
{
    auto restore = [&](uint8_t nId) { RestoreObject(map, nId); };
    CMapCell* pCell = map.GetCell(x, y);
    VisitCellObjects(pCell, restore);
    VisitCellObjects(map.GetHighCell(x, y), restore);
    if (!pCell)
        return;
    CItemPile* pPile =
        pCell->m_nItemPile <= 255 ? map.FindItemPile(static_cast<uint8_t>(pCell->m_nItemPile)) : nullptr;
    // A designed pile stays in its cell and loses only its play items. Any other pile is handed to
    // the caller through stood and its cell slot is cleared, though it stays in the map's pile
    // list.
    if (pPile && IsDesignedPile(*pPile))
        EmptyPile(map, pPile->m_nId);
    else if (pPile)
    {
        stood.pPile = pPile;
        pCell->m_nItemPile = 0;
    }

    // The monsters are collected first, so that releasing one cannot disturb the walk over the
    // cell's slots.
    std::vector<CMonsterInstance*> there;
    for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
    {
        if (CMonsterInstance* pMonster = nId <= 255 ? map.FindMonster(static_cast<uint8_t>(nId)) : nullptr)
            there.push_back(pMonster);
    }
    for (CMonsterInstance* pMonster : there)
    {
        // Monsters placed at this position are left for the next loop, which resets them. The
        // rest, such as spawned ones or ones that wandered in, are released and handed to the
        // caller.
        if (IsPlacedAt(*pMonster, map, map, x, y))
            continue;
        map.ReleaseMonster(pMonster);
        stood.monsters.push_back(pMonster);
    }

    // Works on a finished list of pairs, because ReturnHome changes the monster lists that the
    // search went through. A monster that cannot get an id in this map stays where play took it.
    for (auto [pFrom, pMonster] : FindPlacedMonsters(world, map, x, y))
    {
        if (pFrom == &map)
            map.ReleaseMonster(pMonster);
        else if (!ReturnHome(*pFrom, pMonster))
            continue;
        // By now the monster is in this map's list under its id here, whichever list it came from,
        // so effects, linked object and pile are all looked up in this map.
        map.DeleteActiveEffects(pMonster->m_nId);
        pMonster->ResetToDefaults();
        RestoreObject(map, pMonster->m_nLinkedObject);
        EmptyPile(map, pMonster->m_nItemPile);
        // A third one of the position has no slot, as in a saved map.
        if (!map.PlaceMonster(pMonster, x, y))
        {
            // The monster stays in the map's list, but without a position.
            pMonster->m_nX = kObjectNoPosition;
            pMonster->m_nY = kObjectNoPosition;
        }
    }
}

void CMapDesign::RestoreObject(CMapArea& map, uint8_t nId) const
{
    CMapObject* pObject = map.FindMapObject(nId);
    if (!pObject)
        return;
    // The state comes first because it also sets the pile link: the pile emptied next is the
    // designed one, not one that play linked to the object.
    ApplyDesignedState(*pObject);
    EmptyPile(map, pObject->m_nItemPile);
}

void CMapDesign::ApplyDesignedState(CMapObject& object) const
{
    // An object without a record keeps the defaults; a recorded one then gets its designed state
    // and pile link on top.
    object.ResetToDefaults();
    const auto found = m_objects.find(object.m_nId);
    if (found != m_objects.end())
    {
        object.m_nState = found->second.nState;
        object.m_nItemPile = found->second.nItemPile;
    }
}

void CMapDesign::EmptyPile(CMapArea& map, uint8_t nId) const
{
    CItemPile* pPile = map.FindItemPile(nId);
    if (pPile && IsDesignedPile(*pPile))
        TakeOutPlayItems(*pPile);
}

void CMapDesign::TakeOutPlayItems(CItemPile& pile)
{
    pile.DeleteAllItems();
    // The entries stay and only the items made from them go. Clearing the flag marks the pile as
    // not yet filled.
    pile.m_nFlags &= static_cast<uint8_t>(~kPileFilled);
}

bool CMapDesign::IsDesignedPile(const CItemPile& pile) const
{
    // A pile with entries counts as designed even if its id was never recorded.
    return m_piles.count(pile.m_nId) || pile.GetEntryCount() > 0;
}

void CMapDesign::SwapObjects(CMapArea& map)
{
    // Swapping is its own inverse: the first call puts the design into the map and keeps the play
    // values here, the second puts them back. Between the two calls m_objects holds play values,
    // so nothing may capture or restore from it then. Objects without a record are left alone.
    for (auto& [nId, design] : m_objects)
    {
        CMapObject* pObject = map.FindMapObject(nId);
        if (!pObject)
            continue;
        std::swap(pObject->m_nState, design.nState);
        std::swap(pObject->m_nItemPile, design.nItemPile);
    }
}

void CMapDesign::PlaceDesigned(CMapArea& map, std::vector<CMonsterInstance*>* pUnplaced) const
{
    // Rewrites only the cells' slots, not the monsters' own positions. It goes by home coordinates
    // without looking at the home map, so monsters of other maps should be out of the list
    // beforehand.
    const int nCells = map.m_pCells ? map.GetWidth() * map.GetHeight() : 0;
    for (int i = 0; i < nCells; ++i)
    {
        CMapCell& cell = map.m_pCells[i];
        cell.m_nMonster1 = 0;
        cell.m_nMonster2 = 0;
        // The range test comes before the cast, which would otherwise turn 300 into 44 and could
        // match an unrelated pile.
        if (cell.m_nItemPile > 255 || !map.FindItemPile(static_cast<uint8_t>(cell.m_nItemPile)))
            cell.m_nItemPile = 0;
    }
    for (int i = 0; i < map.m_ItemPiles.GetCount(); ++i)
    {
        const CItemPile* pPile = map.m_ItemPiles.GetAt(i);
        CMapCell* pCell = map.GetCell(pPile->m_nX, pPile->m_nY);
        // A pile already named by the cell keeps its slot; a second one at the same position gets
        // none.
        if (pCell && pCell->m_nItemPile == 0)
            pCell->m_nItemPile = pPile->m_nId;
    }
    for (int i = 0; i < map.m_Monsters.GetCount(); ++i)
    {
        CMonsterInstance* pMonster = map.m_Monsters.GetAt(i);
        CMapCell* pCell = map.GetCell(pMonster->m_nHomeX, pMonster->m_nHomeY);
        // List order decides who gets a slot. If monsters 7, 9 and 12 share a home position, 7 and
        // 9 take the two slots and 12 is reported in pUnplaced, when the caller passes a list.
        uint16_t* pSlot = nullptr;
        if (pCell && !pCell->m_nMonster1)
            pSlot = &pCell->m_nMonster1;
        else if (pCell && !pCell->m_nMonster2)
            pSlot = &pCell->m_nMonster2;
        if (pSlot)
            *pSlot = pMonster->m_nId;
        else if (pUnplaced)
            pUnplaced->push_back(pMonster);
    }
}

void CMapDesign::Reset(CMapArea& map) const
{
    for (int i = 0; i < map.m_MapObjects.GetCount(); ++i)
        RestoreObject(map, map.m_MapObjects.GetAt(i)->m_nId);
    // Runs backwards because each deletion shifts the later elements down. Spawned monsters go
    // before ResetMonsters, which then deals only with those that remain.
    for (int i = map.m_Monsters.GetCount() - 1; i >= 0; --i)
    {
        const CMonsterInstance* pMonster = map.m_Monsters.GetAt(i);
        if (IsSpawned(*pMonster))
            map.DeleteMonster(pMonster->m_nId);
    }
    // One call may remove several effects of the same monster, so the loop takes the first one
    // left each time instead of counting through the list.
    while (map.m_ActiveEffects.GetCount())
        map.DeleteActiveEffects(map.m_ActiveEffects.GetAt(0)->m_nMonsterId);
    map.ResetMonsters();
    for (int i = map.m_ItemPiles.GetCount() - 1; i >= 0; --i)
    {
        CItemPile* pPile = map.m_ItemPiles.GetAt(i);
        if (!IsDesignedPile(*pPile))
        {
            map.DeleteItemPile(pPile->m_nId);
            continue;
        }
        // The items come from the entries again on the next visit.
        EmptyPile(map, pPile->m_nId);
    }
    // Comes last, so that cells still naming a pile deleted above are cleared and the remaining
    // monsters get their home slots.
    PlaceDesigned(map, nullptr);
}

void SendMonstersHome(CWorld& world)
{
    for (int i = 0; i < world.m_Maps.GetCount(); ++i)
    {
        CMapArea* pMap = world.m_Maps.GetAt(i);
        // Backwards, since ReturnHome takes the monster out of this list. One added to a map
        // visited later is not moved again, its home map being null by then. Spawned monsters, and
        // those whose home has no id left, stay.
        for (int j = pMap->m_Monsters.GetCount() - 1; j >= 0; --j)
        {
            CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(j);
            if (pMonster->m_pHomeMap && !IsSpawned(*pMonster))
                ReturnHome(*pMap, pMonster);
        }
    }
}

std::vector<std::pair<CMapArea*, CMonsterInstance*>> FindPlacedMonsters(const CWorld& world,
                                                                        const CMapArea& map, int x, int y)
{
    // Each pair names the map whose list holds the monster now, which differs from the map asked
    // about when play took it away. The caller needs that to choose between releasing it and
    // sending it home.
    std::vector<std::pair<CMapArea*, CMonsterInstance*>> placed;
    for (int i = 0; i < world.m_Maps.GetCount(); ++i)
    {
        CMapArea* pFrom = world.m_Maps.GetAt(i);
        for (int j = 0; j < pFrom->m_Monsters.GetCount(); ++j)
        {
            if (IsPlacedAt(*pFrom->m_Monsters.GetAt(j), *pFrom, map, x, y))
                placed.emplace_back(pFrom, pFrom->m_Monsters.GetAt(j));
        }
    }
    return placed;
}

int CountDesignedMonsters(const CWorld& world, const CMapArea& map)
{
    // Differs from the length of the map's own list: with 5 monsters there, 1 of them spawned and
    // 1 from another map, and 2 of its own elsewhere, the count is 3 + 2 = 5.
    int nCount = 0;
    for (int i = 0; i < world.m_Maps.GetCount(); ++i)
    {
        const CMapArea* pFrom = world.m_Maps.GetAt(i);
        for (int j = 0; j < pFrom->m_Monsters.GetCount(); ++j)
            nCount += IsPlacedIn(*pFrom->m_Monsters.GetAt(j), *pFrom, map);
    }
    return nCount;
}

CDesignedMaps::CDesignedMaps(CWorld* pWorld)
{
    // A null world gives no stashes, and the destructor then has nothing to undo. Maps without a
    // design or cells are skipped and keep their play state.
    for (int i = 0; pWorld && i < pWorld->m_Maps.GetCount(); ++i)
    {
        CMapArea* pMap = pWorld->m_Maps.GetAt(i);
        CMapDesign* pDesign = pMap->m_pDesign.get();
        if (!pDesign || !pMap->m_pCells)
            continue;
        Stash& stash = m_stashes.emplace_back();
        stash.pMap = pMap;
        pDesign->SwapObjects(*pMap);
        // Takes out spawned monsters and those from other maps. This is done for all maps before
        // any monster is sent back below: a returned one keeps its home map set, so this test
        // would take it out again.
        TakeOut(pMap->m_Monsters, stash.monsters,
                [](const CMonsterInstance& monster) { return IsSpawned(monster) || monster.m_pHomeMap; });
        TakeOut(pMap->m_ItemPiles, stash.piles,
                [pDesign](const CItemPile& pile) { return !pDesign->IsDesignedPile(pile); });
    }
    // A monster that play took into another map is written with the map it was placed in.
    for (Stash& stash : m_stashes)
    {
        for (auto& [nPlace, pMonster] : stash.monsters)
        {
            // Spawned monsters have no place in a design and stay out. So do those whose home map
            // was skipped above or has no id left.
            Stash* pHome = IsSpawned(*pMonster) ? nullptr : FindStash(pMonster->m_pHomeMap);
            const uint8_t nId = pHome ? pHome->pMap->AllocHomecomingId(*pMonster) : 0;
            if (nId == 0)
                continue;
            // The play id is saved before it is overwritten. The monster is now both in its home
            // map's list and in the stash of the map it came from, and the destructor relies on
            // both.
            m_returned.push_back(Returned{pHome->pMap, pMonster, pMonster->m_nId});
            pMonster->m_nId = nId;
            pHome->pMap->AddMonster(pMonster);
        }
    }
    // Runs only after every returned monster has joined its home list, so that they compete for
    // cell slots too. The slots of play are saved first, in cell order, because PlaceDesigned
    // overwrites them.
    for (Stash& stash : m_stashes)
    {
        CMapArea* pMap = stash.pMap;
        const int nCells = pMap->GetWidth() * pMap->GetHeight();
        for (int j = 0; j < nCells; ++j)
        {
            const CMapCell& cell = pMap->m_pCells[j];
            stash.cells.push_back(CellSlots{cell.m_nMonster1, cell.m_nMonster2, cell.m_nItemPile});
        }
        // A monster that no cell can name is not written.
        std::vector<CMonsterInstance*> unplaced;
        pMap->m_pDesign->PlaceDesigned(*pMap, &unplaced);
        TakeOut(pMap->m_Monsters, stash.unplaced,
                [&unplaced](const CMonsterInstance& monster)
                { return std::find(unplaced.begin(), unplaced.end(), &monster) != unplaced.end(); });
    }
}

CDesignedMaps::~CDesignedMaps()
{
    // Undoes the constructor's last pass first. Unplaced monsters must be back in their lists
    // before the next loop, since a returned monster may be among them. Monsters and piles must
    // not be added or removed while this object lives, or the saved places no longer fit.
    for (auto it = m_stashes.rbegin(); it != m_stashes.rend(); ++it)
    {
        CMapArea* pMap = it->pMap;
        PutBack(pMap->m_Monsters, it->unplaced);
        for (size_t j = 0; j < it->cells.size(); ++j)
        {
            CMapCell& cell = pMap->m_pCells[j];
            cell.m_nMonster1 = it->cells[j].nMonster1;
            cell.m_nMonster2 = it->cells[j].nMonster2;
            cell.m_nItemPile = it->cells[j].nItemPile;
        }
    }
    // Returned monsters leave their home lists before the stashed ones go back, because the places
    // in the stashes were counted without them. Each is removed under its id there and only then
    // gets its play id again.
    for (auto it = m_returned.rbegin(); it != m_returned.rend(); ++it)
    {
        it->pHome->RemoveMonster(it->pMonster);
        it->pMonster->m_nId = it->nPlayId;
    }
    for (auto it = m_stashes.rbegin(); it != m_stashes.rend(); ++it)
    {
        CMapArea* pMap = it->pMap;
        PutBack(pMap->m_Monsters, it->monsters);
        PutBack(pMap->m_ItemPiles, it->piles);
        // The second swap puts the play values back into the objects and the design back into the
        // record.
        pMap->m_pDesign->SwapObjects(*pMap);
    }
}

// Gives null for a map that the constructor skipped, as well as for a null map.
CDesignedMaps::Stash* CDesignedMaps::FindStash(const CMapArea* pMap)
{
    for (Stash& stash : m_stashes)
    {
        if (stash.pMap == pMap)
            return &stash;
    }
    return nullptr;
}
