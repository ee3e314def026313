#pragma once
#include "engine/world/Holds.h"

class CGame;

// What play holds of a record: the party's possessions, spells, abilities and diseases, the ids it names,
// the piles and screens over play, play's own monsters and the actions in progress. Before a record goes,
// play lets go of it (CGame::ReleaseRecord); play never refuses a delete.
class CPlayRecordHoldKeeper : public CScopedHoldKeeper
{
public:
    explicit CPlayRecordHoldKeeper(CGame& game);

    void FindHolds(const HeldThing&, std::vector<CHold>&) const override {}
    void EndHolds(const HeldThing& thing) override;

private:
    CGame& m_game;
};
