#pragma once
#include "engine/base/NamedRef.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CGame;
class CMapArea;
class CMonsterInstance;
class CWorld;

// The canonical dump of a world: what the designer made, by content, a line per map, non-empty cell,
// object, monster and pile, and the ids of the world's item and monster types. Per-map numbers of monsters
// and piles are left out, and their lines are sorted: play takes such numbers for the monsters it summons
// and the piles it drops, and a monster that crosses a surface border gets a new one, so the same design
// can number them differently. Objects are named by their IDs, which are unique in the world.
namespace fuzz
{

// The id of a record, map or object; "-" for none.
std::string NameOf(const CNamedRef& id);

template <class T> void SortById(std::vector<T*>& records)
{
    std::sort(records.begin(), records.end(),
              [](const T* a, const T* b) { return NameOf(a->GetId()) < NameOf(b->GetId()); });
}

// The world's maps in the order of their ids.
std::vector<CMapArea*> SortedMaps(const CWorld& world);

// A monster as the dump shows it: type, home, where it stands, hit points, flags, object and pile.
std::string DescribeMonster(const CMapArea& map, const CMonsterInstance& monster);

std::string DumpWorld(const CWorld& world, const CGame& game);

// The bytes of a saved world's file; empty when it cannot be read.
std::vector<uint8_t> ReadSavedFile(const std::string& path);

// Each map's first record in the file the world was last saved to or loaded from, with the map's id.
using MapRecordList = std::vector<std::pair<uint16_t, std::string>>;
MapRecordList MapRecords(const CWorld& world);

// What a record of a saved world holds ("map demo_keep monsters"), by its id.
std::string NameRecord(const MapRecordList& maps, uint16_t nId);

// The first byte at which two saved world databases differ: in the database header (its dates left out,
// which say when each was saved), the record list or a record, named with its id and what it holds, and a
// few bytes of each from there; empty when the files are equal.
std::string DescribeFileDifference(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                                   const MapRecordList& maps);

// The first line at which two dumps differ, with the map it belongs to and a few lines of each from there;
// empty when they are equal.
std::string DescribeDifference(const std::string& expected, const std::string& actual);

} // namespace fuzz
