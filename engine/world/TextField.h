#pragma once
#include "engine/base/GameString.h"

#include <cstdlib>

// Replaces a record's malloc text member with a copy of the text; null or empty gives null. The text may
// be the member itself.
inline void AssignTextField(char*& pField, const char* pText)
{
    char* pCopy = pText && pText[0] ? StrDup(pText) : nullptr;
    std::free(pField);
    pField = pCopy;
}
