/*
 * Pins the exact text produced by the formatter and the number converters, and the numbers read
 * back from decimal and hex text. Most tests walk a table of inputs and wanted results, streaming
 * the input into the failure message. Formatting cases go through FormatToString, which sizes its
 * buffer from the measuring call before the writing call fills it, so a disagreement between the
 * two passes fails whichever test hits it.
 */
#include "engine/base/Format.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Formats through the measuring pass and the writing pass, checking that they agree.
std::string FormatToString(const char* pFormat, ...)
{
    va_list args;
    va_start(args, pFormat);
    // Walking a va_list uses it up, so the measuring pass gets its own copy and args still points
    // at the first argument for the writing pass.
    va_list measure;
    va_copy(measure, args);
    const int nLength = StrVPrintFLength(pFormat, measure);
    va_end(measure);
    // One extra byte takes the NUL at nLength and the other is a '#' guard behind it. For "%05d"
    // the length is 5, so out[5] must become 0 and out[6] must stay '#'.
    std::vector<char> out(nLength + 2, '#');
    StrVPrintF(out.data(), pFormat, args);
    va_end(args);
    EXPECT_EQ(out[nLength], 0) << pFormat;
    EXPECT_EQ(out[nLength + 1], '#') << pFormat;
    return out.data();
}

// FormatThousands hands back a heap text that the caller frees, so it is copied before the free.
std::string Thousands(uint32_t nValue)
{
    char* p = FormatThousands(nValue);
    std::string text = p;
    std::free(p);
    return text;
}

} // namespace

TEST(Format, SignedAndUnsignedNumbersInFields)
{
    struct Case
    {
        const char* fmt;
        int value;
        const char* want;
    };
    for (const Case& c : {
             // Zero padding goes in front of the sign, unlike printf: "-42" is three characters,
             // so width 5 gives "00-42". With '-' the zeros go behind the number and change how it
             // reads, 42 becoming "42000". The plus sign is left out for 0 and for unsigned
             // conversions.
             Case{"%05d", -42, "00-42"},
             Case{"%+05d", 42, "  +42"},
             Case{"%-05d", 42, "42000"},
             Case{"%-0+5d", 42, "+4200"},
             Case{"%5d", 42, "   42"},
             Case{"%-5d|", 42, "42   |"},
             Case{"%05u", 42, "00042"},
             Case{"%+d", 7, "+7"},
             Case{"%+d", 0, "0"},
             Case{"%+d", -7, "-7"},
             Case{"%+u", 7, "7"},
             Case{"%ld", -3, "-3"},
             Case{"%03lu", 7, "007"},
             Case{"%1d", 12345, "12345"},
             Case{"%d", -2147483647 - 1, "-2147483648"},
             Case{"%u", -1, "4294967295"},
             Case{"%c", 'x', "x"},
             Case{"%c", 0, ""},
             Case{"%3c|", 'x', "  x|"},
             Case{"100%%", 0, "100%"},
         })
        EXPECT_EQ(FormatToString(c.fmt, c.value), c.want) << c.fmt;
}

TEST(Format, UnsupportedConversionsEndTheOutput)
{
    struct Case
    {
        const char* fmt;
        const char* want;
    };
    for (const Case& c : {
             // Output stops at the first conversion the formatter does not know, and the plain
             // text after it is lost too: "A%xB" gives "A", not "AB". A precision or a '%' cut off
             // by the end of the format counts as unknown.
             Case{"A%xB", "A"},
             Case{"v=%.2d", "v="},
             Case{"50%", "50"},
             Case{"a%5", "a"},
             Case{"i=%i;", "i="},
             Case{"%l", ""},
         })
        EXPECT_EQ(FormatToString(c.fmt, 5), c.want) << c.fmt;
}

TEST(Format, Texts)
{
    EXPECT_EQ(FormatToString("%s.pdb", "world"), "world.pdb");
    // A null text prints as an empty one and is still padded, so width 3 gives three spaces.
    EXPECT_EQ(FormatToString("[%s]", static_cast<const char*>(nullptr)), "[]");
    EXPECT_EQ(FormatToString("[%3s]", static_cast<const char*>(nullptr)), "[   ]");
    EXPECT_EQ(FormatToString("[%-6s]", "ab"), "[ab    ]");
    EXPECT_EQ(FormatToString("%s%u", "base_water", 12u), "base_water12");
    EXPECT_EQ(FormatToString("WorldID%02u", 3u), "WorldID03");
    const std::string longText(6000, 'z');
    EXPECT_EQ(FormatToString("%s", longText.c_str()), longText);
}

TEST(Format, NullOutputOrFormatWritesNothing)
{
    char out[4] = "xyz";
    // A null format must leave the old text alone, not even shortening it to an empty string.
    StrPrintF(out, nullptr);
    EXPECT_STREQ(out, "xyz");
    StrPrintF(nullptr, "abc");
    StrPrintF(out, "%d", 12);
    EXPECT_STREQ(out, "12");
}

TEST(Format, DecimalTexts)
{
    struct Case
    {
        void (*convert)(int, char*);
        int value;
        const char* want;
    };
    // These captureless lambdas convert to the plain function pointer in Case, which lets
    // converters with other parameter types share the table.
    const auto longToStr = [](int v, char* out) { LongToStr(v, out); };
    const auto ulongToStr = [](int v, char* out) { ULongToStr(static_cast<uint32_t>(v), out); };
    for (const Case& c : {
             // The short converters take an int and keep its low 16 bits: 65535 becomes -1 when
             // signed, and 0x12345 becomes 0x2345, which is 9029.
             Case{longToStr, 0, "0"},
             Case{longToStr, -2147483647 - 1, "-2147483648"},
             Case{longToStr, 2147483647, "2147483647"},
             Case{ulongToStr, -1, "4294967295"},
             Case{ShortToStr, -32768, "-32768"},
             Case{ShortToStr, 65535, "-1"},
             Case{UShortToStr, -1, "65535"},
             Case{UShortToStr, 0x12345, "9029"},
         })
    {
        // The longest result, "-2147483648", has 11 characters, so 12 bytes hold it with its NUL.
        char out[12];
        c.convert(c.value, out);
        EXPECT_STREQ(out, c.want) << c.value;
    }
    LongToStr(5, nullptr);
}

TEST(Format, ReadingDecimalTexts)
{
    struct Case
    {
        const char* text;
        int32_t want;
    };
    for (const Case& c : {
             // Leading spaces are skipped but a tab is not, and the sign must touch the first
             // digit. Values too large wrap at 32 bits: 4294967297 is 2^32 + 1 and reads as 1.
             Case{"  -12ab", -12},
             Case{"+7", 7},
             Case{"- 7", 0},
             Case{"\t5", 0},
             Case{"", 0},
             Case{nullptr, 0},
             Case{"2147483648", -2147483647 - 1},
             Case{"4294967297", 1},
         })
        EXPECT_EQ(StrToLong(c.text), c.want) << (c.text ? c.text : "null");
    // Wraps at 16 bits: 40000 - 65536 = -25536.
    EXPECT_EQ(StrToShort("40000"), -25536);
    EXPECT_EQ(StrToShort("-32768"), -32768);
    EXPECT_EQ(StrToShort(nullptr), 0);
}

TEST(Format, HexDigits)
{
    for (const char* text : {"FF", "ff", "fF"})
        EXPECT_EQ(HexToByte(text), 255) << text;
    EXPECT_EQ(HexToByte("0a"), 10);
    // The result is unsigned, so "80" is 128 and not -128.
    EXPECT_EQ(HexToByte("80"), 128);
    EXPECT_EQ(HexToByte(""), 0);
    EXPECT_EQ(HexToByte(nullptr), 0);
    EXPECT_EQ(HexDigit(0), '0');
    EXPECT_EQ(HexDigit(11), 'B');
    EXPECT_EQ(HexDigit(15), 'F');
}

TEST(Format, Thousands)
{
    struct Case
    {
        uint32_t value;
        const char* want;
    };
    for (const Case& c : {
             Case{0, "0"},
             Case{999, "999"},
             Case{1000, "1,000"},
             Case{1234, "1,234"},
             Case{1000000, "1,000,000"},
             Case{12005007, "12,005,007"},
             Case{4294967295u, "4,294,967,295"},
         })
        EXPECT_EQ(Thousands(c.value), c.want) << c.value;
}

TEST(Format, IndefiniteArticle)
{
    struct Case
    {
        const char* word;
        const char* want;
    };
    // The choice goes by the first letter in either case, with Y taken as a consonant. Empty and
    // null words get "a".
    for (const Case& c : {Case{"apple", "an"}, Case{"Orc", "an"}, Case{"sword", "a"}, Case{"", "a"},
                          Case{nullptr, "a"}, Case{"Yew", "a"}})
        EXPECT_STREQ(IndefiniteArticle(c.word), c.want) << (c.word ? c.word : "null");
}
