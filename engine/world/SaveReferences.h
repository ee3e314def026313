#pragma once
#include <cstdint>

class CItemType;
class CMonsterType;

// The reference tables of a save game: inside save-game records item types and monster types are named by
// a 16-bit index into these tables (0 none), not by id. The save manager keeps them while a slot is
// written or read; placed things and maps reach them only through this interface.
class CSaveReferences
{
public:
    virtual ~CSaveReferences() = default;

    // The reference of the type's id, entered in the table when it is not there yet. An id that names no
    // type is a consistency failure.
    virtual uint16_t ItemTypeIndexById(const char* pId) = 0;
    virtual uint16_t MonsterTypeIndexById(const char* pId) = 0;
    // The type a reference stands for; null when the table holds none or the type is no longer loaded.
    virtual CItemType* ItemTypeAt(uint16_t nIndex) = 0;
    virtual CMonsterType* MonsterTypeAt(uint16_t nIndex) = 0;
};
