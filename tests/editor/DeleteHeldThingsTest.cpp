// Every delete of the editor asks what holds the thing. What the design holds (map cells, the world's water,
// each map's default floor and ceiling, other records) is refused with a message that names the holder;
// an undo step or the copied position that holds it is dropped first, and play lets go of it. Whatever
// the answer, nothing reads the thing after it is gone: not Undo, Paste, Save, Load nor play.
#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/items/BaseItemPicturesDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/game/SaveManager.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/screens/GameAction.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/MapEditFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalScript.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using testing_support::ModalScript;

// The id given to ModalScript::Press as the last act of a manager step. The manager's Delete
// leaves its dialog open, refused or not, so the step has to close it or the command would not
// return.
constexpr int kOkId = 1;
constexpr int kNorth = 0;
// Where the party stands in the keep's room A, and the position in room B that the cases edit.
constexpr int kPartyX = 12;
constexpr int kPartyY = 12;
// The edited cell is ten columns from the party (22 against 12) and one row off (11 against 12),
// so placing and clearing there does not touch the cell the party stands on.
constexpr int kEditX = 22;
constexpr int kEditY = 11;
// The map object type manager's family, list and Delete; the type dialog's palette list and Delete.
constexpr int kFamilyComboId = 1217;
constexpr int kTypeListId = 1218;
constexpr int kTypeDeleteId = 1199;
// Control ids count within one dialog: 1011 is the palette list here and the Delete of the base
// monster manager below. An id must be used with the dialog it belongs to.
constexpr int kPaletteListId = 1011;
constexpr int kPaletteDeleteId = 1003;
// The monster type manager's base type, list and Delete; the base monster and base item type managers'.
constexpr int kBaseMonsterComboId = 1062;
constexpr int kMonsterListId = 1012;
constexpr int kMonsterDeleteId = 1015;
constexpr int kBaseMonsterListId = 1008;
constexpr int kBaseMonsterDeleteId = 1011;
constexpr int kBaseItemListId = 1077;
constexpr int kBaseItemDeleteId = 1082;
// Manage Item Types' class and type choice, list and Delete.
constexpr int kItemClassId = 1089;
constexpr int kItemSubtypeId = 1090;
constexpr int kItemListId = 1083;
constexpr int kItemDeleteId = 1098;
// The lists and Deletes of the managers of spells (the id in column 1), abilities, diseases, spell
// animations, first-person picture sets and base item picture sets.
constexpr int kSpellListId = 1250;
constexpr int kSpellDeleteId = 1253;
// DeleteInManager reads ids from column 0 unless told otherwise, so the spell manager needs its
// own column passed along.
constexpr int kSpellIdColumn = 1;
constexpr int kAbilityListId = 1246;
constexpr int kAbilityDeleteId = 1249;
constexpr int kDiseaseListId = 1241;
constexpr int kDiseaseDeleteId = 1244;
constexpr int kSpellAnimListId = 1265;
constexpr int kSpellAnimDeleteId = 1268;
constexpr int kFpsSetListId = 1286;
constexpr int kFpsSetDeleteId = 1289;
constexpr int kPictureSetListId = 1470;
constexpr int kPictureSetDeleteId = 1472;

// Makes the row that shows the text in the column current; fails the test when none does.
void SelectRow(QDialog* pDlg, int nListId, int nColumn, const std::string& text)
{
    // The shared helper takes the text before the column, the reverse of this wrapper's order.
    testing_support::SelectListRow(Ctl<CXListCtrl>(pDlg, nListId), text.c_str(), nColumn);
}

// An item that is not there is not reported here: findData gives -1, which leaves the combo with
// no choice. The mistake shows up later, when SelectRow does not find its row.
void ChooseByData(QDialog* pDlg, int nComboId, int nData)
{
    QComboBox* pCombo = Ctl<QComboBox>(pDlg, nComboId);
    pCombo->setCurrentIndex(pCombo->findData(nData));
}

// For combos whose entries are known by their text. findText matches the whole text with its case
// by default, so a part of an id finds nothing and leaves no choice.
void ChooseByText(QDialog* pDlg, int nComboId, const std::string& text)
{
    QComboBox* pCombo = Ctl<QComboBox>(pDlg, nComboId);
    pCombo->setCurrentIndex(pCombo->findText(QString::fromStdString(text)));
}

// Cases are built from three groups of helpers. The New and Give helpers put records straight into
// the game's tables or the party. The Place, Clear and Copy helpers run the frame's editing
// commands, so undo steps and the copied position arise as in real use. The Delete helpers go
// through the real dialogs. UndoPasteSaveLoadPlay then makes the editor and play read whatever
// they still hold.
class DeleteHeldThings : public testing_support::DemoPlayTickedFixture
{
protected:
    // Runs the editor command while the steps answer its dialogs; fails when a dialog did not come.
    void RunCommand(std::vector<ModalScript::Step> steps, const std::function<void()>& command)
    {
        // The script must exist before the command runs: a modal dialog keeps command() from
        // returning until it is closed, so nothing after that call could answer it.
        ModalScript script(std::move(steps));
        command();
        EXPECT_TRUE(script.Done()) << "a dialog of the command did not come up";
    }
    // A manager of the World menu: the rows chosen, the row that shows the record's id in the column
    // selected, Delete (a question answered Yes), Ok.
    void DeleteInManager(const char* pClass, void (CMainFrame::*command)(), int nListId, int nDeleteId,
                         const std::string& id, const std::function<void(QDialog*)>& choose = {},
                         int nIdColumn = 0)
    {
        // The step captures by value. Its ids and strings are copies and do not depend on the
        // record that the click deletes.
        RunCommand({{pClass,
                     [=](QDialog* pDlg)
                     {
                         if (choose)
                             choose(pDlg);
                         // The row is looked for after the choice above, because the class, family
                         // or base type chosen there decides which rows the manager lists.
                         SelectRow(pDlg, nListId, nIdColumn, id);
                         // A refusal reaches the test through m_responder, not through this step,
                         // which goes on to Ok whichever way the delete went.
                         Ctl<QPushButton>(pDlg, nDeleteId)->click();
                         ModalScript::Press(pDlg, kOkId);
                     }}},
                   [this, command] { (m_pFrame.get()->*command)(); });
    }

    // Asked of the frame on each call and not kept, since every case closes the world and loads it
    // again. A pointer held across that would belong to the closed world.
    CWorld* World() const { return m_pFrame->m_pWorld; }
    CMapArea* Keep() const { return World()->FindMap("demo_keep"); }

    // A floor texture of the demo world, and a palette of it in the catalogue and the type's list.
    CMapObjectType* NewType(const std::string& id, const char* pPaletteId = nullptr)
    {
        CMapObjectType* pType = testing_support::AddMapObjectType(*m_pGame, kKindTexture, id.c_str(), "Held");
        if (pPaletteId)
        {
            // 256 colours of two bytes each make 512 bytes. The size in both calls here and the
            // count of 256 passed to the catalogue must change together.
            auto* pColors = static_cast<uint16_t*>(MemAlloc(2 * 256));
            MemSet(pColors, 2 * 256, 0);
            CPalette* pPalette = m_pGame->m_PictureCatalog.CreatePaletteWithColours(pPaletteId, pColors, 256);
            pPalette->m_pName = StrDup("Red");
            // Puts the palette's id into the type's own list. DeletePalette depends on this, as it
            // selects the palette's row in the dialog of that type.
            pType->AddName(pPaletteId);
            // The index is rebuilt once the palette is in the catalogue and before Palette() looks
            // it up by id.
            m_pGame->m_PictureCatalog.RebuildIndex();
        }
        return pType;
    }
    CPalette* Palette(const std::string& id) const
    {
        // Null when the catalogue has no such palette. The palette cases take that null as proof
        // that the delete went through.
        return m_pGame->m_PictureCatalog.FindPalette(id.c_str());
    }

    // A monster type of the demo world on the cyclops' base type.
    CMonsterType* NewMonsterType(const std::string& id)
    {
        // The clone has to be renamed before it joins the table, where the cyclops' own type
        // already has the old id. It stays on the cyclops' base type, which DeleteMonsterType
        // chooses in the manager to get the row listed.
        CMonsterType* pType = CyclopsType()->Clone();
        pType->GetId().SetName(id.c_str());
        m_pGame->m_MonsterTypeTable.AddMonsterType(pType);
        return pType;
    }
    // The type of the keep's first monster, the cyclops.
    const CMonsterType* CyclopsType() const { return Keep()->m_Monsters.GetAt(0)->m_pType; }
    // A base monster type of the demo world.
    CBaseMonsterType* NewBaseMonsterType(const std::string& id)
    {
        auto* pBase = new CBaseMonsterType;
        pBase->GetId().SetName(id.c_str());
        pBase->SetSlotCount(8);
        m_pGame->m_MonsterTypeTable.AddBaseMonsterType(pBase);
        return pBase;
    }
    // An item type of the demo world like the one given (the loaf by default).
    CItemType* NewItemType(const std::string& id, const char* pLikeId = "demo_loaf")
    {
        // pLikeId must name a type that is already in the table, because its record is cloned
        // straight away.
        CItemType* pType = m_pGame->m_ItemTypeTable.FindItemType(pLikeId)->Clone();
        pType->GetId().SetName(id.c_str());
        m_pGame->m_ItemTypeTable.AddItemType(pType);
        return pType;
    }
    // A base item type of the demo world like the base type of the item type given.
    CBaseItemType* NewBaseItemType(const std::string& id, const CItemType& like)
    {
        const CBaseItemType* pLike = m_pGame->m_ItemTypeTable.FindBaseItemType(like.GetBaseType());
        // An EXPECT, since a gtest ASSERT cannot be used in a function that returns a value. When
        // the model is missing the test is marked failed and a base type with just its id is still
        // returned.
        EXPECT_NE(pLike, nullptr) << "no base type of " << like.GetId().GetName();
        auto* pBase = new CBaseItemType;
        pBase->GetId().SetName(id.c_str());
        if (pLike)
        {
            pBase->m_nCategory = pLike->m_nCategory;
            pBase->m_nSubtype = pLike->m_nSubtype;
            pBase->m_nMinDamage = pLike->m_nMinDamage;
            pBase->m_nMaxDamage = pLike->m_nMaxDamage;
            pBase->SetInventoryPicture(pLike->GetInventoryPicture());
            pBase->SetDroppedPicture(pLike->GetDroppedPicture());
            // The weapon case reads this first-person set back from the new base type to find the
            // set that its own one is modelled on.
            pBase->SetFpsItem(pLike->GetFpsItem());
        }
        m_pGame->m_ItemTypeTable.AddBaseItemType(pBase);
        return pBase;
    }
    // An item of the type, in the party's backpack.
    CItem* GiveItem(CItemType* pType)
    {
        auto* pItem = new CItem;
        // The item points directly at the table's record. Deleting the type while the item stays
        // in the backpack would leave this pointer dangling, which is what the backpack case is
        // about.
        pItem->m_pType = pType;
        pItem->m_nCondition = 1;
        // The pile receives the item itself, and the pointer is returned as well so that the
        // weapon case can equip the very same item.
        m_pGame->GetPlayer()->m_backpack.AddItem(pItem);
        return pItem;
    }
    // A spell of the demo world like the fire bolt, known to the party.
    CSpell* NewKnownSpell(const std::string& id)
    {
        CSpell* pSpell = m_pGame->m_spells.FindById("demo_firebolt")->Clone();
        pSpell->GetId().SetName(id.c_str());
        // The spell goes into the table before LearnSpell, which is given nothing but the id. The
        // check afterwards asks about the record itself, so knowing another spell would not
        // satisfy it.
        m_pGame->m_spells.Add(pSpell);
        m_pGame->GetPlayer()->LearnSpell(id.c_str(), 0);
        EXPECT_TRUE(m_pGame->GetPlayer()->KnowsSpellRecord(pSpell)) << "the party does not know " << id;
        return pSpell;
    }
    // Whether an action under way passes the test.
    bool ActionUnderWay(const std::function<bool(const CGameAction&)>& test) const
    {
        // The list is read afresh on each call and the answer is false when no action runs.
        // Callers compare addresses of records in their test, so a second record with equal
        // contents does not match.
        for (int i = 0; i < m_pScreen->m_actions.GetCount(); ++i)
        {
            if (test(*m_pScreen->m_actions.GetAt(i)))
                return true;
        }
        return false;
    }
    // The party casts the spell from its spellbook; true once an action under way passes the test.
    bool CastUntil(const CSpell* pSpell, const std::function<bool(const CGameAction&)>& test)
    {
        // Set to 100 whatever the party had left, so that a lack of mana does not hold up the
        // cast.
        m_pGame->GetPlayer()->m_nMana = 100;
        m_pScreen->CastFromSpellBook(pSpell);
        // Returns as soon as an action matches, while it is still under way. A caller can
        // therefore delete the record in the middle of the cast.
        return RunUntil([&] { return ActionUnderWay(test); });
    }

    // The edited position of the keep made active.
    void GoToEditedPosition()
    {
        // The map comes first, as the position is meant on the active map. Choosing the map also
        // empties the undo steps, even when it was active already, so a caller that still needs
        // Undo must run it before this.
        m_pFrame->SetActiveMap(Keep(), false);
        m_pFrame->SetActivePosition(kEditX, kEditY);
    }
    // The type (with the palette of the id chosen in the side panel) placed on the edited position.
    void PlaceType(CMapObjectType* pType, const char* pPaletteId = nullptr)
    {
        CPalette* pPalette = pPaletteId ? Palette(pPaletteId) : nullptr;
        // Passes when both are null or both are set. An id that the catalogue does not know gives
        // a null palette beside a non-null id, and the helper stops before it places the type
        // without its colours.
        ASSERT_EQ(pPalette == nullptr, pPaletteId == nullptr) << "no palette " << pPaletteId;
        GoToEditedPosition();
        m_pFrame->SelectTypeOfPart(pType, pPalette, nullptr, -1);
        if (pPalette)
        {
            // The palette is looked up in the combo by address. If it is not listed, findData
            // gives -1 and no palette is chosen, which the check at the end of this helper
            // reports.
            QComboBox* pCombo = m_pFrame->m_cbPalette;
            pCombo->setCurrentIndex(pCombo->findData(QVariant::fromValue<void*>(pPalette)));
        }
        m_pFrame->PlaceSelectedType();
        // Starts true when no palette was asked for, so the check then passes by itself. With a
        // palette it starts false, and the visit must meet that same palette on the map at least
        // once.
        bool bPlaced = pPalette == nullptr;
        Keep()->VisitPalettes([&](const CPalette* pUsed) { bPlaced = bPlaced || pUsed == pPalette; });
        EXPECT_TRUE(bPlaced) << "the palette was not placed";
    }
    void PlaceMonster(CMonsterType* pType)
    {
        GoToEditedPosition();
        // PlaceSelectedType serves both map object types and monsters and puts down the current
        // selection, so the monster type is selected right before it.
        m_pFrame->SelectMonsterType(pType);
        m_pFrame->PlaceSelectedType();
    }
    // Clear on the edited position: only its undo step holds what stood there.
    void ClearIntoUndo()
    {
        // Going to the position empties older undo steps, so the step counted below comes from
        // this Clear.
        GoToEditedPosition();
        m_pFrame->ClearPosition(false);
        ASSERT_GT(m_pFrame->m_undoStack.GetCount(), 0);
    }
    // Copy, then Clear, then the map chosen again (which empties the undo steps): only the copied position
    // holds what stood there.
    void CopyThenClear()
    {
        GoToEditedPosition();
        // The copy is taken while the position is still filled; after the Clear there would be
        // nothing of the case left to copy.
        m_pFrame->OnCopy();
        m_pFrame->ClearPosition(false);
        m_pFrame->SetActiveMap(Keep(), false);
        m_pFrame->SetActivePosition(kEditX, kEditY);
        // With no undo step left, the copied position is the holder under test. A leftover step
        // would be a second one and hide which of the two the delete dropped.
        ASSERT_EQ(m_pFrame->m_undoStack.GetCount(), 0);
        ASSERT_NE(m_pFrame->m_pCopyBuffer, nullptr);
    }

    void DeleteType(const std::string& id)
    {
        // The family chosen is the kind that NewType creates. A type of another kind would not be
        // listed and the row could not be selected.
        DeleteInManager("CManageMapObjectTypesDlg", &CMainFrame::OnManageMapObjectTypes, kTypeListId,
                        kTypeDeleteId, id,
                        [](QDialog* pDlg) { ChooseByData(pDlg, kFamilyComboId, kKindTexture); });
    }
    // Edit type on the side panel's type, its palette's row selected, Delete (Yes), Escape. The dialog
    // deletes the palette at once; Escape closes it, where Ok would ask for the pictures the type lacks.
    void DeletePalette(const std::string& typeId, const std::string& paletteId)
    {
        // OnEditSelectedType opens the dialog of whatever the side panel has selected, so the
        // palette's type is selected first.
        m_pFrame->SelectTypeOfPart(m_pGame->m_MapObjectTypes.FindType(typeId.c_str()), nullptr, nullptr, -1);
        RunCommand({{"CMapObjectTypeDlg",
                     [paletteId](QDialog* pDlg)
                     {
                         SelectRow(pDlg, kPaletteListId, 1, paletteId);
                         // The delete and its question are dealt with inside click(). The zero
                         // timer that follows fires once control is back in the dialog's event
                         // loop, and with pDlg as its context it is dropped if the dialog is
                         // destroyed before that.
                         Ctl<QPushButton>(pDlg, kPaletteDeleteId)->click();
                         // The dialog closes keeping the delete (Cancel would put the palette back); the
                         // type made for the case has no name that Ok would take.
                         QTimer::singleShot(0, pDlg, [pDlg] { pDlg->done(QDialog::Accepted); });
                     }}},
                   [this] { m_pFrame->OnEditSelectedType(); });
    }
    void DeleteMonsterType(const std::string& id)
    {
        // Copied into a string before the manager opens, so the step does not read a monster type
        // while records are being deleted. It lists the types from NewMonsterType whose base type
        // was left unchanged.
        const std::string baseId = CyclopsType()->GetBaseTypeId();
        DeleteInManager("CManageMonsterTypesDlg", &CMainFrame::OnManageMonsterTypes, kMonsterListId,
                        kMonsterDeleteId, id,
                        [baseId](QDialog* pDlg) { ChooseByText(pDlg, kBaseMonsterComboId, baseId); });
    }
    void DeleteSpell(const std::string& id)
    {
        DeleteInManager("CManageSpellsDlg", &CMainFrame::OnManageSpells, kSpellListId, kSpellDeleteId, id, {},
                        kSpellIdColumn);
    }
    void DeleteBaseMonsterType(const std::string& id)
    {
        DeleteInManager("CManageBaseMonsterTypesDlg", &CMainFrame::OnManageBaseMonsterTypes,
                        kBaseMonsterListId, kBaseMonsterDeleteId, id);
    }
    void DeleteItemType(const std::string& id)
    {
        const CItemType* pType = m_pGame->m_ItemTypeTable.FindItemType(id.c_str());
        ASSERT_NE(pType, nullptr);
        // Class and subtype are copied out as numbers before the dialog opens, so that the step
        // carries no pointer to the record it deletes.
        const int nClass = pType->m_nCategory;
        const int nSubtype = pType->m_nSubtype;
        DeleteInManager("CManageItemTypesDlg", &CMainFrame::OnManageItemTypes, kItemListId, kItemDeleteId, id,
                        [=](QDialog* pDlg)
                        {
                            ChooseByData(pDlg, kItemClassId, nClass);
                            ChooseByData(pDlg, kItemSubtypeId, nSubtype);
                        });
    }

    // Undo, Paste on the edited position, play until its actions have ended, a saved game (which writes
    // what the party has), Save, Load, a few more ticks.
    void UndoPasteSaveLoadPlay()
    {
        // Undo comes first: GoToEditedPosition chooses the map again, which empties the undo steps
        // and would leave Undo with nothing to do.
        m_pFrame->OnUndo();
        GoToEditedPosition();
        m_pFrame->OnPaste();
        NextTicks(4);
        // The action list must run empty before the game is saved. Actions that showed a deleted
        // record get the ticks to read it here if the delete left them in place.
        EXPECT_TRUE(RunUntil([this] { return m_pScreen->m_actions.GetCount() == 0; }))
            << "play's actions go on";
        EXPECT_EQ(m_pGame->m_pSaveManager->SaveGame(1), 1) << "the game is not saved";
        ASSERT_TRUE(m_pFrame->SaveWorld());
        // The path is copied while the world is still open, because LoadWorld needs it after
        // ConfirmClose.
        const QString path = m_pFrame->m_strWorldPath;
        ASSERT_TRUE(m_pFrame->ConfirmClose(false));
        ASSERT_TRUE(m_pFrame->LoadWorld(path));
        // The fixture's own pointer still means the keep of the closed world and is renewed before
        // anything uses it.
        m_pKeep = Keep();
        ASSERT_NE(m_pKeep, nullptr);
        PutParty(m_pKeep, kPartyX, kPartyY, kNorth);
        NextTicks(4);
    }
};

// One row per kind of thing the editor deletes and holder that can hold it.
TEST_F(DeleteHeldThings, EachHolderOfEachKindRefusesTheDeleteOrLetsGoFirst)
{
    // The loop calls hold, then remove, then present, and present once more after the reload. The
    // later functions look their records up by id, since a pointer kept from hold may be dead by
    // then.
    struct Case
    {
        const char* pName;
        std::function<void()> hold;    // makes the thing and its holder
        std::function<void()> remove;  // the editor's delete
        // Compared with the full list of what was said during the delete, so the wording must
        // match exactly and no other message may come with it.
        const char* pRefusal;          // the message that names the holder; null when the delete goes on
        std::function<bool()> present; // the thing is in its table
    };
    // These helpers build the present functions. They keep the bare character pointer, which works
    // because the ids passed in are string literals and live as long as the program.
    const auto typePresent = [this](const char* pId)
    { return [this, pId] { return m_pGame->m_MapObjectTypes.FindType(pId) != nullptr; }; };
    const auto palettePresent = [this](const char* pId)
    { return [this, pId] { return Palette(pId) != nullptr; }; };
    const auto monsterPresent = [this](const char* pId)
    { return [this, pId] { return m_pGame->m_MonsterTypeTable.FindMonsterType(pId) != nullptr; }; };
    const auto baseMonsterPresent = [this](const char* pId)
    { return [this, pId] { return m_pGame->m_MonsterTypeTable.FindBaseMonsterType(pId) != nullptr; }; };
    const auto spellPresent = [this](const char* pId)
    { return [this, pId] { return m_pGame->m_spells.FindById(pId) != nullptr; }; };

    // All cases share one world, which is saved and loaded again after each of them. Refused
    // records and their holders stay in it for the cases that follow, so a new case needs ids that
    // no other case uses.
    const Case cases[] = {
        {"map object type on a map cell", [this] { PlaceType(NewType("demo_hcell")); },
         [this] { DeleteType("demo_hcell"); },
         "This map object type is used on the map demo_keep. You can't delete this.",
         typePresent("demo_hcell")},
        {"map object type as the world's water", [this] { World()->m_pWaterType = NewType("demo_hwater"); },
         [this] { DeleteType("demo_hwater"); },
         "This map object type is used for the water of the world demo. You can't delete this.",
         typePresent("demo_hwater")},
        {"map object type as a map's default floor",
         [this] { Keep()->m_pFloorType = NewType("demo_hfloor"); }, [this] { DeleteType("demo_hfloor"); },
         "This map object type is used as the default floor of the map demo_keep. You can't delete this.",
         typePresent("demo_hfloor")},
        {"map object type as a map's ceiling", [this] { Keep()->m_pCeilingType = NewType("demo_hceiling"); },
         [this] { DeleteType("demo_hceiling"); },
         "This map object type is used as the ceiling of the map demo_keep. You can't delete this.",
         typePresent("demo_hceiling")},
        {"map object type as another type's animation",
         [this]
         {
             NewType("demo_hanim");
             // The user holds the animation as id text and not as a pointer, so the delete has to
             // find holders by id as well.
             AssignTextField(NewType("demo_hanimuser")->m_pAnimationId, "demo_hanim");
         },
         [this] { DeleteType("demo_hanim"); },
         "This map object type is used by the map object type demo_hanimuser. You can't delete this.",
         typePresent("demo_hanim")},
        {"map object type in an undo step",
         [this]
         {
             PlaceType(NewType("demo_hundo"));
             ClearIntoUndo();
         },
         [this] { DeleteType("demo_hundo"); }, nullptr, typePresent("demo_hundo")},
        {"map object type in the copied position",
         [this]
         {
             PlaceType(NewType("demo_hcopy"));
             CopyThenClear();
         },
         [this] { DeleteType("demo_hcopy"); }, nullptr, typePresent("demo_hcopy")},
        {"palette on a map cell",
         [this] { PlaceType(NewType("demo_hpcell", "demo_hpcellred"), "demo_hpcellred"); },
         [this] { DeletePalette("demo_hpcell", "demo_hpcellred"); },
         "This palette is used on the map demo_keep. You can't delete this.",
         palettePresent("demo_hpcellred")},
        {"palette as the world's water",
         [this]
         {
             // The type lists the palette too, but that does not count as a holder: in the undo
             // and copy cases the palette is still in its type's list and the delete is expected
             // to go on.
             NewType("demo_hpwater", "demo_hpwaterred");
             World()->m_pWaterPalette = Palette("demo_hpwaterred");
         },
         [this] { DeletePalette("demo_hpwater", "demo_hpwaterred"); },
         "This palette is used for the water of the world demo. You can't delete this.",
         palettePresent("demo_hpwaterred")},
        {"palette named by an item type",
         [this]
         {
             NewType("demo_hpitem", "demo_hpitemred");
             NewItemType("demo_hpitemuser")->SetInventoryPalette("demo_hpitemred");
         },
         [this] { DeletePalette("demo_hpitem", "demo_hpitemred"); },
         "This palette is used by the item type demo_hpitemuser. You can't delete this.",
         palettePresent("demo_hpitemred")},
        {"palette in an undo step",
         [this]
         {
             PlaceType(NewType("demo_hpundo", "demo_hpundored"), "demo_hpundored");
             ClearIntoUndo();
         },
         [this] { DeletePalette("demo_hpundo", "demo_hpundored"); }, nullptr,
         palettePresent("demo_hpundored")},
        {"palette in the copied position",
         [this]
         {
             PlaceType(NewType("demo_hpcopy", "demo_hpcopyred"), "demo_hpcopyred");
             CopyThenClear();
         },
         [this] { DeletePalette("demo_hpcopy", "demo_hpcopyred"); }, nullptr,
         palettePresent("demo_hpcopyred")},
        {"monster type placed on a map", [this] { PlaceMonster(NewMonsterType("demo_hmplaced")); },
         [this] { DeleteMonsterType("demo_hmplaced"); },
         "This monster type is used on the map demo_keep. You can't delete this.",
         monsterPresent("demo_hmplaced")},
        {"monster type of a monster that play spawned",
         [this]
         {
             // Same type and position as a placed monster would have, but made as play's own. That
             // difference alone turns the refusal of the case before into a delete that goes on.
             ASSERT_NE(Keep()->CreateSpawnedMonster(NewMonsterType("demo_hmspawned"), kEditX, kEditY),
                       nullptr);
             // The monster was put into the map directly and not by a command, so the play
             // screen's cells are rebuilt to take it in.
             m_pScreen->RebuildCells();
         },
         [this] { DeleteMonsterType("demo_hmspawned"); }, nullptr, monsterPresent("demo_hmspawned")},
        {"monster type in an undo step",
         [this]
         {
             PlaceMonster(NewMonsterType("demo_hmundo"));
             ClearIntoUndo();
         },
         [this] { DeleteMonsterType("demo_hmundo"); }, nullptr, monsterPresent("demo_hmundo")},
        {"monster type in the copied position",
         [this]
         {
             PlaceMonster(NewMonsterType("demo_hmcopy"));
             CopyThenClear();
         },
         [this] { DeleteMonsterType("demo_hmcopy"); }, nullptr, monsterPresent("demo_hmcopy")},
        {"base monster type of a monster type",
         [this]
         {
             NewBaseMonsterType("demo_hbase");
             NewMonsterType("demo_hbaseuser")->SetBaseTypeId("demo_hbase");
         },
         [this] { DeleteBaseMonsterType("demo_hbase"); },
         "This base monster type is used by the monster type demo_hbaseuser. You can't delete this.",
         baseMonsterPresent("demo_hbase")},
        {"base monster type as an NPC type's face",
         [this]
         {
             NewBaseMonsterType("demo_hface");
             auto* pUser = new CNpcType;
             pUser->GetId().SetName("demo_hfaceuser");
             // The record gets its own copy of the id. The holder sits in the NPC types here, so
             // the search for holders must look beyond the monster tables.
             pUser->m_pFaceId = StrDup("demo_hface");
             m_pGame->m_npcTypes.Add(pUser);
         },
         [this] { DeleteBaseMonsterType("demo_hface"); },
         "This base monster type is used by the npc type demo_hfaceuser. You can't delete this.",
         baseMonsterPresent("demo_hface")},
        {"base item type of an item type",
         [this]
         {
             CItemType* pUser = NewItemType("demo_hbiuser");
             // Built while the user still names its old base type, from which the new one takes
             // its values. The user is pointed at the new base type afterwards.
             NewBaseItemType("demo_hbi", *pUser);
             pUser->SetBaseType("demo_hbi");
         },
         [this]
         {
             DeleteInManager("CManageBaseItemTypesDlg", &CMainFrame::OnManageBaseItemTypes, kBaseItemListId,
                             kBaseItemDeleteId, "demo_hbi");
         },
         "This base item type is used by the item type demo_hbiuser. You can't delete this.",
         [this] { return m_pGame->m_ItemTypeTable.FindBaseItemType("demo_hbi") != nullptr; }},
        {"base item picture set of a base item type",
         [this]
         {
             CItemTypeTable& items = m_pGame->m_ItemTypeTable;
             FindOrAddBaseItemPicture(items, "demo_hbip", true);
             // The refusal of this case speaks of base item types in general and does not name
             // demo_hbipuser.
             NewBaseItemType("demo_hbipuser", *items.FindItemType("demo_loaf"))
                 ->SetInventoryPicture("demo_hbip");
         },
         [this]
         {
             DeleteInManager("CManageBaseItemPicturesDlg", &CMainFrame::OnManageBaseItemPictures,
                             kPictureSetListId, kPictureSetDeleteId, "demo_hbip");
         },
         "One or more base item types use these pictures.",
         [this] { return m_pGame->m_ItemTypeTable.FindBaseItemPicture("demo_hbip") != nullptr; }},
        {"item type in the party's backpack", [this] { GiveItem(NewItemType("demo_hiparty")); },
         [this] { DeleteItemType("demo_hiparty"); }, nullptr,
         [this] { return m_pGame->m_ItemTypeTable.FindItemType("demo_hiparty") != nullptr; }},
        {"spell in the party's spellbook", [this] { NewKnownSpell("demo_hspell"); },
         [this] { DeleteSpell("demo_hspell"); }, nullptr, spellPresent("demo_hspell")},
        {"spell being cast",
         [this]
         {
             const CSpell* pSpell = NewKnownSpell("demo_hcast");
             ASSERT_TRUE(
                 CastUntil(pSpell, [pSpell](const CGameAction& action) { return action.m_spell == pSpell; }))
                 << "no cast under way";
         },
         [this]
         {
             // A tick passes between hold and remove, so the cast is checked again. Had it ended
             // already, the delete would go through without showing that a running action lets go
             // of its spell.
             const CSpell* pSpell = m_pGame->m_spells.FindById("demo_hcast");
             EXPECT_TRUE(
                 ActionUnderWay([pSpell](const CGameAction& action) { return action.m_spell == pSpell; }))
                 << "the cast has ended before the delete";
             DeleteSpell("demo_hcast");
         },
         nullptr, spellPresent("demo_hcast")},
        {"ability the party has",
         [this]
         {
             testing_support::AddFortifyingBundle<CAbility>(m_pGame->m_abilities, "demo_hability",
                                                            kUsageAbility);
             m_pGame->GetPlayer()->AddAbility("demo_hability", 0);
             // Without this check the case could pass with nothing held, as deleting an ability
             // that nobody has succeeds as well.
             ASSERT_TRUE(m_pGame->GetPlayer()->HasAbility("demo_hability"));
         },
         [this]
         {
             DeleteInManager("CManageAbilitiesDlg", &CMainFrame::OnManageAbilities, kAbilityListId,
                             kAbilityDeleteId, "demo_hability");
         },
         nullptr, [this] { return m_pGame->m_abilities.FindById("demo_hability") != nullptr; }},
        {"disease the party has",
         [this]
         {
             testing_support::AddFortifyingBundle<CDisease>(m_pGame->m_diseases, "demo_hdisease",
                                                            kUsageDisease);
             m_pGame->GetPlayer()->AddDisease("demo_hdisease", 0);
             // Guards the case in the same way as the ability's check: the party must really have
             // the disease before the delete.
             ASSERT_TRUE(m_pGame->GetPlayer()->HasDisease("demo_hdisease"));
         },
         [this]
         {
             DeleteInManager("CManageDiseasesDlg", &CMainFrame::OnManageDiseases, kDiseaseListId,
                             kDiseaseDeleteId, "demo_hdisease");
         },
         nullptr, [this] { return m_pGame->m_diseases.FindById("demo_hdisease") != nullptr; }},
        {"spell animation of a cast in flight",
         [this]
         {
             CSpellAnim* pSpark = m_pGame->m_spellAnims.FindById("bres_spark")->Clone();
             pSpark->GetId().SetName("demo_hspark");
             m_pGame->m_spellAnims.Add(pSpark);
             CSpell* pSpell = NewKnownSpell("demo_hsparkcast");
             // Points the new spell at the cloned animation before the cast, so that the action in
             // flight shows the clone and not bres_spark.
             AssignTextField(pSpell->m_pMoveAnim, "demo_hspark");
             ASSERT_TRUE(CastUntil(pSpell, [pSpark](const CGameAction& action)
                                   { return action.m_spellAnim == pSpark; }))
                 << "no spark in flight";
         },
         [this]
         {
             // The spell demo_hsparkcast names the animation, and that alone would have the delete
             // refused. Its reference is moved to bres_spark first, which leaves the running
             // action as the holder.
             ASSERT_NO_FATAL_FAILURE(LetDesignGo(kExportSpellAnim, "demo_hspark", "bres_spark"));
             const CSpellAnim* pSpark = m_pGame->m_spellAnims.FindById("demo_hspark");
             // Checked after the design has let go: the action must still show the old animation,
             // or the delete would have nothing of play's to end.
             EXPECT_TRUE(
                 ActionUnderWay([pSpark](const CGameAction& action) { return action.m_spellAnim == pSpark; }))
                 << "the spark has landed before the delete";
             DeleteInManager("CManageSpellAnimsDlg", &CMainFrame::OnManageSpellAnims, kSpellAnimListId,
                             kSpellAnimDeleteId, "demo_hspark");
         },
         nullptr, [this] { return m_pGame->m_spellAnims.FindById("demo_hspark") != nullptr; }},
        {"first-person picture set of the blow of the weapon in hand",
         [this]
         {
             CItemTypeTable& items = m_pGame->m_ItemTypeTable;
             CItemType* pSword = NewItemType("demo_hbladesword", "demo_notchedsword");
             CBaseItemType* pBase = NewBaseItemType("demo_hbladebase", *pSword);
             // Read before SetFpsItem below replaces the name on the new base type; afterwards
             // this would find the copy and not the model.
             const CFpsItem* pLike = items.FindFpsItem(pBase->GetFpsItem());
             ASSERT_NE(pLike, nullptr);
             const CFpsItem* pBlade = AddFpsSetLike("demo_hblade", *pLike);
             pBase->SetFpsItem("demo_hblade");
             // Completes the chain that the blow follows from the item to its type, the base type
             // and the first-person set. It has to stand before the sword is equipped and swung.
             pSword->SetBaseType("demo_hbladebase");
             m_pGame->GetPlayer()->Equip(GiveItem(pSword), 0);
             m_pFrame->SendTestKey(kKeyAttack);
             ASSERT_TRUE(RunUntil(
                 [&] {
                     return ActionUnderWay([pBlade](const CGameAction& action)
                                           { return action.m_mainSet == pBlade; });
                 }))
                 << "no blow under way";
         },
         [this]
         {
             // The base type demo_hbladebase names the set and would cause a refusal, so it is
             // pointed at bres_fpssword. The blow under way keeps the set it began with, as the
             // next check confirms.
             ASSERT_NO_FATAL_FAILURE(LetDesignGo(kRefFpsItem, "demo_hblade", "bres_fpssword"));
             const CFpsItem* pBlade = m_pGame->m_ItemTypeTable.FindFpsItem("demo_hblade");
             EXPECT_TRUE(
                 ActionUnderWay([pBlade](const CGameAction& action) { return action.m_mainSet == pBlade; }))
                 << "the blow has ended before the delete";
             DeleteInManager("CManageFpsItemsDlg", &CMainFrame::OnManageFpsItems, kFpsSetListId,
                             kFpsSetDeleteId, "demo_hblade");
         },
         nullptr, [this] { return m_pGame->m_ItemTypeTable.FindFpsItem("demo_hblade") != nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        // Puts the party back at its place, so each case starts from the same position whatever
        // the one before it did.
        PutParty(Keep(), kPartyX, kPartyY, kNorth);
        NextTicks();
        c.hold();
        // Gives play a tick with the new holder, so that it has taken up the record before the
        // delete.
        NextTicks();
        // The responder keeps its messages across cases, so the count is taken here to tell this
        // delete's messages from earlier ones.
        const size_t nBefore = m_responder.Messages().size();
        c.remove();
        const std::vector<std::string> texts = m_responder.Texts();
        // Takes the texts added since the count. With 3 messages before and 4 after, said holds
        // just the fourth.
        const std::vector<std::string> said(texts.begin() + static_cast<std::ptrdiff_t>(nBefore),
                                            texts.end());
        if (c.pRefusal)
        {
            // Equality with a list of one asks for a single message with this exact text.
            EXPECT_EQ(said, std::vector<std::string>{c.pRefusal});
            EXPECT_TRUE(c.present()) << "the design's thing went";
        }
        else
            EXPECT_FALSE(c.present()) << "the delete did not go on";
        // Runs after a refusal too: the record that stayed must still undo, paste, save and load
        // along with its holder.
        UndoPasteSaveLoadPlay();
        // A failed ASSERT in a lambda or helper leaves just that function, so the loop asks here
        // whether one occurred. Going on would run the later cases on a world in an unknown state.
        if (HasFatalFailure())
            return;
        // Asked again of the tables filled by the load: a refused record must have been written to
        // the world's file and read back, and a deleted one must not return with it.
        EXPECT_EQ(c.present(), c.pRefusal != nullptr) << "after Save and Load";
    }
}

} // namespace
