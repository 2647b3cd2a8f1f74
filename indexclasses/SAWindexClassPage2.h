// CSAWindexClassPage2: the index-class sheet's page of the four texts of a kind-2 class (an
// existing class only): two texts of 32 characters and their short codes of 8, positions 3
// to 6 of the kind-2 class's item in system class 5:
//   edit 7551: position 3 (text)     edit 7552: position 4 (short code)
//   edit 7553: position 5 (text)     edit 7554: position 6 (short code)
//
// The kind-2 class is the one the Related Classes page (the page-1 group) shows or creates;
// its values live in the sheet's definition (m_def.m_kind2), which that page reads and saves.
// This page shows positions 3 to 6 of m_kind2.write5 whenever it becomes the shown page (so
// it shows what that page set meanwhile) and gives back every text the user edits, an
// emptied one as the empty text, so that the save clears it. The page never saves itself: an
// edit counts as a change of the page-1 group, whose save writes the texts.
//
// A kind-2 class is in hand once the Related Classes page shows one, or has one ready to
// create (its name typed). Until then the edits stay disabled, so that nothing is typed that
// no save would write: before that page was opened, and while it has no class to show and
// no name for a new one.
#pragma once

#include "indexclasses/SAIndexPage.h"

#include <array>

class CSAWindexClassPage2 : public CSAIndexPage {
    DECLARE_DYNCREATE(CSAWindexClassPage2)
public:
    enum : UINT { IDD = 7550, IDS_TAB = 33432 };
    enum : int { TEXT_COUNT = 4 };

    // One text of the page: its edit, its length, its position in the class-5 item, and
    // the member that holds it.
    struct Text {
        int nControl;
        int nLimit;
        int nPosition;
        CString CSAWindexClassPage2::*pText;
    };
    static const std::array<Text, TEXT_COUNT> s_texts;

    CSAWindexClassPage2();

    void FillControls() override;
    BOOL OnSetActive() override;

    // The texts as last stored, by class-5 position.
    CString m_strExt5Value6;
    CString m_strExt5Value5;
    CString m_strExt5Value3;
    CString m_strExt5Value4;

protected:
    // Takes the texts from the kind-2 class in hand and shows them; the edits are enabled
    // exactly when there is one.
    void ShowTexts();
    void OnTextChanged(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bShowing = FALSE;   // the edits are being set from the texts (not an edit)
};
