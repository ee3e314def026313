#pragma once
#include "engine/world/Holds.h"

class CGame;
class CMainFrame;

// What the main window holds: its undo steps and its copied position, each of which would put what it
// holds back into a map. Ending a hold drops every undo step and the copy that hold the thing.
class CEditorHoldKeeper : public CScopedHoldKeeper
{
public:
    CEditorHoldKeeper(CMainFrame& frame, CHoldRegistry& registry);

    void FindHolds(const HeldThing& thing, std::vector<CHold>& holds) const override;
    void EndHolds(const HeldThing& thing) override;

private:
    CMainFrame& m_frame;
};

// "This <noun> is used <holder>. You can't delete this."
std::string UsedMessage(const char* pNoun, const CHold& hold);
// Before the editor asks whether to delete the thing: true, after a plain message naming the holder, when
// the design holds it.
bool RefuseDesignHold(const CGame& game, const HeldThing& thing, const char* pNoun);
// Right before the editor deletes or replaces the thing: false, after the same message, when the design
// holds it; otherwise every other holder has let go of it and true.
bool ReleaseForDelete(CGame& game, const HeldThing& thing, const char* pNoun);
