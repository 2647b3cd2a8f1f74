// vltlom: loads the message library "vltmsg.dll", then the resource library "vltlom.dll"
// (both beside the executable), and shows the main window titled with string 33034.
// When either library cannot be loaded, the built-in message says so with the system error
// number, and the process ends with that number as its exit code.
#include "afx.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void failStartup()
{
    DWORD error = GetLastError();
    CString text;
    text.FormatMessage("Cannot load resource file.\nLoadLibrary error %1", std::to_string(error));
    AfxMessageBox(text, MB_ICONSTOP);
    std::exit(int(error));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    HINSTANCE messages = LoadLibrary("vltmsg.dll");
    if (!messages)
        failStartup();
    AfxSetMessageLibrary(messages);

    HINSTANCE resources = LoadLibrary("vltlom.dll");
    if (!resources)
        failStartup();
    AfxSetResourceHandle(resources);
    AfxSetHelpFilePath("vltlom.hlp");

    QMainWindow mainWindow;
    mainWindow.setWindowTitle(LoadResString(33034).ToQString());
    mainWindow.resize(800, 560);
    mainWindow.show();
    int rc = app.exec();

    FreeLibrary(messages);
    return rc;
}
