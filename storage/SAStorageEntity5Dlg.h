// CSAStorageEntity5Dlg: the editor of a storage area (template 2000): its name (2001), two
// texts (2002, 2004), the option (2005) and, on LUR and KEP servers, the drive letters it
// uses (2003, several may be chosen). The drives offered are those the object server
// reports; drives of the area that the server no longer reports are shown with a note and
// kept unless deselected. OK renames and changes the area and stays open when the server
// refuses.
#pragma once

#include "ui/SADialog.h"

class CSAStorageEntity5;

class CSAStorageEntity5Dlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2000,
        IDC_NAME = 2001,
        IDC_TEXT = 2002,
        IDC_DRIVES = 2003,
        IDC_LONGTEXT = 2004,
        IDC_OPTION = 2005,
        IDC_DRIVES_LABEL = 2006,
        IDS_DRIVE_GONE = 33089,
        DRIVE_NOTE_LENGTH = 40,   // characters of string 33089 after a drive's letter
    };

    CSAStorageEntity5Dlg(CWnd *pParent, CSAStorageEntity5 *pItem);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The name as typed: trimmed, upper-cased on LUR and KEP servers.
    CString GetNameText() const;
    // The letters chosen (0 unless the server takes drive letters).
    int GetDriveMask() const;

    CSAStorageEntity5 *m_pItem = nullptr;   // not owned
    CStatic m_stDrives;
    CListBox m_lbDrives;
    CEdit m_edLongText;
    CEdit m_edName;
    CEdit m_edText;
    CButton m_chkOption;

protected:
    // The drives the server reports (LUR and KEP servers, areas that take letters): 0, or
    // the failed query's code (shown). Otherwise the list and its label are disabled.
    int FillDriveList();
    // Selects the area's drives; a drive the list lacks is added with the note, selected.
    void SelectDrives();
    void UpdateOK();
};
