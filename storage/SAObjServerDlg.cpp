/*
 * Edits one object-server definition. On opening, each edit is limited to the size of its record
 * field, and an existing server's fields are shown (the code and kind fields only on a BAZ library
 * server). A copy's name is cleared, and only the controls that count are enabled. Every change to
 * a required edit, and each kind button, re-runs UpdateOK. OnOK, run through SaveThenEnd, checks
 * the name against a fresh load of all servers, writes the fields into the server and creates or
 * updates it. After a successful save under a new name, it reports when the installation's server
 * list lacks that name.
 */
#include "storage/SAObjServerDlg.h"

#include "access/SAMessage.h"
#include "access/SASession.h"
#include "afxres.h"
#include "afxsvc.h"
#include "storage/SAObjServer.h"

#include <climits>

BEGIN_MESSAGE_MAP(CSAObjServerDlg, CSADialog)
    ON_EN_UPDATE(IDC_NAME, UpdateOK)
    ON_EN_UPDATE(IDC_KINDA_CODE, UpdateOK)
    ON_EN_UPDATE(IDC_CODE, UpdateOK)
    ON_EN_UPDATE(IDC_KINDS_NUMBER, UpdateOK)
    ON_EN_UPDATE(IDC_KINDS_TEXT, UpdateOK)
    ON_BN_CLICKED(IDC_KIND_A, OnKindA)
    ON_BN_CLICKED(IDC_KIND_S, OnKindS)
END_MESSAGE_MAP()

CSAObjServerDlg::CSAObjServerDlg(CWnd *pParent, CSAObjServer *pServer) : CSADialog(IDD, pParent), m_pServer(pServer)
{
}

void CSAObjServerDlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_editName);
    DDX_Control(pDX, IDC_CODE, m_editCode);
    DDX_Control(pDX, IDC_KIND_A, m_radioKindA);
    DDX_Control(pDX, IDC_KIND_S, m_radioKindS);
    DDX_Control(pDX, IDC_KINDA_CODE, m_editKindACode);
    DDX_Control(pDX, IDC_KINDS_NUMBER, m_editKindSNumber);
    DDX_Control(pDX, IDC_KINDS_TEXT, m_editKindSText);
    DDX_Control(pDX, IDC_ACTIVE, m_checkActive);
}

void CSAObjServerDlg::EnableControls(std::initializer_list<int> ids, BOOL bEnable)
{
    // Ids with no control in the template are skipped.
    for (int nID : ids)
        if (CWnd *pCtrl = GetDlgItem(nID))
            pCtrl->EnableWindow(bEnable);
}

int CSAObjServerDlg::ParseNumber(const CString &strText)
{
    const char *p = strText.GetString();
    while (*p != '\0' && AfxIsTrimSpace(*p))
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    long long nValue = 0;
    // Digits are read until the first other character, so "12abc" gives 12 and "abc" gives 0.
    for (; *p >= '0' && *p <= '9'; ++p) {
        nValue = nValue * 10 + (*p - '0');
        // The cap of INT_MAX + 1 keeps long strings from overflowing and still lets "-2147483648"
        // reach INT_MIN. "99999999999" gives INT_MAX.
        if (nValue > static_cast<long long>(INT_MAX) + 1)
            nValue = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative)
        return static_cast<int>(-nValue);
    return nValue > INT_MAX ? INT_MAX : static_cast<int>(nValue);
}

BOOL CSAObjServerDlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    CWaitCursor wait;

    // Read once here; UpdateOK and OnOK both branch on it.
    m_bBaz = CSASession::IsBazLibraryServer();

    // The edits take no more than the record's fields hold, so that nothing typed is cut on
    // its way to the server.
    m_editName.LimitText(CSAObjServer::NAME_LENGTH);
    m_editCode.LimitText(CSAObjServer::CODE_LENGTH);
    m_editKindACode.LimitText(CSAObjServer::CODE_LENGTH);
    m_editKindSNumber.LimitText(NUMBER_LENGTH);
    m_editKindSText.LimitText(CSAObjServer::KINDS_TEXT_LENGTH);

    if (!m_pServer->IsNew()) {
        m_editName.SetWindowText(m_pServer->GetName());
        m_checkActive.SetCheck((m_pServer->m_nFlags & 1) ? BST_CHECKED : BST_UNCHECKED);
        if (m_bBaz) {
            m_editCode.SetWindowText(m_pServer->m_strCode);
            m_editKindACode.SetWindowText(m_pServer->m_strKindACode);
            m_editKindSText.SetWindowText(m_pServer->m_strKindSText);
            // Kinds other than 'S' get a blank rather than a number. UpdateOK trims it, so
            // choosing kind 'S' still requires a number to be typed.
            CString strNumber = " ";
            if (m_pServer->m_cKind == 'S')
                strNumber.Format("%d", m_pServer->m_nKindSNumber);
            m_editKindSNumber.SetWindowText(strNumber);
            // The stored kind is the one shown: with neither button set, OK would save the
            // server as kind 'S' whatever it was.
            if (m_pServer->m_cKind == 'A' || m_pServer->m_cKind == 'S') {
                const BOOL bKindA = m_pServer->m_cKind == 'A';
                m_radioKindA.SetCheck(bKindA ? BST_CHECKED : BST_UNCHECKED);
                m_radioKindS.SetCheck(bKindA ? BST_UNCHECKED : BST_CHECKED);
                ShowKind(bKindA);
            }
        }
    }
    if (m_pServer->IsCopy()) {
        // The cleared name leaves OK disabled until a new one is typed.
        m_pServer->SetName("");
        m_editName.SetWindowText("");
    }

    // These controls count only on a BAZ library server.
    EnableControls({IDC_BAZ_GROUP, IDC_CODE_LABEL, IDC_CODE, IDC_KIND_A, IDC_KIND_S}, m_bBaz);
    // The kind fields only count on a BAZ library server: elsewhere what was typed into them
    // would be dropped on OK, so they take no input there. On a BAZ server they start as the
    // template has them, and the radio buttons switch them.
    if (!m_bBaz)
        EnableControls({IDC_KINDA_LABEL, IDC_KINDA_CODE, IDC_KINDS_NUMBER_LABEL, IDC_KINDS_NUMBER,
                        IDC_KINDS_TEXT_LABEL, IDC_KINDS_TEXT},
                       FALSE);

    if (m_pServer->IsNew() || m_pServer->IsCopy())
        SetWindowText(LoadResString(IDS_NEW_CAPTION));
    else
        SetObjectCaption(m_pServer->GetName());

    UpdateOK();
    return TRUE;
}

void CSAObjServerDlg::UpdateOK()
{
    // Notifications can come while the template's controls are being made.
    if (m_editName.GetSafeHwnd() == NULL)
        return;
    // A blank-only field counts as empty. On a BAZ server the code is also required, then the
    // kind-'A' code when that button is checked; otherwise the kind-'S' number and text are
    // required, also when neither button is checked.
    BOOL bEnable = !TrimmedText(IDC_NAME).IsEmpty();
    if (bEnable && m_bBaz) {
        bEnable = !TrimmedText(IDC_CODE).IsEmpty();
        if (bEnable) {
            if (IsDlgButtonChecked(IDC_KIND_A) == BST_CHECKED)
                bEnable = !TrimmedText(IDC_KINDA_CODE).IsEmpty();
            else
                bEnable = !TrimmedText(IDC_KINDS_NUMBER).IsEmpty() && !TrimmedText(IDC_KINDS_TEXT).IsEmpty();
        }
    }
    EnableOK(bEnable);
}

void CSAObjServerDlg::ShowKind(BOOL bKindA)
{
    EnableControls({IDC_KINDA_LABEL, IDC_KINDA_CODE}, bKindA);
    EnableControls({IDC_KINDS_NUMBER_LABEL, IDC_KINDS_NUMBER, IDC_KINDS_TEXT_LABEL, IDC_KINDS_TEXT}, !bKindA);
}

void CSAObjServerDlg::OnKindA()
{
    ShowKind(TRUE);
    UpdateOK();
}

void CSAObjServerDlg::OnKindS()
{
    ShowKind(FALSE);
    UpdateOK();
}

void CSAObjServerDlg::OnOK()
{
    SaveThenEnd([this] {
        // The name is trimmed, so " X " is checked and saved as "X".
        const CString strName = TrimmedText(IDC_NAME);
        const BOOL bNewItem = m_pServer->IsNewOrCopy();

        // The list is loaded just for this check and freed right after it.
        auto *pServers = new CSAObjServerContainer;
        pServers->Load();   // a failed load leaves it empty: the server itself decides then
        const BOOL bFound = pServers->FindByName(strName) != NULL;
        delete pServers;
        // An existing server that keeps its own name finds itself in the list and passes; a new
        // server or a copy clashes with any match.
        if (bFound && (bNewItem || strName != m_pServer->GetName())) {
            CSAMessage msg;
            msg.ShowId(MSG_NAME_TAKEN);
            GotoDlgCtrl(GetDlgItem(IDC_NAME));
            return int(MSG_NAME_TAKEN);
        }

        // An existing server keeps its old name until Update renames it to m_strNewName.
        if (bNewItem)
            m_pServer->SetName(strName);
        else
            m_pServer->m_strNewName = strName;

        // Only bit 0 comes from the dialog; any other flag bits the server had are cleared.
        m_pServer->m_nFlags = 0;
        if (IsDlgButtonChecked(IDC_ACTIVE) == BST_CHECKED)
            m_pServer->m_nFlags |= 1;

        // Fields that do not apply are set to a blank, and the number to 0, so the record never
        // carries the other kind's old values.
        if (m_bBaz) {
            m_pServer->m_strCode = TrimmedText(IDC_CODE);
            if (IsDlgButtonChecked(IDC_KIND_A) == BST_CHECKED) {
                m_pServer->m_cKind = 'A';
                m_pServer->m_strKindACode = TrimmedText(IDC_KINDA_CODE);
                m_pServer->m_nKindSNumber = 0;
                m_pServer->m_strKindSText = " ";
            } else {
                m_pServer->m_cKind = 'S';
                m_pServer->m_nKindSNumber = ParseNumber(TrimmedText(IDC_KINDS_NUMBER));
                m_pServer->m_strKindSText = TrimmedText(IDC_KINDS_TEXT);
                m_pServer->m_strKindACode = " ";
            }
        } else {
            m_pServer->m_strKindACode = " ";
            m_pServer->m_strCode = " ";
            m_pServer->m_strKindSText = " ";
            m_pServer->m_cKind = ' ';
            m_pServer->m_nKindSNumber = 0;
        }
        // m_strText9 has no control and is sent as a blank.
        m_pServer->m_strText9 = " ";

        // For an existing server this is still the old name, because the new one sits in
        // m_strNewName.
        const CString strOldName = m_pServer->GetName();
        const int rc = bNewItem ? m_pServer->Create() : m_pServer->Update();
        // The list check runs only after a save succeeded under a new name. Its message is
        // informational and leaves rc unchanged.
        if (rc == 0 && (bNewItem || strName != strOldName) && !IsConfiguredServer(strName)) {
            // The tree shows only the servers of the installation's server list: say why
            // this one is not (or no longer) there.
            CSAMessage msg;
            msg.SetStyle(MB_ICONINFORMATION);
            msg.SetArg1(strName);
            msg.ShowId(MSG_NOT_CONFIGURED);
        }
        return rc;
    });
}

BOOL CSAObjServerDlg::IsConfiguredServer(const CString &strName)
{
    CSAObjServerContainer servers;
    // A one-entry container is enough for AssignPlatforms to look this one name up.
    servers.Add(new CSAObjServer(0, strName));
    // A failed list (shown) says nothing about the name.
    if (servers.AssignPlatforms() != 0)
        return TRUE;
    const auto *pServer = static_cast<const CSAObjServer *>(servers.FindByName(strName));
    // The new server starts at SA_PLATFORM_NONE, so a name that got no platform from the list
    // counts as not configured.
    return pServer != NULL && pServer->m_nPlatform != SA_PLATFORM_NONE;
}
