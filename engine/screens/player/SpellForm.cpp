#include "engine/screens/player/SpellForm.h"

void CSpellForm::Setup() {}
