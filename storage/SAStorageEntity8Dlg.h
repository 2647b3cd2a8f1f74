// CSAStorageEntity8Dlg: the storage settings of one object server (storage entity 8, template
// 2120): the storage path, the maximum size, the current use, and a high and a low threshold.
// The tree's settings node under each object server opens it with that server; it reads the
// settings through the server's storage-management logon and writes them back on OK.
#pragma once

#include "afxctl.h"
#include "ui/SADialog.h"

class CSAObjServer;

class CSAStorageEntity8Dlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 2120,
        IDC_PATH = 2121,
        IDC_MAXSIZE = 2122,
        IDC_CURRENT = 2123,
        IDC_PERCENT = 2124,
        IDC_HIGH_SPIN = 2125,
        IDC_LOW_SPIN = 2126,
        IDC_HIGH = 2127,
        IDC_LOW = 2128,
        PATH_LENGTH_SHORT = 80,    // characters of a path on a LUR or KEP server
        PATH_LENGTH = 1023,        // on the others: the record's field less its NUL
        MAXSIZE_LENGTH = 5,
        PERCENT_LENGTH = 3,
        MAXSIZE_LIMIT = 32767,     // megabytes
        IDS_CAPTION = 34401,       // "Storage Settings of %1": the object server's name
    };

    explicit CSAStorageEntity8Dlg(CWnd *pParent = NULL);

    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Reads the settings of the server: 0, or the code of the failed (shown) logon or query.
    // A reply without a record leaves the defaults below.
    int Read();
    // Sends the settings as they stand: the update's return code.
    int Save();

    // -1 when the edit's number is out of its spin's current range (or no number).
    int GetHigh();
    int GetLow();
    // The current size in whole megabytes, truncated (never cut to 16 bits).
    static CString CurrentMegabytesText(double dBytes);
    // Those whole megabytes in percent of the maximum, truncated; empty without a maximum.
    static CString PercentInUseText(double dBytes, double dMaxMegabytes);
    // The maximum size typed (leading blanks, digits, an optional fraction; 0 when none).
    double GetMaxSize();

    CSAObjServer *m_pServer = NULL;   // not owned; set before DoModal
    CSpinButtonCtrl m_spinLow;
    CSpinButtonCtrl m_spinHigh;
    CEdit m_edMaxSize;
    CStatic m_stPercent;
    CStatic m_stCurrent;
    CEdit m_edLow;
    CEdit m_edHigh;
    CEdit m_edPath;

    // The settings as read; every one defined before a read, so a server without settings
    // shows an empty path, a maximum of 0 and the thresholds below.
    CString m_strPath;
    WORD m_nLow = 0;
    WORD m_nHigh = 100;
    double m_dCurrentSize = 0;   // bytes; sent back exactly as read
    double m_dMaxSize = 0;       // megabytes
    short m_nFlag = 0;           // the word at offset 4

protected:
    // OK is enabled exactly when the settings typed are valid (IsValid).
    void Validate();
    BOOL IsValid();
    void OnHighChanged();
    void OnLowChanged();

private:
    // The number of an edit when it lies within the spin's range; -1 otherwise.
    int NumberInRange(CEdit &edit, CSpinButtonCtrl &spin);
    BOOL m_bPathSlash = FALSE;     // DOV: paths begin with "/"
    BOOL m_bPathBackslash = FALSE; // LUR or KEP: paths begin with "\"
};
