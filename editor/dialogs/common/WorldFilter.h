#pragma once
class CNamedRef;
class CWorld;
class QComboBox;
class QWidget;

// Which base worlds a world filter may list; other worlds are always listed.
enum EWorldFilterFlags
{
    kFilterResources = 1, // "bres"
    kFilterMusic = 2,     // "bmus"
    kFilterSounds = 4,    // "bsnd"
    kFilterBase = 8,      // "base"
};

// The "From world:" choice of a manager dialog: combo box 1095 of its owner, with "(all)" and the loaded
// worlds that can hold the managed records, each entry's data word its world (0 for "(all)"). The owner
// creates the combo box in its layout and connects its selection change.
class CWorldFilter
{
public:
    CWorldFilter() = default;
    virtual ~CWorldFilter() = default;

    // Finds combo box 1095 of the owner and fills it.
    void Init(QWidget* pOwner, int nFlags);
    // "(all)" and the worlds of the game's world list that the flags allow, the current world selected.
    void Fill();
    // "(all)" is selected or the record's id belongs to the selected world; a record without an id passes.
    bool Passes(const CNamedRef& id) const;
    // The selected world is the current world (false for "(all)" and with no world open).
    bool IsCurrentWorld() const;
    void SelectCurrentWorld();
    CWorld* GetSelectedWorld() const;

private:
    QWidget* m_pOwner = nullptr;
    int m_nShownBaseWorlds = 0;
    QComboBox* m_pWorldCombo = nullptr;
};
