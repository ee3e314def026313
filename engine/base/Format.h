#pragma once
#include <cstdarg>
#include <cstdint>

// The engine's printf. Conversions: %c, %d, %s, %u and %%, with the flags '-', '0', '+' (in that order)
// and a field width; 'l' is accepted and ignored. Every number argument is a 32-bit int. Any other
// conversion (or a precision) ends the output at its '%'. Null out or format: nothing is written.
void StrPrintF(char* pOut, const char* pFormat, ...);
void StrVPrintF(char* pOut, const char* pFormat, va_list args);
// Length (without the NUL) of what StrVPrintF would write, so callers can size the output buffer.
int StrVPrintFLength(const char* pFormat, va_list args);

// Decimal texts; out needs 12 bytes. Null out: nothing.
void LongToStr(int32_t nValue, char* pOut);
void ULongToStr(uint32_t nValue, char* pOut);
void ShortToStr(int nValue, char* pOut);  // value taken as 16-bit signed
void UShortToStr(int nValue, char* pOut); // value taken as 16-bit unsigned
int32_t StrToLong(const char* s);
int32_t StrToShort(const char* s); // 16-bit signed value, widened

int HexToByte(const char* s); // two hex digits, 0..255
char HexDigit(int nValue);    // '0'-'9', 'A'-'F'

// New 50-byte malloc text with comma-separated thousands ("4,294,967,295"); the caller frees it.
char* FormatThousands(uint32_t nValue);
// "an" for a word that starts with a vowel (aeiouAEIOU), otherwise "a".
const char* IndefiniteArticle(const char* pWord);
