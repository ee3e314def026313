#pragma once
#include "engine/world/Holds.h"

class CGame;

// What the design holds: map cells and each map's default floor and ceiling, the world's own fields (the
// water type and palette), and every declared reference of records and maps (References.h). Scripts are
// held by nothing: their holders keep a deleted script's id. Its holds are never ended: a thing it
// holds cannot go.
class CDesignHoldKeeper : public CScopedHoldKeeper
{
public:
    explicit CDesignHoldKeeper(CGame& game);

    void FindHolds(const HeldThing& thing, std::vector<CHold>& holds) const override;
    void EndHolds(const HeldThing&) override {}

private:
    void FindTypeHolds(const CMapObjectType& type, std::vector<CHold>& holds) const;
    void FindPaletteHolds(const CPalette& palette, std::vector<CHold>& holds) const;
    void FindMonsterTypeHolds(const CMonsterType& type, std::vector<CHold>& holds) const;
    // The holders that name the record by its id (the declared references); none for scripts.
    void FindReferenceHolds(const HeldThing& thing, std::vector<CHold>& holds) const;

    CGame& m_game;
};
