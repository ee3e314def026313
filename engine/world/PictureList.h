#pragma once
#include "engine/base/NamedRef.h"

#include <cstdint>

class CPictureCatalog;
class CSerializer;

// The base of records that carry pictures and offer colour variants of them: the record id and the ids
// of the palettes that recolour its pictures. Entry 0 is the base palette (empty text, null once read).
class CPictureList
{
public:
    CPictureList();
    virtual ~CPictureList();
    CPictureList(const CPictureList&) = delete;
    CPictureList& operator=(const CPictureList&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    // The whole list: a 16-bit count, then each name with its NUL; reading appends.
    bool SerializeNames(CSerializer* pSerializer, int nVersion, bool bWriting);

    // Non-null names whose first five characters are the world's prefix.
    template <class TWorld> uint16_t CountWorldPictures(const TWorld* pWorld) const
    {
        return pWorld ? CountPrefixNames(pWorld->GetPrefix()) : 0;
    }
    // The count of CountWorldPictures, then exactly those names in list order; returns the count.
    template <class TWorld> uint16_t SaveWorldNames(const TWorld* pWorld, CSerializer* pSerializer, int)
    {
        return SavePrefixNames(pWorld ? pWorld->GetPrefix() : nullptr, pSerializer);
    }
    // Reads a 16-bit count and that many names and appends them; returns the count (0 on a failed read).
    uint16_t LoadNames(CSerializer* pSerializer, int nVersion);

    int GetCount() const { return m_names.GetCount(); }
    // Null outside 0..count - 1 (a consistency failure).
    const char* GetName(int nIndex) const;
    // Appends a copy of the text and returns the copy.
    const char* AddName(const char* pText);
    // Removes the first name equal to the text and frees it; the caller's text stays the caller's.
    void RemoveName(const char* pText) { DeleteName(pText); }
    // Removes the first name equal to the text and frees it; false when none is equal.
    bool DeleteName(const char* pText);
    // A non-null name equals the text; a null text is a consistency failure.
    bool HasName(const char* pText) const;
    // Empties the list from the front; every non-empty name is first removed from the catalogue as a
    // palette.
    void RemovePalettes(CPictureCatalog* pCatalog);

private:
    uint16_t CountPrefixNames(const char* pPrefix) const;
    uint16_t SavePrefixNames(const char* pPrefix, CSerializer* pSerializer);
    bool HasPrefix(const char* pName, const char* pPrefix) const;

    CNamedRef m_Id;
    CStrArray m_names{4}; // palette ids, in the order they were made
};
