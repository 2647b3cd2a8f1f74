// CSAWKypg2: the second page of the key-field sheet: five yes/no attributes (pairs A to E)
// behind one check box. Which pairs can be changed follows the group of the data type chosen
// on the first page. It moves its buttons to and from the sheet's CSAKeyFieldDefinition.
#pragma once

#include "ui/SADialog.h"

class CSAKeyFieldDefinition;
class CSAKeyFieldSheet;

class CSAWKypg2 : public CSAPropertyPage {
    DECLARE_DYNCREATE(CSAWKypg2)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 6610,
        IDC_ATTRIBUTES = 6611,
        IDC_A_YES = 6612,
        IDC_A_NO = 6613,
        IDC_B_YES = 6614,
        IDC_B_NO = 6615,
        IDC_C_FIRST = 6616,
        IDC_C_SECOND = 6617,
        IDC_D_NO = 6618,
        IDC_D_YES = 6619,
        IDC_E_NO = 6620,
        IDC_E_YES = 6621,
        IDC_LABEL_A = 6624,
        IDC_LABEL_B = 6625,
        IDC_LABEL_C = 6626,
        IDC_LABEL_D = 6627,
        IDC_LABEL_E = 6628,
    };

    CSAWKypg2();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // The check box and the ten buttons into the definition.
    void StoreControls();
    // Pairs A to D for the length types, pair E also for the value types, none for the
    // others, and none while the check box is clear.
    void ApplyEnabling();

    CSAKeyFieldSheet *Sheet() const;
    CSAKeyFieldDefinition &Definition() const;

    int m_bNew = 0;   // a new key field, not a copy (set by the sheet)

protected:
    void OnAttributesClicked();

private:
    void EnableAll(BOOL bEnable);
    void EnablePairsAToD(BOOL bEnable);
    void EnablePairE(BOOL bEnable);
    void SetDefaults();
};
