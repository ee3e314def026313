#pragma once
#include "engine/base/GameArray.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapObject.h"

#include <cstdint>

class CMapCell;
class CMapCellHigh;
class CReferenceVisitor;

// A copy of one map position, or of one wall side of it, with the map objects, the monster and the item
// piles it refers to. The copies keep their map ids; the snapshot owns and deletes them.
class CMapSnapshot
{
public:
    CMapSnapshot() = default;
    ~CMapSnapshot();
    CMapSnapshot(const CMapSnapshot&) = delete;
    CMapSnapshot& operator=(const CMapSnapshot&) = delete;

    // The ids its map objects and piles name, to the visitor (a rename carries into the copies).
    void VisitIds(CReferenceVisitor& visitor);

    // The copy with that id; null when the snapshot has none.
    CMapObject* FindObject(uint8_t nId) const;
    CItemPile* FindPile(uint8_t nId) const;

    int m_nLevel = -1; // 1 base level, 2 high level
    int m_nX = -1;
    int m_nY = -1;
    int m_nSide = -1;                    // wall side 0..3; -1 the whole position
    CMapCell* m_pCell = nullptr;         // taken on the base level
    CMapCellHigh* m_pHighCell = nullptr; // taken on the high level
    CGameArray<CItemPile> m_piles{4};
    CGameArray<CMapObject> m_objects{4};
    CMonsterInstance* m_pMonster = nullptr; // the monster of the first creature slot
};
