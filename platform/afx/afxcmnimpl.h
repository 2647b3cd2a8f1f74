// Shared by the list and tree control files (afxlistctrl.cpp, afxtreectrl.cpp); not part of
// the layer's interface.
#pragma once

#include "afxcmn.h"

#include <QObject>
#include <QKeyEvent>
#include <QPoint>
#include <QWidget>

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

// The keys that open a context menu from the keyboard: the Menu key, and Shift+F10.
inline bool AfxIsContextMenuKey(const QKeyEvent *ev)
{
    const auto mods = ev->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return (ev->key() == Qt::Key_Menu && !(mods & (Qt::ControlModifier | Qt::AltModifier))) ||
           (ev->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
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
