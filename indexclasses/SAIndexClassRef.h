// The index classes that use one key field, as the library server answers it: one
// CSAIndexClassRef per index class that contains the key field, carrying the class's number.
// An editor that needs them (the index-class reference page) constructs a fresh
// CSAIndexClassRefContainer for each key field and fills it with RefreshFor; they never reach
// the list view. The key-field definition reads the same answer to tell whether a key field is
// in use.
#pragma once

#include "model/SAObject.h"

class CSAIndexClassRef : public CSAObject {
public:
    enum : int { ICON_INDEXCLASS = 157, DELETE_CLASS = 1 };

    CSAIndexClassRef();
    CSAIndexClassRef(int nImage, LPCTSTR pszName);

    // A copy edited as a copy: there is no editor, so it is never kept (NULL).
    CSAObject *NewLike() override;
    // Name and image index, then the source's name as the text and its class number.
    void CopyFrom(const CSAObject *pSource) override;
    // No server call: 0.
    int Create() override;
    // Deletes the index class by its number (delete kind 1); the return code (a failure has
    // been shown).
    int Delete() override;
    // No editor: 0.
    int Edit(CWnd *pParent) override;

    CString m_strText;            // the item's position text, as its name
    short m_nClassNumber = 0;     // the index class that uses the key field
};

class CSAIndexClassRefContainer : public CSAObjectContainer {
public:
    // The using classes are not copied.
    BOOL CanCopy() override;
    // The index classes that use key field nKeyField, added to those the container holds:
    // 0 (also when none does), or the return code of the failed (already shown) query.
    int RefreshFor(int nKeyField) override;
    // RefreshFor(0); 1.
    int Refresh() override;
    // For n numbers in the reply, number i (from 0) becomes the item named n − i (the first
    // is named by the count, the last "1"), its text the same, its class number the number.
    void FillFromRecords(QV3_RESULT *pResult) override;
    // The index-class icon in both lists.
    BOOL LoadIcons() override;
};
