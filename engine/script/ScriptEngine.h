#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptStack.h"
#include "engine/script/ScriptToken.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CGame;
class CScriptHost;

// Byte code: u16 total size, u16 string-table offset, the token stream from offset 4 ended by a 0 byte,
// then the string table (u16 count, then NUL-terminated texts).
constexpr int kScriptCodeHeaderSize = 4;
constexpr int kMaxScriptCodeSize = 64000;
// Modes of CScriptEngine::ExecBlock.
constexpr int kBlockOne = 0;
constexpr int kBlockToEnd = 5;

// The script engine: tokenizer, compiler, byte code and source rebuilding.
class CScriptEngine
{
public:
    CScriptEngine() = default;
    CScriptEngine(const CScriptEngine&) = delete;
    CScriptEngine& operator=(const CScriptEngine&) = delete;

    // Stores the game, copies the error and keyword tables and builds the class map.
    void Init(CGame* pGame);
    // Error state 0, current line 0, no byte code attached, cursors cleared, string table emptied, every
    // token deleted.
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

    // Compiles the text into a verified token list; 0 or the first error (the error state says which).
    int Compile(const char* pText);
    // Looks the command up by name (ignoring case) and counts the arguments from the token at nIndex (the
    // first after "("); 0 when the count fits, else 15 or 24. The command's id goes to nId.
    int CheckArgumentCount(const char* pName, int nIndex, int& nId);

    // The byte code of the compiled token list: a new malloc block of nSize bytes that the caller frees;
    // null (size 0) when the block would pass kMaxScriptCodeSize.
    uint8_t* EmitCode(int& nSize);
    // Index of an equal text (compared exactly) in the string table, or of a copy appended to it; -1 when
    // the table is full.
    int AddString(const char* pText);
    // Attaches a block of nSize bytes, not copied (it must outlive every read), and reads its string
    // table. 0; 11 when the block is shorter than its header says or its stream has no end, 1 when it
    // holds an unknown code or a string index past its table. A failing block is not attached.
    int LoadCode(const uint8_t* pCode, int nSize);
    // The token at the current cursor with layout skipped (layout sets the current line); null at the end.
    // The next cursor moves past it; the current one stays.
    CScriptToken* NextToken();
    // The token at the current cursor, layout included; null at the end.
    CScriptToken* DecodeToken();
    // previous = current, current = next.
    void Advance();
    // next = current, current = previous, previous cleared.
    void StepBack();
    bool HasMoreCode() const;
    // The string-table entry, or null for an index outside the table.
    const char* GetString(int nIndex) const;
    int GetStringCount() const { return static_cast<int>(m_Strings.size()); }
    // The attached block and its total size; null and 0 when none.
    const uint8_t* GetCode() const { return m_pCode; }
    int GetCodeSize() const { return m_nCodeSize; }

    // The source text of the attached block: a new malloc text that the caller frees; null without a
    // block.
    char* RebuildSource();
    char* Decompile() { return RebuildSource(); }

    // Interpreter. Run: Execute, then true for 0 (no error) and 20 (ended by "return").
    bool Run();
    // Attaches the block and runs it. Inside a running script (a command that runs another script) the
    // outer script's block, cursors, line, depth and stack are kept and given back afterwards.
    bool RunCode(const uint8_t* pCode, int nSize);
    int Execute();
    // Mode kBlockToEnd runs to the end of the code; kBlockOne one statement or a braced block.
    int ExecBlock(int nMode);
    int ExecStatement();
    int ExecKeyword();
    int SkipStatement();
    // Evaluates onto the value stack up to the terminator (";" or ")"); nOwner 1 consumes the ")".
    int EvalExpression(uint8_t nTerminator, int nOwner);
    int ApplyOperator(uint8_t nCode);
    int CallCommand();
    // The variable of that name (case counts), made with an empty text when new; null for an empty name.
    CScriptValue* FindVariable(const char* pName);
    int GetStackCount() const { return m_Stack.GetCount(); }
    int GetDepth() const { return m_nDepth; }
    bool IsRunning() const { return m_nRunning > 0; }
    // The host that calls go to (set by CScriptHost::Init).
    void SetHost(CScriptHost* pHost) { m_pHost = pHost; }
    CScriptHost* GetHost() const { return m_pHost; }
    // Appends a new descriptor to the command list (the host registers in id order from 100).
    void RegisterCommand(int nId, const char* pName, int nArgCount, const char* pArgText, int nTargetMask);
    const CScriptCommandList& GetCommands() const { return m_Commands; }

    int GetErrorCode() const { return m_nErrorCode; }
    const char* GetErrorString() const { return m_ErrorText.GetString(); }
    int GetErrorLine() const { return m_nErrorLine; }
    int GetCurrentLine() const { return m_nCurrentLine; }
    CGame* GetGame() const { return m_pGame; }

private:
    // LoadCode without the check for a running script: RunCode attaches a nested run's block, and gives
    // the outer run's back, while the outer run waits in a command.
    int AttachCode(const uint8_t* pCode, int nSize);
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

    // The compiler's passes over the token list.
    void FoldNegativeConstants();
    int ResolveNames();
    int CheckBlocks();
    int CheckSyntax();

    // Decodes the token at nOffset into m_Token; the offset after it, or 0 at the end of the stream.
    int DecodeAt(int nOffset);
    // Empties the string table and drops the copies that AddString made.
    void ClearStrings();
    // Interpreter helpers.
    int ExecStatementTokens();
    int PushVariable(const char* pName);
    // Moves past the group that starts at the cursor, up to its matching closing token.
    int SkipNested(uint8_t nOpen, uint8_t nClose);
    int Fail(int nCode, int nLine);
    // The value stack and the variables, deleted; depth 0.
    void ResetInterpreter();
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

    const uint8_t* m_pCode = nullptr;       // attached byte code, not owned
    int m_nCodeSize = 0;                    // its total size
    int m_nStreamEnd = 0;                   // the string-table offset of the attached block
    std::vector<const char*> m_Strings;     // the block's texts, or AddString's copies while emitting
    std::deque<std::string> m_StringCopies; // AddString's copies (a deque keeps them in place)
    std::unordered_map<std::string_view, int> m_StringIndex; // AddString's texts to their indexes
    int m_nCurrent = 0; // byte-code cursors: offsets into the block, 0 when cleared
    int m_nNext = 0;
    int m_nPrevious = 0;
    CScriptToken m_Token; // the token NextToken and DecodeToken hand out

    CScriptStack m_Stack{4};
    CGameArray<CScriptVariable> m_Variables{4}; // shared by every run until the next Reset
    int m_nDepth = 0;                           // parenthesis depth
    int m_nNesting = 0;                         // recursion of the interpreter's routines
    int m_nRunning = 0;                         // runs in progress (a command may run another script)
    CScriptHost* m_pHost = nullptr;
    CScriptCommandList m_Commands;
};
