// Standard controls: the factory that makes a control of each kind, and what the families share.
#include "afxctlimpl.h"

#include <QWidget>
#include <cstdlib>

using namespace afxctl;

// ---------------------------------------------------------------------------------------
// Notifications
void afxctl::notify(QWidget *w, UINT code)
{
    // A null widget or one whose window is being torn down sends nothing, so no handler runs
    // against a control that is half destroyed.
    if (!w || AfxIsWindowBeingDestroyed(w))
        return;
    // The widget is mapped to its handle and then to a window object; a widget with no bound
    // object sends no notification.
    if (CWnd *c = CWnd::FromHandle(CWnd::HandleOf(w)))
        c->NotifyParentCommand(code);
}

// ---------------------------------------------------------------------------------------
CWnd *AfxCreateControl(AfxControlKind kind, DWORD dwStyle, DWORD dwExStyle, const CString &text, int nID,
                       QWidget *parent)
{
    QWidget *w = nullptr;
    CWnd *handle = nullptr;
    // The switch has a case for each of the six AfxControlKind values, so w and handle are both
    // set before the style steps below.
    switch (kind) {
    case AfxControlKind::Edit:
        w = newEditWidget(dwStyle, parent);
        handle = new CEdit;
        break;
    case AfxControlKind::Button:
        w = newButtonWidget(dwStyle, parent);
        handle = new CButton;
        break;
    case AfxControlKind::Static:
        w = newStaticWidget(dwStyle, parent);
        handle = new CStatic;
        break;
    case AfxControlKind::ListBox:
        w = newListBoxWidget(dwStyle, parent);
        handle = new CListBox;
        break;
    case AfxControlKind::ComboBox:
        w = newComboWidget(dwStyle, parent);
        handle = new CComboBox;
        break;
    case AfxControlKind::SpinButton:
        w = newSpinWidget(dwStyle, parent);
        handle = new CSpinButtonCtrl;
        break;
    }
    // Focus rule: WS_TABSTOP gives tab and click focus; without it statics and spin buttons take
    // none and the other kinds take click focus only.
    if (!(dwStyle & WS_TABSTOP))
        w->setFocusPolicy(kind == AfxControlKind::Static || kind == AfxControlKind::SpinButton ? Qt::NoFocus
                                                                                                 : Qt::ClickFocus);
    else
        w->setFocusPolicy(Qt::StrongFocus);
    // Statics and group boxes never take focus, even with WS_TABSTOP, overriding the choice just
    // made.
    if (kind == AfxControlKind::Static || (kind == AfxControlKind::Button && (dwStyle & BS_TYPEMASK) == BS_GROUPBOX))
        w->setFocusPolicy(Qt::NoFocus);
    AfxSetWidgetStyle(w, dwStyle, dwExStyle);
    AfxSetWidgetCtrlID(w, nID);
    AfxBindAutoHandle(w, handle);
    // List boxes and spin buttons ignore the initial text; an SS_ICON static reads it as a decimal
    // icon number ("128" gives 128, text that is no number gives 0 through atoi).
    if (!text.IsEmpty() && kind != AfxControlKind::ListBox && kind != AfxControlKind::SpinButton) {
        if (kind == AfxControlKind::Static && (dwStyle & SS_TYPEMASK) == SS_ICON)
            static_cast<CStatic *>(handle)->SetIconId(UINT(std::atoi(text)));
        else if (kind == AfxControlKind::Edit) {
            // The edit's signals are blocked while its first text goes in, so creating the control
            // emits no change signals.
            QSignalBlocker block(w);
            AfxSetWidgetText(w, text.ToQString());
        } else
            handle->SetWindowText(text);
    }
    if (dwStyle & WS_DISABLED)
        w->setEnabled(false);
    // Both branches without WS_VISIBLE hide the widget, so only that style bit decides visibility,
    // with or without a parent.
    if (!(dwStyle & WS_VISIBLE) && !parent)
        w->hide();
    else if (!(dwStyle & WS_VISIBLE))
        w->hide();
    else
        w->show();
    // The result is the handle bound above, found again through the widget.
    return CWnd::FromWidget(w);
}

BOOL afxctl::createOwned(CWnd *self, AfxControlKind kind, LPCTSTR text, DWORD dwStyle, const RECT &rect,
                         CWnd *pParentWnd, UINT nID)
{
    // The call fails when this object already has a widget or the parent has none to hold the new
    // one.
    if (self->GetWidget() || !pParentWnd || !pParentWnd->GetWidget())
        return FALSE;
    CWnd *made = AfxCreateControl(kind, dwStyle, 0, CString(text ? text : ""), int(nID), pParentWnd->GetWidget());
    if (!made)
        return FALSE;
    QWidget *w = made->GetWidget();
    // RECT right and bottom are exclusive: {10, 20, 110, 45} gives a widget at (10, 20) of 100 by
    // 25 pixels.
    w->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // This object takes the place of the layer's handle and owns the widget from now on.
    if (!self->SubclassWindow(CWnd::HandleOf(w))) {
        // When the takeover fails the new widget is deleted here, which also removes it from the
        // parent.
        delete w;
        return FALSE;
    }
    self->SetOwnsWidget(TRUE);
    return TRUE;
}
