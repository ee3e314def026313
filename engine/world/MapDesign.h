#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class CItemPile;
class CMapArea;
class CMapCell;
class CMapObject;
class CMonsterInstance;
class CWorld;

// What play had on a position while an editor command works on the position as designed: monsters that
// play brought there from elsewhere, and a pile that play made there. They stand aside, off the position's
// cell, and come back after the command where there is room.
struct CStoodAside
{
    std::vector<CMonsterInstance*> monsters; // released, still in the position's map
    CItemPile* pPile = nullptr;              // in the position's map, named by no cell
};

// What the designer set for the things of a map that play changes, kept while test play runs on the map:
// each map object's state word and item pile, and the item piles the designer made. Monsters keep their
// designed place, flags and hit points themselves (home position, initial flags, the type's maximum) and,
// while play has taken them into another map, the map they were placed in and their id there; the ones
// play spawned carry the spawned flag. The ids and next-id counters of the map stay the design's
// (MapAreaIds.cpp).
class CMapDesign
{
public:
    // The map as it stands becomes the design.
    void Capture(const CMapArea& map);
    // The objects, monsters and piles of one position (both levels, with the monsters' objects and piles)
    // take their values from the map; what the map no longer holds leaves the design.
    void TakePosition(const CMapArea& map, int x, int y);
    // An editor command's view of one position: its objects get their designed state word, flags and pile,
    // its designed piles give up what play filled them with, what play brought there stands aside, and
    // the monsters placed there come home from wherever play took them (another cell, death, another map),
    // as placed, into the cell's slots.
    void PutPositionInPlace(CWorld& world, CMapArea& map, int x, int y, CStoodAside& stood) const;
    // A pile the designer made: there when the design was taken, taken since, or holding entries (play
    // only ever adds items).
    bool IsDesignedPile(const CItemPile& pile) const;
    // The object, or a copy of it, as designed: its state word, pile and initial flags.
    void ApplyDesignedState(CMapObject& object) const;
    // A designed pile, or a copy of it, without the items play filled it with; its entries fill it again.
    static void TakeOutPlayItems(CItemPile& pile);

    // Test reset: objects, monsters and piles back as designed, the piles refilled on the next visit and
    // whatever play added to the map removed. The monsters of other maps go home first (SendMonstersHome).
    void Reset(CMapArea& map) const;

private:
    struct ObjectDesign
    {
        uint16_t nState = 0;
        uint8_t nItemPile = 0;
    };
    friend class CDesignedMaps;

    void TakeObject(const CMapArea& map, uint8_t nId);
    void TakePile(uint8_t nId);
    void Forget(const CMapArea& map);
    // The object as designed: its state word, pile and initial flags; the pile emptied of play's items.
    void RestoreObject(CMapArea& map, uint8_t nId) const;
    // A designed pile gives up the items play filled it with; its entries fill it again.
    void EmptyPile(CMapArea& map, uint8_t nId) const;
    // Swaps each kept object's state word and pile with the map's.
    void SwapObjects(CMapArea& map);
    // The base cells' monster slots and piles as designed: each monster at its home position, the first
    // two of a position in list order; the monsters that find no slot are given back.
    void PlaceDesigned(CMapArea& map, std::vector<CMonsterInstance*>* pUnplaced) const;

    std::map<uint8_t, ObjectDesign> m_objects;
    std::set<uint8_t> m_piles;
};

// Every monster that play took into another map's list goes back into its own map's list, off every cell.
void SendMonstersHome(CWorld& world);

// The monsters the designer placed at (x, y) of the map, each with the map whose list holds it now (play
// may have taken it into another), in the order the position takes them back.
std::vector<std::pair<CMapArea*, CMonsterInstance*>> FindPlacedMonsters(const CWorld& world,
                                                                        const CMapArea& map, int x, int y);
// The monsters of the map as designed: the ones placed in it, wherever play took them, and none that play
// spawned.
int CountDesignedMonsters(const CWorld& world, const CMapArea& map);

// While it lives, every map of the world that keeps a design holds the world as designed, for writing
// it: each with its own monsters, wherever play took them; its end gives play back everything it had.
class CDesignedMaps
{
public:
    explicit CDesignedMaps(CWorld* pWorld);
    ~CDesignedMaps();
    CDesignedMaps(const CDesignedMaps&) = delete;
    CDesignedMaps& operator=(const CDesignedMaps&) = delete;

private:
    struct CellSlots
    {
        uint16_t nMonster1 = 0;
        uint16_t nMonster2 = 0;
        uint16_t nItemPile = 0;
    };
    struct Stash
    {
        CMapArea* pMap = nullptr;
        std::vector<CellSlots> cells;
        // What play added and the monsters of other maps, taken out with their places in the list.
        std::vector<std::pair<int, CMonsterInstance*>> monsters;
        std::vector<std::pair<int, CItemPile*>> piles;
        // Designed monsters that no cell can name, taken out after the others.
        std::vector<std::pair<int, CMonsterInstance*>> unplaced;
    };
    // A monster of this map that play took into another, lent back for the write under an id of its own.
    struct Returned
    {
        CMapArea* pHome = nullptr;
        CMonsterInstance* pMonster = nullptr;
        uint8_t nPlayId = 0;
    };
    Stash* FindStash(const CMapArea* pMap);
    std::vector<Stash> m_stashes;
    std::vector<Returned> m_returned;
};
