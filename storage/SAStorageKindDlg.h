// CSAStorageKindDlg: the base of the three volume editors (CSAStorageEntity4Dlg for LUR and
// KEP servers, CSAManagedStorageDlg for managed volumes, CSAStorageEntity4DovDlg for drive
// volumes of DOV servers). It owns what they share: the storage class (combo 2234, classes
// that hold storage areas only), the kind letter (radio buttons 2237 'U', 2238 'O', 2239 'A'
// and check box 2242 'F') and the storage groups an 'A' or 'F' volume belongs to (list 2240,
// several chosen at once, with its label 2241).
//
// OK writes the dialog's own fields and this part into the volume and saves it (SaveVolume).
// When the volume was stored but some of its group links were not, the dialog stays open with
// message 8543; the volume is no longer new, and the next OK sends only the links still missing.
#pragma once

#include "ui/SADialog.h"

#include <memory>
#include <vector>

class CSAStorageEntity4;
class CSAStorageEntity3Container;

class CSAStorageKindDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDC_ENTITY3 = 2234,
        IDC_KIND_U = 2237,
        IDC_KIND_O = 2238,
        IDC_KIND_A = 2239,
        IDC_GROUPS = 2240,
        IDC_GROUPS_LABEL = 2241,
        IDC_FULL = 2242,
        MSG_LINKS_INCOMPLETE = 8543,
    };

    CSAStorageKindDlg(UINT nIDTemplate, CWnd *pParent, CSAStorageEntity4 *pItem);
    ~CSAStorageKindDlg() override;

    void DoDataExchange(CDataExchange *pDX) override;

    // The dialog base's initialisation, then the group list and the storage classes filled
    // and the kind controls set from the volume: 0, or the code of the load that failed
    // (shown). Every derived OnInitDialog calls it in place of the plain initialisation.
    int InitKindControls();

    // The storage class, the letter and the chosen groups into the volume.
    virtual void StoreKind();
    // Radio 2238 ('O'): a volume that is offline belongs to no group.
    virtual void OnKindO();
    // The groups chosen in list 2240 into the volume's chosen groups.
    virtual void SaveListSelection();
    // List 2240: every storage group of the server, the volume's own selected by exact
    // name. 0 or the failed load's code.
    virtual int FillList();
    virtual void EnableListPart();
    // The list and the check box off, nothing chosen.
    virtual void DisableListPart();
    // Combo 2234: the storage classes of the server that hold storage areas. 0 or the
    // failed load's code.
    virtual int FillEntity3Combo();

    // OK is enabled when the dialog's own fields and the kind part are complete.
    void UpdateOK();

    // The group of each line of list 2240, in line order.
    const std::vector<CString> &GroupLines() const { return m_groupLines; }

    CSAStorageEntity4 *m_pItem = nullptr;   // not owned
    CComboBox m_cbEntity3;
    CListBox m_lbGroups;

protected:
    // The dialog's own fields are filled in (its name, and what else it asks for).
    virtual BOOL OwnFieldsComplete() const = 0;
    // The dialog's own fields into the volume (its names and texts, and its kind number
    // where the editor decides it).
    virtual void StoreOwnFields() = 0;
    // Combo 2234 changed.
    virtual void OnEntity3Change();
    // A storage class is chosen and, while the list is on, at least one group.
    BOOL KindPartComplete() const;
    // The OK of every volume editor, read top to bottom in its body: under the wait cursor
    // the dialog's own fields (StoreOwnFields), the kind part (StoreKind), then the volume
    // created or updated; the dialog ends on success. When the volume is stored and some
    // links are not, 8543 is shown and the dialog stays open. Answers the save's code.
    int SaveVolume(UINT nIDNewCaption);
    // The end of every volume editor's OnInitDialog: the caption, OK enabled as the fields
    // stand, and, when InitKindControls answered rc other than 0, the end of the dialog
    // before it is shown. Answers TRUE.
    BOOL FinishInit(int rc, UINT nIDNewCaption);
    // The capacity as the editors show it: in kilobytes, without decimals.
    static CString CapacityText(double dCapacity);

    void OnKindA() { EnableListPart(); }
    void OnKindU() { DisableListPart(); }
    void OnKindOClicked() { OnKindO(); }
    void OnEntity3Changed() { OnEntity3Change(); }

    std::unique_ptr<CSAStorageEntity3Container> m_pEntity3Container;
    std::vector<CString> m_groupLines;
};
