// The byte code of a script record as the editor shows it: loaded by the game's script engine, then its
// source rebuilt.
#include "engine/game/Game.h"
#include "engine/world/ScriptTable.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>

VELMORAN_FUZZ_TARGET(script_bytecode, fuzz::DemoScriptByteCode)
{
    CGame& game = fuzz::KitGame();
    // A record's block holds at most 0xFFFF bytes.
    CScript script;
    script.SetCode(pData, static_cast<uint16_t>(std::min<size_t>(nSize, 0xFFFF)));
    std::free(script.Decompile(&game));
    // The engine lets go of the block that goes with the script.
    game.m_ScriptEngine.Reset();
}
