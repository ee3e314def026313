/*
 * Pins the behaviour of a script value that carries a text and an integer at once, with a flag for
 * which of the two it is. Operands come from Text and Number, one operation runs, and ExpectValue
 * compares flag, text and integer together, so a form left stale shows up. The stored layout is
 * checked through Write and Read on raw bytes. Each test builds its own values, so none depends on
 * another having run.
 */
#include "engine/script/ScriptValue.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

CScriptValue Text(const char* pText)
{
    return CScriptValue(pText);
}

CScriptValue Number(int32_t nValue)
{
    return CScriptValue(nValue);
}

// All three checks are EXPECTs, so one wrong value reports each form that differs; what names the
// case, which matters in the table loops.
void ExpectValue(const CScriptValue& value, bool bText, const char* pText, int32_t nInteger, const char* what)
{
    EXPECT_EQ(value.IsText(), bText) << what;
    EXPECT_STREQ(value.GetString(), pText) << what;
    EXPECT_EQ(value.GetInt(), nInteger) << what;
}

// The value is not const because the same Value call also reads, depending on how the serializer
// was set up. The bytes are copied out before the serializer goes out of scope.
Bytes Write(CScriptValue& value)
{
    CSerializer ser(nullptr);
    ser.CreateForWrite(16);
    EXPECT_TRUE(ser.Value(value));
    return Bytes(ser.GetData(), ser.GetData() + ser.GetSize());
}

// Hands the result back instead of expecting success, so that the cut record test can ask for a
// failure.
bool Read(const Bytes& bytes, CScriptValue& value)
{
    CSerializer ser(nullptr);
    ser.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return ser.Value(value);
}

} // namespace

TEST(ScriptValue, SettersKeepTextAndIntegerInStep)
{
    CScriptValue fresh;
    ExpectValue(fresh, false, "0", 0, "new value");

    struct Case
    {
        const char* what;
        CScriptValue value;
        bool bText;
        const char* text;
        int32_t integer;
    };
    // The integer of a text is its leading number: blanks are skipped and reading stops at the
    // first other character, so "12abc" gives 12 and "abc" gives 0, while the text keeps its
    // blanks. In source, "a\\gb\\g" is a backslash and g twice, and each pair becomes one tab.
    for (const Case& c : {
             Case{"number -5", Number(-5), false, "-5", -5},
             Case{"most negative number", Number(kMin), false, "-2147483648", kMin},
             Case{"text 12abc", Text("12abc"), true, "12abc", 12},
             Case{"text abc", Text("abc"), true, "abc", 0},
             Case{"text with leading blanks", Text("  -42"), true, "  -42", -42},
             Case{"text with \\g", Text("a\\gb\\g"), true, "a\tb\t", 0},
             Case{"null text", Text(nullptr), true, "", 0},
         })
        ExpectValue(c.value, c.bText, c.text, c.integer, c.what);

    CScriptValue value(Text("7"));
    value.SetIntValue(9);
    ExpectValue(value, false, "9", 9, "SetIntValue");
    value.SetTextValue("3x");
    ExpectValue(value, true, "3x", 3, "SetTextValue");
    // The argument points into the value's own text, so a setter that emptied its buffer before
    // copying would lose it.
    value.SetString(value.GetString());
    ExpectValue(value, true, "3x", 3, "its own text");
}

TEST(ScriptValue, AddJoinsTextsWhenTheLeftSideIsAText)
{
    CScriptValue value = Text("5");
    value.Add(Number(3));
    ExpectValue(value, true, "53", 53, "\"5\" + 3");

    // A number on the left takes the integer of the right side, so "5" counts as 5 and the sum is
    // 8, not "35".
    value = Number(3);
    value.Add(Text("5"));
    ExpectValue(value, false, "8", 8, "3 + \"5\"");

    // Neither half holds the whole escape; it only arises at the seam, so the conversion has to
    // cover the joined text and not just the added part.
    value = Text("a\\");
    value.Add(Text("gb"));
    ExpectValue(value, true, "a\tb", 0, "joined escape");

    value = Number(kMax);
    value.Add(Number(1));
    ExpectValue(value, false, "-2147483648", kMin, "wraps");
}

TEST(ScriptValue, ArithmeticWorksOnIntegersAndGivesANumber)
{
    using Op = std::function<void(CScriptValue&, const CScriptValue&)>;
    // A std::function made from a member function pointer takes the object as its first argument,
    // which lets the table hold the operators as plain data.
    const Op subtract = &CScriptValue::Subtract;
    const Op multiply = &CScriptValue::Multiply;
    const Op divide = &CScriptValue::Divide;
    const Op modulo = &CScriptValue::Modulo;
    const Op bitAnd = &CScriptValue::BitAnd;
    const Op bitOr = &CScriptValue::BitOr;
    struct Case
    {
        const char* what;
        CScriptValue left;
        Op op;
        CScriptValue right;
        int32_t want;
    };
    // Division and remainder by zero give 0. Quotients truncate towards zero: -7 / 2 is -3, and
    // the remainder is -1 because -3 * 2 - 1 = -7. The quotient of min / -1 would be 2^31, one
    // more than kMax, so it needs its own handling and stays kMin. Other results wrap modulo 2^32,
    // which turns 65536 * 65536 into 0.
    for (const Case& c : {
             Case{"7 / 0", Number(7), divide, Number(0), 0},
             Case{"7 % 0", Number(7), modulo, Number(0), 0},
             Case{"-7 / 2", Number(-7), divide, Number(2), -3},
             Case{"-7 % 2", Number(-7), modulo, Number(2), -1},
             Case{"min / -1", Number(kMin), divide, Number(-1), kMin},
             Case{"min % -1", Number(kMin), modulo, Number(-1), 0},
             Case{"min - 1", Number(kMin), subtract, Number(1), kMax},
             Case{"65536 * 65536", Number(65536), multiply, Number(65536), 0},
             Case{"text 12 - 5", Text("12"), subtract, Number(5), 7},
             Case{"text 6 * text 7", Text("6"), multiply, Text("7"), 42},
             Case{"text abc / 2", Text("abc"), divide, Number(2), 0},
             Case{"12 & 10", Number(12), bitAnd, Number(10), 8},
             Case{"12 | text 3", Number(12), bitOr, Text("3"), 15},
         })
    {
        // The operators change their left side, and the table entry is const, so each case works
        // on a copy.
        CScriptValue value = c.left;
        c.op(value, c.right);
        EXPECT_FALSE(value.IsText()) << c.what;
        EXPECT_EQ(value.GetInt(), c.want) << c.what;
        EXPECT_STREQ(value.GetString(), std::to_string(c.want).c_str()) << c.what;
    }
}

TEST(ScriptValue, NotIncrementAndDecrementMakeNumbers)
{
    CScriptValue value = Text("abc");
    // Not looks at the integer, which is 0 for "abc", so the result is 1 although the text is not
    // empty. The logical operators judge a left text by emptiness instead.
    value.Not();
    ExpectValue(value, false, "1", 1, "!\"abc\"");
    value.Not();
    ExpectValue(value, false, "0", 0, "!1");

    value = Text("41x");
    value.Increment();
    ExpectValue(value, false, "42", 42, "text incremented");
    value = Number(kMax);
    value.Increment();
    ExpectValue(value, false, "-2147483648", kMin, "max incremented");
    value.Decrement();
    ExpectValue(value, false, "2147483647", kMax, "min decremented");
}

TEST(ScriptValue, TheLeftSideDecidesBetweenTextAndNumberComparison)
{
    using Cmp = std::function<int(const CScriptValue&, const CScriptValue&)>;
    const Cmp eq = &CScriptValue::Equals;
    const Cmp ne = &CScriptValue::NotEquals;
    const Cmp lt = &CScriptValue::Less;
    const Cmp le = &CScriptValue::LessOrEqual;
    const Cmp gt = &CScriptValue::Greater;
    const Cmp ge = &CScriptValue::GreaterOrEqual;
    struct Case
    {
        const char* what;
        CScriptValue left;
        Cmp cmp;
        CScriptValue right;
        int want;
    };
    // With a text on the left the number is compared by its digits: "10" is below "9" because '1'
    // comes before '9', and "05" differs from "5". With a number on the left the text is read as
    // an integer, so 5 equals "05". Case is ignored for equality only as far as finding the first
    // difference. The min and max rows catch a comparison by subtraction, since kMin - kMax wraps
    // to 1.
    for (const Case& c : {
             Case{"ABC == abc", Text("ABC"), eq, Text("abc"), 1},
             Case{"ABC != abc", Text("ABC"), ne, Text("abc"), 0},
             // The first differing characters compare as they stand: 'a' against 'B'.
             Case{"apple < Banana", Text("apple"), lt, Text("Banana"), 0},
             Case{"apple > Banana", Text("apple"), gt, Text("Banana"), 1},
             Case{"abc <= abd", Text("abc"), le, Text("abd"), 1},
             Case{"abc >= ABC", Text("abc"), ge, Text("ABC"), 1},
             Case{"text 10 < 9", Text("10"), lt, Number(9), 1},
             Case{"text 05 == 5", Text("05"), eq, Number(5), 0},
             Case{"10 > text 9abc", Number(10), gt, Text("9abc"), 1},
             Case{"5 == text 05", Number(5), eq, Text("05"), 1},
             Case{"min < max", Number(kMin), lt, Number(kMax), 1},
             Case{"max > min", Number(kMax), gt, Number(kMin), 1},
             Case{"3 <= 3", Number(3), le, Number(3), 1},
             Case{"3 >= 4", Number(3), ge, Number(4), 0},
         })
        EXPECT_EQ(c.cmp(c.left, c.right), c.want) << c.what;
}

// The left side picks the test for both operands. A number seen as a text is never empty, so "" or
// 0 gives 1 by way of "0", whereas 0 or "abc" gives 0 because "abc" reads as the integer 0.
TEST(ScriptValue, LogicalOperatorsTestTextsForEmptinessAndNumbersForZero)
{
    EXPECT_EQ(Text("").LogicalAnd(Text("x")), 0);
    EXPECT_EQ(Text("").LogicalOr(Text("")), 0);
    EXPECT_EQ(Text("0").LogicalAnd(Number(0)), 1);
    EXPECT_EQ(Text("").LogicalOr(Number(0)), 1);
    EXPECT_EQ(Number(0).LogicalAnd(Number(1)), 0);
    EXPECT_EQ(Number(2).LogicalAnd(Text("1")), 1);
    EXPECT_EQ(Number(0).LogicalOr(Text("abc")), 0);
    EXPECT_EQ(Number(0).LogicalOr(Number(-1)), 1);
}

// Unlike the setters, AppendText changes just the form the flag selects. A text grows to "1234"
// while its integer stays 12; a number adds the integer read from the text, 5 + 7 = 12, while its
// text stays "5".
TEST(ScriptValue, AppendTextLeavesTheOtherFormAsItWas)
{
    CScriptValue value = Text("12");
    value.AppendText("34");
    ExpectValue(value, true, "1234", 12, "text joined");
    value.AppendText("\\g");
    ExpectValue(value, true, "1234\t", 12, "escape joined");

    value = Number(5);
    value.AppendText("7");
    ExpectValue(value, false, "5", 12, "number joined");
    // The appended text is read as 16 bits before it is added: 70000 - 65536 = 4464.
    value = Number(0);
    value.AppendText("70000");
    ExpectValue(value, false, "0", 4464, "16-bit reading");
    value = Number(kMax);
    value.AppendText("1");
    EXPECT_EQ(value.GetInt(), kMin);
}

// A script that keeps joining texts (a variable that grows at every event) stops at the longest text the
// engine holds: the joined text is cut there, without an engine debug halt.
TEST(ScriptValue, JoinedTextsStopAtTheLongestTextAStringHolds)
{
    // Two characters short of the limit, so just "ab" of "abcd" fits. The second join then starts
    // from a full text and must change nothing.
    const std::string nearlyFull(CGameString::kMaxLength - 2, 'x');
    const std::function<void(CScriptValue&)> joins[] = {
        [](CScriptValue& value) { value.Add(Text("abcd")); },
        [](CScriptValue& value) { value.AppendText("abcd"); },
    };
    for (const auto& join : joins)
    {
        CScriptValue value = Text(nearlyFull.c_str());
        join(value);
        EXPECT_EQ(std::string(value.GetString()), nearlyFull + "ab");
        join(value);
        EXPECT_EQ(std::string(value.GetString()), nearlyFull + "ab");
    }
}

TEST(ScriptValue, SerializesAFlagThenTheTextOrTheAlignedInteger)
{
    CScriptValue number = Number(-5);
    // The flag byte is followed by three zero bytes that bring the integer to offset 4; -5 is
    // 0xFFFFFFFB, stored low byte first.
    EXPECT_EQ(Write(number), (Bytes{0x00, 0x00, 0x00, 0x00, 0xFB, 0xFF, 0xFF, 0xFF}));
    CScriptValue text = Text("12a");
    // A text follows its flag directly, without padding or a length, and ends with a zero byte.
    EXPECT_EQ(Write(text), (Bytes{0x01, '1', '2', 'a', 0x00}));
}

TEST(ScriptValue, ReadingRebuildsTheOtherForm)
{
    CScriptValue value = Text("old");
    // The value starts as a text, so the read has to switch the flag as well as replace both
    // forms.
    ASSERT_TRUE(Read(Bytes{0x00, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x00, 0x00}, value));
    ExpectValue(value, false, "42", 42, "number read");

    // A stored "\g" stays as it is: only setting a text turns it into a tab.
    ASSERT_TRUE(Read(Bytes{0x01, '9', '\\', 'g', 0x00}, value));
    ExpectValue(value, true, "9\\g", 9, "text read");

    CScriptValue original = Text("say\\g");
    CScriptValue copy;
    // The setter had already made the tab before writing, so the stored bytes hold a tab and
    // reading needs no conversion.
    ASSERT_TRUE(Read(Write(original), copy));
    ExpectValue(copy, true, "say\t", 0, "text round trip");
}

TEST(ScriptValue, ACutRecordFailsAndLeavesTheValueAsItWas)
{
    // Three cuts: no flag at all, an integer with one of its four bytes, and a text without its
    // closing zero. In the second the flag alone would already turn the value into a number, so
    // nothing may be assigned until the whole record has been read.
    for (const Bytes& bytes : {Bytes{}, Bytes{0x00, 0x00, 0x00, 0x00, 0x2A}, Bytes{0x01, 'a', 'b'}})
    {
        CScriptValue value = Text("keep");
        EXPECT_FALSE(Read(bytes, value)) << bytes.size();
        ExpectValue(value, true, "keep", 0, "after a failed read");
    }
}
