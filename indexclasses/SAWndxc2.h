// CSAWndxc2: the index-class sheet's extension texts page: six pairs of a short code (8
// characters) and a text (32 characters) that the library server keeps in the class's
// extension items, four values of the item in system class 5 and eight of the item in
// system class 4.
//
// The page shows what the sheet read and gives back, per text, what a save writes: a text
// that is filled; the empty text for one the user emptied (or set to a single blank), so that
// an update clears it; nothing for a text that stayed empty, so that an update leaves it.
#pragma once

#include "indexclasses/SAIndexPage.h"

#include <array>

class CSAWndxc2 : public CSAIndexPage {
    DECLARE_DYNCREATE(CSAWndxc2)
public:
    enum : UINT { IDD = 7200, IDS_TAB = 33393 };
    enum : int { TEXT_COUNT = 12 };

    // One text of the page: its edit, its length, and its place in the extension items.
    struct Text {
        int nControl;
        int nLimit;
        int nSystemClass;   // 4 or 5
        int nPosition;      // the value's position in that class's item
    };
    static const std::array<Text, TEXT_COUNT> s_texts;

    CSAWndxc2();

    void FillControls() override;
    void StoreControls(CSAIndexClassDefinition &def) override;

    // What the page holds for each text (in the order of s_texts).
    std::array<CString, TEXT_COUNT> m_strTexts;
    // The user emptied the text (or set it to a single blank) while the page lived.
    std::array<BOOL, TEXT_COUNT> m_bEmptied{};

protected:
    void OnTextChanged(UINT nID);
    DECLARE_MESSAGE_MAP()
};
