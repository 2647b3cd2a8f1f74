// Resource and message libraries: loading "vltlom.dll" / "vltmsg.dll" (Qt binary resource
// files beside the executable), the current resource handle, and resources by number.
#pragma once

#include "afxstr.h"
#include "afxtypes.h"

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <unordered_map>

// A loaded library: a string table (message texts are the string table of the message
// library) and raw resources by kind and number. HINSTANCE points to one of these.
class CResourceLibrary {
public:
    virtual ~CResourceLibrary() = default;
    // The string entry id, unabridged; false when the library has none.
    virtual bool FindString(UINT id, CString &text) const = 0;
    // Raw bytes of resource id of a kind ("DIALOG", "MENU", "TOOLBAR", "ACCELERATORS",
    // "ICON"); empty when missing.
    virtual QByteArray FindBytes(const char *kind, UINT id) const = 0;
    // A file of the library by its path inside it (e.g. "topics.txt"); empty when missing.
    virtual QByteArray FindFile(const QString &path) const
    {
        (void)path;
        return QByteArray();
    }
};

// Loads a library file by name. Only the folder of the executable is searched; a name with
// a folder part is refused. NULL on failure, with GetLastError() = 126 when the file is not
// there, 193 when it is not a valid resource file.
HINSTANCE LoadLibrary(const char *fileName);
// Releases a library; FALSE (error 6) for a handle that is not loaded. A freed handle stops
// being the resource handle or message library if it was one.
BOOL FreeLibrary(HINSTANCE hLib);
// The error number of the last failed call of this layer on this thread.
DWORD GetLastError();
void SetLastError(DWORD error);

enum : DWORD { ERROR_INVALID_HANDLE = 6 };

// The folder that LoadLibrary and the help file search: the executable's folder.
QString AfxGetModuleDirectory();

// The library every resource comes from (after start-up "vltlom.dll").
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hLib);
// The library message texts come from (after start-up "vltmsg.dll").
HINSTANCE AfxGetMessageLibrary();
void AfxSetMessageLibrary(HINSTANCE hLib);

// Raw resource bytes from the current resource handle (or the given library).
QByteArray AfxLoadResourceBytes(const char *kind, UINT id);
QByteArray AfxLoadResourceBytes(HINSTANCE hLib, const char *kind, UINT id);

// String id of the current resource library; "" when unknown (or no library is loaded).
CString LoadResString(UINT id);
// The application's title in the resource library (message boxes and help are captioned with it).
inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;   // 57344
// String id of a given library; false when it has none (text is then emptied).
bool AfxLoadString(HINSTANCE hLib, UINT id, CString *text);

// Message text id of the message library hLib (NULL: the current message library), read
// as into a 256-byte buffer: at most the first 255 bytes are used. False (text emptied)
// when the library has no such text.
enum : int { AFX_MESSAGE_TEXT_MAX = 255 };
bool AfxLoadMessageText(HINSTANCE hLib, UINT id, CString *text);

// Icon id of the current resource library, drawn at 16 and 32 pixels; a null icon when the
// library has no such icon.
QIcon AfxLoadIcon(UINT id);
// Icon id drawn at size x size pixels; a null pixmap when missing.
QPixmap AfxLoadIconPixmap(UINT id, int size);
// Draws SVG bytes at size x size pixels; a null pixmap when they are not a valid image.
QPixmap AfxRenderSvg(const QByteArray &svg, int size);

// Parses a string table ("<number><TAB><text>" lines, '#' comments, \n \t \\ escapes).
// Lines that do not parse are counted in *badLines (when given) and skipped.
std::unordered_map<UINT, CString> AfxParseStringTable(const QByteArray &data, int *badLines = nullptr);
