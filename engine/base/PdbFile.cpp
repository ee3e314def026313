/*
 * Reads record databases in the PDB format and converts their header and entry list to and from
 * big-endian bytes. Init supplies the file system; after that, OpenFile checks the header and the
 * whole entry list, works out record sizes and builds an index sorted by id. The record readers
 * look an id up in that index and load the bytes from the still open file into a new block. A
 * failed open goes through Close, so it leaves no entries behind.
 */
#include "engine/base/PdbFile.h"

#include "engine/base/FileSystem.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace
{

void PutU16(uint8_t* p, uint16_t n)
{
    // High byte first whatever the host's order: 0x1234 is stored as 0x12, 0x34.
    p[0] = static_cast<uint8_t>(n >> 8);
    p[1] = static_cast<uint8_t>(n);
}

void PutU32(uint8_t* p, uint32_t n)
{
    p[0] = static_cast<uint8_t>(n >> 24);
    p[1] = static_cast<uint8_t>(n >> 16);
    p[2] = static_cast<uint8_t>(n >> 8);
    p[3] = static_cast<uint8_t>(n);
}

uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Four-character codes compare up to the first NUL of the code.
bool SameCode(const char* pField, const char* pCode)
{
    if (!pCode)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        // The field has no terminator of its own, so at most four bytes are read. The code's NUL
        // must match as well: "db" fits a field of 'd', 'b', NUL and anything after it, but not
        // "dbx".
        if (pField[i] != pCode[i])
            return false;
        if (pCode[i] == 0)
            break;
    }
    return true;
}

} // namespace

void CPdbHeader::Reset(bool bResource, bool bBackup, bool bBundle)
{
    // Clears the whole field first, so that the bytes after "db" are written out as NULs.
    std::memset(m_szName, 0, sizeof(m_szName));
    std::memcpy(m_szName, "db", 2);
    m_nAttributes = static_cast<uint16_t>((bResource ? kAttrResource : 0) | (bBackup ? kAttrBackup : 0) |
                                          (bBundle ? kAttrBundle : 0));
    m_nVersion = 1;
    m_nCreationDate = Now();
    m_nModificationDate = Now();
    m_nBackupDate = 0;
    m_nModificationNumber = 0;
    m_nAppInfoOffset = 0;
    m_nSortInfoOffset = 0;
    std::memcpy(m_type, "    ", 4);
    std::memcpy(m_creator, "    ", 4);
    m_nUniqueIdSeed = 0;
    m_nNextRecordList = 0;
    m_nRecordCount = 0;
}

uint32_t CPdbHeader::Now()
{
    return FromUnixTime(GetTime());
}

uint32_t CPdbHeader::FromUnixTime(int64_t nSeconds)
{
    // The sum is made in unsigned 64 bits and cut to the low 32, the width of the header's date
    // fields.
    return static_cast<uint32_t>(static_cast<uint64_t>(nSeconds) + kPdbEpochOffset);
}

void CPdbHeader::Encode(uint8_t* pOut) const
{
    // Fields go to fixed offsets rather than as a struct copy, which could carry padding and host
    // byte order. The last field ends at byte 78, so pOut needs that much room.
    std::memcpy(pOut, m_szName, 32);
    PutU16(pOut + 32, m_nAttributes);
    PutU16(pOut + 34, m_nVersion);
    PutU32(pOut + 36, m_nCreationDate);
    PutU32(pOut + 40, m_nModificationDate);
    PutU32(pOut + 44, m_nBackupDate);
    PutU32(pOut + 48, m_nModificationNumber);
    PutU32(pOut + 52, m_nAppInfoOffset);
    PutU32(pOut + 56, m_nSortInfoOffset);
    std::memcpy(pOut + 60, m_type, 4);
    std::memcpy(pOut + 64, m_creator, 4);
    PutU32(pOut + 68, m_nUniqueIdSeed);
    PutU32(pOut + 72, m_nNextRecordList);
    PutU16(pOut + 76, m_nRecordCount);
}

void CPdbHeader::Decode(const uint8_t* pIn)
{
    // Must mirror Encode offset by offset. Nothing is validated here; OpenFile does the checks.
    std::memcpy(m_szName, pIn, 32);
    m_nAttributes = GetU16(pIn + 32);
    m_nVersion = GetU16(pIn + 34);
    m_nCreationDate = GetU32(pIn + 36);
    m_nModificationDate = GetU32(pIn + 40);
    m_nBackupDate = GetU32(pIn + 44);
    m_nModificationNumber = GetU32(pIn + 48);
    m_nAppInfoOffset = GetU32(pIn + 52);
    m_nSortInfoOffset = GetU32(pIn + 56);
    std::memcpy(m_type, pIn + 60, 4);
    std::memcpy(m_creator, pIn + 64, 4);
    m_nUniqueIdSeed = GetU32(pIn + 68);
    m_nNextRecordList = GetU32(pIn + 72);
    m_nRecordCount = GetU16(pIn + 76);
}

void CPdbRecordEntry::Clear()
{
    m_nOffset = 0;
    m_nAttributes = 0;
    std::memset(m_uniqueId, 0, sizeof(m_uniqueId));
}

void CPdbRecordEntry::Encode(uint8_t* pOut) const
{
    // An entry takes 8 bytes: a 4-byte offset, one attribute byte and a 3-byte id.
    PutU32(pOut, m_nOffset);
    pOut[4] = m_nAttributes;
    std::memcpy(pOut + 5, m_uniqueId, 3);
}

void CPdbRecordEntry::Decode(const uint8_t* pIn)
{
    m_nOffset = GetU32(pIn);
    m_nAttributes = pIn[4];
    std::memcpy(m_uniqueId, pIn + 5, 3);
}

CPdbFile::~CPdbFile()
{
    Close();
}

void CPdbFile::Init(CGame* pGame)
{
    // Needed before any open, as OpenFile returns 0 without a file system. Close also goes through
    // this pointer, so change it only while no file is open.
    m_pGame = pGame;
    m_pFileSystem = pGame ? pGame->m_pFileSystem : nullptr;
}

int CPdbFile::Open(const char* pName, const char* pCreator)
{
    if (!pName)
        return 0;
    CGameString fileName(pName);
    // Looks for the extension anywhere in the name: "world" becomes "world.pdb", while "world.pdb"
    // is left alone.
    if (StrFind(pName, ".pdb") < 0)
        fileName.Append(".pdb");
    return OpenFile(fileName.GetString(), pCreator ? pCreator : kPdbDefaultCreator);
}

int CPdbFile::OpenName(CGameString& name)
{
    CGameString fileName(name);
    // Appended to a copy, so the caller's name is unchanged. The null creator passed on below
    // skips the creator test.
    fileName.Append(".pdb");
    return OpenFile(fileName.GetString(), nullptr);
}

int CPdbFile::OpenFile(const char* pFileName, const char* pCreator)
{
    // Drops the previous file first, so that its entries cannot mix with the new ones.
    Close();
    if (!m_pFileSystem)
        return 0;
    m_pFile = m_pFileSystem->OpenRead(pFileName);
    if (!m_pFile)
        return 0;

    uint32_t nFileSize = m_pFileSystem->GetSize(m_pFile);
    uint8_t header[kPdbHeaderSize];
    if (nFileSize < kPdbHeaderSize || !m_pFileSystem->ReadAt(m_pFile, 0, kPdbHeaderSize, header))
    {
        Close();
        return 0;
    }
    m_Header.Decode(header);
    if (pCreator && !IsCreator(pCreator))
    {
        Close();
        return 0;
    }

    // A damaged entry list (cut short, a record outside the file, offsets out of order) fails the open.
    uint32_t nCount = m_Header.m_nRecordCount;
    // The count is 16-bit, so this cannot overflow 32 bits. Three 8-byte entries after the 78-byte
    // header end at 102, the lowest offset the first record may have.
    uint32_t nListEnd = kPdbHeaderSize + kPdbEntrySize * nCount;
    std::vector<uint8_t> list(kPdbEntrySize * nCount);
    if (nListEnd > nFileSize || !m_pFileSystem->ReadAt(m_pFile, kPdbHeaderSize, list.size(), list.data()))
    {
        Close();
        return 0;
    }
    m_entries.resize(nCount);
    for (uint32_t i = 0; i < nCount; ++i)
    {
        CPdbRecordEntry entry;
        entry.Decode(&list[kPdbEntrySize * i]);
        // Equal offsets are allowed and give an empty record. The ordering also keeps the size
        // subtraction below from wrapping.
        uint32_t nLowest = i > 0 ? m_entries[i - 1].m_nOffset : nListEnd;
        if (entry.m_nOffset < nLowest || entry.m_nOffset > nFileSize)
        {
            Close();
            return 0;
        }
        m_entries[i] = CEntry{entry.m_nOffset, 0, entry.GetId()};
        // The file stores no sizes; each record runs up to the next one. Offsets 102, 150, 150 in
        // a 200-byte file give sizes 48, 0 and 50.
        if (i > 0)
            m_entries[i - 1].m_nSize = entry.m_nOffset - m_entries[i - 1].m_nOffset;
    }
    // The last record runs to the end of the file. Without the test, an empty list would index
    // with a wrapped nCount - 1.
    if (nCount > 0)
        m_entries[nCount - 1].m_nSize = nFileSize - m_entries[nCount - 1].m_nOffset;
    // Sorts places, not entries, because the entries stay in file order. The stable sort keeps
    // duplicates in that order too: ids 7, 3, 7 give places 1, 0, 2, so a search for 7 finds the
    // first entry.
    m_idOrder.resize(nCount);
    std::iota(m_idOrder.begin(), m_idOrder.end(), 0u);
    std::stable_sort(m_idOrder.begin(), m_idOrder.end(),
                     [this](uint32_t a, uint32_t b) { return m_entries[a].m_nId < m_entries[b].m_nId; });
    // Set last, so it is nonzero only after a complete open. The header's own count can survive a
    // failed one.
    m_nRecordCount = static_cast<int>(nCount);
    return 1;
}

bool CPdbFile::IsCreator(const char* pCode) const
{
    return SameCode(m_Header.m_creator, pCode);
}

bool CPdbFile::IsType(const char* pCode) const
{
    return SameCode(m_Header.m_type, pCode);
}

const CPdbFile::CEntry* CPdbFile::FindEntry(uint16_t nId) const
{
    const auto it = std::lower_bound(m_idOrder.begin(), m_idOrder.end(), nId,
                                     [this](uint32_t nPlace, uint16_t nWanted)
                                     { return m_entries[nPlace].m_nId < nWanted; });
    // The search stops at the first id not below the wanted one, which may be a larger id. The
    // returned pointer is good only until the next open or Close.
    if (it == m_idOrder.end() || m_entries[*it].m_nId != nId)
        return nullptr;
    return &m_entries[*it];
}

CMemBlock* CPdbFile::ReadRecord(uint16_t nId)
{
    return ReadRecordWithSpare(nId, 0);
}

CMemBlock* CPdbFile::ReadRecordText(uint16_t nId)
{
    // Asks for one spare byte beyond the record; the read itself fills only the record's own size.
    return ReadRecordWithSpare(nId, 1);
}

CMemBlock* CPdbFile::ReadRecordWithSpare(uint16_t nId, uint32_t nSpare)
{
    const CEntry* pEntry = FindEntry(nId);
    if (!pEntry || !m_pFile)
        return nullptr;
    // The caller receives the block and must delete it. Null means an unknown id, no open file or
    // a failed read.
    CMemBlock* pBlock = new CMemBlock(pEntry->m_nSize, nSpare);
    if (!m_pFileSystem->ReadAt(m_pFile, pEntry->m_nOffset, pEntry->m_nSize, pBlock->GetData()))
    {
        delete pBlock;
        return nullptr;
    }
    return pBlock;
}

void CPdbFile::Close()
{
    if (m_pFileSystem)
        m_pFileSystem->Close(&m_pFile);
    // With both lists empty, FindEntry finds nothing until the next open. m_Header keeps its last
    // decoded values.
    m_entries.clear();
    m_idOrder.clear();
    m_nRecordCount = 0;
}
