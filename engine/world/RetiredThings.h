#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/Utilities.h"

#include <vector>

class CGame;

// What the editor removed while play may still hold it: a record of a table, a picture or palette of the
// catalogue, a pile, a placed object or monster, a map. It has left its table, catalogue, map or world at
// once, so that neither the design nor a save names it any more, but its memory stays until play can no
// longer hold it: a reset of test play, a world loaded or closed, the game's end (CGame::ReleaseRetired).
// A holder that nobody told of the removal reads what the thing was; and since nothing retired is freed
// before then, an address taken from a live thing names that thing until then.
class CRetiredThings
{
public:
    CRetiredThings() = default;
    ~CRetiredThings() { Release(); }
    CRetiredThings(const CRetiredThings&) = delete;
    CRetiredThings& operator=(const CRetiredThings&) = delete;

    // The keeper owns the thing from now on; null is ignored.
    template <class T> void Retire(T* pThing)
    {
        if (pThing)
            m_things.push_back(Retired{pThing, [](const void* p) { delete static_cast<const T*>(p); }});
    }
    bool IsRetired(const void* pThing) const;
    bool IsEmpty() const { return m_things.empty(); }
    // Frees every retired thing, the last retired first.
    void Release();

private:
    struct Retired
    {
        const void* pThing;
        void (*free)(const void*);
    };
    std::vector<Retired> m_things;
};

// The keeper of the game; null without a game.
CRetiredThings* RetiredThingsOf(CGame* pGame);

// The game's keeper takes the thing; a thing that no game owns (a table or map outside a game) is deleted
// at once.
template <class T> void RetireThing(CGame* pGame, T* pThing)
{
    if (CRetiredThings* pKeeper = RetiredThingsOf(pGame))
        pKeeper->Retire(pThing);
    else
        delete pThing;
}

// Takes the element out of the list, also when it was not in it, and retires it; a null element is a
// consistency failure named by pWhat.
template <class T> void RetireElement(CGame* pGame, CGameArray<T>& list, T* pElement, const char* pWhat)
{
    if (!pElement)
    {
        DebugHalt(pWhat);
        return;
    }
    list.Remove(pElement);
    RetireThing(pGame, pElement);
}
