/*
 * Shared page behaviour: reaching the sheet and its work definition, filling the page on first
 * show and then registering it, storing and then sending on apply, reading signed numbers and
 * trimmed texts, and refusing a value with a message and the focus on it.
 */
#include "storage/SAWcnfgPage.h"

#include "access/SAMessage.h"
#include "storage/SAObjServerConfig.h"
#include "storage/SAWcnfg.h"

BEGIN_MESSAGE_MAP(CSAWcnfgPage, CSAPropertyPage)
END_MESSAGE_MAP()

CSAWcnfgPage::CSAWcnfgPage(UINT nIDTemplate, int nPage) : CSAPropertyPage(nIDTemplate), m_nPage(nPage) {}

CSAWcnfg *CSAWcnfgPage::Sheet() const
{
    return static_cast<CSAWcnfg *>(GetSheet());
}

CSAObjServerConfigDefinition &CSAWcnfgPage::Def() const
{
    return Sheet()->m_def;
}

BOOL CSAWcnfgPage::OnInitDialog()
{
    CSAPropertyPage::OnInitDialog();
    FillPage();
    // Filled first, so the check that follows weighs the values just shown.
    Sheet()->NotePageOpened(static_cast<unsigned short>(m_nPage));
    Sheet()->ValidateConfigPages();
    return TRUE;
}

BOOL CSAWcnfgPage::OnApply()
{
    // A refusal in StorePage stops here and nothing is sent; FALSE keeps the sheet open.
    if (!StorePage())
        return FALSE;
    if (!Sheet()->SaveFromPage(static_cast<unsigned short>(m_nPage)))
        return FALSE;
    return CSAPropertyPage::OnApply();
}

int CSAWcnfgPage::Number(UINT nID) const
{
    // GetDlgItemInt gives 0 for empty or non-numeric text; read signed, so -5 stays -5.
    return int(GetDlgItemInt(int(nID), nullptr, TRUE));
}

CString CSAWcnfgPage::Text(UINT nID) const
{
    CString str;
    GetDlgItemText(int(nID), str);
    str.Trim();
    return str;
}

void CSAWcnfgPage::Refuse(UINT nID)
{
    // The refusing page is brought forward first, so the message and the focus land on a visible
    // control.
    Sheet()->SetActivePage(this);
    CSAMessage msg;
    msg.SetStyle(MB_ICONSTOP);
    msg.ShowId(MSG_BAD_VALUE);
    GotoDlgCtrl(GetDlgItem(int(nID)));
}

void CSAWcnfgPage::OnChanged()
{
    // Does nothing when the page has no sheet.
    if (CSAWcnfg *pSheet = Sheet())
        pSheet->ValidateConfigPages();
}
