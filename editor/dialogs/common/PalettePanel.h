#pragma once
#include <functional>
#include <string>

class CGame;
class CItemType;
class CMonsterType;
class CPalette;
class CSpell;
class CPictureList;
class CStrArray;
class CXListCtrl;
class QPushButton;
class QWidget;

// The part of a picture-owning record's dialog that lists the record's palettes ("default" first, the
// pictures' own colours) and makes, edits, deletes and clones them with four buttons that the dialog
// forwards here. Every change goes to the picture catalogue and the record's palette list at once.
class CPalettePanel
{
public:
    // Panel kinds; only monster types check their users before a delete.
    enum EKind
    {
        kMonsterType = 1,
        kMapObjectType = 2,
        kItemInventory = 3,
        kSpell = 4,
        kItemFirstPerson = 5,
    };

    CPalettePanel() = default;
    virtual ~CPalettePanel() = default;

    void Init(QWidget* pOwner, CXListCtrl* pList, QPushButton* pNew, QPushButton* pModify,
              QPushButton* pDelete, QPushButton* pClone, CPictureList* pPalettes, int nKind);
    // Refills the list selecting the palette id, or keeping the current row for null.
    void Fill(const char* pSelectId);
    // The current row's palette id ("" for the base row); null without a list or a current row.
    const char* GetSelected() const;

    enum EChange
    {
        kModify,
        kDelete,
    };
    // A palette of another world is selected: says that it cannot be changed and returns true. Modify and
    // Delete ask it first; a dialog whose own checks come before theirs asks it before those.
    bool RefuseOtherWorldPalette(EChange change) const;

    // frames holds up to four picture ids, the first the one the palette is derived from.
    void OnNew(const char* pProposedId, CStrArray& frames, bool bTransposed, int nDialogKind);
    void OnModify(const char* pProposedId, CStrArray& frames, bool bTransposed, int nDialogKind);
    void OnDelete();
    void OnClone();

    // Pads the list with nulls to four entries; the number of set ones.
    static int CountFrames(CStrArray& frames);
    // The id in the current world with the first number 2..99 that names no palette, and the name with the
    // same number; false, leaving both, when every number is taken.
    bool MakeUniqueCloneIds(std::string& id, std::string& name) const;
    // Empties the palette list, removing each palette from the catalogue.
    void RemoveAllPalettes();

    // Each palette field of the record that names the old id names the new one instead.
    static void RenamePalette(CMonsterType& type, const char* pOldId, const char* pNewId);
    static void RenamePalette(CItemType& type, const char* pOldId, const char* pNewId);
    static void RenamePalette(CSpell& spell, const char* pOldId, const char* pNewId);

    bool m_bBusy = false; // the list is being refilled; owners ignore its change notifications
    // Called after Modify gave a palette a new id, once every record of the game names the new id: the owner
    // carries it to its own working copy of the record.
    std::function<void(const char* pOldId, const char* pNewId)> m_onRenamed;

private:
    // Runs the palette dialog on the palette; true after OK.
    bool RunPaletteDlg(CPalette* pPalette, const char* pProposedId, CStrArray& frames, bool bTransposed,
                       int nDialogKind);
    // Every record of the game that names the old palette id names the new one instead.
    void CarryRename(const char* pOldId, const char* pNewId);
    // The current row is a palette row; says the base-row message otherwise.
    bool IsPaletteRow(const char* pBaseMessage) const;
    void EnableButtons();

    QWidget* m_pOwner = nullptr;
    CGame* m_pGame = nullptr;
    CXListCtrl* m_pList = nullptr;
    CPictureList* m_pPalettes = nullptr;
    int m_nKind = 0;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pModify = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pClone = nullptr;
};
