// CSAWcnfg: the modal property sheet in which one object-server configuration is created or
// changed, with its pages CSAWcnfg1 (name, number, text, time-outs), CSAWcnfg2 (values and
// durations) and CSAWcnfg3 (the weekly schedule). The pages edit the sheet's definition m_def,
// a copy of the configuration made when the sheet opens. Every change re-checks the opened
// pages and OK is offered only when all of them are valid. On OK each opened page reads its
// controls back, in page order, and the highest-numbered opened page sends: one create (a new
// configuration) or one update. Only when the server took it does the configuration receive
// the definition; a refusal keeps the sheet open on page 1 with everything typed.
#pragma once

#include "storage/SAObjServerConfigDefinition.h"
#include "storage/SAWcnfg1.h"
#include "storage/SAWcnfg2.h"
#include "storage/SAWcnfg3.h"
#include "ui/SADialog.h"

class CSAObjServerConfig;

class CSAWcnfg : public CSAPropertySheet {
    DECLARE_DYNAMIC(CSAWcnfg)
public:
    enum : UINT {
        HELP_CONTEXT = 2149,
        IDS_KEYWORD = 33090,       // the keyword for no time-out
        IDS_NEW_CAPTION = 33159,   // the caption's name for a new configuration
    };

    CSAWcnfg(LPCTSTR pszCaption, CWnd *pParentWnd = NULL, UINT iSelectPage = 0);
    ~CSAWcnfg() override;

    BOOL OnInitDialog() override;

    CSAObjServerConfig *GetConfig() const { return m_pConfig; }
    // The keyword for no time-out, as the edits compare it (upper case).
    CString Keyword() const;
    void NotePageOpened(unsigned short n);
    // Weighs every opened page; OK is enabled exactly when all are valid.
    void ValidateConfigPages();
    // Sends the definition when n is the highest page opened (else TRUE at once): a create
    // under page 1's name for a new configuration, else an update. TRUE when the server took
    // it; a refusal (shown) shows page 1 with the focus on the name: FALSE.
    BOOL SaveFromPage(unsigned short n);

    CSAObjServerConfig *m_pConfig = NULL;   // the edited configuration, not owned
    CSAObjServerConfigDefinition m_def;      // what the pages edit
    unsigned short m_nHighestPage = 0;
    CSAWcnfg3 m_page3;
    CSAWcnfg2 m_page2;
    CSAWcnfg1 m_page1;

private:
    CString m_strKeyword;
};
