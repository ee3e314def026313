#include "engine/screens/player/RepairForm.h"

void CRepairForm::Setup(CItem*) {}
