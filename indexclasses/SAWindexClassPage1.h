// CSAWindexClassPage1: the index-class sheet's page of kind-2 classes, shown for an existing
// class. It lists the kind-2 classes that the library server keeps for the edited class (the
// class's own kind-2 definition left out) and, per OK, does one thing:
// - shows the class chosen by name and saves what was changed of it: its key fields (from
//   the edited class's key fields, in order, with an attribute value 2, 4 or 6 each), its
//   language, access list, the name typed for it in another language, and the values of its
//   extension item in system class 5 (the identifier key field, a short code, and the four
//   texts the next page shows);
// - creates a kind-2 class under a new name typed (or after Create was chosen);
// - deletes the class chosen, after Delete was chosen.
//
// The chosen list and the key fields saved change together (added, removed, moved and
// emptied together), and a class is found by its whole name, never by a text that begins
// like it. A create that failed keeps the sheet open with what was entered; a create that
// got through its first call and failed later is updated by the next OK, never created twice.
#pragma once

#include "indexclasses/SAIndexClassDefinition.h"
#include "indexclasses/SAIndexPage.h"
#include "indexclasses/SAKeyFieldChoice.h"

#include <memory>
#include <vector>

class CSAIndexClass;
class CSAIndexClassContainer;

class CSAWindexClassPage1 : public CSAIndexPage {
    DECLARE_DYNCREATE(CSAWindexClassPage1)
public:
    enum : UINT { IDD = 7525, IDS_TAB = 33431, IDS_CREATE = 33028, IDS_DELETE = 33029, IDS_DELETED = 33032 };
    enum : int {
        IDC_LANGUAGE = 7526, IDC_SHORT_CODE = 7528, IDC_AVAILABLE = 7529, IDC_ADD = 7530, IDC_REMOVE = 7531,
        IDC_CHOSEN = 7532, IDC_ATTRIBUTE2 = 7533, IDC_ATTRIBUTE4 = 7534, IDC_ATTRIBUTE6 = 7535, IDC_UP = 7536,
        IDC_DOWN = 7537, IDC_ACCESS_LIST = 7538, IDC_OTHER_NAME_LABEL = 7539, IDC_HINT = 7540, IDC_MODE = 7541,
        IDC_OTHER_NAME = 7542, IDC_ID_FIELD = 7555, IDC_NAME = 7627,
        NAME_LIMIT = 32, SHORT_CODE_LIMIT = 8,
        ATTRIBUTE_ADDED = 6,   // the attribute of a key field added, until another is chosen
    };
    // What the next OK does.
    enum Mode : int { MODE_NONE = 0, MODE_CREATE = 1, MODE_UPDATE = 2, MODE_DELETE = 4 };

    CSAWindexClassPage1();
    ~CSAWindexClassPage1() override;

    void FillControls() override;
    BOOL IsPending() const override;
    int SaveGroup() override;

    // The listed kind-2 class of exactly that name, or NULL.
    CSAIndexClass *FindClass(const CString &strName) const;

    Mode m_nMode = MODE_NONE;
    CString m_strChosenName;      // the listed class shown
    CString m_strNewName;         // the name of the class to create (trimmed)
    CString m_strOtherName;       // the name typed for the shown class in another language
    BOOL m_bOtherNameTyped = FALSE;
    // The chosen key fields in the order of the chosen list, with their attribute values.
    std::vector<CSAIndexClassDefinition::Entry> m_chosen;
    std::unique_ptr<CSAIndexClassContainer> m_pKind2Classes;

protected:
    void OnModeChanged();
    void OnNameChosen();
    void OnNameTyped();
    void OnLanguageChanged();
    void OnOtherNameChanged();
    void OnEdited();
    void OnAvailableChosen();
    void OnChosenChosen();
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnAttribute();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    CComboBox *Combo(int nID) const { return static_cast<CComboBox *>(GetDlgItem(nID)); }
    CListBox *List(int nID) const { return static_cast<CListBox *>(GetDlgItem(nID)); }
    CSAIndexClassDefinition *Definition() const;

    // The listed kind-2 classes read again, without the class's own definition.
    void LoadClasses();
    // The class listed under that name (once: an earlier name of it goes).
    void ListClass(short nClass, const CString &strName);
    // The names in 7627, that one chosen (none when it is not listed).
    void FillNames(const CString &strChoose);
    // The key fields of the edited class in 7529; 7532, 7555 and the entries emptied.
    void EmptyKeyFields();
    // Shows the listed class of that name as the server has it.
    void ShowClass(const CString &strName);
    // Starts a create: what a shown class gave is emptied, here and on the next page.
    void StartCreate(BOOL bKeepName);
    // Shows the first class of the names filled in 7627, or starts a create when none is listed.
    void ShowFirstOrCreate();
    // After Delete was chosen: only the class to delete can be chosen.
    void EnableEditing(BOOL bEnable);
    void ShowOtherName(BOOL bShow);
    void ShowAttribute();
    void Move(int nBy);
    // An edit of the shown class (or of the class to create) was made.
    void NoteEdit();
    // The page's values into the definition's kind-2 class.
    void Collect();

    CSAKeyFieldChoice m_keyFields;   // the lists and m_chosen, changed together
    BOOL m_bFilling = FALSE;        // the page is showing what was read: no edit of the user's
    CSAIndexClassDefinition::ExtValues<CSAIndexClassDefinition::EXT5_COUNT> m_shown;   // as read
};
