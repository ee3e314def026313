#include "engine/screens/player/EnchantItemForm.h"

void CEnchantItemForm::Setup(CNpcType*, int32_t, int32_t) {}
