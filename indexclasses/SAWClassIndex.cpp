/*
 * The class-index page of the index sheet. It shows the indexes of the edited class and prepares
 * one action per save: creating one new index from the class's key fields, or deleting a listed
 * index. m_pIndexes holds the class's indexes and is reloaded after each save; m_pNewIndex is the
 * index being made and keeps its parts while its name is typed. m_strIndexName follows the name
 * box, and m_nPendingAction with m_bNameTyped decides what SaveGroup does. The two list boxes are
 * moved through m_pMover in step with m_pNewIndex's parts; a listed index is only shown, never
 * changed.
 */
#include "indexclasses/SAWClassIndex.h"

#include "afxctl.h"
#include "afxres.h"
#include "indexclasses/SAClassIndex.h"
#include "indexclasses/SAIndexClass.h"
#include "indexclasses/SAIndexClassDefinition.h"
#include "indexclasses/SAIndexSheet.h"
#include "indexclasses/SAKeyFieldChoice.h"
#include "ui/SAListMover.h"

#include <algorithm>
#include <vector>

using Def = CSAIndexClassDefinition;

BEGIN_MESSAGE_MAP(CSAWClassIndex, CSAIndexPage)
    ON_CBN_SELCHANGE(IDC_ACTION, OnActionChanged)
    ON_CBN_SELCHANGE(IDC_INDEX_NAME, OnIndexChosen)
    ON_CBN_EDITCHANGE(IDC_INDEX_NAME, OnIndexTyped)
    ON_CBN_KILLFOCUS(IDC_INDEX_NAME, OnIndexNameDone)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
    ON_LBN_SELCHANGE(IDC_OTHER_FIELDS, OnOtherFieldChosen)
    ON_LBN_SELCHANGE(IDC_INDEX_FIELDS, OnIndexFieldChosen)
    ON_BN_CLICKED(IDC_INDEX_OPTION, OnOptionClicked)
    ON_BN_CLICKED(IDC_PART_OPTION1, OnOptionClicked)
    ON_BN_CLICKED(IDC_PART_OPTION2, OnOptionClicked)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWClassIndex, CSAPropertyPage)

CSAWClassIndex::CSAWClassIndex() : CSAIndexPage(IDD, IDS_TAB, GROUP_CLASS_INDEX, TRUE)
{
}

CSAWClassIndex::~CSAWClassIndex() = default;

short CSAWClassIndex::ClassNumber() const
{
    const CSAIndexSheet *pSheet = GetIndexSheet();
    // The sheet's own record field, or 0 without a sheet. It is used as the class number for
    // create and delete and as a new index's position.
    return pSheet != NULL ? pSheet->m_def.m_own.nOffset12 : 0;
}

CSAClassIndexItem *CSAWClassIndex::FindIndex(const CString &strName) const
{
    if (m_pIndexes == NULL || strName.IsEmpty())
        return NULL;
    // An empty name or no loaded container finds nothing; otherwise the index is looked up by its
    // name.
    return static_cast<CSAClassIndexItem *>(m_pIndexes->FindByName(strName));
}

CSAClassIndexItem *CSAWClassIndex::CurrentIndex() const
{
    // The index being made counts only while its name equals the name box's name. StartNewIndex
    // empties that name when the typed name is a listed one, so the listed index is then current.
    if (m_pNewIndex != NULL && m_pNewIndex->m_strIndexName == m_strIndexName)
        return m_pNewIndex.get();
    return FindIndex(m_strIndexName);
}

CSAClassIndexPart *CSAWClassIndex::NewPartOf(short nKeyField) const
{
    // Searches only the new index's parts, so remove, move and option handlers never touch a
    // listed index.
    if (m_pNewIndex == NULL || m_pNewIndex->m_pParts == NULL)
        return NULL;
    for (CSAClassIndexPart *pPart : m_pNewIndex->m_pParts->PartsInOrder())
        if (pPart->m_nKeyField == nKeyField)
            return pPart;
    return NULL;
}

int CSAWClassIndex::CurrentIndexField()
{
    CListBox *pList = List(IDC_INDEX_FIELDS);
    const int nCurrent = pList->GetCurSel();
    // Each line's item data is its key field's number; -1 when no line is selected.
    return nCurrent < 0 ? -1 : int(pList->GetItemData(nCurrent));
}

void CSAWClassIndex::Check(int nID, BOOL bChecked)
{
    static_cast<CButton *>(GetDlgItem(nID))->SetCheck(bChecked ? BST_CHECKED : BST_UNCHECKED);
}

void CSAWClassIndex::UpdateMover()
{
    if (m_pMover != NULL) {
        m_pMover->UpdateChosenButtons();
        m_pMover->UpdateAddButton();
    }
}

// Enabling leaves the four buttons to the mover, which knows the selections; disabling turns them
// all off.
void CSAWClassIndex::EnableControls(BOOL bEnable)
{
    for (int nID : {IDC_INDEX_FIELDS, IDC_OTHER_FIELDS, IDC_INDEX_NAME, IDC_INDEX_OPTION, IDC_PART_OPTION1, IDC_PART_OPTION2})
        GetDlgItem(nID)->EnableWindow(bEnable);
    if (bEnable) {
        UpdateMover();
    } else {
        for (int nID : {IDC_ADD, IDC_REMOVE, IDC_UP, IDC_DOWN})
            GetDlgItem(nID)->EnableWindow(FALSE);
    }
}

void CSAWClassIndex::ShowListed()
{
    // A listed index is looked at, not changed: its name and its key fields (with their
    // options) can be chosen, nothing else.
    EnableControls(FALSE);
    GetDlgItem(IDC_INDEX_NAME)->EnableWindow(TRUE);
    GetDlgItem(IDC_INDEX_FIELDS)->EnableWindow(TRUE);
}

// The index list gets the current index's parts in order, each under its listed name or "#7" for
// key field 7 without one. The other list gets each of the class's key fields that is not in the
// index and has a listed name. For example, parts 3 and 5 with class fields 3, 5 and 8 leave only
// 8 as another field.
void CSAWClassIndex::RefreshLists()
{
    CListBox *pOthers = List(IDC_OTHER_FIELDS);
    CListBox *pIndexFields = List(IDC_INDEX_FIELDS);
    pOthers->ResetContent();
    pIndexFields->ResetContent();
    CSAIndexSheet *pSheet = GetIndexSheet();
    if (pSheet == NULL)
        return;
    // A key field is in the index by its number, never by a text that begins like it.
    std::vector<short> inIndex;
    if (CSAClassIndexItem *pIndex = CurrentIndex(); pIndex != NULL && pIndex->m_pParts != NULL)
        for (CSAClassIndexPart *pPart : pIndex->m_pParts->PartsInOrder()) {
            inIndex.push_back(pPart->m_nKeyField);
            CString strText = CSAKeyFieldChoice::ListedName(pSheet, pPart->m_nKeyField);
            if (strText.IsEmpty())
                strText.Format("#%d", int(pPart->m_nKeyField));
            const int nLine = pIndexFields->AddString(strText);
            pIndexFields->SetItemData(nLine, DWORD_PTR(pPart->m_nKeyField));
        }
    for (const Def::Entry &entry : pSheet->m_def.m_entries) {
        if (std::find(inIndex.begin(), inIndex.end(), entry.nKeyField) != inIndex.end())
            continue;
        const CString strName = CSAKeyFieldChoice::ListedName(pSheet, entry.nKeyField);
        if (strName.IsEmpty())
            continue;
        const int nLine = pOthers->AddString(strName);
        pOthers->SetItemData(nLine, DWORD_PTR(entry.nKeyField));
    }
    UpdateMover();
}

void CSAWClassIndex::ShowOptions()
{
    // All three boxes are cleared first, so no index or no selected field shows them unchecked.
    for (int nID : {IDC_INDEX_OPTION, IDC_PART_OPTION1, IDC_PART_OPTION2})
        Check(nID, FALSE);
    CSAClassIndexItem *pIndex = CurrentIndex();
    if (pIndex == NULL)
        return;
    // Only option 1 shows as checked; any other value, such as 2, shows unchecked.
    Check(IDC_INDEX_OPTION, pIndex->m_nOption == 1);
    const int nKeyField = CurrentIndexField();
    if (nKeyField < 0 || pIndex->m_pParts == NULL)
        return;
    for (CSAClassIndexPart *pPart : pIndex->m_pParts->PartsInOrder())
        if (pPart->m_nKeyField == short(nKeyField)) {
            Check(IDC_PART_OPTION1, pPart->m_nOption == 1);
            Check(IDC_PART_OPTION2, pPart->m_nOption == 2);
            break;
        }
}

void CSAWClassIndex::LoadIndexes()
{
    // A new container on each load, so a created or deleted index shows; reserved indexes are
    // dropped from the list.
    m_pIndexes = std::make_unique<CSAClassIndexContainer>();
    if (CSAIndexSheet *pSheet = GetIndexSheet(); pSheet != NULL && pSheet->m_pIndexClass != NULL)
        m_pIndexes->RefreshFor(pSheet->m_pIndexClass->m_nClassNumber);
    m_pIndexes->RemoveReserved();
}

void CSAWClassIndex::FillIndexNames(const CString &strChoose)
{
    CComboBox *pNames = Combo(IDC_INDEX_NAME);
    pNames->ResetContent();
    m_pIndexes->FillComboBox(pNames);
    // strChoose is selected when it is listed exactly; otherwise nothing is selected and the text
    // stays in the edit field.
    const int nChosen = strChoose.IsEmpty() ? -1 : pNames->FindStringExact(-1, strChoose);
    pNames->SetCurSel(nChosen);
    if (nChosen < 0)
        pNames->SetWindowText(strChoose);
}

void CSAWClassIndex::FillControls()
{
    // A new mover on each fill, over the page's current controls; PostNcDestroy drops it.
    m_pMover = std::make_unique<CSAListMover>(List(IDC_OTHER_FIELDS), List(IDC_INDEX_FIELDS), GetDlgItem(IDC_ADD),
                                              GetDlgItem(IDC_REMOVE), GetDlgItem(IDC_UP), GetDlgItem(IDC_DOWN), FALSE);
    m_strIndexName.Empty();
    m_pNewIndex.reset();
    m_bNameTyped = FALSE;
    SetDlgItemText(IDC_HINT, LoadResString(IDS_HINT));
    CComboBox *pAction = Combo(IDC_ACTION);
    pAction->ResetContent();
    pAction->AddString(LoadResString(IDS_CREATE));
    pAction->AddString(LoadResString(IDS_DELETE));
    Combo(IDC_INDEX_NAME)->LimitText(32);   // a name the record cannot carry is refused on OK
    LoadIndexes();
    // The last listed name becomes m_strIndexName, so CurrentIndex and RefreshLists show that
    // index.
    if (m_pIndexes->GetCount() > 0) {
        // The last index is chosen, with its option and the class's other key fields; an
        // action is chosen to change the indexes.
        m_nPendingAction = ACTION_NONE;
        CComboBox *pNames = Combo(IDC_INDEX_NAME);
        pNames->ResetContent();
        m_pIndexes->FillComboBox(pNames);
        const int nLast = pNames->GetCount() - 1;
        pNames->SetCurSel(nLast);
        pNames->GetLBText(nLast, m_strIndexName);
        RefreshLists();
        ShowOptions();
    } else {
        // A class without indexes starts making one.
        m_nPendingAction = ACTION_CREATE;
        pAction->SetCurSel(0);
        RefreshLists();
    }
    // Nothing is changed before the administrator acts: the index's key fields are shown
    // once an index is chosen, and only the name is open.
    List(IDC_INDEX_FIELDS)->ResetContent();
    EnableControls(FALSE);
    GetDlgItem(IDC_INDEX_NAME)->EnableWindow(TRUE);
}

void CSAWClassIndex::OnActionChanged()
{
    CComboBox *pAction = Combo(IDC_ACTION);
    const int nChosen = pAction->GetCurSel();
    if (nChosen < 0)
        return;
    CString strAction;
    pAction->GetLBText(nChosen, strAction);
    // The action is known by its text, compared with the two resource strings.
    if (strAction == LoadResString(IDS_CREATE)) {
        m_nPendingAction = ACTION_CREATE;
        // A create starts from an empty name with no new index, and every control opens.
        m_strIndexName.Empty();
        m_pNewIndex.reset();
        m_bNameTyped = FALSE;
        Combo(IDC_INDEX_NAME)->SetCurSel(-1);
        Combo(IDC_INDEX_NAME)->SetWindowText("");
        RefreshLists();
        ShowOptions();
        EnableControls(TRUE);
        GotoDlgCtrl(GetDlgItem(IDC_INDEX_NAME));
    } else if (strAction == LoadResString(IDS_DELETE)) {
        m_nPendingAction = ACTION_DELETE;
        m_pNewIndex.reset();
        // A delete keeps the current name only when it is a listed index, so IsPending never
        // points at the index being made.
        if (FindIndex(m_strIndexName) == NULL)
            m_strIndexName.Empty();
        FillIndexNames(m_strIndexName);
        RefreshLists();
        ShowOptions();
        ShowListed();
    }
    NoteChanged();
}

void CSAWClassIndex::OnIndexChosen()
{
    CComboBox *pNames = Combo(IDC_INDEX_NAME);
    const int nChosen = pNames->GetCurSel();
    if (nChosen < 0)
        return;
    // A chosen name clears m_bNameTyped, so a create is not pending until a name is typed again.
    pNames->GetLBText(nChosen, m_strIndexName);
    m_bNameTyped = FALSE;
    RefreshLists();
    ShowOptions();
    // A listed index is shown as it is; a create needs a new name.
    ShowListed();
    NoteChanged();
}

void CSAWClassIndex::OnIndexTyped()
{
    // Typing opens or renames a new index only while the action is create.
    if (m_nPendingAction != ACTION_CREATE)
        return;
    CString strName;
    Combo(IDC_INDEX_NAME)->GetWindowText(strName);
    // " ab1 " becomes "AB1"; each keystroke runs StartNewIndex with it.
    strName.Trim();
    strName.MakeUpper();
    m_bNameTyped = TRUE;
    m_strIndexName = strName;
    StartNewIndex();
}

void CSAWClassIndex::OnIndexNameDone()
{
    if (!m_bNameTyped || m_nPendingAction != ACTION_CREATE)
        return;
    // Only a whole name is an existing index: the typed name is shown as the user typed it.
    if (FindIndex(m_strIndexName) != NULL) {
        // Selects the listed name in the box and shows that index as chosen, which clears
        // m_bNameTyped.
        FillIndexNames(m_strIndexName);
        OnIndexChosen();
    }
}

void CSAWClassIndex::StartNewIndex()
{
    // The new index keeps its parts but loses its name, so CurrentIndex gives the listed index (or
    // none) and typing further brings the parts back.
    if (m_strIndexName.IsEmpty() || FindIndex(m_strIndexName) != NULL) {
        // An existing index (or none) is shown as it is.
        if (m_pNewIndex != NULL)
            m_pNewIndex->m_strIndexName.Empty();
        RefreshLists();
        ShowOptions();
        ShowListed();
        NoteChanged();
        return;
    }
    // Made once with option 1 and an empty parts container; later keystrokes only rename it.
    if (m_pNewIndex == NULL) {
        m_pNewIndex = std::make_unique<CSAClassIndexItem>(0, m_strIndexName, new CSAClassIndexContainer);
        m_pNewIndex->m_nOption = 1;
    }
    // The key fields chosen stay with the index while its name is typed.
    m_pNewIndex->SetName(m_strIndexName);
    m_pNewIndex->m_strIndexName = m_strIndexName;
    m_pNewIndex->m_nPosition = ClassNumber();
    RefreshLists();
    ShowOptions();
    EnableControls(TRUE);
    NoteChanged();
}

void CSAWClassIndex::OnAdd()
{
    CListBox *pOthers = List(IDC_OTHER_FIELDS);
    const int nLine = pOthers->GetCurSel();
    // Adds only to the index being made, and only with a line chosen in the other list.
    if (m_pNewIndex == NULL || CurrentIndex() != m_pNewIndex.get() || nLine < 0)
        return;
    // Key field and text are read before AddSelected moves the line out of the other list.
    const short nKeyField = short(pOthers->GetItemData(nLine));
    CString strText;
    pOthers->GetText(nLine, strText);
    if (!m_pMover->AddSelected())
        return;
    // A part added takes option 1 until another is chosen for it.
    auto *pPart = new CSAClassIndexPart(strText, nKeyField, 1);
    pPart->SetNew(1);
    m_pNewIndex->m_pParts->AppendPart(pPart);
    CListBox *pIndexFields = List(IDC_INDEX_FIELDS);
    // The last line of the index list is selected and its options shown.
    pIndexFields->SetCurSel(pIndexFields->GetCount() - 1);
    ShowOptions();
    UpdateMover();
    NoteChanged();
}

void CSAWClassIndex::OnRemove()
{
    const int nKeyField = CurrentIndexField();
    CSAClassIndexPart *pPart = nKeyField < 0 ? NULL : NewPartOf(short(nKeyField));
    if (pPart == NULL)
        return;
    // The part of the key field removed goes; the others keep their order.
    const CString strName = pPart->GetName();
    // The part is found by key field but removed by its name.
    m_pMover->RemoveSelected();
    m_pNewIndex->m_pParts->RemovePart(strName);
    ShowOptions();
    UpdateMover();
    NoteChanged();
}

void CSAWClassIndex::OnUp()
{
    const int nKeyField = CurrentIndexField();
    CSAClassIndexPart *pPart = nKeyField < 0 ? NULL : NewPartOf(short(nKeyField));
    if (pPart == NULL)
        return;
    // The parts are sent in the order the list shows.
    if (m_pNewIndex->m_pParts->MovePart(pPart->GetName(), -1))
        m_pMover->MoveUp();
    UpdateMover();
    NoteChanged();
}

void CSAWClassIndex::OnDown()
{
    const int nKeyField = CurrentIndexField();
    CSAClassIndexPart *pPart = nKeyField < 0 ? NULL : NewPartOf(short(nKeyField));
    if (pPart == NULL)
        return;
    if (m_pNewIndex->m_pParts->MovePart(pPart->GetName(), 1))
        m_pMover->MoveDown();
    UpdateMover();
    NoteChanged();
}

void CSAWClassIndex::OnOtherFieldChosen()
{
    if (m_pMover != NULL)
        m_pMover->UpdateAddButton();
}

void CSAWClassIndex::OnIndexFieldChosen()
{
    ShowOptions();
    // The buttons that act on the index list change only for the index being made.
    if (m_pMover != NULL && m_pNewIndex != NULL && CurrentIndex() == m_pNewIndex.get())
        m_pMover->UpdateChosenButtons();
}

void CSAWClassIndex::OnOptionClicked()
{
    // Only the index being made takes options; a listed one shows its own.
    if (m_pNewIndex == NULL || CurrentIndex() != m_pNewIndex.get()) {
        ShowOptions();
        return;
    }
    // A checked index box gives option 1, an unchecked one option 2.
    m_pNewIndex->m_nOption = Checked(IDC_INDEX_OPTION) ? 1 : 2;
    const int nKeyField = CurrentIndexField();
    if (CSAClassIndexPart *pPart = nKeyField < 0 ? NULL : NewPartOf(short(nKeyField))) {
        // With neither part box checked, the part keeps its option.
        if (Checked(IDC_PART_OPTION1))
            pPart->m_nOption = 1;
        else if (Checked(IDC_PART_OPTION2))
            pPart->m_nOption = 2;
    }
    NoteChanged();
}

BOOL CSAWClassIndex::IsPending() const
{
    switch (m_nPendingAction) {
    case ACTION_CREATE:
        // A create needs a typed name, the new index as the current one, and at least one part.
        return m_bNameTyped && m_pNewIndex != NULL && CurrentIndex() == m_pNewIndex.get() &&
               m_pNewIndex->m_pParts != NULL && m_pNewIndex->m_pParts->GetCount() > 0;
    case ACTION_DELETE:
        // A delete needs the name of a listed index.
        return FindIndex(m_strIndexName) != NULL;
    default:
        return FALSE;
    }
}

int CSAWClassIndex::SaveGroup()
{
    if (m_nPendingAction == ACTION_CREATE && IsPending()) {
        if (m_pNewIndex->CreateIndex(ClassNumber()) != 0)
            return Def::FAILED;   // shown; what was entered stays for another try
        const CString strName = m_strIndexName;
        m_pNewIndex.reset();
        m_bNameTyped = FALSE;
        m_nPendingAction = ACTION_NONE;
        // After a create the indexes are reloaded and the new name is chosen in the box when it is
        // listed.
        LoadIndexes();
        FillIndexNames(strName);
    } else if (m_nPendingAction == ACTION_DELETE && IsPending()) {
        // IsPending has just found this index by its name, so FindIndex gives an index here.
        if (FindIndex(m_strIndexName)->DeleteIndex(ClassNumber(), m_strIndexName) != 0)
            return Def::FAILED;
        m_nPendingAction = ACTION_NONE;
        m_strIndexName.Empty();
        LoadIndexes();
        FillIndexNames(CString());
    }
    // Runs after every successful save, including one with nothing pending, which also answers
    // SAVED.
    RefreshLists();
    ShowOptions();
    return Def::SAVED;
}

void CSAWClassIndex::PostNcDestroy()
{
    // The mover holds the page's controls, so it goes before the base finishes with the window.
    m_pMover.reset();
    CSAIndexPage::PostNcDestroy();
}
