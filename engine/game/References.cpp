/*
 * Walks the game's records, worlds, maps and test party to list, find, check, rename or clear the
 * ids by which they name other things. A walk announces a holder with BeginHolder and then lets
 * that holder hand its ids to a visitor: CCollector copies them out through a filter, while
 * CRenamer and CReleaser write into the holder in place. WalkReferences builds on
 * WalkRecordReferences and adds the party and the worlds, so finding and renaming meet the same
 * ids. KindNames decides whether a reference of one kind can mean a thing of another, and finding,
 * renaming and releasing share it. Renaming searches before it writes, so it can refuse with
 * nothing changed.
 */
#include "engine/game/References.h"

#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <variant>

namespace
{

// Building a std::string from a null pointer is undefined behaviour, so a null text becomes an
// empty one here.
std::string TextOf(const char* pText)
{
    return pText ? pText : "";
}

// A null pointer matches nothing, not even an empty text, whereas "" does match an empty text.
bool SameText(const std::string& text, const char* pText)
{
    return pText && text == pText;
}

// The loaded world whose prefix the id carries; null for none.
const CWorld* WorldOfId(const CGame& game, const char* pId)
{
    // The length test comes first because strncmp stops at a terminator: an id shorter than the
    // prefix length could otherwise equal an equally short prefix.
    if (!pId || std::strlen(pId) < static_cast<size_t>(kWorldPrefixLength))
        return nullptr;
    const CWorldList& worlds = game.m_WorldList;
    for (int w = 0; w < worlds.GetCount(); ++w)
    {
        const CWorld* pWorld = worlds.GetAt(w);
        const char* pPrefix = pWorld ? pWorld->GetPrefix() : nullptr;
        // Compares just the first kWorldPrefixLength characters. If two worlds share a prefix, the
        // earlier one in the list is returned.
        if (pPrefix && std::strncmp(pPrefix, pId, kWorldPrefixLength) == 0)
            return pWorld;
    }
    return nullptr;
}

// Words the holder for messages and finds its world by the id's prefix: the noun "spell" and the
// id "demo_fire" give "by the spell demo_fire". A record without an id text still gets a holder,
// with no world and an empty name.
template <class TRecord> CReferenceHolder RecordHolder(const CGame& game, const char* pNoun, TRecord& record)
{
    const char* pId = record.GetId().GetName();
    return CReferenceHolder{WorldOfId(game, pId), std::string("by the ") + pNoun + " " + TextOf(pId),
                            &record};
}

// Announces each record of the list, then hands it to the walker.
template <class TRecord>
void WalkRecords(CGame& game, CReferenceWalker& walker, const char* pNoun, int nCount,
                 const std::function<TRecord*(int)>& at)
{
    // Empty slots are skipped, so at may return null for an index below nCount.
    for (int i = 0; i < nCount; ++i)
    {
        if (TRecord* pRecord = at(i))
        {
            // The holder must be set before the record is visited: the collector reads it for each
            // id it meets, and in the other order would credit the ids to the previous record.
            walker.BeginHolder(RecordHolder(game, pNoun, *pRecord));
            pRecord->VisitDependencies(&walker);
        }
    }
}

// Takes the record type from what GetAt returns, so it fits tables that offer both GetCount and
// GetAt. Tables with differently named lookups call WalkRecords with their own lambda.
template <class TTable>
void WalkTable(CGame& game, CReferenceWalker& walker, const char* pNoun, TTable& table)
{
    using TRecord = std::remove_pointer_t<decltype(table.GetAt(0))>;
    // TRecord is spelled out because a template argument cannot be deduced from a lambda that
    // still has to become a std::function.
    WalkRecords<TRecord>(game, walker, pNoun, table.GetCount(), [&table](int i) { return table.GetAt(i); });
}

// Collects the references the walk meets, each as the holder and its id.
class CCollector : public CReferenceWalker
{
public:
    using Filter = std::function<bool(const CReference&)>;

    // An empty filter keeps every reference; otherwise the filter sees the finished reference,
    // holder included, and decides whether it is stored.
    CCollector(CGame& game, Filter filter) : CReferenceWalker(game), m_filter(std::move(filter)) {}

    void VisitId(int nType, char*& pId) override { Add(nType, pId, nullptr); }
    void VisitId(int nType, char*& pId, char*& pOwnerId) override { Add(nType, pId, pOwnerId); }
    void VisitRef(int nType, CNamedRef& id) override { Add(nType, id.GetName(), nullptr); }
    void VisitRef(int nType, CNamedRef& id, CNamedRef& owner) override
    {
        Add(nType, id.GetName(), owner.GetName());
    }

    std::vector<CReference> m_found;

private:
    // Copies the texts into strings of its own, so what was found does not depend on the holders'
    // id buffers afterwards. The holder's world and record remain borrowed pointers.
    void Add(int nType, const char* pId, const char* pOwnerId)
    {
        // An unset id names nothing, so it is neither listed nor offered to the filter, and cannot
        // count as dangling.
        if (!pId || !*pId)
            return;
        CReference reference{ReferenceKindOf(nType), pId,
                             TextOf(pOwnerId),       GetHolder().m_pWorld,
                             GetHolder().m_holder,   GetHolder().m_pRecord,
                             GetHolder().m_bPlay};
        // The filter runs on the complete object first; after the move its strings must not be
        // read.
        if (!m_filter || m_filter(reference))
            m_found.push_back(std::move(reference));
    }

    Filter m_filter;
};

// Groups the palette kinds that KindNames treats as interchangeable and that ReferenceResolves
// looks up in the one picture catalogue. A palette kind left out would match only itself.
bool IsPalette(int nType)
{
    switch (nType)
    {
    case kExportItemPalette:
    case kExportMonsterPalette:
    case kExportFpsPalette:
    case kExportSpellAnimPalette:
    case kExportMapObjectPalette:
    case kRefPalette:
        return true;
    default:
        return false;
    }
}

// A reference of the kind names the thing that is asked for: palettes are the catalogue's whatever their
// owner, a scene picture is a picture, and a face that no NPC face has is a base monster type's.
bool KindNames(int nReferenceType, int nType)
{
    // The test is one-way: the first argument is the kind the reference carries, the second the
    // kind of the thing. kRefScenePicture against kRefPicture holds, but swapped it does not. For
    // palettes the order is irrelevant, so kExportItemPalette and kRefPalette match either way.
    if (nReferenceType == nType || (IsPalette(nReferenceType) && IsPalette(nType)))
        return true;
    if (nReferenceType == kRefScenePicture)
        return nType == kRefPicture;
    if (nReferenceType == kRefFaceOrBaseMonster)
        return nType == kExportNpcFace || nType == kExportBaseMonsterType;
    if (nReferenceType == kRefMapTarget)
        return nType == kExportNpcType || nType == kExportItemType;
    return false;
}

// The owner narrows the match only when both sides know one. Asked for owner "a", a reference with
// owner "b" is rejected, while one with an empty owner still counts, as does any owner when
// pOwnerId is null.
bool Names(const CReference& reference, int nType, const char* pId, const char* pOwnerId)
{
    return KindNames(reference.m_nType, nType) && SameText(reference.m_id, pId) &&
           (!pOwnerId || reference.m_ownerId.empty() || SameText(reference.m_ownerId, pOwnerId));
}

// Writes the new id into every reference that names the old one.
class CRenamer : public CReferenceWalker
{
public:
    // Both ids are copied, so comparing stays valid even if pOldId points into a text that the
    // walk replaces. The owner is only borrowed and must outlive the walk.
    CRenamer(CGame& game, int nType, const char* pOldId, const char* pNewId, const char* pOwnerId)
        : CReferenceWalker(game), m_nType(nType), m_oldId(pOldId), m_newId(pNewId), m_pOwnerId(pOwnerId)
    {
    }

    void VisitId(int nType, char*& pId) override
    {
        // Rename takes the owner by reference and so needs a variable; a null owner passes its
        // owner test, leaving kind and id to decide.
        char* pNoOwner = nullptr;
        Rename(nType, pId, pNoOwner);
    }
    void VisitId(int nType, char*& pId, char*& pOwnerId) override { Rename(nType, pId, pOwnerId); }
    void VisitRef(int nType, CNamedRef& id) override
    {
        // The type goes through ReferenceKindOf just as in CCollector, so that the renamer changes
        // the same references the search before it reported.
        if (KindNames(ReferenceKindOf(nType), m_nType) && SameText(m_oldId, id.GetName()))
            id.SetName(m_newId.c_str());
    }
    void VisitRef(int nType, CNamedRef& id, CNamedRef& owner) override
    {
        // The same owner rule as in Names: an owner unknown on either side does not prevent the
        // match. Kind and id are then tested by the overload for a single reference.
        if (!m_pOwnerId || owner.IsEmpty() || owner.NameEquals(m_pOwnerId))
            VisitRef(nType, id);
    }

private:
    void Rename(int nType, char*& pId, char*& pOwnerId)
    {
        // Beyond this point pId is not null, since SameText rejects a null text.
        if (!KindNames(ReferenceKindOf(nType), m_nType) || !SameText(m_oldId, pId))
            return;
        if (m_pOwnerId && pOwnerId && *pOwnerId && std::strcmp(pOwnerId, m_pOwnerId) != 0)
            return;
        // The holder owns this text and it is released with free, so it must have come from the
        // malloc family. pId refers to the holder's own pointer, which therefore receives the new
        // copy.
        std::free(pId);
        pId = StrDup(m_newId.c_str());
    }

    int m_nType;
    std::string m_oldId;
    std::string m_newId;
    const char* m_pOwnerId;
};

} // namespace

namespace
{

// For lists that are plain game arrays rather than tables; the array is only read, while the
// records in it may be changed by the walker.
template <class TRecord>
void WalkArray(CGame& game, CReferenceWalker& walker, const char* pNoun, const CGameArray<TRecord>& list)
{
    WalkRecords<TRecord>(game, walker, pNoun, list.GetCount(), [&list](int i) { return list.GetAt(i); });
}

// The lists of the shared conversation block, each a holder of its own.
void WalkSharedLists(CGame& game, CReferenceWalker& walker)
{
    CDialogue& shared = game.m_dialogue;
    WalkRecords<CTopicList>(game, walker, "shared topic", shared.GetTopicListCount(),
                            [&shared](int i) { return shared.GetTopicList(i); });
    WalkRecords<CTopicList>(game, walker, "shared greeting", shared.GetGreetingListCount(),
                            [&shared](int i) { return shared.GetGreetingList(i); });
}

// Begins with a preposition like the other holder texts, because DescribeReference puts it
// straight after the id.
constexpr const char* kPartyHolder = "by the test party";

// The world's water type and palette, which it points at.
void WalkWorldFields(CReferenceWalker& walker, CWorld& world)
{
    // The world is known here, so it is given directly instead of being derived from an id prefix.
    // There is no table record to point at.
    walker.BeginHolder(
        CReferenceHolder{&world, "for the water of the world " + TextOf(world.m_Id.GetString()), nullptr});
    const char* pType = world.m_pWaterType ? world.m_pWaterType->GetId().GetName() : nullptr;
    if (pType)
        VisitIdCopy(&walker, kExportMapObjectType, pType);
    // The water type's id goes along as the palette's owner; in a world with a palette but no
    // water type the owner is null.
    if (world.m_pWaterPalette)
        VisitIdCopy(&walker, kExportMapObjectPalette, world.m_pWaterPalette->GetName(), pType);
}

// Borrows the id text from the record, so the result is usable only as long as the record and its
// id stay unchanged. Returns false for a null record and for one whose id has no text, with named
// overwritten in both cases.
template <class T> bool NameOf(const T* pRecord, int nType, CNamedThing& named, bool bPointerHeld = false)
{
    named = CNamedThing{nType, pRecord ? pRecord->GetId().GetName() : nullptr, bPointerHeld};
    return named.m_pId != nullptr;
}

} // namespace

// Both walks get their records from here, so a table left out would be missed by searching,
// renaming and the dangling check alike. The order of the calls is the order in which references
// are listed.
void WalkRecordReferences(CGame& game, CReferenceWalker& walker)
{
    CItemTypeTable& items = game.m_ItemTypeTable;
    WalkRecords<CItemType>(game, walker, "item type", items.GetItemTypeCount(),
                           [&items](int i) { return items.GetItemTypeAt(i); });
    WalkRecords<CBaseItemType>(game, walker, "base item type", items.GetBaseItemTypeCount(),
                               [&items](int i) { return items.GetBaseItemTypeAt(i); });
    WalkRecords<CBaseItemPicture>(game, walker, "base item picture", items.GetBaseItemPictureCount(),
                                  [&items](int i) { return items.GetBaseItemPictureAt(i); });
    WalkRecords<CFpsItem>(game, walker, "first-person set", items.GetFpsItemCount(),
                          [&items](int i) { return items.GetFpsItemAt(i); });
    CMonsterTypeTable& monsters = game.m_MonsterTypeTable;
    WalkRecords<CMonsterType>(game, walker, "monster type", monsters.GetMonsterTypeCount(),
                              [&monsters](int i) { return monsters.GetMonsterTypeAt(i); });
    WalkRecords<CBaseMonsterType>(game, walker, "base monster type", monsters.GetBaseMonsterTypeCount(),
                                  [&monsters](int i) { return monsters.GetBaseMonsterTypeAt(i); });
    CMapObjectTypes& types = game.m_MapObjectTypes;
    WalkRecords<CMapObjectType>(game, walker, "map object type", types.GetCount(),
                                [&types](int i) { return types.GetAt(i); });
    WalkTable(game, walker, "npc type", game.m_npcTypes);
    WalkTable(game, walker, "npc face", game.m_npcFaces);
    WalkTable(game, walker, "spell", game.m_spells);
    WalkTable(game, walker, "spell animation", game.m_spellAnims);
    WalkTable(game, walker, "ability", game.m_abilities);
    WalkTable(game, walker, "disease", game.m_diseases);
    WalkTable(game, walker, "alchemy recipe", game.m_recipes);
    WalkTable(game, walker, "sky type", game.m_skyTypes);
    WalkTable(game, walker, "interior picture", game.m_interiorPictures);
    WalkArray(game, walker, "scene", game.m_scenes.GetScenes());
    WalkArray(game, walker, "music", game.m_sounds.GetModMusics());
    CRaceTable& races = game.m_races;
    // Races come from a fixed table with no count of its own used here, and are numbered from 0 to
    // kRaceCount - 1.
    WalkRecords<CRace>(game, walker, "race", kRaceCount, [&races](int i) { return races.GetRace(i); });
    WalkSharedLists(game, walker);
}

void WalkReferences(CGame& game, CReferenceWalker& walker)
{
    WalkRecordReferences(game, walker);
    // The party belongs to no world. Its play flag is what lets RenameReferences accept it, since
    // a null world would otherwise differ from the world that renames.
    walker.BeginHolder(CReferenceHolder{nullptr, kPartyHolder, nullptr, true});
    game.GetPlayer()->VisitDependencies(&walker);
    const CWorldList& worlds = game.m_WorldList;
    for (int w = 0; w < worlds.GetCount(); ++w)
    {
        CWorld* pWorld = worlds.GetAt(w);
        if (!pWorld)
            continue;
        // The world's own fields come before its maps, and each map then announces itself as a new
        // holder within the same world.
        WalkWorldFields(walker, *pWorld);
        for (int m = 0; m < pWorld->GetMapCount(); ++m)
        {
            if (CMapArea* pMap = pWorld->GetMapAt(m))
            {
                walker.BeginHolder(
                    CReferenceHolder{pWorld, "on the map " + TextOf(pMap->GetId().GetName()), nullptr});
                pMap->VisitDependencies(&walker);
            }
        }
    }
}

std::vector<CReference> ListReferences(CGame& game)
{
    // The null filter makes the collector keep everything the walk meets.
    CCollector collector(game, nullptr);
    WalkReferences(game, collector);
    // A member is not moved implicitly on return, so without std::move the whole list would be
    // copied.
    return std::move(collector.m_found);
}

namespace
{

// The shared search: walk chooses how much of the game is covered. The filter captures the
// parameters by reference, which holds because the collector does not leave this function.
std::vector<CReference> FindIn(CGame& game, const std::function<void(CGame&, CReferenceWalker&)>& walk,
                               int nType, const char* pId, const char* pOwnerId)
{
    // A missing or empty id finds nothing, without walking the game.
    if (!pId || !*pId)
        return {};
    CCollector collector(game,
                         [&](const CReference& reference) { return Names(reference, nType, pId, pOwnerId); });
    walk(game, collector);
    return std::move(collector.m_found);
}

} // namespace

std::vector<CReference> FindReferences(CGame& game, int nType, const char* pId, const char* pOwnerId)
{
    return FindIn(game, WalkReferences, nType, pId, pOwnerId);
}

std::vector<CReference> FindRecordReferences(CGame& game, int nType, const char* pId, const char* pOwnerId)
{
    return FindIn(game, WalkRecordReferences, nType, pId, pOwnerId);
}

namespace
{

// Looks at kCount entries starting with nFrom: with nFrom 1 and a count of 3 it asks for 1, 2 and
// 3, and never for 0. Null entries are passed over.
template <class TRecord, int kCount>
bool HasFixedId(int nFrom, const std::function<TRecord*(int)>& at, const char* pId)
{
    for (int i = nFrom; i < nFrom + kCount; ++i)
    {
        const TRecord* pRecord = at(i);
        if (pRecord && pRecord->GetId().NameEquals(pId))
            return true;
    }
    return false;
}

// Maps are kept per world, so each loaded world is asked until one knows the id.
bool MapExists(const CGame& game, const char* pId)
{
    const CWorldList& worlds = game.m_WorldList;
    for (int w = 0; w < worlds.GetCount(); ++w)
    {
        if (const CWorld* pWorld = worlds.GetAt(w); pWorld && pWorld->FindMap(pId))
            return true;
    }
    return false;
}

// A scene picture may come from the scenes' own pictures or from the general catalogue; either is
// enough.
bool ScenePictureExists(const CGame& game, const char* pId)
{
    return game.m_scenes.GetPictures().FindByName(pId) || game.m_PictureCatalog.FindPicture(pId);
}

// The built-in tables of fixed size; they find by index only through their non-const lookups.
bool BuiltInExists(CGame& game, int nType, const char* pId)
{
    switch (nType)
    {
    case kRefRace:
        // Races start at index 0, whereas the classes, skills and attributes below start at 1.
        // Changing a start shifts the whole range, dropping one entry at one end and asking for
        // one beyond the other.
        return HasFixedId<CRace, kRaceCount>(
            0, [&game](int i) { return game.m_races.GetRace(i); }, pId);
    case kRefCharClass:
        return HasFixedId<CCharClass, kCharClassCount>(
            1, [&game](int i) { return game.m_charClasses.GetClass(i); }, pId);
    case kRefSkill:
        return HasFixedId<CSkill, kSkillCount>(
            1, [&game](int i) { return game.m_skills.GetSkill(i); }, pId);
    case kRefAttribute:
        return HasFixedId<CAttribute, kAttributeCount>(
            1, [&game](int i) { return game.m_attributes.GetAttribute(i); }, pId);
    default:
        return false;
    }
}

} // namespace

bool ReferenceResolves(const CGame& game, int nType, const char* pId, const char* pOwnerId)
{
    (void)pOwnerId; // a palette is the catalogue's, whichever list names it
    // A reference that names nothing has nothing to be missing, so it counts as resolved.
    if (!pId || !*pId)
        return true;
    const CItemTypeTable& items = game.m_ItemTypeTable;
    const CMonsterTypeTable& monsters = game.m_MonsterTypeTable;
    const CSoundTable& sounds = game.m_sounds;
    // Palettes are settled before the switch, which therefore has no cases for them.
    if (IsPalette(nType))
        return game.m_PictureCatalog.FindPalette(pId) != nullptr;
    switch (nType)
    {
    case kExportZared:
        return game.m_quests.FindById(pId);
    case kExportGlobal:
        return game.m_globals.FindById(pId);
    case kExportScript:
        return game.m_scripts.FindById(pId);
    case kExportAlchemyRecipe:
        return game.m_recipes.FindById(pId);
    case kExportSpell:
        return game.m_spells.FindById(pId);
    case kExportDisease:
        return game.m_diseases.FindById(pId);
    case kExportAbility:
        return game.m_abilities.FindById(pId);
    case kExportItemType:
        return items.FindItemType(pId);
    case kExportNpcType:
        return game.m_npcTypes.FindById(pId);
    case kExportMonsterType:
        return monsters.FindMonsterType(pId);
    case kExportSharedTopic:
        return game.m_dialogue.FindTopicList(pId);
    case kExportSharedGreeting:
        return game.m_dialogue.FindGreetingList(pId);
    case kExportBaseMonsterType:
        return monsters.FindBaseMonsterType(pId);
    case kExportBaseItemType:
        return items.FindBaseItemType(pId);
    case kExportMap:
        return MapExists(game, pId);
    case kExportNpcFace:
        return game.m_npcFaces.FindById(pId);
    case kExportSpellAnim:
        return game.m_spellAnims.FindById(pId);
    case kExportMapObjectType:
        return game.m_MapObjectTypes.FindType(pId);
    case kExportInteriorPicture:
        return game.m_interiorPictures.FindById(pId);
    case kRefRace:
    case kRefCharClass:
    case kRefSkill:
    case kRefAttribute:
        return BuiltInExists(const_cast<CGame&>(game), nType, pId);
    case kRefWavSound:
        return sounds.FindWavSound(pId);
    case kRefModMusic:
        return sounds.FindModMusic(pId);
    case kRefModBase:
        return sounds.FindModBase(pId);
    case kRefScene:
        return game.m_scenes.FindById(pId);
    case kRefScenePicture:
        return ScenePictureExists(game, pId);
    case kRefSkyType:
        return game.m_skyTypes.FindById(pId);
    case kRefFpsItem:
        return items.FindFpsItem(pId);
    case kRefBaseItemPicture:
        return items.FindBaseItemPicture(pId);
    case kRefPicture:
        return game.m_PictureCatalog.FindPicture(pId);
    case kRefFaceOrBaseMonster:
        // Accepts either kind, as KindNames does for this reference kind: an NPC face is tried
        // first, then a base monster type.
        return game.m_npcFaces.FindById(pId) || monsters.FindBaseMonsterType(pId);
    case kRefMapObjectOrMonsterType:
        return game.m_MapObjectTypes.FindType(pId) || monsters.FindMonsterType(pId);
    case kRefMapTarget:
        return true; // a destination or a text: what it names is the object kind's to say
    default:
        // A kind without a case is reported as unresolved, so a new reference kind needs a case
        // here or each of its references will be listed as dangling.
        return false;
    }
}

std::vector<CReference> FindDanglingReferences(CGame& game)
{
    // Resolves each reference as it is met, and keeps those for which the lookup fails. The check
    // needs the whole walk, since a party or map id can dangle as well as a record's.
    CCollector collector(
        game,
        [&game](const CReference& reference)
        {
            const char* pOwner = reference.m_ownerId.empty() ? nullptr : reference.m_ownerId.c_str();
            return !ReferenceResolves(game, reference.m_nType, reference.m_id.c_str(), pOwner);
        });
    WalkReferences(game, collector);
    return std::move(collector.m_found);
}

bool RenameReferences(CGame& game, const CWorld* pWorld, int nType, const char* pOldId, const char* pNewId,
                      CReference* pRefusal, const char* pOwnerId)
{
    // Nothing to carry over counts as success, and pRefusal is left as it was.
    if (!pOldId || !pNewId || std::strcmp(pOldId, pNewId) == 0)
        return true;
    // This complete search runs before the first write. Checking and renaming in one pass would
    // leave the holders met before a refusal with the new id and the rest with the old one.
    for (const CReference& reference : FindReferences(game, nType, pOldId, pOwnerId))
    {
        // Holders in pWorld itself pass, and so does the party. A record whose id carries no
        // loaded world's prefix has a null world, so it blocks a rename made for a real world but
        // not one made with a null pWorld.
        if (reference.m_pWorld != pWorld && !reference.m_bPlay)
        {
            // Copied out because the list of found references ends with the loop; callers that do
            // not need the reason may pass null.
            if (pRefusal)
                *pRefusal = reference;
            return false;
        }
    }
    // Walks with the same kind, old id and owner as the search, so what is written is what was
    // checked.
    CRenamer renamer(game, nType, pOldId, pNewId, pOwnerId);
    WalkReferences(game, renamer);
    return true;
}

void RenameOtherReferences(CGame& game, int nType, const char* pOldId, const char* pNewId,
                           const std::function<void(CReferenceVisitor&)>& visit)
{
    if (!pOldId || !pNewId || std::strcmp(pOldId, pNewId) == 0)
        return;
    // No owner is given, so references match by kind and id alone. There is also no check for
    // other worlds here: the caller decides which holders are visited.
    CRenamer renamer(game, nType, pOldId, pNewId, nullptr);
    visit(renamer);
}

const char* ReferenceKindNoun(int nType)
{
    return ReferenceKindWords(nType).pNoun;
}

// The noun "script", the id "demo_open" and the holder "by the monster type demo_keeper" give
// "script demo_open by the monster type demo_keeper".
std::string DescribeReference(const CReference& reference)
{
    return std::string(ReferenceKindNoun(reference.m_nType)) + " " + reference.m_id + " " +
           reference.m_holder;
}

// Maps the type of the held pointer to the kind under which references name it. A null pointer
// gives false, as does a type that reaches the last branch, where named stays untouched.
bool NamedAs(const HeldThing& thing, CNamedThing& named)
{
    return std::visit(
        [&named](const auto* pThing)
        {
            using T = std::remove_cv_t<std::remove_pointer_t<decltype(pThing)>>;
            // The branches must be if constexpr: only the chosen one is compiled for a type, so
            // the GetId calls are not required of types that lack it.
            if constexpr (std::is_same_v<T, CMapObjectType>)
                return NameOf(pThing, kExportMapObjectType, named, true);
            else if constexpr (std::is_same_v<T, CMonsterType>)
                return NameOf(pThing, kExportMonsterType, named, true);
            else if constexpr (std::is_same_v<T, CPalette>)
            {
                // A palette is asked for its name directly instead of through GetId, so NameOf
                // does not fit. The general kRefPalette is enough, because KindNames matches it
                // with the other palette kinds.
                named = CNamedThing{kRefPalette, pThing ? pThing->GetName() : nullptr, true};
                return named.m_pId != nullptr;
            }
            else if constexpr (std::is_same_v<T, CItemType>)
                return NameOf(pThing, kExportItemType, named);
            else if constexpr (std::is_same_v<T, CBaseItemType>)
                return NameOf(pThing, kExportBaseItemType, named);
            else if constexpr (std::is_same_v<T, CBaseItemPicture>)
                return NameOf(pThing, kRefBaseItemPicture, named);
            else if constexpr (std::is_same_v<T, CFpsItem>)
                return NameOf(pThing, kRefFpsItem, named);
            else if constexpr (std::is_same_v<T, CBaseMonsterType>)
                return NameOf(pThing, kExportBaseMonsterType, named);
            else if constexpr (std::is_same_v<T, CNpcType>)
                return NameOf(pThing, kExportNpcType, named);
            else if constexpr (std::is_same_v<T, CNpcFace>)
                return NameOf(pThing, kExportNpcFace, named);
            else if constexpr (std::is_same_v<T, CSpell>)
                return NameOf(pThing, kExportSpell, named);
            else if constexpr (std::is_same_v<T, CSpellAnim>)
                return NameOf(pThing, kExportSpellAnim, named);
            else if constexpr (std::is_same_v<T, CAbility>)
                return NameOf(pThing, kExportAbility, named);
            else if constexpr (std::is_same_v<T, CDisease>)
                return NameOf(pThing, kExportDisease, named);
            else if constexpr (std::is_same_v<T, CWavSound>)
                return NameOf(pThing, kRefWavSound, named);
            else if constexpr (std::is_same_v<T, CModMusic>)
                return NameOf(pThing, kRefModMusic, named);
            else if constexpr (std::is_same_v<T, CScene>)
                return NameOf(pThing, kRefScene, named);
            else if constexpr (std::is_same_v<T, CSkyType>)
                return NameOf(pThing, kRefSkyType, named);
            else if constexpr (std::is_same_v<T, CGlobal>)
                return NameOf(pThing, kExportGlobal, named);
            else if constexpr (std::is_same_v<T, CZared>)
                return NameOf(pThing, kExportZared, named);
            else if constexpr (std::is_same_v<T, CRace>)
                return NameOf(pThing, kRefRace, named);
            else if constexpr (std::is_same_v<T, CCharClass>)
                return NameOf(pThing, kRefCharClass, named);
            else if constexpr (std::is_same_v<T, CSkill>)
                return NameOf(pThing, kRefSkill, named);
            else if constexpr (std::is_same_v<T, CAttribute>)
                return NameOf(pThing, kRefAttribute, named);
            else if constexpr (std::is_same_v<T, CAlchemyRecipe>)
                return NameOf(pThing, kExportAlchemyRecipe, named);
            else if constexpr (std::is_same_v<T, CInteriorPicture>)
                return NameOf(pThing, kExportInteriorPicture, named);
            else if constexpr (std::is_same_v<T, CMapArea>)
                return NameOf(pThing, kExportMap, named);
            else
                return false; // scripts, pictures, responses and items
        },
        thing);
}

namespace
{

// Empties every id that names the thing, leaving an empty text: a visitor through which a holder lets go
// of it.
class CReleaser : public CReferenceWalker
{
public:
    // Keeps a copy of named, but the id inside it is still the record's own text, so the thing
    // must exist until the visit is over.
    CReleaser(CGame& game, const CNamedThing& named) : CReferenceWalker(game), m_named(named) {}

    void VisitId(int nType, char*& pId) override
    {
        if (Matches(nType, pId))
        {
            std::free(pId);
            pId = StrDup("");
        }
    }
    // The owner plays no part: a CNamedThing carries none, so a palette is let go of whichever
    // owner the reference gives.
    void VisitId(int nType, char*& pId, char*&) override { VisitId(nType, pId); }
    void VisitRef(int nType, CNamedRef& id) override
    {
        if (Matches(nType, id.GetName()))
            id.SetName("");
    }
    void VisitRef(int nType, CNamedRef& id, CNamedRef&) override { VisitRef(nType, id); }

private:
    bool Matches(int nType, const char* pId) const
    {
        // m_named.m_pId must not be null, because a std::string is built from it for the
        // comparison. NamedAs returning true guarantees that.
        return KindNames(ReferenceKindOf(nType), m_named.m_nType) && pId && SameText(m_named.m_pId, pId);
    }

    CNamedThing m_named;
};

} // namespace

void ReleasePartyReferences(CGame& game, const HeldThing& thing)
{
    CNamedThing named;
    // Things that references do not name by id leave the party as it is.
    if (!NamedAs(thing, named))
        return;
    CPlayer* pPlayer = game.GetPlayer();
    CReleaser releaser(game, named);
    // Emptying comes first and dropping second: the visitor can only blank an id in place, and
    // DropEmptiedIds then deals with the entries left blank. In the other order the newly blanked
    // ones would stay behind.
    pPlayer->VisitDependencies(&releaser);
    pPlayer->DropEmptiedIds();
}
