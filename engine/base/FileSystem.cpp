/*
 * Turns engine file names into platform paths and wraps the platform's file handles. Names pass
 * through FullPath, which needs Init to have set the game before it can find the data folder.
 * Reads fill either the caller's buffer or a new zeroed one, and the helpers that take a name open
 * and close the file themselves. An object holds one search at a time, shared by FindFirst,
 * FindNext and FindClose.
 */
#include "engine/base/FileSystem.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstring>

namespace
{
// The zero fill is what makes bytes past the end of a file read as zero: the readers below copy
// only what the file has.
uint8_t* NewZeroedBuffer(uint32_t n)
{
    uint8_t* pBuffer = static_cast<uint8_t*>(MemAlloc(n));
    MemSet(pBuffer, n, 0);
    return pBuffer;
}
} // namespace

void CFileSystem::Init(CGame* pGame)
{
    m_pGame = pGame;
}

std::string CFileSystem::FullPath(const char* pName) const
{
    // Until Init has set the game no data folder is known, so the platform resolves the name.
    if (!m_pGame)
        return platform::ResolvePath(pName);
    std::string path;
    // The folder text is joined to the name as it stands, so it must already end in a separator. A
    // name such as "maps\a.dat" gets no folder and becomes "maps/a.dat".
    if (!std::strchr(pName, '/') && !std::strchr(pName, '\\'))
        path = m_pGame->m_DataFolder.GetString();
    path += pName;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

CFileHandle* CFileSystem::OpenRead(const char* pName)
{
    if (!pName)
        return nullptr;
    platform::FileHandle* pHandle = platform::OpenRead(FullPath(pName));
    if (!pHandle)
        return nullptr;
    CFileHandle* pFile = new CFileHandle;
    pFile->m_pHandle = pHandle;
    return pFile;
}

CFileHandle* CFileSystem::OpenWrite(const char* pName)
{
    if (!pName)
        return nullptr;
    platform::FileHandle* pHandle = platform::OpenWrite(FullPath(pName));
    if (!pHandle)
        return nullptr;
    CFileHandle* pFile = new CFileHandle;
    pFile->m_pHandle = pHandle;
    return pFile;
}

void CFileSystem::Close(CFileHandle** ppFile)
{
    // Takes the address of the caller's pointer so that it can be set to null; a second Close on
    // the same variable then does nothing.
    if (!ppFile || !*ppFile)
        return;
    platform::Close((*ppFile)->m_pHandle);
    delete *ppFile;
    *ppFile = nullptr;
}

uint32_t CFileSystem::GetSize(CFileHandle* pFile)
{
    if (!pFile)
        return 0;
    return static_cast<uint32_t>(platform::FileSize(pFile->m_pHandle));
}

bool CFileSystem::ReadAt(CFileHandle* pFile, uint32_t nOffset, uint32_t n, void* pBuffer)
{
    if (!pFile || (!pBuffer && n > 0))
        return false;
    return platform::ReadAt(pFile->m_pHandle, nOffset, pBuffer, n);
}

uint8_t* CFileSystem::ReadAtNew(CFileHandle* pFile, uint32_t nOffset, uint32_t n)
{
    if (!pFile)
        return nullptr;
    uint8_t* pBuffer = NewZeroedBuffer(n);
    uint32_t nSize = GetSize(pFile);
    // For a file of 100 bytes, offset 90 and n 20 give 10 bytes to read, and the other 10 stay
    // zero. The comparison keeps the unsigned subtraction from wrapping when the offset lies past
    // the end.
    uint32_t nAvailable = nOffset < nSize ? nSize - nOffset : 0;
    ReadAt(pFile, nOffset, std::min(n, nAvailable), pBuffer);
    return pBuffer;
}

// The caller's buffer must have room for GetSize bytes; a null buffer is accepted only for an
// empty file.
bool CFileSystem::ReadWhole(CFileHandle* pFile, void* pBuffer)
{
    if (!pFile)
        return false;
    uint32_t nSize = GetSize(pFile);
    if (!pBuffer && nSize > 0)
        return false;
    return platform::Read(pFile->m_pHandle, pBuffer, nSize);
}

uint8_t* CFileSystem::ReadWholeNew(CFileHandle* pFile)
{
    if (!pFile)
        return nullptr;
    uint8_t* pBuffer = NewZeroedBuffer(GetSize(pFile));
    ReadWhole(pFile, pBuffer);
    return pBuffer;
}

bool CFileSystem::Write(CFileHandle* pFile, uint32_t n, const void* pData)
{
    if (!pFile || (!pData && n > 0))
        return false;
    return platform::Write(pFile->m_pHandle, pData, n);
}

uint8_t* CFileSystem::ReadPart(const char* pName, uint32_t nOffset, uint32_t n)
{
    CFileHandle* pFile = OpenRead(pName);
    if (!pFile)
        return nullptr;
    uint8_t* pBuffer = ReadAtNew(pFile, nOffset, n);
    Close(&pFile);
    return pBuffer;
}

uint8_t* CFileSystem::ReadAll(const char* pName, uint32_t* pSize)
{
    CFileHandle* pFile = OpenRead(pName);
    if (!pFile)
        return nullptr;
    // Set only once the file is open: when ReadAll returns null for a file that did not open,
    // *pSize keeps its old value.
    if (pSize)
        *pSize = GetSize(pFile);
    uint8_t* pBuffer = ReadWholeNew(pFile);
    Close(&pFile);
    return pBuffer;
}

int CFileSystem::WriteAll(const char* pName, uint32_t n, const void* pData, std::string* pWhy)
{
    if (!pName || (!pData && n > 0))
        return 0;
    return platform::WriteFileAtomic(FullPath(pName), pData, n, pWhy) ? 1 : 0;
}

bool CFileSystem::DeleteFile(const char* pName)
{
    if (!pName)
        return false;
    return platform::DeleteFile(FullPath(pName));
}

int CFileSystem::FindFirst(const char* pPattern, CGameString& name)
{
    name.Empty();
    FindClose();
    if (!pPattern)
        return 0;
    // The matches are listed once, here. Files made or deleted during the search do not change
    // what FindNext hands out.
    m_findNames = platform::ListFiles(FullPath(pPattern));
    if (m_findNames.empty())
        return 0;
    m_nFindIndex = 0;
    return FindNext(name);
}

int CFileSystem::FindNext(CGameString& name)
{
    name.Empty();
    if (m_nFindIndex < 0 || m_nFindIndex >= static_cast<int>(m_findNames.size()))
        return 0;
    name.Assign(m_findNames[m_nFindIndex++].c_str());
    return 1;
}

// The index -1 makes FindNext return 0 until the next FindFirst that has matches.
void CFileSystem::FindClose()
{
    m_findNames.clear();
    m_nFindIndex = -1;
}
