/*
 * Checks the compiler from source text to tokens and error reports, first on a bare engine, then
 * inside a game with a world. Most tests compile a short script and compare the error code and
 * line, or the token list that Compile leaves in the engine. A generator of random scripts adds a
 * round trip from text to code, back to text and to code again. The world tests cover what depends
 * on the game: which names are objects, which commands an object accepts, and how the context
 * entity changes plain calls.
 */
#include "engine/game/Game.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"

#include "tests/support/RecordingPlayer.h"
#include "tests/support/ScriptFixtures.h"
#include "tests/support/WorldFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using testing_support::CompileScript;
using testing_support::InitScriptEngine;
using testing_support::RebuildScript;

namespace
{

class ScriptCompiler : public ::testing::Test
{
protected:
    void SetUp() override { InitScriptEngine(m_engine); }

    // The tokens after compiling, layout left out: the code, then "'text'" or "=value" where it has one.
    std::string Tokens() const
    {
        // Names and texts appear as their code alone, such as 8 and 33; only numbers add a value.
        // The list comes straight from the compiler, so blanks and layout are still in it and are
        // dropped by class.
        std::string out;
        for (int i = 0; i < m_engine.GetTokenCount(); ++i)
        {
            const CScriptToken* pToken = m_engine.GetToken(i);
            if (pToken->m_nClass == kClassBlank || pToken->m_nClass == kClassLayout)
                continue;
            out += (out.empty() ? "" : " ") + std::to_string(pToken->m_nCode);
            if (pToken->m_nClass == kClassConstant && pToken->m_nCode != kTokenText)
                out += "=" + std::to_string(pToken->m_nValue);
        }
        return out;
    }

    CScriptEngine m_engine;
};

struct CompileCase
{
    const char* script;
    int nCode;
    int nLine;
};

void ExpectCompiles(CScriptEngine& engine, const CompileCase& c)
{
    EXPECT_EQ(engine.Compile(c.script), c.nCode) << c.script;
    EXPECT_EQ(engine.GetErrorCode(), c.nCode) << c.script;
    EXPECT_EQ(engine.GetErrorLine(), c.nLine) << c.script;
    // Holds only for errors that show their fixed text. An argument count error appends the
    // expected arguments, so such cases need a check of their own.
    EXPECT_STREQ(engine.GetErrorString(), engine.GetErrorText(c.nCode)) << c.script;
}

TEST_F(ScriptCompiler, AcceptsAndRefusesWhatThePassesSay)
{
    const CompileCase cases[] = {
        // Negative constants fold only directly after "=", "(" or ",".
        {"x =-5;", 0, 0},
        {"x = -5;", kScriptErrorInvalidToken, 0},
        {"x = random(-6);", 0, 0},
        {"if (x == (-1)) return;", 0, 0},
        {"if (x ==-1) return;", kScriptErrorInvalidToken, 0},
        {"x = 1 +-1;", kScriptErrorInvalidToken, 0},
        // A blank before "(" makes a variable followed by a grouping.
        {"x = random (6);", 0, 0},
        // Statements, keywords and expressions.
        {"if (x) { y = 1; } else y = 2;\nreturn;", 0, 0},
        {"return(1);", 0, 0},
        {"x = !y && !(z || 1);", 0, 0},
        {"x = \"a\" \"b\";", 0, 0},
        {"x \"a\";", kScriptErrorInvalidToken, 0},
        {"x = y\nz;", kScriptErrorInvalidToken, 1},
        {"else{ x = 1; }", kScriptErrorInvalidToken, 0},
        {"x = 1 + * 2;", kScriptErrorInvalidToken, 0},
        {"\n(x);", kScriptErrorInvalidToken, 1},
        {"x = 1,;", kScriptErrorInvalidToken, 0},
        {"  \n\t\n", 0, 0},
        {"", 0, 0},
        // A name at the very end has no token after it.
        {"x = 1;\ny", kScriptErrorUnexpectedEnd, 1},
        {"x = 1;\nreturn", kScriptErrorUnexpectedEnd, 1},
        // Objects: no name is an object without a host.
        {"x.open();", kScriptErrorNotAnObject, 0},
        {"x = 1;\n.", kScriptErrorNotAnObject, 1},
        {"(1).open();", kScriptErrorNotAnObject, 0},
        // Calls.
        {"SetGlobal(\"a\", 1);", 0, 0},
        {"open();", kScriptErrorInvalidMethod, 0},
        {"nosuchcommand(1);", kScriptErrorInvalidMethod, 0},
        {"x = random(6", kScriptErrorInvalidMethod, 0},
        {"gofirst((x));", 0, 0},
        {"gofirst(!x);", 0, 0},
        // Blocks: only the total counts.
        {"{ }} {", 0, 0},
        {"\n{\n{\n}", kScriptErrorUnenclosedBlock, 1},
        {"{{}", kScriptErrorUnenclosedBlock, 0},
        {"{\n}\n}\n", kScriptErrorInvalidCloseBlock, 2},
        // Lexical errors.
        {"x = 1;\ny = @;", kScriptErrorInvalidToken, 1},
        {"x = \"open;\n", kScriptErrorEndOfString, 0},
    };
    for (const CompileCase& c : cases)
        ExpectCompiles(m_engine, c);
}

// A minus followed by a blank stays an operator (83), and the chain keeps its source order.
// Directly after "=", "(" or "," the minus and the number become one constant. -32768 takes code
// 32 although two bytes could hold it.
TEST_F(ScriptCompiler, SubtractionAndDivisionChainsKeepTheirTokens)
{
    ASSERT_EQ(m_engine.Compile("x = 10 - 2 - 3;"), 0);
    EXPECT_EQ(Tokens(), "8 81 30=10 83 30=2 83 30=3 3");
    ASSERT_EQ(m_engine.Compile("x =-128;y=(-32768);z=f,-70000;"), kScriptErrorNone);
    EXPECT_EQ(Tokens(), "8 81 31=-128 3 8 81 60 32=-32768 61 3 8 81 8 11 32=-70000 3");
}

TEST_F(ScriptCompiler, TooLongForTheTokenListIsAnErrorAtItsLine)
{
    // Seven tokens a line, blanks and line break included: the list of 65,535 fills in line 9,362.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "x = 1;\n";
    EXPECT_EQ(m_engine.Compile(text.c_str()), kScriptErrorInvalidToken);
    EXPECT_EQ(m_engine.GetErrorLine(), 65535 / 7);
}

// A command name directly before "(" becomes the command's id, here 101 and 188, in any case of
// letters. With a blank between them the same name stays a variable (8) followed by a grouping.
TEST_F(ScriptCompiler, CallsBecomeCommandTokensWhatEverTheirCase)
{
    ASSERT_EQ(m_engine.Compile("SETGLOBAL(\"a\", RANDOM(6));\nx = random (6);"), 0);
    EXPECT_EQ(Tokens(), "101 60 33 11 188 60 30=6 61 61 3 8 81 8 60 30=6 61 3");
}

TEST_F(ScriptCompiler, WrongArgumentCountNamesTheExpectedArguments)
{
    EXPECT_EQ(m_engine.Compile("x = 1;\nsetglobal(\"n\"\n);"), kScriptErrorArgumentCount);
    EXPECT_STREQ(m_engine.GetErrorString(), "Invalid number of arguments.\nsetglobal(globalid,value (int))");
    EXPECT_EQ(m_engine.GetErrorLine(), 2);

    struct Case
    {
        const char* script;
        const char* text;
    };
    // An argument that starts with "(" or "!" adds nothing to the count here: random((6)) and
    // random(!x) fail as if they were empty, and for the same reason gofirst((x)) compiles in the
    // cases above. In the nested call it is the inner random, with two arguments, that is refused.
    const Case cases[] = {
        {"setglobal(\"a\", 1, 2);", "setglobal(globalid,value (int))"},
        {"random((6));", "random(max (returns 0..max-1))"},
        {"random(!x);", "random(max (returns 0..max-1))"},
        {"random();", "random(max (returns 0..max-1))"},
        {"gofirst(1);", "gofirst()"},
        {"x = random(random(1, 2));", "random(max (returns 0..max-1))"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_engine.Compile(c.script), kScriptErrorArgumentCount) << c.script;
        EXPECT_EQ(m_engine.GetErrorString(), "Invalid number of arguments.\n" + std::string(c.text))
            << c.script;
    }
}

// Random scripts: mostly well-formed statements with every kind of layout, comment, text and number, some
// with a piece put in or cut out, and now and then any bytes.
class CRandomScript
{
public:
    explicit CRandomScript(uint32_t nSeed) : m_random(nSeed) {}

    std::string Next()
    {
        std::string script;
        if (Chance(8))
        {
            const int nLength = Pick(200);
            // The bytes run from 1 to 255. A 0 is left out because the script is passed on as a C
            // string and would end there.
            for (int i = 0; i < nLength; ++i)
                script += static_cast<char>(1 + Pick(255));
            return script;
        }
        const int nStatements = 1 + Pick(6);
        for (int i = 0; i < nStatements; ++i)
            script += Layout() + Statement(0) + Layout();
        if (Chance(3))
        {
            static const char* const pieces[] = {"(",  ")", "{",    "}", ";", ",", ".",  "=",  "-",  "!",
                                                 "\"", "'", "else", "x", "5", "@", "//", "-)", "==-"};
            // The position may equal the length, where insert appends and erase removes nothing.
            // Erase takes up to three characters.
            const size_t nAt = static_cast<size_t>(Pick(static_cast<int>(script.size()) + 1));
            if (Chance(2))
                script.insert(nAt, pieces[Pick(sizeof(pieces) / sizeof(pieces[0]))]);
            else
                script.erase(nAt, static_cast<size_t>(Pick(4)));
        }
        return script;
    }

private:
    // n must be above 0, as a remainder by 0 is undefined. The result lies in 0..n-1, so Chance(n)
    // is true about once in n calls.
    int Pick(int n) { return static_cast<int>(m_random() % static_cast<uint32_t>(n)); }
    bool Chance(int n) { return Pick(n) == 0; }

    std::string Layout()
    {
        // Repeated entries set the odds: three of the fourteen are empty. " // end" has no line
        // break, so whatever follows it on the line becomes part of the comment.
        static const char* const layouts[] = {"",        "",      "",       " ",
                                              " ",       "  ",    "\t",     "\n",
                                              "\n\t",    "\r\n",  "\n\n  ", "// note: \"quoted\" {\n",
                                              " // end", "\t\t\n"};
        return layouts[Pick(sizeof(layouts) / sizeof(layouts[0]))];
    }

    std::string Name()
    {
        // "elsewhere" and "returned" begin with a keyword and "IF" is one in capitals, which tests
        // where the compiler ends and compares a word.
        static const char* const names[] = {"x", "y", "Count_2", "IF", "elsewhere", "returned", "a1"};
        return names[Pick(sizeof(names) / sizeof(names[0]))];
    }

    std::string Text()
    {
        // The lone backslash can land right before the closing quote. The byte 0xE9 is negative
        // where char is signed, so it tests code that uses characters as numbers.
        static const char* const parts[] = {"a",  "Hello", " ",  "\\p",   "\\n", "\\r",  "\\g",
                                            "\t", "\n",    "\r", "%AAN%", "\\",  "\xE9", "//"};
        const char cQuote = Chance(3) ? '\'' : '"';
        std::string text(1, cQuote);
        const int nParts = Pick(5);
        for (int i = 0; i < nParts; ++i)
            text += parts[Pick(sizeof(parts) / sizeof(parts[0]))];
        // Adds the quote of the other kind, which must not end the text.
        if (Chance(4))
            text += cQuote == '"' ? '\'' : '"';
        return text + cQuote;
    }

    std::string Number()
    {
        // Most values sit on both sides of a limit: 127 and 128, 32767 and 32768, and 2147483648,
        // which is one more than a signed 32-bit integer holds.
        static const char* const numbers[] = {"0",     "7",     "007",   "127",        "128",       "200",
                                              "32767", "32768", "70000", "2147483647", "2147483648"};
        return numbers[Pick(sizeof(numbers) / sizeof(numbers[0]))];
    }

    std::string Term(int nDepth)
    {
        // Beyond depth 3 only the first three cases are left. They call neither Term nor
        // Expression, so the recursion ends.
        switch (nDepth > 3 ? Pick(3) : Pick(8))
        {
        case 0:
            return Number();
        case 1:
            return Name();
        case 2:
            return Text() + (Chance(4) ? Layout() + Text() : "");
        case 3:
            return "(" + Expression(nDepth + 1) + ")";
        case 4:
            return "random(" + Expression(nDepth + 1) + ")";
        case 5:
            return "!" + Term(nDepth + 1);
        case 6:
            // Puts the minus directly after "(", one of the places where it joins the number.
            return "(-" + Number() + ")";
        default:
            return "getglobal(" + Text() + ")";
        }
    }

    std::string Expression(int nDepth)
    {
        static const char* const operators[] = {"+",  "-", "*",  "/",  "%",  "==", "!=", "<",
                                                "<=", ">", ">=", "&&", "||", "&",  "|"};
        std::string expression = Term(nDepth);
        // Goes on with a chance of one half, which gives two terms on average. The depth is passed
        // unchanged because the terms stand side by side and are not nested.
        while (Chance(2))
        {
            const std::string space = Chance(2) ? " " : "";
            expression +=
                space + operators[Pick(sizeof(operators) / sizeof(operators[0]))] + space + Term(nDepth);
        }
        return expression;
    }

    std::string Statement(int nDepth)
    {
        // Beyond depth 2 only the four statements that contain no other statement are left. Below
        // that, 5 and 6 both reach the default, so a block is twice as likely as an "if".
        switch (nDepth > 2 ? Pick(4) : Pick(7))
        {
        case 0:
            // The negative number follows the operator without a blank, so the minus can join it;
            // an expression always gets a blank in front.
            return Name() + Layout() + (Chance(2) ? "=" : "+=") +
                   (Chance(3) ? "-" + Number() : " " + Expression(0)) + ";";
        case 1:
            return "setglobal(" + Text() + "," + Layout() + Expression(0) + ");";
        case 2:
            return Chance(2) ? "return;" : "Return(" + Expression(0) + ");";
        case 3:
            return "gofirst();";
        case 4:
            // The line feed before "else" ends a comment that the layout may have opened and that
            // would otherwise swallow the "else".
            return "if (" + Expression(0) + ")" + Layout() + Statement(nDepth + 1) +
                   (Chance(2) ? Layout() + "\nelse " + Statement(nDepth + 1) : "");
        default:
        {
            std::string block = "{" + Layout();
            const int nInner = Pick(4);
            for (int i = 0; i < nInner; ++i)
                block += Statement(nDepth + 1) + Layout();
            return block + "}";
        }
        }
    }

    std::mt19937 m_random;
};

TEST_F(ScriptCompiler, RandomTextNeverHangsAndWhatCompilesRebuildsToTheSameCode)
{
    CRandomScript scripts(20261214);
    int nCompiled = 0;
    for (int nRound = 0; nRound < 3000; ++nRound)
    {
        const std::string script = scripts.Next();
        const std::vector<uint8_t> code = CompileScript(m_engine, script.c_str());
        // An empty result stands for a script that did not compile. Such a round shows only that
        // the compiler came back.
        if (code.empty())
            continue;
        ++nCompiled;
        const std::string shown = RebuildScript(m_engine, code);
        // Compares code and not text, because the rebuilt text may be spelled differently: "007"
        // is stored as the value 7, so its zeros cannot come back.
        ASSERT_EQ(CompileScript(m_engine, shown.c_str()), code) << "typed:\n"
                                                                << script << "\nshown:\n"
                                                                << shown;
    }
    // Keeps the test from passing when nearly all scripts are refused and the round trip is hardly
    // tried.
    EXPECT_GT(nCompiled, 500);
}

// The test world's game: its engine and host, with the world current.
class ScriptCompilerWithWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        testing_support::AddTestRecordTypes(m_game);
        m_game.m_pCurrentWorld = testing_support::BuildTestWorld(m_game);
        // A fatal failure in SetUp keeps the test body from running, so the tests use the world
        // without checking it again.
        ASSERT_NE(m_game.m_pCurrentWorld, nullptr);
    }

    CGame m_game;
    // These references name parts of m_game and therefore stand after it: members are initialized
    // in the order of their declaration.
    CScriptEngine& m_engine = m_game.m_ScriptEngine;
    CScriptHost& m_host = m_game.m_ScriptHost;
};

TEST_F(ScriptCompilerWithWorld, ObjectCallsCheckTheObjectAndItsCommands)
{
    const CompileCase cases[] = {
        {"mine_door1.open();", 0, 0},
        {"mine_door1.open ();", 0, 0},
        {"mine_door1.random(6);", 0, 0},
        {"x = (mine_door1);", 0, 0},
        {"x = mine_door1;", kScriptErrorInvalidToken, 0},
        {"mine_door1.addxp(5);", kScriptErrorInvalidMethod, 0},
        {"mine_door1.open;", kScriptErrorNoProperties, 0},
        {"mine_door1.mine_lever1.open();", kScriptErrorNotAnObject, 0},
        {"nobody.open();", kScriptErrorNotAnObject, 0},
        {"mine_door1.\nopen", kScriptErrorNotAnObject, 1},
        {"mine_door1.setlockedstate();", kScriptErrorArgumentCount, 0},
    };
    // ExpectCompiles does not fit here, since the last case is an argument count error, whose
    // message is longer than the fixed text.
    for (const CompileCase& c : cases)
    {
        EXPECT_EQ(m_engine.Compile(c.script), c.nCode) << c.script;
        EXPECT_EQ(m_engine.GetErrorLine(), c.nLine) << c.script;
    }

    ASSERT_EQ(m_engine.Compile("mine_door1.open();\nx = (mine_door1);"), 0);
    std::string codes;
    for (int i = 0; i < m_engine.GetTokenCount(); ++i)
        codes += std::to_string(m_engine.GetToken(i)->m_nCode) + " ";
    // Blanks and layout are included this time. 10 is the object name, 6 the dot and 103 open;
    // inside parentheses mine_door1 is again 10, while a plain "x = mine_door1;" is refused above.
    EXPECT_EQ(codes, "10 6 103 60 61 3 13 8 12 81 12 60 10 61 3 ");
}

TEST_F(ScriptCompilerWithWorld, PlainCallsFollowTheContextEntity)
{
    EXPECT_EQ(m_engine.Compile("open();"), kScriptErrorInvalidMethod);
    CMapArea* pMap = nullptr;
    // With a context entity its commands can be called without a name in front. Global commands
    // such as random still work, and addxp stays refused because it is no command for a door.
    m_host.m_pEntity = m_game.m_pCurrentWorld->LocateMapObject("mine_door1", pMap);
    ASSERT_NE(m_host.m_pEntity, nullptr);
    EXPECT_EQ(m_engine.Compile("open();"), 0);
    EXPECT_EQ(m_engine.Compile("random(6);"), 0);
    EXPECT_EQ(m_engine.Compile("addxp(6);"), kScriptErrorInvalidMethod);
    // Cleared so that the host does not hold a pointer to the door while the game is being
    // destroyed.
    m_host.m_pEntity = nullptr;
}

TEST_F(ScriptCompilerWithWorld, PlayerIsAnObjectUnlessCalled)
{
    m_game.m_pPlayer = new testing_support::RecordingPlayer; // the game deletes it
    ASSERT_EQ(m_engine.Compile("player.addxp(10);\nx = (player);"), kScriptErrorNone);
    EXPECT_EQ(m_engine.GetToken(0)->m_nCode, kTokenObjectName);
    EXPECT_EQ(m_engine.GetToken(2)->m_nCode, kCmdAddXp);
    // The script ends in "player", ")" and ";" with no layout between or behind them, so the name
    // is the third token from the end.
    EXPECT_EQ(m_engine.GetToken(m_engine.GetTokenCount() - 3)->m_nCode, kTokenObjectName);
    EXPECT_EQ(m_engine.Compile("player.open();"), kScriptErrorInvalidMethod);
}

} // namespace
