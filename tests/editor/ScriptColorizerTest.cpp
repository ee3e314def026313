/*
 * Turns the colour of each character of a script line into a letter and compares the string with
 * the one expected, so that a wrong colour shows its position. The fixture loads the words from
 * the editor's game before each of its tests; the last test uses a colorizer without words to show
 * which colours do not depend on them.
 */
#include "editor/ColorEdit/ScriptColorizer.h"
#include "tests/editor/DemoEditorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kPurple = 0xC800C8;
constexpr uint32_t kRed = 0xF00000;
constexpr uint32_t kGrey = 0xA0A0A0;
constexpr uint32_t kBlue = 0x0000C8;

// One letter per character: k black, p purple, r red, g grey, b blue.
std::string ColorCodes(CScriptColorizer& colorizer, const std::string& text)
{
    // The array starts with a colour that is none of the five, so an entry left over from before
    // the call would show as a question mark.
    CColorArray colors{0x123456};
    colorizer.ColorizeLine(text, colors);
    std::string codes;
    for (const uint32_t crColor : colors)
        codes += crColor == kBlack    ? 'k'
                 : crColor == kPurple ? 'p'
                 : crColor == kRed    ? 'r'
                 : crColor == kGrey   ? 'g'
                 : crColor == kBlue   ? 'b'
                                      : '?';
    return codes;
}

// A colorizer with the words of the editor's game loaded.
class ScriptColorizerWithWords : public testing_support::DemoEditorFixture
{
protected:
    void SetUp() override
    {
        DemoEditorFixture::SetUp();
        m_colorizer.LoadWords();
    }

    CScriptColorizer m_colorizer;
};

TEST_F(ScriptColorizerWithWords, ColoursKeywordsCommandsStringsNumbersBracesAndComments)
{
    struct Case
    {
        const char* pText;
        const char* pWant;
    };
    for (const Case& c : {
             Case{R"(if (getglobal("x") == 12) { // c)", "bbkkrrrrrrrrrkpppkkkkkrrkkrkgggg"},
             Case{"IF GetGlobal", "bbkrrrrrrrrr"},
             Case{R"(x = "open // not a comment)", "kkkkpppppppppppppppppppppp"},
             Case{"x2 2x", "kkkrk"},
             Case{"else return elsewhere", "bbbbkbbbbbbkkkkkkkkkk"},
             Case{"x_getglobal", "kkrrrrrrrrr"},
             Case{R"("a\"b" {)", "ppppkppp"},
             Case{"", ""},
         })
        EXPECT_EQ(ColorCodes(m_colorizer, c.pText), c.pWant) << c.pText;
}

TEST_F(ScriptColorizerWithWords, LoadingTheWordsAgainAddsNothingAndAStringNeverCarriesToTheNextLine)
{
    // SetUp has loaded the words once already.
    m_colorizer.LoadWords();
    EXPECT_TRUE(m_colorizer.IsCommand("setglobal"));
    EXPECT_TRUE(m_colorizer.IsKeyword("Return"));
    EXPECT_FALSE(m_colorizer.IsKeyword("=="));
    EXPECT_EQ(ColorCodes(m_colorizer, R"(message("unclosed)"), "rrrrrrrkppppppppp");
    EXPECT_EQ(ColorCodes(m_colorizer, "if"), "bb");
}

TEST(ScriptColorizer, WithoutLoadedWordsOnlyStringsBracesCommentsAndDigitsAreColoured)
{
    CScriptColorizer colorizer;
    EXPECT_FALSE(colorizer.IsKeyword("if"));
    EXPECT_EQ(ColorCodes(colorizer, R"(if getglobal("a") 7 } //)"), "kkkkkkkkkkkkkpppkkrkrkgg");
}

} // namespace
