// CSAWlcfgPage: what the four pages of the configuration sheet share. A page moves its
// controls to and from the sheet's definition (the work copy of the edited configuration)
// and nothing else: it fills its controls when it is first shown, and on OK it reads them
// back under the definition's rules; the sheet decides whether OK is offered and which page
// sends the configuration.
//
// A number that its rule refuses keeps the page open: message 8523, the page shown and the
// focus on the edit, and the definition keeps its value. A radio group keeps the stored
// value while it shows what it showed when the page was filled.
#pragma once

#include "library/SALibServerConfigDefinition.h"
#include "ui/SADialog.h"

#include <initializer_list>

class CSALibServerConfig;
class CSAWlscfg;

class CSAWlcfgPage : public CSAPropertyPage {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { MSG_BAD_VALUE = 8523 };

    CSAWlcfgPage(UINT nIDTemplate, int nPage);

    // The base initialisation, then FillPage, then the sheet notes the page as opened.
    BOOL OnInitDialog() override;
    // StorePage; when every field passed, the sheet's SaveFromPage with the page's number;
    // TRUE (and the base's OnApply) only when both passed.
    BOOL OnApply() override;

    // The page's number, 1 to 4.
    int GetPageNumber() const { return m_nPage; }
    CSAWlscfg *Sheet() const;
    // The edited configuration (the item) and the definition the pages edit.
    CSALibServerConfig *GetEditedObject() const;
    CSALibServerConfigDefinition &Def() const;
    // The configuration is the built-in one, shown read-only.
    bool IsBuiltInShown() const;

protected:
    // The controls from the definition.
    virtual void FillPage() = 0;
    // The controls into the definition, in the page's order; FALSE after a refusal (shown).
    virtual BOOL StorePage() = 0;

    // A number edit: its text limit and the field's text.
    void ShowNumber(UINT nID, SAConfigNumber field);
    // The edit's text into the field; a refusal is shown (Refuse) and gives FALSE.
    BOOL StoreNumber(UINT nID, SAConfigNumber field);
    // Message 8523 (stop), this page made the shown page and the focus on control nID;
    // bPageFirst: the page is shown before the message, else after it.
    void Refuse(UINT nID, bool bPageFirst);
    // The check box: checked for a non-zero value; stored as 1 or 0.
    void ShowCheck(UINT nID, int32_t nValue);
    int32_t CheckValue(UINT nID) const;
    // The radio buttons of a group, in the order of their values: the index of the checked
    // one, or -1 when none is; Check checks index n (-1: none) and clears the others.
    int CheckedIndex(std::initializer_list<UINT> radios) const;
    void CheckIndex(std::initializer_list<UINT> radios, int n);
    // Sets the edits read-only.
    void SetEditsReadOnly(std::initializer_list<UINT> edits);
    // Any change of a control: the sheet weighs OK again.
    void OnChanged();

    int m_nPage;
};
