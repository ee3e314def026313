#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/AlchemyRecipeTable.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class CDiseaseTable;
class CItemType;

// One ingredient effect that a recipe can ask for, as the recipe dialogs offer it.
struct CAlchemyEffectChoice
{
    int m_nKind;
    int m_nSubIndex;
    std::string m_key; // the argument the effect must carry (a disease id); empty for most
    std::string m_text;
};

// The fixed choices, then "Resist <name>" for every disease of the table, in table order.
std::vector<CAlchemyEffectChoice> BuildEffectChoices(const CDiseaseTable& diseases);
// The first choice of the effect: the kind decides, with the sub-index for kinds 2 and 56 and the key for
// kind 17 (a missing argument matches none); null when there is none.
const CAlchemyEffectChoice* FindEffectChoice(const std::vector<CAlchemyEffectChoice>& choices, int nKind,
                                             int nSubIndex, const char* pArgument);

// An alchemy recipe on a working copy: three ingredient effects, the home-made potion they give, its
// strength and duration by alchemy skill with a preview at five skill levels, and the minimal skill. The
// opener sets the caption word before exec() and copies the working copy after OK.
class CAlchemyRecipeDlg : public CRecordEditDlgOf<CAlchemyRecipeTable, CAlchemyRecipe>
{
    Q_OBJECT

public:
    CAlchemyRecipeDlg(QWidget* pParent, const CAlchemyRecipe* pRecipe /* null: new */);

    bool OnInitDialog() override;

    void FillMinSkill();
    void FillPotions();
    void FillIngredientCombos();
    // Remembers the chosen potion and its first effect, then shows its numbers and preview.
    void OnPotionChanged();
    // Shows the number boxes the potion's effect kind uses, filled from the recipe as stored.
    void ShowValueFields();
    void UpdatePreview();

    QString m_caption; // after "Velmoran Editor - "
    std::vector<CAlchemyEffectChoice> m_choices;
    const CItemType* m_pPotion = nullptr; // not owned; null when no home-made potion is offered
    int m_nPotionKind = 0;                // the potion's first effect; kind 0 when it has none
    int m_nPotionSubIndex = 0;
    std::string m_potionArgument;

protected:
    void UpdateEnabled() override;

private:
    // The four numbers as they are stored: the value base with its offset, each clamped to its field.
    struct StoredNumbers
    {
        int16_t nValueBase;
        int16_t nValuePerSkill;
        int16_t nDurationBase;
        int16_t nDurationPerSkill;
    };
    StoredNumbers ReadNumbers() const;
    void BindFields();
};

// The alchemy recipes of the world and of the base world, each edited in CAlchemyRecipeDlg.
class CManageAlchemyRecipesDlg : public CRecordManagerOf<CAlchemyRecipeTable, CAlchemyRecipe>
{
    Q_OBJECT

public:
    explicit CManageAlchemyRecipesDlg(QWidget* pParent);

    bool OnInitDialog() override;

protected:
    std::unique_ptr<CAlchemyRecipe> RunEditDlg(CAlchemyRecipe* pRecipe) override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;

private:
    std::vector<CAlchemyEffectChoice> m_choices;
};
