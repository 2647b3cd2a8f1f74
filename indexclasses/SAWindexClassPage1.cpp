/*
 * Edits the kind-2 classes listed for the index sheet's edited class, one action per OK.
 * FillControls binds the key-field lists, loads the classes into the name box and shows the first
 * one, or starts a create when none is listed. The handlers move m_nMode between none, create,
 * update and delete. m_bFilling keeps the handlers from treating the page's own control changes as
 * user edits. IsPending decides whether SaveGroup acts. SaveGroup collects the controls into the
 * definition's m_kind2, calls SaveKind2New, SaveKind2Changes or DeleteKind2, and re-lists and
 * re-shows the result.
 */
#include "indexclasses/SAWindexClassPage1.h"

#include "access/SAMessage.h"
#include "access/SASession.h"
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

// The three attribute buttons share OnAttribute, and the access list, identifier field and short
// code all go through OnEdited to NoteEdit.
BEGIN_MESSAGE_MAP(CSAWindexClassPage1, CSAIndexPage)
    ON_CBN_SELCHANGE(IDC_MODE, OnModeChanged)
    ON_CBN_SELCHANGE(IDC_NAME, OnNameChosen)
    ON_CBN_EDITCHANGE(IDC_NAME, OnNameTyped)
    ON_CBN_SELCHANGE(IDC_LANGUAGE, OnLanguageChanged)
    ON_EN_CHANGE(IDC_OTHER_NAME, OnOtherNameChanged)
    ON_CBN_SELCHANGE(IDC_ACCESS_LIST, OnEdited)
    ON_CBN_SELCHANGE(IDC_ID_FIELD, OnEdited)
    ON_EN_CHANGE(IDC_SHORT_CODE, OnEdited)
    ON_LBN_SELCHANGE(IDC_AVAILABLE, OnAvailableChosen)
    ON_LBN_SELCHANGE(IDC_CHOSEN, OnChosenChosen)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
    ON_BN_CLICKED(IDC_ATTRIBUTE2, OnAttribute)
    ON_BN_CLICKED(IDC_ATTRIBUTE4, OnAttribute)
    ON_BN_CLICKED(IDC_ATTRIBUTE6, OnAttribute)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWindexClassPage1, CSAPropertyPage)

namespace {

// The controls a shown class or a class to create is edited with.
constexpr int kEditing[] = {
    CSAWindexClassPage1::IDC_LANGUAGE,   CSAWindexClassPage1::IDC_SHORT_CODE, CSAWindexClassPage1::IDC_AVAILABLE,
    CSAWindexClassPage1::IDC_CHOSEN,     CSAWindexClassPage1::IDC_ACCESS_LIST, CSAWindexClassPage1::IDC_OTHER_NAME,
    CSAWindexClassPage1::IDC_ID_FIELD,   CSAWindexClassPage1::IDC_ATTRIBUTE2, CSAWindexClassPage1::IDC_ATTRIBUTE4,
    CSAWindexClassPage1::IDC_ATTRIBUTE6,
};

} // namespace

CSAWindexClassPage1::CSAWindexClassPage1() : CSAIndexPage(IDD, IDS_TAB, GROUP_PAGE1, TRUE)
{
}

CSAWindexClassPage1::~CSAWindexClassPage1() = default;

// NULL when the page is not in an index sheet, so each caller checks the result before using it.
CSAIndexClassDefinition *CSAWindexClassPage1::Definition() const
{
    CSAIndexSheet *pSheet = GetIndexSheet();
    return pSheet != NULL ? &pSheet->m_def : NULL;
}

CSAIndexClass *CSAWindexClassPage1::FindClass(const CString &strName) const
{
    // An empty name never matches, so an empty m_strChosenName always reads as no class shown.
    if (m_pKind2Classes == NULL || strName.IsEmpty())
        return NULL;
    return static_cast<CSAIndexClass *>(m_pKind2Classes->FindByName(strName));
}

void CSAWindexClassPage1::LoadClasses()
{
    // The container is always made anew, so after this call it is never NULL even when there is no
    // sheet; it is then just empty.
    m_pKind2Classes = std::make_unique<CSAIndexClassContainer>();
    CSAIndexSheet *pSheet = GetIndexSheet();
    if (pSheet == NULL || pSheet->m_pIndexClass == NULL)
        return;
    const short nOwn = pSheet->m_pIndexClass->m_nClassNumber;
    m_pKind2Classes->LoadFor(nOwn);
    m_pKind2Classes->RemoveReserved();
    // The class's own kind-2 definition is listed for it too: it is edited on the first
    // page, not here. It is known by its number (the class's), not by a name.
    std::vector<CString> own;
    // Keys are gathered first and removed afterwards, so the container is not changed while
    // ForEachItem walks it.
    m_pKind2Classes->ForEachItem([&](const CString &strKey, CSAObject *pItem) {
        if (static_cast<CSAIndexClass *>(pItem)->m_nClassNumber == nOwn)
            own.push_back(strKey);
    });
    for (const CString &strKey : own)
        m_pKind2Classes->RemoveByName(strKey);
}

void CSAWindexClassPage1::FillNames(const CString &strChoose)
{
    // The previous m_bFilling is restored rather than cleared, so a caller that set it, such as
    // ShowClass, stays guarded after this nested call.
    const BOOL bFilling = m_bFilling;
    m_bFilling = TRUE;
    CComboBox *pNames = Combo(IDC_NAME);
    pNames->ResetContent();
    if (m_pKind2Classes != NULL)
        m_pKind2Classes->FillComboBox(pNames);
    // When the name is not listed, the edit text is also cleared so no stale typed name remains.
    if (ChooseExact(pNames, strChoose) == CB_ERR)
        pNames->SetWindowText(CString());
    m_bFilling = bFilling;
}

void CSAWindexClassPage1::EmptyKeyFields()
{
    m_keyFields.Clear();
    // The key fields a kind-2 class can take are those of the edited class.
    if (const CSAIndexClassDefinition *pDef = Definition())
        for (const Def::Entry &entry : pDef->m_entries)
            m_keyFields.Offer(entry.nKeyField);
}

void CSAWindexClassPage1::ShowOtherName(BOOL bShow)
{
    GetDlgItem(IDC_OTHER_NAME)->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_OTHER_NAME_LABEL)->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CSAWindexClassPage1::EnableEditing(BOOL bEnable)
{
    // IDC_NAME and IDC_MODE are not in kEditing, so the name and the action stay usable while
    // Delete is chosen.
    for (int nID : kEditing)
        GetDlgItem(nID)->EnableWindow(bEnable);
    if (bEnable) {
        m_keyFields.UpdateMover();
    } else {
        for (int nID : {IDC_ADD, IDC_REMOVE, IDC_UP, IDC_DOWN})
            GetDlgItem(nID)->EnableWindow(FALSE);
    }
}

void CSAWindexClassPage1::ShowAttribute()
{
    const Def::Entry *pCurrent = m_keyFields.Current();
    // With no current entry the value is 0, so all three buttons are cleared; any value other than
    // 2, 4 or 6 also clears all three.
    const int32_t nAttribute = pCurrent != NULL ? pCurrent->nAttribute : 0;
    static_cast<CButton *>(GetDlgItem(IDC_ATTRIBUTE2))->SetCheck(nAttribute == 2 ? BST_CHECKED : BST_UNCHECKED);
    static_cast<CButton *>(GetDlgItem(IDC_ATTRIBUTE4))->SetCheck(nAttribute == 4 ? BST_CHECKED : BST_UNCHECKED);
    static_cast<CButton *>(GetDlgItem(IDC_ATTRIBUTE6))->SetCheck(nAttribute == 6 ? BST_CHECKED : BST_UNCHECKED);
}

void CSAWindexClassPage1::ShowClass(const CString &strName)
{
    CSAIndexClass *pClass = FindClass(strName);
    CSAIndexClassDefinition *pDef = Definition();
    // An unknown name or a missing definition leaves the page unchanged.
    if (pClass == NULL || pDef == NULL)
        return;
    m_bFilling = TRUE;
    m_strChosenName = strName;
    m_strNewName.Empty();
    m_strOtherName.Empty();
    m_bOtherNameTyped = FALSE;
    // Reads the class into pDef->m_kind2; the controls below are filled from it.
    pDef->ReadKind2(pClass->m_nClassNumber);
    const Def::Kind2 &kind2 = pDef->m_kind2;
    FillNames(strName);
    // The class's own language: a class shown is not moved to another language unasked.
    SelectLanguageCode(Combo(IDC_LANGUAGE), kind2.strLanguageCode);
    CComboBox *pAccessLists = Combo(IDC_ACCESS_LIST);
    pAccessLists->SetCurSel(pAccessLists->FindStringExact(-1, kind2.strAccessList));
    EmptyKeyFields();
    for (const Def::Entry &entry : kind2.entries)
        m_keyFields.Choose(entry);
    // m_chosen is the vector bound to the lists in FillControls, so it reflects the Choose calls
    // above.
    List(IDC_CHOSEN)->SetCurSel(m_chosen.empty() ? -1 : 0);
    // Slot 1 of the extension values holds the identifier field and slot 2 the short code; a
    // missing value shows as empty.
    m_keyFields.ShowIdentifier(kind2.write5[1].value_or(CString()));
    SetDlgItemText(IDC_SHORT_CODE, kind2.write5[2].value_or(CString()));
    SetDlgItemText(IDC_OTHER_NAME, CString());
    ShowOtherName(FALSE);
    // Kept as read, so IsPending can tell when m_kind2.write5 was changed later.
    m_shown = kind2.write5;
    ClearChanges();   // edits of a class shown before are not this class's
    // Delete mode survives showing a class so the shown class is the one deleted; any other mode
    // returns to none.
    if (m_nMode != MODE_DELETE)
        m_nMode = MODE_NONE;
    EnableEditing(m_nMode != MODE_DELETE);
    ShowAttribute();
    m_keyFields.UpdateMover();
    // Cleared rather than restored, so ShowClass must not be called from code that needs
    // m_bFilling kept on.
    m_bFilling = FALSE;
}

void CSAWindexClassPage1::StartCreate(BOOL bKeepName)
{
    CSAIndexClassDefinition *pDef = Definition();
    if (pDef == NULL)
        return;
    m_bFilling = TRUE;
    m_nMode = MODE_CREATE;
    Combo(IDC_MODE)->SetCurSel(Combo(IDC_MODE)->FindStringExact(-1, LoadResString(IDS_CREATE)));
    // A create that got through its first call is the same class until it is saved.
    if (!pDef->m_kind2.bCreated)
        pDef->m_kind2 = CSAIndexClassDefinition::Kind2();
    else
        pDef->m_kind2.write5 = {};
    m_shown = {};
    m_strChosenName.Empty();
    m_strOtherName.Empty();
    m_bOtherNameTyped = FALSE;
    // OnNameTyped passes TRUE so the text being typed is not wiped.
    if (!bKeepName) {
        m_strNewName.Empty();
        CComboBox *pNames = Combo(IDC_NAME);
        pNames->SetCurSel(-1);
        pNames->SetWindowText(CString());
    }
    // What is shown is what is saved: the lists are emptied with the entries.
    EmptyKeyFields();
    SetDlgItemText(IDC_SHORT_CODE, CString());
    SetDlgItemText(IDC_HINT, CString());
    SetDlgItemText(IDC_OTHER_NAME, CString());
    ShowOtherName(FALSE);
    EnableEditing(TRUE);
    GetDlgItem(IDC_NAME)->EnableWindow(TRUE);
    ShowAttribute();
    m_keyFields.UpdateMover();
    m_bFilling = FALSE;
}

void CSAWindexClassPage1::ShowFirstOrCreate()
{
    // Relies on FillNames having filled the name box, so index 0 is the first listed name.
    if (m_pKind2Classes != NULL && m_pKind2Classes->GetCount() > 0) {
        // The first class is shown; editing it changes it, an action creates or deletes.
        CString strFirst;
        Combo(IDC_NAME)->GetLBText(0, strFirst);
        ShowClass(strFirst);
    } else {
        // Without kind-2 classes the page only creates one.
        StartCreate(FALSE);
    }
}

void CSAWindexClassPage1::FillControls()
{
    CSAIndexSheet *pSheet = GetIndexSheet();
    m_bFilling = TRUE;
    m_nMode = MODE_NONE;
    m_chosen.clear();
    Combo(IDC_NAME)->LimitText(NAME_LIMIT);
    static_cast<CEdit *>(GetDlgItem(IDC_SHORT_CODE))->SetLimitText(SHORT_CODE_LIMIT);
    static_cast<CEdit *>(GetDlgItem(IDC_OTHER_NAME))->SetLimitText(NAME_LIMIT);
    CComboBox *pMode = Combo(IDC_MODE);
    pMode->ResetContent();
    pMode->AddString(LoadResString(IDS_CREATE));
    pMode->AddString(LoadResString(IDS_DELETE));
    CComboBox *pLanguages = Combo(IDC_LANGUAGE);
    if (pSheet->m_pLanguages != NULL)
        pSheet->m_pLanguages->FillComboBox(pLanguages);
    // With no session language, the language box falls back to the code "ENU".
    const CString strLanguage = CSASession().GetLanguage();
    SelectLanguageCode(pLanguages, strLanguage.IsEmpty() ? CString("ENU") : strLanguage);
    if (pSheet->m_pAccessLists != NULL)
        pSheet->m_pAccessLists->FillComboBox(Combo(IDC_ACCESS_LIST));
    // Attached before LoadClasses and ShowFirstOrCreate because ShowClass and StartCreate fill
    // these lists through m_keyFields.
    m_keyFields.Attach(pSheet, &m_chosen, List(IDC_AVAILABLE), List(IDC_CHOSEN), Combo(IDC_ID_FIELD), GetDlgItem(IDC_ADD),
                       GetDlgItem(IDC_REMOVE), GetDlgItem(IDC_UP), GetDlgItem(IDC_DOWN));
    ShowOtherName(FALSE);
    LoadClasses();
    FillNames(CString());
    ShowFirstOrCreate();
    GotoDlgCtrl(GetDlgItem(IDC_MODE));
    m_bFilling = FALSE;
}

void CSAWindexClassPage1::NoteEdit()
{
    if (m_bFilling)
        return;
    // The first edit of a listed class that is shown turns none into update; create and delete are
    // left unchanged.
    if (m_nMode == MODE_NONE && FindClass(m_strChosenName) != NULL)
        m_nMode = MODE_UPDATE;
    NoteChanged();
}

void CSAWindexClassPage1::OnModeChanged()
{
    if (m_bFilling)
        return;
    CComboBox *pMode = Combo(IDC_MODE);
    const int nChosen = pMode->GetCurSel();
    if (nChosen < 0)
        return;
    CString strMode;
    pMode->GetLBText(nChosen, strMode);
    SetDlgItemText(IDC_HINT, CString());
    if (strMode == LoadResString(IDS_CREATE)) {
        StartCreate(FALSE);
        GotoDlgCtrl(GetDlgItem(IDC_NAME));
    } else if (strMode == LoadResString(IDS_DELETE)) {
        // The class chosen in the name box is deleted; nothing else is edited meanwhile.
        m_nMode = MODE_DELETE;
        CString strName = m_strChosenName;
        // When the chosen name is not listed, the first listed name is used instead; when nothing
        // is listed, the name box is emptied.
        if (FindClass(strName) == NULL && m_pKind2Classes != NULL && m_pKind2Classes->GetCount() > 0)
            Combo(IDC_NAME)->GetLBText(0, strName);
        if (FindClass(strName) != NULL)
            ShowClass(strName);
        else
            FillNames(CString());
        // Also covers the path where no class was shown, since ShowClass only disables editing
        // itself when it runs.
        EnableEditing(FALSE);
    }
    NoteChanged();
}

void CSAWindexClassPage1::OnNameChosen()
{
    if (m_bFilling)
        return;
    CComboBox *pNames = Combo(IDC_NAME);
    const int nChosen = pNames->GetCurSel();
    if (nChosen < 0)
        return;
    CString strName;
    pNames->GetLBText(nChosen, strName);
    // Choosing a listed name abandons a create: the action box is cleared, so neither Create nor
    // Delete shows.
    if (m_nMode == MODE_CREATE) {
        m_nMode = MODE_NONE;
        pNames->SetCurSel(nChosen);
        Combo(IDC_MODE)->SetCurSel(-1);
    }
    ShowClass(strName);
    NoteChanged();
}

void CSAWindexClassPage1::OnNameTyped()
{
    if (m_bFilling)
        return;
    CString strName;
    Combo(IDC_NAME)->GetWindowText(strName);
    strName.Trim();
    // In delete mode each keystroke is checked, and only a typed name that matches a listed class
    // in full shows that class.
    if (m_nMode == MODE_DELETE) {
        // Only a listed class can be deleted: the whole name typed chooses it.
        if (FindClass(strName) != NULL)
            ShowClass(strName);
        NoteChanged();
        return;
    }
    // The first keystroke outside create mode starts a create; after that each keystroke only
    // updates m_strNewName.
    if (m_nMode != MODE_CREATE) {
        // A new name starts a create; the key fields chosen for the class shown go with it.
        StartCreate(TRUE);
    }
    m_strNewName = strName;
    NoteChanged();
}

void CSAWindexClassPage1::OnLanguageChanged()
{
    if (m_bFilling)
        return;
    CSAIndexClassDefinition *pDef = Definition();
    CSAIndexClass *pShown = FindClass(m_strChosenName);
    if (m_nMode != MODE_CREATE && pShown != NULL && pDef != NULL) {
        // Another language than the class's own: its name in that language, to be changed.
        const CString strCode = LanguageCodeOf(Combo(IDC_LANGUAGE));
        // Compares the chosen language with the language the class was read in; an empty code
        // counts as the class's own.
        const bool bOther = !strCode.IsEmpty() && strCode != pDef->m_kind2.read.strLanguage;
        CString strName;
        if (bOther) {
            CSALanguageTextContainer names;
            names.LoadClassNames(pShown->m_nClassNumber);
            names.RemoveReserved();
            // Loads the shown class's per-language names and takes the one for the chosen code, or
            // an empty name when there is none.
            if (auto *pText = static_cast<CSALanguageText *>(names.FindByName(strCode)))
                strName = pText->m_strText;
            strName.Trim();
        }
        // Guarded so OnOtherNameChanged ignores this fill; m_bOtherNameTyped then stays FALSE and
        // Collect keeps the chosen name.
        m_bFilling = TRUE;
        SetDlgItemText(IDC_OTHER_NAME, strName);
        m_bFilling = FALSE;
        m_strOtherName = strName;
        m_bOtherNameTyped = FALSE;
        ShowOtherName(bOther);
        if (bOther)
            GotoDlgCtrl(GetDlgItem(IDC_OTHER_NAME));
    }
    NoteEdit();
}

void CSAWindexClassPage1::OnOtherNameChanged()
{
    if (m_bFilling)
        return;
    // The name typed for the class in the language chosen; its key fields stay as shown.
    GetDlgItemText(IDC_OTHER_NAME, m_strOtherName);
    m_strOtherName.Trim();
    // Collect uses the typed name in place of the chosen one only while this flag is set and the
    // name is not empty.
    m_bOtherNameTyped = TRUE;
    NoteEdit();
}

void CSAWindexClassPage1::OnEdited()
{
    NoteEdit();
}

void CSAWindexClassPage1::OnAvailableChosen()
{
    m_keyFields.UpdateMover();
}

void CSAWindexClassPage1::OnChosenChosen()
{
    ShowAttribute();
    m_keyFields.UpdateMover();
}

void CSAWindexClassPage1::OnAdd()
{
    const int nKeyField = m_keyFields.AvailableChosen();
    // A negative value means no available key field is selected.
    if (nKeyField < 0)
        return;
    Def::Entry entry;
    entry.nKeyField = short(nKeyField);
    // The edited class's flag of the key field; the attribute of the radio button chosen.
    if (const CSAIndexClassDefinition *pDef = Definition())
        for (const Def::Entry &own : pDef->m_own.entries)
            if (own.nKeyField == entry.nKeyField)
                entry.nFlag = own.nFlag;
    // With 6, ShowAttribute checks IDC_ATTRIBUTE6 for the new entry.
    entry.nAttribute = ATTRIBUTE_ADDED;
    m_keyFields.Choose(entry);
    ShowAttribute();
    m_keyFields.UpdateMover();
    NoteEdit();
}

void CSAWindexClassPage1::OnRemove()
{
    // When nothing was removed or moved, no edit is noted.
    if (!m_keyFields.RemoveCurrent())
        return;
    ShowAttribute();
    NoteEdit();
}

void CSAWindexClassPage1::Move(int nBy)
{
    if (!m_keyFields.Move(nBy))
        return;
    ShowAttribute();
    NoteEdit();
}

void CSAWindexClassPage1::OnUp()
{
    Move(-1);
}

void CSAWindexClassPage1::OnDown()
{
    Move(1);
}

void CSAWindexClassPage1::OnAttribute()
{
    Def::Entry *pCurrent = m_keyFields.Current();
    if (pCurrent == NULL) {
        ShowAttribute();
        return;
    }
    auto checked = [this](int nID) { return static_cast<CButton *>(GetDlgItem(nID))->GetCheck() == BST_CHECKED; };
    int32_t &nAttribute = pCurrent->nAttribute;
    // When more than one button reads checked, 2 wins, then 6, then 4; when none does, the value
    // is left unchanged.
    if (checked(IDC_ATTRIBUTE2))
        nAttribute = 2;
    else if (checked(IDC_ATTRIBUTE6))
        nAttribute = 6;
    else if (checked(IDC_ATTRIBUTE4))
        nAttribute = 4;
    NoteEdit();
}

BOOL CSAWindexClassPage1::IsPending() const
{
    switch (m_nMode) {
    case MODE_CREATE:
        // As for a class: a name, a language and an access list.
        return !m_strNewName.IsEmpty() && Combo(IDC_LANGUAGE)->GetCurSel() >= 0 &&
               Combo(IDC_ACCESS_LIST)->GetCurSel() >= 0;
    case MODE_DELETE:
        return FindClass(m_strChosenName) != NULL;
    case MODE_UPDATE:
        return FindClass(m_strChosenName) != NULL;
    case MODE_NONE: {
        // The texts of the next page belong to the class shown: an edit there is an update.
        const CSAIndexClassDefinition *pDef = Definition();
        // Pending also when the extension values differ from those read in ShowClass, for example
        // after an edit on the next page that left m_bChanged clear.
        return FindClass(m_strChosenName) != NULL && pDef != NULL && (m_bChanged || pDef->m_kind2.write5 != m_shown);
    }
    }
    return FALSE;
}

void CSAWindexClassPage1::Collect()
{
    CSAIndexClassDefinition *pDef = Definition();
    // pDef is not checked here; SaveGroup checks it before calling.
    Def::Kind2 &kind2 = pDef->m_kind2;
    if (m_nMode == MODE_CREATE)
        kind2.strName = m_strNewName;
    else
        kind2.strName = m_bOtherNameTyped && !m_strOtherName.IsEmpty() ? m_strOtherName : m_strChosenName;
    kind2.strLanguageCode = LanguageCodeOf(Combo(IDC_LANGUAGE));
    kind2.strAccessList = ChosenText(Combo(IDC_ACCESS_LIST));
    kind2.entries = m_chosen;
    // Only slots 1 and 2 are set here; the other extension values keep what the definition already
    // holds.
    kind2.write5[1] = m_keyFields.IdentifierValue();
    CString strCode;
    GetDlgItemText(IDC_SHORT_CODE, strCode);
    kind2.write5[2] = strCode;
}

void CSAWindexClassPage1::ListClass(short nClass, const CString &strName)
{
    // One item per class: an earlier name of the class (renamed, or renamed by a retry) goes.
    std::vector<CString> earlier;
    m_pKind2Classes->ForEachItem([&](const CString &strKey, CSAObject *pItem) {
        // For example, when class 12 is listed as Old and saved as New, Old is removed, along with
        // any item already keyed New, before New is added with number 12.
        if (static_cast<CSAIndexClass *>(pItem)->m_nClassNumber == nClass || strKey == strName)
            earlier.push_back(strKey);
    });
    for (const CString &strKey : earlier)
        m_pKind2Classes->RemoveByName(strKey);
    auto *pItem = new CSAIndexClass(0, strName);
    pItem->m_strText = strName;
    pItem->m_nClassNumber = nClass;
    m_pKind2Classes->Add(pItem);
}

int CSAWindexClassPage1::SaveGroup()
{
    CSAIndexClassDefinition *pDef = Definition();
    // Nothing pending counts as saved, so an OK with no changes passes this page.
    if (pDef == NULL || !IsPending())
        return Def::SAVED;
    if (m_nMode == MODE_DELETE) {
        CSAIndexClass *pClass = FindClass(m_strChosenName);
        CSAIndexClass doomed;
        // A nonzero result is a failure: the class stays listed and the sheet gets FAILED.
        if (doomed.DeleteKind2(pClass->m_nClassNumber) != 0) {
            // Shown; the class stays listed and the page says what to do next.
            SetDlgItemText(IDC_HINT, LoadResString(IDS_DELETED));
            return Def::FAILED;
        }
        // On success the class leaves the list and the page moves on to the next listed class, or
        // to a create when none is left.
        m_pKind2Classes->RemoveByName(m_strChosenName);
        m_strChosenName.Empty();
        m_nMode = MODE_NONE;
        Combo(IDC_MODE)->SetCurSel(-1);
        FillNames(CString());
        ShowFirstOrCreate();
        SetDlgItemText(IDC_HINT, LoadResString(IDS_DELETED));
        return Def::SAVED;
    }
    Collect();
    int nResult = Def::SAVED;
    CString strName = pDef->m_kind2.strName;
    strName.Trim();
    if (m_nMode == MODE_CREATE) {
        nResult = pDef->SaveKind2New();
        if (nResult == Def::SAVED) {
            // The new class is listed and shown as the server now has it.
            ListClass(pDef->m_kind2.nClass, strName);
            m_nMode = MODE_NONE;
            Combo(IDC_MODE)->SetCurSel(-1);
            ShowClass(strName);
        } else if (pDef->m_kind2.bCreated) {
            // The class is on the server although a later step failed: it is listed from now
            // on, and the next OK goes on with it (an update, no second create).
            ListClass(pDef->m_kind2.nClass, strName);
            // FillNames clears the edit text when the name is not selected, so the typed text is
            // saved and put back. m_nMode stays create, and the next OK runs SaveKind2New again
            // with the same m_kind2.
            const BOOL bFilling = m_bFilling;
            m_bFilling = TRUE;
            CComboBox *pNames = Combo(IDC_NAME);
            CString strTyped;
            pNames->GetWindowText(strTyped);
            FillNames(CString());
            pNames->SetWindowText(strTyped);
            m_bFilling = bFilling;
        }
    } else {
        nResult = pDef->SaveKind2Changes();
        if (nResult == Def::SAVED) {
            ListClass(pDef->m_kind2.nClass, strName);
            m_nMode = MODE_NONE;
            ShowClass(strName);
        }
    }
    if (nResult == Def::RESULT_BLANK_NAME) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.ShowId(Def::MSG_NAME_EMPTY);
        // A blank name puts focus on the name box in create mode and on the other-language name
        // box otherwise.
        GotoDlgCtrl(GetDlgItem(m_nMode == MODE_CREATE ? IDC_NAME : IDC_OTHER_NAME));
    } else if (nResult == Def::RESULT_NO_NUMBER) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.ShowId(Def::MSG_NO_NEW_NUMBER);
    }
    // Every result other than SAVED, including the two reported above, reaches the sheet as
    // FAILED.
    return nResult == Def::SAVED ? Def::SAVED : Def::FAILED;
}

void CSAWindexClassPage1::PostNcDestroy()
{
    // The lists are released and the class container freed before the base class finishes
    // destroying the page.
    m_keyFields.Detach();
    m_pKind2Classes.reset();
    CSAIndexPage::PostNcDestroy();
}
