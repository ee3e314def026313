#include "engine/world/RetiredThings.h"

#include "engine/game/Game.h"

#include <algorithm>
#include <utility>

bool CRetiredThings::IsRetired(const void* pThing) const
{
    return pThing && std::any_of(m_things.begin(), m_things.end(),
                                 [pThing](const Retired& retired) { return retired.pThing == pThing; });
}

void CRetiredThings::Release()
{
    // A thing's destructor may retire another (a map lets go of what it holds): those go in the next round.
    while (!m_things.empty())
    {
        std::vector<Retired> things = std::exchange(m_things, {});
        for (auto it = things.rbegin(); it != things.rend(); ++it)
            it->free(it->pThing);
    }
}

CRetiredThings* RetiredThingsOf(CGame* pGame)
{
    return pGame ? &pGame->m_Retired : nullptr;
}
