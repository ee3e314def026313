#pragma once
class CStrArray;
class QWidget;

// What the Finalize / Unfinalize button of a dialog with frame pictures did.
enum class EFinalizeOutcome
{
    kNothing,     // cancelled or declined
    kFinalized,   // encoded with one shared codebook
    kUnfinalized, // every picture has its upload back
    kRemoved,     // some picture had lost its upload: all were removed from the catalogue
};

// Finalizes the pictures, or, when they count as finalized, gives them back their uploads, asking first
// when that means removing them (those no holder but pOwnRecord names).
EFinalizeOutcome ToggleFinalized(QWidget* pOwner, const CStrArray& ids, bool bFinalized,
                                 const void* pOwnRecord = nullptr);
