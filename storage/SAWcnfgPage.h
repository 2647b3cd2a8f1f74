// CSAWcnfgPage: what the three pages of the object-server configuration sheet share. A page
// moves its controls to and from the sheet's definition (the work copy of the edited
// configuration): it fills them when it is first shown and reads them back on OK; the sheet
// weighs every opened page on each change and decides which page sends.
#pragma once

#include "storage/SAObjServerConfigDefinition.h"
#include "ui/SADialog.h"

class CSAObjServerConfig;
class CSAWcnfg;

class CSAWcnfgPage : public CSAPropertyPage {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { MSG_BAD_VALUE = 8523 };

    CSAWcnfgPage(UINT nIDTemplate, int nPage);

    // The base initialisation, then FillPage, then the sheet notes the page as opened.
    BOOL OnInitDialog() override;
    // StorePage; when that passed, the sheet's SaveFromPage with the page's number.
    BOOL OnApply() override;

    CSAWcnfg *Sheet() const;
    CSAObjServerConfigDefinition &Def() const;
    // Whether the page has been opened (its window exists).
    bool IsOpened() const { return GetSafeHwnd() != NULL; }
    // The number of edit nID (signed; empty or no number: 0).
    int Number(UINT nID) const;
    // The trimmed text of edit nID.
    CString Text(UINT nID) const;

protected:
    virtual void FillPage() = 0;
    // The controls into the definition; FALSE after a refusal (shown).
    virtual BOOL StorePage() = 0;
    // Message 8523, this page shown and the focus on control nID.
    void Refuse(UINT nID);
    // Any change of a validated control: the sheet weighs OK again.
    void OnChanged();

    int m_nPage;
};
