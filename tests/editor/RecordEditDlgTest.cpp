/*
 * Tests the common base of the record edit dialogs through a small spell dialog defined here. Its
 * constructor builds the controls and binds them to fields of m_pWork, OnInitDialog fills the
 * boxes, and OK runs the checks before the boxes are stored back into m_pWork. The spell in the
 * game's table stays as it was throughout. The tests cover the order of the checks, the conversion
 * of each kind of field, and which ids count as the open world's own.
 */
#include "editor/dialogs/common/RecordEditDlg.h"
#include "engine/game/Game.h"
#include "engine/world/SpellTable.h"
#include "tests/editor/MyWorldFixture.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include <cstdlib>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

constexpr int kPriceId = 1301;
constexpr int kManaId = 1302;
constexpr int kExtraBitId = 1303;
// Used both by the dialog's own check and as the expected message, to show when that check has its
// turn.
constexpr const char* kUnluckyPrice = "The price 13 brings bad luck.";

// The texts for an empty id, a duplicate id and an empty name. The malformed id has no text here,
// as its message comes from the base dialog.
EditRules SpellRules()
{
    EditRules rules;
    rules.pEmptyId = "The ID mustn't be empty.";
    rules.pDuplicateId = "Another spell with the same ID already exists.";
    rules.pEmptyName = "You need to enter a name.";
    return rules;
}

// An edit dialog over the game's spells with a few fields of each binding kind.
class CTestSpellDlg : public CRecordEditDlgOf<CSpellTable, CSpell>
{
public:
    // The spell table is reached through g_pMainFrame, so the fixture's frame must exist before a
    // dialog is built.
    CTestSpellDlg(QWidget* pParent, const CSpell* pSpell, bool bNew)
        : CRecordEditDlgOf(pParent, g_pMainFrame->m_pGame->m_spells, pSpell, bNew, SpellRules())
    {
        QFormLayout* pForm = new QFormLayout;
        AddRows(pForm, {{1060, Ctl::Text, "ID:"},
                        {1007, Ctl::Text, "name:"},
                        {kPriceId, Ctl::Number, "price:"},
                        {kManaId, Ctl::Number, "mana per level:"},
                        {kExtraBitId, Ctl::Check, "Extra bit 2"}});
        // The bindings name fields of m_pWork, the dialog's own copy, so storing them can't touch
        // the spell passed in.
        Bind(BindText(1007, m_pWork->m_pName));
        Bind(BindLong(kPriceId, m_pWork->m_nPrice));
        // Kept as hundredths in a whole number: 150 is shown as 1.50.
        Bind(BindFixed2(kManaId, m_pWork->m_nManaPerLevel));
        // The box stands for the bit with value 2 of m_nExtra1.
        Bind(BindBit(kExtraBitId, m_pWork->m_nExtra1, uint8_t{2}));
        m_pLayout->addLayout(pForm);
        AddOkCancel(this, m_pLayout);
    }

protected:
    // Runs after the id and name checks of the base dialog; returning false keeps the dialog open
    // and nothing is stored.
    bool CheckFields() override
    {
        if (GetEdit(kPriceId)->GetLong() != 13)
            return true;
        ShowPlainMessage(kUnluckyPrice, GetEdit(kPriceId));
        return false;
    }
};

class RecordEditDlg : public worldfiles_testing::MyWorldFixture
{
protected:
    CSpell* AddSpell(const char* pId, const char* pName)
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        // The record gets its own copy of the name instead of pointing at the test's literal.
        pSpell->m_pName = StrDup(pName);
        game()->m_spells.Add(pSpell);
        return pSpell;
    }

    void Type(const CTestSpellDlg& dlg, int nId, const char* pText)
    {
        Ctl<QLineEdit>(&dlg, nId)->setText(pText);
    }
};

TEST_F(RecordEditDlg, OkChecksRunInOrderAndKeepTheDialogOpen)
{
    struct Case
    {
        const char* pId;
        const char* pName;
        const char* pPrice;
        std::string message; // empty: accepted
    };
    AddSpell("mywd_taken", "Taken");
    // Most rows break several rules at once, and the message tells which check comes first: the
    // first row has an empty id, an empty name and the price 13, yet only the id is reported. A
    // name of two blanks counts as empty. The last row is accepted next to mywd_taken, so
    // duplicates are compared with regard to case.
    const Case cases[] = {
        {"", "", "13", "The ID mustn't be empty."},
        {"base_bolt", "", "13", "The ID must begin with mywd_ and must be longer than 5 characters."},
        {"mywd_", "Bolt", "1", "The ID must begin with mywd_ and must be longer than 5 characters."},
        {"mywd_taken", "", "13", "Another spell with the same ID already exists."},
        {"mywd_bolt", "  ", "13", "You need to enter a name."},
        {"mywd_bolt", "Bolt", "13", kUnluckyPrice},
        {"mywd_Taken", "Bolt", "1", ""},
    };
    for (const Case& c : cases)
    {
        CTestSpellDlg dlg(frame.get(), nullptr, true);
        dlg.OnInitDialog();
        Type(dlg, 1060, c.pId);
        Type(dlg, 1007, c.pName);
        Type(dlg, kPriceId, c.pPrice);
        // The responder collects messages over all cases, so each case counts from where it began.
        const size_t nBefore = responder.Messages().size();
        Ctl<QPushButton>(&dlg, 1)->click();
        if (c.message.empty())
        {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.pId;
            EXPECT_EQ(responder.Messages().size(), nBefore) << c.pId;
            continue;
        }
        // Rejected is also the value a QDialog starts with, so it fits a dialog that is still
        // open.
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << c.pId;
        ASSERT_EQ(responder.Messages().size(), nBefore + 1) << c.pId;
        EXPECT_EQ(responder.Messages().back().text, c.message) << c.pId;
        EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain) << c.pId;
        // A new record has a null id, and it is still null here: no field is stored before every
        // check has passed.
        EXPECT_STREQ(dlg.m_pWork->GetId().GetName(), nullptr) << c.pId;
    }
}

TEST_F(RecordEditDlg, FieldsAreShownAndStoredIntoTheWorkingCopyOnly)
{
    CSpell* pSpell = AddSpell("mywd_fire", "Fire");
    pSpell->m_nPrice = 120;
    pSpell->m_nManaPerLevel = 150;
    pSpell->m_nExtra1 = 2;
    CTestSpellDlg dlg(frame.get(), pSpell, false);
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.m_bForeign);
    EXPECT_EQ(Ctl<QLineEdit>(&dlg, 1060)->text(), "mywd_fire");
    EXPECT_EQ(Ctl<QLineEdit>(&dlg, 1007)->text(), "Fire");
    EXPECT_EQ(Ctl<QLineEdit>(&dlg, kPriceId)->text(), "120");
    EXPECT_EQ(Ctl<QLineEdit>(&dlg, kManaId)->text(), "1.50");
    EXPECT_TRUE(Ctl<QCheckBox>(&dlg, kExtraBitId)->isChecked());

    // The double blank and the one at the end are removed when the name is stored.
    Type(dlg, 1007, "Great  fire ");
    // Above the largest 16-bit value, so 65535 is stored; plain wrapping would give 70000 - 65536
    // = 4464.
    Type(dlg, kPriceId, "70000");
    // 0.29 * 100 in floating point falls just below 29, so cutting off the fraction would store
    // 28. The expected 29 needs rounding.
    Type(dlg, kManaId, "0.29");
    Ctl<QCheckBox>(&dlg, kExtraBitId)->setChecked(false);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_STREQ(dlg.m_pWork->GetId().GetName(), "mywd_fire");
    EXPECT_STREQ(dlg.m_pWork->m_pName, "Great fire");
    EXPECT_EQ(dlg.m_pWork->m_nPrice, 65535);
    EXPECT_EQ(dlg.m_pWork->m_nManaPerLevel, 29);
    EXPECT_EQ(dlg.m_pWork->m_nExtra1, 0);
    // Accepting changes only the working copy; carrying it over into the table is left to the
    // caller.
    EXPECT_STREQ(pSpell->m_pName, "Fire");
    EXPECT_EQ(pSpell->m_nPrice, 120);
}

TEST_F(RecordEditDlg, ANewRecordProposesTheWorldPrefix)
{
    CTestSpellDlg dlg(frame.get(), nullptr, true);
    dlg.OnInitDialog();
    EXPECT_EQ(Ctl<QLineEdit>(&dlg, 1060)->text(), "mywd_");
    EXPECT_TRUE(Ctl<QLineEdit>(&dlg, 1060)->isEnabled());
}

TEST_F(RecordEditDlg, AnIdWhosePrefixDiffersOnlyInCaseIsOfThisWorldAndGetsTheExactPrefix)
{
    // The prefix is matched without regard to case when deciding whose record it is, but the box
    // shows it in the exact form, which the check on OK demands.
    CSpell* pSpell = AddSpell("MYWD_frost", "Frost");
    CTestSpellDlg dlg(frame.get(), pSpell, false);
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.m_bForeign);
    EXPECT_EQ(Ctl<QLineEdit>(&dlg, 1060)->text(), "mywd_frost");
}

TEST_F(RecordEditDlg, ARecordOfAnotherWorldIsReadOnlyAndOkStoresNothing)
{
    CSpell* pSpell = AddSpell("base_ice", "Ice");
    CTestSpellDlg dlg(frame.get(), pSpell, false);
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.m_bForeign);
    EXPECT_EQ(Ctl<QLineEdit>(&dlg, 1060)->text(), "base_ice");
    // The id box is locked along with the bound fields.
    for (int nId : {1060, 1007, kPriceId, kManaId, kExtraBitId})
        EXPECT_FALSE(dlg.GetDlgItem(nId)->isEnabled()) << nId;
    Type(dlg, 1007, "Changed");
    // This id would pass the check, so only the foreign record can be the reason that OK is
    // refused.
    Type(dlg, 1060, "mywd_ice");
    Ctl<QPushButton>(&dlg, 1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_STREQ(dlg.m_pWork->GetId().GetName(), "base_ice");
    EXPECT_STREQ(dlg.m_pWork->m_pName, "Ice");
    EXPECT_TRUE(responder.Texts().empty());
}

} // namespace
