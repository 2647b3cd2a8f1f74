// Privilege sets (object type code 19): the item the administrator lists and creates, and
// the logged-on user's own privileges that the session holds. Privileges are kept as a
// string of '0' and '1', one character per privilege number (0 to 399), which only the
// administration library reads and changes (HasPriv<n>/SetPriv<n>).
#pragma once

#include "access/SARecordPtr.h"
#include "afxfwd.h"
#include "model/SAObject.h"

struct QV3_PRIVSET;

// Privilege numbers with accessors: 1-7, 100-108, 110-112, 150-178.
#define SA_PRIV_NUMBERS(X)                                                                 \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7)                                                     \
    X(100) X(101) X(102) X(103) X(104) X(105) X(106) X(107) X(108)                         \
    X(110) X(111) X(112)                                                                   \
    X(150) X(151) X(152) X(153) X(154) X(155) X(156) X(157) X(158) X(159)                  \
    X(160) X(161) X(162) X(163) X(164) X(165) X(166) X(167) X(168) X(169)                  \
    X(170) X(171) X(172) X(173) X(174) X(175) X(176) X(177) X(178)

// Privileges that gate whole kinds in the main window (the tree, New, Open by Name).
enum : int {
    SA_PRIV_NONE = 0,             // no privilege needed
    SA_PRIV_USERS = 101,
    SA_PRIV_USERGROUPS = 102,
    SA_PRIV_PRIVSETS = 103,
    SA_PRIV_ACCESSLISTS = 104,
    SA_PRIV_ENTITY22 = 105,
    SA_PRIV_ENTITY23 = 106,
    SA_PRIV_KEYFIELDS = 107,
    SA_PRIV_INDEXCLASSES = 108,
    SA_PRIV_STORAGE = 110,        // the object-server subtree and the storage kinds
    SA_PRIV_ENTITY1 = 111,        // the tree item of type-1 catalogue items
    SA_PRIV_SYSTEM = 112,         // the system-configuration kinds
};

class CSAPrivSet : public CSAObject {
public:
    enum : int {
        PRIVS_LENGTH = 400,            // characters of the privilege string
        NAME_LENGTH = 26,              // characters of the name in the record
        DESCRIPTION_LENGTH = 254,      // characters of the description in the record
        MSG_BUILTIN_SET = 8179,     // a built-in set cannot be deleted
        MSG_NAME_INVALID = 8126,    // the name does not fit the record
        MSG_DESCRIPTION_TOO_LONG = 8375,
        MSG_NO_MEMORY = 5001,
        ICON_PRIVSET = 142,
    };

    CSAPrivSet();
    CSAPrivSet(int nImage, LPCTSTR pszName);
    ~CSAPrivSet() override;

    CSAObject *NewLike() override;
    void CopyFrom(const CSAObject *pSource) override;
    int Create() override;
    int Delete() override;
    int Edit(CWnd *pParent) override;
    virtual void InitType();

    // Copies the string into m_szPrivs (at most 400 characters).
    void SetPrivString(const char *pszPrivs);
    const char *GetPrivString() const { return m_szPrivs; }
    // Grants privileges 0 and 140.
    void SetDefaultPrivs();

    // A zero-filled record (empty when out of memory). Fields are copied bounded: Create
    // refuses text that does not fit.
    SARecordPtr<QV3_PRIVSET> BuildRecord();
    void ReadRecord(const QV3_PRIVSET *pRecord);
    // Re-reads the set by its name; 0, or the return code of the failed (reported) query.
    int RefreshFromServer();

    // HasPriv<n>: non-zero when the set grants n (0 also when the library call fails).
    // SetPriv<n>(TRUE): grants n, and for a level the lower levels of its group;
    // SetPriv<n>(FALSE) changes nothing.
#define SA_DECLARE_PRIV_ACCESSORS(n)                                                       \
    int HasPriv##n();                                                                      \
    void SetPriv##n(BOOL bGrant);
    SA_PRIV_NUMBERS(SA_DECLARE_PRIV_ACCESSORS)
#undef SA_DECLARE_PRIV_ACCESSORS
    // HasPriv<n> chosen by number, for the gates that keep their privilege in a table;
    // 0 for a number without accessors.
    int HasPrivNumber(int n);
    // Takes privilege n away (its position becomes '0'; nothing beyond the string's end).
    // The accessors only grant; the privilege-set sheet uses this so that a box cleared on
    // a page it showed leaves that privilege out of the set it creates.
    void RevokePriv(int n);

    short m_nFlags = 0;
    CString m_strDescription;
    HWND m_hWndMain = NULL;
    HWND m_hWndSheet = NULL;
    char m_szPrivs[PRIVS_LENGTH + 1] = {};

private:
    int TestPriv(int n);
    void GrantPriv(int n, BOOL bGrant);
};

class CSAPrivSetContainer : public CSAListedContainer<CSAPrivSetContainer, CSAPrivSet::ICON_PRIVSET> {
public:
    // The list: every privilege set by its name.
    using Record = QV3_PRIVSET;
    static constexpr auto kNameField = &QV3_PRIVSET::name;
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);

    void FillFromRecords(QV3_RESULT *pResult) override;

    // Reads every privilege set; 0, or the return code of the failed (reported) query.
    int Load();
    // Keeps only the sets that grant nothing the logged-on user's own set lacks. 0 when
    // there is no session or it holds no privilege set, else 1.
    BOOL RemoveBeyondUser();
};

// The logged-on user's privilege set as the application's session holds it. The
// application installs a provider when it creates its session; without one, or when the
// provider answers NULL, there is no session privilege set. Returns the provider installed
// before.
typedef CSAPrivSet *(*SASessionPrivSetProvider)();
SASessionPrivSetProvider SASetSessionPrivSetProvider(SASessionPrivSetProvider pfnProvider);
CSAPrivSet *SAGetSessionPrivSet();

// The privilege-set sheet lives with the editors, above this layer: the application installs
// the function that runs it on a set (SARunPrivSetSheet) and CSAPrivSet::Edit calls it,
// returning its result. Without one, Edit opens nothing and answers -1. Returns the
// function installed before.
typedef int (*SAPrivSetEditor)(CSAPrivSet *pSet);
SAPrivSetEditor SASetPrivSetEditor(SAPrivSetEditor pfnEditor);
