// Shared by the dialog and property-sheet files (afxdlg.cpp, afxsheet.cpp); not part of the
// layer's interface.
#pragma once

#include "afxdlg.h"

#include <QDialog>

#include <functional>

// The top-level window of a dialog or property sheet. Qt's own dialog keys are off (the
// layer's run at the end of the PreTranslateMessage walk); closing it asks the window's
// OnClose.
class AfxDialogWindow : public QDialog {
public:
    explicit AfxDialogWindow(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
};

// The owner of a dialog made with pParent: pParent, else the modal window, else the active window.
CWnd *AfxDefaultDialogOwner(CWnd *pParent);
// Shows a modal window centred on its owner's window and activates it.
void AfxShowModalWindow(QWidget *w, CWnd *owner);
// After a modal window ended: its owner's window (when it is still shown) is activated again,
// as the system does when a dialog ends; left to the window manager the activation can land
// nowhere when the owner closes right after (a window opened from a dialog that then ends).
void AfxActivateOwnerAfterModal(QWidget *ownerWindow);
// The control that takes the first focus of a dialog or page: its first tab stop that takes
// input, passing over read-only edit fields (they can be reached with Tab, but a window does
// not open on a field that cannot be changed). NULL when there is none.
CWnd *AfxFirstFocusItem(CWnd *pDlg);
// Runs the loop of a modal window that OnInitDialog has not ended yet; returns when ended.
// loopSlot holds the running loop meanwhile (for EndDialog); endWith ends the window when the
// test platform's modal hook has no script for it.
void AfxRunModalLoop(CWnd *pWnd, UINT nIDTemplate, void *&loopSlot, BOOL &ended,
                     const std::function<void(int)> &endWith);
// a * b / c, rounded half away from zero (dialog units to pixels); 0 for c == 0.
int AfxMulDiv(int a, int b, int c);
