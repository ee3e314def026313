#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CFileHandle;
class CFileSystem;
class CGame;
class CGameString;
class CMemBlock;
class CWorldInfo;
template <class T> class CGameValueArray;

// Palm database files: a big-endian 78-byte header, 8-byte record entries, then the records, each
// starting on a multiple of 4 and followed by two zero bytes.
constexpr uint32_t kPdbHeaderSize = 78;
constexpr uint32_t kPdbEntrySize = 8;
constexpr const char* kPdbDefaultCreator = "VrLm";

// Seconds from 1904-01-01 (the database clock) to 1970-01-01.
constexpr uint32_t kPdbEpochOffset = 2082844800u;

// The database header in host byte order.
class CPdbHeader
{
public:
    static constexpr uint16_t kAttrResource = 0x0001;
    static constexpr uint16_t kAttrBackup = 0x0008;
    static constexpr uint16_t kAttrBundle = 0x0800;

    CPdbHeader() { Reset(false, false, false); }

    void Reset(bool bResource, bool bBackup, bool bBundle);
    // The current time in seconds since 1904, kept in 32 bits.
    static uint32_t Now();
    // A time in seconds since 1970 as seconds since 1904, kept in 32 bits.
    static uint32_t FromUnixTime(int64_t nSeconds);

    // The header as its 78 big-endian file bytes, and back.
    void Encode(uint8_t* pOut) const;
    void Decode(const uint8_t* pIn);

    char m_szName[32];
    uint16_t m_nAttributes;
    uint16_t m_nVersion;
    uint32_t m_nCreationDate;
    uint32_t m_nModificationDate;
    uint32_t m_nBackupDate;
    uint32_t m_nModificationNumber;
    uint32_t m_nAppInfoOffset;
    uint32_t m_nSortInfoOffset;
    char m_type[4];
    char m_creator[4];
    uint32_t m_nUniqueIdSeed;
    uint32_t m_nNextRecordList;
    uint16_t m_nRecordCount;
};

// One 8-byte entry of the record list.
class CPdbRecordEntry
{
public:
    void Clear();
    void Encode(uint8_t* pOut) const;
    void Decode(const uint8_t* pIn);
    // The 16-bit record id: the last two bytes of the unique id.
    uint16_t GetId() const { return static_cast<uint16_t>(m_uniqueId[1] << 8 | m_uniqueId[2]); }

    uint32_t m_nOffset = 0;
    uint8_t m_nAttributes = 0;
    uint8_t m_uniqueId[3] = {}; // big-endian 24-bit number
};

// Reader of a Palm database: opens it, checks its creator and hands out records by id.
class CPdbFile
{
public:
    CPdbFile() = default;
    ~CPdbFile();
    CPdbFile(const CPdbFile&) = delete;
    CPdbFile& operator=(const CPdbFile&) = delete;

    void Init(CGame* pGame);
    // Opens name, or name + ".pdb" when the name holds no ".pdb"; the creator null means "VrLm".
    // 0 when the file cannot be opened, is damaged or has another creator.
    int Open(const char* pName, const char* pCreator = nullptr);
    // Opens name + ".pdb" whatever its creator.
    int OpenName(CGameString& name);
    bool IsCreator(const char* pCode) const;
    bool IsType(const char* pCode) const;
    // The first record with the id (its bytes up to the next record), or null. The caller deletes it.
    CMemBlock* ReadRecord(uint16_t nId);
    // As ReadRecord, with a NUL after the bytes that the block's size does not count.
    CMemBlock* ReadRecordText(uint16_t nId);
    void Close();
    // Fills the list with the worlds of the data folder whose databases have the creator and type: one
    // entry per world id (the most recently modified database), the base worlds left out.
    void ScanWorlds(const char* pCreator, const char* pType, CGameValueArray<CWorldInfo>& list);

    const CPdbHeader& GetHeader() const { return m_Header; }
    int GetRecordCount() const { return m_nRecordCount; }
    // The id of the record at a place of the record list, 0 <= nIndex < GetRecordCount().
    uint16_t GetRecordId(int nIndex) const { return m_entries[static_cast<size_t>(nIndex)].m_nId; }

private:
    struct CEntry
    {
        uint32_t m_nOffset;
        uint32_t m_nSize;
        uint16_t m_nId;
    };

    int OpenFile(const char* pFileName, const char* pCreator);
    const CEntry* FindEntry(uint16_t nId) const;
    CMemBlock* ReadRecordWithSpare(uint16_t nId, uint32_t nSpare);

    CGame* m_pGame = nullptr;
    CFileSystem* m_pFileSystem = nullptr;
    CFileHandle* m_pFile = nullptr;
    CPdbHeader m_Header;
    int m_nRecordCount = 0;
    std::vector<CEntry> m_entries; // in file order
    // Places in m_entries ordered by record id, in file order among entries of one id: a lookup by id
    // stays fast in a database of many records.
    std::vector<uint32_t> m_idOrder;
};
