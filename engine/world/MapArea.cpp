/*
 * Holds one map: a base and a high grid of cells of the same size, and lists of map objects,
 * monsters, item piles and active effects. Cells and list entries refer to each other by small
 * numbers, with 0 for none, so creating something only adds it to its list and a separate step
 * writes its number into a cell. Before an object or monster is handed to RetireThing, the play
 * screen and the script contexts are made to drop their pointers to it. The tallying functions
 * only add to use counters. The last part reports every record the map depends on to a visitor
 * and, on import, moves the map's pointers and ids to the rewritten names.
 */
#include "engine/world/MapArea.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/script/EditorScripts.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapDesign.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/RetiredThings.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Two nulls do not count as equal, so an object without a script never matches a null script id.
bool SameText(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

// The copy comes from malloc and must be released with std::free, as Create and the destructor do
// with the title.
char* CopyText(const char* pText)
{
    if (!pText)
        return nullptr;
    const size_t n = std::strlen(pText) + 1;
    char* pCopy = static_cast<char*>(std::malloc(n));
    std::memcpy(pCopy, pText, n);
    return pCopy;
}

void MarkType(CMapObjectType* pType)
{
    if (pType)
        ++pType->m_nUseMark;
}

// The type flags of a base or high cell's block; 0 without a cell or a block.
template <class TCell> uint16_t BlockTypeFlags(const TCell* pCell)
{
    return pCell && pCell->m_pBlock ? pCell->m_pBlock->m_nTypeFlags : 0;
}

// The map object id of a cell's block (side -1) or face; 0 without a cell.
template <class TCell> uint8_t ObjectIdAt(const TCell* pCell, int nSide)
{
    // A missing cell gives 0, the same as a cell without an object, so callers can ask both levels
    // at any position.
    if (!pCell)
        return 0;
    return nSide < 0 ? pCell->m_nBlockObject : pCell->m_faceObjects[nSide];
}

// Play's script context and the editor's, when it has one.
std::vector<CScriptHost*> ScriptHosts(CGame* pGame)
{
    // Play's host is always in the list. The list is built anew on each call, so an editor context
    // that exists by then is included.
    std::vector<CScriptHost*> hosts{&pGame->m_ScriptHost};
    if (CEditorScripts* pEditor = FindEditorScripts(pGame))
        hosts.push_back(&pEditor->Host());
    return hosts;
}

// The scripts' event contexts (play's and the editor's) let go of a placed object, a monster or a map that
// is deleted, so that nothing reads it afterwards (a compile asks the context's object which commands it
// takes).
void ReleaseFromScripts(CGame* pGame, const CMapObject* pObject)
{
    if (!pGame || !pObject)
        return;
    for (CScriptHost* pHost : ScriptHosts(pGame))
    {
        if (pHost->m_pEntity == pObject)
        {
            // The context's type is the one at the object's place.
            pHost->m_pEntity = nullptr;
            pHost->m_pType = nullptr;
        }
    }
}

void ReleaseFromScripts(CGame* pGame, const CMonsterInstance* pMonster)
{
    if (!pGame || !pMonster)
        return;
    for (CScriptHost* pHost : ScriptHosts(pGame))
    {
        if (pHost->m_pMonster == pMonster)
            pHost->m_pMonster = nullptr;
    }
}

// Walks the object and monster lists, so it must run while both are still filled. An object or
// monster already taken out of its list has to be released on its own, as DeleteMapObject and
// DeleteMonster do.
void ReleaseFromScripts(CGame* pGame, const CMapArea& map)
{
    if (!pGame)
        return;
    for (int i = 0; i < map.m_MapObjects.GetCount(); ++i)
        ReleaseFromScripts(pGame, map.m_MapObjects.GetAt(i));
    for (int i = 0; i < map.m_Monsters.GetCount(); ++i)
        ReleaseFromScripts(pGame, map.m_Monsters.GetAt(i));
    // The context's cell may be one of the map's own.
    for (CScriptHost* pHost : ScriptHosts(pGame))
    {
        if (pHost->m_pMap == &map)
        {
            pHost->m_pMap = nullptr;
            // The cell pointer is dropped along with the map because the cell arrays are freed
            // with it.
            pHost->m_pCell = nullptr;
        }
    }
}

} // namespace

CMapArea::CMapArea() = default;

CMainGameScreen* CMapArea::GetPlayScreen() const
{
    return m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
}

// The lists are members and are destroyed only after this body, so LeavePlay can still go through
// them. It has to stay ahead of FreeCells, while the screen and the scripts may still hold
// pointers into the cells.
CMapArea::~CMapArea()
{
    LeavePlay();
    std::free(m_pTitle);
    delete[] m_pExploredMask;
    FreeCells();
}

void CMapArea::LeavePlay()
{
    if (CMainGameScreen* pScreen = GetPlayScreen())
        pScreen->ForgetMap(this);
    ReleaseFromScripts(m_pGame, *this);
}

// Width and height must be set beforehand. Both grids get the same number of cells, which lets
// other loops run over the two arrays with one index. Earlier cells are freed first, so their
// contents are lost.
void CMapArea::AllocCells()
{
    FreeCells();
    const int nCount = m_nWidth * m_nHeight;
    m_pCells = new CMapCell[nCount];
    m_pHighCells = new CMapCellHigh[nCount];
}

void CMapArea::FreeCells()
{
    delete[] m_pCells;
    delete[] m_pHighCells;
    // Nulling both pointers makes a second call harmless and lets GetCell and GetHighCell answer
    // null while there are no cells.
    m_pCells = nullptr;
    m_pHighCells = nullptr;
}

// Sets up an empty square map of the surface or dungeon size. It replaces the id, title, cells and
// all flags, but leaves the lists of objects, monsters and piles as they are.
void CMapArea::Create(const char* pId, const char* pTitle, bool bSurface)
{
    m_Id.SetName(pId);
    // The old title is freed before the new one is copied, so the argument must not point into the
    // map's current title.
    std::free(m_pTitle);
    m_pTitle = CopyText(pTitle);
    const int nSize = bSurface ? kSurfaceMapSize : kDungeonMapSize;
    m_nWidth = static_cast<uint8_t>(nSize);
    m_nHeight = static_cast<uint8_t>(nSize);
    AllocCells();
    // One bit per cell, rounded up to whole bytes: a width of 32 gives 39 / 8 = 4 bytes, a width
    // of 33 gives 40 / 8 = 5.
    m_nMaskRowBytes = static_cast<uint16_t>((m_nWidth + 7) / 8);
    m_nFlags = bSurface ? kMapSurface : 0;
}

// Null outside the map or before the cells exist. Neighbour queries rely on this and pass
// positions beyond the edge without checking them first.
CMapCell* CMapArea::GetCell(int x, int y) const
{
    if (!m_pCells || !HasCell(x, y))
        return nullptr;
    // Cells lie row by row: with a width of 32, cell (3, 2) is at index 3 + 2 * 32 = 67.
    return &m_pCells[x + y * m_nWidth];
}

CMapCellHigh* CMapArea::GetHighCell(int x, int y) const
{
    if (!m_pHighCells || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return nullptr;
    return &m_pHighCells[x + y * m_nWidth];
}

void CMapArea::SetCell(int x, int y, const CMapCell& cell)
{
    CMapCell* pCell = GetCell(x, y);
    if (!pCell)
    {
        DebugHalt("CMapArea::SetCell: outside the map");
        return;
    }
    pCell->CopyFrom(cell);
}

// Map objects.

CMapObject* CMapArea::CreateMapObject(uint8_t nClassFlags, int x, int y)
{
    // The class flags go into both the current and the initial flags. The object gets its id and
    // position here, but no cell block or face refers to it yet; until one does, LocateMapObject
    // cannot find its side and level.
    CMapObject* pObject = new CMapObject;
    pObject->m_nFlags |= nClassFlags;
    pObject->m_nInitialFlags |= nClassFlags;
    pObject->m_nId = AllocMapObjectId();
    pObject->m_nX = static_cast<uint8_t>(x);
    pObject->m_nY = static_cast<uint8_t>(y);
    if (!m_MapObjects.Add(pObject))
    {
        delete pObject;
        return nullptr;
    }
    return pObject;
}

bool CMapArea::CanAddMapObjects(int n) const
{
    // Keeps the list at 254 objects or fewer: with 250 present, 4 more are accepted (254) and 5
    // are refused (255).
    return m_MapObjects.GetCount() + n < 255;
}

CMapObject* CMapArea::FindMapObject(uint8_t nId) const
{
    return FindById(m_MapObjects, nId);
}

CMapObject* CMapArea::FindMapObjectByName(const char* pId) const
{
    return m_MapObjects.FindByName(pId);
}

// The monster pointer is always written: null when there is no such object or when no monster is
// linked to it.
CMapObject* CMapArea::FindMapObjectAndMonster(const char* pId, CMonsterInstance*& pMonster) const
{
    CMapObject* pObject = FindMapObjectByName(pId);
    pMonster = pObject ? FindMonsterByObject(pObject) : nullptr;
    return pObject;
}

void CMapArea::DeleteMapObject(uint8_t nId)
{
    // Id 0 stands for "no object" in cells and links, so it must not reach the loop.
    if (nId == 0)
        return;
    // Runs backwards because RemoveAt shifts the later entries down, and goes on after a hit, so
    // every entry with the id is removed.
    for (int i = m_MapObjects.GetCount() - 1; i >= 0; --i)
    {
        CMapObject* pObject = m_MapObjects.GetAt(i);
        if (pObject->m_nId != nId)
            continue;
        if (CMainGameScreen* pScreen = GetPlayScreen())
            pScreen->ForgetMapObject(pObject);
        ReleaseFromScripts(m_pGame, pObject);
        m_MapObjects.RemoveAt(i);
        // The object's pile goes with it. The pile's number is read from the object, so this has
        // to come before the object is retired.
        if (pObject->m_nItemPile)
            DeleteItemPile(pObject->m_nItemPile);
        RetireThing(m_pGame, pObject);
    }
}

void CMapArea::ClearObjectMarks()
{
    for (int i = 0; i < m_MapObjects.GetCount(); ++i)
        m_MapObjects.GetAt(i)->m_nFlags &= static_cast<uint8_t>(~kObjectFlash);
}

// Finds the object in the list, then searches only the cell at its stored position for the side
// that carries its id. Side -1 is the block and 0 to 3 are the faces; level 1 is the base cell and
// 2 the high one. If no side carries the id, the result is null although x and y have already been
// written.
CMapObject* CMapArea::LocateMapObject(uint8_t nId, int& x, int& y, int& nSide, int& nLevel) const
{
    CMapObject* pObject = FindMapObject(nId);
    if (!pObject)
        return nullptr;
    const CMapCell* pCell = GetCell(pObject->m_nX, pObject->m_nY);
    const CMapCellHigh* pHigh = GetHighCell(pObject->m_nX, pObject->m_nY);
    x = pObject->m_nX;
    y = pObject->m_nY;
    // The block before the faces, the base level before the high one.
    for (int nAt = -1; nAt < 4; ++nAt)
    {
        if (ObjectIdAt(pCell, nAt) == nId || ObjectIdAt(pHigh, nAt) == nId)
        {
            nSide = nAt;
            // The base level wins when both levels carry the id on this side.
            nLevel = ObjectIdAt(pCell, nAt) == nId ? 1 : 2;
            return pObject;
        }
    }
    DebugHalt("CMapArea::LocateMapObject: object on no level");
    return nullptr;
}

CMapObject* CMapArea::LocateMapObjectByName(const char* pId, int& x, int& y, int& nSide, int& nLevel) const
{
    CMapObject* pObject = FindMapObjectByName(pId);
    if (!pObject)
        return nullptr;
    // A monster's object takes its place from the monster, not from a cell, and is reported as a
    // block on the base level. After ReleaseMonster the position given here is kObjectNoPosition.
    if (pObject->m_nFlags & kObjectClassMonster)
    {
        const CMonsterInstance* pMonster = FindMonsterByObject(pObject);
        if (!pMonster)
        {
            DebugHalt("CMapArea::LocateMapObjectByName: monster object without monster");
            return nullptr;
        }
        x = pMonster->m_nX;
        y = pMonster->m_nY;
        nSide = -1;
        nLevel = 1;
        return pObject;
    }
    return LocateMapObject(pObject->m_nId, x, y, nSide, nLevel);
}

int CMapArea::CountScriptUses(const char* pScriptId) const
{
    int nCount = 0;
    for (int i = 0; i < m_MapObjects.GetCount(); ++i)
    {
        if (SameText(m_MapObjects.GetAt(i)->GetScript(), pScriptId))
            ++nCount;
    }
    return nCount;
}

void CMapArea::RenameScriptUses(const char* pOldId, const char* pNewId)
{
    for (int i = 0; i < m_MapObjects.GetCount(); ++i)
    {
        CMapObject* pObject = m_MapObjects.GetAt(i);
        if (SameText(pObject->GetScript(), pOldId))
            pObject->SetScript(pNewId);
    }
}

void CMapArea::ResetMapObjects()
{
    for (int i = 0; i < m_MapObjects.GetCount(); ++i)
        m_MapObjects.GetAt(i)->ResetToDefaults();
}

// Monsters.

CMonsterInstance* CMapArea::CreateMonster(CMonsterType* pType, int x, int y)
{
    return MakeMonster(pType, x, y, false);
}

// Shared by placement and by spawning during play, which differ in where the monster and pile ids
// come from. The monster joins the list with its position and home set, but enters no cell;
// PlaceMonster does that.
CMonsterInstance* CMapArea::MakeMonster(CMonsterType* pType, int x, int y, bool bInPlay)
{
    CMonsterInstance* pMonster = new CMonsterInstance;
    pMonster->m_nId = bInPlay ? AllocPlayMonsterId() : AllocMonsterId();
    // Id 0 means that no number is left. The monster is not in the list yet, so it can simply be
    // deleted.
    if (pMonster->m_nId == 0)
    {
        delete pMonster;
        return nullptr;
    }
    pMonster->m_pType = pType;
    if (pType && pType->IsCityNpc())
    {
        CItemPile* pPile = bInPlay ? CreatePlayItemPile() : CreateItemPile();
        pMonster->m_nItemPile = pPile ? pPile->m_nId : 0;
    }
    pMonster->RestoreHp();
    pMonster->m_nX = static_cast<uint8_t>(x);
    pMonster->m_nY = static_cast<uint8_t>(y);
    pMonster->m_nHomeX = static_cast<uint8_t>(x);
    pMonster->m_nHomeY = static_cast<uint8_t>(y);
    pMonster->m_nFlags = kMonsterTypeAggression;
    pMonster->m_nInitialFlags = kMonsterTypeAggression;
    // The rising number records the order of creation, which AddMonster uses to put a returning
    // monster back in its place.
    pMonster->m_nPlaceOrder = m_nNextPlaceOrder++;
    if (!m_Monsters.Add(pMonster))
    {
        delete pMonster;
        return nullptr;
    }
    return pMonster;
}

CMonsterInstance* CMapArea::CreateSpawnedMonster(CMonsterType* pType, int x, int y)
{
    // A map whose monster ids are all taken makes none: a script may ask for more than fit.
    CMonsterInstance* pMonster = MakeMonster(pType, x, y, true);
    if (!pMonster)
        return nullptr;
    // Only the current flags get the spawned mark, not the initial ones. The mark keeps the
    // monster out of the placed order (IsPlacedHere) and lets RemoveSpawnedMonsters find it.
    pMonster->m_nFlags |= kMonsterSpawned;
    return pMonster;
}

// Inserts a monster placed on this map before the first other placed one with a higher order.
// Among placed monsters with orders 1, 4 and 7, order 5 goes in front of 7. Spawned monsters and
// those whose home is another map go to the end, and they are skipped when the position is sought.
void CMapArea::AddMonster(CMonsterInstance* pMonster)
{
    if (!pMonster)
        return;
    int nAt = m_Monsters.GetCount();
    for (int i = 0; IsPlacedHere(*pMonster) && i < m_Monsters.GetCount(); ++i)
    {
        const CMonsterInstance* pOther = m_Monsters.GetAt(i);
        if (IsPlacedHere(*pOther) && pOther->m_nPlaceOrder > pMonster->m_nPlaceOrder)
        {
            nAt = i;
            break;
        }
    }
    m_Monsters.InsertAt(pMonster, nAt);
}

// A null home map counts as this map.
bool CMapArea::IsPlacedHere(const CMonsterInstance& monster) const
{
    return !(monster.m_nFlags & kMonsterSpawned) && (!monster.m_pHomeMap || monster.m_pHomeMap == this);
}

// Takes the monster out of the list only; its cell, object, pile and effects stay as they are.
void CMapArea::RemoveMonster(CMonsterInstance* pMonster)
{
    m_Monsters.Remove(pMonster);
}

CMonsterInstance* CMapArea::FindMonster(uint8_t nId) const
{
    return FindById(m_Monsters, nId);
}

CMonsterInstance* CMapArea::FindMonsterByObject(const CMapObject* pObject) const
{
    // Unlinked monsters hold 0 as their object number, so without this test an object with id 0
    // would match the first of them.
    if (!pObject || pObject->m_nId == 0)
        return nullptr;
    for (int i = 0; i < m_Monsters.GetCount(); ++i)
    {
        if (m_Monsters.GetAt(i)->m_nLinkedObject == pObject->m_nId)
            return m_Monsters.GetAt(i);
    }
    return nullptr;
}

// Takes the monster off the map while it stays in the list. The cell has to be looked up before
// the position is overwritten, since the position is the only way to the cell that holds the
// monster's number.
void CMapArea::ReleaseMonster(CMonsterInstance* pMonster)
{
    if (!pMonster)
        return;
    if (CMainGameScreen* pScreen = GetPlayScreen())
        pScreen->ForgetCreature(this, pMonster);
    if (CMapCell* pCell = GetCell(pMonster->m_nX, pMonster->m_nY))
        pCell->RemoveMonster(pMonster->m_nId);
    pMonster->m_nX = kObjectNoPosition;
    pMonster->m_nY = kObjectNoPosition;
}

void CMapArea::DeleteMonster(uint8_t nId)
{
    CMonsterInstance* pMonster = FindMonster(nId);
    if (!pMonster)
        return;
    ReleaseMonster(pMonster);
    // Its object and its item pile go with it; nothing else refers to them.
    if (pMonster->m_nLinkedObject)
        DeleteMapObject(pMonster->m_nLinkedObject);
    if (pMonster->m_nItemPile)
        DeleteItemPile(pMonster->m_nItemPile);
    // Effects are tied to the monster by number alone. Left behind, they would pass to a later
    // monster that is given the same id.
    DeleteActiveEffects(nId);
    m_Monsters.Remove(pMonster);
    ReleaseFromScripts(m_pGame, pMonster);
    RetireThing(m_pGame, pMonster);
}

// Empties the list from the end and deletes each monster at once instead of retiring it. Unlike
// DeleteMonster, it leaves cells, linked objects and item piles untouched.
void CMapArea::DeleteAllMonsters()
{
    CMainGameScreen* pScreen = GetPlayScreen();
    while (m_Monsters.GetCount())
    {
        CMonsterInstance* pMonster = m_Monsters.Pop();
        if (pScreen)
            pScreen->ForgetCreature(this, pMonster);
        ReleaseFromScripts(m_pGame, pMonster);
        // Needs the monster's id, so it must come before the delete.
        DeleteActiveEffects(pMonster->m_nId);
        delete pMonster;
    }
}

void CMapArea::RemoveSpawnedMonsters(const CMonsterType* pType)
{
    // Backwards, because DeleteMonster takes the entry out of the list that is being walked.
    for (int i = m_Monsters.GetCount() - 1; i >= 0; --i)
    {
        const CMonsterInstance* pMonster = m_Monsters.GetAt(i);
        if (pMonster->m_pType == pType && (pMonster->m_nFlags & kMonsterSpawned))
            DeleteMonster(pMonster->m_nId);
    }
}

CItemPile* CMapArea::GetMonsterItemPile(const CMonsterInstance*) const
{
    return nullptr;
}

void CMapArea::ResetMonsters()
{
    for (int i = 0; i < m_Monsters.GetCount(); ++i)
        m_Monsters.GetAt(i)->ResetToDefaults();
}

// Counts the monsters standing in cells, through both monster slots, and not the list: a monster
// without a position adds nothing.
int CMapArea::CountMonsterTypeUses(const CMonsterType* pType) const
{
    int nCount = 0;
    const int nCells = m_pCells ? m_nWidth * m_nHeight : 0;
    for (int i = 0; i < nCells; ++i)
    {
        for (uint16_t nId : {m_pCells[i].m_nMonster1, m_pCells[i].m_nMonster2})
        {
            // The slots are 16 bits wide while monster ids fit in 8. Without the upper limit a
            // value of 259 would be cut to 3 by the cast and counted as monster 3.
            if (nId == 0 || nId > 255)
                continue;
            const CMonsterInstance* pMonster = FindMonster(static_cast<uint8_t>(nId));
            if (pMonster && pMonster->m_pType == pType)
                ++nCount;
        }
    }
    return nCount;
}

// Active effects.

CActiveEffectList* CMapArea::FindActiveEffects(uint8_t nMonsterId) const
{
    // Gives the first list with the monster's number; CreateActiveEffects does not check whether
    // one exists already.
    for (int i = 0; i < m_ActiveEffects.GetCount(); ++i)
    {
        if (m_ActiveEffects.GetAt(i)->m_nMonsterId == nMonsterId)
            return m_ActiveEffects.GetAt(i);
    }
    return nullptr;
}

CActiveEffectList* CMapArea::CreateActiveEffects(uint8_t nMonsterId)
{
    CActiveEffectList* pList = new CActiveEffectList;
    pList->m_nMonsterId = nMonsterId;
    if (!m_ActiveEffects.Add(pList))
    {
        delete pList;
        return nullptr;
    }
    return pList;
}

void CMapArea::DeleteActiveEffects(uint8_t nMonsterId)
{
    // Detaching gives null when the monster has no effects, and deleting null does nothing.
    delete DetachActiveEffects(nMonsterId);
}

// Hands the list over: the caller then owns it and must delete it or pass it to
// AttachActiveEffects.
CActiveEffectList* CMapArea::DetachActiveEffects(uint8_t nMonsterId)
{
    CActiveEffectList* pList = FindActiveEffects(nMonsterId);
    if (pList)
        m_ActiveEffects.Remove(pList);
    return pList;
}

// The map takes the list over in any case; when it cannot be added, it is deleted here, so the
// caller must not use it after a failure. The monster number inside the list is not changed.
void CMapArea::AttachActiveEffects(CActiveEffectList* pList)
{
    if (pList && !m_ActiveEffects.Add(pList))
        delete pList;
}

// Item piles.

CItemPile* CMapArea::CreateItemPile()
{
    return MakeItemPile(AllocItemPileId());
}

CItemPile* CMapArea::CreatePlayItemPile()
{
    return MakeItemPile(AllocPlayItemPileId());
}

CItemPile* CMapArea::MakeItemPile(uint8_t nId)
{
    // Id 0 means that every id is taken: no cell or object could lead to the pile.
    if (nId == 0)
        return nullptr;
    CItemPile* pPile = new CItemPile;
    pPile->m_nId = nId;
    pPile->m_nX = kPileNoPosition;
    pPile->m_nY = kPileNoPosition;
    // The view number is drawn from the play screen, so a pile made without one keeps its default.
    if (CMainGameScreen* pScreen = GetPlayScreen())
        pPile->m_nViewSlot = pScreen->NextPileNumber();
    if (!m_ItemPiles.Add(pPile))
    {
        delete pPile;
        return nullptr;
    }
    return pPile;
}

bool CMapArea::CanAddItemPiles(int n) const
{
    return m_ItemPiles.GetCount() + n < 255;
}

CItemPile* CMapArea::FindItemPile(uint8_t nId) const
{
    return FindById(m_ItemPiles, nId);
}

// Changes only the pile list. A cell, object or monster that still holds the number is not updated
// here.
void CMapArea::DeleteItemPile(uint8_t nId)
{
    CItemPile* pPile = FindItemPile(nId);
    if (!pPile)
        return;
    m_ItemPiles.Remove(pPile);
    RetireThing(m_pGame, pPile);
}

void CMapArea::DeleteAllItemPiles()
{
    m_ItemPiles.RemoveAll();
}

void CMapArea::DeleteTemporaryItemPiles()
{
    // Keeps only the piles with the persistent flag.
    m_ItemPiles.DeleteWhere([](const CItemPile& pile) { return !(pile.m_nFlags & kPilePersistent); });
}

// A cell holds one pile, so a taken cell refuses another. On failure the pile is marked as having
// no position but stays in the list. A cell that held the pile before keeps its number, so moving
// a pile means clearing the old cell first.
bool CMapArea::PlaceItemPile(CItemPile* pPile, int x, int y)
{
    if (!pPile)
        return false;
    CMapCell* pCell = GetCell(x, y);
    if (!pCell || pCell->m_nItemPile != 0)
    {
        DebugHalt("CMapArea::PlaceItemPile: cell missing or taken");
        pPile->m_nX = kPileNoPosition;
        pPile->m_nY = kPileNoPosition;
        return false;
    }
    pCell->m_nItemPile = pPile->m_nId;
    pPile->m_nX = static_cast<uint8_t>(x);
    pPile->m_nY = static_cast<uint8_t>(y);
    return true;
}

// A cell has room for two monsters. When both slots are taken, the result is false and the monster
// keeps its former position. The former cell is not cleared here; ReleaseMonster does that.
bool CMapArea::PlaceMonster(CMonsterInstance* pMonster, int x, int y)
{
    CMapCell* pCell = GetCell(x, y);
    if (!pMonster || !pCell)
        return false;
    if (pCell->m_nMonster1 == 0)
        pCell->m_nMonster1 = pMonster->m_nId;
    else if (pCell->m_nMonster2 == 0)
        pCell->m_nMonster2 = pMonster->m_nId;
    else
        return false;
    pMonster->m_nX = static_cast<uint8_t>(x);
    pMonster->m_nY = static_cast<uint8_t>(y);
    return true;
}

// Cell queries.

bool CMapArea::IsBlockCell(const CMapCell* pCell)
{
    // A missing cell has no flags and so counts as open, which makes everything beyond the map's
    // edge open as well.
    return (BlockTypeFlags(pCell) & (kTypeFlagBlock | kTypeFlagWall)) != 0;
}

bool CMapArea::IsHighBlockCell(const CMapCellHigh* pCell)
{
    return (BlockTypeFlags(pCell) & (kTypeFlagBlock | kTypeFlagWall)) != 0;
}

// Level 1 asks the base cell; any other level asks the high one.
bool CMapArea::IsSolidAt(int nLevel, int x, int y) const
{
    return nLevel == 1 ? IsBlockCell(GetCell(x, y)) : IsHighBlockCell(GetHighCell(x, y));
}

bool CMapArea::IsWallAt(int nLevel, int x, int y) const
{
    const uint16_t nFlags = nLevel == 1 ? BlockTypeFlags(GetCell(x, y)) : BlockTypeFlags(GetHighCell(x, y));
    return (nFlags & kTypeFlagWall) != 0;
}

// For a face, both diagonal neighbours on that side must be solid: side 0 looks towards y - 1,
// side 1 towards x - 1, side 2 towards y + 1 and side 3 towards x + 1. At x = 0, side 1 is always
// false because the cells beyond the edge are open.
bool CMapArea::IsWallCorner(int nLevel, int x, int y, int nSide) const
{
    if (!GetCell(x, y))
        return false;
    auto solid = [&](int dx, int dy) { return IsSolidAt(nLevel, x + dx, y + dy); };
    switch (nSide)
    {
    case 0:
        return solid(-1, -1) && solid(1, -1);
    case 1:
        return solid(-1, 1) && solid(-1, -1);
    case 2:
        return solid(-1, 1) && solid(1, 1);
    case 3:
        return solid(1, 1) && solid(1, -1);
    case -1:
        // For a block, at least three of the four direct neighbours must be solid; each true adds
        // 1 to the sum.
        return solid(0, -1) + solid(0, 1) + solid(1, 0) + solid(-1, 0) >= 3;
    default:
        return false;
    }
}

// True for a gap in a wall, such as a doorway: all four diagonal neighbours are walls, two
// opposite direct neighbours are walls and the other two are open. For cell (5, 5), walls at (4,
// 5) and (6, 5) with (5, 4) and (5, 6) open make it passable along y. The open sides are tested
// with solid, so a plain block there closes the passage too.
bool CMapArea::IsPassage(int nLevel, int x, int y) const
{
    auto wall = [&](int dx, int dy) { return IsWallAt(nLevel, x + dx, y + dy); };
    auto solid = [&](int dx, int dy) { return IsSolidAt(nLevel, x + dx, y + dy); };
    if (!(wall(-1, -1) && wall(1, -1) && wall(-1, 1) && wall(1, 1)))
        return false;
    const bool bAcross = wall(1, 0) && wall(-1, 0) && !solid(0, -1) && !solid(0, 1);
    const bool bAlong = wall(0, -1) && wall(0, 1) && !solid(1, 0) && !solid(-1, 0);
    return bAcross || bAlong;
}

bool CMapArea::BlocksMovement(const CMapCell* pCell) const
{
    if (!pCell || !pCell->m_pBlock)
        return false;
    // The block's type decides, and it is given the cell's own object because the answer may
    // depend on that object.
    return pCell->m_pBlock->BlocksMovement(FindMapObject(pCell->m_nBlockObject)) != 0;
}

int CMapArea::CountTypeUses(const CMapObjectType* pType) const
{
    int nCount = 0;
    const int nCells = m_pCells ? m_nWidth * m_nHeight : 0;
    for (int i = 0; i < nCells; ++i)
        nCount += m_pCells[i].CountTypeUses(pType) + m_pHighCells[i].CountTypeUses(pType);
    return nCount;
}

// Explored cells: not kept, every cell counts as explored.

bool CMapArea::IsCellExplored(int, int) const
{
    return true;
}

void CMapArea::MarkCellExplored(int, int) {}

void CMapArea::AllocExploredMask() {}

void CMapArea::ClearExploredMask()
{
    if (m_pExploredMask)
        std::memset(m_pExploredMask, 0, static_cast<size_t>(m_nMaskRowBytes) * m_nHeight);
}

void CMapArea::FillExploredMask()
{
    if (m_pExploredMask)
        std::memset(m_pExploredMask, 255, static_cast<size_t>(m_nMaskRowBytes) * m_nHeight);
}

uint8_t CMapArea::GetExploredState() const
{
    return m_nLastVisit == 0 ? 0 : 1;
}

// Used rectangle and use marks.

bool CMapArea::IsPositionEmpty(int x, int y) const
{
    // Both cells are used without a null test, so the position must lie inside a map that has its
    // cells; ComputeUsedRect keeps to that range.
    const CMapCell* pCell = GetCell(x, y);
    const CMapCellHigh* pHigh = GetHighCell(x, y);
    return pCell->IsEmpty() && pCell->m_nMonster1 == 0 && pCell->m_nItemPile == 0 && pHigh->IsEmpty();
}

// Finds the smallest rectangle around all cells that are not empty. x1 and y1 are one past the
// last such cell: with content at (3, 5) and (7, 6), x runs from 3 to 8 and y from 5 to 7, giving
// position (3, 5), width 5 and height 2.
void CMapArea::ComputeUsedRect()
{
    const int nSize = IsSurface() ? kSurfaceMapSize : kDungeonMapSize;
    int x0 = nSize;
    int y0 = nSize;
    int x1 = 0;
    int y1 = 0;
    const int nWidth = m_pCells ? m_nWidth : 0;
    const int nHeight = m_pCells ? m_nHeight : 0;
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            if (IsPositionEmpty(x, y))
                continue;
            x0 = x < x0 ? x : x0;
            y0 = y < y0 ? y : y0;
            x1 = x + 1 > x1 ? x + 1 : x1;
            y1 = y + 1 > y1 ? y + 1 : y1;
        }
    }
    // Any cell with content makes x1 at least 1, so 0 means an empty map. It gets a rectangle of
    // one cell in the last corner, so that width and height are never 0.
    if (x1 == 0)
    {
        m_nUsedX = static_cast<uint8_t>(nSize - 1);
        m_nUsedY = static_cast<uint8_t>(nSize - 1);
        m_nUsedWidth = 1;
        m_nUsedHeight = 1;
        return;
    }
    m_nUsedX = static_cast<uint8_t>(x0);
    m_nUsedY = static_cast<uint8_t>(y0);
    m_nUsedWidth = static_cast<uint8_t>(x1 - x0);
    m_nUsedHeight = static_cast<uint8_t>(y1 - y0);
}

// Adds to the types' marks without setting them to zero, so the marks of several maps add up and a
// fresh count needs them cleared beforehand. The ceiling type is left out for surface maps.
void CMapArea::MarkMapObjectTypeUses()
{
    MarkType(m_pFloorType);
    if (!IsSurface())
        MarkType(m_pCeilingType);
    const int nCells = m_pCells ? m_nWidth * m_nHeight : 0;
    for (int i = 0; i < nCells; ++i)
    {
        m_pCells[i].TallyTypeUses(nullptr, nullptr);
        m_pHighCells[i].TallyTypeUses(nullptr, nullptr);
    }
}

void CMapArea::MarkPaletteUses()
{
    VisitPalettes([](CPalette* pPalette) { ++pPalette->m_nUseMark; });
}

void CMapArea::MarkMonsterTypeUses()
{
    for (int i = 0; i < m_Monsters.GetCount(); ++i)
    {
        CMonsterType* pType = m_Monsters.GetAt(i)->m_pType;
        if (pType)
            ++pType->m_nUseMark;
    }
}

// Looks at the random-fill entries of the piles, not at the items lying in them. Each entry adds
// one use, so a type named by two entries is counted twice; entries for which no type is found are
// passed over.
void CMapArea::MarkItemTypeUses()
{
    if (!m_pGame)
        return;
    for (int i = 0; i < m_ItemPiles.GetCount(); ++i)
    {
        const CItemPile* pPile = m_ItemPiles.GetAt(i);
        for (int j = 0; j < pPile->GetEntryCount(); ++j)
        {
            CItemType* pType = m_pGame->m_ItemTypeTable.FindItemType(pPile->GetEntry(j)->GetItemType());
            if (pType)
                ++pType->m_nUseCount;
        }
    }
}

namespace
{

bool IsImport(const CReferenceVisitor* pVisitor)
{
    // The cast gives null for a visitor that is not an export package, so with other visitors the
    // map's pointers are never moved.
    const auto* pPackage = dynamic_cast<const CExportPackage*>(pVisitor);
    return pPackage && pPackage->GetMode() == CExportPackage::kModeImport;
}

const char* NameOf(const CMapObjectType* pType)
{
    return pType->GetId().GetName();
}

const char* NameOf(const CPalette* pPalette)
{
    return pPalette->GetName();
}

const char* NameOf(const CMonsterType* pType)
{
    return pType->GetId().GetName();
}

// A record the map points at; on import the pointer moves to the game's record of the rewritten id
// when there is one.
template <class T, class TFind>
void VisitPointer(CReferenceVisitor* pPackage, int nType, T*& pRecord, const char* pOwnerId, TFind find)
{
    if (!pRecord)
        return;
    // The visitor works on a copy of the id, because the name belongs to the record and other
    // holders share it.
    const CGameString id = VisitIdCopy(pPackage, nType, NameOf(pRecord), pOwnerId);
    if (!IsImport(pPackage) || id.IsEmpty() || SameText(id.GetString(), NameOf(pRecord)))
        return;
    // When the game has no record of the rewritten id, the old pointer stays, so the field is
    // never set to null here.
    if (T* pFound = find(id.GetString()))
        pRecord = pFound;
}

void VisitType(CReferenceVisitor* pPackage, CMapObjectType*& pType)
{
    CGame* pGame = pPackage->GetGame();
    VisitPointer(pPackage, kExportMapObjectType, pType, nullptr,
                 [pGame](const char* pId) { return pGame->m_MapObjectTypes.FindType(pId); });
}

void VisitType(CReferenceVisitor* pPackage, CMapObjectType*& pType, CPalette*& pPalette)
{
    if (!pType)
        return;
    CGame* pGame = pPackage->GetGame();
    // The palette must come before the type: it is reported with the type's name as its owner, and
    // visiting the type may move the pointer to a record with another name. A palette without a
    // type is not reported.
    VisitPointer(pPackage, kExportMapObjectPalette, pPalette, NameOf(pType),
                 [pGame](const char* pId) { return pGame->m_PictureCatalog.FindPalette(pId); });
    VisitType(pPackage, pType);
}

// Works for base and high cells alike, as both have these members. Floor mask and road exist only
// on base cells, so VisitDependencies handles them itself.
template <class TCell> void VisitCellSides(CReferenceVisitor* pPackage, TCell& cell)
{
    VisitType(pPackage, cell.m_pFloor, cell.m_pFloorPalette);
    VisitType(pPackage, cell.m_pBlock, cell.m_pBlockPalette);
    VisitType(pPackage, cell.m_pOverlay, cell.m_pOverlayPalette);
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        VisitType(pPackage, cell.m_pWalls[nSide], cell.m_pWallPalettes[nSide]);
        VisitType(pPackage, cell.m_pWallLines[nSide], cell.m_pWallLinePalettes[nSide]);
    }
}

// NPC type when the game holds one of that id, else item type when it holds one; 0 for neither.
int TargetKind(const CGame* pGame, const char* pId)
{
    // The NPC types are asked first, so an id that both tables know counts as an NPC type.
    if (pGame->m_npcTypes.FindById(pId))
        return kExportNpcType;
    return pGame->m_ItemTypeTable.FindItemType(pId) ? kExportItemType : 0;
}

} // namespace

// Passes the map's own pointers by reference, so on import they are changed in place. Floor,
// ceiling and cells come first, then the ids held by objects, the monsters' types and the entries
// of the piles.
void CMapArea::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage || !pPackage->GetGame() || !m_pGame)
    {
        DebugHalt("CMapArea::VisitDependencies: no package or game");
        return;
    }
    VisitType(pPackage, m_pFloorType, m_pFloorPalette);
    VisitType(pPackage, m_pCeilingType, m_pCeilingPalette);
    const int nCells = m_pCells ? m_nWidth * m_nHeight : 0;
    for (int i = 0; i < nCells; ++i)
    {
        CMapCell& cell = m_pCells[i];
        VisitCellSides(pPackage, cell);
        VisitType(pPackage, cell.m_pFloorMask);
        VisitType(pPackage, cell.m_pRoad, cell.m_pRoadPalette);
        VisitType(pPackage, cell.m_pRoadMask);
        VisitCellSides(pPackage, m_pHighCells[i]);
    }
    for (int i = 0; i < m_MapObjects.GetCount(); ++i)
        VisitMapObjectIds(pPackage, *m_MapObjects.GetAt(i));
    CGame* pGame = m_pGame;
    for (int i = 0; i < m_Monsters.GetCount(); ++i)
    {
        VisitPointer(pPackage, kExportMonsterType, m_Monsters.GetAt(i)->m_pType, nullptr,
                     [pGame](const char* pId) { return pGame->m_MonsterTypeTable.FindMonsterType(pId); });
    }
    for (int i = 0; i < m_ItemPiles.GetCount(); ++i)
        VisitItemPileIds(pPackage, *m_ItemPiles.GetAt(i));
}

void VisitMapObjectIds(CReferenceVisitor* pPackage, CMapObject& object)
{
    const CGame* pGame = pPackage->GetGame();
    if (const char* pTarget = object.GetTarget())
    {
        int nKind = TargetKind(pGame, pTarget);
        if (nKind == 0 && IsImport(pPackage))
        {
            // The imported record already carries the open world's prefix.
            CGameString rewritten(pTarget);
            // The cast is valid because IsImport has just confirmed the visitor's type. The
            // rewritten copy serves only to find the kind; the original id is what goes to the
            // visitor below.
            static_cast<CExportPackage*>(pPackage)->RewriteId(rewritten);
            nKind = TargetKind(pGame, rewritten.GetString());
        }
        // Found as an NPC or item type of its id all the same, so that a rename carries to it.
        object.SetTarget(VisitIdCopy(pPackage, nKind != 0 ? nKind : kRefMapTarget, pTarget).GetString());
    }
    // The visitor's result is a separate copy that lives until the end of the statement, so
    // SetScript can replace the very text that was passed in.
    if (object.GetScript())
        object.SetScript(VisitIdCopy(pPackage, kExportScript, object.GetScript()).GetString());
}

// The pile itself is constant, but its entries are not: an entry's item type may be rewritten
// through this call.
void VisitItemPileIds(CReferenceVisitor* pPackage, const CItemPile& pile)
{
    for (int i = 0; i < pile.GetEntryCount(); ++i)
        pile.GetEntry(i)->VisitDependencies(pPackage);
}
