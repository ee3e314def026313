#pragma once
#include "engine/base/NamedRef.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CReferenceVisitor;
class CSerializer;

constexpr uint8_t kGlobalTableTag = 16;
constexpr uint8_t kGlobalTag = 17;
// Before this format version a world stored a value with each global.
constexpr int kVersionGlobalsWithoutValues = 68;

// A named variable of scripts, conversations and NPC prices; its value exists only at run time and in
// saved games.
class CGlobal
{
public:
    CGlobal() = default;
    ~CGlobal() = default;
    CGlobal(const CGlobal&) = delete;
    CGlobal& operator=(const CGlobal&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    // The world form: marker and id. A value stored by an old world is read and dropped.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // The saved-game form: id and value, in the serializer's direction.
    void SerializeState(CSerializer* pSerializer, int nVersion);
    void SerializeValue(CSerializer* pSerializer, int nVersion);
    void CopyFrom(const CGlobal& other);
    CGlobal* Clone() const;
    void VisitDependencies(CReferenceVisitor*) {}

    CScriptValue m_Value; // a new global holds the integer 0

private:
    CNamedRef m_Id;
};

// The game's globals of every loaded world.
class CGlobalTable : public CRecordTable<CGlobal, kGlobalTableTag>
{
public:
    // Every global back to the integer 0.
    void ResetValues();
    // The saved-game record of the values of every global in the table; 1 when written.
    int SaveValues(CSerializer* pSerializer, int nVersion);
    // Reads the values back into the globals that the record names; a value for an id that no global
    // has is read and dropped. 0 for a damaged record (the values read before the damage stay).
    int LoadValues(CSerializer* pSerializer, int nVersion) { return ReadValues(pSerializer, nVersion, true); }
    // Reads the record as LoadValues does and changes no global: 0 when LoadValues would fail.
    int CheckValues(CSerializer* pSerializer, int nVersion)
    {
        return ReadValues(pSerializer, nVersion, false);
    }

private:
    int ReadValues(CSerializer* pSerializer, int nVersion, bool bApply);
};
