#include "engine/screens/player/TrainingForm.h"

void CTrainingForm::Setup(CNpcType*) {}
