/*
 * Shows twelve short codes and texts from the class-5 and class-4 extension values the sheet read,
 * and gives each back for a save. FillControls sets the limits and, for an existing class or a
 * copy, the edits; OnTextChanged keeps m_strTexts and m_bEmptied following every edit;
 * StoreControls turns each text into a value or none.
 */
#include "indexclasses/SAWndxc2.h"

#include "afxctl.h"
#include "indexclasses/SAIndexClassDefinition.h"
#include "indexclasses/SAIndexSheet.h"

using Def = CSAIndexClassDefinition;

// The pairs, short code first: (7204, 7203), (7211, 7212), (7209, 7210), (7206, 7205),
// (7208, 7207), (7202, 7201).
const std::array<CSAWndxc2::Text, CSAWndxc2::TEXT_COUNT> CSAWndxc2::s_texts = {{
    {7204, 8, Def::SYSTEM_CLASS_EXT5, 4},
    {7203, 32, Def::SYSTEM_CLASS_EXT5, 3},
    {7211, 8, Def::SYSTEM_CLASS_EXT5, 6},
    {7212, 32, Def::SYSTEM_CLASS_EXT5, 5},
    {7209, 8, Def::SYSTEM_CLASS_EXT4, 20},
    {7210, 32, Def::SYSTEM_CLASS_EXT4, 19},
    {7206, 8, Def::SYSTEM_CLASS_EXT4, 16},
    {7205, 32, Def::SYSTEM_CLASS_EXT4, 15},
    {7208, 8, Def::SYSTEM_CLASS_EXT4, 18},
    {7207, 32, Def::SYSTEM_CLASS_EXT4, 17},
    {7202, 8, Def::SYSTEM_CLASS_EXT4, 14},
    {7201, 32, Def::SYSTEM_CLASS_EXT4, 13},
}};

// One range covers all twelve edits, 7201 to 7212.
BEGIN_MESSAGE_MAP(CSAWndxc2, CSAIndexPage)
    ON_CONTROL_RANGE(EN_CHANGE, 7201, 7212, OnTextChanged)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWndxc2, CSAPropertyPage)

CSAWndxc2::CSAWndxc2() : CSAIndexPage(IDD, IDS_TAB, GROUP_FOUR_PAGES, FALSE)
{
}

void CSAWndxc2::FillControls()
{
    CSAIndexSheet *pSheet = GetIndexSheet();
    // Both are cleared first, so nothing of an earlier fill stays.
    m_strTexts = {};
    m_bEmptied = {};
    for (const Text &text : s_texts)
        if (auto *pEdit = static_cast<CEdit *>(GetDlgItem(text.nControl)))
            pEdit->SetLimitText(UINT(text.nLimit));
    if (pSheet == NULL || pSheet->m_nEditMode == Def::MODE_NEW)
        return;
    // An existing class or a copy shows the values read. Each goes through the change handler,
    // so what the page holds follows what it shows, and a class whose values were shown is
    // saved with them (a full update).
    for (size_t i = 0; i < s_texts.size(); ++i) {
        const Text &text = s_texts[i];
        const std::vector<CString> &values =
            text.nSystemClass == Def::SYSTEM_CLASS_EXT4 ? pSheet->m_def.m_ext4 : pSheet->m_def.m_ext5;
        // A position beyond the values read leaves its edit empty.
        if (size_t(text.nPosition) < values.size()) {
            m_strTexts[i] = values[size_t(text.nPosition)];
            SetDlgItemText(text.nControl, m_strTexts[i]);
        }
    }
}

void CSAWndxc2::OnTextChanged(UINT nID)
{
    for (size_t i = 0; i < s_texts.size(); ++i) {
        if (UINT(s_texts[i].nControl) != nID)
            continue;
        GetDlgItemText(int(nID), m_strTexts[i]);
        // Once set, the flag stays set until the next FillControls, even when text is typed again.
        if (m_strTexts[i].IsEmpty() || m_strTexts[i] == " ")
            m_bEmptied[i] = TRUE;
        NoteChanged();
        return;
    }
}

void CSAWndxc2::StoreControls(CSAIndexClassDefinition &def)
{
    for (size_t i = 0; i < s_texts.size(); ++i) {
        const Text &text = s_texts[i];
        std::optional<CString> value;
        // Worked: a text read as "AB" that the user clears gives the empty text, so the save
        // clears it; an empty edit that was never emptied gives no value.
        if (!m_strTexts[i].IsEmpty() || m_bEmptied[i])
            value = m_strTexts[i];
        if (text.nSystemClass == Def::SYSTEM_CLASS_EXT4)
            def.m_write4[size_t(text.nPosition)] = value;
        else
            def.m_write5[size_t(text.nPosition)] = value;
    }
}
