// CSAIndexSheet: the modal property sheet in which one index class is shown, created, copied
// or changed. Its pages (CSAIndexPage, one file pair each) plug in with AddIndexPage in tab
// order; the sheet holds nothing of any one page.
//
// When it opens the sheet finds the number of a class known only by name (a class that is
// not listed ends the sheet with -1 after the server's message), loads the lists the pages
// choose from (access lists, key fields, languages, the class's texts per language), and has
// its definition (CSAIndexClassDefinition) read the system classes' attribute maps and, for
// an existing class or a copy, the class itself. A new class or a copy shows only the pages
// that define a class.
//
// OK saves every page group that has something to save, in tab order: the four defining
// pages (a create, a full update or a rename, by what was edited), then the groups that save
// themselves (page 1, class indexes). Whatever the page opened last, no edit is dropped; a
// group with nothing edited sends nothing. A failure (shown) keeps the sheet open with what
// was typed, and the next OK sends what is still missing: a class created once is updated
// from then on.
#pragma once

#include "indexclasses/SAIndexClassDefinition.h"
#include "indexclasses/SAIndexPage.h"
#include "ui/SADialog.h"

#include <memory>
#include <vector>

class CSAAccessListContainer;
class CSAIndexClass;
class CSAKeyFieldContainer;
class CSALanguageContainer;
class CSALanguageTextContainer;

class CSAIndexSheet : public CSAPropertySheet {
    DECLARE_DYNAMIC(CSAIndexSheet)
public:
    enum : UINT {
        HELP_CONTEXT = 7543,
        IDS_NEW_CAPTION = 33048,   // the caption's name for a new class or a copy
        // The hint of what the class still needs before OK.
        IDS_STILL_NEEDED = 34402,  // "Still needed before OK: %1."
        IDS_NEEDS_LANGUAGE = 34403,
        IDS_NEEDS_NAME = 34404,
        IDS_NEEDS_ACCESS_LIST = 34405,
        IDS_NEEDS_KEY_FIELD = 34406,
        IDS_NEEDS_PAGE = 34407,    // "the %1 page" (a page not opened yet)
        IDS_NEEDS_SERVER = 34408,
        IDS_NEEDS_CHANGE = 34409,  // an existing class with nothing to save yet
    };
    // The create kinds of the four defining pages.
    enum CreateKind : int { CREATE_NONE = 0, CREATE_CLASS = 1, UPDATE_FULL = 2, UPDATE_NAME = 3 };
    // The save mode: the group of the page initialised last (kept for the pages that ask).
    enum SaveMode : int { SAVE_NONE = 0, SAVE_CLASS_INDEX = 1, SAVE_PAGE1 = 2, SAVE_FOUR_PAGES = 3 };

    CSAIndexSheet(LPCTSTR pszCaption, CWnd *pParentWnd = NULL, UINT iSelectPage = 0);
    ~CSAIndexSheet() override;

    // Adds a page in tab order (the pages are owned by whoever made them).
    void AddIndexPage(CSAIndexPage *pPage);

    BOOL OnInitDialog() override;

    // ---- for the pages ----------------------------------------------------------------
    // A page's window was made: it becomes the save mode's page group.
    void NotePageInitialised(CSAIndexPage *pPage);
    // What the four defining pages would save now (CREATE_NONE: nothing, or not allowed).
    CreateKind GetCreateKind() const;
    // Whether the group has something to save now.
    BOOL IsGroupReady(CSAIndexPage::Group group) const;
    // Whether a page of the group is in the sheet and has been opened.
    BOOL IsGroupOpened(CSAIndexPage::Group group) const;
    // An edit on a page whose values another group saves (the four texts of page 1's kind-2
    // class): counted as a change of that group's opened pages.
    void NoteGroupChanged(CSAIndexPage::Group group);
    // Whether a page group has something to save now.
    BOOL IsAnyGroupReady() const;
    // OK is enabled exactly when a group has something to save.
    void UpdateOK();
    // What the class still needs before OK, in words: for a new class or a copy what its
    // defining pages lack, for an existing class that may change a change while none of its
    // groups has anything to save; empty when OK is offered.
    CString MissingText() const;
    // Saves every ready group in tab order: TRUE when all went through (or nothing was
    // ready); FALSE after a shown failure, or a blank name (shown, with the focus on it).
    BOOL Save();

    CSAIndexClassDefinition m_def;
    CSAIndexClass *m_pIndexClass = NULL;   // the edited class, not owned
    int m_nEditMode = CSAIndexClassDefinition::MODE_EXISTING;
    int m_nSaveMode = SAVE_NONE;
    BOOL m_bLoadFailed = FALSE;            // the class was not found: the sheet ended at once
    std::unique_ptr<CSAAccessListContainer> m_pAccessLists;
    std::unique_ptr<CSAKeyFieldContainer> m_pKeyFields;
    std::unique_ptr<CSALanguageContainer> m_pLanguages;
    std::unique_ptr<CSALanguageTextContainer> m_pLanguageTexts;   // existing class or copy

protected:
    void PostNcDestroy() override;

private:
    // The pages of a group that are in the sheet (not removed), in tab order.
    std::vector<CSAIndexPage *> PagesOf(CSAIndexPage::Group group) const;
    // Looks the item's number up by its name; false (the server's message shown) when it is
    // not listed.
    bool FindNumberByName();
    void LoadLists();
    void SetCaption();
    // "Still needed before OK: " and the list; empty for an empty list.
    static CString StillNeededText(const std::vector<CString> &missing);
    // The four defining pages' save; TRUE when saved.
    BOOL SaveFourPages();
    // The item after its class was created or saved under a name.
    void TakeSavedClass(const CString &strName);

    std::vector<CSAIndexPage *> m_indexPages;   // in tab order, removed ones included
    std::vector<CSAIndexPage *> m_removed;
};
