// Forward declarations of the framework layer's classes, for headers that only name them
// (pointers, references, return types). Sources include the headers that define them.
#pragma once

// Window handles (a CWnd's m_hWnd; defined nowhere: only compared and passed on)
struct HWND__;
typedef HWND__ *HWND;

// Values and strings (afxtypes.h, afxstr.h)
class CString;
class CPoint;
class CSize;
class CRect;
struct POINT;
struct RECT;
struct SIZE;

// Objects, documents and command routing (afxcoll.h, afxwin.h, afxframe.h)
struct CRuntimeClass;
class CObject;
class CCmdTarget;
class CCmdUI;
class CDocument;
class CDocTemplate;
class CMultiDocTemplate;
class CWinApp;
struct CCreateContext;

// Windows, messages and drawing (afxwin.h)
class CWnd;
class CDC;
class CFont;
struct MSG;
struct NMHDR;
struct CREATESTRUCT;
struct HELPINFO;

// Frames, views and bars (afxframe.h)
class CFrameWnd;
class CSplitterWnd;
class CView;
class CListView;
class CTreeView;
class CControlBar;
class CToolBar;
class CStatusBar;

// Menus (afxmenu.h)
class CMenu;

// Controls (afxctl.h, afxcmn.h)
class CStatic;
class CButton;
class CEdit;
class CListBox;
class CComboBox;
class CSpinButtonCtrl;
class CImageList;
class CListCtrl;
class CTreeCtrl;

// Dialogs (afxdlg.h)
class CDialog;
class CDataExchange;
class CPropertySheet;
class CPropertyPage;
struct AfxDlgTemplate;
struct AfxDlgItemTemplate;

// Resources and services (afxres.h, afxsvc.h)
class CResourceLibrary;
class CWaitCursor;
