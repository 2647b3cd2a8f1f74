// CSAIndexPage: the base of the index-class sheet's pages. A page belongs to one page group
// (the four pages that define a class, page 1 with its kind-2 classes, the class-index page,
// or none), says what a save needs from it, and moves its controls into the sheet's
// definition; the sheet (indexclasses/SAIndexSheet.h) decides readiness and the save path
// from these answers alone, so that it holds nothing of any one page.
#pragma once

#include "ui/SADialog.h"

#include <vector>

class CComboBox;
class CSAIndexClassDefinition;
class CSAIndexSheet;

class CSAIndexPage : public CSAPropertyPage {
public:
    enum : UINT {
        IDC_READY_HINT = 7199,   // the defining pages' line of what the class still needs before OK
    };
    enum Group : int {
        GROUP_NONE,          // shows values only; its edits are saved by another group's page
        GROUP_FOUR_PAGES,    // the pages on which a class is defined
        GROUP_PAGE1,         // the kind-2 classes of an existing class
        GROUP_CLASS_INDEX,   // the class indexes of an existing class
    };

    // nTabString: the tab's text; bExistingOnly: shown for an existing class only.
    CSAIndexPage(UINT nTemplate, UINT nTabString, Group group, BOOL bExistingOnly);

    CSAIndexSheet *GetIndexSheet() const;
    Group GetGroup() const { return m_group; }
    BOOL IsExistingOnly() const { return m_bExistingOnly; }

    // ---- what a page supplies ----------------------------------------------------------
    // Fills the controls from what the sheet read (once, when the page is first shown).
    virtual void FillControls() {}
    // Stores the controls into the definition before a save of its group.
    virtual void StoreControls(CSAIndexClassDefinition &) {}
    // Checks what the page gives before its group saves: FALSE after the page has shown what
    // is wrong (its message, itself shown, the focus on the control), so that nothing is sent.
    virtual BOOL CheckControls() { return TRUE; }
    // A new class cannot be created before this page has been opened.
    virtual BOOL IsRequiredForNew() const { return FALSE; }
    // What a new class needs from this page is there (e.g. a name, a key field).
    virtual BOOL IsComplete() const { return TRUE; }
    // What a new class still needs from this (opened) page, in words for the hint.
    virtual void AddMissing(std::vector<CString> &) const {}
    // The tab's text.
    CString GetTabText() const { return m_strTab; }
    // The control that holds the class's name (the focus when a name is missing), or NULL.
    virtual CWnd *GetNameControl() { return NULL; }
    // The group's own save (page 1, class indexes): SAVED, or FAILED after a shown failure.
    virtual int SaveGroup();
    // Something is waiting to be saved by this page's group.
    virtual BOOL IsPending() const { return m_bChanged; }

    // ---- change notes: the pages' handlers call them, the sheet weighs OK ---------------
    void NoteNameChanged();
    void NoteChanged();
    void ClearChanges();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Runs the sheet's save: FALSE keeps the sheet open.
    BOOL OnApply() override;

    // The code of the language chosen in a combo box of languages (its lines' item data), or
    // empty; and the line of the language of that code chosen (none when it is not there).
    static CString LanguageCodeOf(CComboBox *pLanguages);
    static void SelectLanguageCode(CComboBox *pLanguages, const CString &strCode);
    // The text of the chosen line; empty when none is chosen.
    static CString ChosenText(CComboBox *pCombo);
    // Chooses the line whose text is exactly the text, case included (no line for an empty
    // text or when none is: never a line that merely begins with it); the line, or CB_ERR.
    static int ChooseExact(CComboBox *pCombo, const CString &strText);

    BOOL m_bNameChanged = FALSE;   // the class's name was edited
    BOOL m_bChanged = FALSE;       // anything else was edited

private:
    CString m_strTab;
    Group m_group;
    BOOL m_bExistingOnly;
};
