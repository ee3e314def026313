// A script loop of 1,000 passes (the language has no loop statement: a script of 100 passes written out
// runs 10 times): each pass reads and writes a global, draws a random number, computes and branches.
// Items are the command calls made, so the rate is commands per second.
#include "engine/game/Game.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"
#include "engine/world/GlobalTable.h"

#include "bench/BenchDataFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int kPasses = 1000;
constexpr int kPassesPerScript = 100;
constexpr int kCommandsPerPass = 3;

const char kPass[] = "n = getglobal(\"mine_count\") + 1;\n"
                     "if (n % 2 == 0) { total += n * 3 - 1; } else { total -= (n / 2); }\n"
                     "setglobal(\"mine_count\", n + random(2));\n";

void BM_ScriptRunLoop(benchmark::State& state)
{
    BenchDataFolder folder;
    CGame game;
    game.Init(kDeviceKindEditor);
    CGlobal* pGlobal = new CGlobal;
    pGlobal->GetId().SetName("mine_count");
    game.m_globals.Add(pGlobal);

    std::string script = "total = 0;\n";
    for (int i = 0; i < kPassesPerScript; ++i)
        script += kPass;
    CScriptEngine& engine = game.m_ScriptEngine;
    if (engine.Compile(script.c_str()) != kScriptErrorNone)
    {
        state.SkipWithError("the script does not compile");
        return;
    }
    int nSize = 0;
    uint8_t* pBlock = engine.EmitCode(nSize);
    if (pBlock == nullptr)
    {
        state.SkipWithError("the script is too large");
        return;
    }
    const std::vector<uint8_t> code(pBlock, pBlock + nSize);
    std::free(pBlock);

    for (auto _ : state)
    {
        pGlobal->m_Value.SetInt(0);
        for (int nRun = 0; nRun < kPasses / kPassesPerScript; ++nRun)
        {
            if (!engine.RunCode(code.data(), static_cast<int>(code.size())))
            {
                state.SkipWithError("the script stopped with an error");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kPasses * kCommandsPerPass);
}

} // namespace

BENCHMARK(BM_ScriptRunLoop)->Unit(benchmark::kMillisecond);
