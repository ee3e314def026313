#pragma once
#include "engine/base/GameString.h"

#include <cstdint>

// Token codes. Byte code stores a token as its code byte; 0 ends the code and is never a token.
constexpr uint8_t kTokenEnd = 0;
constexpr uint8_t kTokenSemicolon = 3;
constexpr uint8_t kTokenDot = 6;
constexpr uint8_t kTokenIdentifier = 8;
constexpr uint8_t kTokenObjectName = 10;
constexpr uint8_t kTokenComma = 11;
constexpr uint8_t kTokenBlank = 12;    // one blank; no text
constexpr uint8_t kTokenLayout = 13;   // any other run of blanks, tabs and line breaks, or a comment
constexpr uint8_t kTokenNumber8 = 30;  // number in -128..127
constexpr uint8_t kTokenNumber16 = 31; // number in -32768..32767
constexpr uint8_t kTokenNumber32 = 32;
constexpr uint8_t kTokenText = 33;
constexpr uint8_t kTokenOpenBrace = 50;
constexpr uint8_t kTokenCloseBrace = 51;
constexpr uint8_t kTokenOpenParen = 60;
constexpr uint8_t kTokenCloseParen = 61;
constexpr uint8_t kTokenNotEqual = 70;
constexpr uint8_t kTokenLogicalAnd = 71;
constexpr uint8_t kTokenIncrement = 72;
constexpr uint8_t kTokenDecrement = 73;
constexpr uint8_t kTokenLessOrEqual = 74;
constexpr uint8_t kTokenLess = 75;
constexpr uint8_t kTokenEqual = 76;
constexpr uint8_t kTokenGreaterOrEqual = 77;
constexpr uint8_t kTokenGreater = 78;
constexpr uint8_t kTokenLogicalOr = 79;
constexpr uint8_t kTokenNot = 80;
constexpr uint8_t kTokenAssign = 81;
constexpr uint8_t kTokenPlus = 82;
constexpr uint8_t kTokenMinus = 83;
constexpr uint8_t kTokenMultiply = 84;
constexpr uint8_t kTokenDivide = 85;
constexpr uint8_t kTokenModulo = 86;
constexpr uint8_t kTokenAddAssign = 87;
constexpr uint8_t kTokenSubtractAssign = 88;
constexpr uint8_t kTokenMultiplyAssign = 89;
constexpr uint8_t kTokenDivideAssign = 90;
constexpr uint8_t kTokenModuloAssign = 91;
constexpr uint8_t kTokenBitAnd = 92;
constexpr uint8_t kTokenBitOr = 93;
constexpr uint8_t kTokenIf = 95;
constexpr uint8_t kTokenElse = 96;
constexpr uint8_t kTokenReturn = 97;
constexpr uint8_t kTokenFirstCommand = 100; // a command token's code is the command's id, 100..254

// Token classes.
constexpr uint8_t kClassKeyword = 1;
constexpr uint8_t kClassOperator = 2;
constexpr uint8_t kClassSemicolon = 3;
constexpr uint8_t kClassConstant = 4;
constexpr uint8_t kClassDot = 6;
constexpr uint8_t kClassBrace = 7;
constexpr uint8_t kClassIdentifier = 8;
constexpr uint8_t kClassCommand = 9;
constexpr uint8_t kClassObjectName = 10;
constexpr uint8_t kClassComma = 11;
constexpr uint8_t kClassBlank = 12;
constexpr uint8_t kClassLayout = 13;
constexpr uint8_t kClassParenthesis = 14;

// Script error codes; the messages are in g_ScriptErrors.
constexpr int kScriptErrorNone = 0;
constexpr int kScriptErrorInvalidToken = 1;
constexpr int kScriptErrorEndOfString = 2;
constexpr int kScriptErrorEmptyProgram = 3;
constexpr int kScriptErrorLvalueRequired = 4;
constexpr int kScriptErrorParenRequired = 5;
constexpr int kScriptErrorUnexpectedSemicolon = 6;
constexpr int kScriptErrorUnexpectedCloseParen = 7;
constexpr int kScriptErrorEmptyFunction = 8;
constexpr int kScriptErrorUnexpectedCloseBrace = 9;
constexpr int kScriptErrorElseWithoutIf = 10;
constexpr int kScriptErrorUnexpectedEnd = 11;
constexpr int kScriptErrorNotAnObject = 12;
constexpr int kScriptErrorMethodRequired = 13;
constexpr int kScriptErrorNoProperties = 14;
constexpr int kScriptErrorInvalidMethod = 15;
constexpr int kScriptErrorInvalidDefine = 16;
constexpr int kScriptErrorNotImplemented = 17;
constexpr int kScriptErrorParameterRequired = 18;
constexpr int kScriptErrorRvalueRequired = 19;
constexpr int kScriptErrorReturn = 20; // not a failure: the result of a "return" statement
constexpr int kScriptErrorInMethod = 21;
constexpr int kScriptErrorUnenclosedBlock = 22;
constexpr int kScriptErrorInvalidCloseBlock = 23;
constexpr int kScriptErrorArgumentCount = 24;

// One row of the keyword and operator table.
struct SScriptKeyword
{
    uint8_t nClass; // kClassKeyword or kClassOperator
    const char* pText;
    int nLength;
    uint8_t nCode;
};

// One row of the error table.
struct SScriptError
{
    int nCode;
    const char* pMessage;
};

constexpr int kScriptKeywordCount = 27;
constexpr int kScriptErrorCount = 25;

// In matching order: keywords first, then two-character operators before one-character ones.
extern const SScriptKeyword g_ScriptKeywords[kScriptKeywordCount];
extern const SScriptError g_ScriptErrors[kScriptErrorCount];

// One token of a script.
class CScriptToken
{
public:
    CScriptToken() = default;
    CScriptToken(uint8_t nCode, uint8_t nClass, int nLine, const char* pText = nullptr);

    // A token's line wraps after 255; the source line it was made at is kept whole beside it, for messages.
    void SetLine(int nLine)
    {
        m_nLine = static_cast<uint8_t>(nLine & 0xFF);
        m_nSourceLine = nLine;
    }

    int32_t m_nValue = 0; // the number of a number constant; 0 otherwise
    uint8_t m_nCode = 0;
    uint8_t m_nClass = 0;
    uint8_t m_nLine = 0;   // 0-based
    int m_nSourceLine = 0; // 0-based, not wrapped; byte code does not hold it
    CGameString m_Text{CGameString::kDefaultGrowStep};
};
