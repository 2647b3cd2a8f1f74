// CSAKeyFieldSheet: the modal property sheet in which one key field is created, copied or
// changed, with its two pages: CSAWKypg1 (language, name, data type, sub-type and limits)
// and CSAWKypg2 (the yes/no attributes), over one CSAKeyFieldDefinition (see its header for
// how the three divide the work).
//
// The sheet finds the number of a key field known only by name and has the definition read
// the languages, the key field's names, its record and whether an index class uses it. It
// decides when OK is ready (a name is needed unless the key field is in use) and which save
// runs: a new key field or a copy is created in every language, an existing one is updated.
//
// A save that fails at any call keeps the sheet open with what the user entered; the failed
// call has shown its message. A key field that was created before a later call failed stays
// created: the next OK goes on with the updates.
#pragma once

#include "indexclasses/SAKeyFieldDefinition.h"
#include "indexclasses/SAWKypg1.h"
#include "indexclasses/SAWKypg2.h"
#include "ui/SADialog.h"

class CSAKeyField;

class CSAKeyFieldSheet : public CSAPropertySheet {
    DECLARE_DYNAMIC(CSAKeyFieldSheet)
public:
    enum : int {
        HELP_CONTEXT = 6509,
        IDS_NEW_CAPTION = 33428,      // the caption's name for a new key field or a copy
        MSG_NAME_MISSING = 7105,      // the key field's name in this language is missing
        RESULT_NOT_CREATED = CSAKeyFieldDefinition::RESULT_NOT_CREATED,   // the create gave no number
        NUMBER_MISSING = 0xFFFD,      // asked for when a name is not listed, for its message
    };

    CSAKeyFieldSheet(LPCTSTR pszCaption, CWnd *pParentWnd = NULL, UINT iSelectPage = 0);

    BOOL OnInitDialog() override;

    // OK is enabled for a new key field, a copy or one not in use exactly when the name
    // typed is not blank; a key field in use leaves it as it is.
    void UpdateOkButton();
    // Stores the pages into the definition and saves it: 1 when everything was saved,
    // RESULT_NOT_CREATED when the create failed, 0 when a name was missing or an update
    // failed. The sheet stays open on anything but 1.
    int SaveKeyField();

    CSAKeyFieldDefinition m_definition;
    CSAKeyField *m_pKeyField = NULL;   // the edited key field, not owned
    int m_bNewItem = 0;                // a new key field or a copy
    int m_bEnded = 0;                  // ended at once: the key field was not found or read
    CString m_strOrigName;             // an existing key field's name when the sheet opened
    CSAWKypg1 m_page1;
    CSAWKypg2 m_page2;

private:
    // Ends the sheet before it shows anything (the key field was not found, its message
    // shown): the modal run answers -1. Returns -1 for OnInitDialog.
    BOOL EndAtOnce();
    void SetCaption();
};
