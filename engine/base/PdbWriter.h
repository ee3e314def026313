#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/PdbFile.h"

#include <cstdint>
#include <string>
#include <vector>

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

// A record that a database could not take: what it holds, the bytes it needed and the most it could have
// (both 0 when it could not be made at all).
struct CPdbLostRecord
{
    std::string what;
    uint32_t nSize = 0;
    uint32_t nLimit = 0;
};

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
    // The records are made whole in the serializer, which grows; one of more than n bytes is not queued,
    // and Write fails.
    void MakeRecordsIn(CSerializer* pSerializer, uint32_t n);
    // What the records queued from now on hold ("the abilities"), and the element of the table that the
    // next ones hold ("mywd_q"), for the message of a record that could not be written.
    void NameRecords(const char* pWhat);
    void NameElement(const char* pId);
    // A failed serializer queues nothing and makes Write fail.
    void AddRecord(uint32_t nId, CSerializer* pSerializer);
    // A record the caller could not make (nSize bytes where its kind holds nLimit): queues nothing and
    // makes Write fail.
    void LoseRecord(uint32_t nSize = 0, uint32_t nLimit = 0);
    // Makes Write fail for the caller's reason, a sentence that GetFailure gives.
    void Refuse(const char* pWhy);
    void AddRecordData(uint32_t nId, const void* pData, uint32_t n);
    // Writes name, or name + ".pdb" when the name holds no ".pdb", replacing any old file atomically.
    // 1 when the whole file was written; 0 leaves an old file as it was.
    int Write(const char* pName);
    bool DeleteDatabase(const char* pName);
    bool DeleteDatabase(const CGameString& name);

    const CPdbHeader& GetHeader() const { return m_Header; }
    const std::vector<CPdbLostRecord>& GetLostRecords() const { return m_lost; }
    // Why the database cannot be written: which record is too large, or could not be made, or what the
    // system answered to the last Write; empty when nothing failed.
    std::string GetFailure() const;
    // A failed write's message: the words given ("Save failed."), then why on a line of its own when known.
    std::string DescribeFailure(const char* pFirstWords) const;
    // The same records, with the same ids and bytes, in the same order: both would write the same file
    // under the same header.
    bool SameRecords(const CPdbWriter& other) const;

private:
    CGame* m_pGame = nullptr;
    CFileSystem* m_pFileSystem = nullptr;
    CPdbHeader m_Header;
    CGameArray<CPdbPendingRecord> m_records{4}; // in the order they were added
    bool m_bRecordLost = false;                 // a record could not be queued
    uint32_t m_nRecordCapacity = 0;             // 0: any size
    std::string m_recordsWhat;                  // what the records queued now hold
    std::string m_elementId;                    // and the element of a table whose records they are
    std::vector<CPdbLostRecord> m_lost;         // the records that could not be queued, in order
    std::string m_refusal;                      // the caller's reason not to write
    std::string m_writeFailure;                 // the system's answer to the last Write
};
