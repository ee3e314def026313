/*
 * Gives editor tests a world with scripts in it and short ways to compile them and read them back.
 * AddScript compiles a source with the game's own engine and puts the script into the game's
 * table. Tests then compare CodeOf with a fresh CompileCode, and read labels and enabled states by
 * control id.
 */
#pragma once
#include "engine/game/Game.h"
#include "engine/script/ScriptEngine.h"
#include "engine/world/ScriptTable.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/support/ScriptFixtures.h"

#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace script_testing
{

using testing_support::Ctl;
using Code = std::vector<uint8_t>;

constexpr const char* kSource = "// opens the gate\nsetglobal(\"gate\", 1); // at once\n";

// The editor with a new world and scripts compiled by the game's engine.
class ScriptFixture : public worldfiles_testing::MyWorldFixture
{
protected:
    CScriptEngine& Engine() { return game()->m_ScriptEngine; }

    Code CompileCode(const char* pSource) { return testing_support::CompileScript(Engine(), pSource); }

    // A script of the table with the source's code.
    CScript* AddScript(const char* pId, uint8_t nKind, const char* pSource)
    {
        CScript* pScript = new CScript;
        pScript->GetId().SetName(pId);
        pScript->m_nKind = nKind;
        if (pSource)
        {
            const Code code = CompileCode(pSource);
            // The size is passed in 16 bits, so the code must stay within 65535 bytes: 65540 would
            // become 4.
            pScript->SetCode(code.data(), static_cast<uint16_t>(code.size()));
        }
        game()->m_scripts.Add(pScript);
        return pScript;
    }

    static Code CodeOf(const CScript& script)
    {
        // A script without code gives an empty vector, so no pointer arithmetic is done on null.
        return script.GetCode() ? Code(script.GetCode(), script.GetCode() + script.GetCodeSize()) : Code();
    }

    static std::string Static(const QWidget* pDialog, int nId)
    {
        return Ctl<QLabel>(pDialog, nId)->text().toStdString();
    }

    static bool Enabled(const QWidget* pDialog, int nId) { return Ctl<QWidget>(pDialog, nId)->isEnabled(); }
};

} // namespace script_testing
