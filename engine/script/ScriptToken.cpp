/*
 * Defines the constant tables that turn script text into token codes and error codes into
 * messages, and the constructor that fills a token.
 */
#include "engine/script/ScriptToken.h"

// Row order decides what a first-match search finds: were "<" above "<=", the text "<=" would be
// read as "<" and then "=". "!" and "=" may stand above "+=" because no row after them begins with
// either character. nLength must equal the number of characters in pText, and a new row also needs
// kScriptKeywordCount raised.
const SScriptKeyword g_ScriptKeywords[kScriptKeywordCount] = {
    {kClassKeyword, "if", 2, kTokenIf},
    {kClassKeyword, "else", 4, kTokenElse},
    {kClassKeyword, "return", 6, kTokenReturn},
    {kClassOperator, "!=", 2, kTokenNotEqual},
    {kClassOperator, "&&", 2, kTokenLogicalAnd},
    {kClassOperator, "++", 2, kTokenIncrement},
    {kClassOperator, "--", 2, kTokenDecrement},
    {kClassOperator, "<=", 2, kTokenLessOrEqual},
    {kClassOperator, "==", 2, kTokenEqual},
    {kClassOperator, ">=", 2, kTokenGreaterOrEqual},
    {kClassOperator, "||", 2, kTokenLogicalOr},
    {kClassOperator, "!", 1, kTokenNot},
    {kClassOperator, "=", 1, kTokenAssign},
    {kClassOperator, "+=", 2, kTokenAddAssign},
    {kClassOperator, "-=", 2, kTokenSubtractAssign},
    {kClassOperator, "*=", 2, kTokenMultiplyAssign},
    {kClassOperator, "/=", 2, kTokenDivideAssign},
    {kClassOperator, "%=", 2, kTokenModuloAssign},
    {kClassOperator, "+", 1, kTokenPlus},
    {kClassOperator, "-", 1, kTokenMinus},
    {kClassOperator, "*", 1, kTokenMultiply},
    {kClassOperator, "/", 1, kTokenDivide},
    {kClassOperator, "%", 1, kTokenModulo},
    {kClassOperator, "&", 1, kTokenBitAnd},
    {kClassOperator, "|", 1, kTokenBitOr},
    {kClassOperator, "<", 1, kTokenLess},
    {kClassOperator, ">", 1, kTokenGreater},
};

// Rows stand in code order without gaps, 0 to 24, so a row's index equals its nCode; insert a new
// code at the same position in both places. With fewer rows than kScriptErrorCount the rest would
// be zeroed and have null messages.
const SScriptError g_ScriptErrors[kScriptErrorCount] = {
    {kScriptErrorNone, "no error"},
    {kScriptErrorInvalidToken, "invalid token"},
    {kScriptErrorEndOfString, "end of string"},
    {kScriptErrorEmptyProgram, "empty prog"},
    {kScriptErrorLvalueRequired, "lvalue required"},
    {kScriptErrorParenRequired, "( required"},
    {kScriptErrorUnexpectedSemicolon, "unexpected ;"},
    {kScriptErrorUnexpectedCloseParen, "unexpected )"},
    {kScriptErrorEmptyFunction, "empty func"},
    {kScriptErrorUnexpectedCloseBrace, "unexpected }"},
    {kScriptErrorElseWithoutIf, "else without if"},
    {kScriptErrorUnexpectedEnd, "unexpected end of file"},
    {kScriptErrorNotAnObject, "not an object"},
    {kScriptErrorMethodRequired, "object method required"},
    {kScriptErrorNoProperties, "properties aren't supported"},
    {kScriptErrorInvalidMethod, "invalid method"},
    {kScriptErrorInvalidDefine, "invalid define"},
    {kScriptErrorNotImplemented, "not implemented"},
    {kScriptErrorParameterRequired, "parameter required"},
    {kScriptErrorRvalueRequired, "rvalue required"},
    {kScriptErrorReturn, "return"},
    {kScriptErrorInMethod, "error in method"},
    {kScriptErrorUnenclosedBlock, "unenclosed block(s)"},
    {kScriptErrorInvalidCloseBlock, "invalid close block(s)"},
    {kScriptErrorArgumentCount, "Invalid number of arguments."},
};

CScriptToken::CScriptToken(uint8_t nCode, uint8_t nClass, int nLine, const char* pText)
    : m_nCode(nCode), m_nClass(nClass)
{
    SetLine(nLine);
    // A null text leaves m_Text as its initializer made it. m_nValue is not set here and stays 0.
    if (pText != nullptr)
        m_Text.AssignText(pText);
}
