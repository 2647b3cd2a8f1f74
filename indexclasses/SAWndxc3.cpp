#include "indexclasses/SAWndxc3.h"

#include "access/SAMessage.h"
#include "afxctl.h"
#include "afxres.h"
#include "indexclasses/SAIndexClassDefinition.h"
#include "indexclasses/SAIndexSheet.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity1.h"

#include <cstdlib>

using Def = CSAIndexClassDefinition;

// Pair 1 is kept by name in the record; pairs 2 to 4 by number at extension positions 1 to 6.
const std::array<CSAWndxc3::Pair, CSAWndxc3::PAIR_COUNT> CSAWndxc3::s_pairs = {{
    {7301, 7302, 0},
    {7303, 7304, 1},
    {7305, 7306, 3},
    {7307, 7308, 5},
}};

BEGIN_MESSAGE_MAP(CSAWndxc3, CSAIndexPage)
    ON_CONTROL_RANGE(CBN_SELCHANGE, 7301, 7308, OnSelChanged)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWndxc3, CSAPropertyPage)

namespace {

// A stored number as the 16-bit value it was written from; -1 for an empty text.
int StoredNumber(const CString &strValue)
{
    CString str = strValue;
    str.Trim();
    return str.IsEmpty() ? -1 : int(static_cast<unsigned short>(std::atoi(str)));
}

template <typename T> T *ChosenObject(CComboBox *pCombo)
{
    const int nLine = pCombo != NULL ? pCombo->GetCurSel() : CB_ERR;
    return nLine == CB_ERR ? NULL : static_cast<T *>(pCombo->GetItemDataPtr(nLine));
}

} // namespace

CSAWndxc3::CSAWndxc3() : CSAIndexPage(IDD, IDS_TAB, GROUP_FOUR_PAGES, FALSE)
{
}

CSAWndxc3::~CSAWndxc3() = default;

CComboBox *CSAWndxc3::Combo(int nID) const
{
    return static_cast<CComboBox *>(GetDlgItem(nID));
}

int CSAWndxc3::PairOfServer(UINT nID)
{
    for (int p = 0; p < PAIR_COUNT; ++p)
        if (UINT(s_pairs[size_t(p)].nServer) == nID)
            return p;
    return -1;
}

int CSAWndxc3::PairOfItem(UINT nID)
{
    for (int p = 0; p < PAIR_COUNT; ++p)
        if (UINT(s_pairs[size_t(p)].nItem) == nID)
            return p;
    return -1;
}

void CSAWndxc3::LoadItems(int nPair, const CString &strServer)
{
    auto &pItems = m_pItems[size_t(nPair)];
    pItems = std::make_unique<CSAStorageEntity1Container>();
    pItems->LoadLinked(strServer);   // a failure has been shown; the list stays empty
    pItems->RemoveReserved();
}

void CSAWndxc3::ShowItems(int nPair, const CString &strServer)
{
    CComboBox *pItems = Combo(s_pairs[size_t(nPair)].nItem);
    // The lines point into the old list: they go before it does.
    pItems->ResetContent();
    LoadItems(nPair, strServer);
    m_pItems[size_t(nPair)]->FillComboBox(pItems);
    pItems->EnableWindow(TRUE);
}

void CSAWndxc3::FillControls()
{
    CSAIndexSheet *pSheet = GetIndexSheet();
    m_strServer = {};
    m_strItem = {};
    m_strServerNumber = {};
    m_strItemNumber = {};
    m_bChanged = FALSE;
    for (auto &pItems : m_pItems)
        pItems.reset();
    m_pServers = std::make_unique<CSAObjServerContainer>();
    m_pServers->Load();   // a failure has been shown; the server lists stay empty
    m_pServers->RemoveReserved();
    for (const Pair &pair : s_pairs) {
        m_pServers->FillComboBox(Combo(pair.nServer));
        Combo(pair.nServer)->EnableWindow(TRUE);
        Combo(pair.nItem)->EnableWindow(FALSE);
    }
    if (pSheet == NULL || pSheet->m_nEditMode == Def::MODE_NEW)
        return;

    // An existing class or a copy: the first pair by the names the definition holds ...
    const Def &def = pSheet->m_def;
    CComboBox *pServer1 = Combo(s_pairs[0].nServer);
    if (ChooseExact(pServer1, def.m_ownKind1.strText157) != CB_ERR) {
        m_strServer[0] = ChosenText(pServer1);
        ShowItems(0, m_strServer[0]);
        CComboBox *pItem1 = Combo(s_pairs[0].nItem);
        ChooseExact(pItem1, def.m_ownKind1.strText112);
        m_strItem[0] = ChosenText(pItem1);
    }
    // ... the others by the numbers its extension item holds.
    if (def.m_ext4.size() == size_t(Def::EXT4_COUNT))
        for (int p = 1; p < PAIR_COUNT; ++p) {
            const size_t nPosition = size_t(s_pairs[size_t(p)].nPosition);
            ShowStoredPair(p, def.m_ext4[nPosition], def.m_ext4[nPosition + 1]);
        }
}

void CSAWndxc3::ShowStoredPair(int nPair, const CString &strServerNumber, const CString &strItemNumber)
{
    const int nServer = StoredNumber(strServerNumber);
    if (nServer < 0)
        return;   // no server stored: the pair stays unchosen
    CComboBox *pServers = Combo(s_pairs[size_t(nPair)].nServer);
    int nLine = CB_ERR;
    for (int i = 0; nLine == CB_ERR && i < pServers->GetCount(); ++i) {
        auto *pServer = static_cast<CSAObjServer *>(pServers->GetItemDataPtr(i));
        if (pServer != NULL && static_cast<unsigned short>(pServer->m_nValue) == nServer)
            nLine = i;
    }
    pServers->SetCurSel(nLine);
    if (nLine == CB_ERR)
        return;   // a server that is no longer defined: nothing chosen
    m_strServer[size_t(nPair)] = ChosenText(pServers);
    ShowItems(nPair, m_strServer[size_t(nPair)]);
    const int nItem = StoredNumber(strItemNumber);
    CComboBox *pItems = Combo(s_pairs[size_t(nPair)].nItem);
    int nItemLine = CB_ERR;
    for (int i = 0; nItem >= 0 && nItemLine == CB_ERR && i < pItems->GetCount(); ++i) {
        auto *pItem = static_cast<CSAStorageEntity1 *>(pItems->GetItemDataPtr(i));
        if (pItem != NULL && static_cast<unsigned short>(pItem->m_nLinkWord1) == nItem)
            nItemLine = i;
    }
    pItems->SetCurSel(nItemLine);
    m_strItem[size_t(nPair)] = ChosenText(pItems);
}

BOOL CSAWndxc3::FitsRecord(const CString &strName, int nLimit) const
{
    if (strName.GetLength() <= nLimit)
        return TRUE;
    // A cut name would name another server or collection, or none.
    CSAMessage msg;
    msg.SetStyle(MB_ICONEXCLAMATION);
    msg.SetArg1(strName);
    CString strLimit;
    strLimit.Format("%d", nLimit);
    msg.SetArg2(strLimit);
    msg.ShowId(MSG_NAME_TOO_LONG_FOR_RECORD);
    return FALSE;
}

void CSAWndxc3::OnServerChanged(int nPair)
{
    CComboBox *pServers = Combo(s_pairs[size_t(nPair)].nServer);
    const CString strServer = ChosenText(pServers);
    if (nPair == 0 && !FitsRecord(strServer, Def::TEXT157_LENGTH)) {
        ChooseExact(pServers, m_strServer[0]);   // the choice goes back to what it was
        return;
    }
    m_strServer[size_t(nPair)] = strServer;
    // The collection chosen stays chosen when the new server has one of the same name.
    CComboBox *pItems = Combo(s_pairs[size_t(nPair)].nItem);
    const CString strItem = ChosenText(pItems);
    ShowItems(nPair, strServer);
    if (ChooseExact(pItems, strItem) == CB_ERR)
        pItems->SetCurSel(0);
    if (nPair == 0 && !FitsRecord(ChosenText(pItems), Def::TEXT112_LENGTH))
        pItems->SetCurSel(CB_ERR);
    m_strItem[size_t(nPair)] = ChosenText(pItems);
    NoteChanged();
}

void CSAWndxc3::OnSelChanged(UINT nID)
{
    const int nServerPair = PairOfServer(nID);
    if (nServerPair >= 0) {
        OnServerChanged(nServerPair);
        return;
    }
    const int nPair = PairOfItem(nID);
    if (nPair < 0)
        return;
    CComboBox *pItems = Combo(int(nID));
    if (nPair == 0 && !FitsRecord(ChosenText(pItems), Def::TEXT112_LENGTH)) {
        ChooseExact(pItems, m_strItem[0]);
        return;
    }
    m_strItem[size_t(nPair)] = ChosenText(pItems);
    NoteChanged();
}

BOOL CSAWndxc3::IsComplete() const
{
    if (GetSafeHwnd() == NULL)
        return FALSE;
    CString strServer, strItem;
    GetDlgItemText(s_pairs[0].nServer, strServer);
    GetDlgItemText(s_pairs[0].nItem, strItem);
    return !strServer.IsEmpty() && !strItem.IsEmpty();
}

void CSAWndxc3::AddMissing(std::vector<CString> &missing) const
{
    if (!IsComplete())
        missing.push_back(LoadResString(CSAIndexSheet::IDS_NEEDS_SERVER));
}

void CSAWndxc3::StoreControls(CSAIndexClassDefinition &def)
{
    for (int p = 0; p < PAIR_COUNT; ++p) {
        const Pair &pair = s_pairs[size_t(p)];
        CComboBox *pServers = Combo(pair.nServer);
        CComboBox *pItems = Combo(pair.nItem);
        if (pServers->GetCurSel() != CB_ERR)
            m_strServer[size_t(p)] = ChosenText(pServers);
        if (pItems->GetCurSel() != CB_ERR)
            m_strItem[size_t(p)] = ChosenText(pItems);
        if (p == 0)
            continue;
        // The numbers of the chosen server and collection; a collection is no longer the
        // pair's when its server has none chosen.
        auto *pServer = ChosenObject<CSAObjServer>(pServers);
        auto *pItem = ChosenObject<CSAStorageEntity1>(pItems);
        m_strServerNumber[size_t(p)] = pServer != NULL ? Def::NumberText(pServer->m_nValue) : CString();
        m_strItemNumber[size_t(p)] = pItem != NULL ? Def::NumberText(pItem->m_nLinkWord1) : CString();
        // A value is written only when there is one.
        const size_t nPosition = size_t(pair.nPosition);
        def.m_write4[nPosition].reset();
        def.m_write4[nPosition + 1].reset();
        if (!m_strServerNumber[size_t(p)].IsEmpty())
            def.m_write4[nPosition] = m_strServerNumber[size_t(p)];
        if (!m_strItemNumber[size_t(p)].IsEmpty())
            def.m_write4[nPosition + 1] = m_strItemNumber[size_t(p)];
    }
    // The first pair goes into the record by name, except in a save of the name alone, which
    // keeps the texts read.
    CSAIndexSheet *pSheet = GetIndexSheet();
    if (pSheet != NULL && pSheet->GetCreateKind() == CSAIndexSheet::UPDATE_NAME)
        return;
    GetDlgItemText(s_pairs[0].nServer, def.m_strText157);
    GetDlgItemText(s_pairs[0].nItem, def.m_strText112);
}

void CSAWndxc3::PostNcDestroy()
{
    m_pServers.reset();
    for (auto &pItems : m_pItems)
        pItems.reset();
    CSAIndexPage::PostNcDestroy();
}
