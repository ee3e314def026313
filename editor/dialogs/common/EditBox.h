#pragma once
#include <QLineEdit>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

// The engine's line breaks ("\r") as an edit field shows them ("\r\n"); a text that already holds a
// "\r\n" pair, or no "\r" at all, is returned unchanged.
std::string ToEditLineBreaks(const char* pText);

// A typed multi-line text as the engine stores it: runs of blanks become one blank, "\r\n" becomes
// "\r", and trailing blanks, tabs and line ends go.
std::string CleanEditText(std::string text);

// The leading whole number of the text (blanks, an optional sign, digits), clamped to the range;
// 0 (clamped) when the text holds none.
int32_t ParseLong(const char* pText, int32_t nMin, int32_t nMax);

// The leading decimal number of the text in hundredths, read exactly: digits past the second decimal
// are cut toward zero ("1.567" gives 156, "-0.5" gives -50); clamped to the range.
int32_t ParseFixed2(const char* pText, int32_t nMin, int32_t nMax);

// An edit field with text, whole-number and two-decimal accessors. Texts cross the widget boundary
// as Latin-1; numbers typed past the field's range are clamped to it. The field takes a text of any length
// whole: what the record can keep is OK's check (TextLimits.h).
class CEditBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit CEditBox(QWidget* pParent = nullptr);

    void SetText(const char* pText);
    void SetLong(int32_t nValue);
    // Hundredths with two decimals: -150 shows "-1.50", 5 shows "0.05".
    void SetFixed2(int32_t nValue);

    int32_t GetLong(int32_t nMin = std::numeric_limits<int32_t>::min(),
                    int32_t nMax = std::numeric_limits<int32_t>::max()) const;
    int32_t GetFixed2(int32_t nMin = std::numeric_limits<int32_t>::min(),
                      int32_t nMax = std::numeric_limits<int32_t>::max()) const;
    // The typed number clamped to the range of the field type it is stored in.
    // Clamped to the field's type, within what a 32-bit signed number holds (a uint32_t field up to
    // 2147483647).
    template <class T> T GetLongAs() const
    {
        return static_cast<T>(GetLong(ClampLimit<T>(false), ClampLimit<T>(true)));
    }
    template <class T> T GetFixed2As() const
    {
        return static_cast<T>(GetFixed2(ClampLimit<T>(false), ClampLimit<T>(true)));
    }

    std::string GetWindowText() const;
    std::string GetCleanText() const;

private:
    template <class T> static constexpr int32_t ClampLimit(bool bMax)
    {
        using Limits = std::numeric_limits<int32_t>;
        const int64_t nLimit = bMax ? std::min<int64_t>(std::numeric_limits<T>::max(), Limits::max())
                                    : std::max<int64_t>(std::numeric_limits<T>::min(), Limits::min());
        return static_cast<int32_t>(nLimit);
    }
};
