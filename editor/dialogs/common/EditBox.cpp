/*
 * Turns typed text into numbers and back for edit fields, and fits engine line breaks to what such
 * a field shows. The two parsers share their steps: skip blanks, take the sign, collect digits
 * into a 64-bit magnitude, and negate and clamp only at the end. The widget's getters fetch the
 * field as a Latin-1 string and hand it to these free functions, so the parsing itself needs no
 * widget. Text without digits counts as 0 before clamping and is not reported as an error.
 */
#include "editor/dialogs/common/EditBox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

namespace
{

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// Reads an optional sign; true for a minus.
bool ReadSign(const char*& p)
{
    const bool bNegative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    return bNegative;
}

// Digits into a magnitude that stops growing once it passes any 32-bit range.
int64_t ReadDigits(const char*& p, int* pCount)
{
    // The cap of 2^40 lies beyond the 32-bit range, so a capped number still clamps to a limit,
    // yet it is small enough that times 10 here and times 100 in ParseFixed2 cannot overflow 64
    // bits.
    constexpr int64_t kCap = int64_t{1} << 40;
    int64_t nValue = 0;
    int nCount = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p, ++nCount)
        nValue = std::min(nValue * 10 + (*p - '0'), kCap);
    if (pCount)
        *pCount = nCount;
    return nValue;
}

int32_t Clamp(int64_t nValue, int32_t nMin, int32_t nMax)
{
    return static_cast<int32_t>(std::clamp<int64_t>(nValue, nMin, nMax));
}

} // namespace

std::string ToEditLineBreaks(const char* pText)
{
    std::string text = pText ? pText : "";
    if (text.find('\r') == std::string::npos || text.find("\r\n") != std::string::npos)
        return text;
    std::string shown;
    for (char c : text)
    {
        shown += c;
        if (c == '\r')
            shown += '\n';
    }
    return shown;
}

std::string CleanEditText(std::string text)
{
    std::string clean;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Just spaces collapse; tabs and a lone "\n" inside the text stay.
        if (text[i] == ' ' && !clean.empty() && clean.back() == ' ')
            continue;
        clean += text[i];
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    while (!clean.empty() && std::string_view(" \t\n\r").find(clean.back()) != std::string_view::npos)
        clean.pop_back();
    return clean;
}

int32_t ParseLong(const char* pText, int32_t nMin, int32_t nMax)
{
    const char* p = SkipBlanks(pText ? pText : "");
    const bool bNegative = ReadSign(p);
    const int64_t nMagnitude = ReadDigits(p, nullptr);
    return Clamp(bNegative ? -nMagnitude : nMagnitude, nMin, nMax);
}

int32_t ParseFixed2(const char* pText, int32_t nMin, int32_t nMax)
{
    const char* p = SkipBlanks(pText ? pText : "");
    const bool bNegative = ReadSign(p);
    int64_t nHundredths = ReadDigits(p, nullptr) * 100;
    if (*p == '.')
    {
        ++p;
        // "1.567" starts at 100, adds 5 x 10 and 6 x 1, and stops when nPlace reaches 0, giving
        // 156.
        for (int64_t nPlace = 10; nPlace >= 1 && std::isdigit(static_cast<unsigned char>(*p));
             nPlace /= 10, ++p)
            nHundredths += (*p - '0') * nPlace;
    }
    return Clamp(bNegative ? -nHundredths : nHundredths, nMin, nMax);
}

CEditBox::CEditBox(QWidget* pParent) : QLineEdit(pParent)
{
    // QLineEdit otherwise stops at 32767 characters and would cut a longer text.
    setMaxLength(std::numeric_limits<int>::max());
}

void CEditBox::SetText(const char* pText)
{
    setText(QString::fromLatin1(ToEditLineBreaks(pText)));
    // A text longer than the box shows from its start, as the designer reads it.
    setCursorPosition(0);
}

void CEditBox::SetLong(int32_t nValue)
{
    setText(QString::number(nValue));
}

void CEditBox::SetFixed2(int32_t nValue)
{
    // Widened before negating, because the lowest int32_t has no positive counterpart in 32 bits.
    const int64_t nMagnitude = nValue < 0 ? -int64_t{nValue} : int64_t{nValue};
    char text[32];
    // The sign is printed apart because -5 / 100 is 0 and would lose its minus; this way -5 gives
    // "-0.05".
    std::snprintf(text, sizeof text, "%s%lld.%02lld", nValue < 0 ? "-" : "",
                  static_cast<long long>(nMagnitude / 100), static_cast<long long>(nMagnitude % 100));
    setText(text);
}

int32_t CEditBox::GetLong(int32_t nMin, int32_t nMax) const
{
    return ParseLong(GetWindowText().c_str(), nMin, nMax);
}

int32_t CEditBox::GetFixed2(int32_t nMin, int32_t nMax) const
{
    return ParseFixed2(GetWindowText().c_str(), nMin, nMax);
}

std::string CEditBox::GetWindowText() const
{
    return text().toLatin1().toStdString();
}

std::string CEditBox::GetCleanText() const
{
    return CleanEditText(GetWindowText());
}
