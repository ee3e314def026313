/*
 * Compiles script source to code, rebuilds text from that code and compares the two. Some cases
 * demand the typed text back exactly. Others let it change, and there the shown text must compile
 * to the same bytes again, so that showing a script and compiling what was shown does not alter
 * it. The last test takes the same path through a game's engine and a script record.
 */
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/script/ScriptEngine.h"
#include "engine/world/ScriptTable.h"

#include "tests/support/DebugHalts.h"
#include "tests/support/ScriptFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::CompileScript;
using testing_support::InitScriptEngine;
using testing_support::RebuildScript;

namespace
{

class ScriptSource : public ::testing::Test
{
protected:
    void SetUp() override { InitScriptEngine(m_engine); }

    // A failed compile arrives as an empty block. Turning it into a text with the error code makes
    // the caller's comparison fail with the reason in view.
    std::string RoundTrip(const char* pSource)
    {
        const std::vector<uint8_t> code = CompileScript(m_engine, pSource);
        if (code.empty())
            return "<compile error " + std::to_string(m_engine.GetErrorCode()) + ">";
        return RebuildScript(m_engine, code);
    }

    CScriptEngine m_engine;
};

TEST_F(ScriptSource, LayoutAndCommentsComeBackCharacterForCharacter)
{
    const char* scripts[] = {
        "setglobal(\"n\", 5);\n",
        "// opens the gate\nif (getglobal(\"gate\") == 1)\n{\n\tmessage(\"Open!\");   // loud\n\n\n}\n"
        "else\n{\n  \t  x = x + 1;\n}\n",
        "\n\n\t\t\n",
        "a = 3; // trailing comment without a line break",
        "x=y*(2+z)%7;\r\ny = !x && (z || 0);\n",
        "return;\n",
    };
    for (const char* pScript : scripts)
        EXPECT_EQ(RoundTrip(pScript), pScript);
}

// The escapes \n and \r are stored as the same character, so both come back as \n, while \p is
// stored as a line feed and comes back as a real line break inside the quotes. Leading zeros, the
// quote style and the case of keywords and commands are not stored. An unknown escape such as \g
// stays as typed.
TEST_F(ScriptSource, NormalisesWhatTheCodeCannotKeep)
{
    struct Case
    {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"IF (x) RETURN;", "if (x) return;"},
        {"SetGlobal(\"a\", 1);", "setglobal(\"a\", 1);"},
        {"x = 'single';", "x = \"single\";"},
        {"x = \"a\\nb\\rc\";", "x = \"a\\nb\\nc\";"},
        {"x = \"a\\pb\";", "x = \"a\nb\";"},
        {"x = 007 + 0;", "x = 7 + 0;"},
        {"x=-5;", "x=-5;"},
        {"x=(-300);", "x=(-300);"},
        {"x = \"tab\\g\";", "x = \"tab\\g\";"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTrip(c.typed), c.shown) << c.typed;
}

TEST_F(ScriptSource, TextHoldingADoubleQuoteComesBackInSingleQuotes)
{
    const char* pTyped = "message('She said \"hi\".');\n";
    const std::vector<uint8_t> code = CompileScript(m_engine, pTyped);
    const std::string shown = RebuildScript(m_engine, code);
    EXPECT_EQ(shown, pTyped);
    // Inside double quotes this text would end just before hi, so only the single-quoted form can
    // compile back to the same block.
    EXPECT_EQ(CompileScript(m_engine, shown.c_str()), code);
}

TEST_F(ScriptSource, ShownTextCompilesToTheSameCode)
{
    const char* scripts[] = {
        "x = \"a\\pb\\nc\";\ny = 1;\n",
        "IF (x == 1) { SETGLOBAL('k',-0); }\n",
        "x=-128;y=-32768;z=-2147483648;\n",
    };
    for (const char* pScript : scripts)
    {
        const std::vector<uint8_t> code = CompileScript(m_engine, pScript);
        ASSERT_FALSE(code.empty()) << pScript;
        const std::string shown = RebuildScript(m_engine, code);
        EXPECT_EQ(CompileScript(m_engine, shown.c_str()), code) << pScript;
    }
}

// 4294967295 wraps to -1. Directly after the equals sign a minus is folded into the number, so
// x=-1 gives the same code; after a blank it would be an operator, so the typed digits come back
// instead.
TEST_F(ScriptSource, NumbersComeBackAsTheyMustBeTypedToGiveTheSameTokens)
{
    struct Case
    {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        // Typed past the 32-bit range: the wrapped value's digits, never a minus that would be an operator.
        {"x = 2147483648;", "x = 2147483648;"},
        {"x = 4294967295;", "x = 4294967295;"},
        {"x=4294967168;", "x=4294967168;"},
        {"x=4294967295;", "x=-1;"},
        // A lone minus reads as 0; after a number it must stay a minus.
        {"x = (5-);", "x = (5-);"},
        {"x = (-);", "x = (0);"},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> code = CompileScript(m_engine, c.typed);
        ASSERT_FALSE(code.empty()) << c.typed;
        const std::string shown = RebuildScript(m_engine, code);
        EXPECT_EQ(shown, c.shown) << c.typed;
        EXPECT_EQ(CompileScript(m_engine, shown.c_str()), code) << c.typed;
    }
}

TEST_F(ScriptSource, NothingAttachedGivesNoText)
{
    // After a reset the engine holds no code to rebuild from, which it answers with null and one
    // debug halt.
    m_engine.Reset();
    EXPECT_EQ(m_engine.RebuildSource(), nullptr);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(ScriptSource, TextLongerThanTheOldBufferIsWhole)
{
    // One long layout text used many times: the code stays small, the text grows past 64,000 characters.
    const std::string layout(500, '\n');
    // 200 pieces of 4 + 500 characters make 100,800.
    std::string script;
    for (int i = 0; i < 200; ++i)
        script += "x=1;" + layout;
    EXPECT_EQ(RoundTrip(script.c_str()), script);
}

TEST(ScriptRecord, ShowsItsSourceThroughTheGamesEngine)
{
    CGame game;
    game.Init(kDeviceKindEditor);
    const char* pSource = "if (getglobal(\"n\") == 2)\n\tmessage(\"two\"); // said once\n";
    ASSERT_EQ(game.m_ScriptEngine.Compile(pSource), kScriptErrorNone);
    int nSize = 0;
    uint8_t* pCode = game.m_ScriptEngine.EmitCode(nSize);
    ASSERT_NE(pCode, nullptr);

    CScript script;
    EXPECT_EQ(script.Decompile(&game), nullptr);
    script.SetCode(pCode, static_cast<uint16_t>(nSize));
    char* pShown = script.Decompile(&game);
    ASSERT_NE(pShown, nullptr);
    EXPECT_STREQ(pShown, pSource);
    std::free(pShown);

    // A damaged block shows nothing.
    pCode[nSize - 1] = 'x';
    script.SetCode(pCode, static_cast<uint16_t>(nSize));
    EXPECT_EQ(script.Decompile(&game), nullptr);
    std::free(pCode);
}

} // namespace
