/*
 * Edits a storage class's name and its ordered list of storage areas. OnInitDialog builds the list
 * mover, loads the server's areas into the available list and moves each linked area into the
 * chosen list; a linked area the server does not list is kept there by name. Every button and
 * selection handler acts through the mover and then refreshes the buttons, so OK is enabled only
 * while the trimmed, upper-cased name is not empty. OnOK passes SASaveLinked a callback that
 * copies the name and the chosen rows, in list order, into the item.
 */
#include "storage/SAStorageEntity3ListDlg.h"

#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAExactChoice.h"
#include "storage/SALinkedKindDlg.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity3.h"
#include "storage/SAStorageEntity5.h"
#include "ui/SAListMover.h"

BEGIN_MESSAGE_MAP(CSAStorageEntity3ListDlg, CSADialog)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
    ON_LBN_SELCHANGE(IDC_AVAILABLE, OnAvailableSelChange)
    ON_LBN_SELCHANGE(IDC_CHOSEN, OnChosenSelChange)
    ON_EN_UPDATE(IDC_NAME, UpdateButtons)
END_MESSAGE_MAP()

CSAStorageEntity3ListDlg::CSAStorageEntity3ListDlg(CWnd *pParent, CSAStorageEntity3 *pItem)
    : CSADialog(IDD, pParent), m_pItem(pItem)
{
}

CSAStorageEntity3ListDlg::~CSAStorageEntity3ListDlg() = default;

void CSAStorageEntity3ListDlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AVAILABLE, m_lbAvailable);
    DDX_Control(pDX, IDC_CHOSEN, m_lbChosen);
    DDX_Control(pDX, IDC_NAME, m_edName);
}

BOOL CSAStorageEntity3ListDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;
    // The mover must exist before FillLists, which moves linked areas through it; UpdateButtons
    // returns early until it is made, so an EN_UPDATE that arrives earlier does nothing.
    m_pMover = std::make_unique<CSAListMover>(&m_lbAvailable, &m_lbChosen, GetDlgItem(IDC_ADD),
                                              GetDlgItem(IDC_REMOVE), GetDlgItem(IDC_UP), GetDlgItem(IDC_DOWN), FALSE);
    // A new item shows no name, so the edit starts empty and OK starts disabled.
    if (!m_pItem->IsNew())
        m_edName.SetWindowText(m_pItem->GetName());
    FillLists();
    m_edName.LimitText(CSAStorageEntity3::NAME_LENGTH);
    SetItemCaption(m_pItem, IDS_NEW_CAPTION);
    UpdateButtons();
    return TRUE;
}

void CSAStorageEntity3ListDlg::FillLists()
{
    m_pEntity5Container = std::make_unique<CSAStorageEntity5Container>(m_pItem->GetObjServer(0));
    // When Load answers nonzero, the available list stays empty and every linked area goes to the
    // chosen list as plain text.
    if (m_pEntity5Container->Load() == 0)
        m_pEntity5Container->FillListBox(&m_lbAvailable, 0);
    // Each linked area by its exact name; one the server no longer lists (or a list that
    // could not be read) still stands among the chosen, so that saving keeps its link.
    for (const CString &strArea : m_pItem->m_names) {
        // Only an exact match counts. For example, with linked names A and B and only B listed by
        // the server, B is moved out of the available list and A is added to the chosen list as
        // text.
        const int nIndex = SAFindExactName(m_lbAvailable, strArea);
        if (nIndex >= 0)
            m_pMover->MoveEntry(nIndex, &m_lbAvailable, &m_lbChosen);
        else
            m_lbChosen.AddString(strArea);
    }
    // The first row of each list is selected so the mover's buttons have a row to act on from the
    // start.
    if (m_lbAvailable.GetCount() > 0)
        m_lbAvailable.SetCurSel(0);
    if (m_lbChosen.GetCount() > 0)
        m_lbChosen.SetCurSel(0);
    UpdateButtons();
}

CString CSAStorageEntity3ListDlg::GetNameText() const
{
    CString strName = TrimmedText(IDC_NAME);
    CSAObject::UpperText(strName);
    return strName;
}

void CSAStorageEntity3ListDlg::UpdateButtons()
{
    // The EN_UPDATE map entry can fire before the controls are subclassed or the mover is made;
    // this guard makes such calls do nothing.
    if (m_edName.GetSafeHwnd() == NULL || !m_pMover)
        return;
    EnableOK(!GetNameText().IsEmpty());
    m_pMover->UpdateAddButton();
    m_pMover->UpdateChosenButtons();
}

void CSAStorageEntity3ListDlg::OnAdd()
{
    m_pMover->AddSelected();
    UpdateButtons();
}

void CSAStorageEntity3ListDlg::OnRemove()
{
    m_pMover->RemoveSelected();
    UpdateButtons();
}

void CSAStorageEntity3ListDlg::OnUp()
{
    m_pMover->MoveUp();
    UpdateButtons();
}

void CSAStorageEntity3ListDlg::OnDown()
{
    m_pMover->MoveDown();
    UpdateButtons();
}

void CSAStorageEntity3ListDlg::OnAvailableSelChange()
{
    // Only the Add button depends on the available list's selection; the OK state is unaffected.
    m_pMover->UpdateAddButton();
}

void CSAStorageEntity3ListDlg::OnChosenSelChange()
{
    m_pMover->UpdateChosenButtons();
}

void CSAStorageEntity3ListDlg::OnOK()
{
    SASaveLinked(
        *this, m_pItem,
        [this] {
            m_pItem->m_strNewName = GetNameText();
            // The list is rebuilt from the chosen box, so the saved order is the order shown after
            // any Up and Down moves.
            m_pItem->m_names.clear();
            for (int i = 0; i < m_lbChosen.GetCount(); ++i) {
                CString strArea;
                m_lbChosen.GetText(i, strArea);
                m_pItem->m_names.push_back(strArea);
            }
        },
        MSG_LINKS_INCOMPLETE, IDS_NEW_CAPTION);
}
