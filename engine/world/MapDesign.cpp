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
    for (auto& [nPlace, pElement] : taken)
        list.InsertAt(pElement, nPlace);
    taken.clear();
}

bool IsSpawned(const CMonsterInstance& monster)
{
    return (monster.m_nFlags & kMonsterSpawned) != 0;
}

} // namespace

void CMapDesign::Capture(const CMapArea& map)
{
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
    for (int i = 0; i < map.m_Monsters.GetCount(); ++i)
    {
        const CMonsterInstance* pMonster = map.m_Monsters.GetAt(i);
        if (pMonster->m_nHomeX == x && pMonster->m_nHomeY == y && !IsSpawned(*pMonster))
            takeMonster(pMonster);
    }
    Forget(map);
}

void CMapDesign::Forget(const CMapArea& map)
{
    std::erase_if(m_objects, [&](const auto& entry) { return !map.FindMapObject(entry.first); });
    std::erase_if(m_piles, [&](uint8_t nId) { return !map.FindItemPile(nId); });
}

void CMapDesign::RestorePosition(CMapArea& map, int x, int y) const
{
    auto restore = [&](uint8_t nId)
    {
        CMapObject* pObject = map.FindMapObject(nId);
        const auto found = m_objects.find(nId);
        if (pObject && found != m_objects.end())
            pObject->m_nState = found->second.nState;
    };
    VisitCellObjects(map.GetCell(x, y), restore);
    VisitCellObjects(map.GetHighCell(x, y), restore);
}

bool CMapDesign::IsDesignedPile(const CItemPile& pile) const
{
    return m_piles.count(pile.m_nId) || pile.GetEntryCount() > 0;
}

void CMapDesign::SwapObjects(CMapArea& map)
{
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
    const int nCells = map.m_pCells ? map.GetWidth() * map.GetHeight() : 0;
    for (int i = 0; i < nCells; ++i)
    {
        CMapCell& cell = map.m_pCells[i];
        cell.m_nMonster1 = 0;
        cell.m_nMonster2 = 0;
        if (cell.m_nItemPile > 255 || !map.FindItemPile(static_cast<uint8_t>(cell.m_nItemPile)))
            cell.m_nItemPile = 0;
    }
    for (int i = 0; i < map.m_ItemPiles.GetCount(); ++i)
    {
        const CItemPile* pPile = map.m_ItemPiles.GetAt(i);
        CMapCell* pCell = map.GetCell(pPile->m_nX, pPile->m_nY);
        if (pCell && pCell->m_nItemPile == 0)
            pCell->m_nItemPile = pPile->m_nId;
    }
    for (int i = 0; i < map.m_Monsters.GetCount(); ++i)
    {
        CMonsterInstance* pMonster = map.m_Monsters.GetAt(i);
        CMapCell* pCell = map.GetCell(pMonster->m_nHomeX, pMonster->m_nHomeY);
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
    for (const auto& [nId, design] : m_objects)
    {
        if (CMapObject* pObject = map.FindMapObject(nId))
        {
            pObject->m_nState = design.nState;
            pObject->m_nItemPile = design.nItemPile;
        }
    }
    map.ResetMapObjects();
    for (int i = map.m_Monsters.GetCount() - 1; i >= 0; --i)
    {
        const CMonsterInstance* pMonster = map.m_Monsters.GetAt(i);
        if (IsSpawned(*pMonster))
            map.DeleteMonster(pMonster->m_nId);
    }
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
        pPile->DeleteAllItems();
        pPile->m_nFlags &= static_cast<uint8_t>(~kPileFilled);
    }
    PlaceDesigned(map, nullptr);
}

CDesignedMaps::CDesignedMaps(CWorld* pWorld)
{
    for (int i = 0; pWorld && i < pWorld->m_Maps.GetCount(); ++i)
    {
        CMapArea* pMap = pWorld->m_Maps.GetAt(i);
        CMapDesign* pDesign = pMap->m_pDesign.get();
        if (!pDesign || !pMap->m_pCells)
            continue;
        Stash& stash = m_stashes.emplace_back();
        stash.pMap = pMap;
        pDesign->SwapObjects(*pMap);
        TakeOut(pMap->m_Monsters, stash.monsters, IsSpawned);
        TakeOut(pMap->m_ItemPiles, stash.piles,
                [pDesign](const CItemPile& pile) { return !pDesign->IsDesignedPile(pile); });
        const int nCells = pMap->GetWidth() * pMap->GetHeight();
        for (int j = 0; j < nCells; ++j)
        {
            const CMapCell& cell = pMap->m_pCells[j];
            stash.cells.push_back(CellSlots{cell.m_nMonster1, cell.m_nMonster2, cell.m_nItemPile});
        }
        // A monster that no cell can name is not written.
        std::vector<CMonsterInstance*> unplaced;
        pDesign->PlaceDesigned(*pMap, &unplaced);
        TakeOut(pMap->m_Monsters, stash.unplaced,
                [&unplaced](const CMonsterInstance& monster)
                { return std::find(unplaced.begin(), unplaced.end(), &monster) != unplaced.end(); });
    }
}

CDesignedMaps::~CDesignedMaps()
{
    for (auto it = m_stashes.rbegin(); it != m_stashes.rend(); ++it)
    {
        CMapArea* pMap = it->pMap;
        PutBack(pMap->m_Monsters, it->unplaced);
        PutBack(pMap->m_Monsters, it->monsters);
        PutBack(pMap->m_ItemPiles, it->piles);
        for (size_t j = 0; j < it->cells.size(); ++j)
        {
            CMapCell& cell = pMap->m_pCells[j];
            cell.m_nMonster1 = it->cells[j].nMonster1;
            cell.m_nMonster2 = it->cells[j].nMonster2;
            cell.m_nItemPile = it->cells[j].nItemPile;
        }
        pMap->m_pDesign->SwapObjects(*pMap);
    }
}
