/*
 * Collects, as readable phrases, the places in the game's worlds and maps that still use a given
 * record. FindHolds first picks a search by the kind of record, comparing pointers across worlds
 * and maps for object types, palettes and monster types, and then looks for references by id
 * whatever the kind. Results pass through AddHold, which keeps repeated design entries out of the
 * caller's list. Nothing is cached here, so an answer describes the game only as it is at the
 * call.
 */
#include "engine/game/DesignHolds.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/References.h"
#include "engine/imaging/Picture.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"

#include <functional>
#include <string>
#include <type_traits>
#include <variant>

namespace
{

// TextOrEmpty matters here: building a std::string from a null pointer is undefined, and a world
// may have no id text.
std::string WorldName(const CWorld& world)
{
    return TextOrEmpty(world.m_Id.GetString());
}

std::string MapName(const CMapArea& map)
{
    return TextOrEmpty(map.GetId().GetName());
}

void ForEachWorld(const CGame& game, const std::function<void(const CWorld&)>& visit)
{
    const CWorldList& worlds = game.m_WorldList;
    for (int w = 0; w < worlds.GetCount(); ++w)
    {
        if (const CWorld* pWorld = worlds.GetAt(w))
            visit(*pWorld);
    }
}

// Visits maps grouped by world, in list order, and skips null entries, so the visitors can take
// references.
void ForEachMap(const CGame& game, const std::function<void(const CWorld&, const CMapArea&)>& visit)
{
    ForEachWorld(game,
                 [&visit](const CWorld& world)
                 {
                     for (int m = 0; m < world.GetMapCount(); ++m)
                     {
                         if (const CMapArea* pMap = world.GetMapAt(m))
                             visit(world, *pMap);
                     }
                 });
}

// Repeats are recognised by the text alone, so two maps of the same name give one entry. Holds of
// another side with the same text do not count as repeats.
void AddHold(std::vector<CHold>& holds, std::string holder)
{
    for (const CHold& hold : holds)
    {
        if (hold.m_side == HoldSide::Design && hold.m_holder == holder)
            return;
    }
    holds.push_back(CHold{HoldSide::Design, std::move(holder)});
}

} // namespace

CDesignHoldKeeper::CDesignHoldKeeper(CGame& game) : CScopedHoldKeeper(game.m_Holds), m_game(game) {}

void CDesignHoldKeeper::FindHolds(const HeldThing& thing, std::vector<CHold>& holds) const
{
    // get_if gives null when the variant holds another kind; the second test keeps a null record
    // pointer from being dereferenced.
    if (const auto* ppType = std::get_if<const CMapObjectType*>(&thing); ppType && *ppType)
        FindTypeHolds(**ppType, holds);
    else if (const auto* ppPalette = std::get_if<const CPalette*>(&thing); ppPalette && *ppPalette)
        FindPaletteHolds(**ppPalette, holds);
    else if (const auto* ppMonster = std::get_if<const CMonsterType*>(&thing); ppMonster && *ppMonster)
        FindMonsterTypeHolds(**ppMonster, holds);
    // Not part of the chain above: a type can lie on a map and also be named by id in another
    // record, and both holders are wanted.
    FindReferenceHolds(thing, holds);
}

void CDesignHoldKeeper::FindReferenceHolds(const HeldThing& thing, std::vector<CHold>& holds) const
{
    CNamedThing named;
    if (!NamedAs(thing, named))
        return;
    const std::vector<CReference> references = named.m_bPointerHeld
                                                   ? FindRecordReferences(m_game, named.m_nType, named.m_pId)
                                                   : FindReferences(m_game, named.m_nType, named.m_pId);
    // A record that names itself does not hold itself; the test party is play's, which lets go.
    const std::string self = std::string("by the ") + ReferenceKindNoun(named.m_nType) + " " + named.m_pId;
    // The holder is compared as text, so this phrase must keep the wording the reference search
    // uses. With the noun "spell" and the id "s1" it is "by the spell s1".
    for (const CReference& reference : references)
    {
        if (reference.m_holder != self && !reference.m_bPlay)
            AddHold(holds, reference.m_holder);
    }
}

// One map can add up to three entries, since default floor, ceiling and cells are tested
// separately and worded differently. The match is by address, not by id.
void CDesignHoldKeeper::FindTypeHolds(const CMapObjectType& type, std::vector<CHold>& holds) const
{
    const CMapObjectType* pType = &type;
    ForEachWorld(m_game,
                 [&](const CWorld& world)
                 {
                     if (world.m_pWaterType == pType)
                         AddHold(holds, "for the water of the world " + WorldName(world));
                 });
    ForEachMap(m_game,
               [&](const CWorld&, const CMapArea& map)
               {
                   if (map.m_pFloorType == pType)
                       AddHold(holds, "as the default floor of the map " + MapName(map));
                   if (map.m_pCeilingType == pType)
                       AddHold(holds, "as the ceiling of the map " + MapName(map));
                   if (map.CountTypeUses(pType) > 0)
                       AddHold(holds, "on the map " + MapName(map));
               });
}

// Unlike the object types, all uses of a palette within one map are folded into a single entry.
void CDesignHoldKeeper::FindPaletteHolds(const CPalette& palette, std::vector<CHold>& holds) const
{
    const CPalette* pPalette = &palette;
    ForEachWorld(m_game,
                 [&](const CWorld& world)
                 {
                     if (world.m_pWaterPalette == pPalette)
                         AddHold(holds, "for the water of the world " + WorldName(world));
                 });
    ForEachMap(m_game,
               [&](const CWorld&, const CMapArea& map)
               {
                   bool bUsed = map.m_pFloorPalette == pPalette || map.m_pCeilingPalette == pPalette;
                   // The callback cannot stop the visit, so the flag is accumulated: once true,
                   // later palettes that differ leave it true.
                   map.VisitPalettes([&](CPalette* pUsed) { bUsed = bUsed || pUsed == pPalette; });
                   if (bUsed)
                       AddHold(holds, "on the map " + MapName(map));
               });
}

void CDesignHoldKeeper::FindMonsterTypeHolds(const CMonsterType& type, std::vector<CHold>& holds) const
{
    // Play's own monsters of the type go with it (CGame::ReleaseRecord); those placed are the design's.
    ForEachMap(m_game,
               [&](const CWorld&, const CMapArea& map)
               {
                   for (int i = 0; i < map.m_Monsters.GetCount(); ++i)
                   {
                       const CMonsterInstance* pMonster = map.m_Monsters.GetAt(i);
                       if (pMonster->m_pType == &type && !(pMonster->m_nFlags & kMonsterSpawned))
                       {
                           AddHold(holds, "on the map " + MapName(map));
                           // Leaves only the visitor for this map; the search goes on with the
                           // next one. One placed monster is enough to name the map.
                           return;
                       }
                   }
               });
}
