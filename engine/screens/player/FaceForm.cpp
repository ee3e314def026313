#include "engine/screens/player/FaceForm.h"

void CFaceForm::Setup() {}
