#pragma once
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
        nullptr; // the record of a table that names it; null for a world's fields and maps
};

// The holder a walk is in when a record's VisitDependencies hands it an id.
struct CReferenceHolder
{
    const CWorld* m_pWorld = nullptr;
    std::string m_holder;
    const void* m_pRecord = nullptr; // the record walked; null for a world's fields and maps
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
// world's own fields and every map of every world, each holder announced through BeginHolder first.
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
// in *pRefusal) when a holder of another world than pWorld names it; nothing changes then.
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
