/*
 * Searches the application's list view for the first row whose name begins with the typed text.
 */
#include "app/FindDlg.h"

#include "access/SAMessage.h"
#include "app/ContainerView.h"
#include "app/SysAdminApp.h"

CSAFindDlg::CSAFindDlg() : CSADialog(IDD, nullptr) {}

CSAFindDlg::~CSAFindDlg() = default;

BOOL CSAFindDlg::OnInitDialog()
{
    BOOL bResult = CSADialog::OnInitDialog();
    m_wndCombo.SubclassDlgItem(IDC_TEXT, this);
    m_wndCombo.SetHandleKeys(FALSE);
    return bResult;
}

void CSAFindDlg::OnOK()
{
    CString strText;
    GetDlgItemText(IDC_TEXT, strText);
    // The search starts after the focused row, so pressing OK again moves on to the next match; a
    // miss leaves the dialog open with a message.
    if (theApp.m_pListView && theApp.m_pListView->FindItemByPrefix(strText, TRUE)) {
        if (auto *pFrame = dynamic_cast<CSplitterFrame *>(AfxGetMainWnd()))
            pFrame->ActivateListView();
        EndDialog(IDOK);
        return;
    }
    CSAMessage msg;
    msg.SetStyle(MB_ICONINFORMATION);
    msg.ShowId(MSG_NOT_FOUND);
}
