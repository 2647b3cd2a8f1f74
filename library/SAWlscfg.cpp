/*
 * Runs the library-server configuration sheet: the constructor adds the four pages, and
 * OnInitDialog copies the configuration into m_def before the base creates page 1, whose fill
 * reads it. Each page notes itself as opened, and on OK only the highest opened page's
 * SaveFromPage sends the definition. The loaded access lists and languages are owned here and lent
 * to pages 4 and 2.
 */
#include "library/SAWlscfg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "library/SAAccessList.h"
#include "library/SALanguage.h"
#include "library/SALibServerConfig.h"

IMPLEMENT_DYNAMIC(CSAWlscfg, CSAPropertySheet)

CSAWlscfg::CSAWlscfg(LPCTSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
    : CSAPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
}

CSAWlscfg::~CSAWlscfg() = default;

BOOL CSAWlscfg::OnInitDialog()
{
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    // Reset before the base creates page 1, which notes itself as opened.
    m_nHighestPage = 0;
    // Must precede the base call, since the first page fills its controls from m_def.
    m_def = *m_pConfig;
    CSAPropertySheet::OnInitDialog();
    CWaitCursor wait;
    m_nHelpContext = HELP_CONTEXT;
    SetCaption();
    int rc = LoadAccessLists();
    if (rc == 0)
        rc = LoadLanguages();
    UpdateOKButton();
    // A list that could not be read (its message shown) ends the sheet as Cancel does.
    if (rc != 0)
        EndDialog(IDCANCEL);
    return TRUE;
}

void CSAWlscfg::SetCaption()
{
    const CString strName = m_pConfig->IsNewOrCopy() ? LoadResString(IDS_NEW_CAPTION) : m_pConfig->GetName();
    CString strCaption;
    strCaption.FormatMessage(LoadResString(SA_IDS_OBJECT_CAPTION), strName.GetString());
    SetTitle(strCaption);
}

int CSAWlscfg::LoadAccessLists()
{
    m_pAccessLists = std::make_unique<CSAAccessListContainer>();
    m_page4.m_pAccessLists = m_pAccessLists.get();
    return m_pAccessLists->Load();
}

int CSAWlscfg::LoadLanguages()
{
    m_pLanguages = std::make_unique<CSALanguageContainer>();
    m_page2.m_pLanguages = m_pLanguages.get();
    return m_pLanguages->Load();
}

void CSAWlscfg::NotePageOpened(unsigned short n)
{
    // Keeps the maximum: with pages 1 and 3 opened it is 3, so SaveFromPage(1) returns TRUE at
    // once and page 3's call sends.
    if (n > m_nHighestPage)
        m_nHighestPage = n;
}

void CSAWlscfg::UpdateOKButton()
{
    // The name is checked against the stored configuration's name, so a built-in configuration
    // never gets OK.
    const BOOL bOK = !m_page1.GetNameText().IsEmpty() && !CSALibServerConfigDefinition::IsBuiltInName(m_pConfig->GetName());
    if (CWnd *pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(bOK);
    m_page1.SetModified(bOK);
}

BOOL CSAWlscfg::SaveFromPage(unsigned short n)
{
    if (n != m_nHighestPage)
        return TRUE;
    int rc = 0;
    {
        CWaitCursor wait;
        // The configuration takes the definition only once the server holds it: a refused
        // save leaves it as it was, and the pages keep what was typed for the next OK.
        CSALibServerConfig sent(m_pConfig->GetNumber(), m_pConfig->GetName());
        // Assigns only the definition part; the number set just above stays.
        static_cast<CSALibServerConfigDefinition &>(sent) = m_def;
        if (m_pConfig->IsNewOrCopy()) {
            sent.SetName(m_def.m_strConfigName);
            rc = sent.Create();
        } else {
            rc = sent.Update();
        }
        if (rc == 0) {
            m_pConfig->SetName(sent.GetName());
            static_cast<CSALibServerConfigDefinition &>(*m_pConfig) = m_def;
            m_pConfig->SetNew(0);
            m_pConfig->SetCopy(0);
        }
    }
    if (rc == 0)
        return TRUE;
    // A refused create or update leaves m_pConfig unchanged and returns the user to the name.
    SetActivePage(&m_page1);
    m_page1.GotoDlgCtrl(m_page1.GetDlgItem(CSAWlcfg1::IDC_NAME));
    return FALSE;
}

void CSAWlscfg::PostNcDestroy()
{
    // Pages lose their borrowed pointers before the containers they point into are freed.
    m_page4.m_pAccessLists = NULL;
    m_page2.m_pLanguages = NULL;
    m_pAccessLists.reset();
    m_pLanguages.reset();
    CSAPropertySheet::PostNcDestroy();
}
