#pragma once
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptEngine.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support
{

// An engine with the full command table and no host: only global commands may be called, and no name is
// an object.
inline void InitScriptEngine(CScriptEngine& engine)
{
    engine.Init(nullptr);
    for (int i = 0; i < kScriptCommandCount; ++i)
    {
        const SScriptCommandRow* pRow = GetScriptCommandRow(i);
        engine.RegisterCommand(pRow->m_nId, pRow->m_pName, pRow->m_nArgCount, pRow->m_pArgText,
                               pRow->m_nTargetMask);
    }
}

// The byte code of a script; empty when it does not compile or the block is too large.
inline std::vector<uint8_t> CompileScript(CScriptEngine& engine, const char* pText)
{
    if (engine.Compile(pText) != kScriptErrorNone)
        return {};
    int nSize = 0;
    uint8_t* pBlock = engine.EmitCode(nSize);
    std::vector<uint8_t> code(pBlock, pBlock + nSize);
    std::free(pBlock);
    return code;
}

// The source rebuilt from a block; "<no source>" when the block does not load.
inline std::string RebuildScript(CScriptEngine& engine, const std::vector<uint8_t>& code)
{
    if (engine.LoadCode(code.data(), static_cast<int>(code.size())) != kScriptErrorNone)
        return "<no source>";
    char* pSource = engine.RebuildSource();
    std::string source = pSource != nullptr ? pSource : "<no source>";
    std::free(pSource);
    return source;
}

} // namespace testing_support
