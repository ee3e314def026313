#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CGame;
class CGameString;

namespace platform
{
struct FileHandle;
}

// One open file. Made by CFileSystem::OpenRead or OpenWrite and freed by CFileSystem::Close.
class CFileHandle
{
public:
    platform::FileHandle* m_pHandle = nullptr;
};

// The engine's access to files. A name without a path separator ('/' or '\') lies in the game's
// data folder; any other name is a path, with '\' read as '/'.
class CFileSystem
{
public:
    CFileSystem() = default;
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    void Init(CGame* pGame);

    CFileHandle* OpenRead(const char* pName);
    CFileHandle* OpenWrite(const char* pName);
    void Close(CFileHandle** ppFile);

    uint32_t GetSize(CFileHandle* pFile);
    bool ReadAt(CFileHandle* pFile, uint32_t nOffset, uint32_t n, void* pBuffer);
    // The ...New and Read... operations return a new heap buffer (MemAlloc; the caller frees it with
    // free()). Bytes that the file does not have read as zero.
    uint8_t* ReadAtNew(CFileHandle* pFile, uint32_t nOffset, uint32_t n);
    bool ReadWhole(CFileHandle* pFile, void* pBuffer);
    uint8_t* ReadWholeNew(CFileHandle* pFile);
    bool Write(CFileHandle* pFile, uint32_t n, const void* pData);

    uint8_t* ReadPart(const char* pName, uint32_t nOffset, uint32_t n);
    uint8_t* ReadAll(const char* pName, uint32_t* pSize);
    // Replaces the whole file atomically; 1 only when every byte was written. On failure *pWhy, when
    // given, says what the system answered.
    int WriteAll(const char* pName, uint32_t n, const void* pData, std::string* pWhy = nullptr);
    bool DeleteFile(const char* pName);

    int FindFirst(const char* pPattern, CGameString& name);
    int FindNext(CGameString& name);
    void FindClose();

private:
    std::string FullPath(const char* pName) const;

    CGame* m_pGame = nullptr;
    std::vector<std::string> m_findNames; // the matches of the open search
    int m_nFindIndex = -1;                // next match to hand out; -1 when no search is open
};
