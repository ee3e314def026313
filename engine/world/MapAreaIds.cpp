// The ids of a map's objects, monsters and item piles. While the editor keeps a design of the map, its
// counters and the ids they give belong to the design: a save after test play writes what a save without
// it would. Play numbers the monsters and piles it makes or brings from the top down, and one that holds
// an id the design gives later takes another.
#include "engine/world/MapArea.h"

#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapDesign.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"

namespace
{

// The next id: the counter while it lasts, then the lowest id not in use (0 when all 255 are).
uint8_t AllocId(const bool (&used)[256], uint8_t& nNext)
{
    if (nNext != 255 && nNext != 0)
        return nNext++;
    for (int nId = 1; nId <= 255; ++nId)
    {
        if (!used[nId])
            return static_cast<uint8_t>(nId);
    }
    return 0;
}

// The highest id not in use; 0 when all 255 are.
uint8_t HighestFreeId(const bool (&used)[256])
{
    for (int nId = 255; nId >= 1; --nId)
    {
        if (!used[nId])
            return static_cast<uint8_t>(nId);
    }
    return 0;
}

template <class T> void MarkIds(const CGameArray<T>& list, bool (&used)[256])
{
    for (int i = 0; i < list.GetCount(); ++i)
        used[list.GetAt(i)->m_nId] = true;
}

} // namespace

uint8_t CMapArea::AllocMapObjectId()
{
    bool used[256] = {};
    MarkIds(m_MapObjects, used);
    return AllocId(used, m_nNextMapObjectId);
}

void CMapArea::MarkMonsterIds(bool (&used)[256]) const
{
    MarkIds(m_Monsters, used);
    for (int i = 0; m_pDesign && m_pWorld && i < m_pWorld->m_Maps.GetCount(); ++i)
    {
        const CMapArea* pOther = m_pWorld->m_Maps.GetAt(i);
        for (int j = 0; pOther != this && j < pOther->m_Monsters.GetCount(); ++j)
        {
            const CMonsterInstance* pMonster = pOther->m_Monsters.GetAt(j);
            if (pMonster->m_pHomeMap == this)
                used[pMonster->m_nHomeId] = true;
        }
    }
}

uint8_t CMapArea::AllocMonsterId()
{
    bool used[256] = {};
    MarkMonsterIds(used);
    const uint8_t nId = AllocId(used, m_nNextMonsterId);
    if (m_pDesign)
        MakePlayGiveWay(FindMonster(nId));
    return nId;
}

uint8_t CMapArea::AllocPlayMonsterId()
{
    if (!m_pDesign)
        return AllocMonsterId();
    bool used[256] = {};
    MarkMonsterIds(used);
    return HighestFreeId(used);
}

uint8_t CMapArea::AllocHomecomingId(const CMonsterInstance& monster)
{
    if (!m_pDesign || monster.m_nHomeId == 0)
        return AllocPlayMonsterId();
    MakePlayGiveWay(FindMonster(monster.m_nHomeId));
    return FindMonster(monster.m_nHomeId) ? AllocPlayMonsterId() : monster.m_nHomeId;
}

uint8_t CMapArea::AllocItemPileId()
{
    bool used[256] = {};
    MarkIds(m_ItemPiles, used);
    const uint8_t nId = AllocId(used, m_nNextItemPileId);
    if (m_pDesign)
        MakePlayGiveWay(FindItemPile(nId));
    return nId;
}

uint8_t CMapArea::AllocPlayItemPileId()
{
    if (!m_pDesign)
        return AllocItemPileId();
    bool used[256] = {};
    MarkIds(m_ItemPiles, used);
    return HighestFreeId(used);
}

void CMapArea::MakePlayGiveWay(CMonsterInstance* pMonster)
{
    if (!pMonster || IsPlacedHere(*pMonster))
        return;
    if (const uint8_t nId = AllocPlayMonsterId())
        RenumberMonster(pMonster, nId);
    else
        DeleteMonster(pMonster->m_nId);
}

void CMapArea::MakePlayGiveWay(CItemPile* pPile)
{
    if (!pPile || !m_pDesign || m_pDesign->IsDesignedPile(*pPile))
        return;
    if (const uint8_t nId = AllocPlayItemPileId())
        RenumberItemPile(pPile, nId);
    else
        DeleteItemPile(pPile->m_nId);
}

void CMapArea::RenumberMonster(CMonsterInstance* pMonster, uint8_t nId)
{
    const uint8_t nOld = pMonster->m_nId;
    if (CActiveEffectList* pEffects = FindActiveEffects(nOld))
        pEffects->m_nMonsterId = nId;
    pMonster->m_nId = nId;
    CMapCell* pCell = GetCell(pMonster->m_nX, pMonster->m_nY);
    if (!pCell)
        return;
    for (uint16_t* pSlot : {&pCell->m_nMonster1, &pCell->m_nMonster2})
    {
        if (*pSlot == nOld)
            *pSlot = nId;
    }
    if (CMainGameScreen* pScreen = GetPlayScreen())
        pScreen->CopyCellToWindow(this, pMonster->m_nX, pMonster->m_nY);
}

void CMapArea::RenumberItemPile(CItemPile* pPile, uint8_t nId)
{
    const uint8_t nOld = pPile->m_nId;
    pPile->m_nId = nId;
    for (int i = 0; i < m_MapObjects.GetCount(); ++i)
    {
        if (m_MapObjects.GetAt(i)->m_nItemPile == nOld)
            m_MapObjects.GetAt(i)->m_nItemPile = nId;
    }
    for (int i = 0; i < m_Monsters.GetCount(); ++i)
    {
        if (m_Monsters.GetAt(i)->m_nItemPile == nOld)
            m_Monsters.GetAt(i)->m_nItemPile = nId;
    }
    CMapCell* pCell = GetCell(pPile->m_nX, pPile->m_nY);
    if (!pCell || pCell->m_nItemPile != nOld)
        return;
    pCell->m_nItemPile = nId;
    if (CMainGameScreen* pScreen = GetPlayScreen())
        pScreen->CopyCellToWindow(this, pPile->m_nX, pPile->m_nY);
}
