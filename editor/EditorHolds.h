#pragma once
#include "engine/world/Holds.h"

#include <string>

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

// Before a delete of a thing that the hold registry does not know: true, after "This <noun> is used
// <holder>. You can't delete this.", when a record or map names it by its id.
bool RefuseNamedThing(CGame& game, int nKind, const char* pId, const char* pNoun);
// Who names the thing of the kind by its id, one holder a line ("by the npc type demo_keeper"); empty when
// nobody does.
std::string NamingHolders(CGame& game, int nKind, const char* pId);
// Before a thing of the edited world takes a new id: the new id goes to every holder that names the old
// one, and to those that name it through a kind shared with another table (a map object's target, an NPC
// type's face) when it is what they name. False, after a message naming the holder, when a holder of
// another world names it; nothing changes then. The scripts whose source names the old id are listed in a
// message; their text keeps it and the rename goes on.
bool CarryRename(CGame& game, int nKind, const char* pOldId, const char* pNewId);
// The check of CarryRename alone: true, after its message, when the rename would be refused.
bool RefuseRename(CGame& game, int nKind, const char* pOldId, const char* pNewId);
