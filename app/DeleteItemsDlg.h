// CSADeleteItemsDlg: confirms and runs the deletion of the list view's selected items
// (template 180). Every selected item starts selected in list box 181; OK deletes the
// selected lines' items one by one on the server and stops at the first failure, leaving the
// rest in the dialog.
#pragma once

#include "ui/SADialog.h"

class CSAContainerView;
class CSAObjectContainer;

class CSADeleteItemsDlg : public CSADialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 180, IDC_ITEMS = 181 };

    CSADeleteItemsDlg();
    ~CSADeleteItemsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

protected:
    void OnSelChangeItems();
    CListBox *ItemList() const;

    // Fields, in this order.
    CSAObjectContainer *m_pItems = nullptr;  // the selected items (not owned by it)
    CSAContainerView *m_pListView = nullptr; // the application's list view
};
