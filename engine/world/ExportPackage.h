#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/world/ReferenceVisitor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGame;
class CMonsterType;
class CNamedRef;
class CPdbFile;
class CPdbWriter;
class CPictureList;
class CSerializer;
class CStrArray;

// Records of an export database.
constexpr uint16_t kExportHeaderRecord = 3998;
constexpr uint16_t kExportDependencyRecord = 3999;
constexpr uint16_t kExportReferencedRecord = 4000;
constexpr uint16_t kExportSelectedRecord = 6000;
constexpr uint16_t kExportMapRecord = 8000;

// Export types: the kind of record an export names.
enum EExportType
{
    kExportZared = 1,
    kExportGlobal = 2,
    kExportScript = 3,
    kExportAlchemyRecipe = 4,
    kExportSpell = 5,
    kExportDisease = 6,
    kExportAbility = 7,
    kExportItemType = 8,
    kExportNpcType = 9,
    kExportMonsterType = 10,
    kExportSharedTopic = 11,
    kExportSharedGreeting = 12,
    kExportBaseMonsterType = 13,
    kExportBaseItemType = 14,
    kExportItemPalette = 15,    // owner: a base item type
    kExportMonsterPalette = 16, // owner: a base monster type
    kExportFpsPalette = 17,     // owner: a first-person item picture set
    kExportMap = 18,
    kExportNpcFace = 19,
    kExportSpellAnim = 20,
    kExportSpellAnimPalette = 21, // owner: a spell animation
    kExportMapObjectType = 22,
    kExportMapObjectPalette = 23, // owner: a map object type
    kExportInteriorPicture = 24
};

// Answers of the import's overwrite prompt.
enum EOverwriteAnswer
{
    kOverwriteCancel = 2,
    kOverwriteYes = 6,
    kOverwriteNo = 7,
    kOverwriteYesToAll = 1476,
    kOverwriteNoToAll = 1478
};

// Asked with the kind name and the id of a selected record that the game already holds.
using ExportOverwritePrompt = std::function<int(const char* pKindName, const char* pId)>;

// One entry of a package list.
class CExportDependency
{
public:
    CExportDependency() = default;
    ~CExportDependency();
    CExportDependency(const CExportDependency&) = delete;
    CExportDependency& operator=(const CExportDependency&) = delete;

    const char* GetId() const { return m_pId; }
    const char* GetOwnerId() const { return m_pOwnerId; }
    void SetId(const char* pText);
    void SetOwnerId(const char* pText);

    int m_nType = 0;
    int m_bSelected = 0; // the export dialog's candidate lists only

private:
    char* m_pId = nullptr;      // malloc text
    char* m_pOwnerId = nullptr; // malloc text; palettes only, else null
};

// The records that an export collects, and in an import the rewriting of ids to the open world. Record
// kinds report the ids they hold through VisitId and VisitRef from their VisitDependencies.
class CExportPackage : public CReferenceVisitor
{
public:
    static constexpr int kModeImport = 0;
    static constexpr int kModeExport = 1;

    CExportPackage(CGame* pGame, int nMode);
    ~CExportPackage() override = default;
    CExportPackage(const CExportPackage&) = delete;
    CExportPackage& operator=(const CExportPackage&) = delete;

    int GetMode() const { return m_nMode; }
    CGame* GetGame() const override { return m_pGame; }

    // A null or empty id, or one already selected, is ignored; the entry leaves the referenced list.
    void AddSelected(int nType, const char* pId, const char* pOwnerId = nullptr);
    // Ignored for a null or empty id and for a (type, id) already selected or referenced.
    void AddReferenced(int nType, const char* pId, const char* pOwnerId);
    // Ignored for a null or empty id and for a (type, id) already in the dependency list.
    void AddDependency(int nType, const char* pId, const char* pOwnerId);
    bool HasDependency(int nType, const char* pId) const;
    bool HasReferenced(int nType, const char* pId) const;
    bool HasSelected(int nType, const char* pId) const;
    // Removes and deletes the entry.
    void RemoveReferenced(int nType, const char* pId);
    // Runs VisitDependencies of the game's record of that type and id; nothing when the game lacks it.
    void VisitObject(int nType, const char* pId);

    // Export: records the reference an export carries. Import: rewrites the id (a malloc text or a record
    // id) to the open world's prefix, whether or not an export carries its kind; an owner is left alone.
    void VisitId(int nType, char*& pId) override;
    void VisitId(int nType, char*& pId, char*& pOwnerId) override;
    void VisitRef(int nType, CNamedRef& id) override;
    void VisitRef(int nType, CNamedRef& id, CNamedRef& owner) override;

    // The id moved to the prefix of the game's current world: empty ids, base ids ("base_", "bres_") and
    // ids of that world stay; an id with a world prefix loses it; the prefix goes in front. Unchanged
    // when the game has no current world.
    void RewriteId(CGameString& id) const;

    // Each list in ascending rank of its entries' types; entries of one rank keep their order.
    void SortDependencies();
    void SortReferenced();
    void SortSelected();
    static int RankOf(int nType);

    // Export: numbers the item types that the exported monster types carry and the selected maps' piles
    // name. Item entries are written in this numbering, which the item type index record of the maps'
    // section carries; call it before the records are written.
    void NumberItemTypes();

    // Export: record 3999, records 4000 onward, 6000 onward and 8000 onward. 0 when a record did not fit
    // the serializer's buffer or its number range, or a selected map is missing.
    int WriteDependencies(CPdbWriter* pWriter, CSerializer* pSerializer, int nVersion);
    int WriteReferencedObjects(CPdbWriter* pWriter, CSerializer* pSerializer, int nVersion);
    int WriteSelectedObjects(CPdbWriter* pWriter, CSerializer* pSerializer, int nVersion);
    int WriteMaps(CPdbWriter* pWriter, CSerializer* pSerializer, int nVersion);

    // Import: appends "Missing %s: %s\n" for every dependency of record 3999 that the game lacks; 0 when
    // a line was appended or the record is missing or damaged.
    int CheckDependencies(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, CGameString& report);
    // Appends a line for every referenced or selected record that the import would add or change under an id
    // outside the open world's prefix (a base world's id), which a save of the world would not write; 0 when
    // a line was appended or a record is missing or damaged.
    int CheckOwnIds(CPdbFile* pDb, CSerializer* pSerializer, CGameString& report);
    // Appends "Missing %s: %s\n" for every reference of a record that the import would add or overwrite
    // and that names nothing the game holds or the export carries, whether or not an export carries its
    // kind; 0 when a line was appended or a record is missing or damaged.
    int CheckReferences(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, CGameString& report);
    // After the checks: for each thing a "Missing" line named, its id in the exported world and what
    // brings it here. Nothing when no line was appended.
    void AppendMissingAdvice(CGameString& report) const;
    // Reads the referenced records from record 4000 on; a record the game already holds is passed over.
    int ImportReferencedObjects(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, CGameString& report);
    // Reads the selected records from record 6000 on; a record the game already holds is overwritten only
    // as the prompt answers (no prompt: kept).
    int ImportSelectedObjects(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, CGameString& report);
    void SetOverwritePrompt(ExportOverwritePrompt prompt) { m_prompt = std::move(prompt); }
    // The kind name of the overwrite prompt; empty outside types 1 to 12.
    static const char* GetOverwriteKindName(int nType);
    static bool IsObjectType(int nType);
    // An export type: the kinds of reference past them, and those marked not exported, are not recorded.
    static bool IsCarried(int nType);
    // An import moves every id that a record holds to the open world, a map object's target text excepted.
    static bool IsRewritten(int nType);
    // False when the referenced or the selected entries need records past 5999 or 7999.
    bool FitsRecordRanges() const;

    // Reads the maps from record 8000 on into the current world, replacing maps of the same id. Every map is
    // read before the world changes: a damaged one changes nothing.
    int ImportMaps(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, CGameString& report);
    // Import: what the import added or overwrote is taken back, newest first, so that a refused import
    // leaves the game as it was.
    void TakeBack();

    const CGameArray<CExportDependency>& GetDependencies() const { return m_dependencies; }
    const CGameArray<CExportDependency>& GetReferenced() const { return m_referenced; }
    const CGameArray<CExportDependency>& GetSelected() const { return m_selected; }

private:
    // The ids of the selected maps, in list order.
    void GetSelectedMapIds(CStrArray& ids) const;
    // The monster types that the export writes in full.
    std::vector<const CMonsterType*> GetExportedMonsterTypes() const;
    // Export mode: an object the game holds as referenced, a dependency, a palette with its owner.
    void Record(int nType, const char* pId, const char* pOwnerId);
    bool HoldsObject(int nType, const char* pId) const;
    static int FindEntry(const CGameArray<CExportDependency>& list, int nType, const char* pId);
    static void Append(CGameArray<CExportDependency>& list, int nType, const char* pId, const char* pOwnerId);
    // Reads the entry at the running record number and advances it past the entry's records (two for an
    // NPC type); the handler gets the type and the rewritten id with the serializer at the body. 0 for a
    // missing or damaged record.
    template <class THandler>
    int ReadEntry(CPdbFile* pDb, uint32_t& nRecord, CSerializer* pSerializer, bool bOwner, THandler handle);
    // Reads every referenced entry, then every selected one, through the handlers; false when one failed.
    template <class TReferenced, class TSelected>
    bool ScanEntries(CPdbFile* pDb, CSerializer* pSerializer, TReferenced referenced, TSelected selected);
    // Appends the "Missing" line once for each kind's words and id.
    void ReportMissing(int nKind, const char* pWords, const char* pId, const char* pExportedId,
                       CGameString& report);
    // Reads a record of an object type from the serializer and adds it, or copies it over the game's
    // record of that id; false when the body is damaged.
    bool TakeObject(int nType, const char* pId, CSerializer* pSerializer, int nVersion);
    // The record whose picture list holds a palette of the type; null when the game lacks it.
    CPictureList* FindPaletteOwner(int nType, const char* pOwnerId) const;
    // Reads a palette into the catalogue and names it in its owner's list; false when the body is damaged.
    bool TakePalette(int nType, const char* pId, const char* pOwnerId, CSerializer* pSerializer,
                     int nVersion);

    int m_nMode;
    CGame* m_pGame;
    CGameArray<CExportDependency> m_dependencies{4};
    CGameArray<CExportDependency> m_referenced{4};
    CGameArray<CExportDependency> m_selected{4};
    ExportOverwritePrompt m_prompt;
    std::vector<std::function<void()>> m_takeBack; // import: undoes each change, in order of the changes
    // Import: what the "Missing" lines named.
    struct CMissing
    {
        int nKind;
        std::string words;
        std::string id;
        std::string exportedId; // as the exported world names it
    };
    std::vector<CMissing> m_missing;
};
