// Numbers typed into the storage editors, read strictly: the whole text (blanks around it
// aside) must be the number, within the range of its record field; otherwise the editor
// shows a message and puts the focus on the field.
#pragma once

#include "afxstr.h"
#include "afxtypes.h"

// A whole decimal number of 32 bits with an optional sign; an empty text is 0.
BOOL SAParseWholeNumber(const CString &strText, int &nValue);
// A decimal number with at most two places after the point, in hundredths within the 16-bit
// range (-327.68 to 327.67); an empty text is 0.
BOOL SAParseHundredths(const CString &strText, short &nHundredths);
