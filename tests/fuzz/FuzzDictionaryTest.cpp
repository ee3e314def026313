// The script targets' dictionaries name every command the compiler knows, so that the fuzzers reach each.
#include "engine/script/ScriptCommand.h"
#include "fuzz/FuzzSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

std::string Dictionary(const char* pName)
{
    const fuzz::Bytes bytes = fuzz::ReadWholeFile(std::string(VELMORAN_FUZZ_DICTIONARIES) + "/" + pName);
    return std::string(bytes.begin(), bytes.end());
}

TEST(FuzzDictionaries, TheScriptTargetsNameEveryCommand)
{
    const std::string compiler = Dictionary("script_compiler.dict");
    const std::string interpreter = Dictionary("script_interpreter.dict");
    ASSERT_FALSE(compiler.empty());
    ASSERT_FALSE(interpreter.empty());
    for (int i = 0; i < kScriptCommandCount; ++i)
    {
        const SScriptCommandRow* pRow = GetScriptCommandRow(i);
        ASSERT_NE(pRow, nullptr) << i;
        // The source's call, and the byte code's command followed by its parenthesis.
        EXPECT_NE(compiler.find("\"" + std::string(pRow->m_pName) + "(\""), std::string::npos) << pRow->m_pName;
        char code[16];
        std::snprintf(code, sizeof code, "\"\\x%02X\\x3C\"", pRow->m_nId);
        EXPECT_NE(interpreter.find(code), std::string::npos) << pRow->m_pName;
    }
}

} // namespace
