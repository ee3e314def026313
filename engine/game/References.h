#pragma once
#include "engine/world/Holds.h"
#include "engine/world/ReferenceVisitor.h"

#include <functional>
#include <string>
#include <vector>

class CGame;
class CWorld;

// A reference as a walk over the game meets it: what it names and who names it.
struct CReference
{
    int m_nType = 0;        // an export type or an EReferenceKind
    std::string m_id;       // the id named
    std::string m_ownerId;  // palettes: the record whose picture list owns it; else empty
    const CWorld* m_pWorld; // the world the holder belongs to; null when no loaded world has its prefix
    std::string
        m_holder; // worded to follow "is used ": "by the monster type demo_keeper", "on the map demo_keep"
    const void* m_pRecord =
        nullptr;          // the record of a table that names it; null for a world's fields and maps
    bool m_bPlay = false; // play's holder (the test party): it follows every rename and lets go on a delete
};

// The holder a walk is in when a record's VisitDependencies hands it an id.
struct CReferenceHolder
{
    const CWorld* m_pWorld = nullptr;
    std::string m_holder;
    const void* m_pRecord = nullptr; // the record walked; null for a world's fields and maps
    bool m_bPlay = false;            // the test party
};

// A visitor that the walk tells which holder it is in before that holder's references.
class CReferenceWalker : public CReferenceVisitor
{
public:
    explicit CReferenceWalker(CGame& game) : m_game(game) {}

    CGame* GetGame() const override { return &m_game; }
    void BeginHolder(CReferenceHolder holder) { m_holder = std::move(holder); }
    const CReferenceHolder& GetHolder() const { return m_holder; }

protected:
    CGame& m_game;

private:
    CReferenceHolder m_holder;
};

// Visits every reference of the game: each record of every table, the shared conversation block, each
// world's own fields, every map of every world and the test party, each holder announced through
// BeginHolder first.
void WalkReferences(CGame& game, CReferenceWalker& walker);

// The records' part of the walk: every table and the shared conversation block, not the worlds' own fields
// and maps.
void WalkRecordReferences(CGame& game, CReferenceWalker& walker);

// Every reference, in walk order.
std::vector<CReference> ListReferences(CGame& game);
// The references that name the thing of that kind and id (a palette: of that owner, when one is given).
std::vector<CReference> FindReferences(CGame& game, int nType, const char* pId,
                                       const char* pOwnerId = nullptr);
// FindReferences over the records' part of the walk only.
std::vector<CReference> FindRecordReferences(CGame& game, int nType, const char* pId,
                                             const char* pOwnerId = nullptr);
// True when the game holds what the reference names.
bool ReferenceResolves(const CGame& game, int nType, const char* pId, const char* pOwnerId = nullptr);
// The references that name nothing. Kinds whose missing ids are kept on purpose (scripts) are listed too;
// the caller compares with what was there before.
std::vector<CReference> FindDanglingReferences(CGame& game);

// Carries a new id of the thing to every holder. Refused (false, the first holder outside the world
// in *pRefusal) when a holder of another world than pWorld names it; nothing changes then. The test party
// follows whatever world renames.
bool RenameReferences(CGame& game, const CWorld* pWorld, int nType, const char* pOldId, const char* pNewId,
                      CReference* pRefusal = nullptr, const char* pOwnerId = nullptr);

// Carries the new id, as RenameReferences does, into holders that the walk does not reach: visit hands
// each of them to the visitor it is given.
void RenameOtherReferences(CGame& game, int nType, const char* pOldId, const char* pNewId,
                           const std::function<void(CReferenceVisitor&)>& visit);

// A reference as a line of a message or a report: "<kind> <id> <holder>".
std::string DescribeReference(const CReference& reference);
// The kind's noun in messages ("item type", "script").
const char* ReferenceKindNoun(int nType);

// How references name a thing: its kind and id. False for things that no reference names by id (scripts,
// pictures, responses, items).
struct CNamedThing
{
    int m_nType = 0;
    const char* m_pId = nullptr;
    bool m_bPointerHeld = false; // maps and worlds hold it by pointer: their holds are found apart
};
bool NamedAs(const HeldThing& thing, CNamedThing& named);

// The test party lets go of every id it names of the thing that is about to go: such quests, books, marks
// and effects leave it, and such a face empties.
void ReleasePartyReferences(CGame& game, const HeldThing& thing);
