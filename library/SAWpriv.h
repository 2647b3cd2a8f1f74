// CSAWpriv: the five-page property sheet in which a privilege set is shown and created.
// A new set or a copy can be edited and created; an existing set is shown read-only and
// cannot be sent. Every check box stands for one or more privilege numbers, read and
// granted only through the set's HasPriv<n>/SetPriv<n> accessors; three groups of boxes
// (A, B and C) are levels that always stay a bottom-up prefix on screen. One table
// (SAPrivBoxes) lists every box with its page, its level and its privileges: the pages load,
// store and react to clicks from it.
#pragma once

#include "ui/SADialog.h"

#include <vector>

class CSAPrivSet;
class CSAWpriv;

// Runs the sheet on the set as CSAPrivSet::Edit does (empty caption, no parent, page 0) and
// returns the sheet's DoModal result. The application installs it with SASetPrivSetEditor.
int SARunPrivSetSheet(CSAPrivSet *pSet);

// One privilege with its accessor pair.
struct SAPrivAccessor {
    int nPriv;
    int (CSAPrivSet::*pfnHas)();
    void (CSAPrivSet::*pfnSet)(BOOL);
};

// One check box of the sheet. A box for several numbers is checked when all of them are
// granted and grants all of them. A level box belongs to group 'A', 'B' or 'C' (0 for a
// single box) at nLevel, counted from 1 for the lowest level.
struct SAPrivBox {
    int nPage;            // 0 to 4
    UINT nID;             // the check box
    char cGroup;          // 'A', 'B', 'C', or 0
    int nLevel;           // 1 = lowest level of its group; 0 for a single box
    int nPrivs;           // how many of aPrivs are used
    SAPrivAccessor aPrivs[4];
};

// Every box of the five pages, in page order.
const SAPrivBox *SAPrivBoxes(int &nCount);

// What the pages share: the owning sheet, and load, store and click handling over the box
// table for the page's own boxes.
class CSAWprivPage : public CSAPropertyPage {
    DECLARE_MESSAGE_MAP()
public:
    CSAWprivPage(UINT nIDTemplate, int nPage);

    // The page is first shown: a new set keeps the template's state (all boxes clear); a
    // copy is loaded; an existing set is loaded and made read-only.
    BOOL OnInitDialog() override;

    // The edited set's starting privileges (the sheet's work copy) into the boxes.
    virtual void LoadPage();
    // The boxes into the edited set, which starts from what it holds (a copy: its source's
    // privileges; a new set: its defaults): a box the user changed grants (checked) or takes
    // away (cleared) all of its privileges; a level group whose highest checked level the user
    // changed takes away its levels and grants that level. Boxes left as they were shown, and
    // pages never shown, change nothing.
    virtual void StorePage();
    // Makes the page read-only (page 1 also its edits).
    virtual void MakeReadOnly();

    int GetPageNumber() const { return m_nPage; }
    BOOL IsShown() const { return GetSafeHwnd() != NULL; }

    CSAWpriv *m_pSheet = NULL;   // the owning sheet, set by it before its window is made

protected:
    // Any box of the page was clicked.
    void OnBoxClicked(UINT nID);
    // A level of group cGroup was clicked: the group stays a bottom-up prefix.
    void OnLevelClicked(const SAPrivBox &box);
    // Box 6329 (privilege 104) was clicked: it needs privilege 100 of page 1 (message 4606).
    void OnPriv104Clicked();

    BOOL IsBoxChecked(UINT nID) const { return IsDlgButtonChecked(int(nID)) == BST_CHECKED; }
    // Notes the state of every box of the page as it is first shown.
    void RememberShownState();
    // The box's state when the page was first shown.
    BOOL WasChecked(const SAPrivBox &box) const;
    void SetBoxChecked(UINT nID, BOOL bCheck) { CheckDlgButton(int(nID), bCheck ? BST_CHECKED : BST_UNCHECKED); }

    int m_nPage;
    std::vector<BOOL> m_shown;   // the page's boxes as first shown, in table order
};

class CSAWpriv1 : public CSAWprivPage {
    DECLARE_DYNCREATE(CSAWpriv1)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 6225,
        IDC_NAME = 6226,
        IDC_DESCRIPTION = 6227,
        IDC_PRIV100 = 6228,
    };
    CSAWpriv1();

    // Limits the name and the description to their record fields, then the page's own.
    BOOL OnInitDialog() override;
    void LoadPage() override;
    void StorePage() override;
    void MakeReadOnly() override;
    // Confirming the sheet creates the set: TRUE lets the sheet close.
    BOOL OnApply() override;

    // Text of the name edit trimmed on both sides and upper-cased.
    CString GetNameText() const;
    // Text of the description edit trimmed on both sides.
    CString GetDescriptionText() const;

protected:
    void OnEditChange();
};

class CSAWpriv2 : public CSAWprivPage {
    DECLARE_DYNCREATE(CSAWpriv2)
public:
    enum : UINT { IDD = 6250 };
    CSAWpriv2();
};

class CSAWpriv3 : public CSAWprivPage {
    DECLARE_DYNCREATE(CSAWpriv3)
public:
    enum : UINT { IDD = 6275 };
    CSAWpriv3();
};

class CSAWpriv4 : public CSAWprivPage {
    DECLARE_DYNCREATE(CSAWpriv4)
public:
    enum : UINT { IDD = 6300 };
    CSAWpriv4();
};

class CSAWpriv5 : public CSAWprivPage {
    DECLARE_DYNCREATE(CSAWpriv5)
public:
    enum : UINT { IDD = 6325, IDC_PRIV104 = 6329 };
    CSAWpriv5();
};

class CSAWpriv : public CSAPropertySheet {
    DECLARE_DYNAMIC(CSAWpriv)
public:
    enum : UINT {
        HELP_CONTEXT = 6200,
        IDS_NEW_CAPTION = 33072,   // caption's name for a new set or a copy
        MSG_NEEDS_PRIV100 = 4606,  // privilege 104 also needs privilege 100: grant it?
    };

    CSAWpriv(LPCTSTR pszCaption, CWnd *pParentWnd = NULL, UINT iSelectPage = 0);
    ~CSAWpriv() override;

    BOOL OnInitDialog() override;
    // OK is enabled when page 1 holds a name and the set is new or a copy.
    void UpdateOKState();
    // The window title: string 33094 with the set's name, or string 33072 for a new set or
    // a copy.
    void SetCaption();
    // Stores every page into the set and creates it (after the user exit's consent); TRUE
    // on success. On failure the sheet stays open, and a refused name takes the focus.
    BOOL ApplyPrivSet();

    // Page 1's box for privilege 100, as page 5 needs it for privilege 104.
    BOOL IsPriv100Checked();
    void CheckPriv100Automatically();
    void UncheckAutomaticPriv100();

    // The sheet's pages in page order.
    CSAWprivPage *GetPrivPage(int nPage);

    BOOL m_bCanApply = FALSE;
    CSAPrivSet *m_pPrivSet = NULL;   // the edited set, not owned
    CSAWpriv1 m_page1;
    CSAWpriv2 m_page2;
    CSAWpriv3 m_page3;
    CSAWpriv4 m_page4;
    CSAWpriv5 m_page5;
    CSAPrivSet *m_pWorkCopy = NULL;  // owned: the privileges as they were when the sheet opened
    BOOL m_bAutoPriv100 = FALSE;     // 100 was checked because 104 was
};
