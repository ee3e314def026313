#pragma once
#include <cstdint>

// The records that name shared scripts, by script kind.

// The name of a script kind ("item", "mapobj", ...); empty for an unknown kind.
const char* ScriptKindName(uint8_t nKind);
// How many records of the kind's users name the script: item types, NPC types, spells or the placed
// objects of the current world's maps; 0 for the kinds whose users are not counted.
int CountScriptUsers(uint8_t nKind, const char* pScriptId);

