#pragma once
#include "editor/dialogs/common/EditorDlg.h"

#include <string>

class CAutoWidthComboBox;
class CEditBox;
class CMapObjectType;
class CPalette;

// The grid of the world's surface maps: its size, the base id of a new set and the outer background
// (the floor type and palette shown beyond the grid). The caller fills the values, runs the dialog and
// after Accepted reads them back; the dialog changes nothing of the world.
class CSurfaceMapsDlg : public CEditorDlg
{
    Q_OBJECT

public:
    explicit CSurfaceMapsDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void accept() override;

    // Combo 1331 gets the palettes of the type chosen in combo 1330.
    void FillBgPalettes();
    // Whether the world still saves with the grid's new maps and base id; says why not.
    bool GridFits(const std::string& baseId);

    std::string m_strBaseId; // empty for a world without surface maps: the dialog asks for one
    int m_nWidth = 2;        // in maps
    int m_nHeight = 2;
    CAutoWidthComboBox* m_cbGrid; // 1329
    CEditBox* m_edBaseId;         // 1328
    CMapObjectType* m_pBgType = nullptr;
    CPalette* m_pBgPalette = nullptr;  // null: the type's own colours
    CAutoWidthComboBox* m_cbBgType;    // 1330
    CAutoWidthComboBox* m_cbBgPalette; // 1331

private:
    void FillBgTypes();
    // The new base id's checks; false after a message.
    bool CheckNewBaseId(const std::string& baseId);
    // False after a message when the grid would give the world more maps than it can hold.
    bool CheckMapCount(const std::string& baseId);

    bool m_bNewSet = true; // the base id is typed, and checked on every OK
};
