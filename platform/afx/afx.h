// Umbrella header of the framework layer: includes every afx header.
#pragma once

#include "afxtypes.h"
#include "afxstr.h"
#include "afxcoll.h"
#include "afxres.h"
#include "afxseams.h"
#include "afxsvc.h"
#include "afxmenu.h"
#include "afxcmn.h"
#include "afxframe.h"
#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"
#include "afxtest.h"
