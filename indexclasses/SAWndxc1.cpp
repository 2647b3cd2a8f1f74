/*
 * Shows a class's name, language, access list, ordered key fields with flags and two class-5
 * values from the sheet's definition, and StoreControls writes them back into a definition.
 * FillControls attaches m_keyFields to both lists, the identifier combo box, the four buttons and
 * m_chosen, so each add, remove or move changes list and entries together until PostNcDestroy
 * detaches it. While m_bFilling is TRUE, values are set from code and the change handlers report
 * nothing.
 */
#include "indexclasses/SAWndxc1.h"

#include "afxctl.h"
#include "afxres.h"
#include "indexclasses/SAIndexClass.h"
#include "indexclasses/SAIndexSheet.h"
#include "indexclasses/SAKeyField.h"
#include "library/SAAccessList.h"
#include "library/SALanguage.h"

#include <algorithm>
#include <utility>

using Def = CSAIndexClassDefinition;

BEGIN_MESSAGE_MAP(CSAWndxc1, CSAIndexPage)
    ON_EN_CHANGE(IDC_NAME, OnNameChanged)
    ON_CBN_SELCHANGE(IDC_LANGUAGE, OnLanguageChanged)
    ON_CBN_SELCHANGE(IDC_ACCESS_LIST, OnOtherChanged)
    ON_CBN_SELCHANGE(IDC_ID_FIELD, OnOtherChanged)
    ON_EN_CHANGE(IDC_SHORT_CODE, OnOtherChanged)
    ON_LBN_SELCHANGE(IDC_AVAILABLE, OnAvailableChosen)
    ON_LBN_SELCHANGE(IDC_CHOSEN, OnChosenChosen)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
    ON_BN_CLICKED(IDC_FLAG, OnFlag)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWndxc1, CSAPropertyPage)

CSAWndxc1::CSAWndxc1() : CSAIndexPage(IDD, IDS_TAB, GROUP_FOUR_PAGES, FALSE)
{
}

CSAWndxc1::~CSAWndxc1() = default;

// For a new class, or with no sheet, only ATTRIBUTE_NEW is set. Otherwise the first match in
// m_def.m_own.entries, the entries read rather than m_chosen, gives its attribute and its flag as
// 0 or 1, so a stored 5 comes back as 1.
Def::Entry CSAWndxc1::EntryFor(short nKeyField) const
{
    Def::Entry added;
    added.nKeyField = nKeyField;
    const CSAIndexSheet *pSheet = GetIndexSheet();
    if (pSheet == NULL || pSheet->m_nEditMode == Def::MODE_NEW) {
        added.nAttribute = ATTRIBUTE_NEW;
        return added;
    }
    // A key field the class had comes back with its flag and attribute (also after it was
    // removed here); one it never had has neither.
    for (const Def::Entry &entry : pSheet->m_def.m_own.entries)
        if (entry.nKeyField == nKeyField) {
            added.nFlag = entry.nFlag != 0 ? 1 : 0;
            added.nAttribute = entry.nAttribute;
            break;
        }
    return added;
}

// A copy gets an empty name, which must be typed. m_bFilling is raised around the set and then
// restored, so the edit's change is not a name change. With no name for that language the edit
// keeps its text.
void CSAWndxc1::ShowLanguageName()
{
    CSAIndexSheet *pSheet = GetIndexSheet();
    if (pSheet == NULL || pSheet->m_nEditMode == Def::MODE_NEW)
        return;
    const CString strCode = LanguageCodeOf(Combo(IDC_LANGUAGE));
    for (const Def::Language &name : pSheet->m_def.m_names)
        if (name.strCode == strCode) {
            const BOOL bFilling = m_bFilling;
            m_bFilling = TRUE;
            SetDlgItemText(IDC_NAME, pSheet->m_nEditMode == Def::MODE_COPY ? CString() : name.strName);
            m_bFilling = bFilling;
            return;
        }
}

void CSAWndxc1::FillControls()
{
    CSAIndexSheet *pSheet = GetIndexSheet();
    // Raised before the first control is touched, so that the change notifications caused here are
    // ignored.
    m_bFilling = TRUE;
    // Cleared before Attach, so the chosen list is built only from def.m_entries below.
    m_chosen.clear();
    static_cast<CEdit *>(GetDlgItem(IDC_NAME))->SetLimitText(NAME_LIMIT);
    static_cast<CEdit *>(GetDlgItem(IDC_SHORT_CODE))->SetLimitText(SHORT_CODE_LIMIT);
    CComboBox *pLanguages = Combo(IDC_LANGUAGE);
    CComboBox *pAccessLists = Combo(IDC_ACCESS_LIST);
    CListBox *pAvailable = List(IDC_AVAILABLE);
    if (pSheet->m_pLanguages != NULL)
        pSheet->m_pLanguages->FillComboBox(pLanguages);
    if (pSheet->m_pAccessLists != NULL)
        pSheet->m_pAccessLists->FillComboBox(pAccessLists);
    if (pSheet->m_pKeyFields != NULL)
        pSheet->m_pKeyFields->ForEachItem([pAvailable](const CString &strKey, CSAObject *pItem) {
            const int nLine = pAvailable->AddString(strKey);
            pAvailable->SetItemData(nLine, DWORD_PTR(short(static_cast<CSAKeyField *>(pItem)->m_nKeyFieldNumber)));
        });
    m_keyFields.Attach(pSheet, &m_chosen, pAvailable, List(IDC_CHOSEN), Combo(IDC_ID_FIELD), GetDlgItem(IDC_ADD),
                       GetDlgItem(IDC_REMOVE), GetDlgItem(IDC_UP), GetDlgItem(IDC_DOWN));
    const Def &def = pSheet->m_def;
    if (pSheet->m_nEditMode != Def::MODE_NEW) {
        // When the stored access list is no longer offered, FindStringExact gives CB_ERR, which
        // leaves nothing selected and makes IsComplete false.
        pAccessLists->SetCurSel(pAccessLists->FindStringExact(-1, def.m_strAccessList));
        SelectLanguageCode(pLanguages, def.m_strLanguageCode);
        for (const Def::Entry &entry : def.m_entries)
            m_keyFields.Choose(entry);
        List(IDC_CHOSEN)->SetCurSel(m_chosen.empty() ? -1 : 0);
        // Shown only when the class-5 item has exactly EXT5_COUNT values; otherwise both controls
        // stay empty.
        if (def.m_ext5.size() == size_t(Def::EXT5_COUNT)) {
            m_keyFields.ShowIdentifier(def.m_ext5[1]);
            SetDlgItemText(IDC_SHORT_CODE, def.m_ext5[2]);
        }
        SetDlgItemText(IDC_NAME, def.m_strName);
    }
    // Run after the chosen list and its selection are set, so the flag box and buttons match the
    // first chosen key field.
    ShowFlag();
    m_keyFields.UpdateMover();
    GotoDlgCtrl(GetDlgItem(IDC_NAME));
    m_bFilling = FALSE;
}

// The name is trimmed, so blanks alone count as no name.
BOOL CSAWndxc1::IsComplete() const
{
    CString strName;
    GetDlgItemText(IDC_NAME, strName);
    strName.Trim();
    return !strName.IsEmpty() && Combo(IDC_LANGUAGE)->GetCurSel() >= 0 && Combo(IDC_ACCESS_LIST)->GetCurSel() >= 0 &&
           !m_chosen.empty();
}

// One message per missing value, in the order language, name, access list, key field.
void CSAWndxc1::AddMissing(std::vector<CString> &missing) const
{
    CString strName;
    GetDlgItemText(IDC_NAME, strName);
    strName.Trim();
    if (Combo(IDC_LANGUAGE)->GetCurSel() < 0)
        missing.push_back(LoadResString(CSAIndexSheet::IDS_NEEDS_LANGUAGE));
    if (strName.IsEmpty())
        missing.push_back(LoadResString(CSAIndexSheet::IDS_NEEDS_NAME));
    if (Combo(IDC_ACCESS_LIST)->GetCurSel() < 0)
        missing.push_back(LoadResString(CSAIndexSheet::IDS_NEEDS_ACCESS_LIST));
    if (m_chosen.empty())
        missing.push_back(LoadResString(CSAIndexSheet::IDS_NEEDS_KEY_FIELD));
}

void CSAWndxc1::StoreControls(Def &def)
{
    GetDlgItemText(IDC_NAME, def.m_strName);
    def.m_strLanguageCode = LanguageCodeOf(Combo(IDC_LANGUAGE));
    def.m_strAccessList = ChosenText(Combo(IDC_ACCESS_LIST));
    def.m_entries = m_chosen;
    // Positions 1 and 2 of the class-5 item: written only when given.
    def.m_write5[1] = m_keyFields.IdentifierValue();
    CString strCode;
    GetDlgItemText(IDC_SHORT_CODE, strCode);
    // Reset first, so an emptied short code gives no value for position 2 rather than the empty
    // text.
    def.m_write5[2].reset();
    if (!strCode.IsEmpty())
        def.m_write5[2] = strCode;
}

void CSAWndxc1::ShowFlag()
{
    auto *pFlag = static_cast<CButton *>(GetDlgItem(IDC_FLAG));
    const Def::Entry *pCurrent = m_keyFields.Current();
    pFlag->SetCheck(pCurrent != NULL && pCurrent->nFlag != 0 ? BST_CHECKED : BST_UNCHECKED);
    // Enabled only while a chosen line is selected; with none, the box is also unchecked.
    pFlag->EnableWindow(List(IDC_CHOSEN)->GetCurSel() >= 0);
}

void CSAWndxc1::OnNameChanged()
{
    if (!m_bFilling)
        NoteNameChanged();
}

void CSAWndxc1::OnLanguageChanged()
{
    if (m_bFilling)
        return;
    // ShowLanguageName keeps its own name change from reaching OnNameChanged, so a language change
    // is noted as a plain change.
    ShowLanguageName();
    NoteChanged();
}

void CSAWndxc1::OnOtherChanged()
{
    if (!m_bFilling)
        NoteChanged();
}

void CSAWndxc1::OnAvailableChosen()
{
    m_keyFields.UpdateMover();
}

void CSAWndxc1::OnChosenChosen()
{
    ShowFlag();
    m_keyFields.UpdateMover();
}

void CSAWndxc1::OnAdd()
{
    // Negative when no available line is chosen; nothing changes then.
    const int nKeyField = m_keyFields.AvailableChosen();
    if (nKeyField < 0)
        return;
    const Def::Entry entry = EntryFor(short(nKeyField));
    // The chosen list and the entries grow together: the new line goes last.
    m_keyFields.Choose(entry);
    ShowFlag();
    m_keyFields.UpdateMover();
    NoteChanged();
}

void CSAWndxc1::OnRemove()
{
    // False when nothing was removed; no change is noted then.
    if (!m_keyFields.RemoveCurrent())
        return;
    ShowFlag();
    NoteChanged();
}

// nBy is -1 for up and 1 for down; a move that does not happen notes no change.
void CSAWndxc1::Move(int nBy)
{
    if (!m_keyFields.Move(nBy))
        return;
    ShowFlag();
    NoteChanged();
}

void CSAWndxc1::OnUp()
{
    Move(-1);
}

void CSAWndxc1::OnDown()
{
    Move(1);
}

void CSAWndxc1::OnFlag()
{
    Def::Entry *pCurrent = m_keyFields.Current();
    if (pCurrent == NULL)
        return;
    // Written straight into the current chosen entry, which StoreControls copies with m_chosen.
    pCurrent->nFlag = static_cast<CButton *>(GetDlgItem(IDC_FLAG))->GetCheck() == BST_CHECKED ? 1 : 0;
    NoteChanged();
}

void CSAWndxc1::PostNcDestroy()
{
    // m_keyFields holds this page's controls and m_chosen; it lets them go before the base class's
    // cleanup.
    m_keyFields.Detach();
    CSAIndexPage::PostNcDestroy();
}
