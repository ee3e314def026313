#pragma once
class CGame;
class CGameString;
class CNamedRef;
class CStrArray;

// What a reference names: an export type (EExportType, 1 to 24), or one of these kinds that an export does
// not carry, numbered after them. Export and import pass these over.
enum EReferenceKind
{
    kRefRace = 25,
    kRefCharClass,
    kRefSkill,
    kRefAttribute,
    kRefWavSound, // a sound of the sound table by id
    kRefModMusic, // a music of the sound table by id
    kRefModBase,  // the mod base a music plays
    kRefScene,
    kRefScenePicture, // a picture of the scene table by id
    kRefSkyType,
    kRefFpsItem, // a first-person picture set
    kRefBaseItemPicture,
    kRefPicture,                // a picture of the catalogue by name
    kRefPalette,                // a palette of the catalogue by name, not owned by a record's picture list
    kRefFaceOrBaseMonster,      // an NPC type's face: an NPC face, else a base monster type of that id
    kRefMapObjectOrMonsterType, // a map object's target: a map object type, else a monster type of that id
    kRefMapTarget, // a map object's target that names no NPC or item type: a destination, or one renamed away
    kRefLastKind = kRefMapTarget
};

// One declaration per record kind of every reference it makes: the record's VisitDependencies hands each id
// it holds, with the kind of what it names, to the visitor. An export records them, an import rewrites them
// to the open world, the design's holds find the holders, a rename carries the new id and the checker
// lists those that name nothing. A visitor may rewrite the id it is handed.
class CReferenceVisitor
{
public:
    virtual ~CReferenceVisitor() = default;

    virtual CGame* GetGame() const = 0;
    // An id held as a malloc text; null or empty for none.
    virtual void VisitId(int nType, char*& pId) = 0;
    // A palette and the record whose picture list owns it.
    virtual void VisitId(int nType, char*& pId, char*& pOwnerId) = 0;
    virtual void VisitRef(int nType, CNamedRef& id) = 0;
    virtual void VisitRef(int nType, CNamedRef& id, CNamedRef& owner) = 0;
};

// A reference that an export does not carry although it names a record of an export type (an NPC type's
// interior, an item type's effects): its kind with this bit, which every other visitor takes off.
constexpr int kRefNotExported = 0x100;
static_assert(kRefLastKind < kRefNotExported, "the bit is no kind");

constexpr int ReferenceKindOf(int nType)
{
    return nType & ~kRefNotExported;
}

// Hands every reference to the visitor it wraps as one that an export does not carry.
class CNotExportedVisitor : public CReferenceVisitor
{
public:
    explicit CNotExportedVisitor(CReferenceVisitor& visitor) : m_visitor(visitor) {}

    CGame* GetGame() const override { return m_visitor.GetGame(); }
    void VisitId(int nType, char*& pId) override { m_visitor.VisitId(nType | kRefNotExported, pId); }
    void VisitId(int nType, char*& pId, char*& pOwnerId) override
    {
        m_visitor.VisitId(nType | kRefNotExported, pId, pOwnerId);
    }
    void VisitRef(int nType, CNamedRef& id) override { m_visitor.VisitRef(nType | kRefNotExported, id); }
    void VisitRef(int nType, CNamedRef& id, CNamedRef& owner) override
    {
        m_visitor.VisitRef(nType | kRefNotExported, id, owner);
    }

private:
    CReferenceVisitor& m_visitor;
};

// A kind's words: the noun of the holds' and renames' messages ("item type"), the export report's "Missing"
// line ("spell type") and the import's overwrite question ("Spell type"); empty where the kind has none.
struct CReferenceKindWords
{
    const char* pNoun;
    const char* pMissing;
    const char* pOverwrite;
};
// The words of an export type or EReferenceKind; those of kind 0 ("thing") for any other value.
const CReferenceKindWords& ReferenceKindWords(int nType);

// Ids held in other forms than a malloc text or a record id. Each goes to the visitor through a malloc copy;
// a rewrite of the copy is written back where the form can take it.
CGameString VisitIdCopy(CReferenceVisitor* pVisitor, int nType, const char* pId,
                        const char* pOwnerId = nullptr);
void VisitIdString(CReferenceVisitor* pVisitor, int nType, CGameString& id);
// Every non-empty text of the list.
void VisitIdList(CReferenceVisitor* pVisitor, int nType, CStrArray& ids);
