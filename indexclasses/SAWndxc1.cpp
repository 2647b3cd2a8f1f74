#include "indexclasses/SAWndxc1.h"

#include "afxctl.h"
#include "indexclasses/SAIndexClass.h"
#include "indexclasses/SAIndexSheet.h"
#include "indexclasses/SAKeyField.h"
#include "library/SAAccessList.h"
#include "library/SALanguage.h"
#include "ui/SAListMover.h"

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

int CSAWndxc1::LineOf(CListBox *pList, short nNumber)
{
    for (int i = 0; i < pList->GetCount(); ++i)
        if (short(pList->GetItemData(i)) == nNumber)
            return i;
    return -1;
}

int CSAWndxc1::LineOf(CComboBox *pCombo, short nNumber)
{
    for (int i = 0; i < pCombo->GetCount(); ++i)
        if (short(pCombo->GetItemData(i)) == nNumber)
            return i;
    return -1;
}

CString CSAWndxc1::KeyFieldName(short nNumber) const
{
    CString strName;
    CSAIndexSheet *pSheet = GetIndexSheet();
    if (pSheet != NULL && pSheet->m_pKeyFields != NULL)
        pSheet->m_pKeyFields->ForEachItem([&](const CString &strKey, CSAObject *pItem) {
            if (strName.IsEmpty() && short(static_cast<CSAKeyField *>(pItem)->m_nKeyFieldNumber) == nNumber)
                strName = strKey;
        });
    return strName;
}

void CSAWndxc1::UpdateMover()
{
    if (m_pMover != NULL) {
        m_pMover->UpdateChosenButtons();
        m_pMover->UpdateAddButton();
    }
}

int32_t CSAWndxc1::AttributeFor(short nKeyField) const
{
    const CSAIndexSheet *pSheet = GetIndexSheet();
    if (pSheet == NULL || pSheet->m_nEditMode == Def::MODE_NEW)
        return ATTRIBUTE_NEW;
    // A key field the class had keeps its attribute; one it never had has none known.
    for (const Def::Entry &entry : pSheet->m_def.m_own.entries)
        if (entry.nKeyField == nKeyField)
            return entry.nAttribute;
    return 0;
}

CString CSAWndxc1::LanguageCode() const
{
    CComboBox *pLanguages = Combo(IDC_LANGUAGE);
    const int nChosen = pLanguages->GetCurSel();
    if (nChosen < 0)
        return CString();
    auto *pLanguage = static_cast<CSALanguage *>(pLanguages->GetItemDataPtr(nChosen));
    return pLanguage != NULL ? pLanguage->m_strLangCode : CString();
}

void CSAWndxc1::Choose(const Def::Entry &entry)
{
    const CString strName = KeyFieldName(entry.nKeyField);
    if (strName.IsEmpty())
        return;   // a key field that is not listed is neither shown nor kept
    CListBox *pAvailable = List(IDC_AVAILABLE);
    CListBox *pChosen = List(IDC_CHOSEN);
    const int nAvailable = LineOf(pAvailable, entry.nKeyField);
    if (nAvailable >= 0)
        pAvailable->DeleteString(UINT(nAvailable));
    const int nLine = pChosen->AddString(strName);
    pChosen->SetItemData(nLine, DWORD_PTR(entry.nKeyField));
    pChosen->SetCurSel(nLine);
    CComboBox *pIdField = Combo(IDC_ID_FIELD);
    const int nId = pIdField->AddString(strName);
    pIdField->SetItemData(nId, DWORD_PTR(entry.nKeyField));
    m_chosen.push_back(entry);
}

void CSAWndxc1::ShowLanguageName()
{
    CSAIndexSheet *pSheet = GetIndexSheet();
    if (pSheet == NULL || pSheet->m_nEditMode == Def::MODE_NEW)
        return;
    const CString strCode = LanguageCode();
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
    m_bFilling = TRUE;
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
    m_pMover = std::make_unique<CSAListMover>(pAvailable, List(IDC_CHOSEN), GetDlgItem(IDC_ADD), GetDlgItem(IDC_REMOVE),
                                              GetDlgItem(IDC_UP), GetDlgItem(IDC_DOWN), FALSE);
    const Def &def = pSheet->m_def;
    if (pSheet->m_nEditMode != Def::MODE_NEW) {
        pAccessLists->SetCurSel(pAccessLists->FindStringExact(-1, def.m_strAccessList));
        for (int i = 0; i < pLanguages->GetCount(); ++i) {
            auto *pLanguage = static_cast<CSALanguage *>(pLanguages->GetItemDataPtr(i));
            if (pLanguage != NULL && pLanguage->m_strLangCode == def.m_strLanguageCode) {
                pLanguages->SetCurSel(i);
                break;
            }
        }
        for (const Def::Entry &entry : def.m_entries)
            Choose(entry);
        List(IDC_CHOSEN)->SetCurSel(m_chosen.empty() ? -1 : 0);
        if (def.m_ext5.size() == size_t(Def::EXT5_COUNT)) {
            CComboBox *pIdField = Combo(IDC_ID_FIELD);
            pIdField->SetCurSel(LineOf(pIdField, short(atoi(def.m_ext5[1].GetString()))));
            SetDlgItemText(IDC_SHORT_CODE, def.m_ext5[2]);
        }
        SetDlgItemText(IDC_NAME, def.m_strName);
    }
    ShowFlag();
    UpdateMover();
    GotoDlgCtrl(GetDlgItem(IDC_NAME));
    m_bFilling = FALSE;
}

BOOL CSAWndxc1::IsComplete() const
{
    CString strName;
    GetDlgItemText(IDC_NAME, strName);
    strName.Trim();
    return !strName.IsEmpty() && Combo(IDC_LANGUAGE)->GetCurSel() >= 0 && Combo(IDC_ACCESS_LIST)->GetCurSel() >= 0 &&
           !m_chosen.empty();
}

void CSAWndxc1::StoreControls(Def &def)
{
    GetDlgItemText(IDC_NAME, def.m_strName);
    def.m_strLanguageCode = LanguageCode();
    CComboBox *pAccessLists = Combo(IDC_ACCESS_LIST);
    const int nAccessList = pAccessLists->GetCurSel();
    def.m_strAccessList.Empty();
    if (nAccessList >= 0)
        pAccessLists->GetLBText(nAccessList, def.m_strAccessList);
    def.m_entries = m_chosen;
    // Positions 1 and 2 of the class-5 item: written only when given.
    CComboBox *pIdField = Combo(IDC_ID_FIELD);
    const int nId = pIdField->GetCurSel();
    def.m_write5[1].reset();
    if (nId >= 0) {
        CString strNumber;
        strNumber.Format("%d", int(short(pIdField->GetItemData(nId))));
        def.m_write5[1] = strNumber;
    }
    CString strCode;
    GetDlgItemText(IDC_SHORT_CODE, strCode);
    def.m_write5[2].reset();
    if (!strCode.IsEmpty())
        def.m_write5[2] = strCode;
}

void CSAWndxc1::ShowFlag()
{
    CListBox *pChosen = List(IDC_CHOSEN);
    auto *pFlag = static_cast<CButton *>(GetDlgItem(IDC_FLAG));
    const int nLine = pChosen->GetCurSel();
    pFlag->SetCheck(BST_UNCHECKED);
    pFlag->EnableWindow(nLine >= 0);
    if (nLine >= 0 && size_t(nLine) < m_chosen.size() && m_chosen[size_t(nLine)].nFlag != 0)
        pFlag->SetCheck(BST_CHECKED);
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
    UpdateMover();
}

void CSAWndxc1::OnChosenChosen()
{
    ShowFlag();
    UpdateMover();
}

void CSAWndxc1::OnAdd()
{
    CListBox *pAvailable = List(IDC_AVAILABLE);
    const int nLine = pAvailable->GetCurSel();
    if (nLine < 0)
        return;
    const short nKeyField = short(pAvailable->GetItemData(nLine));
    Def::Entry entry;
    entry.nKeyField = nKeyField;
    entry.nAttribute = AttributeFor(nKeyField);
    // The chosen list and the entries grow together: the new line goes last.
    Choose(entry);
    ShowFlag();
    UpdateMover();
    NoteChanged();
}

void CSAWndxc1::OnRemove()
{
    CListBox *pChosen = List(IDC_CHOSEN);
    const int nLine = pChosen->GetCurSel();
    if (nLine < 0 || size_t(nLine) >= m_chosen.size())
        return;
    // The entry of the line removed goes, not the last one; the others keep their order.
    const short nKeyField = m_chosen[size_t(nLine)].nKeyField;
    m_chosen.erase(m_chosen.begin() + nLine);
    CComboBox *pIdField = Combo(IDC_ID_FIELD);
    const int nId = LineOf(pIdField, nKeyField);
    if (nId >= 0) {
        const bool bWasChosen = pIdField->GetCurSel() == nId;
        pIdField->DeleteString(UINT(nId));
        if (bWasChosen)
            pIdField->SetCurSel(-1);
    }
    m_pMover->RemoveSelected();
    if (pChosen->GetCount() > 0)
        pChosen->SetCurSel(std::min(nLine, pChosen->GetCount() - 1));
    ShowFlag();
    UpdateMover();
    NoteChanged();
}

void CSAWndxc1::Swap(int nBy)
{
    const int nLine = List(IDC_CHOSEN)->GetCurSel();
    const int nOther = nLine + nBy;
    if (nLine < 0 || nOther < 0 || size_t(nOther) >= m_chosen.size() || size_t(nLine) >= m_chosen.size())
        return;
    std::swap(m_chosen[size_t(nLine)], m_chosen[size_t(nOther)]);
    if (nBy < 0)
        m_pMover->MoveUp();
    else
        m_pMover->MoveDown();
    ShowFlag();
    UpdateMover();
    NoteChanged();
}

void CSAWndxc1::OnUp()
{
    Swap(-1);
}

void CSAWndxc1::OnDown()
{
    Swap(1);
}

void CSAWndxc1::OnFlag()
{
    const int nLine = List(IDC_CHOSEN)->GetCurSel();
    if (nLine < 0 || size_t(nLine) >= m_chosen.size())
        return;
    m_chosen[size_t(nLine)].nFlag = static_cast<CButton *>(GetDlgItem(IDC_FLAG))->GetCheck() == BST_CHECKED ? 1 : 0;
    NoteChanged();
}

void CSAWndxc1::PostNcDestroy()
{
    m_pMover.reset();
    CSAIndexPage::PostNcDestroy();
}
