#include "engine/game/EditorHost.h"

CEditorHost* g_pEditorHost = nullptr;
