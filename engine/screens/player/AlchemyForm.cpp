#include "engine/screens/player/AlchemyForm.h"

void CAlchemyForm::Setup(CItem*) {}
