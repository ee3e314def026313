/*
 * Tells by the first five characters which world an id belongs to and moves ids into the current
 * one. The prefix is read anew from the main frame on each call, so answers change with the open
 * world. IsValidRecordId compares exact case but IsOtherWorldId does not: in world base_,
 * "Base_water" is neither foreign nor valid.
 */
#include "editor/dialogs/common/RecordIds.h"

#include "editor/MainFrame.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/world/World.h"

namespace
{

constexpr size_t kPrefixLength = 5;

} // namespace

std::string CurrentWorldPrefix()
{
    CWorld* pWorld = g_pMainFrame ? g_pMainFrame->m_pWorld : nullptr;
    return pWorld ? pWorld->GetPrefix() : "";
}

void ApplyWorldPrefix(std::string& id)
{
    const std::string prefix = CurrentWorldPrefix();
    if (id.compare(0, kPrefixLength, prefix, 0, kPrefixLength) == 0)
        return;
    // With prefix "demo_", "base_water" loses five characters and becomes "demo_water"; "water"
    // has no underscore at index 4 and is only prefixed.
    if (id.size() > 4 && id[4] == '_')
        id.erase(0, kPrefixLength);
    id.insert(0, prefix);
}

bool IsValidRecordId(const char* pId)
{
    const std::string prefix = CurrentWorldPrefix();
    const std::string id = pId ? pId : "";
    // Without an open world the prefix is empty, so no id is valid.
    return prefix.size() == kPrefixLength && id.size() > kPrefixLength &&
           id.compare(0, kPrefixLength, prefix) == 0;
}

std::string InvalidRecordIdMessage()
{
    return "The ID must begin with " + CurrentWorldPrefix() + " and must be longer than 5 characters.";
}

bool IsOtherWorldId(const char* pId)
{
    return pId && *pId && StrNCmpNoCase(pId, CurrentWorldPrefix().c_str(), kPrefixLength) != 0;
}

bool IsOtherWorldRecord(const CNamedRef& id)
{
    return !id.IsEmpty() && IsOtherWorldId(id.GetName());
}

bool RefuseOtherWorld(const char* pId, const char* pRefusal, platform::MessageKind kind)
{
    if (!IsOtherWorldId(pId))
        return false;
    platform::MessageBox(pRefusal, "Velmoran Editor", kind);
    return true;
}
