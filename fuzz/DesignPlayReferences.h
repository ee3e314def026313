#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

class CGame;

// The design play target's reference check: after every step, no reference of the game names nothing that
// did not name nothing before the step. The renames and deletes of records that the steps make are counted
// as steps of their own ("renamed item type", "deleted script").
namespace fuzz
{

// A reference that names nothing: its kind, the id it names and its holder.
using DanglingKey = std::tuple<int, std::string, std::string>;
// Each with its description.
using DanglingReferences = std::map<DanglingKey, std::string>;

DanglingReferences FindDangling(CGame& game);

// The ids of the game's records, by kind.
using RecordCensus = std::map<std::string, std::set<std::string>>;

RecordCensus TakeRecordCensus(CGame& game);

// Runs one action of a step's dialog on the game that currentGame gives (null for none). The scripts it
// removes while it adds none are deleted: their holders keep the ids on purpose. An action that removes one
// and adds another is a rename, whose holders must follow. An action that replaces the game notes nothing.
void RunNotingScriptDeletes(const std::function<const CGame*()>& currentGame, const std::function<void()>& action);

class ReferenceCheck
{
public:
    // After the world loaded.
    void Start(CGame& game);
    // After a step: what names nothing now and did not before the step, a reference a line; empty when
    // nothing. The first check reports what named nothing in the world as loaded.
    std::string Check(CGame& game);

private:
    DanglingReferences m_dangling;
    std::set<std::string> m_keptScripts; // ids of deleted scripts that holders keep
    RecordCensus m_census;
    std::string m_loaded;
};

// After a save and a load: how what names nothing differs from before (a kept script id lost, or one that
// names nothing only after the load); empty when the same.
std::string ReloadedReferenceDifference(const DanglingReferences& before, CGame& game);

} // namespace fuzz
