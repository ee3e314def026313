/*
 * Keeps scripts as blocks of byte code and copies, stores, runs or turns them back into source. A
 * script owns its block, and the pointer and size change together. Running uses the game's own
 * engine, whereas rebuilding source uses the editor's, so showing a script does not disturb one in
 * progress.
 */
#include "engine/world/ScriptTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/script/EditorScripts.h"

#include <cstdlib>

CScript::~CScript()
{
    std::free(m_pCode);
}

void CScript::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer->Tag(kScriptTag) || !pSerializer->Object(m_Id))
        return;
    // Below kVersionScriptKind the record has no kind, and m_nKind keeps its value,
    // kScriptKindMapObject in a new script.
    if (nVersion >= kVersionScriptKind && !pSerializer->Byte(m_nKind))
        return;
    if (bWriting)
    {
        pSerializer->Block(m_pCode, m_nCodeSize);
        return;
    }
    // Read into locals so that a failed read leaves the old code and its size in place; the old
    // block is freed only once the new one has arrived.
    uint8_t* pCode = nullptr;
    uint16_t nSize = 0;
    if (!pSerializer->Block(pCode, nSize))
        return;
    std::free(m_pCode);
    m_pCode = pCode;
    m_nCodeSize = pCode ? nSize : 0;
}

void CScript::CopyFrom(const CScript& other)
{
    m_Id.CopyFrom(other.m_Id);
    SetCode(other.m_pCode, other.m_nCodeSize);
    m_nKind = other.m_nKind;
}

CScript* CScript::Clone() const
{
    CScript* pCopy = new CScript;
    pCopy->CopyFrom(*this);
    return pCopy;
}

char* CScript::Decompile(CGame* pGame) const
{
    if (m_pCode == nullptr || pGame == nullptr)
        return nullptr;
    // Play's engine may be inside a script that waits on the dialog that shows this one.
    CScriptEngine& engine = EditorScripts(pGame).Engine();
    // Loading replaces what the editor's engine held, and RebuildSource then works from that
    // loaded code.
    if (engine.LoadCode(m_pCode, m_nCodeSize) != kScriptErrorNone)
        return nullptr;
    return engine.RebuildSource();
}

// The copy is made before the old block is freed, so pCode may point into this script's own code.
void CScript::SetCode(const uint8_t* pCode, uint16_t nSize)
{
    uint8_t* pCopy = nullptr;
    if (pCode && nSize)
    {
        pCopy = static_cast<uint8_t*>(std::malloc(nSize));
        MemCopy(pCopy, pCode, nSize);
    }
    std::free(m_pCode);
    m_pCode = pCopy;
    m_nCodeSize = pCopy ? nSize : 0;
}

void CScriptTable::MakeUniqueId(CGameString& id) const
{
    // The id is both input and output, so its text is copied first; otherwise the base would
    // change while the result is written into it.
    const CGameString base(id);
    MakeUniqueRecordId(m_list, base.GetString(), id);
}

int CScriptTable::RunScript(const char* pId)
{
    const CScript* pScript = FindById(pId);
    if (pScript == nullptr)
        return -1;
    // Reached only when the id exists, which keeps 0 (nothing ran or the run failed) apart from -1
    // (no such script).
    if (pScript->GetCode() == nullptr || GetOwner() == nullptr)
        return 0;
    return GetOwner()->m_ScriptEngine.RunCode(pScript->GetCode(), pScript->GetCodeSize()) ? 1 : 0;
}
