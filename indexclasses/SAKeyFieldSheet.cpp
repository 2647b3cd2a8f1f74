/*
 * Runs the key-field sheet from opening to save. OnInitDialog first turns a key field known only
 * by name into its number. It then resets the definition and has it read the languages and, for an
 * existing key field or a copy, its record; if either step fails, the sheet ends before it is
 * shown. SaveKeyField stores both pages into the definition, refuses a blank name, and runs
 * SaveChanges or SaveNew according to m_bNewItem. The edited item gets the new number as soon as a
 * create succeeds, and m_bNewItem stays set, so the next OK after a failed update runs SaveNew
 * again and goes on with the updates.
 */
#include "indexclasses/SAKeyFieldSheet.h"

#include "access/SAMessage.h"
#include "access/SASession.h"
#include "afxframe.h"
#include "afxres.h"
#include "afxsvc.h"
#include "indexclasses/SAKeyField.h"

IMPLEMENT_DYNAMIC(CSAKeyFieldSheet, CSAPropertySheet)

CSAKeyFieldSheet::CSAKeyFieldSheet(LPCTSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
    : CSAPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
    AddPage(&m_page1);
    AddPage(&m_page2);
}

BOOL CSAKeyFieldSheet::OnInitDialog()
{
    // Only an existing key field that has a name but no number yet is looked up; a new one has no
    // number to find.
    if (m_pKeyField->m_nKeyFieldNumber == CSAKeyField::NUMBER_NOT_READ && !m_pKeyField->IsNew()) {
        CWaitCursor wait;
        const int nNumber = CSAKeyFieldDefinition::FindKeyFieldNumber(m_pKeyField->GetName());
        if (nNumber < 0) {
            // The session library says that there is no such key field.
            CSASession session;
            // The not-found message is shown only when this query gives a reply; the sheet ends
            // either way.
            QV3_RESULT *pReply = session.QueryKeyField(NUMBER_MISSING);
            if (pReply != NULL) {
                session.FreeResult(pReply);
                CSAObject::ShowNotFound();
            }
            return EndAtOnce();
        }
        m_pKeyField->m_nKeyFieldNumber = static_cast<unsigned short>(nNumber);
    }
    // Cleared on each open; only EndAtOnce sets it.
    m_bEnded = 0;
    m_nHelpContext = HELP_CONTEXT;
    {
        CWaitCursor wait;
        // A fresh definition on each open, so m_bCreated, names and limits from an earlier key
        // field never carry over.
        m_definition = CSAKeyFieldDefinition();
        m_bNewItem = m_pKeyField->IsNew();
        m_page1.m_bNew = m_page2.m_bNew = m_bNewItem;
        m_definition.ReadLanguages();
        m_page1.m_strNameText.Empty();
        m_strOrigName.Empty();
        // A copy reads its source's record under its source's number, but its name is emptied for
        // the user to give. Its usage is not read (ReadKeyField(false)), so m_bInUse stays false
        // and its name stays open.
        if (!m_pKeyField->IsNew() || m_pKeyField->IsCopy()) {
            if (m_pKeyField->IsCopy()) {
                m_pKeyField->SetName(CString());
            } else {
                m_strOrigName = m_pKeyField->GetName();
                m_definition.m_strName = m_pKeyField->GetName();
                m_page1.m_strNameText = m_pKeyField->GetName();
            }
            m_definition.m_nNumber = m_pKeyField->m_nKeyFieldNumber;
            // A key field that cannot be read (another program deleted it) has shown its
            // message; the sheet opens nothing.
            if (m_definition.ReadKeyField(!m_pKeyField->IsCopy()) != 0)
                return EndAtOnce();
        }
    }
    CSAPropertySheet::OnInitDialog();
    // Adds the caption's help button, which answers with the m_nHelpContext set above.
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    SetCaption();
    UpdateOkButton();
    return TRUE;
}

BOOL CSAKeyFieldSheet::EndAtOnce()
{
    // Marks the sheet as ended at once and returns the base's answer (-1), which OnInitDialog
    // passes on.
    m_bEnded = 1;
    return EndBeforeShown();
}

void CSAKeyFieldSheet::SetCaption()
{
    // Recomputed from the item, so a new key field or a copy gets the resource caption and an
    // existing one gets its own name.
    m_bNewItem = (m_pKeyField->IsNew() || m_pKeyField->IsCopy()) ? 1 : 0;
    CString strName = m_bNewItem ? LoadResString(IDS_NEW_CAPTION) : m_pKeyField->GetName();
    CString strTitle;
    strTitle.FormatMessage(LoadResString(SA_IDS_OBJECT_CAPTION), strName.GetString());
    SetTitle(strTitle);
}

void CSAKeyFieldSheet::UpdateOkButton()
{
    // An existing key field that an index class uses leaves OK as it is. Otherwise OK follows the
    // trimmed name: "  " disables it, " AB" enables it.
    if (m_bNewItem || m_pKeyField->IsNew() || m_pKeyField->IsCopy() || !m_definition.m_bInUse) {
        CString strName = m_page1.m_strNameText;
        strName.Trim();
        if (CWnd *pOK = GetDlgItem(IDOK))
            pOK->EnableWindow(!strName.IsEmpty());
    }
    // Page 1 is marked changed and page 2 unchanged, whether or not OK was touched.
    m_page1.SetModified(TRUE);
    m_page2.SetModified(FALSE);
}

int CSAKeyFieldSheet::SaveKeyField()
{
    // Only a page whose window exists stores its controls; the definition keeps what it read for a
    // page never shown.
    if (m_page1.GetSafeHwnd() != NULL)
        m_page1.StoreControls();
    if (m_page2.GetSafeHwnd() != NULL)
        m_page2.StoreControls();
    // The code must come from the chosen language's name before any record is built in that
    // language.
    m_definition.TakeLanguageCode();

    // A name of blanks is no name, in any state of the key field.
    CString strName = m_definition.m_strName;
    // " AB " is saved as "AB"; a name of blanks stops the save and puts the focus back on page 1's
    // name edit.
    strName.Trim();
    if (strName.IsEmpty()) {
        CSAMessage msg;
        msg.SetStyle(MB_ICONEXCLAMATION);
        msg.ShowId(MSG_NAME_MISSING);
        SetActivePage(&m_page1);
        m_page1.GotoDlgCtrl(m_page1.GetDlgItem(CSAWKypg1::IDC_NAME));
        return 0;
    }
    m_definition.m_strName = strName;

    CString strKeep;
    if (!m_bNewItem) {
        // The name listed afterwards depends on the record's language, so it is taken from the
        // original name after the update.
        if (m_definition.SaveChanges() != 1)
            return 0;
        strKeep = m_definition.ListedNameAfterUpdate(m_strOrigName);
    } else {
        // Remembered so that only the save whose create succeeded moves the new number into the
        // item; a retry after a failed update does not.
        const bool bWasCreated = m_definition.m_bCreated;
        const int nSaved = m_definition.SaveNew();
        if (m_definition.m_bCreated && !bWasCreated) {
            // The key field is on the server from here on, whatever the updates did.
            m_pKeyField->m_nKeyFieldNumber = m_definition.m_nNumber;
            m_pKeyField->SetNew(0);
            m_pKeyField->SetCopy(0);
            m_pKeyField->SetNumber(0);
            m_pKeyField->SetName(strName);
        }
        // 0 (an update failed) or RESULT_NOT_CREATED goes back to the caller, and the sheet stays
        // open.
        if (nSaved != 1)
            return nSaved;
        strKeep = strName;
    }
    m_pKeyField->SetNew(0);
    m_pKeyField->SetCopy(0);
    m_pKeyField->SetNumber(0);
    m_pKeyField->SetName(strKeep);
    m_page1.SetModified(FALSE);
    m_page2.SetModified(FALSE);
    // OK ends enabled, whatever UpdateOkButton left.
    if (CWnd *pOK = GetDlgItem(IDOK)) {
        pOK->EnableWindow(FALSE);
        pOK->EnableWindow(TRUE);
    }
    return 1;
}
