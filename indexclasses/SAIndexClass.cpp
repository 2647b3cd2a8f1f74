/*
 * Implements the index-class list item and the container that lists index classes. The item does
 * no server create. Edit fills a property sheet with seven pages and runs it modally, while Delete
 * and DeleteKind2 send a delete of kind 1 or 2 through the API context. The container gets its
 * list from the session library: Load gets every class and LoadFor gets those listed for one
 * class. FillFromRecords then makes one item per entry, carrying the entry's text and number.
 */
#include "indexclasses/SAIndexClass.h"

#include "access/SAApiContext.h"
#include "access/SASession.h"
#include "indexclasses/SAIndexSheet.h"
#include "indexclasses/SAWClassIndex.h"
#include "indexclasses/SAWindexClassPage1.h"
#include "indexclasses/SAWindexClassPage2.h"
#include "indexclasses/SAWndxc1.h"
#include "indexclasses/SAWndxc2.h"
#include "indexclasses/SAWndxc3.h"
#include "indexclasses/SAWndxc4.h"

// ---- CSAIndexClass ----------------------------------------------------------------------------

CSAIndexClass::CSAIndexClass()
{
    m_nTypeCode = SA_TYPE_INDEXCLASS;
}

CSAIndexClass::CSAIndexClass(int nImage, LPCTSTR pszName) : CSAIndexClass()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

CSAObject *CSAIndexClass::NewLike()
{
    return EditAsCopy(new CSAIndexClass);
}

void CSAIndexClass::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    if (auto *pClass = dynamic_cast<const CSAIndexClass *>(pSource)) {
        // The second text takes the source's name, not its text, so a copy shows the source's name
        // twice.
        m_strText = pClass->m_strName;
        m_nClassNumber = pClass->m_nClassNumber;
    }
}

int CSAIndexClass::Create()
{
    return 0;
}

int CSAIndexClass::Delete()
{
    CSAApiContext ctx;
    // The class is named by its number; the API context shows a failure, and its code is returned
    // as is.
    return ctx.DeleteIndexClass(DELETE_CLASS, m_nClassNumber);
}

int CSAIndexClass::Edit(CWnd *)
{
    // The pages in tab order; the sheet drops those of an existing class for a new one or a copy.
    CSAWndxc1 general;
    CSAWndxc2 texts;
    CSAWndxc3 servers;
    CSAWndxc4 references;
    CSAWindexClassPage1 kind2Classes;
    CSAWindexClassPage2 kind2Texts;
    CSAWClassIndex indexes;
    CSAIndexSheet sheet("%1 Properties", NULL, 0);
    for (CSAIndexPage *pPage :
         std::initializer_list<CSAIndexPage *>{&general, &texts, &servers, &references, &kind2Classes, &kind2Texts,
                                               &indexes})
        sheet.AddIndexPage(pPage);
    // The sheet is given the class before DoModal, so its pages can find the class when they are
    // shown.
    sheet.m_pIndexClass = this;
    // DoModal's result is passed on unchanged: IDOK, IDCANCEL, or -1 when the sheet found no
    // class.
    return int(sheet.DoModal());
}

int CSAIndexClass::DeleteKind2(short nClassNumber)
{
    CSAApiContext ctx;
    return ctx.DeleteIndexClass(DELETE_KIND2, nClassNumber);
}

// ---- CSAIndexClassContainer -------------------------------------------------------------------

QV3_RESULT *CSAIndexClassContainer::Query(CSAApiContext &, CSAObjServer *)
{
    // The session library reports its own failures; the context keeps no error of it.
    CSASession session;
    return session.ListIndexClasses(1);
}

int CSAIndexClassContainer::Load()
{
    return LoadListed();
}

int CSAIndexClassContainer::LoadFor(short nClass)
{
    // nClass is captured by value, so the lambda does not depend on this call's frame whenever
    // LoadFromQuery runs it.
    return LoadFromQuery([nClass](CSAApiContext &) {
        CSASession session;
        return session.ListIndexClassesFor(nClass);
    });
}

void CSAIndexClassContainer::FillFromRecords(QV3_RESULT *pResult)
{
    FillItems<CSAIndexClass>(pResult, kNameField, [](CSAIndexClass &item, const QV3_INDEXCLASSENTRY &record) {
        item.m_strText = AfxReadField(record.text, sizeof record.text);
        item.m_nClassNumber = record.number;
    });
    // Reserved names are removed only after a reply that held at least one record; an empty or
    // failed reply leaves the items untouched.
    if (pResult != NULL && pResult->data != 0 && pResult->count > 0)
        RemoveReserved();
}
