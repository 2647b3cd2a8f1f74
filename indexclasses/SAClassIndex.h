// Class indexes: the named indexes of one index class. Each is an ordered set of the class's
// key fields (its parts), each part with an option 1 or 2, and the index as a whole with an
// option 1 or 2. The library server lists the indexes of a class through the session library,
// creates one (CreateIndex) and deletes one by name (DeleteIndex). Only the class-index page
// of the index-class sheet uses them; they never reach the list view.
//
// One container class holds either kind of item: the indexes of a class (CSAClassIndexItem,
// keyed by the index name) and, as an index's m_pParts, the parts of one index
// (CSAClassIndexPart). A part read from the server is named by its position ("0", "1", ...);
// a part added for a new index by the key field's display text.
//
// The order of the parts is the order the user gave: each part carries its position in the
// index (m_nPosition), parts read keep the server's order, a part added goes after the last,
// a removed part closes the gap and a part moved swaps places with its neighbour. A create
// sends the parts in that order, never in the container's hash order.
#pragma once

#include "indexclasses/SAIndexClass.h"
#include "model/SAObject.h"

#include <vector>

class CSAClassIndexContainer;

// One part of an index: a key field of the class with its option.
class CSAClassIndexPart : public CSAObject {
public:
    CSAClassIndexPart();
    CSAClassIndexPart(LPCTSTR pszName, short nKeyField, short nOption);

    // Parts are made only by their index: no copies, no server calls, no editor (-1).
    CSAObject *NewLike() override;
    int Create() override;
    int Delete() override;
    int Edit(CWnd *pParent) override;

    // m_bNew (the base's): 1 for a part added for a new index, 0 for a part read.
    short m_nKeyField = 0;   // the key field's number (record offset 4)
    short m_nOption = 0;     // 1 or 2, 0 while none was chosen (record offset 6)
    int m_nPosition = 0;     // the part's place in the index, from 0
};

// The record of one class index as a create sends it: its head and its parts array, which
// the head points to. The pointer is set by Get, so the object may be moved or copied.
class CSAClassIndexRecord {
public:
    // The head with its parts pointer (NULL when there are no parts) into this object.
    const QV3_CLASSINDEX *Get();

    QV3_CLASSINDEX m_head{};
    std::vector<QV3_CLASSINDEXPART> m_parts;
};

// One class index.
class CSAClassIndexItem : public CSAObject {
public:
    enum : int {
        NAME_LENGTH = 18,     // characters of an index name in the record
        MSG_NAME_TOO_LONG = 8389,
    };

    // Image index 0, the name " " (a single blank), no parts.
    CSAClassIndexItem();
    // The index under that name with that parts container (owned; may be NULL).
    CSAClassIndexItem(int nImage, LPCTSTR pszName, CSAClassIndexContainer *pParts);
    ~CSAClassIndexItem() override;

    CSAClassIndexItem(const CSAClassIndexItem &) = delete;
    CSAClassIndexItem &operator=(const CSAClassIndexItem &) = delete;

    // Indexes are listed, created and deleted by the class-index page: no copies, no
    // server calls through the item, no editor (0).
    CSAObject *NewLike() override;
    int Create() override;
    int Delete() override;
    int Edit(CWnd *pParent) override;

    // Deletes the index of that name of index class nClass (by its number); the return
    // code, 0 when deleted (a failure has been shown).
    int DeleteIndex(short nClass, const CString &strName);

    // The record of this index: size, the index's option, m_strIndexName (at most
    // NAME_LENGTH characters) and the parts in their order in the index, each with size 8,
    // its key field and its option. FALSE, and the record untouched, when the name does not
    // fit the record.
    BOOL BuildRecord(CSAClassIndexRecord &record) const;
    // Creates this index in index class nClass: its record is built and sent. A name that
    // does not fit is refused with message 8389 and sent nowhere (8389 is returned);
    // otherwise 0 when created, or the return code of the failed call (its message shown).
    int CreateIndex(short nClass);

    CSAClassIndexContainer *m_pParts = NULL;   // owned, may be NULL
    short m_nPosition = 0;   // the index's place in the list reply (or the class's number)
    int m_nOption = 0;       // 1 or 2 (record offset 4); 0 until one is chosen
    CString m_strIndexName;
};

class CSAClassIndexContainer : public CSAObjectContainer {
public:
    // The indexes of index class nClass through the session library, added to those the
    // container holds. 0; -1 when no list was read (a failed call has shown its message).
    int RefreshFor(int nClass) override;
    // The icons again; no server call. Always 1.
    int Refresh() override;
    // A list reply of record kind 1: one CSAClassIndexItem per record, by its trimmed name
    // (an empty name included; a later index of a name replaces the earlier one), with its
    // position in the reply, its option and, when the record carries parts, a parts
    // container with one CSAClassIndexPart per part, named by its position. A reply of any
    // other kind adds nothing.
    void FillFromRecords(QV3_RESULT *pResult) override;
    // No copies of indexes or parts.
    CSAObject *CloneItem(const CSAObject *pItem) override;
    // The index-class icon in both lists.
    BOOL LoadIcons() override;

    // ---- the parts of one index, in their order ---------------------------------------

    // The parts ordered by their place in the index (ties: map order).
    std::vector<CSAClassIndexPart *> PartsInOrder();
    // Adds the part after the last one (its m_nPosition is set).
    void AppendPart(CSAClassIndexPart *pPart);
    // Removes and deletes the part of that name; the parts after it move up one place.
    // FALSE when there is none.
    BOOL RemovePart(const CString &strName);
    // Moves the part of that name one place up (nBy -1) or down (nBy 1), changing places
    // with its neighbour. FALSE when there is none or it is first (last) already.
    BOOL MovePart(const CString &strName, int nBy);
};
