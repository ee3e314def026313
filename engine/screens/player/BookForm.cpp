#include "engine/screens/player/BookForm.h"

void CBookForm::SetMode(uint32_t) {}

void CBookForm::SetText(const char*, const char*) {}

void CBookForm::ShowMessage(const char*) {}
