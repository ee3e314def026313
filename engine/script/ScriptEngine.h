#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/script/ScriptToken.h"

#include <cstdint>

class CGame;

// The script engine: here its lexical layer (token list, error state, tokenizer).
class CScriptEngine
{
public:
    CScriptEngine() = default;
    CScriptEngine(const CScriptEngine&) = delete;
    CScriptEngine& operator=(const CScriptEngine&) = delete;

    // Stores the game, copies the error and keyword tables and builds the class map.
    void Init(CGame* pGame);
    // Error state 0, current line 0, every token deleted.
    void Reset();

    // The table message of a code, or "Unknown error".
    const char* GetErrorText(int nCode) const;
    // The class of a token code.
    uint8_t GetTokenClass(uint8_t nCode) const { return m_ClassMap[nCode]; }

    // Appends tokens for the text to the token list, advancing the current line; the error code.
    int Tokenize(const char* pText);
    // The list takes ownership; false (the token deleted) when the list is full.
    bool AddToken(CScriptToken* pToken);

    int GetTokenCount() const { return m_Tokens.GetCount(); }
    CScriptToken* GetToken(int nIndex) const;

    int GetErrorCode() const { return m_nErrorCode; }
    const char* GetErrorString() const { return m_ErrorText.GetString(); }
    int GetErrorLine() const { return m_nErrorLine; }
    int GetCurrentLine() const { return m_nCurrentLine; }
    CGame* GetGame() const { return m_pGame; }

private:
    // Each makes a token of the characters at the cursor and moves the cursor past them; null when the
    // characters are not of its kind.
    CScriptToken* TokenizeWhitespace(const char*& pCursor);
    CScriptToken* TokenizeComment(const char*& pCursor);
    CScriptToken* MatchKeyword(const char*& pCursor);
    CScriptToken* TokenizeNumber(const char*& pCursor);
    CScriptToken* TokenizeIdentifier(const char*& pCursor);
    // Null with error 2 when the closing quote is missing.
    CScriptToken* TokenizeString(const char*& pCursor);

    void SetError(int nCode, int nLine);
    // Error 1 at the current line, for a script with more tokens than the list holds.
    int ListFull();
    // Line of the last token that is not layout, or the current line when there is none.
    int LastSignificantLine() const;

    CGame* m_pGame = nullptr;
    SScriptError m_Errors[kScriptErrorCount] = {};
    SScriptKeyword m_Keywords[kScriptKeywordCount] = {};
    uint8_t m_ClassMap[256] = {};

    int m_nErrorCode = 0;
    CGameString m_ErrorText{CGameString::kDefaultGrowStep};
    int m_nErrorLine = 0; // 0-based
    int m_nCurrentLine = 0;

    CGameArray<CScriptToken> m_Tokens{4};
};
