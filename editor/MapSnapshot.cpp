/*
 * Frees a snapshot's copies, finds objects and piles among them by id, and shows a visitor the ids
 * those objects and piles hold.
 */
#include "editor/MapSnapshot.h"

#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"

CMapSnapshot::~CMapSnapshot()
{
    // Each pointer may be null, which delete ignores.
    delete m_pCell;
    delete m_pHighCell;
    delete m_pMonster;
}

CMapObject* CMapSnapshot::FindObject(uint8_t nId) const
{
    return FindById(m_objects, nId);
}

CItemPile* CMapSnapshot::FindPile(uint8_t nId) const
{
    return FindById(m_piles, nId);
}

void CMapSnapshot::VisitIds(CReferenceVisitor& visitor)
{
    for (int i = 0; i < m_objects.GetCount(); ++i)
        VisitMapObjectIds(&visitor, *m_objects.GetAt(i));
    for (int i = 0; i < m_piles.GetCount(); ++i)
        VisitItemPileIds(&visitor, *m_piles.GetAt(i));
}
