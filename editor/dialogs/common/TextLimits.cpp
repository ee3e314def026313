#include "editor/dialogs/common/TextLimits.h"

#include "editor/MainFrame.h"
#include "editor/WorldChangeWatch.h"
#include "editor/dialogs/common/EditorDlg.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace
{

constexpr const char* kLabelProperty = "textLimitLabel";
constexpr const char* kMaxLengthProperty = "textLimitMaxLength";
constexpr const char* kRequiredProperty = "textLimitRequired";

// Removing a character from a text can add up to this many bytes of alignment padding after it: a length
// said to fit keeps this much room.
constexpr int kAlignmentSlack = 3;

// The dialog's own text boxes that take typing, in the order the focus visits them.
std::vector<QWidget*> EnabledTextBoxes(QWidget* pDlg)
{
    std::vector<QWidget*> boxes;
    for (QWidget* pWidget = pDlg->nextInFocusChain(); pWidget && pWidget != pDlg;
         pWidget = pWidget->nextInFocusChain())
    {
        TextLimit limit;
        if (pWidget->window() == pDlg && pWidget->isEnabled() && FindTextLimit(pWidget, limit))
            boxes.push_back(pWidget);
    }
    return boxes;
}

// The box's text as it shows it.
QString BoxText(const QWidget* pBox)
{
    if (const QLineEdit* pLine = qobject_cast<const QLineEdit*>(pBox))
        return pLine->text();
    if (const QPlainTextEdit* pText = qobject_cast<const QPlainTextEdit*>(pBox))
        return pText->toPlainText();
    return QString();
}

bool Refuse(QWidget* pBox, const std::string& message)
{
    ShowPlainMessage(message, pBox);
    return false;
}

// The bytes by which the change grew the records that a save with it could not write: past their capacity,
// or past what they needed already without it.
uint32_t GrowthPastCapacity(const CPdbWriter& with, const CPdbWriter& without)
{
    std::map<std::string, uint32_t> before;
    for (const CPdbLostRecord& lost : without.GetLostRecords())
        before[lost.what] = std::max(before[lost.what], lost.nSize);
    uint32_t nGrowth = 0;
    for (const CPdbLostRecord& lost : with.GetLostRecords())
    {
        if (lost.nLimit == 0)
            continue;
        const auto found = before.find(lost.what);
        const uint32_t nFloor =
            found != before.end() && found->second > lost.nLimit ? found->second : lost.nLimit;
        if (lost.nSize > nFloor)
            nGrowth = std::max(nGrowth, lost.nSize - nFloor);
    }
    return nGrowth;
}

// What a save of the edited world would write; false without an open world.
bool CollectWorld(CPdbWriter& writer)
{
    CMainFrame* pFrame = g_pMainFrame;
    if (!pFrame || !pFrame->m_pWorld)
        return false;
    CWorldChangeWatch::Collect(*pFrame, *pFrame->m_pWorld, writer);
    return true;
}

// A world with a change (with) saves no worse than without it; else OK is refused (RefuseTooLarge).
bool FitsAsBefore(QWidget* pDlg, const CPdbWriter& with, const CPdbWriter& without)
{
    const uint32_t nGrowth = GrowthPastCapacity(with, without);
    return nGrowth == 0 || RefuseTooLarge(pDlg, nGrowth, with.GetFailure());
}

} // namespace

void DeclareText(QWidget* pBox, const std::string& label, int nMaxLength, bool bRequired)
{
    pBox->setProperty(kLabelProperty, QString::fromStdString(label));
    pBox->setProperty(kMaxLengthProperty, nMaxLength);
    pBox->setProperty(kRequiredProperty, bRequired);
}

void RequireText(QWidget* pBox)
{
    pBox->setProperty(kRequiredProperty, true);
}

bool FindTextLimit(const QWidget* pBox, TextLimit& limit)
{
    const QVariant label = pBox->property(kLabelProperty);
    if (!label.isValid())
        return false;
    limit.label = label.toString().toStdString();
    limit.nMaxLength = pBox->property(kMaxLengthProperty).toInt();
    limit.bRequired = pBox->property(kRequiredProperty).toBool();
    return true;
}

std::string LabelOfRow(const char* pRowLabel)
{
    std::string label = pRowLabel ? pRowLabel : "";
    label = label.substr(0, label.find_first_of("\n(:"));
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    if (!label.empty())
        label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label;
}

std::string TooLongMessage(const std::string& label, int nMaxLength)
{
    return label + " is too long: at most " + std::to_string(nMaxLength) +
           (nMaxLength == 1 ? " character" : " characters");
}

std::string EmptyTextMessage(const std::string& label)
{
    return label + " cannot be empty.";
}

int TypedLength(const QWidget* pBox)
{
    const QString text = BoxText(pBox);
    return static_cast<int>(text.size() + text.count('\n'));
}

bool CheckTexts(QWidget* pDlg)
{
    for (QWidget* pBox : EnabledTextBoxes(pDlg))
    {
        TextLimit limit;
        FindTextLimit(pBox, limit);
        const int nLength = TypedLength(pBox);
        if (nLength > limit.nMaxLength)
            return Refuse(pBox, TooLongMessage(limit.label, limit.nMaxLength));
        if (limit.bRequired && BoxText(pBox).trimmed().isEmpty())
            return Refuse(pBox, EmptyTextMessage(limit.label));
    }
    return true;
}

bool CheckWorldFits(QWidget* pDlg, const std::function<void()>& apply, const std::function<void()>& undo)
{
    CPdbWriter with;
    apply();
    const bool bOpen = CollectWorld(with);
    undo();
    if (!bOpen || with.GetLostRecords().empty())
        return true;
    CPdbWriter without;
    CollectWorld(without);
    return FitsAsBefore(pDlg, with, without);
}

CWorldFitBaseline::CWorldFitBaseline() : m_pOpened(std::make_unique<CPdbWriter>())
{
    CollectWorld(*m_pOpened);
}

CWorldFitBaseline::~CWorldFitBaseline() = default;

bool CWorldFitBaseline::Check(QWidget* pDlg) const
{
    CPdbWriter now;
    return !CollectWorld(now) || now.GetLostRecords().empty() || FitsAsBefore(pDlg, now, *m_pOpened);
}

bool RefuseTooLarge(QWidget* pDlg, uint32_t nGrowth, const std::string& failure)
{
    const std::vector<QWidget*> boxes = EnabledTextBoxes(pDlg);
    const auto longest = std::max_element(boxes.begin(), boxes.end(),
                                          [](const QWidget* pA, const QWidget* pB)
                                          { return TypedLength(pA) < TypedLength(pB); });
    const int nFits =
        longest == boxes.end() ? -1 : TypedLength(*longest) - static_cast<int>(nGrowth) - kAlignmentSlack;
    // Where no text could make room, the record itself is named.
    if (nFits < 0)
        return Refuse(nullptr, failure);
    TextLimit limit;
    FindTextLimit(*longest, limit);
    return Refuse(*longest, TooLongMessage(limit.label, nFits));
}
