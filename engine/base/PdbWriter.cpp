/*
 * Queues copies of records in memory, then lays them out behind a header and an entry list and
 * hands the file system one finished buffer. Init must come first, since Write and DeleteDatabase
 * do nothing without a file system. Whatever keeps a record out of the queue sets one shared flag,
 * and Write then refuses the whole database rather than leave a record out. The causes are stored
 * beside the flag, and GetFailure turns them into a readable sentence.
 */
#include "engine/base/PdbWriter.h"

#include "engine/base/FileSystem.h"
#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"

#include <cstring>

namespace
{

// name, or name + ".pdb" when the name holds no ".pdb".
CGameString DatabaseFileName(const char* pName)
{
    CGameString fileName(pName);
    if (StrFind(pName, ".pdb") < 0)
        fileName.Append(".pdb");
    return fileName;
}

uint64_t AlignTo4(uint64_t n)
{
    return (n + 3) & ~uint64_t{3};
}

// Copies up to four characters and stops at the NUL, so a shorter or null code leaves the rest of
// the field as it was.
void CopyCode(char* pField, const char* pCode)
{
    for (int i = 0; pCode && i < 4 && pCode[i]; ++i)
        pField[i] = pCode[i];
}

} // namespace

CPdbPendingRecord::~CPdbPendingRecord()
{
    delete[] m_pData;
}

void CPdbWriter::Init(CGame* pGame)
{
    m_pGame = pGame;
    m_pFileSystem = pGame ? pGame->m_pFileSystem : nullptr;
}

void CPdbWriter::SetHeader(const char* pName, const char* pType, const char* pCreator, bool bBackup,
                           bool bBundle)
{
    m_Header.Reset(true, bBackup, bBundle);
    if (pName)
    {
        std::memset(m_Header.m_szName, 0, sizeof(m_Header.m_szName));
        StrNCopy(m_Header.m_szName, pName, sizeof(m_Header.m_szName) - 1);
    }
    CopyCode(m_Header.m_type, pType);
    CopyCode(m_Header.m_creator, pCreator);
    // The count is taken again from the queue, so the header may be set before or after the
    // records are added.
    m_Header.m_nRecordCount = static_cast<uint16_t>(m_records.GetCount());
}

void CPdbWriter::MakeRecordsIn(CSerializer* pSerializer, uint32_t n)
{
    pSerializer->CreateForWrite(n);
    m_nRecordCapacity = n;
}

void CPdbWriter::NameRecords(const char* pWhat)
{
    m_recordsWhat = pWhat ? pWhat : "";
    m_elementId.clear();
}

void CPdbWriter::NameElement(const char* pId)
{
    m_elementId = pId ? pId : "";
}

// Builds the label from the two names in force, such as "the abilities (mywd_q)". Nothing here
// clears the flag again, so one lost record fails each later Write of this writer.
void CPdbWriter::LoseRecord(uint32_t nSize, uint32_t nLimit)
{
    m_bRecordLost = true;
    std::string what = m_recordsWhat;
    if (!m_elementId.empty())
    {
        if (!what.empty())
            what.append(1, ' ');
        what.append(1, '(').append(m_elementId).append(1, ')');
    }
    m_lost.push_back({what, nSize, nLimit});
}

void CPdbWriter::Refuse(const char* pWhy)
{
    m_bRecordLost = true;
    if (m_refusal.empty())
        m_refusal = pWhy ? pWhy : "";
}

// Queues what the serializer has written up to its cursor. It does not rewind the serializer, so a
// caller that reuses it must do that before making the next record.
void CPdbWriter::AddRecord(uint32_t nId, CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CPdbWriter::AddRecord without a serializer");
        LoseRecord();
        return;
    }
    // A record that did not fit its buffer is not written as a cut one: the whole database fails.
    if (pSerializer->HasFailed())
    {
        DebugHalt("CPdbWriter::AddRecord: the record could not be made");
        LoseRecord();
        return;
    }
    // A record past the capacity is the data's size, not a fault: the database says so and is not written.
    if (m_nRecordCapacity && pSerializer->GetSize() > m_nRecordCapacity)
    {
        LoseRecord(pSerializer->GetSize(), m_nRecordCapacity);
        return;
    }
    AddRecordData(nId, pSerializer->GetData(), pSerializer->GetSize());
}

void CPdbWriter::AddRecordData(uint32_t nId, const void* pData, uint32_t n)
{
    if (!pData && n > 0)
    {
        DebugHalt("CPdbWriter::AddRecordData without data");
        LoseRecord();
        return;
    }
    // The bytes are copied, so the caller may reuse its buffer as soon as this returns.
    CPdbPendingRecord* pRecord = new CPdbPendingRecord;
    pRecord->m_nId = nId;
    pRecord->m_pData = new uint8_t[n];
    if (n > 0)
        std::memcpy(pRecord->m_pData, pData, n);
    pRecord->m_nSize = n;
    if (!m_records.Add(pRecord))
    {
        DebugHalt("CPdbWriter::AddRecordData: the database is full");
        // A record the array turned down still belongs to this method.
        delete pRecord;
        LoseRecord();
        return;
    }
    m_Header.m_nRecordCount = static_cast<uint16_t>(m_records.GetCount());
}

int CPdbWriter::Write(const char* pName)
{
    m_writeFailure.clear();
    if (!pName || !m_pFileSystem || m_bRecordLost)
        return 0;

    // Layout: header, entries, then each record on a multiple of 4 followed by two zero bytes.
    const uint32_t nCount = static_cast<uint32_t>(m_records.GetCount());
    const uint64_t nRecordsStart = kPdbHeaderSize + uint64_t{kPdbEntrySize} * nCount;
    std::vector<uint32_t> offsets(nCount);
    uint64_t nEnd = nRecordsStart;
    for (uint32_t i = 0; i < nCount; ++i)
    {
        // With two records the entries end at 78 + 16 = 94, so the first record starts at 96; if
        // it holds 5 bytes, it ends at 103 with its two zeros, and the second starts at 104.
        nEnd = AlignTo4(nEnd);
        offsets[i] = static_cast<uint32_t>(nEnd);
        nEnd += uint64_t{m_records.GetAt(i)->m_nSize} + 2;
        // The sums are 64-bit so that passing 4 GB shows here; an offset cut to 32 bits above is
        // then never used, because this returns.
        if (nEnd > UINT32_MAX)
        {
            m_writeFailure = "the database would pass 4 GB";
            return 0;
        }
    }

    // The buffer starts zeroed, which supplies the gaps before the records and the two bytes after
    // each.
    std::vector<uint8_t> buffer(nEnd);
    m_Header.m_nRecordCount = static_cast<uint16_t>(nCount);
    m_Header.Encode(buffer.data());
    for (uint32_t i = 0; i < nCount; ++i)
    {
        CPdbRecordEntry entry;
        entry.m_nOffset = offsets[i];
        // Only the low 16 bits go in, high byte first, and byte 0 stays 0: id 0x12345 is stored as
        // 00 23 45.
        entry.m_uniqueId[1] = static_cast<uint8_t>(m_records.GetAt(i)->m_nId >> 8);
        entry.m_uniqueId[2] = static_cast<uint8_t>(m_records.GetAt(i)->m_nId);
        entry.Encode(&buffer[kPdbHeaderSize + kPdbEntrySize * i]);
        if (m_records.GetAt(i)->m_nSize > 0)
            std::memcpy(&buffer[offsets[i]], m_records.GetAt(i)->m_pData, m_records.GetAt(i)->m_nSize);
    }

    CGameString fileName = DatabaseFileName(pName);
    return m_pFileSystem->WriteAll(fileName.GetString(), static_cast<uint32_t>(buffer.size()), buffer.data(),
                                   &m_writeFailure);
}

// The causes are tried in order: the caller's refusal, then the lost records, then the last Write.
std::string CPdbWriter::GetFailure() const
{
    if (!m_refusal.empty())
        return m_refusal;
    // Returns on the first pass, so only the earliest lost record is described; GetLostRecords has
    // the rest.
    for (const CPdbLostRecord& lost : m_lost)
    {
        const std::string record = lost.what.empty() ? "A record" : "The record of " + lost.what;
        if (lost.nSize == 0)
            return record + " could not be made.";
        return record + " is too large: " + std::to_string(lost.nSize) + " bytes, at most " +
               std::to_string(lost.nLimit) + ".";
    }
    if (!m_writeFailure.empty())
        return "The file could not be written (" + m_writeFailure + ").";
    return std::string();
}

bool CPdbWriter::SameRecords(const CPdbWriter& other) const
{
    if (m_bRecordLost != other.m_bRecordLost || m_records.GetCount() != other.m_records.GetCount())
        return false;
    for (int i = 0; i < m_records.GetCount(); ++i)
    {
        const CPdbPendingRecord* pMine = m_records.GetAt(i);
        const CPdbPendingRecord* pTheirs = other.m_records.GetAt(i);
        if (pMine->m_nId != pTheirs->m_nId || pMine->m_nSize != pTheirs->m_nSize ||
            (pMine->m_nSize > 0 && std::memcmp(pMine->m_pData, pTheirs->m_pData, pMine->m_nSize) != 0))
            return false;
    }
    return true;
}

bool CPdbWriter::DeleteDatabase(const char* pName)
{
    if (!pName || !m_pFileSystem)
        return false;
    // Uses the same name rule as Write, so the name that wrote a database also deletes it.
    CGameString fileName = DatabaseFileName(pName);
    return m_pFileSystem->DeleteFile(fileName.GetString());
}

bool CPdbWriter::DeleteDatabase(const CGameString& name)
{
    return DeleteDatabase(name.GetString());
}

std::string CPdbWriter::DescribeFailure(const char* pFirstWords) const
{
    const std::string why = GetFailure();
    return std::string(pFirstWords) + (why.empty() ? "" : "\n" + why);
}
