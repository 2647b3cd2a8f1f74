// CSAWndxc4: the index-class sheet's reference page. It sets values 7 to 12 of the class's
// extension item in system class 4: a reference number from 1 to 31999 (7); under one check
// box, whether the members of one object list (type 23) are used in order or in any order (8)
// and that list's identifier (9); under a second check box, the reference flag (10), one of
// the class's key fields (11) and another index class that contains that key field (12).
//
// The index classes offered are those the library server reports as using the chosen key
// field, never the edited class itself. What the page shows is what it gives the save: a
// line it selects by itself counts as chosen, an unchecked box forgets what stood under it,
// and a new key field forgets the index class chosen for the one before.
#pragma once

#include "indexclasses/SAIndexPage.h"

#include <memory>
#include <vector>

class CComboBox;
class CSAEntity23Container;
class CSAIndexClassContainer;
class CSAIndexClassRefContainer;

class CSAWndxc4 : public CSAIndexPage {
    DECLARE_DYNCREATE(CSAWndxc4)
public:
    enum : UINT { IDD = 7400, IDS_TAB = 33395, MSG_BAD_VALUE = 8523 };
    enum : int {
        IDC_NUMBER = 7401, IDC_ENTITY_REF = 7402, IDC_IN_ORDER = 7403, IDC_ENTITY = 7404, IDC_ANY_ORDER = 7405,
        IDC_CLASS_REF = 7406, IDC_KEY_FIELD = 7407, IDC_CLASS = 7408, IDC_ENTITY_LABEL = 7411,
        IDC_KEY_FIELD_LABEL = 7412, IDC_CLASS_LABEL = 7413, IDC_SPIN = 1030,
        NUMBER_MIN = 1, NUMBER_MAX = 31999, NUMBER_DIGITS = 5,
        // The extension positions in system class 4 that the page gives.
        POS_NUMBER = 7, POS_ENTITY_CHOICE = 8, POS_ENTITY = 9, POS_REF_FLAG = 10, POS_KEY_FIELD = 11, POS_CLASS = 12,
    };

    CSAWndxc4();
    ~CSAWndxc4() override;

    void FillControls() override;
    void StoreControls(CSAIndexClassDefinition &def) override;
    BOOL CheckControls() override;

    // Offers in the index-class combo box the classes (other than the edited one) that
    // contain key field nKeyField, as the library server reports them.
    void LoadUsingClasses(int nKeyField);

    CString m_strClassNumber;       // the chosen index class's number (value 12 of an update)
    CString m_strKeyFieldNumber;    // the chosen key field's number (value 11)
    int m_nClassNumber = 0;         // the chosen index class's number (value 12 of a create)
    std::unique_ptr<CSAIndexClassContainer> m_pIndexClasses;
    std::unique_ptr<CSAEntity23Container> m_pEntities23;
    std::unique_ptr<CSAIndexClassRefContainer> m_pUsingClasses;
    CString m_strRefFlag;           // "1" while the index-class reference is checked (value 10)
    CString m_strEntityChoice;      // "1" in order, "2" in any order, empty: no object list (value 8)
    CString m_strNumberText;        // the reference number as typed (value 7)
    BOOL m_bNumberEdited = FALSE;
    CString m_strKeyFieldName;      // the chosen key field
    CString m_strEntityIdentifier;  // the chosen object list's identifier (value 9)

protected:
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void PostNcDestroy() override;
    void OnNumberChanged();
    void OnEntityRefClicked();
    void OnInOrderClicked();
    void OnAnyOrderClicked();
    void OnEntityChosen();
    void OnClassRefClicked();
    void OnKeyFieldChosen();
    void OnClassChosen();
    DECLARE_MESSAGE_MAP()

private:
    CComboBox *Combo(int nID) const;
    void EnableControls(std::initializer_list<int> ids, BOOL bEnable);
    // Checks option nID (IDC_IN_ORDER or IDC_ANY_ORDER; 0: neither).
    void ShowOption(int nID);
    // The object list shown in its combo box becomes the one chosen.
    void TakeShownEntity();
    // The key fields chosen on the first page (those the class had, before it was shown).
    std::vector<short> ChosenKeyFields() const;
    // Fills the key-field combo box with the chosen key fields and shows the one the page
    // holds; a key field the class no longer has is forgotten with its index class.
    void FillKeyFields();
    // Forgets the chosen index class.
    void ForgetClass();
};
