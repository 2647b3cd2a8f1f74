/*
 * Fills and stores the first page of the configuration sheet. FillPage writes the sheet's
 * definition into the name, five number edits and a three-button choice. StorePage reads them back
 * in a fixed order and stops at the first number that does not read. m_nShown123 keeps the button
 * shown at fill time, and it is passed to SAChoice123Stored with the stored value and the button
 * checked now.
 */
#include "library/SAWlcfg1.h"

#include "access/SASession.h"
#include "afxctl.h"
#include "library/SALibServerConfig.h"

// The radio buttons in index order 0, 1 and 2, which is how CheckIndex and CheckedIndex count
// them.
#define SA_CHOICE123_RADIOS {IDC_CHOICE123_0, IDC_CHOICE123_1, IDC_CHOICE123_2}

BEGIN_MESSAGE_MAP(CSAWlcfg1, CSAWlcfgPage)
    ON_EN_UPDATE(IDC_NAME, OnChanged)
    ON_EN_UPDATE(IDC_TIMEOUT115, OnChanged)
    ON_EN_UPDATE(IDC_TIMEOUT111, OnChanged)
    ON_EN_UPDATE(IDC_COUNT52, OnChanged)
    ON_EN_UPDATE(IDC_COUNT119, OnChanged)
    ON_EN_UPDATE(IDC_COUNT54, OnChanged)
    ON_BN_CLICKED(IDC_CHOICE123_0, OnChanged)
    ON_BN_CLICKED(IDC_CHOICE123_1, OnChanged)
    ON_BN_CLICKED(IDC_CHOICE123_2, OnChanged)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSAWlcfg1, CSAPropertyPage)

CSAWlcfg1::CSAWlcfg1() : CSAWlcfgPage(IDD, 1)
{
}

void CSAWlcfg1::FillPage()
{
    CSALibServerConfig *pConfig = GetEditedObject();
    CSALibServerConfigDefinition &def = Def();
    auto *pName = static_cast<CEdit *>(GetDlgItem(IDC_NAME));
    // The length limit on the name depends on which kind of server is connected.
    pName->LimitText(CSASession::IsBazLibraryServer() ? CSALibServerConfigDefinition::NAME_LENGTH_BAZ
                                                      : CSALibServerConfigDefinition::NAME_LENGTH);
    // A stored configuration's name cannot be changed here. A new configuration or a copy starts
    // with a blank name in the control, the object and the definition.
    if (!pConfig->IsNewOrCopy()) {
        pName->SetWindowText(pConfig->GetName());
        pName->SetReadOnly(TRUE);
    } else {
        pName->SetWindowText("");
        pConfig->SetName(CString());
        def.m_strConfigName.Empty();
    }
    ShowNumber(IDC_TIMEOUT115, SAConfigNumber::Timeout115);
    ShowNumber(IDC_TIMEOUT111, SAConfigNumber::Timeout111);
    ShowNumber(IDC_COUNT52, SAConfigNumber::Count52);
    ShowNumber(IDC_COUNT119, SAConfigNumber::Count119);
    ShowNumber(IDC_COUNT54, SAConfigNumber::Count54);
    m_nShown123 = SAChoice123Shown(def.m_nChoice123);
    CheckIndex(SA_CHOICE123_RADIOS, m_nShown123);
    // The built-in configuration is shown, but every edit is read-only, the name included.
    if (IsBuiltInShown()) {
        SetEditable(FALSE);
        SetEditsReadOnly({IDC_TIMEOUT115, IDC_TIMEOUT111, IDC_COUNT54, IDC_COUNT119, IDC_COUNT52, IDC_NAME});
    }
}

CString CSAWlcfg1::GetNameText() const
{
    CString strName;
    if (GetSafeHwnd() != NULL)
        GetDlgItemText(IDC_NAME, strName);
    // For example, " abc " becomes "ABC".
    CSAObject::TrimText(strName);
    CSAObject::UpperText(strName);
    return strName;
}

BOOL CSAWlcfg1::StorePage()
{
    CSALibServerConfigDefinition &def = Def();
    // The name is taken first and is not checked. A number that fails to read stops the store, and
    // the fields before it are already written into the definition.
    def.m_strConfigName = GetNameText();
    if (!StoreNumber(IDC_TIMEOUT115, SAConfigNumber::Timeout115) ||
        !StoreNumber(IDC_TIMEOUT111, SAConfigNumber::Timeout111) ||
        !StoreNumber(IDC_COUNT52, SAConfigNumber::Count52) ||
        !StoreNumber(IDC_COUNT119, SAConfigNumber::Count119) ||
        !StoreNumber(IDC_COUNT54, SAConfigNumber::Count54))
        return FALSE;
    // The stored choice is worked out from the value read, the button shown at fill time, and the
    // button checked now (-1 when none is checked).
    def.m_nChoice123 = SAChoice123Stored(def.m_nChoice123, m_nShown123, CheckedIndex(SA_CHOICE123_RADIOS));
    return TRUE;
}
