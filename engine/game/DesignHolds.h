#pragma once
#include "engine/world/Holds.h"

class CGame;

// What the design holds: map cells and each map's default floor and ceiling, the world's own fields (the
// water type and palette), and the records that name another. Its holds are never ended: a thing it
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
    void FindBaseMonsterTypeHolds(const CBaseMonsterType& type, std::vector<CHold>& holds) const;
    void FindBaseItemTypeHolds(const CBaseItemType& type, std::vector<CHold>& holds) const;
    void FindBaseItemPictureHolds(const CBaseItemPicture& set, std::vector<CHold>& holds) const;

    CGame& m_game;
};
