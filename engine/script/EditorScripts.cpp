#include "engine/script/EditorScripts.h"

#include <memory>
#include <unordered_map>

namespace
{

std::unordered_map<const CGame*, std::unique_ptr<CEditorScripts>>& AllEditorScripts()
{
    static std::unordered_map<const CGame*, std::unique_ptr<CEditorScripts>> all;
    return all;
}

} // namespace

CEditorScripts::CEditorScripts(CGame* pGame)
{
    m_engine.Init(pGame);
    // The host's Init would take play's engine; this one takes the editor's and registers the commands
    // that compiles look names up in. Nothing runs here, so it needs no default type.
    m_host.m_pGame = pGame;
    m_host.m_pEngine = &m_engine;
    m_engine.SetHost(&m_host);
    m_host.BuildCommandTable();
}

CEditorScripts& EditorScripts(CGame* pGame)
{
    std::unique_ptr<CEditorScripts>& pScripts = AllEditorScripts()[pGame];
    if (!pScripts)
        pScripts = std::make_unique<CEditorScripts>(pGame);
    return *pScripts;
}

CEditorScripts* FindEditorScripts(const CGame* pGame)
{
    const auto it = AllEditorScripts().find(pGame);
    return it != AllEditorScripts().end() ? it->second.get() : nullptr;
}

void DropEditorScripts(const CGame* pGame)
{
    AllEditorScripts().erase(pGame);
}
