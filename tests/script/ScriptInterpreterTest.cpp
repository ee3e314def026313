/*
 * Compiles small scripts, runs them and compares the variables, error codes and stack counts they
 * leave. Execute hands back the raw result of a run, while Run reports only success or failure.
 * Variables outlive a run but not a compile, so tests that seed variables or run several blocks
 * compile first. The tests of nested running hook m_onCloud, which fires while a script is inside
 * getweathercloud, to run or disturb the engine in the middle of a statement.
 */
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptStack.h"

#include "tests/script/ScriptGameFixture.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace
{

using script_testing::ScriptGameTest;

class ScriptInterpreter : public ScriptGameTest
{
protected:
    int IntOf(const char* pName) { return Variable(pName)->GetInt(); }
    std::string TextOf(const char* pName) { return Variable(pName)->GetString(); }
};

TEST(ScriptStack, PopsInReverseOrderAndNoneWhenEmpty)
{
    // The entries are heap objects that the stack gives up on Pop, so the loop deletes what it
    // gets back.
    CScriptStack stack;
    for (int i = 0; i < 9; ++i)
        stack.Push(new CScriptStackEntry(nullptr, CScriptValue(i)));
    EXPECT_EQ(stack.GetCount(), 9);
    for (int i = 8; i >= 0; --i)
    {
        CScriptStackEntry* pEntry = stack.Pop();
        ASSERT_NE(pEntry, nullptr);
        EXPECT_EQ(pEntry->m_Value.GetInt(), i);
        delete pEntry;
    }
    EXPECT_EQ(stack.Pop(), nullptr);
}

// Right grouping turns 6 & 3 | 8 into 6 & (3 | 8) = 6 & 11 = 2, and 12 / 2 / 3 into 12 / (2 / 3) =
// 12 / 0, which gives 0. Outside parentheses a plus or minus closes what stands before it: 10 - 2
// - 3 is 8 - 3 = 5, and 2 < 1 + 5 is 0 + 5 = 5. Inside them the minus chain becomes 10 - (2 - 3) =
// 11.
TEST_F(ScriptInterpreter, OperatorsGroupFromTheRightExceptPlusAndMinusOutsideParentheses)
{
    struct Case
    {
        const char* script;
        int want;
    };
    const Case cases[] = {
        {"x = 10 - 2 - 3;\n", 5},
        {"x = (10 - 2 - 3);\n", 11},
        {"x = 2 * 3 + 1;\n", 7},
        {"x = 1 + 2 * 3;\n", 7},
        {"x = 12 / 2 / 3;\n", 0},
        {"x = 2 < 1 + 5;\n", 5},
        {"x = 7 % 4;\n", 3},
        {"x = 6 & 3 | 8;\n", 2},
        {"x = !0;\n", 1},
        {"x = 3; x += 4;\n", 7},
        {"x = 3; x *= 4; x -= 2; x /= 5; x %= 2;\n", 0},
        {"x = 4; x++; x++; x--;\n", 5},
        // Comparisons take the rest of the expression: 1 == (1 && (2 == 2)).
        {"x = 1 == 1 && 2 == 2;\n", 1},
        {"x = 2 == 1 && 2 == 2;\n", 0},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Run(c.script)) << c.script;
        EXPECT_EQ(IntOf("x"), c.want) << c.script;
    }
}

// The true quotient, 2147483648, does not fit in a 32-bit int, and C++ leaves both INT_MIN / -1
// and INT_MIN % -1 undefined, so the interpreter needs fixed answers for this pair.
TEST_F(ScriptInterpreter, MostNegativeNumberDividedByMinusOneStaysAndLeavesNoRemainder)
{
    ASSERT_TRUE(Run("x =-2147483647 - 1; y = x / (-1); z = x % (-1);\n"));
    EXPECT_EQ(IntOf("x"), INT_MIN);
    EXPECT_EQ(IntOf("y"), INT_MIN);
    EXPECT_EQ(IntOf("z"), 0);
}

TEST_F(ScriptInterpreter, AnOperatorInAnArgumentListTakesTheLaterArguments)
{
    AddGlobal("n");
    AddGlobal("n1");
    // Without inner parentheses the call passes a and 1 + b; with them a + 1 and b (a parenthesised first
    // argument counts one fewer when compiling, hence the third argument).
    ASSERT_TRUE(Run("a = \"n\"; b = 5; setglobal(a + 1, b);\n"));
    // The first call becomes setglobal("n", 1 + 5), so n gets 6 and n1 is untouched. In the
    // second, text plus number joins to "n1", which gets 5.
    EXPECT_EQ(Host().GetGlobalValue("n"), 6);
    EXPECT_EQ(Host().GetGlobalValue("n1"), 0);
    ASSERT_TRUE(Run("a = \"n\"; b = 5; setglobal((a + 1), b, 0);\n"));
    EXPECT_EQ(Host().GetGlobalValue("n1"), 5);
}

TEST_F(ScriptInterpreter, ConstantsSideBySideJoin)
{
    // The joined 5 "3" reads as 5 + 3 = 8 when taken as a number, but still as "5" when taken as
    // text.
    ASSERT_TRUE(Run("x = \"ab\" \"cd\"; y = 5 \"3\"; z = \"\";\n"));
    EXPECT_EQ(TextOf("x"), "abcd");
    EXPECT_EQ(IntOf("y"), 8);
    EXPECT_EQ(TextOf("y"), "5");
}

TEST_F(ScriptInterpreter, VariablesLiveFromRunToRunUntilTheNextCompile)
{
    // Both blocks are compiled before either runs, because a compile between the runs would drop
    // x. The first block is used after the second Compile, so the fixture must keep earlier blocks
    // alive.
    const std::vector<uint8_t>& writer = Compile("x = 5;\n");
    const std::vector<uint8_t>& reader = Compile("y = x + 1;\n");
    EXPECT_EQ(Execute(writer), 0);
    EXPECT_EQ(Execute(reader), 0);
    EXPECT_EQ(IntOf("y"), 6);
    EXPECT_STREQ(Variable("never")->GetString(), "");
    EXPECT_EQ(Variable("never")->GetInt(), 0);
    Compile("z = 1;\n");
    EXPECT_STREQ(Variable("x")->GetString(), "");
}

TEST_F(ScriptInterpreter, IfElseChainsRunExactlyOneBranch)
{
    const char* pScript = "if (n == 1) { r = 10; if (0) { r = 99; { r = 98; } } }\n"
                          "else if (n == 2) r = 20;\n"
                          "else { r = 30; }\n"
                          "after = 1;\n";
    const std::vector<uint8_t>& code = Compile(pScript);
    // The variables are set after the compile, which would drop them, and r and after are cleared
    // on each pass so that values from the previous n cannot satisfy the checks. For n = 1 the
    // skipped if (0) holds an inner block, so skipping must match nested braces.
    for (int n = 1; n <= 3; ++n)
    {
        Variable("n")->SetInt(n);
        Variable("r")->SetInt(0);
        Variable("after")->SetInt(0);
        EXPECT_EQ(Execute(code), 0) << n;
        EXPECT_EQ(IntOf("r"), n * 10) << n;
        EXPECT_EQ(IntOf("after"), 1) << n;
    }
}

TEST_F(ScriptInterpreter, ReturnEndsTheRunAndRunSaysTrue)
{
    const std::vector<uint8_t>& code = Compile("x = 1; return; x = 2;\n");
    // A return ends the run through an error code, which Execute passes on and Run counts as
    // success.
    EXPECT_EQ(Execute(code), kScriptErrorReturn);
    EXPECT_EQ(IntOf("x"), 1);
    EXPECT_TRUE(Run("if (1) return (5);\n"));
}

TEST_F(ScriptInterpreter, RunTimeErrors)
{
    struct Case
    {
        const char* script;
        int want;
    };
    const Case cases[] = {
        {"x = 1", kScriptErrorUnexpectedEnd},
        {"else x = 1;\nx = 2;\n", kScriptErrorParenRequired},
        // The right side leaves nothing for the assignment to take.
        {"y = x++;\n", kScriptErrorRvalueRequired},
        {"x = y = 1;\n", kScriptErrorRvalueRequired},
        {"x = 1 + (2;\n", kScriptErrorUnexpectedSemicolon},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t>& code = Compile(c.script);
        EXPECT_EQ(Execute(code), c.want) << c.script;
        EXPECT_FALSE(Run(c.script)) << c.script;
    }
    // An error that reaches the end of the code inside the last if statement is dropped.
    EXPECT_TRUE(Run("x = 5; if (x == 5) y = 1\n"));
}

TEST_F(ScriptInterpreter, StrayBlocksRunAsBlocks)
{
    ASSERT_TRUE(Run("{ x = 1; } y = 2; { { z = 3; } }\n"));
    EXPECT_EQ(IntOf("x"), 1);
    EXPECT_EQ(IntOf("y"), 2);
    EXPECT_EQ(IntOf("z"), 3);
    // A call followed directly by "}" ends its statement.
    ASSERT_TRUE(Run("if (1) { setdamage(4) } w = getdamage();\n"));
    EXPECT_EQ(IntOf("w"), 4);
    EXPECT_FALSE(Run("x = 1; } y = 2;\n{\n"));
    EXPECT_EQ(Engine().GetErrorCode(), kScriptErrorUnexpectedCloseBrace);
}

TEST_F(ScriptInterpreter, CallResultsAreValuesAndCallStatementsLeaveNothing)
{
    AddGlobal("g")->m_Value.SetInt(41);
    // The first getglobal has a result that nothing takes. It must be dropped, or it would still
    // be counted on the stack at the end.
    ASSERT_TRUE(Run("getglobal(\"g\"); x = getglobal(\"g\") + 1; y = 0 + getglobal(\"g\");\n"));
    EXPECT_EQ(IntOf("x"), 42);
    EXPECT_EQ(IntOf("y"), 41);
    EXPECT_EQ(Engine().GetStackCount(), 0);
    // A call without a result inside an expression.
    EXPECT_EQ(Execute(Compile("x = 1 + setdamage(3);\n")), kScriptErrorRvalueRequired);
}

TEST_F(ScriptInterpreter, NestedRunKeepsTheOuterScriptsPlace)
{
    const std::vector<uint8_t>& inner = Compile("x = 1 + 2 * 3; if (x == 7) { z = \"inner\"; }\n");
    const std::vector<uint8_t>& outer = Compile("a = 1; y = 100 - getweathercloud(); w = a + 1;\n");
    m_pScreen->m_nWeatherCloud = 30;
    int nInnerRuns = 0;
    // The inner script runs while 100 - getweathercloud() is half evaluated. When it ends, the
    // outer run must find its own position and operand again, giving 100 - 30 = 70. Variables are
    // shared between the two, so x and z can be read afterwards.
    m_pScreen->m_onCloud = [&]()
    {
        ++nInnerRuns;
        EXPECT_TRUE(Engine().RunCode(inner.data(), static_cast<int>(inner.size())));
    };
    EXPECT_TRUE(Engine().RunCode(outer.data(), static_cast<int>(outer.size())));
    EXPECT_EQ(nInnerRuns, 1);
    EXPECT_EQ(IntOf("y"), 70);
    EXPECT_EQ(IntOf("w"), 2);
    EXPECT_EQ(IntOf("x"), 7);
    EXPECT_EQ(TextOf("z"), "inner");
    EXPECT_EQ(Engine().GetDepth(), 0);
    EXPECT_EQ(Engine().GetStackCount(), 0);
}

TEST_F(ScriptInterpreter, ScriptsThatRunThemselvesStop)
{
    const std::vector<uint8_t>& code = Compile("n = n + 1; c = getweathercloud();\n");
    // The block starts itself again from inside getweathercloud, so only the engine's depth limit
    // ends the chain. n counts the runs that got going; the bounds ask for some nesting but leave
    // the exact limit open.
    m_pScreen->m_onCloud = [&]() { Engine().RunCode(code.data(), static_cast<int>(code.size())); };
    Variable("n")->SetInt(0);
    Engine().RunCode(code.data(), static_cast<int>(code.size()));
    testing_support::ExpectDebugHalts(1, testing::Message() << "scripts nested too deep");
    EXPECT_GT(IntOf("n"), 1);
    EXPECT_LT(IntOf("n"), 100);
}

// A command may wait on a dialog in which the designer edits scripts: the running script goes on to its
// end on the code it started with, whatever becomes of its record's code meanwhile, and the engine refuses
// to be loaded, compiled or reset under it.
TEST_F(ScriptInterpreter, ARunningScriptKeepsItsCodeAndItsStateWhateverHappensMeanwhile)
{
    const std::vector<uint8_t>& other = Compile("b = 9;\n");
    const std::vector<uint8_t>& code = Compile("a = 1; c = getweathercloud(); d = a + c; e = \"end\";\n");
    struct Case
    {
        const char* what;
        int nHalts;
        // Takes the record pointer by reference so that the deleting case can null it, which tells
        // the end of the loop that nothing is left to remove.
        std::function<void(CScript*&)> meanwhile;
    };
    const Case cases[] = {
        {"the record gets other code", 0,
         [&](CScript*& pScript) { pScript->SetCode(other.data(), static_cast<uint16_t>(other.size())); }},
        {"the record loses its code", 0, [](CScript*& pScript) { pScript->SetCode(nullptr, 0); }},
        {"the record is deleted", 0,
         [&](CScript*& pScript)
         {
             m_game.m_scripts.Remove(pScript);
             pScript = nullptr;
         }},
        {"the engine is loaded", 1,
         [&](CScript*&) { Engine().LoadCode(other.data(), static_cast<int>(other.size())); }},
        {"the engine compiles", 1, [&](CScript*&) { Engine().Compile("b = 9;\n"); }},
        {"the engine is reset", 1, [&](CScript*&) { Engine().Reset(); }},
    };
    for (const Case& c : cases)
    {
        CScript* pScript = new CScript;
        pScript->GetId().SetName("mine_waits");
        pScript->SetCode(code.data(), static_cast<uint16_t>(code.size()));
        m_game.m_scripts.Add(pScript);
        m_pScreen->m_nWeatherCloud = 30;
        m_pScreen->m_onCloud = [&]() { c.meanwhile(pScript); };
        // Emptied first, since "end" from the previous case would hide a run that was cut short.
        Variable("e")->SetString("");
        EXPECT_EQ(m_game.m_scripts.RunScript("mine_waits"), 1) << c.what;
        EXPECT_EQ(IntOf("d"), 31) << c.what;
        EXPECT_EQ(TextOf("e"), "end") << c.what;
        EXPECT_EQ(Engine().GetStackCount(), 0) << c.what;
        // A refused load, compile or reset raises one debug halt; changing or removing the record
        // raises none.
        testing_support::ExpectDebugHalts(c.nHalts, testing::Message() << c.what);
        // The callback holds references to c and pScript, which go out of scope with this pass.
        m_pScreen->m_onCloud = nullptr;
        if (pScript)
            m_game.m_scripts.Remove(pScript);
    }
}

TEST_F(ScriptInterpreter, DeepNestingStopsWithAnError)
{
    // The parentheses balance, so it is the depth of 2000 alone that makes this script fail.
    std::string script = "x = ";
    for (int i = 0; i < 2000; ++i)
        script += "(";
    script += "1";
    for (int i = 0; i < 2000; ++i)
        script += ")";
    script += ";\n";
    EXPECT_FALSE(Run(script.c_str()));
    EXPECT_EQ(Engine().GetErrorCode(), kScriptErrorInvalidToken);
}

TEST_F(ScriptInterpreter, ScriptTableRunsScriptsById)
{
    const std::vector<uint8_t>& code = Compile("x = 3;\n");
    CScript* pScript = new CScript;
    pScript->GetId().SetName("mine_door");
    pScript->SetCode(code.data(), static_cast<uint16_t>(code.size()));
    m_game.m_scripts.Add(pScript);
    CScript* pEmpty = new CScript;
    pEmpty->GetId().SetName("mine_empty");
    m_game.m_scripts.Add(pEmpty);

    // The results tell apart a name that is not in the table (-1), a record without code (0) and a
    // script that ran (1).
    EXPECT_EQ(m_game.m_scripts.RunScript("mine_none"), -1);
    EXPECT_EQ(m_game.m_scripts.RunScript("mine_empty"), 0);
    EXPECT_EQ(m_game.m_scripts.RunScript("mine_door"), 1);
    EXPECT_EQ(IntOf("x"), 3);
}

} // namespace
