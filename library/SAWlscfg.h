// CSAWlscfg: the modal property sheet in which one library-server configuration is shown,
// created or changed, with its four pages CSAWlcfg1 to CSAWlcfg4. The pages edit the sheet's
// definition m_def, a copy of the configuration made when the sheet opens. On OK every page
// that has been opened reads its controls back into the definition, in page order, and the
// highest-numbered opened page sends it: one create (a new configuration or a copy) or one
// update. Only when the server took it does the configuration receive the definition; a
// refusal keeps the sheet open with everything typed. The built-in configuration is shown
// read-only and OK is never offered for it.
#pragma once

#include "library/SALibServerConfigDefinition.h"
#include "library/SAWlcfg1.h"
#include "library/SAWlcfg2.h"
#include "library/SAWlcfg3.h"
#include "library/SAWlcfg4.h"
#include "ui/SADialog.h"

#include <memory>

class CSAAccessListContainer;
class CSALanguageContainer;
class CSALibServerConfig;

class CSAWlscfg : public CSAPropertySheet {
    DECLARE_DYNAMIC(CSAWlscfg)
public:
    enum : UINT {
        HELP_CONTEXT = 8299,
        IDS_NEW_CAPTION = 33041,   // the caption's name for a new configuration or a copy
    };

    CSAWlscfg(LPCTSTR pszCaption, CWnd *pParentWnd = NULL, UINT iSelectPage = 0);
    ~CSAWlscfg() override;

    // Takes the configuration's fields into m_def, makes page 1, loads the access lists and
    // the languages (a failed load, already shown, ends the sheet as Cancel would) and
    // weighs OK.
    BOOL OnInitDialog() override;

    // The caption: string 33094 with string 33041 for a new configuration or a copy, else
    // with the configuration's name.
    void SetCaption();
    // Page 4's access lists and page 2's languages: 0, or the failed load's code.
    int LoadAccessLists();
    int LoadLanguages();
    // Notes that page n (1 to 4) has been opened.
    void NotePageOpened(unsigned short n);
    // OK is offered exactly when page 1's name (trimmed, upper-cased) is not empty and the
    // configuration is not the built-in one.
    void UpdateOKButton();
    // Sends the definition when n is the highest page opened (else TRUE at once): an update
    // for a stored configuration, a create under page 1's name for a new one or a copy. The
    // configuration takes the definition when the server took it (TRUE). A refusal (its
    // message shown) makes page 1 the shown page with the focus on the name: FALSE.
    BOOL SaveFromPage(unsigned short n);

    CSALibServerConfig *m_pConfig = NULL;   // the edited configuration, not owned
    CSALibServerConfigDefinition m_def;             // what the pages edit
    CSAWlcfg4 m_page4;
    CSAWlcfg3 m_page3;
    CSAWlcfg2 m_page2;
    CSAWlcfg1 m_page1;
    unsigned short m_nHighestPage = 0;

protected:
    void PostNcDestroy() override;

private:
    std::unique_ptr<CSAAccessListContainer> m_pAccessLists;
    std::unique_ptr<CSALanguageContainer> m_pLanguages;
};
