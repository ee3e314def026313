#include "editor/dialogs/common/KeptPictures.h"

#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/PictureList.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cstdlib>

namespace
{

std::vector<uint8_t> BytesOf(const uint8_t* pData, uint32_t nSize)
{
    return pData ? std::vector<uint8_t>(pData, pData + nSize) : std::vector<uint8_t>();
}

// A malloc copy of the bytes, as the catalogue's pictures hold them.
uint8_t* HeapCopy(const std::vector<uint8_t>& bytes)
{
    uint8_t* pCopy = static_cast<uint8_t*>(MemAlloc(static_cast<uint32_t>(bytes.size())));
    std::copy(bytes.begin(), bytes.end(), pCopy);
    return pCopy;
}

} // namespace

CKeptPictures::CKeptPictures(CPictureCatalog& catalog, const std::vector<std::string>& pictureIds,
                             const std::vector<std::string>& paletteIds)
    : m_catalog(catalog)
{
    for (uint16_t i = 1; i < catalog.GetPictureCount(); ++i)
        if (const CPicture* pPicture = catalog.GetPictureAt(i); pPicture && pPicture->GetName())
            m_held.insert(pPicture->GetName());
    for (uint16_t i = 1; i < catalog.GetPaletteCount(); ++i)
        if (const CPalette* pPalette = catalog.GetPaletteAt(i); pPalette && pPalette->GetName())
            m_heldPalettes.insert(pPalette->GetName());
    // A palette without colours is a name alone: there is nothing of it to give back.
    for (const std::string& id : paletteIds)
        if (const CPalette* pPalette = catalog.FindPalette(id.c_str());
            pPalette && pPalette->m_nColorCount > 0)
            m_keptPalettes.emplace_back(pPalette->Clone());
    for (const std::string& id : pictureIds)
    {
        const CPicture* pPicture = catalog.FindPicture(id.c_str());
        if (!pPicture)
            continue;
        Kept kept{id, BytesOf(pPicture->m_pData, pPicture->m_nDataSize), std::nullopt};
        if (pPicture->m_pRawCopy)
            kept.upload = BytesOf(pPicture->m_pRawCopy, pPicture->m_nRawCopySize);
        m_kept.push_back(std::move(kept));
    }
}

CKeptPictures::~CKeptPictures() = default;

void CKeptPictures::GiveBack(const std::vector<std::string>& picturesNow,
                             const std::vector<std::string>& palettesNow) const
{
    for (const std::string& id : picturesNow)
        if (!m_held.count(id) && m_catalog.FindPicture(id.c_str()))
            m_catalog.RemovePicture(id.c_str());
    for (const std::string& id : palettesNow)
        if (!m_heldPalettes.count(id) && m_catalog.FindPalette(id.c_str()))
            m_catalog.RemovePalette(id.c_str());
    for (const std::unique_ptr<CPalette>& pKept : m_keptPalettes)
    {
        if (CPalette* pPalette = m_catalog.FindPalette(pKept->GetName()))
        {
            pPalette->CopyFrom(*pKept);
            m_catalog.UpdatePaletteIndex(pPalette);
        }
        else
            m_catalog.AppendNamedPalette(pKept->Clone(), pKept->GetName());
    }
    for (const Kept& kept : m_kept)
    {
        CPicture* pPicture = m_catalog.FindPicture(kept.id.c_str());
        if (!pPicture)
        {
            pPicture = m_catalog.AddPicture(HeapCopy(kept.data), static_cast<uint32_t>(kept.data.size()),
                                            kept.id.c_str());
            if (!pPicture)
                continue;
        }
        else if (BytesOf(pPicture->m_pData, pPicture->m_nDataSize) != kept.data)
        {
            std::free(pPicture->m_pData);
            pPicture->m_pData = HeapCopy(kept.data);
            pPicture->m_nDataSize = static_cast<uint32_t>(kept.data.size());
            m_catalog.UpdatePictureIndex(pPicture);
        }
        std::free(pPicture->m_pRawCopy);
        pPicture->m_pRawCopy = kept.upload ? HeapCopy(*kept.upload) : nullptr;
        pPicture->m_nRawCopySize = kept.upload ? static_cast<uint32_t>(kept.upload->size()) : 0;
    }
}

std::vector<std::string> TextsOf(int nCount, const std::function<const char*(int)>& textAt)
{
    std::vector<std::string> texts;
    for (int i = 0; i < nCount; ++i)
        texts.push_back(TextOrEmpty(textAt(i)));
    return texts;
}

std::vector<std::string> NamesOf(const CPictureList& list)
{
    return TextsOf(list.GetCount(), [&list](int i) { return list.GetName(i); });
}

void SetNames(CPictureList& list, const std::vector<std::string>& names)
{
    while (list.GetCount() > 0 && list.DeleteName(TextOrEmpty(list.GetName(0))))
        ;
    for (const std::string& name : names)
        list.AddName(name.c_str());
}

void CKeptRecord::Keep(CGame* pGame, const Serialize& serialize)
{
    CSerializer serializer(pGame);
    serializer.CreateForWrite(kWorldRecordCapacity);
    serialize(&serializer, kWorldFormatVersion, true);
    m_bytes.assign(serializer.GetData(), serializer.GetData() + serializer.GetSize());
}

void CKeptRecord::GiveBack(CGame* pGame, int nSkip, const Serialize& serialize) const
{
    CSerializer serializer(pGame);
    serializer.AttachForRead(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
    serializer.Skip(nSkip);
    serialize(&serializer, kWorldFormatVersion, false);
}
