#pragma once
#include <tuple>

class CGame;
class CMapArea;
class CMapCell;
class CMapObject;
class CMapObjectType;
class CMonsterInstance;
class CNpcType;

// Play's script context (the script host's event context), kept while an editor dialog makes its own object
// the context: a question that play waits on is answered in the context it was asked in.
class CPlayScriptContext
{
public:
    // Keeps the game's context of now.
    void Keep(CGame* pGame);
    // Gives the kept context back, without an object or a monster that is no longer on its map. Nothing
    // when nothing is kept.
    void GiveBack();

private:
    CGame* m_pGame = nullptr;
    // Event, entity, x, y, side, level, type, monster, NPC type, map, cell, mode.
    std::tuple<int, CMapObject*, int, int, int, int, CMapObjectType*, CMonsterInstance*, CNpcType*, CMapArea*,
               CMapCell*, int>
        m_fields;
};
