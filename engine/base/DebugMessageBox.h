#pragma once
#include <cstdint>

// Diagnostics that write straight onto the editor game's display, past every screen and form.
void ShowDebugMessage(const char* pText);
void ShowDebugMessageF(const char* pFormat, int32_t nValue);
void ShowDebugMessageF2(const char* pFormat, int32_t nValue1, int32_t nValue2);
