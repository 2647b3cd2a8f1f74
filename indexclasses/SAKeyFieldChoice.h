// CSAKeyFieldChoice: the key fields an index-class page chooses in order (the first page for
// the class, the kind-2 classes page for a kind-2 class): the list of available key fields,
// the chosen list, the combo box of the chosen ones (the identifier key field) and the
// entries the page saves, changed together by the list mover. An entry added, removed or
// moved is the chosen list's line added, removed or moved, so that what is shown is what is
// saved; key fields are told apart by their numbers (the lines' item data), never by a text
// that begins like another.
//
// The page owns the entries (a vector it saves) and the controls; the choice works on them.
#pragma once

#include "afxtypes.h"
#include "indexclasses/SAIndexClassDefinition.h"

#include <memory>
#include <optional>
#include <vector>

class CComboBox;
class CListBox;
class CSAIndexSheet;
class CSAListMover;
class CWnd;

class CSAKeyFieldChoice {
public:
    using Entry = CSAIndexClassDefinition::Entry;

    CSAKeyFieldChoice();
    ~CSAKeyFieldChoice();
    CSAKeyFieldChoice(const CSAKeyFieldChoice &) = delete;
    CSAKeyFieldChoice &operator=(const CSAKeyFieldChoice &) = delete;

    // Works on these controls and entries from now on (the mover made over the lists).
    void Attach(CSAIndexSheet *pSheet, std::vector<Entry> *pEntries, CListBox *pAvailable, CListBox *pChosen,
                CComboBox *pIdField, CWnd *pAdd, CWnd *pRemove, CWnd *pUp, CWnd *pDown);
    void Detach();
    BOOL IsAttached() const { return m_pMover != NULL; }

    // The listed name of the key field of that number (among the sheet's key fields, or the
    // attached sheet's); empty when it is not listed.
    static CString KeyFieldName(const CSAIndexSheet *pSheet, short nNumber);
    CString KeyFieldName(short nNumber) const;
    // The name as the kind-2 classes page and the class-index page list the edited class's key
    // fields: with FLAG_MARK after it when the class's definition flags the key field.
    static CString ListedName(const CSAIndexSheet *pSheet, short nNumber);
    static constexpr const char *FLAG_MARK = "*";
    // The line whose item data is that key-field number, or -1.
    static int LineOf(CListBox *pList, short nNumber);
    static int LineOf(CComboBox *pCombo, short nNumber);

    // Puts a key field into the available list by its listed name (nothing when it is not
    // listed).
    void Offer(short nKeyField);
    // The chosen list, the identifier box and the entries emptied; nothing available.
    void Clear();
    // Adds the key field as the chosen list's last line (the text it had in the available
    // list), with its entry and its line in the identifier box; it leaves the available list. A key field not listed is neither shown
    // nor kept.
    void Choose(const Entry &entry);
    // The key field chosen in the available list, or -1.
    int AvailableChosen() const;
    // The entry of the chosen list's current line, or NULL.
    Entry *Current();
    // Removes the current line with its entry (the others keep their order) and its line in
    // the identifier box; FALSE when there is none.
    BOOL RemoveCurrent();
    // Moves the current line (and its entry) up (-1) or down (1); FALSE when it cannot.
    BOOL Move(int nBy);
    // The identifier box's key field as class-5 position 1 keeps it: its number as unsigned
    // decimal text; nothing when none is chosen.
    std::optional<CString> IdentifierValue() const;
    // Chooses in the identifier box the key field whose number position 1 keeps (none for an
    // empty value or when the key field is not there).
    void ShowIdentifier(const CString &strValue);
    void UpdateMover();

private:
    CSAIndexSheet *m_pSheet = NULL;
    std::vector<Entry> *m_pEntries = NULL;
    CListBox *m_pAvailable = NULL;
    CListBox *m_pChosen = NULL;
    CComboBox *m_pIdField = NULL;
    std::unique_ptr<CSAListMover> m_pMover;
};
