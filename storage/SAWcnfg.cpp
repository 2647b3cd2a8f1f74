/*
 * Runs the sheet in which one object-server configuration is created or changed. It owns the three
 * pages and the work copy m_def they edit, and it keeps the upper-case no-time-out keyword and the
 * highest page number opened so far. After each change it weighs the opened pages to enable OK. On
 * OK every opened page stores in turn, and only the call from the highest opened page goes to the
 * server. m_pConfig changes only when that create or update returns 0.
 */
#include "storage/SAWcnfg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAObjServerConfig.h"

IMPLEMENT_DYNAMIC(CSAWcnfg, CSAPropertySheet)

CSAWcnfg::CSAWcnfg(LPCTSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
    : CSAPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
    // Pages are added as 1, 2, 3, the same numbers the pages pass to NotePageOpened and
    // SaveFromPage.
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
}

CSAWcnfg::~CSAWcnfg() = default;

CString CSAWcnfg::Keyword() const
{
    return m_strKeyword;
}

BOOL CSAWcnfg::OnInitDialog()
{
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    m_nHighestPage = 0;
    // m_def and the keyword must be ready before the base initialisation, because that creates the
    // first shown page, whose FillPage reads both.
    m_def = *m_pConfig;
    m_strKeyword = LoadResString(IDS_KEYWORD);
    m_strKeyword.Trim();
    m_strKeyword.MakeUpper();
    CSAPropertySheet::OnInitDialog();
    CWaitCursor wait;
    m_nHelpContext = HELP_CONTEXT;
    // A new or copied configuration shows the resource name in the caption instead of its own
    // name.
    const CString strName = m_pConfig->IsNewOrCopy() ? LoadResString(IDS_NEW_CAPTION) : m_pConfig->GetName();
    CString strCaption;
    strCaption.FormatMessage(LoadResString(SA_IDS_OBJECT_CAPTION), strName.GetString());
    SetTitle(strCaption);
    ValidateConfigPages();
    return TRUE;
}

void CSAWcnfg::NotePageOpened(unsigned short n)
{
    // Keeps the maximum: opening pages 3 then 1 leaves 3.
    if (n > m_nHighestPage)
        m_nHighestPage = n;
}

void CSAWcnfg::ValidateConfigPages()
{
    // Until page 1 exists nothing is weighed and OK keeps its state, for example when the sheet
    // opens on page 2 first.
    if (!m_page1.IsOpened())
        return;
    bool bOK = m_page1.IsValid(m_strKeyword);
    if (m_page2.IsOpened() && !m_page2.IsValid())
        bOK = false;
    if (m_page3.IsOpened() && !m_page3.IsValid())
        bOK = false;
    m_page1.SetModified(bOK);
    if (CWnd *pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(bOK);
}

BOOL CSAWcnfg::SaveFromPage(unsigned short n)
{
    // Lower pages pass without sending. With pages 1 and 3 opened, page 1 returns TRUE here and
    // page 3 sends.
    if (n != m_nHighestPage)
        return TRUE;
    int rc = 0;
    {
        CWaitCursor wait;
        // The configuration takes the definition only once the server holds it.
        CSAObjServerConfig sent(m_pConfig->GetNumber(), m_pConfig->GetName());
        sent.m_pServer = m_pConfig->m_pServer;
        static_cast<CSAObjServerConfigDefinition &>(sent) = m_def;
        if (m_pConfig->IsNewOrCopy()) {
            sent.SetName(m_def.m_strNewName);
            sent.SetNew(1);
            rc = sent.Create();
        } else {
            rc = sent.Update();
        }
        // On a refusal m_pConfig stays as it was and sent is dropped at the end of the block, so a
        // later OK sends again from m_def.
        if (rc == 0) {
            m_pConfig->SetName(sent.GetName());
            static_cast<CSAObjServerConfigDefinition &>(*m_pConfig) = m_def;
            m_pConfig->m_pServer = sent.m_pServer;
            m_pConfig->SetNew(0);
            m_pConfig->SetCopy(0);
        }
    }
    if (rc == 0)
        return TRUE;
    // The refusal keeps the sheet open on page 1 with the name focused; everything typed stays.
    SetActivePage(&m_page1);
    m_page1.GotoDlgCtrl(m_page1.GetDlgItem(CSAWcnfg1::IDC_NAME));
    return FALSE;
}
