// Catalogue objects of type 1 (object type code 1): a name of up to 8 characters (case kept)
// with a text of up to 40 characters and a number that the server keeps. They are listed,
// created and changed here; the name of a stored object never changes, and only users whose
// privilege set grants 111 may change its text. They are neither copied nor deleted from
// this system: the container offers neither command, and Delete refuses.
#pragma once

#include "model/SAObject.h"

class CSAEntity1 : public CSAObject {
public:
    enum : int {
        NAME_LENGTH = 8,
        TEXT_LENGTH = 40,
        ICON_ENTITY1 = 134,
        // Shown by Delete: this system does not delete objects of this kind.
        MSG_NOT_DELETED = 6100,
    };

    CSAEntity1();
    CSAEntity1(int nNumber, LPCTSTR pszName);

    // No copies: NewLike keeps the base's answer (no item).
    void CopyFrom(const CSAObject *pSource) override;
    // Sends the record (VLTADM 37); on 0 the item is neither new nor a copy any more.
    int Create() override;
    // Objects of this kind are not deleted from this system: nothing is sent, message 6100
    // is shown and 6100 returned, so that no caller takes the object for deleted.
    int Delete() override;
    // A stored object is read again first (a failed read: -1, no dialog); then the dialog.
    int Edit(CWnd *pParent) override;

    // Sends the record (VLTADM 38); the return code.
    int Update();
    // Reads the object again by its name (exactly): 0; the failed load's code; or 2191
    // (shown) when it is no longer listed.
    int RefreshFromServer();
    // The record: zero-filled, cb 56, the number, the name and the text bounded to their
    // fields.
    QV3_ENTITY1 BuildEntity1Record() const;

    short m_nEntityNumber = 0;   // the number carried in the record
    CString m_strText;
};

class CSAEntity1Container : public CSAListedContainer<CSAEntity1Container, CSAEntity1::ICON_ENTITY1> {
public:
    // The list: every object of type 1 by its name.
    using Record = QV3_ENTITY1;
    static constexpr auto kNameField = &QV3_ENTITY1::name;
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);

    BOOL CanDelete() override { return 0; }
    BOOL CanCopy() override { return 0; }
    void FillFromRecords(QV3_RESULT *pResult) override;

    // Reads every object of the kind: 0, or the return code of the failed (shown) query.
    int Load();
};
