// A palette of another world is never changed from this world: every dialog whose palette list offers
// Edit and Delete refuses one with the same messages and leaves it where it was.
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/monsters/MonsterTypeDlg.h"
#include "editor/dialogs/rules/SpellDlg.h"
#include "engine/base/GameString.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/PictureList.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"
#include "tests/editor/MonsterTypesFixture.h"

#include <QPushButton>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

// Builds records whose palettes carry another world's prefix, base_, while the types and the spell
// are mywd_ ones. A palette is held in two places, the game's picture catalogue and the owner's
// list of ids, and the test looks at both after a refusal.
class OtherWorldPalettes : public monsters_testing::MonsterTypesFixture
{
protected:
    // Makes the palette and lists it in the owner after the base palette.
    void AddPalette(CPictureList* pOwner, const char* pId)
    {
        // One zeroed colour is enough, since the test never looks at colours; the id also serves
        // as the display name.
        CPalette* pPalette = game()->m_PictureCatalog.CreatePaletteWithColours(
            pId, static_cast<uint16_t*>(std::calloc(1, sizeof(uint16_t))), 1);
        pPalette->m_pName = StrDup(pId);
        pOwner->AddName(pId);
    }

    // Compares the text of the ids and passes over entries without a name.
    static bool Lists(const CPictureList* pOwner, const char* pId)
    {
        for (int i = 0; i < pOwner->GetCount(); ++i)
        {
            const char* pName = pOwner->GetName(i);
            if (pName && std::strcmp(pName, pId) == 0)
                return true;
        }
        return false;
    }

    CSpellAnim* AddAnim(const char* pId, const char* pPalette)
    {
        auto* pAnim = new CSpellAnim;
        pAnim->GetId().SetName(pId);
        // The type covers both moving and arriving, so one animation can serve both palette lists
        // of the spell dialog.
        pAnim->m_nType = kSpellAnimMoveAndTarget;
        // The empty id is the base palette's entry and has to go in first, because AddPalette
        // appends after it.
        pAnim->AddName("");
        AddPalette(pAnim, pPalette);
        game()->m_spellAnims.Add(pAnim);
        return pAnim;
    }

    // A spell that moves and arrives with the animation, in the palette.
    CSpell* AddSpell(const char* pAnim, const char* pPalette)
    {
        auto* pSpell = new CSpell;
        pSpell->GetId().SetName("mywd_bolt");
        pSpell->m_pName = StrDup("Bolt");
        pSpell->m_pDescription = StrDup("A spell.");
        // Both roles get the same animation and palette, so the moving and the arriving list each
        // have a palette to refuse.
        pSpell->m_pMoveAnim = StrDup(pAnim);
        pSpell->m_pMovePalette = StrDup(pPalette);
        pSpell->m_pTargetAnim = StrDup(pAnim);
        pSpell->m_pTargetPalette = StrDup(pPalette);
        game()->m_spells.Add(pSpell);
        return pSpell;
    }
};

TEST_F(OtherWorldPalettes, EditAndDeleteRefuseThePaletteAndLeaveIt)
{
    struct Case
    {
        const char* pName;
        CPictureList* pOwner;
        const char* pPalette;
        // A factory, so that a row's dialog is built only when the loop reaches it and is gone
        // before the next one opens.
        std::function<std::unique_ptr<CEditorDlg>()> open;
        int nList;
        int nModify;
        int nDelete;
    };

    CBaseMonsterType* pOrcs = AddBase("mywd_orcs");
    AddPalette(pOrcs, "base_orcred");
    const CMonsterType* pOrc = AddType("mywd_orc", pOrcs);
    CBaseMonsterType* pFolk = AddBase("mywd_folk", kMonsterKindCityNpc);
    AddPalette(pFolk, "base_folkred");
    const CMonsterType* pSmith = AddType("mywd_smith", pFolk, "Smith");
    // A type of this world built on a base type of another world lists that world's palettes.
    CBaseMonsterType* pOgres = AddBase("base_ogres");
    AddPalette(pOgres, "base_ogrered");
    const CMonsterType* pOgre = AddType("mywd_ogre", pOgres, "Ogre");
    CSpellAnim* pFlame = AddAnim("base_flame", "base_flamered");
    const CSpell* pBolt = AddSpell("base_flame", "base_flamered");

    // Binds the base type and the type by value, because the returned lambda runs after this call
    // has ended. A null type stands for a type that is still to be made.
    auto monsterDlg = [this](const CBaseMonsterType* pBase, const CMonsterType* pType)
    {
        return [this, pBase, pType]
        { return std::unique_ptr<CEditorDlg>(new CMonsterTypeDlg(frame.get(), pBase, pType)); };
    };
    auto spellDlg = [this, pBolt] { return std::unique_ptr<CEditorDlg>(new CSpellDlg(frame.get(), pBolt)); };
    const Case cases[] = {
        {"creature type", pOrcs, "base_orcred", monsterDlg(pOrcs, pOrc), 1011, 1002, 1003},
        {"city npc type", pFolk, "base_folkred", monsterDlg(pFolk, pSmith), 1011, 1002, 1003},
        {"type on a base type of another world", pOgres, "base_ogrered", monsterDlg(pOgres, pOgre), 1011,
         1002, 1003},
        {"new type", pOrcs, "base_orcred", monsterDlg(pOrcs, nullptr), 1011, 1002, 1003},
        {"spell, moving", pFlame, "base_flamered", spellDlg, 1270, 1272, 1273},
        {"spell, arriving", pFlame, "base_flamered", spellDlg, 1017, 1275, 1276},
    };
    // Some rows share a palette, such as the two spell rows, so a palette lost in one row would
    // also fail the later one.
    for (const Case& c : cases)
    {
        std::unique_ptr<CEditorDlg> pDlg = c.open();
        pDlg->OnInitDialog();
        CXListCtrl* pList = Ctl<CXListCtrl>(pDlg.get(), c.nList);
        testing_support::SelectListRow(pList, c.pPalette);
        // The responder keeps the messages of earlier rows, so this count marks where the row's
        // own messages begin.
        const size_t nBefore = responder.Texts().size();
        Ctl<QPushButton>(pDlg.get(), c.nModify)->click();
        Ctl<QPushButton>(pDlg.get(), c.nDelete)->click();
        const Texts all = responder.Texts();
        const Texts said(all.begin() + static_cast<std::ptrdiff_t>(nBefore), all.end());
        // The exact match also rules out a delete confirmation or any other extra message.
        EXPECT_EQ(said, (Texts{"You can't modify a palette defined in another world.",
                               "You can't delete a palette defined in another world."}))
            << c.pName;
        // Catalogue, owner's list and visible selection are checked separately, since a deletion
        // could touch one and leave the others.
        EXPECT_NE(game()->m_PictureCatalog.FindPalette(c.pPalette), nullptr) << c.pName;
        EXPECT_TRUE(Lists(c.pOwner, c.pPalette)) << c.pName;
        EXPECT_EQ(testing_support::ListCurrentText(pList), c.pPalette) << c.pName;
    }
}

} // namespace
