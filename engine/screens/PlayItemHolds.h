#pragma once
#include "engine/world/Holds.h"

#include <functional>
#include <vector>

class CGameAction;
class CMainGameScreen;

// Play's holds on the party's items: the actions in progress (a blow, a missile or thrown weapon in flight,
// a cast from a wand or scroll) and the hands of the last attack. An item that leaves the party is let go:
// the action goes on without it.
class CPlayItemHolds : public CScopedHoldKeeper
{
public:
    CPlayItemHolds(CHoldRegistry& registry, CMainGameScreen& screen)
        : CScopedHoldKeeper(registry), m_screen(screen)
    {
    }
    void FindHolds(const HeldThing& thing, std::vector<CHold>& holds) const override;
    void EndHolds(const HeldThing& thing) override;

private:
    // Visits every holder, with its words to follow "is used ": the one walk of both FindHolds and EndHolds.
    void ForEachHolder(const std::function<void(CGameAction&, const char*)>& visit) const;

    CMainGameScreen& m_screen;
};
