// Shared by the list and tree control files (afxlistctrl.cpp, afxtreectrl.cpp); not part of
// the layer's interface.
#pragma once

#include "afxcmn.h"

#include <QContextMenuEvent>
#include <QObject>
#include <QKeyEvent>
#include <QPoint>
#include <QWidget>

#include <memory>

// What the engine behind a list or tree control shares: the control handle that made it,
// the widget it drives, notifications sent as the window bound to that widget, and a
// counter of its own changes (while it runs, Qt's signals are not the user's doing).
template <class CtrlT, class ViewT> class AfxEngineBase {
public:
    explicit AfxEngineBase(CtrlT *ctrl) : m_ctrl(ctrl) {}

    // Sends a notification to the owner as the window bound to the widget now (the control,
    // or a class that took it over); 0 once either is gone.
    LRESULT Send(NMHDR *hdr)
    {
        CWnd *w = m_ctrl && m_view ? CWnd::FromWidget(m_view) : nullptr;
        if (!w) return 0;
        return w->NotifyParent(hdr);
    }
    // Send for a notification that carries nothing but its code (NM_RETURN, NM_SETFOCUS, ...).
    LRESULT SendCode(int code)
    {
        NMHDR hdr;
        hdr.code = UINT(code);
        return Send(&hdr);
    }
    // The control bound to the widget now, if it is still of the control's class.
    CtrlT *Ctrl() const { return m_ctrl && m_view ? dynamic_cast<CtrlT *>(CWnd::FromWidget(m_view)) : nullptr; }

    struct Guard {
        explicit Guard(int &c) : m_c(c) { ++m_c; }
        ~Guard() { --m_c; }
        int &m_c;
    };

    CtrlT *m_ctrl;
    ViewT *m_view = nullptr;   // NULL once the widget is gone
    int m_internal = 0;

protected:
    void SetView(ViewT *view)
    {
        m_view = view;
        // First of all the widget's destroyed handlers: the engine forgets the widget
        // before anyone (a handle owned by the widget) can delete the engine.
        QObject::connect(m_view, &QObject::destroyed, [this]() { m_view = nullptr; });
    }
};

// The widget of a list or tree control: a Qt view (ViewT) that knows its engine. The view's
// own context-menu event is swallowed: the right button and the context-menu keys are
// handled where they are pressed.
template <class ViewT, class EngineT> class AfxEngineView : public ViewT {
public:
    AfxEngineView(EngineT *e, QWidget *parent) : ViewT(parent), m_e(e) {}
    EngineT *engine() const { return m_e; }

protected:
    void contextMenuEvent(QContextMenuEvent *ev) override { ev->accept(); }

    EngineT *m_e;
};

// The handle side of a list or tree control (CtrlT: CListCtrl, CTreeCtrl), whose engine is
// EngineT and whose widget is WidgetT. A control holds the engine it made in m_engine; a
// control that took over the widget of another (a dialog template's control subclassed by a
// member) reaches that engine through the widget. The control's members of the same names
// call these.
template <class CtrlT, class EngineT, class WidgetT> struct AfxEngineCtrl {
    // The engine of the widget the control shows: its own, or the one behind the widget.
    static EngineT *Engine(const CtrlT *c)
    {
        if (c->m_engine) return c->m_engine.get();
        auto *w = dynamic_cast<WidgetT *>(c->GetWidget());
        return w ? w->engine() : nullptr;
    }
    // The destructor's part: the engine it made no longer calls it back, and the control lets
    // go of the widget when that widget is its engine's.
    static void Release(CtrlT *c)
    {
        if (c->m_engine) c->m_engine->m_ctrl = nullptr;
        if (c->GetWidget() && Engine(c) && c->GetWidget() == Engine(c)->m_view) c->Detach();
    }
    // A control made by a dialog template: the handle (owned by its widget) with its engine,
    // the widget numbered and styled; the view follows the style.
    static CWnd *CreateForTemplate(DWORD dwStyle, int nID, QWidget *parent)
    {
        auto *h = new CtrlT;
        h->CreateEngine(parent);
        QWidget *w = Engine(h)->m_view;
        AfxSetWidgetCtrlID(w, nID);
        AfxSetWidgetStyle(w, dwStyle, 0);
        AfxBindAutoHandle(w, h);
        h->ApplyStyle();
        return h;
    }
    // CtrlT::Create: FALSE for a control that already has an engine or a window; otherwise
    // the engine under pParentWnd's widget, bound to the control, numbered, styled, placed
    // at rect and shown with WS_VISIBLE.
    static BOOL Create(CtrlT *c, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
    {
        if (c->m_engine || c->GetSafeHwnd()) return FALSE;
        c->CreateEngine(pParentWnd ? pParentWnd->GetWidget() : nullptr);
        auto *w = Engine(c)->m_view;
        if (!c->Attach(w, FALSE)) {
            c->m_engine.reset();
            return FALSE;
        }
        AfxSetWidgetCtrlID(w, int(nID));
        AfxSetWidgetStyle(w, dwStyle, 0);
        Engine(c)->SetStyle(dwStyle);
        w->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        if (dwStyle & WS_VISIBLE) w->show();
        return TRUE;
    }
    // The view follows the control's window style.
    static void ApplyStyle(CtrlT *c)
    {
        if (Engine(c)) Engine(c)->SetStyle(c->GetStyle());
    }
};

// The keys that open a context menu from the keyboard: the Menu key, and Shift+F10.
inline bool AfxIsContextMenuKey(const QKeyEvent *ev)
{
    const auto mods = ev->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return (ev->key() == Qt::Key_Menu && !(mods & (Qt::ControlModifier | Qt::AltModifier))) ||
           (ev->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

// What a list or tree control does with a key before its view sees it: the owner gets the
// key-down notification nKeyDownCode (a KeyDownT carrying the virtual key, when the key has
// one); Enter and Return send NM_RETURN; the context-menu keys call openMenu. True when the
// key was used so (or the owner's handler destroyed the control): the view then does not see it.
template <class KeyDownT, class EngineT, class MenuFn>
bool AfxControlKeyPress(EngineT *e, QKeyEvent *ev, int nKeyDownCode, MenuFn openMenu)
{
    KeyDownT kd;
    kd.hdr.code = UINT(nKeyDownCode);
    kd.wVKey = WORD(AfxQtKeyToVirtualKey(ev->key()));
    if (kd.wVKey) e->Send(&kd.hdr);
    if (!e->m_view) return true;   // the handler destroyed the control
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        e->SendCode(NM_RETURN);
        ev->accept();
        return true;
    }
    if (AfxIsContextMenuKey(ev)) {
        openMenu();
        ev->accept();
        return true;
    }
    return false;
}

// A point of the viewport on which no item lies (below the last item, or the last corner),
// where a keyboard context menu opens when no item has the focus.
template <class HitFn> QPoint AfxEmptyPointOf(const QWidget *viewport, HitFn hits)
{
    const QRect r = viewport->rect();
    for (QPoint p : {QPoint(r.left() + 2, r.bottom() - 2), QPoint(r.right() - 2, r.bottom() - 2)})
        if (!hits(p)) return p;
    return QPoint(r.right() - 2, r.bottom() - 2);
}

// Test seams: a click (or a double click) at pos of a view's viewport, with real mouse events.
void AfxTestClickViewport(QWidget *viewport, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                          bool twice);
