/*
 * Checks the binary form of compiled scripts: compiling must give the expected bytes, loading must
 * give the tokens back, and damaged blocks must be refused. A 29-byte block written out by hand
 * serves both as expected compiler output and as input to be read or damaged. Reading needs a
 * successful load first; then NextToken or DecodeToken shows the token at the current position and
 * Advance moves on. NextToken passes over blanks and layout, while DecodeToken hands them out too.
 */
#include "engine/base/Utilities.h"
#include "engine/script/ScriptEngine.h"

#include "tests/support/ScriptFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using testing_support::CompileScript;
using testing_support::InitScriptEngine;
using testing_support::RebuildScript;

namespace
{

// setglobal("n", 5); and a line feed.
const std::vector<uint8_t> kSetGlobalCode = {0x1D, 0x00, 0x17, 0x00, 0x65, 0x3C, 0x21, 0x00, 0x00, 0x00,
                                             0x0B, 0x0C, 0x1E, 0x05, 0x3D, 0x03, 0x0D, 0x00, 0x01, 0x00,
                                             0x01, 0x00, 0x00, 0x02, 0x00, 0x6E, 0x00, 0x0A, 0x00};

class ScriptByteCode : public ::testing::Test
{
protected:
    void SetUp() override { InitScriptEngine(m_engine); }

    int Load(const std::vector<uint8_t>& code)
    {
        return m_engine.LoadCode(code.data(), static_cast<int>(code.size()));
    }

    // Every token that NextToken hands out, as code, then "'text'" or "=value" where it has one.
    std::string ReadAll()
    {
        std::string out;
        // The bound ends the loop even if Advance stopped moving, when NextToken would return the
        // same token again and again.
        for (int nGuard = 0; nGuard < 10000; ++nGuard)
        {
            const CScriptToken* pToken = m_engine.NextToken();
            if (pToken == nullptr)
                break;
            out += (out.empty() ? "" : " ") + std::to_string(pToken->m_nCode);
            if (!pToken->m_Text.IsEmpty())
                out += "'" + std::string(pToken->m_Text.GetString()) + "'";
            if (pToken->m_nClass == kClassConstant && pToken->m_nCode != kTokenText)
                out += "=" + std::to_string(pToken->m_nValue);
            m_engine.Advance();
        }
        return out;
    }

    CScriptEngine m_engine;
};

TEST_F(ScriptByteCode, SetGlobalExampleIsTheDocumentedTwentyNineBytes)
{
    EXPECT_EQ(CompileScript(m_engine, "setglobal(\"n\", 5);\n"), kSetGlobalCode);
}

// Two-byte operands start at an even offset, four-byte ones at a multiple of 4. In "x=200;" code 8
// at offset 4 needs a filler byte before its index at 6, while code 31 at offset 9 has its operand
// directly at 10. In the second script code 32 stands at 12, so 13 to 15 are filler and 70000
// (0x00011170) fills 16 to 19.
TEST_F(ScriptByteCode, OperandsAlignFromTheBlockStart)
{
    // Code 31 at an odd offset: one alignment byte.
    EXPECT_EQ(CompileScript(m_engine, "x=200;"),
              (std::vector<uint8_t>{0x12, 0x00, 0x0E, 0x00, 0x08, 0x00, 0x00, 0x00, 0x51, 0x1F, 0xC8, 0x00,
                                    0x03, 0x00, 0x01, 0x00, 0x78, 0x00}));
    // Code 32 at an offset divisible by 4: three alignment bytes.
    const std::vector<uint8_t> wide = {0x1D, 0x00, 0x19, 0x00, 0x08, 0x00, 0x00, 0x00, 0x51, 0x3C,
                                       0x3C, 0x3C, 0x20, 0x00, 0x00, 0x00, 0x70, 0x11, 0x01, 0x00,
                                       0x3D, 0x3D, 0x3D, 0x03, 0x00, 0x01, 0x00, 0x78, 0x00};
    EXPECT_EQ(CompileScript(m_engine, "x=(((70000)));"), wide);
    ASSERT_EQ(Load(wide), kScriptErrorNone);
    EXPECT_EQ(ReadAll(), "8'x' 81 60 60 60 32=70000 61 61 61 3");
}

TEST_F(ScriptByteCode, NegativeConstantsKeepTheirSign)
{
    // Codes 30, 31 and 32 carry one, two and four bytes. -128 takes code 31 although a signed byte
    // could hold it.
    const std::vector<uint8_t> code = CompileScript(m_engine, "a=-5;b=-300;c=-70000;d=-128;");
    ASSERT_EQ(Load(code), kScriptErrorNone);
    EXPECT_EQ(ReadAll(), "8'a' 81 30=-5 3 8'b' 81 31=-300 3 8'c' 81 32=-70000 3 8'd' 81 31=-128 3");
}

TEST_F(ScriptByteCode, ReadsTheExampleTokenByToken)
{
    ASSERT_EQ(Load(kSetGlobalCode), kScriptErrorNone);
    EXPECT_EQ(m_engine.GetStringCount(), 2);
    EXPECT_STREQ(m_engine.GetString(0), "n");
    EXPECT_STREQ(m_engine.GetString(1), "\n");
    EXPECT_EQ(m_engine.GetString(2), nullptr);

    EXPECT_EQ(ReadAll(), "101 60 33'n' 11 30=5 61 3");
    EXPECT_EQ(m_engine.GetCurrentLine(), 1);
    // The trailing layout is no token, but advancing past it reaches the end.
    EXPECT_TRUE(m_engine.HasMoreCode());
    m_engine.Advance();
    EXPECT_FALSE(m_engine.HasMoreCode());
}

TEST_F(ScriptByteCode, NextTokenDoesNotMoveAndStepBackUndoesOneAdvance)
{
    ASSERT_EQ(Load(kSetGlobalCode), kScriptErrorNone);
    ASSERT_NE(m_engine.NextToken(), nullptr);
    EXPECT_EQ(m_engine.NextToken()->m_nCode, 101);
    m_engine.Advance();
    EXPECT_EQ(m_engine.NextToken()->m_nCode, kTokenOpenParen);
    m_engine.StepBack();
    EXPECT_EQ(m_engine.NextToken()->m_nCode, 101);
}

TEST_F(ScriptByteCode, DecodeTokenHandsOutLayoutWithItsLine)
{
    ASSERT_EQ(Load(kSetGlobalCode), kScriptErrorNone);
    std::string codes;
    const CScriptToken* pLast = nullptr;
    while ((pLast = m_engine.DecodeToken()) != nullptr)
    {
        codes += std::to_string(pLast->m_nCode) + " ";
        if (pLast->m_nCode == kTokenLayout)
        {
            EXPECT_STREQ(pLast->m_Text.GetString(), "\n");
            EXPECT_EQ(pLast->m_nLine, 1);
        }
        m_engine.Advance();
    }
    // ReadAll gives the same block without the blank (12) and the layout (13).
    EXPECT_EQ(codes, "101 60 33 11 12 30 61 3 13 ");
}

TEST_F(ScriptByteCode, LayoutOnlyScriptHasNoToken)
{
    const std::vector<uint8_t> code = CompileScript(m_engine, "  \n\t\n");
    ASSERT_FALSE(code.empty());
    // Offset 4 is the first token. The text starts with two blanks, yet the token is layout and
    // not a blank.
    EXPECT_EQ(code[4], kTokenLayout);
    ASSERT_EQ(Load(code), kScriptErrorNone);
    EXPECT_EQ(m_engine.NextToken(), nullptr);
}

// Strings are shared by content, so the second script needs only "a", two line feeds and "b". The
// line is kept in the token, which lets two layouts share a text and still differ. It is the line
// reached after the layout, counted from 0: 0 + 2 = 2, then 2 + 2 = 4.
TEST_F(ScriptByteCode, EqualTextsShareOneStringEachLayoutKeepsItsLine)
{
    const std::vector<uint8_t> shared = CompileScript(m_engine, "door = \"door\";");
    ASSERT_EQ(Load(shared), kScriptErrorNone);
    EXPECT_EQ(m_engine.GetStringCount(), 1);

    const std::vector<uint8_t> layout = CompileScript(m_engine, "a=1;\n\nb=2;\n\n");
    ASSERT_EQ(Load(layout), kScriptErrorNone);
    EXPECT_EQ(m_engine.GetStringCount(), 3);
    std::vector<int> layoutLines;
    for (const CScriptToken* pToken = m_engine.DecodeToken(); pToken; pToken = m_engine.DecodeToken())
    {
        if (pToken->m_nCode == kTokenLayout)
            layoutLines.push_back(pToken->m_nLine);
        m_engine.Advance();
    }
    EXPECT_EQ(layoutLines, (std::vector<int>{2, 4}));
}

// Index 299 needs the high byte of the two-byte index. Strings are numbered by first use, so v299
// comes last.
TEST_F(ScriptByteCode, ManyDistinctTextsAllLoad)
{
    std::string script;
    for (int i = 0; i < 300; ++i)
        script += "v" + std::to_string(i) + "=1;";
    const std::vector<uint8_t> code = CompileScript(m_engine, script.c_str());
    ASSERT_EQ(Load(code), kScriptErrorNone);
    EXPECT_EQ(m_engine.GetStringCount(), 300);
    EXPECT_STREQ(m_engine.GetString(299), "v299");
}

TEST_F(ScriptByteCode, LinesAboveTwoHundredFiftyFiveAreStoredModulo256)
{
    const std::string script = std::string(300, '\n') + "x=1;";
    const std::vector<uint8_t> code = CompileScript(m_engine, script.c_str());
    ASSERT_GE(code.size(), 10u);
    EXPECT_EQ(code[4], kTokenLayout);
    EXPECT_EQ(code[8], 44);
    EXPECT_EQ(code[9], 0);
    ASSERT_EQ(Load(code), kScriptErrorNone);
    EXPECT_EQ(m_engine.NextToken()->m_nLine, 44);
}

// The 1,000 names take 67,890 bytes with their NULs, more than a two-byte size can state. Compile
// still succeeds; it is EmitCode that refuses.
TEST_F(ScriptByteCode, BlockOverTheSizeLimitIsNotWritten)
{
    std::string script;
    for (int i = 0; i < 1000; ++i)
        script +=
            "a_rather_long_variable_name_that_fills_the_string_table_quickly_" + std::to_string(i) + "=1;\n";
    ASSERT_EQ(m_engine.Compile(script.c_str()), kScriptErrorNone);
    // Starts at a value other than 0 so that the check below proves EmitCode sets the size on
    // failure too.
    int nSize = 123;
    uint8_t* pCode = m_engine.EmitCode(nSize);
    EXPECT_EQ(pCode, nullptr);
    EXPECT_EQ(nSize, 0);
    std::free(pCode);
}

TEST_F(ScriptByteCode, DamagedBlocksAreRefused)
{
    struct Case
    {
        const char* what;
        int nOffset; // -1: no change
        uint8_t nByte;
        int nSizeDelta;
        int nWant;
    };
    // Offsets into the example: 2 is the low byte of the table offset, 5 the second token, 8 the
    // low byte of the text index, 19 the high byte of the layout index (giving 0x0101 = 257), 22
    // the end byte, 23 the low byte of the string count, 28 the last NUL. Index 2 is already too
    // high, since the two strings are 0 and 1.
    const Case cases[] = {
        {"shorter than its header says", -1, 0, -1, kScriptErrorUnexpectedEnd},
        {"string table past the end", 2, 0x40, 0, kScriptErrorUnexpectedEnd},
        {"string table inside the header", 2, 0x04, 0, kScriptErrorUnexpectedEnd},
        {"stream without its end byte", 22, kTokenSemicolon, 0, kScriptErrorUnexpectedEnd},
        {"operand running into the string table", 22, kTokenNumber16, 0, kScriptErrorUnexpectedEnd},
        {"more strings than the table holds", 23, 0x03, 0, kScriptErrorUnexpectedEnd},
        {"last string without its NUL", 28, 'x', 0, kScriptErrorUnexpectedEnd},
        {"unknown token code", 5, 0x05, 0, kScriptErrorInvalidToken},
        {"code 94", 5, 94, 0, kScriptErrorInvalidToken},
        {"code 255", 5, 255, 0, kScriptErrorInvalidToken},
        {"text index past the table", 8, 0x02, 0, kScriptErrorInvalidToken},
        {"layout index past the table", 19, 0x01, 0, kScriptErrorInvalidToken},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> code = kSetGlobalCode;
        if (c.nOffset >= 0)
            code[c.nOffset] = c.nByte;
        // The delta changes only the size passed in: -1 announces 28 bytes while the header says
        // 29.
        EXPECT_EQ(m_engine.LoadCode(code.data(), static_cast<int>(code.size()) + c.nSizeDelta), c.nWant)
            << c.what;
        // After a refusal the engine must act as empty, so a caller who overlooks the error reads
        // nothing from the bad block.
        EXPECT_EQ(m_engine.GetErrorCode(), c.nWant) << c.what;
        EXPECT_FALSE(m_engine.HasMoreCode()) << c.what;
        EXPECT_EQ(m_engine.NextToken(), nullptr) << c.what;
        EXPECT_EQ(m_engine.DecodeToken(), nullptr) << c.what;
        EXPECT_EQ(m_engine.GetString(0), nullptr) << c.what;
    }
    EXPECT_EQ(m_engine.LoadCode(nullptr, 100), kScriptErrorUnexpectedEnd);
    EXPECT_EQ(m_engine.LoadCode(kSetGlobalCode.data(), 6), kScriptErrorUnexpectedEnd);
}

TEST_F(ScriptByteCode, BlockLongerThanItsTotalSizeLoads)
{
    std::vector<uint8_t> code = kSetGlobalCode;
    // The header decides the size, so the 11 bytes added behind it do not count.
    code.resize(40, 0xEE);
    EXPECT_EQ(Load(code), kScriptErrorNone);
    EXPECT_EQ(m_engine.GetCodeSize(), 29);
}

TEST_F(ScriptByteCode, MutatedBlocksNeverReadOutsideThemselves)
{
    const char* sources[] = {
        "setglobal(\"n\", 5);\n",
        "if (getglobal(\"x\") == 3)\n{\n\tmessage(\"hi\"); // greet\n}\nelse x =-70000;\n",
        "a=((1+2)*300)/(-4);\nreturn;\n",
    };
    std::mt19937 random(1234);
    for (const char* pSource : sources)
    {
        const std::vector<uint8_t> original = CompileScript(m_engine, pSource);
        ASSERT_FALSE(original.empty()) << pSource;
        for (int nRound = 0; nRound < 2000; ++nRound)
        {
            std::vector<uint8_t> code = original;
            const int nChanges = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < nChanges; ++i)
                code[random() % code.size()] = static_cast<uint8_t>(random());
            // Cut the block now and then; the bytes live in a block of exactly the given size.
            if (random() % 4 == 0)
                code.resize(random() % code.size());
            uint8_t* pExact = static_cast<uint8_t*>(std::malloc(code.size() + 1));
            std::copy(code.begin(), code.end(), pExact);
            // Either result is acceptable, because a changed block can still be valid. What is
            // tested is that loading, walking and rebuilding survive it; a stray read would show
            // as a crash or in a memory checker.
            if (m_engine.LoadCode(pExact, static_cast<int>(code.size())) == kScriptErrorNone)
            {
                for (int nGuard = 0; nGuard < 1000 && m_engine.NextToken() != nullptr; ++nGuard)
                    m_engine.Advance();
                std::free(m_engine.RebuildSource());
            }
            // Freed only after the walk and the rebuild, so the test does not depend on whether
            // the engine keeps a copy.
            std::free(pExact);
        }
    }
}

} // namespace
