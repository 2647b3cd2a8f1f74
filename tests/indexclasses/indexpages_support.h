// What the index-class page tests share: a sheet with the real pages where they are built
// and plain pages on the sheet's templates elsewhere, run through the modal script against
// the real library server.
#pragma once

#include "keyfield_fixture.h"

#include "afxtest.h"
#include "indexclasses/SAIndexClass.h"
#include "indexclasses/SAIndexClassDefinition.h"
#include "indexclasses/SAIndexSheet.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vlt_test {

// The demonstration catalogue's index classes INVOICES (key fields CUSTNO and INVDATE, index
// BYCUSTOMER) and CONTRACTS (key field CUSTNO).
constexpr short INVOICES = 10, CONTRACTS = 11;
constexpr short CUSTNO = 100, INVDATE = 101;

// The tabs of PagesSheet (below) that hold pages built for real: page 1, its texts and the
// class index.
constexpr int TAB_PAGE1 = 4, TAB_TEXTS = 5, TAB_CLASS_INDEX = 6;

// A page on one of the sheet's templates without controls of its own handled.
class StandInPage : public CSAIndexPage {
public:
    using CSAIndexPage::CSAIndexPage;
};

// The sheet with the seven tabs in their order; the test puts the real page in its place.
class PagesSheet : public CSAIndexSheet {
public:
    explicit PagesSheet(std::vector<CSAIndexPage *> real) : CSAIndexSheet("%1 Properties", NULL, 0)
    {
        struct Slot { UINT nTemplate, nTab; CSAIndexPage::Group group; BOOL bExisting; };
        const Slot kSlots[] = {
            {7100, 33392, CSAIndexPage::GROUP_FOUR_PAGES, FALSE}, {7200, 33393, CSAIndexPage::GROUP_FOUR_PAGES, FALSE},
            {7300, 33394, CSAIndexPage::GROUP_FOUR_PAGES, FALSE}, {7400, 33395, CSAIndexPage::GROUP_FOUR_PAGES, FALSE},
            {7525, 33431, CSAIndexPage::GROUP_PAGE1, TRUE},      {7550, 33432, CSAIndexPage::GROUP_NONE, TRUE},
            {6800, 33597, CSAIndexPage::GROUP_CLASS_INDEX, TRUE},
        };
        for (const Slot &slot : kSlots) {
            CSAIndexPage *pPage = NULL;
            for (CSAIndexPage *pReal : real)
                if (pReal->m_psp.pszTemplate == slot.nTemplate)
                    pPage = pReal;
            if (pPage == NULL) {
                m_standIns.push_back(std::make_unique<StandInPage>(slot.nTemplate, slot.nTab, slot.group, slot.bExisting));
                pPage = m_standIns.back().get();
            }
            AddIndexPage(pPage);
        }
    }
    std::vector<std::unique_ptr<StandInPage>> m_standIns;
};

class IndexPagesTest : public KeyFieldFixture {
protected:
    void SetUp() override
    {
        KeyFieldFixture::SetUp();
        UsePackedResources();
    }
    // Runs the sheet on the item with the script; the sheet's result.
    static int Run(PagesSheet &sheet, CSAIndexClass &item, std::function<void(CModalDriver &, PagesSheet &)> script)
    {
        sheet.m_pIndexClass = &item;
        AfxTestExpectModal<PagesSheet>([script](CModalDriver &d, PagesSheet &s) { script(d, s); });
        return int(sheet.DoModal());
    }
    // The class as the library server now has it.
    static CSAIndexClassDefinition Read(short nClass)
    {
        CSAIndexClassDefinition def;
        def.ReadSystemDefinitions();
        def.ReadClass(nClass);
        return def;
    }
    // The lines of a list or combo box, in their order.
    static std::vector<std::string> Lines(CModalDriver &d, int nID)
    {
        std::vector<std::string> lines;
        for (const CString &s : d.Items(nID))
            lines.push_back(s.GetString());
        return lines;
    }
    static std::string Str(const CString &s) { return s.GetString(); }
};

} // namespace vlt_test
