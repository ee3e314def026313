/*
 * Finds references between game records that stop naming anything as the design play steps run.
 * Start takes the baseline from the loaded world: a census of record ids by kind and the
 * references already dangling. RunNotingScriptDeletes wraps single actions within a step and
 * gathers the ids of deleted scripts in a set shared by the whole file. Check then takes those ids
 * over, compares the game with the baseline and makes the present state the next baseline, so
 * Start has to come before the first Check.
 */
#include "fuzz/DesignPlayReferences.h"

#include "fuzz/DesignDialogSteps.h"

#include "engine/game/Game.h"
#include "engine/game/References.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ScriptTable.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace fuzz
{

namespace
{

// How many references that name nothing a fault lists.
constexpr size_t kMaxListed = 8;

// Null records and ids without a name are skipped, and ids that repeat within a kind count once,
// since they go into a set.
void AddIds(RecordCensus& census, const char* pKind, int nCount,
            const std::function<const CNamedRef*(int)>& at)
{
    // Indexing makes the kind's entry even when it has no records. CountChanges needs that: a kind
    // that went from one record to none is still in the later census, so its delete is counted.
    std::set<std::string>& ids = census[pKind];
    for (int i = 0; i < nCount; ++i)
        if (const CNamedRef* pId = at(i); pId && pId->GetName())
            ids.insert(pId->GetName());
}

template <class TList> void AddList(RecordCensus& census, const char* pKind, const TList& list)
{
    AddIds(census, pKind, list.GetCount(),
           [&list](int i) { return list.GetAt(i) ? &list.GetAt(i)->GetId() : nullptr; });
}

// Reads indexes nFirst to nFirst + nCount - 1 through a getter, for tables that are not plain
// lists. Callers name TRecord themselves, because it cannot be deduced from a lambda through
// std::function.
template <class TRecord>
void AddFixed(RecordCensus& census, const char* pKind, int nFirst, int nCount,
              const std::function<TRecord*(int)>& at)
{
    AddIds(census, pKind, nCount,
           [&](int i)
           {
               TRecord* pRecord = at(nFirst + i);
               return pRecord ? &pRecord->GetId() : nullptr;
           });
}

// The scripts that the actions of the step deleted.
std::set<std::string> g_deletedScripts;

// The script ids of the game, as the census takes them.
std::set<std::string> ScriptIds(const CGame& game)
{
    RecordCensus census;
    AddList(census, "script", game.m_scripts);
    return census["script"];
}

// Counts the renames and deletes between the two censuses, a kind's removed ids taken as renamed as far as
// ids of the kind were added.
void CountChanges(const RecordCensus& before, const RecordCensus& after)
{
    for (const auto& [kind, ids] : after)
    {
        // A kind that the earlier census lacks has nothing to compare with and is passed over.
        const auto found = before.find(kind);
        if (found == before.end())
            continue;
        std::vector<std::string> removed;
        std::vector<std::string> added;
        std::set_difference(found->second.begin(), found->second.end(), ids.begin(), ids.end(),
                            std::back_inserter(removed));
        std::set_difference(ids.begin(), ids.end(), found->second.begin(), found->second.end(),
                            std::back_inserter(added));
        // Only the numbers are paired, not the ids. With a, b and c before and c and d after, a
        // and b are removed and d is added: one step counts as renamed and one as deleted.
        // Additions beyond the removals are not counted.
        const size_t nRenamed = std::min(removed.size(), added.size());
        for (size_t i = 0; i < removed.size(); ++i)
            CountStep((i < nRenamed ? "renamed " : "deleted ") + kind);
    }
}

// The descriptions of the references of from that other lacks.
std::vector<std::string> NotIn(const DanglingReferences& from, const DanglingReferences& other)
{
    // Only the keys are compared, so a reference whose description alone changed is not listed.
    std::vector<std::string> lines;
    for (const auto& [key, text] : from)
        if (!other.count(key))
            lines.push_back(text);
    return lines;
}

// Joins the lines with semicolons and cuts the list at kMaxListed: ten lines give the first eight
// and "; and 2 more".
std::string Listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < std::min(lines.size(), kMaxListed); ++i)
        text += (i ? "; " : "") + lines[i];
    if (lines.size() > kMaxListed)
        text += "; and " + std::to_string(lines.size() - kMaxListed) + " more";
    return text;
}

} // namespace

void RunNotingScriptDeletes(const std::function<const CGame*()>& currentGame, const std::function<void()>& action)
{
    const CGame* pGame = currentGame();
    if (!pGame)
        return action();
    // The ids are copied before the action runs, since afterwards the records that held them may
    // be gone.
    const std::set<std::string> before = ScriptIds(*pGame);
    action();
    // The old pointer is only compared here. If the action replaced the game, pGame may no longer
    // point at a live object and must not be read.
    if (currentGame() != pGame)
        return;
    const std::set<std::string> after = ScriptIds(*pGame);
    std::vector<std::string> removed;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(removed));
    // True only when every id after the action was there before it. From a and b to a alone notes
    // b; from a and b to a and c notes nothing, so holders that still name b are reported.
    if (std::includes(before.begin(), before.end(), after.begin(), after.end()))
        g_deletedScripts.insert(removed.begin(), removed.end());
}

// The map keeps one entry per kind, id and holder: when one holder names the same missing id
// twice, the first description stands for both.
DanglingReferences FindDangling(CGame& game)
{
    DanglingReferences dangling;
    for (const CReference& reference : FindDanglingReferences(game))
        dangling.emplace(DanglingKey{reference.m_nType, reference.m_id, reference.m_holder},
                         DescribeReference(reference));
    return dangling;
}

// The kind names end up in the step counts, and Check looks up "script" by name, so a change to
// that string must be made in both places.
RecordCensus TakeRecordCensus(CGame& game)
{
    RecordCensus census;
    const CItemTypeTable& items = game.m_ItemTypeTable;
    AddFixed<CItemType>(census, "item type", 0, items.GetItemTypeCount(),
                        [&items](int i) { return items.GetItemTypeAt(i); });
    AddFixed<CBaseItemType>(census, "base item type", 0, items.GetBaseItemTypeCount(),
                            [&items](int i) { return items.GetBaseItemTypeAt(i); });
    AddFixed<CBaseItemPicture>(census, "base item picture", 0, items.GetBaseItemPictureCount(),
                               [&items](int i) { return items.GetBaseItemPictureAt(i); });
    AddFixed<CFpsItem>(census, "first-person picture set", 0, items.GetFpsItemCount(),
                       [&items](int i) { return items.GetFpsItemAt(i); });
    const CMonsterTypeTable& monsters = game.m_MonsterTypeTable;
    AddFixed<CMonsterType>(census, "monster type", 0, monsters.GetMonsterTypeCount(),
                           [&monsters](int i) { return monsters.GetMonsterTypeAt(i); });
    AddFixed<CBaseMonsterType>(census, "base monster type", 0, monsters.GetBaseMonsterTypeCount(),
                               [&monsters](int i) { return monsters.GetBaseMonsterTypeAt(i); });
    AddList(census, "map object type", game.m_MapObjectTypes);
    AddList(census, "npc type", game.m_npcTypes);
    AddList(census, "npc face", game.m_npcFaces);
    AddList(census, "spell", game.m_spells);
    AddList(census, "spell animation", game.m_spellAnims);
    AddList(census, "ability", game.m_abilities);
    AddList(census, "disease", game.m_diseases);
    AddList(census, "alchemy recipe", game.m_recipes);
    AddList(census, "global", game.m_globals);
    AddList(census, "quest", game.m_quests);
    AddList(census, "script", game.m_scripts);
    AddList(census, "interior picture", game.m_interiorPictures);
    AddList(census, "sky type", game.m_skyTypes);
    AddList(census, "scene", game.m_scenes.GetScenes());
    AddList(census, "scene picture", game.m_scenes.GetPictures());
    AddList(census, "wav sound", game.m_sounds.GetWavSounds());
    AddList(census, "mod base", game.m_sounds.GetModBases());
    AddList(census, "mod music", game.m_sounds.GetModMusics());
    AddFixed<CRace>(census, "race", 0, kRaceCount, [&game](int i) { return game.m_races.GetRace(i); });
    // Skills and attributes are read from index 1, so the last index is the count itself; races
    // start at 0.
    AddFixed<CSkill>(census, "skill", 1, kSkillCount, [&game](int i) { return game.m_skills.GetSkill(i); });
    AddFixed<CAttribute>(census, "attribute", 1, kAttributeCount,
                         [&game](int i) { return game.m_attributes.GetAttribute(i); });
    return census;
}

void ReferenceCheck::Start(CGame& game)
{
    m_census = TakeRecordCensus(game);
    m_dangling.clear();
    m_keptScripts.clear();
    // The set outlives any one check, so ids noted for an earlier game have to be dropped here.
    g_deletedScripts.clear();
    std::vector<std::string> faults;
    for (auto& [key, text] : FindDangling(game))
    {
        // A script id that dangles at load counts as kept on purpose, not as a fault. Check will
        // excuse other holders of the same id too.
        if (std::get<0>(key) != kExportScript)
            faults.push_back(text);
        else
            m_keptScripts.insert(std::get<1>(key));
        m_dangling.emplace(key, std::move(text));
    }
    // Held back until the first Check, which returns it together with that step's own faults.
    m_loaded = faults.empty() ? std::string() : "the world as loaded names nothing: " + Listed(faults);
}

// A reference that names nothing after a step is new when no reference of its kind, id and holder named
// nothing before the step. A script's id is kept on purpose when the script is deleted: its holders name
// it on, so a reference to a script that an action of the step deleted is none, nor one to a script deleted
// before while no script has its id again; this covers a holder that a later step renames, clones or copies
// with the id it keeps. Any other kind's reference that names nothing is new.
std::string ReferenceCheck::Check(CGame& game)
{
    RecordCensus census = TakeRecordCensus(game);
    // Must run before m_census is overwritten below, as it needs both states.
    CountChanges(m_census, census);
    m_keptScripts.merge(g_deletedScripts);
    // merge leaves behind the ids that m_keptScripts already had, so the set still has to be
    // emptied for the next step.
    g_deletedScripts.clear();
    m_census = std::move(census);
    // An id that a script bears again loses its excuse. This reads the new census, so it has to
    // follow the assignment above.
    std::erase_if(m_keptScripts, [this](const std::string& id) { return m_census["script"].count(id) > 0; });
    DanglingReferences dangling = FindDangling(game);
    std::vector<std::string> added;
    for (const auto& [key, text] : dangling)
        if (!m_dangling.count(key) &&
            !(std::get<0>(key) == kExportScript && m_keptScripts.count(std::get<1>(key))))
            added.push_back(text);
    // Replaced only after the comparison. A reference that goes on dangling is thus reported once,
    // while one that was mended and breaks again later is reported anew.
    m_dangling = std::move(dangling);
    // Takes the load report and leaves it empty, so that later checks do not repeat it.
    std::string fault = std::exchange(m_loaded, std::string());
    if (!added.empty())
        fault += (fault.empty() ? "" : "; ") + std::string("references that name nothing: ") + Listed(added);
    return fault;
}

// Compares in both directions by key, so a dangling reference whose holder or id reads differently
// after the load shows up twice: once as gone and once as new.
std::string ReloadedReferenceDifference(const DanglingReferences& before, CGame& game)
{
    const DanglingReferences after = FindDangling(game);
    const std::vector<std::string> lost = NotIn(before, after);
    const std::vector<std::string> added = NotIn(after, before);
    std::string difference;
    if (!lost.empty())
        difference = "gone after a save and a load: " + Listed(lost);
    if (!added.empty())
        difference += (difference.empty() ? "" : "; ") +
                      std::string("names nothing only after a save and a load: ") + Listed(added);
    return difference;
}

} // namespace fuzz
