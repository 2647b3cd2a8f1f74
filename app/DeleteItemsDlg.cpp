/*
 * Confirms and runs the deletion of the list view's selected items. OnInitDialog fills a
 * multi-selection list box from a selection container of those items, with every line selected.
 * OnOK deletes each selected line's item on the server, then drops it from the container, the
 * document and the box.
 */
#include "app/DeleteItemsDlg.h"

#include "afxsvc.h"
#include "app/ContainerView.h"
#include "app/SplitCntrDoc.h"
#include "app/SysAdminApp.h"
#include "model/SAObject.h"

#include <vector>

BEGIN_MESSAGE_MAP(CSADeleteItemsDlg, CSADialog)
    ON_LBN_SELCHANGE(IDC_ITEMS, OnSelChangeItems)
END_MESSAGE_MAP()

CSADeleteItemsDlg::CSADeleteItemsDlg() : CSADialog(IDD, nullptr) {}

CSADeleteItemsDlg::~CSADeleteItemsDlg()
{
    SAEmptyWithoutDeleting(m_pItems);
    delete m_pItems;
}

CListBox *CSADeleteItemsDlg::ItemList() const { return dynamic_cast<CListBox *>(GetDlgItem(IDC_ITEMS)); }

BOOL CSADeleteItemsDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    m_pListView = theApp.m_pListView;
    // Without a list view the dialog gets an empty container, so the box stays empty.
    m_pItems = m_pListView ? m_pListView->NewSelectionContainer() : new CSAObjectContainer;
    CListBox *pList = ItemList();
    if (pList) {
        m_pItems->FillListBox(pList, 0);
        int nCount = pList->GetCount();
        if (nCount == 1)
            pList->SetSel(0, TRUE);
        else if (nCount > 1)
            pList->SelItemRange(TRUE, 0, nCount - 1);
    }
    return TRUE;
}

void CSADeleteItemsDlg::OnSelChangeItems()
{
    CListBox *pList = ItemList();
    // OK stays enabled only while at least one line is selected.
    EnableOK(pList && pList->GetSelCount() > 0);
}

void CSADeleteItemsDlg::OnOK()
{
    CListBox *pList = ItemList();
    CSASplitCntrDoc *pDoc = m_pListView ? m_pListView->GetDocument() : nullptr;
    if (!pList)
        return;
    BOOL bFailed = FALSE;
    {
        CWaitCursor wait;
        while (pList->GetSelCount() > 0) {
            int nLine = -1;
            if (pList->GetSelItems(1, &nLine) != 1 || nLine < 0)
                break;
            auto *pItem = static_cast<CSAObject *>(pList->GetItemDataPtr(nLine));
            if (!pItem || pItem->Delete() != 0) {   // the item has shown the server's message
                bFailed = TRUE;
                break;
            }
            CString strName = pItem->GetName();
            // The selection container forgets the item before the document deletes it.
            m_pItems->RemoveKey(strName);
            if (pDoc)
                pDoc->RemoveItemByName(strName);
            pList->DeleteString(UINT(nLine));
        }
        // Views are refreshed even after a failure, so items already deleted leave the list view.
        if (pDoc)
            pDoc->UpdateAllViews(nullptr, 0);
    }
    if (!bFailed)
        EndDialog(IDOK);
}

void CSADeleteItemsDlg::OnDestroy()
{
    SAEmptyWithoutDeleting(m_pItems);
    delete m_pItems;
    m_pItems = nullptr;
    CSADialog::OnDestroy();
}
