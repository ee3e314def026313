#include "engine/screens/player/SmithRepairForm.h"

void CSmithRepairForm::Setup(int32_t) {}
