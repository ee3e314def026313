/*
 * Formats text and converts between numbers and decimal or hexadecimal strings without the C
 * library's printf. One template walks the format string and sends its characters to a sink that
 * either counts or writes them, so a measured length fits the text written later. The number
 * conversions also serve the formatter, and FormatThousands builds on both.
 */
#include "engine/base/Format.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"

namespace
{

// The longest result, "4,294,967,295", takes 14 bytes with its NUL.
constexpr int kThousandsBufferSize = 50;

// Offers the same Put and End as CWriteSink, which is all that FormatInto asks of a sink. The
// closing NUL is not counted.
class CCountSink
{
public:
    void Put(char) { ++m_nLength; }
    void End() {}
    int GetLength() const { return m_nLength; }

private:
    int m_nLength = 0;
};

// Has no bound of its own: the caller's buffer must hold StrVPrintFLength + 1 bytes.
class CWriteSink
{
public:
    explicit CWriteSink(char* pOut) : m_pOut(pOut) {}
    void Put(char c) { *m_pOut++ = c; }
    void End() { *m_pOut = 0; }

private:
    char* m_pOut;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The one formatting walk behind StrVPrintF and StrVPrintFLength, so that both always agree.
template <class Sink> void FormatInto(Sink& out, const char* pFormat, va_list args)
{
    const char* f = pFormat;
    while (*f != 0)
    {
        const char c = *f++;
        if (c != '%')
        {
            out.Put(c);
            continue;
        }
        if (*f == '%')
        {
            out.Put('%');
            ++f;
            continue;
        }
        // Each flag is tested once, in this order. In "%0-5d" the '-' comes too late, is taken for
        // the conversion and ends the output.
        bool bLeft = false;
        bool bZero = false;
        bool bPlus = false;
        if (*f == '-')
        {
            bLeft = true;
            ++f;
        }
        if (*f == '0')
        {
            bZero = true;
            ++f;
        }
        if (*f == '+')
        {
            bPlus = true;
            ++f;
        }
        // The width is kept in 16 bits, so 65536 wraps to 0.
        uint16_t nWidth = 0;
        while (IsDigit(*f))
            nWidth = static_cast<uint16_t>(nWidth * 10 + (*f++ - '0'));
        if (*f == 'l')
            ++f;

        // The longest number has 11 characters, as in "-2147483648", and needs 12 bytes with its
        // NUL.
        char number[13];
        const char* pText = number;
        switch (*f)
        {
        case 'c':
            number[0] = static_cast<char>(va_arg(args, int));
            number[1] = 0;
            break;
        case 'd':
        {
            const int32_t nValue = va_arg(args, int32_t);
            // Zero gets no plus sign, only values above it.
            if (bPlus && nValue > 0)
            {
                number[0] = '+';
                LongToStr(nValue, number + 1);
            }
            else
            {
                LongToStr(nValue, number);
            }
            break;
        }
        case 's':
            pText = va_arg(args, const char*);
            // A null string prints as an empty one and is still padded to the width.
            if (pText == nullptr)
                pText = "";
            break;
        case 'u':
            ULongToStr(va_arg(args, uint32_t), number);
            break;
        default:
            // Unsupported conversion, precision or a lone '%' at the end: the output stops here.
            out.End();
            return;
        }
        ++f;

        const int nLength = StrLen(pText);
        // The width only pads and never cuts: "%5d" with 42 gets 3 fill characters, while a text
        // longer than the width is written whole.
        const int nFill = nWidth > nLength ? nWidth - nLength : 0;
        const char cFill = bZero ? '0' : ' ';
        if (!bLeft)
        {
            for (int i = 0; i < nFill; ++i)
                out.Put(cFill);
        }
        for (int i = 0; i < nLength; ++i)
            out.Put(pText[i]);
        if (bLeft)
        {
            for (int i = 0; i < nFill; ++i)
                out.Put(cFill);
        }
    }
    out.End();
}

// A character that is not a hex digit counts as 0.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

} // namespace

void StrPrintF(char* pOut, const char* pFormat, ...)
{
    va_list args;
    va_start(args, pFormat);
    StrVPrintF(pOut, pFormat, args);
    va_end(args);
}

void StrVPrintF(char* pOut, const char* pFormat, va_list args)
{
    if (pOut == nullptr || pFormat == nullptr)
        return;
    CWriteSink sink(pOut);
    FormatInto(sink, pFormat, args);
}

// The walk uses up args. A caller that measures first and then writes needs a second va_list, from
// va_copy or a new va_start.
int StrVPrintFLength(const char* pFormat, va_list args)
{
    if (pFormat == nullptr)
        return 0;
    CCountSink sink;
    FormatInto(sink, pFormat, args);
    return sink.GetLength();
}

void LongToStr(int32_t nValue, char* pOut)
{
    if (pOut == nullptr)
        return;
    // The magnitude in unsigned arithmetic, so the most negative value is written in full.
    uint32_t nMagnitude = nValue < 0 ? 0u - static_cast<uint32_t>(nValue) : static_cast<uint32_t>(nValue);
    int n = 0;
    // Digits come out lowest first, so the sign goes last and the text is reversed: -120 is built
    // as "021-". Testing after the first pass lets 0 give "0".
    do
    {
        pOut[n++] = static_cast<char>('0' + nMagnitude % 10);
        nMagnitude /= 10;
    } while (nMagnitude != 0);
    if (nValue < 0)
        pOut[n++] = '-';
    pOut[n] = 0;
    StrReverse(pOut);
}

void ULongToStr(uint32_t nValue, char* pOut)
{
    if (pOut == nullptr)
        return;
    int n = 0;
    do
    {
        pOut[n++] = static_cast<char>('0' + nValue % 10);
        nValue /= 10;
    } while (nValue != 0);
    pOut[n] = 0;
    StrReverse(pOut);
}

void ShortToStr(int nValue, char* pOut)
{
    // Only the low 16 bits count, read as signed: 40000 is written as "-25536".
    LongToStr(static_cast<int16_t>(nValue), pOut);
}

void UShortToStr(int nValue, char* pOut)
{
    ULongToStr(static_cast<uint16_t>(nValue), pOut);
}

// Skips leading spaces, takes one optional sign and stops at the first character that is not a
// digit: " -12ab" gives -12, and a text without digits gives 0. Too many digits wrap in unsigned
// arithmetic.
int32_t StrToLong(const char* s)
{
    if (s == nullptr)
        return 0;
    while (*s == ' ')
        ++s;
    bool bNegative = false;
    if (*s == '+' || *s == '-')
        bNegative = *s++ == '-';
    uint32_t nValue = 0;
    for (; IsDigit(*s); ++s)
        nValue = nValue * 10 + static_cast<uint32_t>(*s - '0');
    return static_cast<int32_t>(bNegative ? 0u - nValue : nValue);
}

int32_t StrToShort(const char* s)
{
    // Keeps the low 16 bits, so "70000" gives 4464.
    return static_cast<int16_t>(static_cast<uint16_t>(StrToLong(s)));
}

int HexToByte(const char* s)
{
    // With s[0] known not to be the NUL, s[1] can be read even in a text of one character, where
    // it counts as 0: "A" gives 160.
    if (s == nullptr || s[0] == 0)
        return 0;
    return HexValue(s[0]) * 16 + HexValue(s[1]);
}

char HexDigit(int nValue)
{
    // The mask uses the low four bits only, which keeps the index inside the table for any value.
    return "0123456789ABCDEF"[nValue & 15];
}

char* FormatThousands(uint32_t nValue)
{
    char* pText = static_cast<char*>(MemAlloc(kThousandsBufferSize));
    pText[0] = 0;
    if (nValue < 1000)
    {
        StrPrintF(pText, "%u", nValue);
        return pText;
    }
    // Groups of three digits, lowest first; the ten digits of the largest 32-bit value need four.
    uint32_t groups[4];
    int nGroups = 0;
    for (; nValue != 0; nValue /= 1000)
        groups[nGroups++] = nValue % 1000;
    // The highest group is written without padding and the others with three digits: 1005000
    // splits into 0, 5 and 1 and becomes "1,005,000".
    StrPrintF(pText, "%u,", groups[nGroups - 1]);
    for (int i = nGroups - 2; i >= 1; --i)
        StrPrintF(pText + StrLen(pText), "%03lu,", groups[i]);
    StrPrintF(pText + StrLen(pText), "%03lu", groups[0]);
    return pText;
}

const char* IndefiniteArticle(const char* pWord)
{
    // Null and empty words give "a". Both results are string literals, which the caller must not
    // free.
    if (pWord != nullptr && pWord[0] != 0 && StrFindChar("aeiouAEIOU", pWord[0]) >= 0)
        return "an";
    return "a";
}
