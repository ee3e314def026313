#pragma once
#include "engine/base/PdbWriter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

// What a dialog takes is what the world can store. Every text box of a dialog declares what it may hold:
// its label in messages, the most characters its field keeps, and whether the game needs it filled. OK
// checks the declarations before anything is stored (CheckTexts), then, where the dialog changes a world
// record, tries the change on the world (CheckWorldFits): a record that a save could not write is refused
// there, naming the box. A box never cuts what it is given.

// The most characters a text of a world record can have: a record holds at most kWorldRecordCapacity
// bytes, the text's NUL among them. Where the record holds other fields too, or is shared, the try on the
// world finds the real room.
constexpr int kMaxRecordText = static_cast<int>(kWorldRecordCapacity) - 1;

// What a text box may hold.
struct TextLimit
{
    std::string label; // "Name"
    int nMaxLength = kMaxRecordText;
    bool bRequired = false; // an empty text, or one of blanks, is refused
};

// Declares the box's limit; a later declaration replaces an earlier one.
void DeclareText(QWidget* pBox, const std::string& label, int nMaxLength = kMaxRecordText,
                 bool bRequired = false);
// A declared box whose text the game needs: an empty text, or one of blanks, is refused.
void RequireText(QWidget* pBox);
// The box's declaration; false for a box without one.
bool FindTextLimit(const QWidget* pBox, TextLimit& limit);
// The label of a form row as messages name the field: "short name\n(<13 chars):" gives "Short name".
std::string LabelOfRow(const char* pRowLabel);

// "Name is too long: at most 100 characters"
std::string TooLongMessage(const std::string& label, int nMaxLength);
// "Name cannot be empty."
std::string EmptyTextMessage(const std::string& label);

// The characters of a box's text as the field keeps them at most: each line break counts as "\r\n".
int TypedLength(const QWidget* pBox);

// OK's check of the dialog's own enabled text boxes, in the order the focus visits them: the first that is
// longer than its limit, or empty while required, is named in a message and gets the focus; false then.
bool CheckTexts(QWidget* pDlg);

// Tries a change on the edited world: apply makes it, undo takes it back. When a save would then fail on a
// record that the change makes too large (or larger, when it was so before), the longest enabled text box
// of the dialog is named with the length that would fit, and gets the focus; when even an empty text would
// not, the record is named. False then; true without an open world.
bool CheckWorldFits(QWidget* pDlg, const std::function<void()>& apply, const std::function<void()>& undo);

// A dialog that changes the world as the user types notes, when it opens, what a save could not write then;
// its OK checks that the world saves no worse now, as CheckWorldFits does.
class CWorldFitBaseline
{
public:
    CWorldFitBaseline();
    ~CWorldFitBaseline();
    CWorldFitBaseline(const CWorldFitBaseline&) = delete;
    CWorldFitBaseline& operator=(const CWorldFitBaseline&) = delete;

    bool Check(QWidget* pDlg) const;

private:
    std::unique_ptr<CPdbWriter> m_pOpened;
};

// OK refused for a record nGrowth bytes past what it can hold: the longest enabled text box of the dialog is
// named with the length that would fit, and gets the focus; when even an empty text would not, the failure
// given is said. Always false.
bool RefuseTooLarge(QWidget* pDlg, uint32_t nGrowth, const std::string& failure);
