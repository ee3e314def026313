/*
 * Feeds short texts to the script tokenizer and compares the resulting token list, line numbers
 * and error state. Describe flattens the list into one string, so a case can state codes, texts
 * and number values together, and Rebuild turns the tokens back into source to show that layout
 * and comments survive. The engine keeps its tokens and errors between calls, so the helpers reset
 * it before tokenizing. The last tests check the error texts, the class map and the keyword table
 * that the tokenizer relies on.
 */
#include "engine/script/ScriptToken.h"

#include "engine/script/ScriptEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The token list in a compact form: the code, then the text in quotes when it has one, then "=value" for
// a number constant. Tokens are separated by blanks.
std::string Describe(const CScriptEngine& engine)
{
    std::string out;
    for (int i = 0; i < engine.GetTokenCount(); ++i)
    {
        const CScriptToken* pToken = engine.GetToken(i);
        if (!out.empty())
            out += ' ';
        out += std::to_string(pToken->m_nCode);
        // A token with empty text prints its code alone, so the constant in x='' appears as a bare
        // 33.
        if (!pToken->m_Text.IsEmpty())
            out += "'" + std::string(pToken->m_Text.GetString()) + "'";
        // Relies on the number codes being consecutive, 30 to 32, with nothing else between them.
        if (pToken->m_nCode >= kTokenNumber8 && pToken->m_nCode <= kTokenNumber32)
            out += "=" + std::to_string(pToken->m_nValue);
    }
    return out;
}

// The source that the tokens stand for: a blank for code 12, the value for a number, quotes around a text.
std::string Rebuild(const CScriptEngine& engine)
{
    std::string out;
    for (int i = 0; i < engine.GetTokenCount(); ++i)
    {
        const CScriptToken* pToken = engine.GetToken(i);
        // A blank token carries no text of its own, unlike the other layout tokens. Text constants
        // get double quotes and their escapes are not restored, so the result equals the source
        // only when that uses double quotes and no escapes.
        if (pToken->m_nCode == kTokenBlank)
            out += ' ';
        else if (pToken->m_nCode >= kTokenNumber8 && pToken->m_nCode <= kTokenNumber32)
            out += std::to_string(pToken->m_nValue);
        else if (pToken->m_nCode == kTokenText)
            out += "\"" + std::string(pToken->m_Text.GetString()) + "\"";
        else
            out += pToken->m_Text.GetString();
    }
    return out;
}

class ScriptTokenizer : public ::testing::Test
{
protected:
    void SetUp() override { m_Engine.Init(nullptr); }

    // Resets first, so tokens, line counts and errors from an earlier call cannot leak into the
    // result. Tests that look at leftover state call the engine directly.
    int Tokenize(const char* pText)
    {
        m_Engine.Reset();
        return m_Engine.Tokenize(pText);
    }

    CScriptEngine m_Engine;
};

struct TokenCase
{
    const char* text;
    const char* want;
};

void ExpectTokens(CScriptEngine& engine, const TokenCase& c)
{
    engine.Reset();
    EXPECT_EQ(engine.Tokenize(c.text), kScriptErrorNone) << c.text;
    EXPECT_EQ(Describe(engine), c.want) << c.text;
}

} // namespace

// Without one of those followers the word becomes an ordinary name, code 8. That holds for else
// directly before a brace and for return at the very end of the text. Keywords match in any case
// and are stored in lower case.
TEST_F(ScriptTokenizer, KeywordsNeedABlankLineBreakParenthesisOrSemicolonAfterThem)
{
    for (const TokenCase& c : {
             TokenCase{"if(", "95'if' 60'('"},
             TokenCase{"IF (", "95'if' 12 60'('"},
             TokenCase{"Return;", "97'return' 3';'"},
             TokenCase{"else\n", "96'else' 13'\n'"},
             TokenCase{"else{", "8'else' 50'{'"},
             TokenCase{"iffy(", "8'iffy' 60'('"},
             TokenCase{"return", "8'return'"},
         })
        ExpectTokens(m_Engine, c);
}

TEST_F(ScriptTokenizer, OperatorsPreferTwoCharactersAndCheckTheCharacterAfter)
{
    for (const TokenCase& c : {
             TokenCase{"a!=b", "8'a' 70'!=' 8'b'"},
             TokenCase{"a+=1", "8'a' 87'+=' 30=1"},
             TokenCase{"a<=b||c<d", "8'a' 74'<=' 8'b' 79'||' 8'c' 75'<' 8'd'"},
             TokenCase{"a==!b", "8'a' 76'==' 80'!' 8'b'"},
             TokenCase{"x++;", "8'x' 72'++' 3';'"},
             TokenCase{"a&b|c%d", "8'a' 92'&' 8'b' 93'|' 8'c' 86'%' 8'd'"},
             TokenCase{"s=\"t\"", "8's' 81'=' 33't'"},
             // The minus before digits is an operator; only the compiler folds it into the number.
             TokenCase{"x = -5", "8'x' 12 81'=' 12 83'-' 30=5"},
             TokenCase{"x=-5", "8'x' 81'=' 83'-' 30=5"},
         })
        ExpectTokens(m_Engine, c);
}

// The limits are those of signed types: 127 fits code 30, 128 needs 31, and 32768 needs 32.
// 2147483648 is one past the largest 32-bit value and wraps to -2147483648.
TEST_F(ScriptTokenizer, NumbersTakeTheSmallestCodeThatHoldsThem)
{
    for (const TokenCase& c : {
             TokenCase{"x=007", "8'x' 81'=' 30=7"},
             TokenCase{"x=127", "8'x' 81'=' 30=127"},
             TokenCase{"x=128", "8'x' 81'=' 31=128"},
             TokenCase{"x=200", "8'x' 81'=' 31=200"},
             TokenCase{"x=32768", "8'x' 81'=' 32=32768"},
             TokenCase{"x=40000", "8'x' 81'=' 32=40000"},
             TokenCase{"x=2147483648", "8'x' 81'=' 32=-2147483648"},
             // A minus that the operator rule rejects is read as a sign; alone it reads 0.
             TokenCase{"f(-)", "8'f' 60'(' 30=0 61')'"},
             TokenCase{"x=-", "8'x' 81'=' 30=0"},
         })
        ExpectTokens(m_Engine, c);
}

// Exactly one blank becomes code 12. A tab, a line break or a longer run becomes a single code 13
// that holds the characters themselves.
TEST_F(ScriptTokenizer, BlanksTabsAndLineBreaksBecomeLayoutTokens)
{
    for (const TokenCase& c : {
             TokenCase{"a b", "8'a' 12 8'b'"},
             TokenCase{"a  b", "8'a' 13'  ' 8'b'"},
             TokenCase{"a\tb", "8'a' 13'\t' 8'b'"},
             TokenCase{"a \nb", "8'a' 13' \n' 8'b'"},
             TokenCase{"a ", "8'a' 12"},
             TokenCase{"my_var2;", "8'my_var2' 3';'"},
             TokenCase{"o.f(a,b){}", "8'o' 6'.' 8'f' 60'(' 8'a' 11',' 8'b' 61')' 50'{' 51'}'"},
         })
        ExpectTokens(m_Engine, c);
    EXPECT_EQ(Tokenize(" \n\t\n"), kScriptErrorNone);
    EXPECT_EQ(Describe(m_Engine), "13' \n\t\n'");
}

// Adjacent constants stay two tokens here. The escape \p gives a line feed, \n and \r both give a
// carriage return, and an unknown one such as \g keeps its backslash.
TEST_F(ScriptTokenizer, TextConstantsTakeEitherQuoteAndReplaceEscapes)
{
    for (const TokenCase& c : {
             TokenCase{"x='a''b'", "8'x' 81'=' 33'a' 33'b'"},
             TokenCase{"x=\"it's\"", "8'x' 81'=' 33'it's'"},
             TokenCase{"x='say \"hi\"'", "8'x' 81'=' 33'say \"hi\"'"},
             TokenCase{"x=''", "8'x' 81'=' 33"},
             TokenCase{"x='a\\pb\\nc\\rd\\ge'", "8'x' 81'=' 33'a\nb\rc\rd\\ge'"},
         })
        ExpectTokens(m_Engine, c);
}

TEST_F(ScriptTokenizer, TokensCarryTheLineTheyStartOnAndLayoutTheLineAfterIt)
{
    ASSERT_EQ(Tokenize("a;\n\n b='x\ny';\nc"), kScriptErrorNone);
    ASSERT_EQ(Describe(m_Engine), "8'a' 3';' 13'\n\n ' 8'b' 81'=' 33'x\ny' 3';' 13'\n' 8'c'");
    const int want[] = {0, 0, 2, 2, 2, 2, 2, 3, 3};
    for (int i = 0; i < m_Engine.GetTokenCount(); ++i)
        EXPECT_EQ(m_Engine.GetToken(i)->m_nLine, want[i]) << i;
    EXPECT_EQ(m_Engine.GetCurrentLine(), 3);
}

TEST_F(ScriptTokenizer, TokenLinesWrapAfter255)
{
    const std::string text = std::string(300, '\n') + "x";
    ASSERT_EQ(Tokenize(text.c_str()), kScriptErrorNone);
    ASSERT_EQ(m_Engine.GetTokenCount(), 2);
    // A token stores its line in 8 bits, so 300 becomes 300 - 256 = 44, while the engine's own
    // counter keeps 300.
    EXPECT_EQ(m_Engine.GetToken(1)->m_nLine, 44);
    EXPECT_EQ(m_Engine.GetCurrentLine(), 300);
}

TEST_F(ScriptTokenizer, CommentsAreKeptAsLayoutWithTheirSlashesAndLineBreaks)
{
    ASSERT_EQ(Tokenize("x; //note\n\ny;"), kScriptErrorNone);
    EXPECT_EQ(Describe(m_Engine), "8'x' 3';' 12 13'//note\n\n' 8'y' 3';'");
    EXPECT_EQ(m_Engine.GetToken(3)->m_nLine, 2);
    EXPECT_EQ(m_Engine.GetToken(4)->m_nLine, 2);

    ASSERT_EQ(Tokenize("//a\r\n//b"), kScriptErrorNone);
    EXPECT_EQ(Describe(m_Engine), "13'//a\r\n' 13'//b'");
    EXPECT_EQ(m_Engine.GetCurrentLine(), 2);
}

// The sample keeps to lower-case keywords, double quotes and text without escapes, because Rebuild
// can give back only those unchanged.
TEST_F(ScriptTokenizer, SourceRebuiltFromTheTokensTokenizesTheSameWay)
{
    const char* pSource = "// opening remark\n"
                          "if (x == 5)\t// check\n"
                          "{\n"
                          "    say(\"it's five\");  // greet\n"
                          "}\n"
                          "else y -= 300;\n"
                          "//last";
    ASSERT_EQ(Tokenize(pSource), kScriptErrorNone);
    const std::string first = Describe(m_Engine);
    const std::string rebuilt = Rebuild(m_Engine);
    EXPECT_EQ(rebuilt, pSource);

    ASSERT_EQ(Tokenize(rebuilt.c_str()), kScriptErrorNone);
    EXPECT_EQ(Describe(m_Engine), first);
}

TEST_F(ScriptTokenizer, FailuresStopWithTheirCodeTextAndLine)
{
    struct Case
    {
        const char* text;
        int code;
        int line;
        int tokensKept;
    };
    for (const Case& c : {
             // An operator may not be followed by ")", so the "=" starts no token: the line is that of
             // the last token that is not layout.
             Case{"x=)", kScriptErrorInvalidToken, 0, 1},
             Case{"a;\n\nx++)", kScriptErrorInvalidToken, 2, 4},
             Case{"a;\n\n  #", kScriptErrorInvalidToken, 0, 3},
             Case{"\n\n#", kScriptErrorInvalidToken, 2, 1},
             Case{"#", kScriptErrorInvalidToken, 0, 0},
             Case{"x = 'open", kScriptErrorEndOfString, 0, 4},
             Case{"x;\n'open\n", kScriptErrorEndOfString, 1, 3},
         })
    {
        EXPECT_EQ(Tokenize(c.text), c.code) << c.text;
        EXPECT_EQ(m_Engine.GetErrorCode(), c.code) << c.text;
        EXPECT_STREQ(m_Engine.GetErrorString(), m_Engine.GetErrorText(c.code)) << c.text;
        EXPECT_EQ(m_Engine.GetErrorLine(), c.line) << c.text;
        EXPECT_EQ(m_Engine.GetTokenCount(), c.tokensKept) << c.text;
    }

    EXPECT_EQ(Tokenize("x;"), kScriptErrorNone);
    EXPECT_EQ(m_Engine.GetErrorCode(), kScriptErrorNone);
    EXPECT_EQ(m_Engine.GetErrorLine(), 0);
}

TEST_F(ScriptTokenizer, NullOrEmptyTextGivesNoTokens)
{
    EXPECT_EQ(Tokenize(nullptr), kScriptErrorNone);
    EXPECT_EQ(Tokenize(""), kScriptErrorNone);
    EXPECT_EQ(m_Engine.GetTokenCount(), 0);
}

TEST_F(ScriptTokenizer, ResetDropsTokensAndErrorState)
{
    // The failing text has a line break before the bad character, so the error line and the
    // current line are both 1 before the reset and the zeros below prove that it cleared them.
    ASSERT_EQ(m_Engine.Tokenize("a;\nb #"), kScriptErrorInvalidToken);
    m_Engine.Reset();
    EXPECT_EQ(m_Engine.GetTokenCount(), 0);
    EXPECT_EQ(m_Engine.GetErrorCode(), kScriptErrorNone);
    EXPECT_STREQ(m_Engine.GetErrorString(), "");
    EXPECT_EQ(m_Engine.GetErrorLine(), 0);
    EXPECT_EQ(m_Engine.GetCurrentLine(), 0);
    EXPECT_EQ(m_Engine.GetToken(0), nullptr);
}

TEST_F(ScriptTokenizer, ErrorTextsComeFromTheTable)
{
    struct Case
    {
        int code;
        const char* want;
    };
    // Codes outside the known ones, whether too high (25) or negative (-1), get the same fallback
    // text.
    for (const Case& c :
         {Case{0, "no error"}, Case{1, "invalid token"}, Case{14, "properties aren't supported"},
          Case{20, "return"}, Case{24, "Invalid number of arguments."}, Case{25, "Unknown error"},
          Case{-1, "Unknown error"}})
        EXPECT_STREQ(m_Engine.GetErrorText(c.code), c.want) << c.code;
}

TEST_F(ScriptTokenizer, ClassMapGroupsTheCodeRanges)
{
    struct Case
    {
        int code;
        int klass;
    };
    // Ranges are tested at both ends, such as 70 and 94 for class 2, so a range moved by one is
    // noticed. Codes such as 3, 13 and 40 are their own class.
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{13, 13}, Case{30, 4}, Case{39, 4}, Case{40, 40},
                          Case{50, 7}, Case{59, 7}, Case{60, 14}, Case{69, 14}, Case{70, 2}, Case{94, 2},
                          Case{95, 1}, Case{99, 1}, Case{100, 9}, Case{255, 9}})
        EXPECT_EQ(m_Engine.GetTokenClass(static_cast<uint8_t>(c.code)), c.klass) << c.code;
}

TEST(ScriptKeywords, EveryRowMatchesItsOwnTextAndCodeClass)
{
    CScriptEngine engine;
    engine.Init(nullptr);
    for (const SScriptKeyword& row : g_ScriptKeywords)
    {
        EXPECT_EQ(static_cast<int>(std::string(row.pText).size()), row.nLength) << row.pText;
        EXPECT_EQ(engine.GetTokenClass(row.nCode), row.nClass) << row.pText;
        // The blank is needed because a keyword at the very end of the text would be read as a
        // name, code 8, and the row's code would not match.
        const std::string text = std::string(row.pText) + " ";
        engine.Reset();
        ASSERT_EQ(engine.Tokenize(text.c_str()), kScriptErrorNone) << row.pText;
        ASSERT_GE(engine.GetTokenCount(), 1) << row.pText;
        EXPECT_EQ(engine.GetToken(0)->m_nCode, row.nCode) << row.pText;
        EXPECT_STREQ(engine.GetToken(0)->m_Text.GetString(), row.pText);
    }
}
