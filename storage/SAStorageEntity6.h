// Step lists (object type 10, storage entity 6) of one object server: a named, ordered list
// of steps, each naming a storage class of kind 1 (type 12) with a value, and after the last
// step an optional final entry naming a referring storage class (kind 2). They are created,
// changed, renamed and deleted; never copied. The steps travel in an array that the record
// points at, the final entry last.
#pragma once

#include "storage/SAStorageEntity.h"

#include <vector>

// One step: its place in the list, its sequence number in hundredths (100 for step 1), the
// storage class it names and its value (0: none).
struct CSAStorageEntity6Step {
    int m_nIndex = 0;
    short m_nSequence = 0;
    CString m_strName;
    int m_nValue = 0;

    // A step without a storage class or without a sequence number stands for nothing.
    BOOL IsBlank() const { return m_strName.IsEmpty() || m_nSequence == 0; }
};

class CSAStorageEntity6 : public CSAStorageEntity<CSAStorageEntity6, QV3_STORAGEENTITY6, 6> {
public:
    static constexpr auto kNameField = &QV3_STORAGEENTITY6::name;
    enum : int {
        NAME_LENGTH = 8,
        ICON_STORAGEENTITY6 = 138,
    };

    CSAStorageEntity6();
    CSAStorageEntity6(int nImage, LPCTSTR pszName);

    // Not new: the name is upper-cased and the list read again first. Opens the editor;
    // answers -1 whatever the editor did (the Open dialog stays open).
    int Edit(CWnd *pParent) override;

    // The steps in list order (blank ones are never sent), then the final entry.
    void BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY6> &record) const;
    // The settings, name and code, and every entry as a step numbered 1, 2, ... (the final
    // entry among them: the editor separates it again).
    void ReadRecord(const QV3_STORAGEENTITY6 &record);
    const CString &EditedName() const { return m_strNewName; }

    // Drops the blank steps.
    void RemoveEmptySteps();
    // Orders the steps by their sequence numbers (equal numbers keep their order) and
    // numbers them again 1, 2, ... in that order.
    void SortAndRenumberSteps();

    CString m_strFinalStep;   // the final entry's storage class; empty: none
    CString m_strCode;        // kept from the server
    CString m_strNewName;     // the name as edited
    int m_nSetting3 = 0;      // kept from the server
    int m_nSetting2 = 0;
    int m_nSetting1 = -1;
    std::vector<CSAStorageEntity6Step> m_steps;
};

class CSAStorageEntity6Container
    : public CSAStorageEntityContainer<CSAStorageEntity6Container, CSAStorageEntity6,
                                       CSAStorageEntity6::ICON_STORAGEENTITY6> {
public:
    using CSAStorageEntityContainer::CSAStorageEntityContainer;

    BOOL CanDelete() override { return 1; }
    BOOL CanCopy() override { return 0; }
};
