/*
 * Fills the owner's combo box with the loaded worlds and tells whether a record belongs to the
 * chosen one. Init has to come first: it finds the combo box, and until then Fill does nothing and
 * no world counts as selected, so records pass as under "(all)". The entries carry plain world
 * pointers that the filter does not own, so Fill must run again when the world list changes.
 */
#include "editor/dialogs/common/WorldFilter.h"

#include "editor/MainFrame.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/base/NamedRef.h"
#include "engine/game/Game.h"
#include "engine/world/World.h"

#include <QComboBox>

#include <cstring>

namespace
{

constexpr int kWorldComboId = 1095;

struct BaseWorldFlag
{
    const char* pId;
    int nFlag;
};

constexpr BaseWorldFlag kBaseWorlds[] = {
    {"bres", kFilterResources}, {"bmus", kFilterMusic}, {"bsnd", kFilterSounds}, {"base", kFilterBase}};

// A base world is hidden when its bit is missing from nShown: with kFilterResources (1) "bres" is
// listed while "bmus" is not, as 1 & 2 is 0.
bool IsHidden(const CWorld* pWorld, int nShown)
{
    for (const BaseWorldFlag& base : kBaseWorlds)
    {
        if (std::strcmp(pWorld->m_Id.GetString(), base.pId) == 0)
            return (nShown & base.nFlag) == 0;
    }
    return false;
}

CWorld* CurrentWorld()
{
    return g_pMainFrame ? g_pMainFrame->m_pWorld : nullptr;
}

} // namespace

void CWorldFilter::Init(QWidget* pOwner, int nFlags)
{
    m_pOwner = pOwner;
    m_nShownBaseWorlds = nFlags;
    m_pWorldCombo = pOwner->findChild<QComboBox*>(QString::number(kWorldComboId));
    Fill();
}

void CWorldFilter::Fill()
{
    if (!m_pWorldCombo)
        return;
    m_pWorldCombo->clear();
    ComboAddItem(m_pWorldCombo, "(all)", uintptr_t{0});
    const CGame* pGame = g_pMainFrame ? g_pMainFrame->m_pGame.get() : nullptr;
    for (int i = 0; pGame && i < pGame->m_WorldList.GetCount(); ++i)
    {
        CWorld* pWorld = pGame->m_WorldList.GetAt(i);
        if (!pWorld || IsHidden(pWorld, m_nShownBaseWorlds))
            continue;
        const QString text = QString::fromLatin1(pWorld->m_Name.GetString()) + " (" +
                             QString::fromLatin1(pWorld->m_Id.GetString()) + ")";
        ComboAddItem(m_pWorldCombo, text, reinterpret_cast<uintptr_t>(pWorld));
    }
    SelectCurrentWorld();
}

bool CWorldFilter::Passes(const CNamedRef& id) const
{
    const CWorld* pWorld = GetSelectedWorld();
    return !pWorld || id.IsEmpty() || id.IsInWorld(pWorld);
}

bool CWorldFilter::IsCurrentWorld() const
{
    const CWorld* pWorld = GetSelectedWorld();
    // The first test matters with no world open: "(all)" and the current world are then both null
    // and would compare equal.
    return pWorld && pWorld == CurrentWorld();
}

void CWorldFilter::SelectCurrentWorld()
{
    if (m_pWorldCombo)
        ComboSelectByData(m_pWorldCombo, CurrentWorld());
}

CWorld* CWorldFilter::GetSelectedWorld() const
{
    return m_pWorldCombo ? ComboGetSelPtr<CWorld>(m_pWorldCombo) : nullptr;
}
