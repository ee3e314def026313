#pragma once
#include "engine/base/GameString.h"

#include <cstdint>

class CSerializer;

// The one value of the script language: a text and a 32-bit integer kept in step, with a flag that says
// which of the two the value was set as. A text on the left of an operator works on texts, a number on
// the left on integers. Integer arithmetic wraps at 32 bits.
class CScriptValue
{
public:
    CScriptValue(); // the number 0
    explicit CScriptValue(int32_t nValue);
    explicit CScriptValue(const char* pText);
    CScriptValue(const CScriptValue& other) = default;
    CScriptValue& operator=(const CScriptValue& other) = default;

    void Assign(const CScriptValue& other) { *this = other; }
    void CopyFrom(const CScriptValue& other) { *this = other; }

    // As a number: the text is its decimal form.
    void SetInt(int32_t nValue);
    void SetIntValue(int32_t nValue) { SetInt(nValue); }
    // As a text, each "\g" becoming a tab: the integer is the text's leading number (0 when none).
    void SetString(const char* pText);
    void SetTextValue(const char* pText) { SetString(pText); }

    const char* GetString() const { return m_Text.GetString(); }
    int32_t GetInt() const { return m_nInteger; }
    bool IsText() const { return m_bIsText != 0; }

    // Set as the number integer + 1 or - 1.
    void Increment();
    void Decrement();

    void Serialize(CSerializer* pSer, bool bWriting);

    // In place. Division and remainder by 0 give 0.
    void Add(const CScriptValue& other);
    void Subtract(const CScriptValue& other);
    void Multiply(const CScriptValue& other);
    void Divide(const CScriptValue& other);
    void Modulo(const CScriptValue& other);
    void BitAnd(const CScriptValue& other);
    void BitOr(const CScriptValue& other);
    void Not();

    // 1 or 0. Texts compare ignoring ASCII case.
    int Equals(const CScriptValue& other) const;
    int NotEquals(const CScriptValue& other) const;
    int Less(const CScriptValue& other) const;
    int LessOrEqual(const CScriptValue& other) const;
    int Greater(const CScriptValue& other) const;
    int GreaterOrEqual(const CScriptValue& other) const;
    int LogicalAnd(const CScriptValue& other) const;
    int LogicalOr(const CScriptValue& other) const;

    // Joins a constant to the value without resetting the other form: a text gets the text appended
    // (its integer stays), a number gets the text's 16-bit value added (its text stays).
    void AppendText(const char* pText);

private:
    // CompareNoCase of the texts when this is a text, else the sign of the integer difference.
    int Compare(const CScriptValue& other) const;

    CGameString m_Text{CGameString::kDefaultGrowStep};
    int32_t m_nInteger = 0;
    uint8_t m_bIsText = 0;
};
