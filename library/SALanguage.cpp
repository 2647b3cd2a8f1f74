#include "library/SALanguage.h"

#include "access/SAApiContext.h"
#include "afxctl.h"
#include "library/SALanguageDlg.h"

// ---- CSALanguage ----------------------------------------------------------------------------

CSALanguage::CSALanguage()
{
    m_nTypeCode = SA_TYPE_LANGUAGE;
}

CSALanguage::CSALanguage(int nImage, LPCTSTR pszName) : CSALanguage()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

void CSALanguage::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    if (auto *pLanguage = dynamic_cast<const CSALanguage *>(pSource)) {
        m_strLangName = pLanguage->m_strLangName;
        m_strLangCode = pLanguage->m_strLangCode;
    }
}

void CSALanguage::ReadRecord(const QV3_LANGUAGE *pRecord)
{
    m_strLangName = AfxReadField(pRecord->name, sizeof pRecord->name);
    m_strLangCode = AfxReadField(pRecord->code, sizeof pRecord->code);
}

int CSALanguage::Create()
{
    CSAApiContext ctx;
    int rc = ctx.ApplyLanguage(m_strLangName, m_strLangCode, CSAApiContext::ACTION_CREATE);
    if (rc == 0)
        m_strName = m_strLangName;
    return MarkCreated(rc);
}

int CSALanguage::Update()
{
    CSAApiContext ctx;
    int rc = ctx.UpdateLanguage(m_strLangName, m_strLangCode);
    if (rc == 0)
        m_strName = m_strLangName;
    return rc;
}

int CSALanguage::Delete()
{
    CSAApiContext ctx;
    return ctx.DeleteLanguage(m_strLangName, m_strLangCode);
}

int CSALanguage::ReRead()
{
    // The language is looked up under the name it is listed under, exactly: a stored name
    // may hold lower-case letters. Only when that finds nothing is the name tried in upper
    // case, the form in which this system stores the names it is given, so that a name
    // typed in lower case still opens its language.
    return ReReadListed<CSALanguageContainer>(&CSAObject::ShowNotFound, NAME_OR_UPPER);
}

int CSALanguage::Edit(CWnd *pParent)
{
    // The name stays as it is listed: upper-casing it here would lose a language whose
    // stored name holds lower-case letters (ReRead tries the upper-case form itself).
    return EditWith<CSALanguageDlg>(pParent, &CSALanguage::ReRead);
}

// ---- CSALanguageContainer -------------------------------------------------------------------

QV3_RESULT *CSALanguageContainer::Query(CSAApiContext &ctx, CSAObjServer *)
{
    return ctx.QueryLanguages();
}

int CSALanguageContainer::Load(int)
{
    return LoadListed();
}

void CSALanguageContainer::FillFromRecords(QV3_RESULT *pResult)
{
    FillItems<CSALanguage>(pResult, kNameField,
                           [](CSALanguage &language, const QV3_LANGUAGE &record) { language.ReadRecord(&record); });
}

BOOL CSALanguageContainer::FillListBox(CListBox *pListBox, int bWithCode)
{
    if (!bWithCode)
        return CSAObjectContainer::FillListBox(pListBox, 0);
    if (GetCount() == 0)
        return TRUE;
    SetNameTabStops(pListBox);
    ForEachItem([pListBox](const CString &, CSAObject *pItem) {
        auto *pLanguage = static_cast<CSALanguage *>(pItem);
        int nIndex = pListBox->AddString(pLanguage->GetName() + "\t" + pLanguage->m_strLangCode);
        if (nIndex >= 0)
            pListBox->SetItemDataPtr(nIndex, pLanguage);
    });
    return TRUE;
}

// ---- CSALanguageText ------------------------------------------------------------------------

CSALanguageText::CSALanguageText(int nNumber, LPCTSTR pszLanguageCode)
{
    m_nTypeCode = SA_TYPE_INDEXCLASS;
    m_nNumber = nNumber;
    m_strName = pszLanguageCode;
}

// ---- CSALanguageTextContainer ---------------------------------------------------------------

int CSALanguageTextContainer::RefreshFor(int nIndexClass)
{
    const short nClass = static_cast<short>(nIndexClass);
    return LoadFromQuery([nClass](CSAApiContext &ctx) { return ctx.QueryIndexClassTexts(nClass); });
}

int CSALanguageTextContainer::LoadClassNames(int nIndexClass)
{
    const short nClass = static_cast<short>(nIndexClass);
    return LoadFromQuery([nClass](CSAApiContext &ctx) { return ctx.QueryIndexClassNames(nClass); });
}

int CSALanguageTextContainer::Refresh()
{
    ReloadIcons();
    return 1;
}

BOOL CSALanguageTextContainer::LoadIcons()
{
    return CSAObjectContainer::LoadIcons();
}

void CSALanguageTextContainer::FillFromRecords(QV3_RESULT *pResult)
{
    AddFromRecords(pResult, &QV3_LANGUAGE::code, [](const QV3_LANGUAGE &record, const CString &strCode) {
        auto *pText = new CSALanguageText(0, strCode.Left(CSALanguage::CODE_LENGTH));
        pText->m_strText = AfxReadField(record.name, sizeof record.name);
        return pText;
    });
    RemoveReserved();
}
