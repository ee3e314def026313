/*
 * Drives the dialog for a single effect entry and checks what it offers and stores for each kind
 * of owner, which the code calls a usage. A test opens the dialog on no entry or on a prepared
 * one, works its combos and edit fields by control id, and reads the result from the dialog's own
 * entry, m_pWork. Combo choices reach m_pWork at once, while the tests look at typed values only
 * after accept(). Several tests then open a second dialog on the stored entry to see that it reads
 * back as chosen. The records that SetUp adds to the game are what the data combo can name.
 */
#include "editor/dialogs/common/EffectEntryDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SpellTable.h"
#include "tests/editor/MyWorldFixture.h"

#include <QLabel>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

// Control ids as the dialog knows them. A usage has only some of these controls, so a helper that
// takes an id has to reckon with a missing one.
constexpr int kUsageCombo = 1230;
constexpr int kKindCombo = 1231;
constexpr int kDataCombo = 1232;
constexpr int kValueCombo = 1233;
constexpr int kUnitCombo = 1234;
// Of these edit fields a spell has all five, a potion only the two base ones, and a wand only the
// value per skill.
constexpr int kValueBase = 1006;
constexpr int kValuePerSkill = 1007;
constexpr int kDurationBase = 1008;
constexpr int kDurationPerSkill = 1009;
constexpr int kRadius = 1010;
// The label beside a spell's value, which changes with the effect: "damage" for one that damages,
// "HP" for one that restores hp.
constexpr int kValueUnit = 1430;
// Usages in the same numbering as kUsageMonster and the others, so they can be passed wherever an
// nUsage is wanted.
constexpr int kArmour = 2;
constexpr int kWeapon = 3;

// An entry of the kind and mode with a magnitude.
std::unique_ptr<CEffect> Entry(int nUsage, int nMode, int nKind, int nMagnitude)
{
    // InitForUsage comes first, so that the three fields set below stand over whatever it presets
    // for the usage.
    auto pEffect = std::make_unique<CEffect>();
    pEffect->InitForUsage(nUsage);
    // The casts cut to the width of the fields: kind and mode must lie within 0 to 255, the
    // magnitude within -32768 to 32767. Kind 200, used further down, still fits.
    pEffect->m_nMode = static_cast<uint8_t>(nMode);
    pEffect->m_nKind = static_cast<uint8_t>(nKind);
    pEffect->m_nMagnitudeBase = static_cast<int16_t>(nMagnitude);
    return pEffect;
}

// Supplies one disease, two spells and one base monster type, each with an id and a different
// display name. The tests can thus tell the name that a combo shows from the id that the entry
// stores.
class EffectEntryDlg : public worldfiles_testing::MyWorldFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because game() is needed for each table below.
        MyWorldFixture::SetUp();
        CDisease* pDisease = new CDisease;
        // The entry stores this id, while the combo builds its text from the display name: "Test
        // plague" is offered as "Test plague resistance".
        pDisease->GetId().SetName("mywd_plague");
        pDisease->SetName("Test plague");
        game()->m_diseases.Add(pDisease);
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName("mywd_fire");
        // m_pName is a plain pointer, so it gets its own copy of the text instead of pointing at
        // the literal.
        pSpell->m_pName = StrDup("Test fireball");
        // The school puts a prefix before the name in the data combo: this spell is listed as
        // "attack: Test fireball".
        pSpell->m_nSchool = kSchoolAttack;
        game()->m_spells.Add(pSpell);
        CSpell* pSparks = new CSpell;
        pSparks->GetId().SetName("mywd_sparks");
        pSparks->m_pName = StrDup("Test sparks");
        // School 0 is the case without a prefix, listed as plain "Test sparks".
        pSparks->m_nSchool = 0;
        game()->m_spells.Add(pSparks);
        // Gives the weapon effect "damage base" a monster type to name.
        CBaseMonsterType* pOrc = new CBaseMonsterType;
        pOrc->GetId().SetName("mywd_orc");
        pOrc->SetName("Test orc");
        game()->m_MonsterTypeTable.AddBaseMonsterType(pOrc);
    }

    // Calls OnInitDialog directly instead of running the dialog modally, so control returns to the
    // test with the fields filled. A null entry makes the dialog start a new one for the usage.
    std::unique_ptr<CEffectEntryDlg> Open(const CEffect* pEntry, int nUsage)
    {
        auto pDlg = std::make_unique<CEffectEntryDlg>(frame.get(), pEntry, nUsage);
        // The window title is built from this caption: "New entry" gives "Velmoran Editor - New
        // entry".
        pDlg->m_caption = pEntry ? "Modify entry" : "New entry";
        pDlg->OnInitDialog();
        return pDlg;
    }

    // Chooses, in a dialog of each usage, each entry type and then each effect it offers, and calls
    // visit(nUsage, kinds combo) on each.
    template <typename Visit> void ForEachOfferedEffect(Visit visit)
    {
        // Starts at 1, so usage 0 is not opened.
        for (int nUsage = 1; nUsage < kUsageCount; ++nUsage)
        {
            auto pDlg = Open(nullptr, nUsage);
            // GetDlgItem is used because a null result is expected here: spells and potions have
            // no type combo.
            QComboBox* pTypes = pDlg->GetDlgItem<QComboBox>(kUsageCombo);
            QComboBox* pKinds = Ctl<QComboBox>(pDlg.get(), kKindCombo);
            // Without a type combo the body runs once, for the single type the usage has. A
            // monster, with three types, gets three passes.
            for (int nType = 0; nType < (pTypes ? pTypes->count() : 1); ++nType)
            {
                if (pTypes)
                    pTypes->setCurrentIndex(nType);
                // The count is read after the type was chosen, since a type brings its own list of
                // effects.
                for (int i = 0; i < pKinds->count(); ++i)
                {
                    // Qt sends no change signal when the index is already the current one, so
                    // visit then sees the effect as the dialog itself had set it up.
                    pKinds->setCurrentIndex(i);
                    visit(nUsage, pKinds);
                }
            }
        }
    }

    // A missing combo gives an empty list, so that a comparison with the wanted texts fails
    // instead of crashing.
    static Texts ComboTexts(const CEffectEntryDlg& dlg, int nId)
    {
        Texts texts;
        const QComboBox* pCombo = Ctl<QComboBox>(&dlg, nId);
        for (int i = 0; pCombo && i < pCombo->count(); ++i)
            texts.push_back(pCombo->itemText(i).toStdString());
        return texts;
    }

    static std::string Shown(const CEffectEntryDlg& dlg, int nId)
    {
        // Here too a missing combo reads as "", the same as one with nothing selected.
        const QComboBox* pCombo = Ctl<QComboBox>(&dlg, nId);
        return pCombo ? pCombo->currentText().toStdString() : "";
    }

    // Selects by text, so the tests do not depend on the order of a list. The assertion ends only
    // this helper: the calling test goes on after a failed choice.
    static void Choose(CEffectEntryDlg& dlg, int nId, const char* pText)
    {
        QComboBox* pCombo = Ctl<QComboBox>(&dlg, nId);
        // findText matches the whole text and its case by default, so "Fortify hp" would not find
        // "fortify hp".
        const int nIndex = pCombo ? pCombo->findText(pText) : -1;
        ASSERT_GE(nIndex, 0) << pText << " not offered in " << nId;
        pCombo->setCurrentIndex(nIndex);
    }

    static void Type(CEffectEntryDlg& dlg, int nId, const char* pText)
    {
        // setText raises textChanged but not textEdited, which only a user's typing raises.
        Ctl<QLineEdit>(&dlg, nId)->setText(pText);
    }

    static std::string Field(const CEffectEntryDlg& dlg, int nId)
    {
        return Ctl<QLineEdit>(&dlg, nId)->text().toStdString();
    }

    // The text the game shows for the entry, used to check that a stored magnitude means to the
    // game what the dialog displayed.
    std::string EntryText(const CEffect& effect, int nUsage)
    {
        CGameString text;
        effect.GetText(game(), nUsage, 0, &text, false, false);
        // The buffer may be null, and a std::string must not be built from a null pointer.
        return text.GetBuffer() ? text.GetBuffer() : "";
    }
};

// Goes through both lists of ids: a field that belongs to the usage has to exist, and one that
// belongs to other usages must not have been created at all, not merely be disabled.
TEST_F(EffectEntryDlg, EachOwnerGetsItsOwnFields)
{
    struct Case
    {
        int nUsage;
        std::vector<int> present;
        std::vector<int> absent;
    };
    // The combos 1233 and 1234 and the field 1006 exclude each other in these rows: spells and
    // potions have their value typed, while monsters, wands and scrolls choose it from a list.
    const Case cases[] = {
        {kUsageMonster, {1230, 1231, 1232, 1233, 1234}, {1006, 1007, 1008, 1009, 1010, 1430}},
        {kUsageSpell, {1231, 1232, 1006, 1007, 1008, 1009, 1010, 1430, 1431}, {1230, 1233, 1234}},
        {kUsagePotion, {1231, 1232, 1006, 1008}, {1230, 1007, 1009, 1010, 1233, 1234}},
        {kUsageWand, {1230, 1231, 1232, 1233, 1234, 1007}, {1006, 1008, 1009, 1010}},
        {kUsageScroll, {1230, 1231, 1232, 1233, 1234, 1007}, {1006, 1008}},
    };
    for (const Case& c : cases)
    {
        auto pDlg = Open(nullptr, c.nUsage);
        EXPECT_EQ(pDlg->windowTitle(), "Velmoran Editor - New entry");
        // The result is dropped, so the check for presence rests on Ctl itself.
        for (int nId : c.present)
            Ctl<QWidget>(pDlg.get(), nId);
        for (int nId : c.absent)
            EXPECT_EQ(pDlg->GetDlgItem(nId), nullptr) << c.nUsage << " has " << nId;
        // Button 1 is the one that accepts, as the last test uses it.
        ASSERT_NE(pDlg->GetDlgItem<QPushButton>(1), nullptr);
        ASSERT_NE(pDlg->GetDlgItem<QPushButton>(2), nullptr);
    }
}

// Compares the type list in full but the effect list only at its start, so effects can be added at
// the end of a usage's list without touching this table.
TEST_F(EffectEntryDlg, EntryTypesAndEffectsAreTheOwners)
{
    struct Case
    {
        int nUsage;
        Texts entryTypes;
        Texts firstEffects; // of the new entry's type
    };
    const Case cases[] = {
        {kUsageMonster,
         {"Constant", "When attack", "Spell knowledge"},
         {"resist poison", "resist paralysis", "resist diseases", "resist normal weapons", "resist magic",
          "fortify magic", "fortify melee"}},
        {kWeapon, {"Constant", "When strike"}, {"fortify skill", "fortify attribute"}},
        {kUsageAmmunition, {"When strike"}, {"damage base", "damage type"}},
        {kUsageScroll, {"Spell"}, {"cast spell"}},
        {kUsageWand, {"Spell"}, {"cast spell"}},
        {kUsageDisease, {"Effect", "Constant"}, {"fortify skill", "fortify attribute"}},
    };
    for (const Case& c : cases)
    {
        auto pDlg = Open(nullptr, c.nUsage);
        EXPECT_EQ(ComboTexts(*pDlg, kUsageCombo), c.entryTypes) << c.nUsage;
        const Texts effects = ComboTexts(*pDlg, kKindCombo);
        // The smaller size keeps the copy below within the combo's texts. If the combo offers
        // fewer than wanted, the vectors differ in length and the comparison still fails.
        const size_t nCompared = std::min(effects.size(), c.firstEffects.size());
        EXPECT_EQ(Texts(effects.begin(), effects.begin() + nCompared), c.firstEffects) << c.nUsage;
    }
}

// Choosing an effect makes the dialog set up the value fields for it, and a kind it cannot handle
// shows as a debug halt. The count is not reset between visits, so after a first halt the later
// ones fail too: the first message names the culprit.
TEST_F(EffectEntryDlg, EveryOfferedEffectHasItsValueFields)
{
    ForEachOfferedEffect(
        [](int nUsage, QComboBox* pKinds) {
            EXPECT_EQ(DebugHaltCount(), 0)
                << "usage " << nUsage << " " << pKinds->currentText().toStdString();
        });
}

// The dialog lists the effects under its own lower-case names; the game's kind table keeps its names for
// the enchant forms.
TEST_F(EffectEntryDlg, EffectsAreListedUnderTheirLowerCaseListNames)
{
    const CEffectKindTable& table = game()->m_effectKinds;
    ForEachOfferedEffect(
        [&table](int nUsage, QComboBox* pKinds)
        {
            // The item data carries the kind's number. The row index would not do, as each usage
            // lists its own selection of kinds.
            const int nKind = static_cast<int>(ComboGetSelData(pKinds));
            const std::string name = table.GetName(nKind);
            const std::string listed = pKinds->currentText().toStdString();
            EXPECT_EQ(listed, QString::fromStdString(name).toLower().toStdString()) << "usage " << nUsage;
            // Fails if the dialog should list the table's name unchanged, which the comparison
            // above would let pass for a name already in lower case.
            EXPECT_NE(listed, name) << "usage " << nUsage;
        });
    struct Case
    {
        int nUsage;
        int nKind;
        const char* pListed;
    };
    // Kinds 17 and 33 differ by a single letter in the list, "resist disease" for armour and
    // "resist diseases" for a monster, so they are checked by number.
    for (const Case& c : {Case{kArmour, 1, "fortify skill"}, Case{kUsageMonster, 18, "resist normal weapons"},
                          Case{kUsageMonster, 33, "resist diseases"}, Case{kArmour, 17, "resist disease"},
                          Case{kWeapon, 58, "fortify outfit"}})
    {
        const auto pEntry = Entry(c.nUsage, kEffectModeConstant, c.nKind, 0);
        auto pDlg = Open(pEntry.get(), c.nUsage);
        EXPECT_EQ(Shown(*pDlg, kKindCombo), c.pListed) << c.nKind;
    }
    // Read after the dialogs have run: listing "fortify skill" must not have changed the table's
    // own "Fortify skill".
    EXPECT_STREQ(table.GetName(1), "Fortify skill");
    EXPECT_STREQ(table.GetName(55), "Restore full mana");
}

// A new type sets both mode and kind in m_pWork without accept(). If only the mode changed, the
// entry would keep an effect that the new type does not offer.
TEST_F(EffectEntryDlg, ChangingTheEntryTypePresetsTheEffect)
{
    struct Case
    {
        int nUsage;
        const char* pType;
        int nWantKind;
        int nWantMode;
    };
    const Case cases[] = {
        {kUsageMonster, "When attack", kEffectPoison, kEffectModeOnHit},
        {kUsageMonster, "Spell knowledge", kEffectCastSpell, kEffectModeCastSpell},
        {kWeapon, "When strike", kEffectDamageType, kEffectModeOnHit},
        {kUsageDisease, "Effect", kEffectDamageAll, kEffectModeOnce},
    };
    for (const Case& c : cases)
    {
        auto pDlg = Open(nullptr, c.nUsage);
        Choose(*pDlg, kUsageCombo, c.pType);
        EXPECT_EQ(pDlg->m_pWork->m_nMode, c.nWantMode) << c.pType;
        EXPECT_EQ(pDlg->m_pWork->m_nKind, c.nWantKind) << c.pType;
    }
    // Back to "Constant": the first effect of the owner's list.
    auto pDlg = Open(nullptr, kUsageMonster);
    // Going to "When attack" first makes "Constant" a real change, since choosing the item already
    // selected would signal nothing.
    Choose(*pDlg, kUsageCombo, "When attack");
    Choose(*pDlg, kUsageCombo, "Constant");
    EXPECT_EQ(pDlg->m_pWork->m_nKind, kEffectResistPoison);
    EXPECT_EQ(Shown(*pDlg, kKindCombo), "resist poison");
}

// Data is stored in one of two ways. A fixed list such as skills, attributes or damage types goes
// into m_nSubIndex, for example "Alchemy" as 16, while a record of the game goes into the argument
// by its id, for example "Test orc" as "mywd_orc".
TEST_F(EffectEntryDlg, EffectDataNamesWhatTheEffectActsOn)
{
    struct Case
    {
        int nUsage;
        const char* pType; // null: the new entry's
        const char* pKind;
        const char* pData;
        int nWantSubIndex; // -1: kept as it was
        const char* pWantArgument;
    };
    const Case cases[] = {
        {kArmour, nullptr, "fortify skill", "Alchemy", 16, nullptr},
        {kArmour, nullptr, "fortify attribute", "Endurance", 3, nullptr},
        {kArmour, nullptr, "resist disease", "Test plague resistance", -1, "mywd_plague"},
        {kWeapon, "When strike", "damage base", "Test orc", -1, "mywd_orc"},
        {kWeapon, "When strike", "damage type", "undeads", 3, nullptr},
        {kUsageMonster, "Spell knowledge", "cast spell", "attack: Test fireball", -1, "mywd_fire"},
        // A spell of no school goes by its name alone.
        {kUsageMonster, "Spell knowledge", "cast spell", "Test sparks", -1, "mywd_sparks"},
    };
    for (const Case& c : cases)
    {
        auto pDlg = Open(nullptr, c.nUsage);
        if (c.pType)
            Choose(*pDlg, kUsageCombo, c.pType);
        // Type, kind and data are chosen in this order because each choice decides what the next
        // combo offers.
        Choose(*pDlg, kKindCombo, c.pKind);
        EXPECT_TRUE(Ctl<QComboBox>(pDlg.get(), kDataCombo)->isEnabled()) << c.pKind;
        Choose(*pDlg, kDataCombo, c.pData);
        if (c.nWantSubIndex >= 0)
        {
            EXPECT_EQ(pDlg->m_pWork->m_nSubIndex, c.nWantSubIndex) << c.pKind;
        }
        // EXPECT_STREQ takes two null pointers as equal but null and "" as different, so the rows
        // with a sub index demand that no argument is set at all.
        EXPECT_STREQ(pDlg->m_pWork->GetArgument(), c.pWantArgument) << c.pKind;

        // Reopened, the entry shows its data again.
        auto pAgain = Open(pDlg->m_pWork.get(), c.nUsage);
        // The first dialog was never accepted: its m_pWork already holds the choice, and it has to
        // stay alive while the second one is opened from it.
        EXPECT_EQ(Shown(*pAgain, kDataCombo), c.pData) << c.pKind;
    }

    // An effect without data clears what the entry named before.
    auto pEntry = Entry(kArmour, kEffectModeConstant, kEffectResistDisease, 120);
    // The entry starts out naming a disease, so the null argument expected at the end can only
    // come from the change of effect.
    pEntry->SetArgument("mywd_plague");
    auto pDlg = Open(pEntry.get(), kArmour);
    Choose(*pDlg, kKindCombo, "fortify hp");
    EXPECT_FALSE(Ctl<QComboBox>(pDlg.get(), kDataCombo)->isEnabled());
    EXPECT_EQ(pDlg->m_pWork->GetArgument(), nullptr);
}

// A scroll's value and unit combos exist but are disabled, as a scroll holds one spell: the entry
// gets a base magnitude of 1 without any choice. The typed 40 is stored as 40, unlike a spell's
// per-skill value, which is kept in hundredths.
TEST_F(EffectEntryDlg, AScrollOffersOnlyASpellAndStoresOne)
{
    auto pDlg = Open(nullptr, kUsageScroll);
    EXPECT_EQ(ComboTexts(*pDlg, kUsageCombo), Texts{"Spell"});
    EXPECT_FALSE(Ctl<QComboBox>(pDlg.get(), kValueCombo)->isEnabled());
    EXPECT_FALSE(Ctl<QComboBox>(pDlg.get(), kUnitCombo)->isEnabled());
    Choose(*pDlg, kDataCombo, "attack: Test fireball");
    Type(*pDlg, kValuePerSkill, "40");
    pDlg->accept();
    // accept() sets the result even though the dialog was never run modally.
    EXPECT_EQ(pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(pDlg->m_pWork->m_nMode, kEffectModeCastSpell);
    EXPECT_EQ(pDlg->m_pWork->m_nKind, kEffectCastSpell);
    EXPECT_STREQ(pDlg->m_pWork->GetArgument(), "mywd_fire");
    EXPECT_EQ(pDlg->m_pWork->m_nMagnitudeBase, 1);
    EXPECT_EQ(pDlg->m_pWork->m_nMagnitudePerLevel, 40);
}

TEST_F(EffectEntryDlg, AWandOffersOneToTwentyCharges)
{
    Texts charges;
    // Builds the full list "+1" to "+20", so a missing, additional or misplaced entry is noticed.
    for (int i = 1; i <= 20; ++i)
        charges.push_back("+" + std::to_string(i));

    auto pDlg = Open(nullptr, kUsageWand);
    EXPECT_EQ(ComboTexts(*pDlg, kValueCombo), charges);
    EXPECT_EQ(ComboTexts(*pDlg, kUnitCombo), Texts{"charges"});
    // When the stored value has no item in the list, the last item is taken.
    EXPECT_EQ(Shown(*pDlg, kValueCombo), "+20"); // a new entry's 0 is not offered
    Choose(*pDlg, kValueCombo, "+7");
    // Too large for the 16-bit field: it must stop at 32767 and not wrap around.
    Type(*pDlg, kValuePerSkill, "99999");
    pDlg->accept();
    EXPECT_EQ(pDlg->m_pWork->m_nMagnitudeBase, 7);
    EXPECT_EQ(pDlg->m_pWork->m_nMagnitudePerLevel, 32767);

    auto pAgain = Open(pDlg->m_pWork.get(), kUsageWand);
    EXPECT_EQ(Shown(*pAgain, kValueCombo), "+7");
    EXPECT_EQ(Field(*pAgain, kValuePerSkill), "32767");
}

// Resist poison is a percentage and stored with 100 added, so a stored 125 shows as 25, and a
// typed -10 is stored as 90. Fortify hp is a plain number: 12 is stored and shown as 12.
TEST_F(EffectEntryDlg, PotionValuesAreTypedAndPercentsStoredShifted)
{
    struct Case
    {
        int nKind;
        int nStored;
        const char* pWantShown;
        const char* pTyped; // null: leave as shown
        const char* pDuration;
        int nWantMagnitude;
        int nWantDuration;
    };
    // The limits differ with the kind of value. Typing -99999 stores -100 for the percentage but
    // -32768 for hp. At the upper end both stop at 32767, and so does the duration, which also
    // stops at -32768 below.
    const Case cases[] = {
        {kEffectResistPoison, 125, "25", nullptr, "5", 125, 5},
        {kEffectResistPoison, 125, "25", "-10", "5", 90, 5},
        {kEffectResistPoison, 125, "25", "99999", "-99999", 32767, -32768},
        {kEffectResistPoison, 125, "25", "-99999", "0", -100, 0},
        {kEffectFortifyHp, 12, "12", "-99999", "99999", -32768, 32767},
    };
    for (const Case& c : cases)
    {
        auto pEntry = Entry(kUsagePotion, kEffectModeOnce, c.nKind, c.nStored);
        auto pDlg = Open(pEntry.get(), kUsagePotion);
        EXPECT_EQ(Field(*pDlg, kValueBase), c.pWantShown);
        // The first row leaves the value untouched and accepts, which proves that showing and
        // storing undo each other: 125 to 25 and back to 125.
        if (c.pTyped)
            Type(*pDlg, kValueBase, c.pTyped);
        Type(*pDlg, kDurationBase, c.pDuration);
        pDlg->accept();
        EXPECT_EQ(pDlg->m_pWork->m_nMagnitudeBase, c.nWantMagnitude) << c.pTyped;
        EXPECT_EQ(pDlg->m_pWork->m_nDurationBase, c.nWantDuration) << c.pDuration;
    }

    // A potion that only has a value shows no duration.
    auto pDlg = Open(nullptr, kUsagePotion);
    // A new potion entry starts as restore hp, a kind with a value and no duration.
    EXPECT_EQ(pDlg->m_pWork->m_nKind, kEffectRestoreHp);
    EXPECT_TRUE(Ctl<QLineEdit>(pDlg.get(), kValueBase)->isEnabled());
    EXPECT_FALSE(Ctl<QLineEdit>(pDlg.get(), kDurationBase)->isEnabled());
    // The disabled field is empty and does not show "0", so it cannot be taken for a duration of
    // 0.
    EXPECT_EQ(Field(*pDlg, kDurationBase), "");
}

// Each row types into the fields its effect uses and checks all five stored numbers. A null text
// has a second meaning: the field must be disabled for this effect, and 0 is stored for it.
TEST_F(EffectEntryDlg, SpellFieldsAreClampedToTheirLimits)
{
    struct Case
    {
        int nKind;
        const char* pTyped[5]; // value base, value per skill, duration base, duration per skill, radius
        int nWant[5];          // the same fields stored, per-skill values in hundredths
    };
    // Per-skill values are stored times 100 and then limited: 1.5 gives 150, 400 would give 40000
    // and stops at 32767. The base duration is held within 0 to 100, so 250 gives 100 and -5 gives
    // 0. The duration per skill is held within 0 to 1000, so 12.345 gives 1000. Text that is no
    // number, or none, counts as 0. A radius ends as 0 or 1, and 256 must not become 0 by being
    // cut to a byte first.
    const Case cases[] = {
        {kEffectFortifySkill, {"3", "1.5", "250", "-3", nullptr}, {3, 150, 100, 0, 0}},
        {kEffectFortifySkill, {"40000", "400", "-5", "12.345", nullptr}, {32767, 32767, 0, 1000, 0}},
        {kEffectFortifySkill, {"-40000", "-0.29", "100", "10", nullptr}, {-32768, -29, 100, 1000, 0}},
        {kEffectDamageAll, {"x", "", nullptr, nullptr, "5"}, {0, 0, 0, 0, 1}},
        {kEffectDamageAll, {"7", "0.5", nullptr, nullptr, "256"}, {7, 50, 0, 0, 1}},
        {kEffectDamageAll, {"7", "0.5", nullptr, nullptr, "-1"}, {7, 50, 0, 0, 0}},
    };
    // The ids stand in the order of pTyped and nWant, as do the values in stored below. The three
    // must be kept in step, because the loops join them by index.
    const int ids[5] = {kValueBase, kValuePerSkill, kDurationBase, kDurationPerSkill, kRadius};
    for (const Case& c : cases)
    {
        auto pEntry = Entry(kUsageSpell, kEffectModeOnce, c.nKind, 0);
        auto pDlg = Open(pEntry.get(), kUsageSpell);
        for (int i = 0; i < 5; ++i)
        {
            // Fortify skill turns the radius off, and damage all turns both durations off.
            EXPECT_EQ(Ctl<QLineEdit>(pDlg.get(), ids[i])->isEnabled(), c.pTyped[i] != nullptr) << ids[i];
            if (c.pTyped[i])
                Type(*pDlg, ids[i], c.pTyped[i]);
        }
        pDlg->accept();
        const CEffect& work = *pDlg->m_pWork;
        const int stored[5] = {work.m_nMagnitudeBase, work.m_nMagnitudePerLevel, work.m_nDurationBase,
                               work.m_nDurationPerLevel, work.m_nRadius};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(stored[i], c.nWant[i])
                << ids[i] << " typed " << (c.pTyped[i] ? c.pTyped[i] : "nothing");
    }
}

// Opening an entry already brings it into line with its effect, and a change of kind does so
// again, in both cases before anything is accepted.
TEST_F(EffectEntryDlg, SpellFieldsFollowTheEffect)
{
    // An area spell limits a stored radius to 1.
    auto pEntry = Entry(kUsageSpell, kEffectModeOnce, kEffectDamageAll, 20);
    // 150 hundredths show as "1.50", with two decimals.
    pEntry->m_nMagnitudePerLevel = 150;
    pEntry->m_nDurationBase = 4;
    pEntry->m_nRadius = 9;
    auto pDlg = Open(pEntry.get(), kUsageSpell);
    EXPECT_EQ(Field(*pDlg, kValueBase), "20");
    EXPECT_EQ(Field(*pDlg, kValuePerSkill), "1.50");
    EXPECT_EQ(Field(*pDlg, kRadius), "1");
    // The radius of 9 is limited in the entry as well as in the field, although nothing was typed
    // or accepted.
    EXPECT_EQ(pDlg->m_pWork->m_nRadius, 1);
    EXPECT_EQ(Ctl<QLabel>(pDlg.get(), kValueUnit)->text(), "damage");

    // A kind without duration or radius empties those fields and stores 0 in them.
    Choose(*pDlg, kKindCombo, "restore hp");
    EXPECT_EQ(Ctl<QLabel>(pDlg.get(), kValueUnit)->text(), "HP");
    for (int nId : {kDurationBase, kDurationPerSkill, kRadius})
    {
        EXPECT_FALSE(Ctl<QLineEdit>(pDlg.get(), nId)->isEnabled()) << nId;
        EXPECT_EQ(Field(*pDlg, nId), "") << nId;
    }
    EXPECT_EQ(pDlg->m_pWork->m_nDurationBase, 0);
    EXPECT_EQ(pDlg->m_pWork->m_nRadius, 0);
    // The value survives the change of kind, because restore hp uses one too.
    EXPECT_EQ(pDlg->m_pWork->m_nMagnitudeBase, 20);
}

// One magnitude field holds both units. A percentage is moved away from zero by 100, so +100 is
// stored as 200 and -50 as -150, and an exact value is stored as it is. The range of the number
// alone tells which unit a stored entry has.
TEST_F(EffectEntryDlg, WeaponDamageTakesExactOrPercentValues)
{
    auto pDlg = Open(nullptr, kWeapon);
    Choose(*pDlg, kUsageCombo, "When strike");
    Choose(*pDlg, kKindCombo, "damage all");
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(ComboTexts(*pDlg, kUnitCombo), (Texts{"exact", "percent"}));
    EXPECT_EQ(Shown(*pDlg, kUnitCombo), "exact");
    EXPECT_EQ(ComboTexts(*pDlg, kValueCombo).front(), "-20");

    // "percent" presets 10 percent; the default percents do not hold it, so the last one is taken.
    Choose(*pDlg, kUnitCombo, "percent");
    // The unit brings its own list of values, which replaces the exact ones starting at "-20".
    EXPECT_EQ(ComboTexts(*pDlg, kValueCombo), (Texts{"-50", "+50", "+100"}));
    EXPECT_EQ(Shown(*pDlg, kValueCombo), "+100");
    EXPECT_EQ(pDlg->m_pWork->m_nMagnitudeBase, 200);
    Choose(*pDlg, kValueCombo, "-50");
    pDlg->accept();
    EXPECT_EQ(pDlg->m_pWork->m_nMagnitudeBase, -150);

    auto pAgain = Open(pDlg->m_pWork.get(), kWeapon);
    // -150 has to reopen as "percent" and "-50": nothing but the magnitude records the unit.
    EXPECT_EQ(Shown(*pAgain, kUnitCombo), "percent");
    EXPECT_EQ(Shown(*pAgain, kValueCombo), "-50");
    EXPECT_EQ(EntryText(*pAgain->m_pWork, kWeapon), "-50% damage");

    // Back to exact: a percent magnitude becomes 1.
    Choose(*pAgain, kUnitCombo, "exact");
    EXPECT_EQ(Shown(*pAgain, kValueCombo), "+1");
    pAgain->accept();
    EXPECT_EQ(pAgain->m_pWork->m_nMagnitudeBase, 1);
}

// For each type the width a combo asks for is compared with that of a plain combo holding the same
// entries in the same font. Wider is allowed, narrower would cut texts off.
TEST_F(EffectEntryDlg, TheCombosAskForRoomForTheEntriesTheChoicesBring)
{
    auto pDlg = Open(nullptr, kUsageMonster);
    // The dialog is shown before the lists change. By default a Qt combo fits its contents only at
    // its first show, so the longer entries that come later are the case to test.
    pDlg->show();
    for (const char* pType : {"Spell knowledge", "When attack"})
    {
        Choose(*pDlg, kUsageCombo, pType);
        for (int nId : {kUsageCombo, kKindCombo, kDataCombo, kValueCombo, kUnitCombo})
        {
            // A combo that fits its entries.
            const QComboBox* pCombo = Ctl<QComboBox>(pDlg.get(), nId);
            QComboBox fitted;
            fitted.setFont(pCombo->font());
            // Makes the reference combo ask for the width of its widest entry, which is the least
            // the dialog's combo has to ask for.
            fitted.setSizeAdjustPolicy(QComboBox::AdjustToContents);
            for (int i = 0; i < pCombo->count(); ++i)
                fitted.addItem(pCombo->itemText(i));
            EXPECT_GE(pCombo->sizeHint().width(), fitted.sizeHint().width()) << pType << " " << nId;
        }
    }
}

TEST_F(EffectEntryDlg, AMonstersOnHitChancesReadWithoutSign)
{
    auto pDlg = Open(nullptr, kUsageMonster);
    Choose(*pDlg, kUsageCombo, "When attack");
    EXPECT_EQ(ComboTexts(*pDlg, kUnitCombo), Texts{"% chance"});
    // Ten steps without a plus sign, unlike the "+7" of a wand's charges.
    const Texts chances = {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};
    EXPECT_EQ(ComboTexts(*pDlg, kValueCombo), chances);

    // A level drop's chance is stored as the text then reads it.
    Choose(*pDlg, kKindCombo, "level drops");
    EXPECT_EQ(ComboTexts(*pDlg, kValueCombo), chances);
    Choose(*pDlg, kValueCombo, "20");
    pDlg->accept();
    EXPECT_EQ(pDlg->m_pWork->m_nKind, kEffectLevelDrops);
    // A chance is stored with 100 added: "20" becomes 120, and the game's text turns it back into
    // "20% chance".
    EXPECT_EQ(pDlg->m_pWork->m_nMagnitudeBase, 120);
    EXPECT_EQ(EntryText(*pDlg->m_pWork, kUsageMonster), "Level drop at 20% chance");

    auto pAgain = Open(pDlg->m_pWork.get(), kUsageMonster);
    EXPECT_EQ(Shown(*pAgain, kValueCombo), "20");
}

// Entries of a damaged or foreign world may carry a mode that their owner does not offer: they open in the
// owner's mode with one of its effects, and Ok stores that.
TEST_F(EffectEntryDlg, AnEntryOfAModeTheOwnerDoesNotOfferTakesTheOwnersMode)
{
    struct Case
    {
        int nUsage;
        int nMode;
        int nKind;
        int nWantMode;
    };
    // Kind 200 comes with a mode that a spell does not have either, so neither half of that entry
    // can be kept.
    for (const Case& c : {Case{kArmour, kEffectModeOnHit, 24, kEffectModeConstant},
                          Case{kUsagePotion, kEffectModeConstant, 1, kEffectModeOnce},
                          Case{kUsageSpell, kEffectModeOnHit, 200, kEffectModeOnce}})
    {
        auto pEntry = Entry(c.nUsage, c.nMode, c.nKind, 5);
        auto pDlg = Open(pEntry.get(), c.nUsage);
        const QComboBox* pKinds = Ctl<QComboBox>(pDlg.get(), kKindCombo);
        // An index of -1 would mean that no effect is selected, leaving the Ok below nothing to
        // store.
        ASSERT_GE(pKinds->currentIndex(), 0) << c.nUsage;
        Ctl<QPushButton>(pDlg.get(), 1)->click();
        EXPECT_EQ(pDlg->m_pWork->m_nMode, c.nWantMode) << c.nUsage;
        // The dialog object outlives its closing, so the combo can still be read. The stored kind
        // must be the one the combo showed and not the one the entry came with.
        EXPECT_EQ(pDlg->m_pWork->m_nKind, static_cast<int>(ComboGetSelData(pKinds))) << c.nUsage;
    }
}

} // namespace
