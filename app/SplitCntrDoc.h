// CSASplitCntrDoc: the one document of the main window. It owns the container of items that
// the list pane shows, records the object type code of that container and, for the kinds
// that live on an object server, the object server it was read from. The tree asks it to
// show the container of a type (the show family ShowContainer<type>); the list view reports
// the selected item to it; the main-frame commands add, remove and edit items through it.
// It reads and writes nothing on disk.
#pragma once

#include "afxframe.h"

class CSAObject;
class CSAObjectContainer;
class CSAObjServer;
class CImageList;

class CSASplitCntrDoc : public CDocument {
    DECLARE_DYNCREATE(CSASplitCntrDoc)
public:
    CSASplitCntrDoc();
    ~CSASplitCntrDoc() override;

    BOOL OnNewDocument() override;
    // The current item's editor with that parent; its result is not looked at.
    virtual void EditCurrentItem(CWnd *pParent);

    // The show family: each releases the shown container, makes a new container of its type
    // (on the given object server for the server-resident types), reads it from the server,
    // sets the type code and updates the views; each returns 1. Kinds whose container class
    // is not part of the system yet show an empty list.
    BOOL ShowContainer1();
    BOOL ShowContainer2();
    BOOL ShowContainer3();
    BOOL ShowContainer4();
    BOOL ShowContainer7(CSAObjServer *pServer);
    BOOL ShowContainer8(CSAObjServer *pServer);
    BOOL ShowContainer9(CSAObjServer *pServer);
    BOOL ShowContainer10(CSAObjServer *pServer);
    BOOL ShowContainer12(CSAObjServer *pServer);
    BOOL ShowContainer13(CSAObjServer *pServer);
    BOOL ShowContainer14(CSAObjServer *pServer);
    BOOL ShowContainer17(CSAObjServer *pServer);
    BOOL ShowContainer19();
    BOOL ShowContainer21();
    BOOL ShowContainer22();
    BOOL ShowContainer23();
    BOOL ShowContainer24();
    BOOL ShowContainer25();
    BOOL ShowContainer26();
    BOOL ShowContainer27();
    BOOL ShowContainer28();

    // The show operation of type code nType (with pServer for the server-resident types);
    // FALSE and nothing done for a code without a container.
    BOOL ShowByTypeCode(short nType, CSAObjServer *pServer);
    // Shows the current type again (on the current server for server-resident types).
    // Nothing for a code without a container, and nothing for a server-resident type whose
    // server is gone.
    BOOL ReShow();
    // Whether ReShow would show something: a type with a container (on a server that is
    // still there, for the server-resident types).
    BOOL CanReShow() const;
    static BOOL HasContainerClass(short nType);
    static BOOL IsServerResident(short nType);

    // Deletes the container; no container, no current item, no selection afterwards. The
    // current server is kept.
    void ReleaseContainer();
    CSAObjectContainer *GetContainer() const { return m_pContainer; }
    short GetTypeCode() const { return m_nTypeCode; }
    void SetTypeCode(short nTypeCode) { m_nTypeCode = nTypeCode; }
    CSAObjServer *GetCurrentServer() const { return m_pCurrentServer; }
    void SetCurrentServer(CSAObjServer *pServer) { m_pCurrentServer = pServer; }

    // Adds an item of the shown type to the container (a same-named entry is replaced in the
    // map) and updates the views: 1. Another type, or no container: 0, nothing done.
    BOOL AddItem(CSAObject *pItem);
    // Removes and deletes the item of exactly that name: 1, or 0 (also for an empty name).
    // When it was the current item, the document has no current item and no selection
    // afterwards. The views are not updated here.
    BOOL RemoveItemByName(CString strName);
    // After an editor renamed pItem, stored under strOldKey: the container keeps it under
    // its new name. FALSE when there was nothing to change.
    BOOL RekeyItem(CSAObject *pItem, const CString &strOldKey);

    CImageList *GetLargeImageList();
    CImageList *GetSmallImageList();

    // The list view's selection report.
    void SetSelection(int nSelected, CSAObject *pItem)
    {
        m_nSelected = nSelected;
        m_pCurrentItem = pItem;
    }
    int GetSelected() const { return m_nSelected; }
    CSAObject *GetCurrentItem() const { return m_pCurrentItem; }

    // Fields, in this order.
    CSAObjectContainer *m_pContainer = nullptr; // owned: the shown container
    int m_nSelected = -1;                       // list index of the selected item
    CSAObject *m_pCurrentItem = nullptr;        // the selected item; belongs to m_pContainer
    CSAObjServer *m_pCurrentServer = nullptr;   // server of a server-resident container
    short m_nTypeCode = 0;                      // type code of the shown container

private:
    BOOL Show(short nType, CSAObjectContainer *pContainer, CSAObjServer *pServer);
};
