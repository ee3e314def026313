// Compiling a 100 KB script, and emitting and rebuilding the source of a script that fits one block.
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptEngine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{

// One piece of a designer's script: a comment, a condition, calls, texts, arithmetic and indentation.
std::string ScriptPiece(int nIndex)
{
    // The number goes into the comment, the name of the gate's global and the variable, so pieces
    // differ: piece 3 uses gate_3 and count_3, while "visits" is common to all.
    const std::string n = std::to_string(nIndex);
    return "// Guard " + n +
           ": the gate stays shut until the lever is pulled\n"
           "if (getglobal(\"gate_" +
           n +
           "\") == 1)\n"
           "{\n"
           "\tmessage(\"The gate is open.\");\n"
           "\tsetglobal(\"visits\", getglobal(\"visits\") + 1);\n"
           "}\n"
           "else\n"
           "{\n"
           "\tcount_" +
           n + " = random(6) * 2 - (3 + count_" + n +
           ") % 7;\n"
           "}\n\n";
}

std::string MakeScript(size_t nBytes)
{
    std::string script;
    // Adds whole pieces until the size is reached, so the script never ends inside a statement and
    // overshoots by less than one piece.
    for (int i = 0; script.size() < nBytes; ++i)
        script += ScriptPiece(i);
    return script;
}

void InitEngine(CScriptEngine& engine)
{
    // No game is passed: the scripts here are compiled, emitted and rebuilt, but never run.
    engine.Init(nullptr);
    // Commands are registered from the shared table before compiling, so that calls such as
    // getglobal and message are known by name.
    for (int i = 0; i < kScriptCommandCount; ++i)
    {
        const SScriptCommandRow* pRow = GetScriptCommandRow(i);
        engine.RegisterCommand(pRow->m_nId, pRow->m_pName, pRow->m_nArgCount, pRow->m_pArgText,
                               pRow->m_nTargetMask);
    }
}

void BM_CompileScript100KB(benchmark::State& state)
{
    const std::string script = MakeScript(100 * 1024);
    CScriptEngine engine;
    InitEngine(engine);
    for (auto _ : state)
    {
        if (engine.Compile(script.c_str()) != kScriptErrorNone)
        {
            state.SkipWithError(engine.GetErrorString());
            break;
        }
        benchmark::DoNotOptimize(engine.GetTokenCount());
    }
    // Uses the script's real length, which can be a little over the 100 KB asked for.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}
BENCHMARK(BM_CompileScript100KB)->Unit(benchmark::kMillisecond);

void BM_EmitAndRebuild40KB(benchmark::State& state)
{
    const std::string script = MakeScript(40 * 1024);
    CScriptEngine engine;
    InitEngine(engine);
    if (engine.Compile(script.c_str()) != kScriptErrorNone)
    {
        state.SkipWithError(engine.GetErrorString());
        return;
    }
    // A second engine takes the emitted code, so loading it leaves the first engine's compiled
    // script in place for the next EmitCode.
    CScriptEngine reader;
    InitEngine(reader);
    for (auto _ : state)
    {
        int nSize = 0;
        uint8_t* pCode = engine.EmitCode(nSize);
        // A null result means the code does not fit one block, which is why this script is 40 KB
        // and not 100.
        if (pCode == nullptr)
        {
            state.SkipWithError("the script does not fit one block");
            break;
        }
        reader.LoadCode(pCode, nSize);
        char* pSource = reader.RebuildSource();
        benchmark::DoNotOptimize(pSource);
        // Both buffers are the caller's to release with free. The code goes last, after the reader
        // has rebuilt the source from it.
        std::free(pSource);
        std::free(pCode);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}
BENCHMARK(BM_EmitAndRebuild40KB)->Unit(benchmark::kMillisecond);

} // namespace
