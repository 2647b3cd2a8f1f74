/*
 * Fills a container with one entry per index class that the library server reports as using a
 * given key field, each entry carrying that class's number. RefreshFor queries the usage, passes a
 * non-empty reply to FillFromRecords and frees the reply. The entries have no editor, and the
 * container allows no copy.
 */
#include "indexclasses/SAIndexClassRef.h"

#include "access/SAApiContext.h"

#include <cstring>

// ---------------------------------------------------------------------------------------
// CSAIndexClassRef

CSAIndexClassRef::CSAIndexClassRef() = default;

CSAIndexClassRef::CSAIndexClassRef(int nImage, LPCTSTR pszName) : CSAIndexClass(nImage, pszName) {}

CSAObject *CSAIndexClassRef::NewLike()
{
    return EditAsCopy(new CSAIndexClassRef);
}

int CSAIndexClassRef::Edit(CWnd *)
{
    return 0;
}

// ---------------------------------------------------------------------------------------
// CSAIndexClassRefContainer

BOOL CSAIndexClassRefContainer::CanCopy()
{
    return FALSE;
}

int CSAIndexClassRefContainer::RefreshFor(int nKeyField)
{
    CSAApiContext ctx;
    QV3_RESULT *pReply = ctx.QueryKeyFieldUsage(static_cast<short>(nKeyField));
    // A NULL reply means the query failed: its error code is returned and nothing is added.
    if (pReply == NULL)
        return ctx.GetLastErrorCode();
    if (pReply->data != 0)
        FillFromRecords(pReply);
    CSAApiContext::FreeResult(pReply);
    return 0;
}

int CSAIndexClassRefContainer::Refresh()
{
    RefreshFor(0);
    return 1;
}

void CSAIndexClassRefContainer::FillFromRecords(QV3_RESULT *pResult)
{
    if (pResult == NULL || pResult->data == 0 || pResult->count <= 0)
        return;
    // The reply's data holds count 16-bit class numbers back to back, and memcpy reads each one
    // without depending on its alignment. With count 3, the numbers are named "3", "2" and "1" in
    // reply order.
    const auto *pNumbers = reinterpret_cast<const unsigned char *>(pResult->data);
    const intptr_t n = pResult->count;
    for (intptr_t i = 0; i < n; ++i) {
        int16_t nClass;
        std::memcpy(&nClass, pNumbers + size_t(i) * sizeof nClass, sizeof nClass);
        CString strName;
        strName.Format("%lld", static_cast<long long>(n - i));
        auto *pRef = new CSAIndexClassRef(0, strName);
        pRef->m_strText = strName;
        pRef->m_nClassNumber = nClass;
        AddReplacing(pRef);
    }
}

BOOL CSAIndexClassRefContainer::LoadIcons()
{
    return LoadIconsOf({CSAIndexClass::ICON_INDEXCLASS});
}
