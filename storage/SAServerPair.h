// Server pairs (object type code 28): one registration, in the library server, of a
// storage-entity-1 name under an object-server name. A pair is created (the name is registered;
// nothing is made on the object server), viewed and deleted (deregistered); it cannot be
// changed. Its name is the server name, a blank and the storage-entity-1 name.
#pragma once

#include "storage/SAStorageEntity1.h"

class CSAServerPair : public CSAStorageEntity1 {
public:
    enum : int {
        ICON_SERVERPAIR = 162,
    };

    CSAServerPair();
    CSAServerPair(int nImage, LPCTSTR pszName);

    // A default pair run through the editor as a copy.
    CSAObject *NewLike() override;
    // That of storage entity 1, then the server name.
    void CopyFrom(const CSAObject *pSource) override;
    // Registers m_strEntityName under m_strServerName (action 1); on 0 neither new nor a copy.
    int Create() override;
    // Deregisters the name; the return code.
    int Delete() override;
    // A stored pair is read again first (-1 when that fails); then the dialog's result. No
    // object server is needed.
    int Edit(CWnd *pParent) override;
    // A pair cannot be changed: 0.
    int Update() { return 0; }
    // Finds the pair again in a fresh list: 0, the failed load's code, or 2191 (shown) when
    // the pair is no longer registered.
    int Reread();

    // The pair's name for a server and a storage-entity-1 name.
    static CString PairName(const CString &strServer, const CString &strEntity);

    CString m_strServerName;   // the object server the name is registered under
};

class CSAServerPairContainer : public CSAStorageEntity1Container {
public:
    BOOL CanCopy() override { return 0; }
    int Refresh() override;
    BOOL LoadIcons() override;
    // Pairs come from one list per object server, not from one query: nothing to declare.
    const SAListing *GetListing() const override { return nullptr; }
    // Ignores its argument: every pair of every defined object server (LoadPairs).
    int LoadLinked(const CString &strObjServer) override;
    // The same, for the re-read of a pair.
    int Load() { return LoadPairs(); }
    // Every registration of every defined object server, of every platform: 0, or the
    // return code of the failed object-server load (no pairs then). A server whose
    // registrations cannot be listed is left out; the others are listed.
    int LoadPairs();
};
