/*
 * Runs the modal dialogs in which the designer changes the records of the open world. Most
 * handlers hand their dialog class to one template, which keeps a change watch alive while the
 * dialog runs, then marks the world modified and refreshes the palettes. Three handlers follow a
 * sequence of their own: the shared dialogs are edited on a working copy, the map object types
 * change while test play is held, and the edit button opens the dialog that fits the family chosen
 * in the palette panel.
 */
#include "editor/MainFrame.h"
#include "editor/WorldChangeWatch.h"
#include "editor/dialogs/items/BaseItemPicturesDlg.h"
#include "editor/dialogs/items/BaseItemTypeDlg.h"
#include "editor/dialogs/items/FpsItemDlg.h"
#include "editor/dialogs/items/ManageItemTypesDlg.h"
#include "editor/dialogs/mapobjects/InteriorPicturesDlg.h"
#include "editor/dialogs/mapobjects/ManageMapObjectTypesDlg.h"
#include "editor/dialogs/mapobjects/MapObjectTypeDlg.h"
#include "editor/dialogs/media/SceneDlg.h"
#include "editor/dialogs/media/SkyTypeDlg.h"
#include "editor/dialogs/media/SoundDlg.h"
#include "editor/dialogs/monsters/ManageBaseMonsterTypesDlg.h"
#include "editor/dialogs/monsters/ManageMonsterTypesDlg.h"
#include "editor/dialogs/monsters/MonsterTypeDlg.h"
#include "editor/dialogs/npc/ManageNpcTypesDlg.h"
#include "editor/dialogs/npc/NpcFacesDlg.h"
#include "editor/dialogs/rules/AbilityDlg.h"
#include "editor/dialogs/rules/AlchemyRecipeDlg.h"
#include "editor/dialogs/rules/AttributeDlg.h"
#include "editor/dialogs/rules/DiseaseDlg.h"
#include "editor/dialogs/rules/GlobalDlg.h"
#include "editor/dialogs/rules/RaceDlg.h"
#include "editor/dialogs/rules/SkillDlg.h"
#include "editor/dialogs/rules/SpellAnimationDlg.h"
#include "editor/dialogs/rules/SpellDlg.h"
#include "editor/dialogs/story/NpcDialogsDlg.h"
#include "editor/dialogs/story/ScriptDlg.h"
#include "editor/dialogs/story/ZaredDlg.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/Dialogue.h"
#include "engine/world/MonsterTypeTable.h"

namespace
{

// After a dialog on the world's records, however it ended: the world counts as changed and the
// palettes follow.
void AfterRecordsChanged(CMainFrame* pFrame)
{
    pFrame->SetModified(true);
    pFrame->RefreshPalettes();
}

// Runs the manager modally; nothing without an open world.
template <class TManager> void RunManager(CMainFrame* pFrame)
{
    if (!pFrame->m_pWorld)
        return;
    {
        // Declared before the dialog, so it is destroyed after it. The inner block ends both
        // before AfterRecordsChanged refills the lists from the changed records.
        const CWorldChangeWatch watch(*pFrame);
        TManager dlg(pFrame);
        dlg.exec();
    }
    AfterRecordsChanged(pFrame);
}

} // namespace

void CMainFrame::OnManageNpcFaces()
{
    RunManager<CManageNpcFacesDlg>(this);
}

void CMainFrame::OnManageItemTypes()
{
    RunManager<CManageItemTypesDlg>(this);
}

void CMainFrame::OnManageBaseItemTypes()
{
    RunManager<CManageBaseItemTypesDlg>(this);
}

void CMainFrame::OnManageBaseItemPictures()
{
    RunManager<CManageBaseItemPicturesDlg>(this);
}

void CMainFrame::OnManageBaseMonsterTypes()
{
    RunManager<CManageBaseMonsterTypesDlg>(this);
}

void CMainFrame::OnManageMonsterTypes()
{
    RunManager<CManageMonsterTypesDlg>(this);
}

void CMainFrame::OnManageNpcTypes()
{
    RunManager<CManageNpcTypesDlg>(this);
}

void CMainFrame::OnManageSharedDialogs()
{
    // An open world is taken to mean that a game exists as well: m_pGame is used below without a
    // check of its own.
    if (!m_pWorld)
        return;
    {
        const CWorldChangeWatch watch(*this);
        CDialogue* pShared = &m_pGame->m_dialogue;
        CNpcDialogsDlg dlg(this, pShared, true, false);
        // The dialog works on m_pWork, and the game's dialogue takes that over on Accepted alone.
        // The copy must be made inside this block, while dlg still exists.
        if (dlg.exec() == QDialog::Accepted)
            pShared->CopyFrom(*dlg.m_pWork);
    }
    AfterRecordsChanged(this);
}

void CMainFrame::OnEditSelectedType()
{
    if (!m_pGame)
        return;
    // At most one of the two lookups finds something: GetSelectedType returns null in the creature
    // families, GetSelectedMonsterType in the others.
    CMapObjectType* pObjectType = GetSelectedType();
    CMonsterType* pType = pObjectType ? nullptr : GetSelectedMonsterType();
    const CBaseMonsterType* pBase =
        pType ? m_pGame->m_MonsterTypeTable.FindBaseMonsterType(pType->GetBaseTypeId()) : nullptr;
    // Ends here for an empty selection, for the sky row, which carries no type, and for a monster
    // type whose base type is missing, since its dialog needs the base.
    if (!pObjectType && !pBase)
        return;
    {
        // Both dialogs change palettes, pictures and NPC types at once, also when they end with Cancel.
        const CWorldChangeWatch watch(*this);
        if (pObjectType)
        {
            CMapObjectTypeDlg dlg(this, pObjectType, false);
            dlg.exec();
        }
        else
        {
            CMonsterTypeDlg dlg(this, pBase, pType);
            // Reached with a type: pBase was found through pType, and without pBase or an object
            // type the method has already returned.
            if (dlg.exec() == QDialog::Accepted)
                pType->CopyFrom(*dlg.m_pWork);
        }
    }
    RefreshPalettes();
}

void CMainFrame::OnManageAbilities()
{
    RunManager<CManageAbilitiesDlg>(this);
}

void CMainFrame::OnManageAlchemyRecipes()
{
    RunManager<CManageAlchemyRecipesDlg>(this);
}

void CMainFrame::OnManageDiseases()
{
    RunManager<CManageDiseasesDlg>(this);
}

void CMainFrame::OnManageGlobals()
{
    RunManager<CManageGlobalsDlg>(this);
}

void CMainFrame::OnManageQuests()
{
    RunManager<CManageQuestsDlg>(this);
}

void CMainFrame::OnManageScripts()
{
    RunManager<CManageScriptsDlg>(this);
}

void CMainFrame::OnManageSpells()
{
    RunManager<CManageSpellsDlg>(this);
}

void CMainFrame::OnManageAttributes()
{
    RunManager<CManageAttributesDlg>(this);
}

void CMainFrame::OnManageFpsItems()
{
    RunManager<CManageFpsItemsDlg>(this);
}

void CMainFrame::OnManageInteriorPictures()
{
    RunManager<CManageInteriorPicturesDlg>(this);
}

void CMainFrame::OnManageMapObjectTypes()
{
    if (!m_pWorld)
        return;
    // Play stands still while the types it draws change, and builds its view cells anew afterwards.
    const bool bWasPaused = m_bTestPaused;
    // Set directly instead of through PauseTestPlay, so the pause count and the game shown in the
    // test view stay as they are.
    m_bTestPaused = true;
    {
        const CWorldChangeWatch watch(*this);
        CManageMapObjectTypesDlg dlg(this);
        dlg.exec();
    }
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
    {
        // Play also holds types outside its cells: the animated textures it steps and the sound position
        // it picked; a deleted one must not stay there.
        pScreen->CollectAnimatedTextures();
        if (m_pGame->m_MapObjectTypes.IndexOf(pScreen->m_ambientType) == CMapObjectTypes::kNoIndex)
            pScreen->m_ambientType = nullptr;
        // RefreshPalettes rebuilds the cells again later, but m_bTestPaused is put back before
        // that, and play must not go on with cells that still hold a deleted type.
        pScreen->RebuildCells();
    }
    // The former value comes back rather than false, so a pause that was already in force outlasts
    // this manager.
    m_bTestPaused = bWasPaused;
    AfterRecordsChanged(this);
}

void CMainFrame::OnManageRaces()
{
    RunManager<CManageRacesDlg>(this);
}

void CMainFrame::OnManageSkills()
{
    RunManager<CManageSkillsDlg>(this);
}

void CMainFrame::OnManageSkyTypes()
{
    RunManager<CManageSkyTypesDlg>(this);
}

void CMainFrame::OnManageScenes()
{
    RunManager<CManageScenesDlg>(this);
}

void CMainFrame::OnManageSpellAnims()
{
    RunManager<CManageSpellAnimsDlg>(this);
}

void CMainFrame::OnManageSounds()
{
    RunManager<CManageSoundsDlg>(this);
}
