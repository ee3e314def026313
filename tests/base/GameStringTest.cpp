/*
 * Pins what the growable CGameString and the plain char-buffer routines give for ordinary, null,
 * empty and out-of-range input, and how a string's capacity grows. Tables hold the input next to
 * the wanted result, often with a lambda for the edit under test. Growth beyond the largest
 * capacity is refused with a debug halt, and the GameStringFull fixture starts each of its tests
 * with a string already at that limit. Its refusal test runs many edits on one string, so each
 * must leave the text intact for the next.
 */
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// Takes over a heap text: copies it, frees it and returns the copy. Null becomes "<null>", which
// keeps it apart from an empty text, and free accepts null.
std::string HeapText(char* p)
{
    std::string text = p != nullptr ? p : "<null>";
    std::free(p);
    return text;
}

class GameStringFull : public testing::Test
{
protected:
    void SetUp() override
    {
        // The longest text that fits. The assertions stop a test at once if filling the string
        // already fell short or halted, since later halt counts would then mean nothing.
        m_full.Assign(std::string(CGameString::kMaxLength, 'a').c_str());
        ASSERT_EQ(m_full.GetLength(), CGameString::kMaxLength);
        ASSERT_EQ(DebugHaltCount(), 0);
    }

    void ExpectUnchangedWithOneHalt()
    {
        EXPECT_EQ(m_full.GetLength(), CGameString::kMaxLength);
        EXPECT_EQ(m_full.GetCapacity(), CGameString::kMaxCapacity);
        // Counting the 'a's catches a refused edit that kept the length but had already
        // overwritten part of the text.
        EXPECT_EQ(StrCountChar(m_full.GetString(), 'a'), CGameString::kMaxLength);
        // The refusal test comes here once per case and expects one halt each time, so this check
        // must also clear the count.
        testing_support::ExpectDebugHalts(1);
    }

    CGameString m_full;
};

} // namespace

TEST(GameString, CapacityOfConstructedStrings)
{
    struct Case
    {
        const char* text;
        int capacity;
    };
    // Capacity goes up in tens and leaves a spare byte beyond the NUL. Eight characters need 8 + 1
    // + 1 = 10 and just fit, while nine need 11 and get 20. Null gives an empty string, not a null
    // one.
    for (const Case& c :
         {Case{"hello", 10}, Case{"123456789", 20}, Case{nullptr, 10}, Case{"", 10}, Case{"12345678", 10}})
    {
        CGameString s(c.text);
        EXPECT_EQ(s.GetCapacity(), c.capacity) << (c.text ? c.text : "null");
        EXPECT_STREQ(s.GetString(), c.text ? c.text : "");
    }
    // The cast selects the constructor that takes a size instead of a text.
    CGameString stepped(static_cast<uint16_t>(16));
    EXPECT_EQ(stepped.GetCapacity(), 16);
    EXPECT_TRUE(stepped.IsEmpty());
}

TEST(GameString, AppendGrowsByWholeStepsKeepingASpareByte)
{
    CGameString s("12345678");
    // 8 + 3 characters with the NUL and the spare byte need 13, so the capacity goes from 10 to
    // 20.
    s.Append("abc");
    EXPECT_EQ(s.GetCapacity(), 20);
    EXPECT_STREQ(s.GetString(), "12345678abc");

    CGameString t("12345");
    t.AppendChar('x');
    EXPECT_EQ(t.GetCapacity(), 10);
    EXPECT_STREQ(t.GetString(), "12345x");

    CGameString u(static_cast<uint16_t>(10));
    // A jump of several steps is made at once: 25 characters with their two extra bytes need 27
    // and get 30.
    u.AssignText("1234567890123456789012345");
    EXPECT_EQ(u.GetCapacity(), 30);
    EXPECT_STREQ(u.GetString(), "1234567890123456789012345");
}

TEST(GameString, CopiesOwnTheirBuffers)
{
    CGameString a("some text that is long");
    CGameString b(a);
    EXPECT_EQ(b.GetCapacity(), a.GetCapacity());
    EXPECT_NE(b.GetString(), a.GetString());
    // Changing one string must not show in the other, which it would if they shared a buffer.
    b.SetAt(0, 'S');
    EXPECT_STREQ(a.GetString(), "some text that is long");

    CGameString c("x");
    c = a;
    EXPECT_STREQ(c.GetString(), a.GetString());
    EXPECT_EQ(c.GetCapacity(), a.GetCapacity());
    // Self-assignment must not release or overwrite the buffer it is about to read from.
    c = c;
    EXPECT_STREQ(c.GetString(), "some text that is long");
}

TEST(GameString, AssignAndAppendOfItsOwnText)
{
    CGameString s("abcdef");
    // The argument points into the string's own buffer. Twelve characters do not fit the capacity
    // of 10, so the buffer grows during the call and the old pointer must not be read after its
    // memory is released.
    s.Append(s.GetString());
    EXPECT_STREQ(s.GetString(), "abcdefabcdef");
    s.Append(s.GetPtrAt(9));
    EXPECT_STREQ(s.GetString(), "abcdefabcdefdef");
    // Source and target overlap here: the text from index 3 on moves to the front of the same
    // buffer.
    s.Assign(s.GetPtrAt(3));
    EXPECT_STREQ(s.GetString(), "defabcdefdef");
    s.Format("[%s|%s]", s.GetString(), "x");
    EXPECT_STREQ(s.GetString(), "[defabcdefdef|x]");
    // Index 13 is the '|' behind the bracket and the 12 letters, so "|x]" is inserted after the
    // first bracket. The insert shifts the very characters it is copying.
    s.Insert(1, s.GetPtrAt(13));
    EXPECT_STREQ(s.GetString(), "[|x]defabcdefdef|x]");
}

TEST(GameString, NullArgumentsChangeNothing)
{
    CGameString s("abc");
    s.Assign(static_cast<const char*>(nullptr));
    s.Append(nullptr);
    s.AppendN(nullptr, 3);
    // A count of zero appends nothing even though the text is valid.
    s.AppendN("xyz", 0);
    s.AssignWide(nullptr);
    s.Format(nullptr);
    s.AppendFormat(nullptr);
    s.Insert(1, nullptr);
    s.Replace(nullptr, "x");
    s.Replace("a", nullptr);
    s.ReplaceWithNumber(nullptr, 5);
    EXPECT_STREQ(s.GetString(), "abc");
    // A null text counts as different from the string in each comparison, with -1 as the result,
    // and is not treated like an empty one.
    EXPECT_EQ(s.Compare(nullptr), -1);
    EXPECT_EQ(s.CompareNoCase(nullptr), -1);
    EXPECT_EQ(s.CompareN(nullptr), -1);
    // The cast picks the overload for plain text, as there is another for CGameString.
    EXPECT_FALSE(s.Equals(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(s.Differs(static_cast<const char*>(nullptr)));
    EXPECT_EQ(s.Find(nullptr), -1);
}

TEST(GameString, CharacterAccessOutsideTheTextIsHarmless)
{
    CGameString s("abc");
    EXPECT_EQ(s.GetAt(-1), 0);
    EXPECT_EQ(s.GetAt(3), 0);
    EXPECT_EQ(s.GetAt(2), 'c');
    // Index 3 holds the NUL. Writing there is refused, because it would leave the text without an
    // end.
    s.SetAt(3, 'x');
    s.SetAt(-1, 'x');
    s.SetAt(1, 'B');
    EXPECT_STREQ(s.GetString(), "aBc");
    // Out of range gives the start of the text and not null, so a caller cannot tell this result
    // from that of index 0.
    EXPECT_EQ(s.GetPtrAt(5), s.GetString());
    EXPECT_EQ(s.GetPtrAt(2), s.GetString() + 2);
}

TEST(GameString, EditingOperations)
{
    struct Case
    {
        const char* name;
        void (*edit)(CGameString&);
        const char* want;
    };
    // Each edit starts from a fresh "abcdef". Counts that reach too far are cut at the end of the
    // text: Delete(3, 100) leaves "abc", and AppendN of 5 from "XY" adds two. A negative index
    // changes nothing, while InsertChar past the end appends.
    const Case cases[] = {
        {"Delete(3,100)", [](CGameString& s) { s.Delete(3, 100); }, "abc"},
        {"Delete(6,1)", [](CGameString& s) { s.Delete(6, 1); }, "abcdef"},
        {"Delete(1,2)", [](CGameString& s) { s.Delete(1, 2); }, "adef"},
        {"Delete(-1,2)", [](CGameString& s) { s.Delete(-1, 2); }, "abcdef"},
        {"InsertChar(0)", [](CGameString& s) { s.InsertChar(0, 'X'); }, "Xabcdef"},
        {"InsertChar(end)", [](CGameString& s) { s.InsertChar(9, 'X'); }, "abcdefX"},
        {"Insert(2)", [](CGameString& s) { s.Insert(2, "XYZ"); }, "abXYZcdef"},
        {"Insert(end)", [](CGameString& s) { s.Insert(6, "XY"); }, "abcdefXY"},
        {"AppendN", [](CGameString& s) { s.AppendN("XYZ", 2); }, "abcdefXY"},
        {"AppendN past end", [](CGameString& s) { s.AppendN("XY", 5); }, "abcdefXY"},
        {"AppendInt", [](CGameString& s) { s.AppendInt(-2147483647 - 1); }, "abcdef-2147483648"},
        {"AppendFormat", [](CGameString& s) { s.AppendFormat("%03u", 7u); }, "abcdef007"},
        {"Replace longer", [](CGameString& s) { s.Replace("c", "CCC"); }, "abCCCdef"},
        {"Replace shorter", [](CGameString& s) { s.Replace("bcd", "-"); }, "a-ef"},
        {"ReplaceNoCase", [](CGameString& s) { s.ReplaceNoCase("CD", "_"); }, "ab_ef"},
        {"ReplaceWithNumber", [](CGameString& s) { s.ReplaceWithNumber("cd", -12); }, "ab-12ef"},
        {"ReplaceWithNumberNoCase", [](CGameString& s) { s.ReplaceWithNumberNoCase("B", 9); }, "a9cdef"},
        {"MakeUpper", [](CGameString& s) { s.MakeUpper(); }, "ABCDEF"},
        {"MakeReverse", [](CGameString& s) { s.MakeReverse(); }, "fedcba"},
        {"AssignWide",
         [](CGameString& s)
         {
             // Characters are narrowed to their low byte, so 0x141 becomes 0x41, the letter 'A'.
             const uint16_t wide[] = {0x141, 'b', 0};
             s.AssignWide(wide);
         },
         "Ab"},
    };
    for (const Case& c : cases)
    {
        CGameString s("abcdef");
        c.edit(s);
        EXPECT_STREQ(s.GetString(), c.want) << c.name;
        // The length must stay below the capacity in each case, or there would be no room for the
        // NUL.
        EXPECT_LT(s.GetLength(), s.GetCapacity()) << c.name;
    }
}

TEST(GameString, ReplaceGrowsForEveryOccurrence)
{
    // The room has to be worked out for all seven commas: each becomes six characters, so the text
    // goes from 15 to 15 + 7 * 5 = 50.
    CGameString s("a,b,c,d,e,f,g,h");
    s.Replace(",", ", and ");
    EXPECT_STREQ(s.GetString(), "a, and b, and c, and d, and e, and f, and g, and h");
    EXPECT_LT(s.GetLength(), s.GetCapacity());
}

TEST(GameString, ComparisonsAndSearches)
{
    CGameString s("Hello World");
    EXPECT_EQ(s.CompareNoCase("hello world"), 0);
    // The number of characters compared comes from the argument, which makes this a test for a
    // beginning. An empty argument does not count as a match.
    EXPECT_EQ(s.CompareN("Hello"), 0);
    EXPECT_EQ(s.CompareNNoCase("HELLO"), 0);
    EXPECT_NE(s.CompareN(""), 0);
    EXPECT_TRUE(s.Equals("Hello World"));
    EXPECT_TRUE(s.Equals(CGameString("Hello World")));
    EXPECT_TRUE(s.Differs(CGameString("Hello")));
    // The letter 'o' is at 4 and 7, so the forward and the backward search must give different
    // answers.
    EXPECT_EQ(s.Find("o"), 4);
    EXPECT_EQ(s.FindNoCase("WORLD"), 6);
    EXPECT_EQ(s.ReverseFind("o"), 7);
    EXPECT_EQ(s.ReverseFindNoCase("L"), 9);
    EXPECT_EQ(s.FindChar('W'), 6);
    EXPECT_EQ(s.FindCharNoCase('w'), 6);
    EXPECT_EQ(s.ReverseFindChar('l'), 9);
    EXPECT_EQ(s.ReverseFindCharNoCase('h'), 0);
}

TEST(GameString, Pieces)
{
    CGameString s("abcdef");
    EXPECT_STREQ(s.Left(2).GetString(), "ab");
    EXPECT_STREQ(s.Left(10).GetString(), "abcdef");
    EXPECT_STREQ(s.Right(2).GetString(), "ef");
    EXPECT_STREQ(s.Mid(2, 2).GetString(), "cd");
    EXPECT_STREQ(s.Mid(2, 10).GetString(), "cdef");
    // A start at the very end gives a usable empty string with the usual grow step, whereas
    // StrMidDup returns null for the same arguments.
    CGameString empty = CGameString("abc").Mid(3, 1);
    EXPECT_STREQ(empty.GetString(), "");
    EXPECT_EQ(empty.GetGrowStep(), 10);
}

TEST(GameString, FormatGrowsPastTheOldTemporaries)
{
    // The long texts show that no fixed buffer limits Format or AppendFormat. The brackets make
    // the first result 7002 characters.
    const std::string longText(7000, 'x');
    CGameString s;
    s.Format("<%s>", longText.c_str());
    EXPECT_EQ(std::string(s.GetString()), "<" + longText + ">");
    s.AppendFormat("%s", std::string(1500, 'y').c_str());
    EXPECT_EQ(s.GetLength(), 7002 + 1500);
    EXPECT_LT(s.GetLength(), s.GetCapacity());
}

TEST_F(GameStringFull, AStringHoldsAtMostTheLargestCapacityLessOne)
{
    // Starts 25 characters short so that the last growth happens one character at a time. It must
    // end at kMaxCapacity without a halt, and the next character is the first to be refused.
    CGameString s(std::string(CGameString::kMaxLength - 25, 'a').c_str());
    for (int i = 0; i < 25; ++i)
        s.AppendChar('a');
    EXPECT_EQ(s.GetLength(), CGameString::kMaxLength);
    EXPECT_EQ(s.GetCapacity(), CGameString::kMaxCapacity);
    EXPECT_EQ(DebugHaltCount(), 0);
    s.AppendChar('b');
    EXPECT_EQ(s.GetLength(), CGameString::kMaxLength);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(GameStringFull, GrowthPastTheCapacityIsRefusedAndLeavesTheString)
{
    struct Case
    {
        const char* name;
        void (*edit)(CGameString&);
    };
    // Each edit would make the text longer than kMaxLength, some by a single character. Format and
    // Assign build a new text instead of extending the old one, and must still keep the old one
    // when the new one does not fit.
    const Case cases[] = {
        {"Append", [](CGameString& s) { s.Append("b"); }},
        {"AppendN", [](CGameString& s) { s.AppendN("bc", 2); }},
        {"AppendChar", [](CGameString& s) { s.AppendChar('b'); }},
        {"AppendInt", [](CGameString& s) { s.AppendInt(5); }},
        {"AppendFormat", [](CGameString& s) { s.AppendFormat("%d", 5); }},
        {"InsertChar", [](CGameString& s) { s.InsertChar(3, 'b'); }},
        {"Insert", [](CGameString& s) { s.Insert(3, "bb"); }},
        {"Replace", [](CGameString& s) { s.Replace("a", "ab"); }},
        {"ReplaceWithNumber", [](CGameString& s) { s.ReplaceWithNumber("a", 12); }},
        {"Format",
         [](CGameString& s) { s.Format("%sb", std::string(CGameString::kMaxLength, 'a').c_str()); }},
        {"Assign", [](CGameString& s) { s.Assign(std::string(CGameString::kMaxLength + 1, 'b').c_str()); }},
    };
    for (const Case& c : cases)
    {
        // The checks sit in a shared helper, so the trace is what names the failing case.
        SCOPED_TRACE(c.name);
        c.edit(m_full);
        ExpectUnchangedWithOneHalt();
    }
}

TEST_F(GameStringFull, OperationsThatDoNotGrowStillWork)
{
    // Each pair shrinks to one character. The plain half is right for an even kMaxLength; an odd
    // one would leave an 'a' over.
    m_full.Replace("aa", "b");
    EXPECT_EQ(m_full.GetLength(), CGameString::kMaxLength / 2);
    // A text of exactly kMaxLength is still accepted, so the limit itself does not halt.
    m_full.Format("%s", std::string(CGameString::kMaxLength, 'c').c_str());
    EXPECT_EQ(m_full.GetLength(), CGameString::kMaxLength);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST(TextRoutines, Comparisons)
{
    struct Case
    {
        const char* name;
        int got;
        int want;
    };
    // Characters are compared as signed values, so 0xE9 is negative and sorts before 'a' and even
    // before the end of an empty text. The standard strcmp compares unsigned and would put it
    // after both.
    const char e9[] = {static_cast<char>(0xE9), 0};
    for (const Case& c : {
             // A null on the left gives 1, even against another null, so two nulls are not equal.
             // Otherwise the result is the difference of the first characters that differ: "ab"
             // against "abc" is 0 - 'c'. The versions that ignore case do so when matching but
             // subtract the characters as written, so 'a' - 'B' is 97 - 66 = 31 and "apple" sorts
             // after "Banana".
             Case{"StrCmp(null,x)", StrCmp(nullptr, "x"), 1},
             Case{"StrCmp(x,null)", StrCmp("x", nullptr), -1},
             Case{"StrCmp(null,null)", StrCmp(nullptr, nullptr), 1},
             Case{"StrCmp(abc,abd)", StrCmp("abc", "abd"), -1},
             Case{"StrCmp(abc,abc)", StrCmp("abc", "abc"), 0},
             Case{"StrCmp(ab,abc)", StrCmp("ab", "abc"), -'c'},
             Case{"StrCmp(e9,a)", StrCmp(e9, "a") < 0, 1},
             Case{"StrCmp(e9,empty)", StrCmp(e9, "") < 0, 1},
             Case{"StrCmpNoCase(ABC,abc)", StrCmpNoCase("ABC", "abc"), 0},
             Case{"StrCmpNoCase(apple,Banana)", StrCmpNoCase("apple", "Banana"), 31},
             Case{"StrCmpNoCase(null,x)", StrCmpNoCase(nullptr, "x"), 1},
             Case{"StrNCmp(abcdef,abc,3)", StrNCmp("abcdef", "abc", 3), 0},
             Case{"StrNCmp(abc,abd,0)", StrNCmp("abc", "abd", 0), -1},
             Case{"StrNCmp(abc,abd,2)", StrNCmp("abc", "abd", 2), 0},
             Case{"StrNCmpNoCase(ABx,aby,2)", StrNCmpNoCase("ABx", "aby", 2), 0},
             Case{"StrNCmpNoCase(ABx,aby,-1)", StrNCmpNoCase("ABx", "aby", -1), 'x' - 'y'},
         })
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(TextRoutines, SearchesAndCounts)
{
    struct Case
    {
        const char* name;
        int got;
        int want;
    };
    for (const Case& c : {
             // An empty text to search for is never found and counts as 0, where strstr would
             // report a match at the start. Searching for the NUL finds nothing either, unlike
             // strchr. Counting goes on behind each match, so "aaa" holds "aa" once and "aaaa"
             // twice.
             Case{"StrFind empty needle", StrFind("abc", ""), -1},
             Case{"StrFind null", StrFind(nullptr, "a"), -1},
             Case{"StrFind", StrFind("abcabc", "ca"), 2},
             Case{"StrFind partial at end", StrFind("abcab", "abc"), 0},
             Case{"StrFind not found", StrFind("abab", "abc"), -1},
             Case{"StrFindNoCase", StrFindNoCase("xxABc", "abC"), 2},
             Case{"StrReverseFind", StrReverseFind("abcabc", "bc"), 4},
             Case{"StrReverseFind empty needle", StrReverseFind("abc", ""), -1},
             Case{"StrReverseFindNoCase", StrReverseFindNoCase("aBcAbC", "BC"), 4},
             Case{"StrFindChar NUL", StrFindChar("abc", 0), -1},
             Case{"StrFindChar", StrFindChar("abc", 'c'), 2},
             Case{"StrFindCharNoCase", StrFindCharNoCase("abc", 'C'), 2},
             Case{"StrReverseFindChar empty", StrReverseFindChar("", 'a'), -1},
             Case{"StrReverseFindChar", StrReverseFindChar("abca", 'a'), 3},
             Case{"StrReverseFindCharNoCase", StrReverseFindCharNoCase("abcA", 'a'), 3},
             Case{"StrCount overlapping", StrCount("aaaa", "aa"), 2},
             Case{"StrCount aaa", StrCount("aaa", "aa"), 1},
             Case{"StrCount empty needle", StrCount("aaa", ""), 0},
             Case{"StrCount null", StrCount(nullptr, "a"), 0},
             Case{"StrCountNoCase", StrCountNoCase("aAaA", "aa"), 2},
             Case{"StrCountChar", StrCountChar("banana", 'a'), 3},
             Case{"StrCountChar NUL", StrCountChar("banana", 0), 0},
             Case{"StrCountCharNoCase", StrCountCharNoCase("bAnana", 'a'), 3},
             Case{"StrLen null", StrLen(nullptr), 0},
         })
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(TextRoutines, HeapPieces)
{
    // The results are new heap texts that HeapText frees. Lengths that reach too far are cut to
    // the text, but a start at the end or below 0 gives null instead of an empty text.
    EXPECT_EQ(HeapText(StrDup("abc")), "abc");
    EXPECT_EQ(HeapText(StrDup(nullptr)), "<null>");
    EXPECT_EQ(HeapText(StrLeftDup("abcdef", 2)), "ab");
    EXPECT_EQ(HeapText(StrLeftDup("abc", 5)), "abc");
    EXPECT_EQ(HeapText(StrRightDup("abcdef", 2)), "ef");
    EXPECT_EQ(HeapText(StrRightDup("abc", 3)), "abc");
    EXPECT_EQ(HeapText(StrMidDup("abcdef", 2, 2)), "cd");
    EXPECT_EQ(HeapText(StrMidDup("abcdef", 2, 10)), "cdef");
    EXPECT_EQ(HeapText(StrMidDup("abcdef", 0, 3)), "abc");
    EXPECT_EQ(HeapText(StrMidDup("abc", 3, 1)), "<null>");
    EXPECT_EQ(HeapText(StrMidDup("abc", -1, 1)), "<null>");
    EXPECT_EQ(HeapText(StrMidDup(nullptr, 0, 1)), "<null>");
}

TEST(TextRoutines, InPlaceChanges)
{
    struct Case
    {
        const char* in;
        void (*change)(char*);
        const char* want;
    };
    for (const Case& c : {
             // Trimming works from both ends up to the first letter or digit and keeps what lies
             // between, such as the space in "ab c". Case changes touch ASCII letters and leave
             // bytes like 0xC9 as they are.
             Case{"  -ab c!- ", StrTrimNonAlnum, "ab c"},
             Case{"--", StrTrimNonAlnum, ""},
             Case{"x9", StrTrimNonAlnum, "x9"},
             Case{"abc", StrReverse, "cba"},
             Case{"", StrReverse, ""},
             Case{"aB\xC9z", StrToUpper, "AB\xC9Z"},
             Case{"aB\xE9Z", StrToLower, "ab\xE9z"},
         })
    {
        // The routines write into their argument, so the literal is copied to a writable buffer
        // first.
        char buffer[32];
        StrCopy(buffer, c.in);
        c.change(buffer);
        EXPECT_STREQ(buffer, c.want) << c.in;
    }
}

TEST(TextRoutines, CopiesAndConcatenations)
{
    char buffer[16] = "xyz";
    StrNCopy(buffer, "abcdef", 3);
    EXPECT_STREQ(buffer, "abc");
    // Null as the source leaves the target as it was, here and for StrCopy below. The steps build
    // on each other, so their order matters: "abc", then "de", then 'f', then two characters of
    // "ghijk".
    StrCat(buffer, nullptr);
    EXPECT_STREQ(buffer, "abc");
    StrCat(buffer, "de");
    StrCatChar(buffer, 'f');
    StrNCat(buffer, "ghijk", 2);
    EXPECT_STREQ(buffer, "abcdefgh");
    StrCopy(buffer, nullptr);
    EXPECT_STREQ(buffer, "abcdefgh");
}

TEST(TextRoutines, WideConversions)
{
    uint16_t wide[8];
    StrToWStr(wide, "a\xE9");
    EXPECT_EQ(wide[0], 'a');
    // The char is sign-extended on the way to 16 bits: 0xE9 is -23, which becomes 0xFFE9 and not
    // 0x00E9.
    EXPECT_EQ(wide[1], 0xFFE9);
    EXPECT_EQ(wide[2], 0);
    EXPECT_EQ(WStrLen(wide), 2);

    char narrow[8];
    const uint16_t source[] = {0x1234, 'b', 'c', 0};
    WStrToStr(narrow, source);
    // The literal is split because 'b' and 'c' are hex digits and would otherwise become part of
    // the \x34 escape.
    EXPECT_STREQ(narrow, "\x34"
                         "bc");
    // The buffer still holds 'c' at index 2 from the call before, so the shorter result shows that
    // a NUL is written after the counted characters.
    WStrToStrN(narrow, source, 2);
    EXPECT_STREQ(narrow, "\x34"
                         "b");
    StrToWStrN(wide, "abc", 1);
    EXPECT_EQ(wide[0], 'a');
    EXPECT_EQ(wide[1], 0);
}

TEST(TextRoutines, Replacements)
{
    struct Case
    {
        const char* in;
        const char* old;
        const char* replacement;
        bool noCase;
        const char* want;
    };
    for (const Case& c : {
             // Matching runs from left to right without overlap: "aa" at the start of "aaa"
             // becomes "b" and the last 'a' stays. An empty replacement deletes the match, and an
             // empty search text changes nothing.
             Case{"aaa", "aa", "b", false, "ba"},
             Case{"a-b-c", "-", "<>", false, "a<>b<>c"},
             Case{"aXbxc", "x", "", true, "abc"},
             Case{"aXbxc", "x", "_", false, "aXb_c"},
             Case{"abc", "", "z", false, "abc"},
         })
    {
        char buffer[32];
        StrCopy(buffer, c.in);
        if (c.noCase)
            StrReplaceNoCase(buffer, c.old, c.replacement);
        else
            StrReplace(buffer, c.old, c.replacement);
        EXPECT_STREQ(buffer, c.want) << c.in << " " << c.old;
    }
    // The first call respects case and leaves the small 'n' alone. The second ignores it and
    // replaces "n=" with 7, which ends up directly before the "-5".
    char buffer[32] = "n=N, N";
    StrReplaceWithNumber(buffer, "N", -5);
    EXPECT_STREQ(buffer, "n=-5, -5");
    StrReplaceWithNumberNoCase(buffer, "N=", 7);
    EXPECT_STREQ(buffer, "7-5, -5");
}
