/*
 * Feeds the script engine damaged input in three ways and asks little more than that the calls
 * return: compiled scripts with altered bytes, blocks of random bytes, and random source text that
 * first goes through Compile and EmitCode. All three paths end in RunBlock, which runs a block
 * once LoadCode has accepted it. The random numbers come from a generator with a fixed seed held
 * by the fixture, so each test starts the same sequence afresh, whatever ran before it, and a
 * failing round comes up again in the next run.
 */
#include "engine/script/ScriptEngine.h"

#include "tests/script/ScriptGameFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{

using script_testing::ScriptGameTest;

// Scripts whose byte code the mutations start from.
const char* const kSeedScripts[] = {
    "x = 10 - 2 - 3; if (x == 5) { setglobal(\"mine_n\", x * 2); } else y = (x + 1) / 0;\n",
    "if (evtuse()) { message(\"%AAN% apple\"); questionyesno(\"Go?\"); }\nelse if (answer() == 1) return;\n",
    "a = \"t\" \"u\"; b = a + 5 - 2; c = !b && (a || 0); d++; e -= 3 % 2; f = getglobal(\"g\") + "
    "random(6);\n",
    "{ { z = passtimeto(\"700pm\"); } } setdamage(getdamage() + 1); w = getweathercloud() | 3 & 1;\n",
};

// Tokens that carry no operand: any of them may stand in for another without moving the operands.
const uint8_t kPlainCodes[] = {3,   6,   11,  12,  50,  51,  60,  61,  70,  71,  72,  73,  74,  75,
                               76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,
                               90,  91,  92,  93,  95,  96,  97,  100, 101, 117, 119, 127, 128, 171,
                               172, 187, 188, 202, 221, 229, 230, 232, 244, 249, 252};

// The table decides for codes below 100; from 100 to 254 every code passes, listed or not. So 50
// and 150 pass, while 99 and 255 do not.
bool IsPlainCode(uint8_t nCode)
{
    for (uint8_t nPlain : kPlainCodes)
    {
        if (nPlain == nCode)
            return true;
    }
    return nCode >= 100 && nCode <= 254;
}

class ScriptFuzz : public ScriptGameTest
{
protected:
    // Runs whatever the block is; the test only asks that this returns.
    void RunBlock(const std::vector<uint8_t>& block)
    {
        if (Engine().LoadCode(block.data(), static_cast<int>(block.size())) == kScriptErrorNone)
            Engine().Run();
    }

    std::mt19937 m_random{20261214};
};

TEST_F(ScriptFuzz, MutatedByteCodeNeverHangsOrFaults)
{
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* pScript : kSeedScripts)
        seeds.push_back(Compile(pScript));

    for (int nRound = 0; nRound < 3000; ++nRound)
    {
        // Four seeds against a three-round pattern: twelve rounds take each seed once through the
        // free overwrite and twice through the code swap. Working on a copy keeps the seed intact
        // for later rounds.
        std::vector<uint8_t> block = seeds[nRound % seeds.size()];
        // A seed that failed to compile is empty, and the modulo by its size below would divide by
        // zero.
        ASSERT_FALSE(block.empty());
        const int nMutations = 1 + static_cast<int>(m_random() % 6);
        for (int i = 0; i < nMutations; ++i)
        {
            // In the swapping rounds a pick inside the first four bytes, or on a code that is not
            // plain, uses up its mutation without effect.
            const size_t nAt = m_random() % block.size();
            if (nRound % 3 != 0)
            {
                // A token code swapped for another: the block still loads, its meaning is garbage.
                if (nAt >= 4 && IsPlainCode(block[nAt]))
                    block[nAt] = kPlainCodes[m_random() % sizeof(kPlainCodes)];
            }
            else
            {
                block[nAt] = static_cast<uint8_t>(m_random());
            }
        }
        RunBlock(block);
        Engine().Reset();
    }
}

TEST_F(ScriptFuzz, RandomBlocksAreRefusedOrRun)
{
    for (int nRound = 0; nRound < 2000; ++nRound)
    {
        std::vector<uint8_t> block(1 + m_random() % 200);
        for (uint8_t& b : block)
            b = static_cast<uint8_t>(m_random());
        if (nRound % 2 == 0 && block.size() >= 4)
        {
            // Plausible header words, so that the stream reader is reached more often.
            block[0] = static_cast<uint8_t>(block.size());
            block[1] = 0;
            // Sizes end at 200, so one byte holds them and the high bytes stay zero. A block of
            // 100 bytes gets a value from 91 to 98 here.
            block[2] = static_cast<uint8_t>(block.size() - 2 - m_random() % 8);
            block[3] = 0;
        }
        RunBlock(block);
    }
}

TEST_F(ScriptFuzz, RandomTextCompilesOrFails)
{
    static const char kAlphabet[] = "abxyz019 \t\n\r(){};,.=+-*/%!&|<>\"'\\_ifelsreturnsetglobaldefault";
    for (int nRound = 0; nRound < 2000; ++nRound)
    {
        std::string text;
        const int nLength = static_cast<int>(m_random() % 120);
        // The subtraction leaves out the literal's closing zero, which would cut the text short
        // for Compile.
        for (int i = 0; i < nLength; ++i)
            text += kAlphabet[m_random() % (sizeof(kAlphabet) - 1)];
        text += "\n";
        if (Engine().Compile(text.c_str()) != kScriptErrorNone)
            continue;
        int nSize = 0;
        uint8_t* pBlock = Engine().EmitCode(nSize);
        if (pBlock == nullptr)
            continue;
        std::vector<uint8_t> block(pBlock, pBlock + nSize);
        // The buffer belongs to the caller and is released with free, once its bytes are copied.
        std::free(pBlock);
        RunBlock(block);
    }
}

} // namespace
