// Volumes (object type 14, storage entity 4) of one object server. A volume carries a kind
// letter ('U', 'O', 'A' or 'F'), the storage class (type 12, kind 1) it belongs to, a capacity
// and several texts and numbers kept as the server gives them, and, when its letter is 'A' or
// 'F', the storage groups (type 13) it belongs to. Each membership is held on the server as
// two links: the group with the volume, and the group with the volume's storage class.
// Three New commands make volumes: ordinary ones (LUR and KEP servers), managed ones (kind
// 99, a name behind the prefix "ZOLT: "; DOV and KEP servers) and drive volumes (kind 0 on
// DOV servers). The name lives in shortName on LUR and KEP servers and in longName on DOV
// servers. Volumes cannot be copied.
//
// The memberships are written as the difference between what was read and what the user
// chose: a volume saved unchanged makes no call. When its storage class changes, every old
// pair is removed (with the old class) and every chosen pair made again (with the new one).
// A group the volume leaves keeps its link to the class while another of its members still
// belongs to that class.
// When a link fails after the volume itself was stored, the volume is no longer new, the
// links as the server now holds them are read again, and the next save sends only what is
// still missing.
#pragma once

#include "storage/SAStorageLinkedEntity.h"

#include <map>
#include <vector>

class CSAStorageEntity4
    : public CSAStorageLinkedEntity<CSAStorageEntity4, QV3_STORAGEENTITY4, 4,
                                    &CSAApiContext::QueryStorageEntity4Associations, SANameOrder::Ignored> {
public:
    static constexpr auto kNameField = &QV3_STORAGEENTITY4::shortName;
    enum : int {
        KIND_ORDINARY = 0,
        KIND_MANAGED = 99,
        SHORT_NAME_LENGTH = 32,
        LONG_NAME_LENGTH = 1023,
        LONG_TEXT_LENGTH = 1023,
        TEXT255_LENGTH = 254,
        ENTITY3_LENGTH = 8,
        ENTITY5_LENGTH = 8,
        ICON_VOLUME = 148,
        ICON_MANAGED = 191,
        ICON_DRIVE = 192,
        IMAGE_VOLUME = 0,
        IMAGE_MANAGED = 1,
        IMAGE_DRIVE = 2,
        MSG_NAME_TOO_LONG = 8542,
    };
    // The editors, by their templates.
    enum : UINT {
        EDITOR_NONE = 0,
        EDITOR_VOLUME = 2040,    // CSAStorageEntity4Dlg
        EDITOR_DRIVE = 2230,     // CSAStorageEntity4DovDlg
        EDITOR_MANAGED = 2243,   // CSAManagedStorageDlg
    };

    CSAStorageEntity4();
    CSAStorageEntity4(int nImage, LPCTSTR pszName);

    // Everything but the membership lists and the class as read.
    void CopyFrom(const CSAObject *pSource) override;
    // The volume, with the letter the user chose, then its memberships. The item is no longer
    // new once the volume is stored; a failed link is the result (shown), and LinksPending()
    // tells it.
    int Create() override;
    // The memberships that differ (under the volume's current name), then the volume when it
    // differs from what was read or stored last (a rename included); a refused link leaves
    // the volume's record as it was. 0 without any call when nothing changed.
    int Update();
    // Not new: the volume is read again with its memberships first. Opens the editor that
    // suits the server's platform and the volume's kind; answers -1 whatever the editor did.
    int Edit(CWnd *pParent) override;
    // The record (on a KEP server a name not found is tried once more in upper case), then
    // the memberships.
    int Reread();
    // LoadAssociations (the groups the volume belongs to, into both name lists) and
    // LinksPending come from CSAStorageLinkedEntity.
    // Sends the difference between the memberships read and m_names: removals first, then
    // the memberships to make; the first failure ends the work and is answered.
    int UpdateAssociations();

    // The filter of GetObjServer for this volume: DOV for drive volumes, DOV or KEP for
    // managed ones, LUR or KEP for the others.
    WORD ServerFilter() const;
    // The editor of a volume of that kind on that server: every volume on a LUR server and
    // the unmanaged ones on a KEP server in the volume editor; drive volumes (kind 0) on a
    // DOV server in the drive editor; managed ones (kind 99) on KEP and DOV servers in the
    // managed editor; none for any other pair (and without a server).
    static UINT EditorFor(const CSAObjServer *pServer, int nKind);
    // How many characters the name may have on the server's platform.
    static int NameLengthOn(const CSAObjServer *pServer);
    // The list image of a volume of that kind on that server.
    static int ImageFor(const CSAObjServer *pServer, int nKind);

    void BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY4> &record) const;
    void ReadRecord(const QV3_STORAGEENTITY4 &record);
    void ReadListed(const QV3_STORAGEENTITY4 &record);
    const CString &EditedName() const { return m_strNewName; }

    CString m_strLoadedEntity3Name;   // the storage class as read or stored last
    // m_names, m_loadedNames: the groups as chosen and as the server holds them.
    CString m_strNewName;             // the name as edited
    CString m_strLongText;
    CString m_strText9;
    CString m_strText128;
    short m_nWord1 = 1;
    short m_nKind = KIND_ORDINARY;
    int m_nValue1 = 0;
    int m_nValue2 = 0;
    int m_nValue3 = 0;
    int m_nValue4 = 0;
    double m_dCapacity = 0;
    CString m_strShortName;
    CString m_strEntity5Name;
    short m_nWord2 = 0;
    CString m_strLongName;
    CString m_strText255;
    char m_cLetter = 'U';
    CString m_strEntity3Name;          // the storage class
    int m_bForDov = 0;                 // made by the New command for DOV servers

private:
    // Refuses (message shown) a name the server's name field cannot hold: its code, else 0.
    int CheckNameFits();
    BOOL IsOnDov() const;
};

class CSAStorageEntity4Container
    : public CSAStorageEntityContainer<CSAStorageEntity4Container, CSAStorageEntity4,
                                       CSAStorageEntity4::ICON_VOLUME> {
public:
    using CSAStorageEntityContainer::CSAStorageEntityContainer;

    BOOL CanDelete() override { return 1; }
    BOOL CanCopy() override { return 0; }
    // Image 0 ordinary, 1 managed, 2 drive volume.
    BOOL LoadIcons() override;
    // The name from shortName on LUR and KEP servers, from longName on DOV servers.
    void FillFromRecords(QV3_RESULT *pResult) override;
    // The drives a DOV server offers, as volumes: 0 or the code of the failed call (shown).
    int LoadDrives();

    // The storage class of each volume held, by the volume's name.
    std::map<CString, CString> ClassOfEach();
    // One of the members, other than the volume strExcept, belongs to that storage class: a
    // group keeps its link to the class while one of its members still uses it.
    static BOOL AnyMemberOfClass(const std::map<CString, CString> &classOf, const std::vector<CString> &members,
                                 const CString &strExcept, const CString &strClass);
};
