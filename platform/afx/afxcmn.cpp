// Common controls: what the image list, list and tree control files share.
#include "afxcmnimpl.h"
#include "afxdlg.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

// ======================================================================================
// Dialog templates make these controls through the registered factories.
void AfxRegisterCommonControls()
{
    // The flag makes a second call return at once, so each class name is registered only once,
    // whether the first call comes from start-up or from other code.
    static bool done = false;
    if (done) return;
    done = true;
    // Each factory builds its control from the template item's style and id, as a child of the
    // dialog's widget.
    AfxRegisterControlClass("SysTreeView32", [](const AfxDlgItemTemplate &item, QWidget *parent) {
        return AfxCreateTreeControl(item.style, item.id, parent);
    });
    AfxRegisterControlClass("SysListView32", [](const AfxDlgItemTemplate &item, QWidget *parent) {
        return AfxCreateListControl(item.style, item.id, parent);
    });
}

namespace {
// The comma expression runs the registration during this file's static initialization.
const bool s_commonControlsRegistered = (AfxRegisterCommonControls(), true);
}

// ======================================================================================
// Test seams: clicks with real mouse events.
namespace {

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // A release reports no button still held; a press or double click reports the clicked button
    // as held.
    QMouseEvent ev(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button,
                   type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), mods);
    QApplication::sendEvent(w, &ev);
}

} // namespace

void AfxTestClickViewport(QWidget *viewport, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                          bool twice)
{
    // QPointer becomes null if a handler deletes the viewport during an event, so each later event
    // checks it first.
    QPointer<QWidget> vp = viewport;
    sendMouse(vp, QEvent::MouseButtonPress, pos, button, mods);
    if (vp) sendMouse(vp, QEvent::MouseButtonRelease, pos, button, mods);
    // A double click is sent as press, release, double-click, release.
    if (twice && vp) {
        sendMouse(vp, QEvent::MouseButtonDblClick, pos, button, mods);
        if (vp) sendMouse(vp, QEvent::MouseButtonRelease, pos, button, mods);
    }
}
