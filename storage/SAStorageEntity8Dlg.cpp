/*
 * Edits the storage settings of one object server. OnInitDialog logs on, reads the single record
 * through Read, and fills the path, maximum, current-use and threshold controls; it ends the
 * dialog at once when the read fails. Every edit notification runs Validate, which enables OK only
 * while IsValid accepts the path, the maximum and both thresholds. The threshold handlers first
 * narrow the other spin's range so that low stays below high. OnOK copies the typed values into
 * the members, and Save sends them back as one record with the current size as it was read.
 */
#include "storage/SAStorageEntity8Dlg.h"

#include "access/SAApiContext.h"
#include "afxres.h"
#include "afxsvc.h"
#include "qv3records.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity.h"

#include <cctype>
#include <cmath>
#include <cstring>

BEGIN_MESSAGE_MAP(CSAStorageEntity8Dlg, CSADialog)
    ON_EN_UPDATE(IDC_PATH, Validate)
    ON_EN_UPDATE(IDC_MAXSIZE, Validate)
    ON_EN_UPDATE(IDC_HIGH, OnHighChanged)
    ON_EN_UPDATE(IDC_LOW, OnLowChanged)
END_MESSAGE_MAP()

CSAStorageEntity8Dlg::CSAStorageEntity8Dlg(CWnd *pParent) : CSADialog(IDD, pParent) {}

void CSAStorageEntity8Dlg::DoDataExchange(CDataExchange *pDX)
{
    CSADialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOW_SPIN, m_spinLow);
    DDX_Control(pDX, IDC_HIGH_SPIN, m_spinHigh);
    DDX_Control(pDX, IDC_MAXSIZE, m_edMaxSize);
    DDX_Control(pDX, IDC_PERCENT, m_stPercent);
    DDX_Control(pDX, IDC_CURRENT, m_stCurrent);
    DDX_Control(pDX, IDC_LOW, m_edLow);
    DDX_Control(pDX, IDC_HIGH, m_edHigh);
    DDX_Control(pDX, IDC_PATH, m_edPath);
}

int CSAStorageEntity8Dlg::Read()
{
    // When the logon fails or no server is set, Read stops before querying and returns the logon's
    // code, so the member defaults stay.
    int rc = CSAObjServer::EnsureStorageLogon(m_pServer);
    if (rc != 0 || m_pServer == NULL)
        return rc;
    CSAApiContext ctx;
    QV3_RESULT *pResult = ctx.QueryStorageEntity8(m_pServer);
    if (pResult != NULL && pResult->data != 0 && pResult->count > 0) {
        QV3_STORAGEENTITY8 record;
        // The record is copied out of the reply's data block before FreeStorageResult is called
        // below.
        std::memcpy(&record, reinterpret_cast<const void *>(pResult->data), sizeof record);
        m_nFlag = record.flag;
        // A maximum that is infinite or NaN is shown and kept as 0.
        m_dMaxSize = std::isfinite(record.maxSize) ? record.maxSize : 0;
        m_dCurrentSize = record.currentSize;
        m_nHigh = record.highPercent;
        m_nLow = record.lowPercent;
        m_strPath = AfxReadField(record.path, sizeof record.path);
        rc = 0;
    } else {
        // Without a record the context's error code is returned; when that is 0 the reply simply
        // held nothing, and the maximum and flag go back to 0.
        rc = ctx.GetLastErrorCode();
        if (rc == 0) {
            m_dMaxSize = 0;
            m_nFlag = 0;
        }
    }
    // Reached on both branches, with whatever the query returned.
    ctx.FreeStorageResult(pResult, CSAApiContext::STORAGE_ENTITY8);
    return rc;
}

BOOL CSAStorageEntity8Dlg::OnInitDialog()
{
    CSADialog::OnInitDialog();
    // The caption names the object server whose settings these are.
    if (m_pServer != NULL) {
        CString strCaption;
        strCaption.FormatMessage(LoadResString(IDS_CAPTION), m_pServer->GetName().GetString());
        SetWindowText(strCaption);
    }
    int rc = 0;
    {
        CWaitCursor wait;
        rc = Read();
        if (rc == 0) {
            m_edPath.SetWindowText(m_strPath);
            m_stCurrent.SetWindowText(CurrentMegabytesText(m_dCurrentSize));
            // Without a maximum the template's text stays.
            if (m_dMaxSize > 0)
                m_stPercent.SetWindowText(PercentInUseText(m_dCurrentSize, m_dMaxSize));
            CString str;
            // The maximum is shown in whole megabytes, so 512.7 becomes 512; no maximum shows 0.
            str.Format("%.0f", m_dMaxSize > 0 ? std::floor(m_dMaxSize) : 0.0);
            m_edMaxSize.SetWindowText(str);
            SetDlgItemInt(IDC_HIGH, m_nHigh, FALSE);
            // Each handler runs after its edit is filled: with high 80 the low spin's range
            // becomes 0 to 79, and with low 20 the high spin's range becomes 21 to 100.
            OnHighChanged();
            SetDlgItemInt(IDC_LOW, m_nLow, FALSE);
            OnLowChanged();
        }
        // LUR and KEP servers take shorter paths beginning with a backslash, and DOV servers take
        // paths beginning with a slash; IsValid reads these two flags.
        const BOOL bShortPath = m_pServer != NULL && (m_pServer->IsLurPlatform() || m_pServer->IsKepPlatform());
        m_bPathBackslash = bShortPath;
        m_bPathSlash = m_pServer != NULL && m_pServer->IsDovPlatform();
        m_edPath.LimitText(bShortPath ? PATH_LENGTH_SHORT : PATH_LENGTH);
        m_edMaxSize.LimitText(MAXSIZE_LENGTH);
        m_edHigh.LimitText(PERCENT_LENGTH);
        m_edLow.LimitText(PERCENT_LENGTH);
        m_spinHigh.SetRange(1, 100);
        m_spinLow.SetRange(0, 99);
        // This is the first Validate that sees the path flags, so it decides OK's state when the
        // dialog opens.
        Validate();
    }
    if (rc != 0)
        EndDialog(0);   // the failed call has shown its message; nothing is written
    return TRUE;
}

static double WholeMegabytes(double dBytes)
{
    // Bytes become whole megabytes, rounded down: 3,145,728 bytes give 3 and 3,145,727 give 2;
    // zero, negative or non-finite input gives 0.
    return std::isfinite(dBytes) && dBytes > 0 ? std::floor(dBytes / 1048576.0) : 0.0;
}

CString CSAStorageEntity8Dlg::CurrentMegabytesText(double dBytes)
{
    CString str;
    str.Format("%.0f", WholeMegabytes(dBytes));
    return str;
}

CString CSAStorageEntity8Dlg::PercentInUseText(double dBytes, double dMaxMegabytes)
{
    CString str;
    if (dMaxMegabytes > 0)
        str.Format("%.0f", std::floor(WholeMegabytes(dBytes) / dMaxMegabytes * 100.0));
    return str;
}

int CSAStorageEntity8Dlg::NumberInRange(CEdit &edit, CSpinButtonCtrl &spin)
{
    if (edit.GetSafeHwnd() == NULL || spin.GetSafeHwnd() == NULL)
        return -1;
    BOOL bNumber = FALSE;
    // The number is read as signed, so a typed minus sign gives a negative number that fails the
    // range check.
    const int n = int(GetDlgItemInt(edit.GetDlgCtrlID(), &bNumber, TRUE));
    int nLower = 0, nUpper = 0;
    spin.GetRange32(nLower, nUpper);
    // The range is the spin's current one, which OnHighChanged and OnLowChanged move, so a value
    // valid a moment ago can become -1.
    return bNumber && n >= nLower && n <= nUpper ? n : -1;
}

int CSAStorageEntity8Dlg::GetHigh()
{
    return NumberInRange(m_edHigh, m_spinHigh);
}

int CSAStorageEntity8Dlg::GetLow()
{
    return NumberInRange(m_edLow, m_spinLow);
}

double CSAStorageEntity8Dlg::GetMaxSize()
{
    CString str;
    if (m_edMaxSize.GetSafeHwnd() != NULL)
        m_edMaxSize.GetWindowText(str);
    const char *p = str.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    // Digits are read up to the first other character, then an optional fraction: "  12.5 MB"
    // gives 12.5, while "-5" and "abc" give 0; signs and exponents are never read.
    double d = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        d = d * 10 + (*p - '0');
    if (*p == '.') {
        double scale = 0.1;
        for (++p; std::isdigit(static_cast<unsigned char>(*p)); ++p, scale /= 10)
            d += (*p - '0') * scale;
    }
    return d;
}

void CSAStorageEntity8Dlg::OnHighChanged()
{
    if (m_spinHigh.GetSafeHwnd() == NULL)
        return;
    const int h = GetHigh();
    // A high value that is not valid leaves the low range as it was.
    if (h != -1)
        m_spinLow.SetRange32(0, h - 1);
    Validate();
}

void CSAStorageEntity8Dlg::OnLowChanged()
{
    if (m_spinLow.GetSafeHwnd() == NULL)
        return;
    const int l = GetLow();
    if (l != -1)
        m_spinHigh.SetRange32(l + 1, 100);
    Validate();
}

void CSAStorageEntity8Dlg::Validate()
{
    if (m_edPath.GetSafeHwnd() != NULL)
        EnableOK(IsValid());
}

BOOL CSAStorageEntity8Dlg::IsValid()
{
    const CString strPath = TrimmedText(IDC_PATH);
    // The trimmed path must be non-empty and begin with the separator of the server's platform;
    // when neither flag is set, no path passes.
    BOOL bOK = !strPath.IsEmpty() && ((m_bPathBackslash && strPath[0] == '\\') || (m_bPathSlash && strPath[0] == '/'));
    const double dMax = GetMaxSize();
    // The maximum must lie from 1 to MAXSIZE_LIMIT megabytes, so 0.5 or an empty field keeps OK
    // off.
    bOK = bOK && dMax >= 1 && dMax <= double(MAXSIZE_LIMIT);
    return bOK && GetHigh() != -1 && GetLow() != -1;
}

int CSAStorageEntity8Dlg::Save()
{
    CSAStorageRecord<QV3_STORAGEENTITY8> record;
    record->entity = CSAApiContext::STORAGE_ENTITY8;
    record->cb = sizeof(QV3_STORAGEENTITY8);
    record->flag = m_nFlag;
    record->maxSize = m_dMaxSize;
    record->currentSize = m_dCurrentSize;
    record->highPercent = m_nHigh;
    record->lowPercent = m_nLow;
    AfxCopyField(record->path, sizeof record->path, m_strPath.str());
    CSAApiContext ctx;
    return ctx.UpdateStorageEntity8(m_pServer, record.Get());
}

void CSAStorageEntity8Dlg::OnOK()
{
    if (!IsValid())
        return;   // OK is disabled then; an Enter key changes nothing
    // The members are refreshed only after IsValid passed, so the WORD casts never see -1.
    m_strPath = TrimmedText(IDC_PATH);
    m_nHigh = WORD(GetHigh());
    m_nLow = WORD(GetLow());
    m_dMaxSize = GetMaxSize();
    // The flag is set to 1 on every save, whatever value was read.
    m_nFlag = 1;
    // Save runs through SaveThenEnd, which receives its return code.
    SaveThenEnd([this] { return Save(); });
}
