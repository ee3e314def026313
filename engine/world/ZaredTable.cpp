/*
 * Holds a quest's id and its two texts, which each record owns and frees itself.
 */
#include "engine/world/ZaredTable.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/world/TextField.h"

#include <cstdlib>

CZared::~CZared()
{
    std::free(m_pTitle);
    std::free(m_pDescription);
}

void CZared::Serialize(CSerializer* pSerializer, int, bool)
{
    // The record's order is tag, id, title, description; the first step that fails skips the rest.
    if (pSerializer->Tag(kZaredTag) && pSerializer->Object(m_Id) && pSerializer->CString(m_pTitle))
        pSerializer->CString(m_pDescription);
}

void CZared::CopyFrom(const CZared& other)
{
    m_Id.CopyFrom(other.m_Id);
    // Goes through the setters so that both records never free the same text.
    SetTitle(other.m_pTitle);
    SetDescription(other.m_pDescription);
}

CZared* CZared::Clone() const
{
    CZared* pCopy = new CZared;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CZared::SetTitle(const char* pText)
{
    AssignTextField(m_pTitle, pText);
}

void CZared::SetDescription(const char* pText)
{
    AssignTextField(m_pDescription, pText);
}
