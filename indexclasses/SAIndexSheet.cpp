/*
 * Runs the index-class property sheet. It finds the class's number, loads the access-list,
 * key-field and language lists, reads the class into its definition, and removes the existing-only
 * pages for a new class or a copy. Pages report edits through their change flags, and from these
 * alone the sheet decides whether each page group is ready, enables OK and writes the defining
 * pages' hint of what is still missing. A save stores and checks the defining pages and runs the
 * definition's create, full update or rename; each pending page-1 or class-index page then saves
 * itself.
 */
#include "indexclasses/SAIndexSheet.h"

#include "access/SAMessage.h"
#include "access/SASession.h"
#include "afxres.h"
#include "afxsvc.h"
#include "indexclasses/SAIndexClass.h"
#include "indexclasses/SAKeyField.h"
#include "library/SAAccessList.h"
#include "library/SALanguage.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSAIndexSheet, CSAPropertySheet)

namespace {

using Def = CSAIndexClassDefinition;

} // namespace

CSAIndexSheet::CSAIndexSheet(LPCTSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
    : CSAPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
}

CSAIndexSheet::~CSAIndexSheet() = default;

void CSAIndexSheet::AddIndexPage(CSAIndexPage *pPage)
{
    // The sheet keeps its own list because a page removed from the sheet stays in it; PagesOf
    // skips the pages in m_removed.
    m_indexPages.push_back(pPage);
    AddPage(pPage);
}

std::vector<CSAIndexPage *> CSAIndexSheet::PagesOf(CSAIndexPage::Group group) const
{
    std::vector<CSAIndexPage *> pages;
    for (CSAIndexPage *pPage : m_indexPages)
        if (pPage->GetGroup() == group && std::find(m_removed.begin(), m_removed.end(), pPage) == m_removed.end())
            pages.push_back(pPage);
    return pages;
}

bool CSAIndexSheet::FindNumberByName()
{
    CWaitCursor wait;
    const CString strName = m_pIndexClass->GetName();
    // A reserved name is never looked up and counts as not found.
    const int nNumber = SAIsReservedName(strName) ? -1 : Def::FindNumber(strName);
    if (nNumber < 0) {
        // The session library reports that there is no such class.
        CSASession session;
        // The not-found message depends on the probe answering at all; a NULL answer shows nothing
        // here.
        QV3_RESULT *pReply = session.ProbeIndexClass(CSAIndexClass::NUMBER_NOT_READ);
        if (pReply != NULL) {
            session.FreeResult(pReply);
            CSAObject::ShowNotFound();
        }
        return false;
    }
    m_pIndexClass->m_nClassNumber = static_cast<short>(nNumber);
    return true;
}

void CSAIndexSheet::LoadLists()
{
    m_pAccessLists = std::make_unique<CSAAccessListContainer>();
    m_pAccessLists->Load();
    m_pAccessLists->RemoveReserved();
    m_pKeyFields = std::make_unique<CSAKeyFieldContainer>();
    m_pKeyFields->Load();
    m_pKeyFields->RemoveReserved();
    m_pLanguages = std::make_unique<CSALanguageContainer>();
    m_pLanguages->Load(0);
    m_pLanguages->RemoveReserved();
    // The per-language texts are read only for an existing class or a copy, since a new class has
    // number 0.
    if (m_nEditMode != Def::MODE_NEW) {
        m_pLanguageTexts = std::make_unique<CSALanguageTextContainer>();
        m_pLanguageTexts->RefreshFor(m_pIndexClass->m_nClassNumber);
        m_pLanguageTexts->RemoveReserved();
    }
}

BOOL CSAIndexSheet::OnInitDialog()
{
    // A class known only by its name gets its number first. When no number is found, the sheet
    // closes before it is shown, and its pages skip their setup.
    if (!m_pIndexClass->HasNumber() && !m_pIndexClass->IsNew() && !FindNumberByName()) {
        m_bLoadFailed = TRUE;
        return EndBeforeShown();
    }
    m_bLoadFailed = FALSE;
    m_nHelpContext = HELP_CONTEXT;
    {
        CWaitCursor wait;
        // A copy is tested before new, so an object marked as both is edited as a copy.
        m_nEditMode = m_pIndexClass->IsCopy() ? Def::MODE_COPY
                      : m_pIndexClass->IsNew() ? Def::MODE_NEW
                                               : Def::MODE_EXISTING;
        if (m_nEditMode == Def::MODE_NEW)
            m_pIndexClass->m_nClassNumber = 0;
        m_nSaveMode = SAVE_NONE;
        m_removed.clear();
        for (CSAIndexPage *pPage : m_indexPages)
            pPage->ClearChanges();
        // Everything from an earlier opening is reset: the save mode, the removed pages, the
        // change flags and the definition.
        m_def = Def();
        m_def.m_nMode = static_cast<Def::Mode>(m_nEditMode);
        LoadLists();
        m_def.TakeLanguages(*m_pLanguages);
        // The system definitions are read before ReadClass, because the class's extension items
        // are searched and read through the attribute numbers these definitions give.
        m_def.ReadSystemDefinitions();
        if (m_nEditMode != Def::MODE_NEW)
            m_def.ReadClass(m_pIndexClass->m_nClassNumber);
        // A copy starts with no name, and GetCreateKind accepts it only after the name has been
        // edited.
        if (m_nEditMode == Def::MODE_COPY)
            m_def.m_strName.Empty();
    }
    // The base creates the first page, whose OnInitDialog fills its controls from m_def, so all
    // reading must be finished by this point.
    CSAPropertySheet::OnInitDialog();
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    if (m_nEditMode != Def::MODE_EXISTING) {
        // A new class or a copy is defined on the first pages alone.
        for (auto it = m_indexPages.rbegin(); it != m_indexPages.rend(); ++it)
            if ((*it)->IsExistingOnly()) {
                RemovePage(*it);
                m_removed.push_back(*it);
            }
    }
    SetCaption();
    UpdateOK();
    return TRUE;
}

void CSAIndexSheet::SetCaption()
{
    const CString strName = m_nEditMode != Def::MODE_EXISTING ? LoadResString(IDS_NEW_CAPTION) : m_pIndexClass->GetName();
    CString strTitle;
    strTitle.FormatMessage(LoadResString(SA_IDS_OBJECT_CAPTION), strName.GetString());
    SetTitle(strTitle);
}

void CSAIndexSheet::NotePageInitialised(CSAIndexPage *pPage)
{
    // The group of the page opened last sets m_nSaveMode; a GROUP_NONE page leaves it unchanged.
    switch (pPage->GetGroup()) {
    case CSAIndexPage::GROUP_FOUR_PAGES: m_nSaveMode = SAVE_FOUR_PAGES; break;
    case CSAIndexPage::GROUP_PAGE1: m_nSaveMode = SAVE_PAGE1; break;
    case CSAIndexPage::GROUP_CLASS_INDEX: m_nSaveMode = SAVE_CLASS_INDEX; break;
    case CSAIndexPage::GROUP_NONE: break;
    }
}

CSAIndexSheet::CreateKind CSAIndexSheet::GetCreateKind() const
{
    // A refusal from the server holds back only an existing class; a new class or a copy is judged
    // by its pages.
    if (!m_def.m_bMayChange && m_nEditMode == Def::MODE_EXISTING)
        return CREATE_NONE;
    const std::vector<CSAIndexPage *> pages = PagesOf(CSAIndexPage::GROUP_FOUR_PAGES);
    const bool bNameChanged = std::any_of(pages.begin(), pages.end(), [](CSAIndexPage *p) { return p->m_bNameChanged; });
    const bool bChanged = std::any_of(pages.begin(), pages.end(), [](CSAIndexPage *p) { return p->m_bChanged; });
    auto opened = [](CSAIndexPage *p) { return p->GetSafeHwnd() != NULL; };
    switch (m_nEditMode) {
    case Def::MODE_COPY:
        // A copy is confirmed once its name was given and every defining page was seen.
        return bNameChanged && std::all_of(pages.begin(), pages.end(), opened) ? CREATE_CLASS : CREATE_NONE;
    case Def::MODE_NEW:
        for (CSAIndexPage *pPage : pages) {
            if (pPage->IsRequiredForNew() && !opened(pPage))
                return CREATE_NONE;
            if (opened(pPage) && !pPage->IsComplete())
                return CREATE_NONE;
        }
        // A new class can be created when each required page was opened and each opened page is
        // complete. With no defining page at all, nothing is created.
        return pages.empty() ? CREATE_NONE : CREATE_CLASS;
    default:
        // For an existing class, any edit other than the name asks for the full update, which also
        // sends the name; a name-only edit is a rename. For example, a name edited on one page and
        // a flag on another give UPDATE_FULL.
        return bChanged ? UPDATE_FULL : bNameChanged ? UPDATE_NAME : CREATE_NONE;
    }
}

BOOL CSAIndexSheet::IsGroupReady(CSAIndexPage::Group group) const
{
    if (group == CSAIndexPage::GROUP_FOUR_PAGES)
        return GetCreateKind() != CREATE_NONE;
    if (group == CSAIndexPage::GROUP_NONE)
        return FALSE;
    // A page-1 or class-index group is ready when one of its opened pages has something pending;
    // an unopened page never counts.
    for (CSAIndexPage *pPage : PagesOf(group))
        if (pPage->GetSafeHwnd() != NULL && pPage->IsPending())
            return TRUE;
    return FALSE;
}

BOOL CSAIndexSheet::IsGroupOpened(CSAIndexPage::Group group) const
{
    const std::vector<CSAIndexPage *> pages = PagesOf(group);
    return std::any_of(pages.begin(), pages.end(), [](CSAIndexPage *p) { return p->GetSafeHwnd() != NULL; });
}

void CSAIndexSheet::NoteGroupChanged(CSAIndexPage::Group group)
{
    // Only opened pages are marked, since IsGroupReady ignores the others.
    for (CSAIndexPage *pPage : PagesOf(group))
        if (pPage->GetSafeHwnd() != NULL)
            pPage->m_bChanged = TRUE;
    UpdateOK();
}

BOOL CSAIndexSheet::IsAnyGroupReady() const
{
    return IsGroupReady(CSAIndexPage::GROUP_FOUR_PAGES) || IsGroupReady(CSAIndexPage::GROUP_PAGE1) ||
           IsGroupReady(CSAIndexPage::GROUP_CLASS_INDEX);
}

void CSAIndexSheet::UpdateOK()
{
    if (CWnd *pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(IsAnyGroupReady());
    // The defining pages say what keeps OK disabled.
    const CString strMissing = MissingText();
    // Every opened defining page gets the same hint, which is empty when nothing is listed as
    // missing.
    for (CSAIndexPage *pPage : PagesOf(CSAIndexPage::GROUP_FOUR_PAGES))
        if (pPage->GetSafeHwnd() != NULL)
            if (CWnd *pHint = pPage->GetDlgItem(CSAIndexPage::IDC_READY_HINT))
                pHint->SetWindowText(strMissing);
}

CString CSAIndexSheet::MissingText() const
{
    std::vector<CString> missing;
    // An existing class lists at most the need for an edit, and lists nothing when it may not
    // change.
    if (m_nEditMode == Def::MODE_EXISTING) {
        // A class that may not change has said why while the sheet opened.
        if (m_def.m_bMayChange && !IsAnyGroupReady())
            missing.push_back(LoadResString(IDS_NEEDS_CHANGE));
        return StillNeededText(missing);
    }
    if (GetCreateKind() != CREATE_NONE)
        return CString();
    const std::vector<CSAIndexPage *> pages = PagesOf(CSAIndexPage::GROUP_FOUR_PAGES);
    if (m_nEditMode == Def::MODE_COPY &&
        !std::any_of(pages.begin(), pages.end(), [](CSAIndexPage *p) { return p->m_bNameChanged; }))
        missing.push_back(LoadResString(IDS_NEEDS_NAME));
    for (CSAIndexPage *pPage : pages) {
        // A copy needs every defining page opened, while a new class needs only its required
        // pages; only a new class asks its opened pages what they still lack.
        const bool bNeeded = m_nEditMode == Def::MODE_COPY || pPage->IsRequiredForNew();
        if (pPage->GetSafeHwnd() == NULL) {
            if (bNeeded) {
                CString strPage;
                strPage.FormatMessage(LoadResString(IDS_NEEDS_PAGE), pPage->GetTabText().GetString());
                missing.push_back(strPage);
            }
        } else if (m_nEditMode == Def::MODE_NEW) {
            pPage->AddMissing(missing);
        }
    }
    return StillNeededText(missing);
}

CString CSAIndexSheet::StillNeededText(const std::vector<CString> &missing)
{
    if (missing.empty())
        return CString();
    CString strList;
    // Items A and B are joined as "A, B" and then placed into the still-needed message.
    for (const CString &strItem : missing)
        strList += (strList.IsEmpty() ? "" : ", ") + strItem;
    CString strText;
    strText.FormatMessage(LoadResString(IDS_STILL_NEEDED), strList.GetString());
    return strText;
}

void CSAIndexSheet::TakeSavedClass(const CString &strName)
{
    // The list object stops being new or a copy, and it takes the number and name that the
    // definition now holds.
    m_pIndexClass->SetNew(0);
    m_pIndexClass->SetCopy(0);
    m_pIndexClass->m_nClassNumber = m_def.m_nClassNumber;
    m_pIndexClass->SetName(strName);
    m_pIndexClass->SetNumber(0);
}

BOOL CSAIndexSheet::SaveFourPages()
{
    // The kind is taken from the change flags before the controls are stored, so storing cannot
    // change which path runs.
    const CreateKind kind = GetCreateKind();
    const std::vector<CSAIndexPage *> pages = PagesOf(CSAIndexPage::GROUP_FOUR_PAGES);
    // All opened pages store their controls first; the first page whose check fails stops the save
    // before anything is sent.
    for (CSAIndexPage *pPage : pages)
        if (pPage->GetSafeHwnd() != NULL)
            pPage->StoreControls(m_def);
    for (CSAIndexPage *pPage : pages)
        if (pPage->GetSafeHwnd() != NULL && !pPage->CheckControls())
            return FALSE;
    // The name is checked here as well, so that a blank name is reported on the page that holds
    // it, with the focus on its control, before any call is made.
    if (!m_def.HasName()) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.ShowId(Def::MSG_NAME_EMPTY);
        for (CSAIndexPage *pPage : pages)
            if (pPage->GetSafeHwnd() != NULL && pPage->GetNameControl() != NULL) {
                SetActivePage(pPage);
                pPage->GotoDlgCtrl(pPage->GetNameControl());
                break;
            }
        return FALSE;
    }
    // Kept so that a create made during this save reaches the list object even if a later step of
    // the same save fails.
    const bool bWasCreated = m_def.m_bCreated;
    int nSaved = Def::SAVED;
    switch (kind) {
    case CREATE_CLASS: nSaved = m_def.SaveNew(); break;
    case UPDATE_FULL: nSaved = m_def.SaveChanges(); break;
    case UPDATE_NAME: nSaved = m_def.SaveName(); break;
    case CREATE_NONE: return TRUE;
    }
    if (m_def.m_bCreated && !bWasCreated) {
        // The class is on the server from here on, whatever the rest of the save gave.
        TakeSavedClass(m_def.SavedName());
    }
    // The definition does not show this result itself, so the sheet shows the message.
    if (nSaved == Def::RESULT_NO_NUMBER) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.ShowId(Def::MSG_NO_NEW_NUMBER);
    }
    if (nSaved != Def::SAVED)
        return FALSE;
    TakeSavedClass(m_def.SavedName());
    // What is saved is what the class now has: further edits count from here.
    m_nEditMode = Def::MODE_EXISTING;
    m_def.m_nMode = Def::MODE_EXISTING;
    m_def.m_own.strName = m_def.SavedName();
    for (CSAIndexPage *pPage : pages)
        pPage->ClearChanges();
    return TRUE;
}

BOOL CSAIndexSheet::Save()
{
    // The defining pages save first, and a failure there stops the save before the other groups
    // run.
    if (IsGroupReady(CSAIndexPage::GROUP_FOUR_PAGES) && !SaveFourPages())
        return FALSE;
    for (CSAIndexPage::Group group : {CSAIndexPage::GROUP_PAGE1, CSAIndexPage::GROUP_CLASS_INDEX}) {
        for (CSAIndexPage *pPage : PagesOf(group)) {
            if (pPage->GetSafeHwnd() == NULL || !pPage->IsPending())
                continue;
            // Pages saved before a failure have already been cleared, so a retry saves only what
            // is still pending.
            if (pPage->SaveGroup() != Def::SAVED)
                return FALSE;   // shown; the sheet stays open
            pPage->ClearChanges();
        }
    }
    UpdateOK();
    return TRUE;
}

void CSAIndexSheet::PostNcDestroy()
{
    // The lists are released once the window is gone; OnInitDialog creates them again the next
    // time the sheet opens.
    m_pAccessLists.reset();
    m_pKeyFields.reset();
    m_pLanguages.reset();
    m_pLanguageTexts.reset();
    CSAPropertySheet::PostNcDestroy();
}
