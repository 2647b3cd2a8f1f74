// The index classes that use one key field, as the library server answers it: one
// CSAIndexClassRef per index class that contains the key field, carrying the class's number.
// An editor that needs them (the index-class reference page) constructs a fresh
// CSAIndexClassRefContainer for each key field and fills it with RefreshFor; they never reach
// the list view. The key-field definition reads the same answer to tell whether a key field is
// in use.
#pragma once

#include "indexclasses/SAIndexClass.h"

// An index class as a user of a key field: its name is its position in the usage, its text the
// same, its number the class's (m_nClassNumber). Copying and deleting are those of the index
// class (a delete removes the class itself, delete kind 1); it has no editor.
class CSAIndexClassRef : public CSAIndexClass {
public:
    CSAIndexClassRef();
    CSAIndexClassRef(int nImage, LPCTSTR pszName);

    // A copy edited as a copy: there is no editor, so it is never kept (NULL).
    CSAObject *NewLike() override;
    // No editor: 0.
    int Edit(CWnd *pParent) override;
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
