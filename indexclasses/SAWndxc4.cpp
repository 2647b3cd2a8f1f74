/*
 * Edits the reference values that an index class keeps in its system class 4 extension: a
 * reference number, an optional object list with an order option, and an optional link to another
 * index class through one of this class's key fields. FillControls resets every member, loads the
 * index-class and object-list containers, and then shows the stored values unless the class is
 * new. Each handler keeps the member strings in step with the controls and calls NoteChanged.
 * CheckControls checks the number when the page is left. StoreControls copies the members into
 * def.m_write4, so the members, not the controls, are what gets saved. The key-field combo box is
 * refilled from the first page each time this page becomes active.
 */
#include "indexclasses/SAWndxc4.h"

#include "access/SAMessage.h"
#include "afxctl.h"
#include "afxres.h"
#include "indexclasses/SAIndexClass.h"
#include "indexclasses/SAIndexClassDefinition.h"
#include "indexclasses/SAIndexClassRef.h"
#include "indexclasses/SAIndexSheet.h"
#include "indexclasses/SAKeyFieldChoice.h"
#include "indexclasses/SAWndxc1.h"
#include "library/SAEntity23.h"

#include <cstdlib>

using Def = CSAIndexClassDefinition;

BEGIN_MESSAGE_MAP(CSAWndxc4, CSAIndexPage)
    ON_EN_CHANGE(IDC_NUMBER, OnNumberChanged)
    ON_BN_CLICKED(IDC_ENTITY_REF, OnEntityRefClicked)
    ON_BN_CLICKED(IDC_IN_ORDER, OnInOrderClicked)
    ON_BN_CLICKED(IDC_ANY_ORDER, OnAnyOrderClicked)
    ON_CBN_SELCHANGE(IDC_ENTITY, OnEntityChosen)
    ON_BN_CLICKED(IDC_CLASS_REF, OnClassRefClicked)
    ON_CBN_SELCHANGE(IDC_KEY_FIELD, OnKeyFieldChosen)
    ON_CBN_SELCHANGE(IDC_CLASS, OnClassChosen)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWndxc4, CSAPropertyPage)

CSAWndxc4::CSAWndxc4() : CSAIndexPage(IDD, IDS_TAB, GROUP_FOUR_PAGES, FALSE)
{
}

CSAWndxc4::~CSAWndxc4() = default;

// The cast is unchecked: callers pass only IDs of combo boxes.
CComboBox *CSAWndxc4::Combo(int nID) const
{
    return static_cast<CComboBox *>(GetDlgItem(nID));
}

// IDs without a window are skipped, so a template that lacks one of the labels still works.
void CSAWndxc4::EnableControls(std::initializer_list<int> ids, BOOL bEnable)
{
    for (int nID : ids)
        if (CWnd *pWnd = GetDlgItem(nID))
            pWnd->EnableWindow(bEnable);
}

// The container is replaced before the early return, so m_pUsingClasses always reflects nKeyField.
// The class combo box is only appended to here; callers empty it first. Names come from
// m_pIndexClasses, which FillControls loads, so that load must come first.
void CSAWndxc4::LoadUsingClasses(int nKeyField)
{
    m_pUsingClasses = std::make_unique<CSAIndexClassRefContainer>();
    m_pUsingClasses->RefreshFor(nKeyField);
    CSAIndexSheet *pSheet = GetIndexSheet();
    if (m_pIndexClasses == NULL || pSheet == NULL)
        return;
    // 0 stands for "no edited class" when the sheet holds none.
    const short nEdited = pSheet->m_pIndexClass != NULL ? pSheet->m_pIndexClass->m_nClassNumber : 0;
    CComboBox *pClasses = Combo(IDC_CLASS);
    m_pUsingClasses->ForEachItem([&](const CString &, CSAObject *pUsing) {
        const short nUsing = static_cast<CSAIndexClass *>(pUsing)->m_nClassNumber;
        m_pIndexClasses->ForEachItem([&](const CString &strName, CSAObject *pItem) {
            const short nClass = static_cast<CSAIndexClass *>(pItem)->m_nClassNumber;
            // For example, for a using class numbered 12, only the container entry numbered 12 is
            // added. It is not added if 12 is the edited class or already has a line, so a number
            // reported twice appears once.
            if (nClass != nUsing || nClass == nEdited || CSAKeyFieldChoice::LineOf(pClasses, nClass) >= 0)
                return;
            const int nLine = pClasses->InsertString(-1, strName);
            // The number is kept as item data; OnClassChosen and LineOf read it back.
            pClasses->SetItemData(nLine, DWORD_PTR(nClass));
        });
    });
}

// Uses the first CSAWndxc1 page whose window exists, in page order. If that page's m_chosen is
// empty, the result is empty, with no fallback to the stored entries.
std::vector<short> CSAWndxc4::ChosenKeyFields() const
{
    std::vector<short> numbers;
    CSAIndexSheet *pSheet = GetIndexSheet();
    if (pSheet == NULL)
        return numbers;
    for (int i = 0; i < pSheet->GetPageCount(); ++i) {
        auto *pFirst = dynamic_cast<CSAWndxc1 *>(pSheet->GetPage(i));
        // A page without a window has never been shown, so its m_chosen holds no user choice yet.
        if (pFirst != NULL && pFirst->GetSafeHwnd() != NULL) {
            for (const Def::Entry &entry : pFirst->m_chosen)
                numbers.push_back(entry.nKeyField);
            return numbers;
        }
    }
    // The first page has not been shown: the key fields are those the class was read with.
    for (const Def::Entry &entry : pSheet->m_def.m_entries)
        numbers.push_back(entry.nKeyField);
    return numbers;
}

// Both forms are cleared together, so StoreControls sends no stale class whether it writes the
// create form or the update form.
void CSAWndxc4::ForgetClass()
{
    m_strClassNumber.Empty();
    m_nClassNumber = 0;
}

void CSAWndxc4::FillKeyFields()
{
    CSAIndexSheet *pSheet = GetIndexSheet();
    CComboBox *pKeyFields = Combo(IDC_KEY_FIELD);
    // The box is emptied before the null checks, so a missing sheet or key-field set leaves it
    // empty.
    pKeyFields->ResetContent();
    if (pSheet == NULL || pSheet->m_pKeyFields == NULL)
        return;
    for (short nNumber : ChosenKeyFields()) {
        const CString strName = CSAKeyFieldChoice::KeyFieldName(pSheet, nNumber);
        // A key field without a name is not offered; if the page held it, LineOf fails below and
        // it is forgotten.
        if (strName.IsEmpty())
            continue;
        const int nLine = pKeyFields->InsertString(-1, strName);
        pKeyFields->SetItemData(nLine, DWORD_PTR(nNumber));
    }
    if (m_strKeyFieldNumber.IsEmpty())
        return;
    // m_strKeyFieldNumber comes from Def::NumberText and is parsed back here with atoi.
    const int nLine = CSAKeyFieldChoice::LineOf(pKeyFields, short(atoi(m_strKeyFieldNumber.GetString())));
    // SetCurSel(-1) clears the selection when the held key field is no longer offered.
    pKeyFields->SetCurSel(nLine);
    if (nLine < 0) {
        // The class no longer has the key field: neither it nor an index class found through
        // it is kept.
        m_strKeyFieldName.Empty();
        m_strKeyFieldNumber.Empty();
        ForgetClass();
        Combo(IDC_CLASS)->ResetContent();
        EnableControls({IDC_CLASS_LABEL, IDC_CLASS}, FALSE);
    }
}

void CSAWndxc4::ShowOption(int nID)
{
    // The two options are not neighbours in number (the object-list combo box lies between).
    CheckDlgButton(IDC_IN_ORDER, nID == IDC_IN_ORDER ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ANY_ORDER, nID == IDC_ANY_ORDER ? BST_CHECKED : BST_UNCHECKED);
}

// If the container has no list of the shown name, the name itself stays as the identifier; no
// selection leaves it empty.
void CSAWndxc4::TakeShownEntity()
{
    m_strEntityIdentifier.Empty();
    CComboBox *pEntities = Combo(IDC_ENTITY);
    const int nLine = pEntities->GetCurSel();
    if (nLine < 0)
        return;
    CString strName;
    pEntities->GetLBText(nLine, strName);
    m_strEntityIdentifier = strName;
    if (m_pEntities23 != NULL)
        if (auto *pEntity = dynamic_cast<CSAEntity23 *>(m_pEntities23->FindByName(strName)))
            m_strEntityIdentifier = pEntity->m_strIdentifier;
}

// Everything is cleared first, so a refill for another class starts from defaults rather than from
// the previous class's values.
void CSAWndxc4::FillControls()
{
    CSAIndexSheet *pSheet = GetIndexSheet();
    m_strClassNumber.Empty();
    m_strKeyFieldNumber.Empty();
    m_strRefFlag.Empty();
    m_strEntityChoice.Empty();
    m_strNumberText.Empty();
    m_strKeyFieldName.Empty();
    m_strEntityIdentifier.Empty();
    m_nClassNumber = 0;
    m_bNumberEdited = FALSE;
    m_pIndexClasses.reset();
    m_pEntities23.reset();
    m_pUsingClasses.reset();

    // These are the defaults for a new class: object list used, in order. A stored class overrides
    // them below.
    CheckDlgButton(IDC_ENTITY_REF, BST_CHECKED);
    ShowOption(IDC_IN_ORDER);
    m_strEntityChoice = "1";
    // The five-digit limit and the spin range do not bound typed text: "0" or "99999" fit, so
    // CheckControls still checks the number.
    static_cast<CEdit *>(GetDlgItem(IDC_NUMBER))->SetLimitText(NUMBER_DIGITS);
    if (auto *pSpin = static_cast<CSpinButtonCtrl *>(GetDlgItem(IDC_SPIN)))
        pSpin->SetRange32(NUMBER_MIN, NUMBER_MAX);

    m_pIndexClasses = std::make_unique<CSAIndexClassContainer>();
    m_pIndexClasses->Load();
    m_pIndexClasses->RemoveReserved();
    m_pEntities23 = std::make_unique<CSAEntity23Container>();
    // RemoveReserved runs only after a load that returned 0.
    if (m_pEntities23->Load() == 0)
        m_pEntities23->RemoveReserved();
    m_pEntities23->FillComboBox(Combo(IDC_ENTITY));
    // Filled before the stored values are read, so LineOf can find the stored key field among the
    // lines.
    FillKeyFields();

    const int nMode = pSheet->m_nEditMode;
    // The SetDlgItemText below raises EN_CHANGE, so OnNumberChanged records "1" as the number to
    // store.
    if (nMode != Def::MODE_EXISTING) {
        Combo(IDC_ENTITY)->SetCurSel(0);
        TakeShownEntity();
        SetDlgItemText(IDC_NUMBER, "1");
    }
    const std::vector<CString> &ext4 = pSheet->m_def.m_ext4;
    // Stored values are shown only when the extension list has exactly EXT4_COUNT values. A mode
    // that is neither new nor existing gets the defaults above and then these values.
    if (nMode != Def::MODE_NEW && ext4.size() == size_t(Def::EXT4_COUNT)) {
        const CString &strChoice = ext4[POS_ENTITY_CHOICE];
        const CString &strEntity = ext4[POS_ENTITY];
        const CString &strKeyField = ext4[POS_KEY_FIELD];
        const CString &strClass = ext4[POS_CLASS];
        m_strEntityChoice = strChoice;
        // The stored identifier is kept even when no list with it is found, so an unchanged page
        // saves it back as it was.
        m_strEntityIdentifier = strEntity;
        m_strRefFlag = ext4[POS_REF_FLAG];
        // The object-list box shows what the class has: checked with its option when value 8
        // is given (anything but "1" counts as "2"), unchecked when it is not.
        CheckDlgButton(IDC_ENTITY_REF, strChoice.IsEmpty() ? BST_UNCHECKED : BST_CHECKED);
        ShowOption(strChoice.IsEmpty() ? 0 : strChoice == "1" ? IDC_IN_ORDER : IDC_ANY_ORDER);
        CComboBox *pEntities = Combo(IDC_ENTITY);
        // The selection is cleared first, so an unknown identifier shows no list.
        pEntities->SetCurSel(-1);
        if (!strEntity.IsEmpty())
            if (CSAEntity23 *pEntity = m_pEntities23->FindByIdentifier(strEntity))
                pEntities->SetCurSel(pEntities->FindStringExact(-1, pEntity->GetName()));
        SetDlgItemText(IDC_NUMBER, ext4[POS_NUMBER]);
        CheckDlgButton(IDC_CLASS_REF, m_strRefFlag.IsEmpty() ? BST_UNCHECKED : BST_CHECKED);
        if (!strKeyField.IsEmpty()) {
            const short nKeyField = short(atoi(strKeyField.GetString()));
            // The stored text stands as the name until a line is found. For example, stored "5"
            // with no line for 5 still loads the classes for 5 and enables the class combo box.
            m_strKeyFieldName = strKeyField;
            m_strKeyFieldNumber = Def::NumberText(nKeyField);
            CComboBox *pKeyFields = Combo(IDC_KEY_FIELD);
            const int nLine = CSAKeyFieldChoice::LineOf(pKeyFields, nKeyField);
            pKeyFields->SetCurSel(nLine);
            if (nLine >= 0)
                pKeyFields->GetLBText(nLine, m_strKeyFieldName);
            LoadUsingClasses(nKeyField);
        }
        if (!strClass.IsEmpty()) {
            const short nClass = short(atoi(strClass.GetString()));
            CComboBox *pClasses = Combo(IDC_CLASS);
            // A stored class that is not among the offered lines leaves both forms at their
            // cleared values, so none is saved.
            const int nLine = CSAKeyFieldChoice::LineOf(pClasses, nClass);
            pClasses->SetCurSel(nLine);
            if (nLine >= 0) {
                m_strClassNumber = Def::NumberText(nClass);
                m_nClassNumber = nClass;
            }
        }
    }
    const BOOL bClassRef = IsDlgButtonChecked(IDC_CLASS_REF) == BST_CHECKED;
    EnableControls({IDC_KEY_FIELD_LABEL, IDC_KEY_FIELD}, bClassRef);
    // The class combo box also needs a key field, since its lines are found through one.
    EnableControls({IDC_CLASS_LABEL, IDC_CLASS}, bClassRef && !m_strKeyFieldName.IsEmpty());
    const BOOL bEntityRef = IsDlgButtonChecked(IDC_ENTITY_REF) == BST_CHECKED;
    EnableControls({IDC_IN_ORDER, IDC_ANY_ORDER, IDC_ENTITY_LABEL, IDC_ENTITY}, bEntityRef);
}

BOOL CSAWndxc4::OnSetActive()
{
    // The key fields may have changed on the first page since the page was last shown.
    if (GetIndexSheet() != NULL && !GetIndexSheet()->m_bLoadFailed)
        FillKeyFields();
    return CSAIndexPage::OnSetActive();
}

BOOL CSAWndxc4::OnKillActive()
{
    // The number is checked where it is typed as well, so that the page stays shown with the
    // cursor in it.
    if (!CheckControls())
        return FALSE;
    return CSAIndexPage::OnKillActive();
}

void CSAWndxc4::OnNumberChanged()
{
    // Showing the number read counts as a change too: a class whose page was shown is saved
    // with the values it shows.
    m_bNumberEdited = TRUE;
    GetDlgItemText(IDC_NUMBER, m_strNumberText);
    NoteChanged();
}

// When checked, in-order is chosen unless any-order already is. When unchecked, the combo
// selection stays, so checking again takes it back through TakeShownEntity.
void CSAWndxc4::OnEntityRefClicked()
{
    const BOOL bChecked = IsDlgButtonChecked(IDC_ENTITY_REF) == BST_CHECKED;
    EnableControls({IDC_IN_ORDER, IDC_ANY_ORDER, IDC_ENTITY_LABEL, IDC_ENTITY}, bChecked);
    if (bChecked) {
        // The option and the object list shown are the ones chosen.
        if (IsDlgButtonChecked(IDC_ANY_ORDER) != BST_CHECKED)
            ShowOption(IDC_IN_ORDER);
        m_strEntityChoice = IsDlgButtonChecked(IDC_ANY_ORDER) == BST_CHECKED ? "2" : "1";
        TakeShownEntity();
    } else {
        m_strEntityChoice.Empty();
        m_strEntityIdentifier.Empty();
    }
    NoteChanged();
}

// Option clicks arrive only while the object-list box is checked, because unchecking it disables
// both options.
void CSAWndxc4::OnInOrderClicked()
{
    m_strEntityChoice = "1";
    NoteChanged();
}

void CSAWndxc4::OnAnyOrderClicked()
{
    m_strEntityChoice = "2";
    NoteChanged();
}

void CSAWndxc4::OnEntityChosen()
{
    TakeShownEntity();
    NoteChanged();
}

void CSAWndxc4::OnClassRefClicked()
{
    const BOOL bChecked = IsDlgButtonChecked(IDC_CLASS_REF) == BST_CHECKED;
    if (bChecked) {
        m_strRefFlag = "1";
        EnableControls({IDC_KEY_FIELD_LABEL, IDC_KEY_FIELD}, TRUE);
        // After an uncheck and recheck, the key field is empty, so the class combo box stays
        // disabled until a key field is chosen.
        EnableControls({IDC_CLASS_LABEL, IDC_CLASS}, !m_strKeyFieldName.IsEmpty());
    } else {
        EnableControls({IDC_KEY_FIELD_LABEL, IDC_KEY_FIELD, IDC_CLASS_LABEL, IDC_CLASS}, FALSE);
        m_strRefFlag.Empty();
        m_strKeyFieldName.Empty();
        m_strKeyFieldNumber.Empty();
        ForgetClass();
        Combo(IDC_KEY_FIELD)->SetCurSel(-1);
        Combo(IDC_CLASS)->ResetContent();
    }
    // Checking or unchecking the box is an edit: without it an existing class would keep a
    // reference its user removed.
    NoteChanged();
}

void CSAWndxc4::OnKeyFieldChosen()
{
    CComboBox *pKeyFields = Combo(IDC_KEY_FIELD);
    const int nLine = pKeyFields->GetCurSel();
    // Cleared before the selection is read, so choosing no line leaves neither a class nor a key
    // field.
    Combo(IDC_CLASS)->ResetContent();
    // An index class found through another key field is not one that contains this one.
    ForgetClass();
    m_strKeyFieldName.Empty();
    m_strKeyFieldNumber.Empty();
    if (nLine >= 0) {
        pKeyFields->GetLBText(nLine, m_strKeyFieldName);
        // The number comes from the item data set by FillKeyFields, not from the shown text.
        const short nKeyField = short(pKeyFields->GetItemData(nLine));
        m_strKeyFieldNumber = Def::NumberText(nKeyField);
        LoadUsingClasses(nKeyField);
        EnableControls({IDC_CLASS_LABEL, IDC_CLASS}, TRUE);
    }
    NoteChanged();
    // The index class is chosen next: OK waits for it (or for another page's edit).
    CSAIndexSheet *pSheet = GetIndexSheet();
    // NoteChanged may have enabled OK; it is disabled again while the sheet reports this page
    // group ready.
    if (pSheet != NULL && pSheet->IsGroupReady(GROUP_FOUR_PAGES))
        if (CWnd *pOK = pSheet->GetDlgItem(IDOK))
            pOK->EnableWindow(FALSE);
}

void CSAWndxc4::OnClassChosen()
{
    CComboBox *pClasses = Combo(IDC_CLASS);
    const int nLine = pClasses->GetCurSel();
    ForgetClass();
    if (nLine >= 0) {
        m_nClassNumber = short(pClasses->GetItemData(nLine));
        m_strClassNumber = Def::NumberText(short(m_nClassNumber));
    }
    NoteChanged();
}

// For example, " 42 " passes once trimmed, "+7" passes, and "12a" fails at 'a'. "0" and
// "9999999999" fail the range check.
BOOL CSAWndxc4::CheckControls()
{
    CString strNumber;
    GetDlgItemText(IDC_NUMBER, strNumber);
    strNumber.Trim();
    if (strNumber.IsEmpty())
        return TRUE;   // a new class takes 1; a stored class keeps its number
    char *pEnd = NULL;
    const long nNumber = strtol(strNumber.GetString(), &pEnd, 10);
    if (pEnd != NULL && *pEnd == '\0' && nNumber >= NUMBER_MIN && nNumber <= NUMBER_MAX)
        return TRUE;
    CSAMessage msg;
    msg.SetStyle(MB_ICONSTOP);
    // On failure the message is shown, this page is made active, and the cursor is put in the
    // number field.
    msg.ShowId(MSG_BAD_VALUE);
    if (CSAIndexSheet *pSheet = GetIndexSheet())
        pSheet->SetActivePage(this);
    GotoDlgCtrl(GetDlgItem(IDC_NUMBER));
    return FALSE;
}

void CSAWndxc4::StoreControls(Def &def)
{
    // Without an edit, m_strNumberText stays empty from FillControls, and the number position is
    // left without a value.
    if (m_bNumberEdited)
        GetDlgItemText(IDC_NUMBER, m_strNumberText);
    auto &values = def.m_write4;
    values[POS_NUMBER].reset();
    if (!m_strNumberText.IsEmpty())
        values[POS_NUMBER] = m_strNumberText;
    values[POS_ENTITY_CHOICE] = m_strEntityChoice;
    values[POS_ENTITY] = m_strEntityIdentifier;
    values[POS_REF_FLAG] = m_strRefFlag;
    values[POS_KEY_FIELD] = m_strKeyFieldNumber;
    // A create sends the class number as a number (0 for none), an update as it was chosen.
    const CSAIndexSheet *pSheet = GetIndexSheet();
    // For example, a new class with no class chosen sends NumberText(0), while an update with none
    // sends an empty string.
    const bool bCreate = pSheet != NULL && pSheet->m_nEditMode != Def::MODE_EXISTING && !def.m_bCreated;
    values[POS_CLASS] = bCreate ? Def::NumberText(short(m_nClassNumber)) : m_strClassNumber;
}

void CSAWndxc4::PostNcDestroy()
{
    // The containers are released once the window is gone, before the base class's handling.
    m_pEntities23.reset();
    m_pIndexClasses.reset();
    m_pUsingClasses.reset();
    CSAIndexPage::PostNcDestroy();
}
