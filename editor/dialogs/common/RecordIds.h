#pragma once
#include "platform/MessageBox.h"

#include <string>

class CNamedRef;

// The record-id rules of the editor, against the current world's prefix (its id and "_").

// Moves a proposed id into the current world: an id that starts with the prefix stays; otherwise the
// prefix of another world ("base_" in base_water) goes and the current prefix comes in front.
void ApplyWorldPrefix(std::string& id);
// The id starts with the current world's prefix (exact case) and has at least one character after it.
bool IsValidRecordId(const char* pId);
// "The ID must begin with <prefix> and must be longer than 5 characters."
std::string InvalidRecordIdMessage();
// The current world's prefix; empty while no world is open.
std::string CurrentWorldPrefix();
// The id belongs to another world: it is set and its first five characters differ, ignoring case, from the
// current world's prefix. Such a record or palette is never changed, renamed or deleted by this world.
bool IsOtherWorldId(const char* pId);
bool IsOtherWorldRecord(const CNamedRef& id);
// Says the refusal when the id belongs to another world; true then, and the caller changes nothing.
bool RefuseOtherWorld(const char* pId, const char* pRefusal,
                      platform::MessageKind kind = platform::MessageKind::Plain);
