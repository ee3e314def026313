#pragma once
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CReferenceVisitor;
class CGame;
class CSerializer;

constexpr uint8_t kScriptTableTag = 39;
constexpr uint8_t kScriptTag = 40;
// From this format version a script stores its kind.
constexpr int kVersionScriptKind = 52;

// What a script serves.
constexpr uint8_t kScriptKindItem = 1;
constexpr uint8_t kScriptKindMonster = 2;
constexpr uint8_t kScriptKindNpc = 3;
constexpr uint8_t kScriptKindDialog = 4;
constexpr uint8_t kScriptKindMapObject = 5;
constexpr uint8_t kScriptKindSpell = 6;
constexpr uint8_t kScriptKindScene = 7;

// A named piece of compiled script; the byte code also carries the source's layout and comments.
class CScript
{
public:
    CScript() = default;
    ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CScript& other);
    CScript* Clone() const;
    void VisitDependencies(CReferenceVisitor*) {}

    const uint8_t* GetCode() const { return m_pCode; }
    uint16_t GetCodeSize() const { return m_nCodeSize; }
    // A copy of the byte code; null or size 0 leaves the script without byte code.
    void SetCode(const uint8_t* pCode, uint16_t nSize);
    // The source text rebuilt by the game's script engine: a new malloc text that the caller frees; null
    // when the script has no byte code or its byte code is damaged.
    char* Decompile(CGame* pGame) const;

    uint8_t m_nKind = kScriptKindMapObject;

private:
    CNamedRef m_Id;
    uint8_t* m_pCode = nullptr; // malloc block; null when never compiled
    uint16_t m_nCodeSize = 0;
};

// The game's scripts of every loaded world; each script is a record of its own.
class CScriptTable : public CRecordTable<CScript, kScriptTableTag>
{
public:
    void Init(CGame* pGame) { SetOwner(pGame); }

    // The base is the id's text; the result replaces it.
    void MakeUniqueId(CGameString& id) const;
    // Runs the script's byte code with the game's script engine: -1 when no script has the id, 0 when it
    // has no byte code or its run failed, 1 when it ran.
    int RunScript(const char* pId);

    // The table record (marker and count), then one record per script.
    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
    {
        return LoadElementRecords(m_list, kScriptTableTag, pDb, nRecord, pSerializer, nVersion);
    }

    template <class TWorld = CWorld>
    int Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion)
    {
        return SaveElementRecords(m_list, kScriptTableTag, pWorld, pWriter, nRecord, pSerializer, nVersion);
    }
};
