#pragma once
#include "engine/ui/GameForm.h"

#include <cstdint>

// Reads a book, a letter, a map or a spellbook page by page over the inventory screen.
class CBookForm : public CGameForm
{
public:
    void SetMode(uint32_t nMode);
    void SetText(const char* pTitle, const char* pText);
    void ShowMessage(const char* pText);
};
