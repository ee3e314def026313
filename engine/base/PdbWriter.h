#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/PdbFile.h"

#include <cstdint>

class CFileSystem;
class CGame;
class CGameString;
class CSerializer;

// One record queued for writing: a copy of its bytes and its id (only the low 16 bits reach the file).
class CPdbPendingRecord
{
public:
    CPdbPendingRecord() = default;
    ~CPdbPendingRecord();
    CPdbPendingRecord(const CPdbPendingRecord&) = delete;
    CPdbPendingRecord& operator=(const CPdbPendingRecord&) = delete;

    uint32_t m_nId = 0;
    uint8_t* m_pData = nullptr; // owned
    uint32_t m_nSize = 0;
};

// The most a world record takes: the work buffer a world is saved through.
constexpr uint32_t kWorldRecordCapacity = 65000;

// Collects records in memory and writes a whole Palm database in one go; also deletes databases.
class CPdbWriter
{
public:
    CPdbWriter() = default;
    ~CPdbWriter() = default;
    CPdbWriter(const CPdbWriter&) = delete;
    CPdbWriter& operator=(const CPdbWriter&) = delete;

    void Init(CGame* pGame);
    // Resets the header as a resource database; the name keeps at most 31 characters.
    void SetHeader(const char* pName, const char* pType, const char* pCreator, bool bBackup, bool bBundle);
    // A failed serializer queues nothing and makes Write fail.
    void AddRecord(uint32_t nId, CSerializer* pSerializer);
    // A record the caller could not make (too big for its kind): queues nothing and makes Write fail.
    void LoseRecord() { m_bRecordLost = true; }
    void AddRecordData(uint32_t nId, const void* pData, uint32_t n);
    // Writes name, or name + ".pdb" when the name holds no ".pdb", replacing any old file atomically.
    // 1 when the whole file was written; 0 leaves an old file as it was.
    int Write(const char* pName);
    bool DeleteDatabase(const char* pName);
    bool DeleteDatabase(const CGameString& name);

    const CPdbHeader& GetHeader() const { return m_Header; }
    // The same records, with the same ids and bytes, in the same order: both would write the same file
    // under the same header.
    bool SameRecords(const CPdbWriter& other) const;

private:
    CGame* m_pGame = nullptr;
    CFileSystem* m_pFileSystem = nullptr;
    CPdbHeader m_Header;
    CGameArray<CPdbPendingRecord> m_records{4}; // in the order they were added
    bool m_bRecordLost = false;                 // a record could not be queued
};
