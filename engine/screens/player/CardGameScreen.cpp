#include "engine/screens/player/CardGameScreen.h"
