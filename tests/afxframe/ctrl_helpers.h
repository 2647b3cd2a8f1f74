// Helpers of the control tests: a parent window that records the notifications of its
// children, and real Qt input events.
#pragma once

#include "afxcmn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <vector>

// One notification flattened into plain fields. Fields that a code does not fill keep their
// defaults, such as item -1.
struct RecordedNotify {
    int code = 0;
    UINT_PTR id = 0;
    int item = -1;            // list: row
    UINT oldState = 0, newState = 0;
    LPARAM lParam = 0;        // list: row data; tree: new item's data
    UINT action = 0;          // tree
    LPARAM oldParam = 0;      // tree: old item's data
    HTREEITEM hNew = nullptr; // tree
    WORD vkey = 0;
};

// A top-level parent for controls under test. Each notification it gets is appended to log, and
// reply, when set, decides the result written back to the sender.
class RecordingParent : public CWnd {
public:
    RecordingParent()
    {
        // The parent builds and attaches its own QWidget, and the 400 by 300 size gives child
        // controls a real area to lay out in.
        Attach(new QWidget, TRUE);
        GetWidget()->resize(400, 300);
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT *pResult) override
    {
        // lParam points at an NMHDR that begins a larger struct. Each cast below matches the
        // struct that the sender of that code fills.
        auto *h = reinterpret_cast<NMHDR *>(lParam);
        RecordedNotify r;
        r.code = int(h->code);
        r.id = h->idFrom;
        switch (int(h->code)) {
        case LVN_ITEMCHANGED: {
            auto *nm = reinterpret_cast<NMLISTVIEW *>(h);
            r.item = nm->iItem;
            r.oldState = nm->uOldState;
            r.newState = nm->uNewState;
            r.lParam = nm->lParam;
            break;
        }
        case LVN_KEYDOWN:
            r.vkey = reinterpret_cast<NMLVKEYDOWN *>(h)->wVKey;
            break;
        case TVN_KEYDOWN:
            r.vkey = reinterpret_cast<NMTVKEYDOWN *>(h)->wVKey;
            break;
        case TVN_SELCHANGED:
        case TVN_ITEMEXPANDING:
        case TVN_ITEMEXPANDED: {
            auto *nm = reinterpret_cast<NMTREEVIEW *>(h);
            r.action = nm->action;
            r.lParam = nm->itemNew.lParam;
            r.hNew = nm->itemNew.hItem;
            r.oldParam = nm->itemOld.lParam;
            break;
        }
        default:
            break;
        }
        // Notifications of every code are logged, even those the switch does not unpack.
        log.push_back(r);
        LRESULT answer = 0;
        if (reply) answer = reply(r);
        if (pResult) *pResult = answer;
        // Always reports the notification as handled, with 0 as the result when no reply is set.
        return TRUE;
    }
    // Copies the log entries of one code, in arrival order.
    std::vector<RecordedNotify> Of(int code) const
    {
        std::vector<RecordedNotify> v;
        for (auto &r : log)
            if (r.code == code) v.push_back(r);
        return v;
    }
    std::vector<RecordedNotify> log;
    std::function<LRESULT(const RecordedNotify &)> reply;
};

inline void SendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The buttons held during the event are the pressed one for press, move and double-click, and
    // none for a release, as Qt reports them.
    QMouseEvent ev(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button,
                   type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), mods);
    QApplication::sendEvent(w, &ev);
}

inline void Click(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    SendMouse(w, QEvent::MouseButtonPress, pos, button, mods);
    SendMouse(w, QEvent::MouseButtonRelease, pos, button, mods);
}

// Replays the sequence a real double click produces: press, release, double-click event, release.
inline void DoubleClick(QWidget *w, QPoint pos)
{
    Click(w, pos);
    SendMouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton);
}

// text carries the typed character. Without it, a QLineEdit receives the key but inserts nothing.
inline void Key(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}
