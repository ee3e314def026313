#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class CItemPile;
class CMapArea;
class CMapCell;
class CMonsterInstance;
class CWorld;

// What the designer set for the things of a map that play changes, kept while test play runs on the map:
// each map object's state word and item pile, and the item piles the designer made. Monsters keep their
// designed place, flags and hit points themselves (home position, initial flags, the type's maximum);
// the ones play spawned carry the spawned flag.
class CMapDesign
{
public:
    // The map as it stands becomes the design.
    void Capture(const CMapArea& map);
    // The objects, monsters and piles of one position (both levels, with the monsters' objects and piles)
    // take their values from the map; what the map no longer holds leaves the design.
    void TakePosition(const CMapArea& map, int x, int y);
    // The objects of one position get their designed state word back.
    void RestorePosition(CMapArea& map, int x, int y) const;
    // A pile the designer made: there when the design was taken, taken since, or holding entries (play
    // only ever adds items).
    bool IsDesignedPile(const CItemPile& pile) const;

    // Test reset: objects, monsters and piles back as designed, the piles refilled on the next visit and
    // whatever play added to the map removed.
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
    // Swaps each kept object's state word and pile with the map's.
    void SwapObjects(CMapArea& map);
    // The base cells' monster slots and piles as designed: each monster at its home position, the first
    // two of a position in list order; the monsters that find no slot are given back.
    void PlaceDesigned(CMapArea& map, std::vector<CMonsterInstance*>* pUnplaced) const;

    std::map<uint8_t, ObjectDesign> m_objects;
    std::set<uint8_t> m_piles;
};

// While it lives, every map of the world that keeps a design holds the world as designed, for writing
// it; its end gives play back everything it had.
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
        // What play added, taken out with its place in its list.
        std::vector<std::pair<int, CMonsterInstance*>> monsters;
        std::vector<std::pair<int, CItemPile*>> piles;
        // Designed monsters that no cell can name, taken out after the spawned ones.
        std::vector<std::pair<int, CMonsterInstance*>> unplaced;
    };
    std::vector<Stash> m_stashes;
};
