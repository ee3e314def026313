/*
 * Implements a script value that holds a text and an integer at once. SetInt and SetString are the
 * two places that set both forms together, and most operators compute a result and store it
 * through one of them. The left operand's flag picks the form that addition, comparison and the
 * logical tests use, while the other arithmetic works on the integers and leaves a number.
 */
#include "engine/script/ScriptValue.h"

#include "engine/base/Format.h"
#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"

#include <algorithm>

namespace
{

// Two's-complement wrap of a wide result to 32 bits.
int32_t Wrap(int64_t nValue)
{
    // The cast to unsigned keeps the low 32 bits: 2147483647 + 1 arrives as 2147483648 and comes
    // out as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(nValue));
}

void TabsForEscapes(CGameString& text)
{
    text.Replace("\\g", "\t");
}

// Joins as much of the text as a string holds; the rest is cut. Scripts have no loops, but a variable
// keeps its value from run to run and may grow at every event.
void AppendWhatFits(CGameString& text, const char* pText)
{
    // Room can be 0 when the text is already at its maximum length; nothing is joined then.
    const int nRoom = CGameString::kMaxLength - text.GetLength();
    text.AppendN(pText, std::min(StrLen(pText), nRoom));
}

} // namespace

CScriptValue::CScriptValue()
{
    SetInt(0);
}

CScriptValue::CScriptValue(int32_t nValue)
{
    SetInt(nValue);
}

CScriptValue::CScriptValue(const char* pText)
{
    SetString(pText);
}

void CScriptValue::SetInt(int32_t nValue)
{
    m_bIsText = 0;
    m_nInteger = nValue;
    m_Text.Format("%ld", nValue);
}

void CScriptValue::SetString(const char* pText)
{
    // Read the number first: the text may lie in our own buffer.
    m_nInteger = StrToLong(pText);
    m_bIsText = 1;
    if (pText == nullptr)
        m_Text.Empty();
    else
        m_Text.AssignText(pText);
    TabsForEscapes(m_Text);
}

void CScriptValue::Increment()
{
    SetInt(Wrap(int64_t{m_nInteger} + 1));
}

void CScriptValue::Decrement()
{
    SetInt(Wrap(int64_t{m_nInteger} - 1));
}

void CScriptValue::Serialize(CSerializer* pSer, bool bWriting)
{
    // The flag goes first in both directions, because it tells the reader whether a string or a
    // number follows.
    uint8_t nIsText = m_bIsText;
    if (!pSer->Byte(nIsText))
        return;
    if (bWriting)
    {
        if (m_bIsText)
            pSer->String(m_Text);
        else
            pSer->Long(m_nInteger);
        return;
    }

    // Read into locals so that a damaged record leaves the value as it was.
    if (nIsText != 0)
    {
        CGameString text(CGameString::kDefaultGrowStep);
        if (!pSer->String(text))
            return;
        m_bIsText = 1;
        m_Text = text;
        m_nInteger = StrToLong(m_Text.GetString());
    }
    else
    {
        int32_t nValue = 0;
        // SetInt rebuilds the decimal text, which is not stored for a number.
        if (pSer->Long(nValue))
            SetInt(nValue);
    }
}

void CScriptValue::Add(const CScriptValue& other)
{
    if (m_bIsText)
    {
        // Joining in a copy keeps the right operand intact when a value is added to itself.
        // SetString then reads the integer again: text "12" plus 3 gives "123" and 123, while the
        // number 12 plus text "3" gives 15.
        CGameString joined(m_Text);
        AppendWhatFits(joined, other.m_Text.GetString());
        SetString(joined.GetString());
    }
    else
        SetInt(Wrap(int64_t{m_nInteger} + other.m_nInteger));
}

void CScriptValue::Subtract(const CScriptValue& other)
{
    SetInt(Wrap(int64_t{m_nInteger} - other.m_nInteger));
}

void CScriptValue::Multiply(const CScriptValue& other)
{
    SetInt(Wrap(int64_t{m_nInteger} * other.m_nInteger));
}

void CScriptValue::Divide(const CScriptValue& other)
{
    // The division is done in 64 bits because -2147483648 / -1 does not fit in 32; it wraps back
    // to -2147483648. Quotients are cut toward zero, so -7 / 2 is -3.
    SetInt(other.m_nInteger == 0 ? 0 : Wrap(int64_t{m_nInteger} / other.m_nInteger));
}

void CScriptValue::Modulo(const CScriptValue& other)
{
    // The remainder takes the sign of the left operand: -7 % 3 is -1.
    SetInt(other.m_nInteger == 0 ? 0 : Wrap(int64_t{m_nInteger} % other.m_nInteger));
}

void CScriptValue::BitAnd(const CScriptValue& other)
{
    SetInt(m_nInteger & other.m_nInteger);
}

void CScriptValue::BitOr(const CScriptValue& other)
{
    SetInt(m_nInteger | other.m_nInteger);
}

void CScriptValue::Not()
{
    // Tests the integer even for a text, so "abc", whose integer is 0, becomes the number 1.
    SetInt(m_nInteger == 0 ? 1 : 0);
}

int CScriptValue::Compare(const CScriptValue& other) const
{
    // Only the left side's flag counts: text "10" sorts before "9" because '1' comes before '9',
    // but the number 10 is greater than text "9".
    if (m_bIsText)
        return m_Text.CompareNoCase(other.m_Text.GetString());
    if (m_nInteger == other.m_nInteger)
        return 0;
    return m_nInteger < other.m_nInteger ? -1 : 1;
}

int CScriptValue::Equals(const CScriptValue& other) const
{
    return Compare(other) == 0 ? 1 : 0;
}

int CScriptValue::NotEquals(const CScriptValue& other) const
{
    return Compare(other) != 0 ? 1 : 0;
}

int CScriptValue::Less(const CScriptValue& other) const
{
    return Compare(other) < 0 ? 1 : 0;
}

int CScriptValue::LessOrEqual(const CScriptValue& other) const
{
    return Compare(other) <= 0 ? 1 : 0;
}

int CScriptValue::Greater(const CScriptValue& other) const
{
    return Compare(other) > 0 ? 1 : 0;
}

int CScriptValue::GreaterOrEqual(const CScriptValue& other) const
{
    return Compare(other) >= 0 ? 1 : 0;
}

int CScriptValue::LogicalAnd(const CScriptValue& other) const
{
    // A text counts as true when it is not empty, so "0" is true here although its integer is 0.
    if (m_bIsText)
        return !m_Text.IsEmpty() && !other.m_Text.IsEmpty() ? 1 : 0;
    return m_nInteger != 0 && other.m_nInteger != 0 ? 1 : 0;
}

int CScriptValue::LogicalOr(const CScriptValue& other) const
{
    if (m_bIsText)
        return !m_Text.IsEmpty() || !other.m_Text.IsEmpty() ? 1 : 0;
    return m_nInteger != 0 || other.m_nInteger != 0 ? 1 : 0;
}

void CScriptValue::AppendText(const char* pText)
{
    if (pText == nullptr)
        return;
    if (m_bIsText)
    {
        AppendWhatFits(m_Text, pText);
        // Runs over the whole joined text, so a backslash that ended the old text and a "g" that
        // starts the new one also become a tab.
        TabsForEscapes(m_Text);
    }
    else
        m_nInteger = Wrap(int64_t{m_nInteger} + StrToShort(pText));
}
