/*
 * Edits a server reference through one combo box of object servers. OnInitDialog lists every
 * defined server but the reference's own and selects a stored reference's server. UpdateOK enables
 * OK for any non-blank text, and OnOK takes that text as the server name and creates or updates
 * the item. m_pServers holds the list for as long as the dialog object lives. A failed server load
 * ends the dialog at once.
 */
#include "storage/SAStorageEntity11Dlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAExactChoice.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity11.h"

BEGIN_MESSAGE_MAP(CSAStorageEntity11Dlg, CSADialog)
    ON_CBN_SELCHANGE(IDC_SERVER, UpdateOK)
END_MESSAGE_MAP()

CSAStorageEntity11Dlg::CSAStorageEntity11Dlg(CWnd *pParent, CSAStorageEntity11 *pItem)
    : CSADialog(IDD, pParent), m_pItem(pItem)
{
}

CSAStorageEntity11Dlg::~CSAStorageEntity11Dlg() = default;

void CSAStorageEntity11Dlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SERVER, m_cbServer);
}

BOOL CSAStorageEntity11Dlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    // Every defined object server, of every platform, but the reference's own.
    m_pServers = std::make_unique<CSAObjServerContainer>();
    const int rc = m_pServers->Load();
    if (rc == 0) {
        if (CSAObjServer *pOwn = m_pItem->GetObjServer(CSAStorageEntityBase::FILTER_ALL))
            m_pServers->RemoveByName(pOwn->GetName());
        m_pServers->FillComboBox(&m_cbServer);
        // The reference's server by its exact name, never the first that begins with it.
        if (!m_pItem->IsNew())
            SASelectExactName(m_cbServer, m_pItem->GetName());
    }
    UpdateOK();
    SetItemCaption(m_pItem, IDS_NEW_CAPTION);
    if (rc != 0)
        EndDialog(0);
    return TRUE;
}

void CSAStorageEntity11Dlg::UpdateOK()
{
    if (m_cbServer.GetSafeHwnd() == NULL)
        return;
    CString strText;
    m_cbServer.GetWindowText(strText);
    // The text is trimmed first, so blanks alone keep OK disabled.
    CSAObject::TrimText(strText);
    EnableOK(!strText.IsEmpty());
}

void CSAStorageEntity11Dlg::OnOK()
{
    SaveThenEnd([this] {
        m_cbServer.GetWindowText(m_pItem->m_strServerName);
        // A successful Update renames the stored item to the chosen server's name.
        return m_pItem->IsNewOrCopy() ? m_pItem->Create() : m_pItem->Update();
    });
}
