/*
 * Puts questions about a held thing to a list of keepers, in the order they were added; the
 * registry never deletes them. Release looks for a design hold through FindDesignHold and
 * FindHolds, and calls EndHolds only when there is none.
 */
#include "engine/world/Holds.h"

#include <algorithm>

void CHoldRegistry::Add(CHoldKeeper* pKeeper)
{
    if (pKeeper && std::find(m_keepers.begin(), m_keepers.end(), pKeeper) == m_keepers.end())
        m_keepers.push_back(pKeeper);
}

void CHoldRegistry::Remove(CHoldKeeper* pKeeper)
{
    m_keepers.erase(std::remove(m_keepers.begin(), m_keepers.end(), pKeeper), m_keepers.end());
}

std::vector<CHold> CHoldRegistry::FindHolds(const HeldThing& thing) const
{
    std::vector<CHold> holds;
    for (const CHoldKeeper* pKeeper : m_keepers)
        pKeeper->FindHolds(thing, holds);
    return holds;
}

bool CHoldRegistry::FindDesignHold(const HeldThing& thing, CHold& hold) const
{
    for (const CHold& found : FindHolds(thing))
    {
        if (found.m_side == HoldSide::Design)
        {
            hold = found;
            return true;
        }
    }
    return false;
}

bool CHoldRegistry::Release(const HeldThing& thing, CHold* pRefusal)
{
    CHold designHold;
    // Asked before any hold ends, so a refusal leaves the keepers untouched.
    if (FindDesignHold(thing, designHold))
    {
        if (pRefusal)
            *pRefusal = designHold;
        return false;
    }
    EndHolds(thing);
    return true;
}

void CHoldRegistry::EndHolds(const HeldThing& thing)
{
    // A keeper may add or remove keepers while it lets go (a dialog closing): walk a copy.
    const std::vector<CHoldKeeper*> keepers = m_keepers;
    for (CHoldKeeper* pKeeper : keepers)
    {
        // An earlier keeper may have removed this one, which may no longer exist, so the copied
        // pointer is used only while still registered.
        if (std::find(m_keepers.begin(), m_keepers.end(), pKeeper) != m_keepers.end())
            pKeeper->EndHolds(thing);
    }
}
