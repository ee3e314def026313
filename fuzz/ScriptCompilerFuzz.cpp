// Script source as the designer types it in the editor: compiled against the demo world, its byte code
// emitted, loaded and its source rebuilt. The rebuilt source, which the editor shows the next time, must
// compile to the same byte code again.
#include "engine/game/Game.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
using CodeBlock = std::unique_ptr<uint8_t, FreeDeleter>;
using SourceText = std::unique_ptr<char, FreeDeleter>;

std::vector<fuzz::Bytes> DemoSources()
{
    std::vector<fuzz::Bytes> seeds;
    for (const std::string& source : fuzz::DemoScriptSources())
        seeds.emplace_back(source.begin(), source.end());
    return seeds;
}

// The byte code of the source; empty when it does not compile or passes the size limit.
fuzz::Bytes Compile(CScriptEngine& engine, const char* pSource)
{
    if (engine.Compile(pSource) != kScriptErrorNone)
        return {};
    int nSize = 0;
    const CodeBlock pCode(engine.EmitCode(nSize));
    return pCode ? fuzz::Bytes(pCode.get(), pCode.get() + nSize) : fuzz::Bytes();
}

} // namespace

VELMORAN_FUZZ_TARGET(script_compiler, DemoSources)
{
    // Compiling changes nothing of the worlds.
    CGame& game = fuzz::KitGameWithWorlds(true);
    game.m_ScriptHost.ResetContext(kScriptModeMainGame);
    CScriptEngine& engine = game.m_ScriptEngine;
    // The editor's text ends at its first NUL.
    const std::string source(reinterpret_cast<const char*>(pData), nSize);
    const fuzz::Bytes code = Compile(engine, source.c_str());
    if (code.empty() || engine.LoadCode(code.data(), static_cast<int>(code.size())) != kScriptErrorNone)
    {
        engine.Reset();
        return;
    }
    const SourceText pRebuilt(engine.RebuildSource());
    const fuzz::Bytes again = pRebuilt ? Compile(engine, pRebuilt.get()) : fuzz::Bytes();
    engine.Reset();
    if (again != code)
    {
        std::fprintf(stderr,
                     "script_compiler: the rebuilt source does not compile to the same byte code\n"
                     "--- source\n%s\n--- rebuilt\n%s\n",
                     source.c_str(), pRebuilt ? pRebuilt.get() : "<none>");
        std::abort();
    }
}
