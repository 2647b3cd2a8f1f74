// Every dialog and page template of the packed resource file runs for real: the framework
// builds its window, every control the template names is there, every button and edit field
// shown and the edit field of every labelled combo box has a name for a screen reader, every list's name
// is short, and Escape ends it.
#include "resource_source_util.h"

#include "afxres.h"
#include "afxseams.h"
#include "afxtest.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <set>
#include <typeindex>

using namespace vltres;

namespace {

struct TemplateInfo {
    UINT id = 0;
    bool page = false;
    std::vector<int> controls; // every control ID but -1
    QString caption;
};

std::vector<TemplateInfo> AllTemplates()
{
    std::vector<TemplateInfo> out;
    QDir dir(QString::fromStdString(kRoot + "/vltlom/dialogs"));
    QRegularExpression control(QStringLiteral(
        "^\\s*(?:[A-Z]+TEXT|GROUPBOX|[A-Z]*PUSHBUTTON|[A-Z]*CHECKBOX|[A-Z]*RADIOBUTTON|ICON|CONTROL)\\s+\"[^\"]*\"\\s*,\\s*(-?\\d+)|"
        "^\\s*(?:EDITTEXT|COMBOBOX|LISTBOX)\\s+(-?\\d+)\\s*,|"
        "^\\s*ICON\\s+\\d+\\s*,\\s*(-?\\d+)"));
    for (const QString &name : dir.entryList({"*.rc"}, QDir::Files, QDir::Name)) {
        TemplateInfo t;
        t.id = name.chopped(3).toUInt();
        for (const auto &line : ReadLines(dir.filePath(name).toStdString())) {
            QString l = QString::fromStdString(line);
            if (l.startsWith("STYLE") && l.contains("WS_CHILD"))
                t.page = true;
            if (l.startsWith("CAPTION"))
                t.caption = l.mid(8).trimmed().remove('"');
            auto m = control.match(l);
            if (m.hasMatch()) {
                QString id = !m.captured(1).isEmpty() ? m.captured(1) : !m.captured(2).isEmpty() ? m.captured(2) : m.captured(3);
                if (id.toInt() > 0)
                    t.controls.push_back(id.toInt());
            }
        }
        out.push_back(t);
    }
    return out;
}


// The controls of a window that a screen reader would read without a name: every push button,
// check box, radio button and arrow button shown, also those inside a control (the arrows of
// a spin button), must say what it is, and so must every edit field and the edit field of a
// labelled combo box.
// The longest name that still reads as a label.
constexpr int kShortName = 40;

std::vector<QString> UnnamedControls(CWnd *w)
{
    std::vector<QString> out;
    for (QAbstractButton *b : w->GetWidget()->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(w->GetWidget()))
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
        if (a && a->text(QAccessible::Name).trimmed().isEmpty())
            out.push_back(QString::fromLatin1(b->metaObject()->className()) + " " + b->parentWidget()->metaObject()->className());
    }
    // A list says what it lists in a few words: a whole instruction sentence taken as its
    // name would be read out again on every visit.
    for (QAbstractItemView *v : w->GetWidget()->findChildren<QAbstractItemView *>()) {
        if (!v->isVisibleTo(w->GetWidget()) || qobject_cast<QComboBox *>(v->parentWidget()))
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(v);
        const QString name = a ? a->text(QAccessible::Name).trimmed() : QString();
        if (name.size() > kShortName)
            out.push_back("the list " + QString::number(AfxGetWidgetCtrlID(v)) + " named \"" + name + "\"");
    }
    // Every edit field shown says what it holds: its label's text (or has a label, which the
    // dialog fills in), or for a field of a table (hours and minutes of a day) its row's and
    // its column's.
    std::set<QWidget *> labelled;
    for (QLabel *label : w->GetWidget()->findChildren<QLabel *>())
        labelled.insert(label->buddy());
    for (QLineEdit *e : w->GetWidget()->findChildren<QLineEdit *>()) {
        if (!e->isVisibleTo(w->GetWidget()) || qobject_cast<QComboBox *>(e->parentWidget()) || labelled.count(e))
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(e);
        if (a && a->text(QAccessible::Name).trimmed().isEmpty())
            out.push_back("the edit field " + QString::number(AfxGetWidgetCtrlID(e)));
    }
    // The edit field of a combo box holds the focus while the box has it: where a label names
    // the box, the field says that name too.
    for (QLabel *label : w->GetWidget()->findChildren<QLabel *>()) {
        auto *combo = qobject_cast<QComboBox *>(label->buddy());
        if (!combo || !combo->lineEdit())
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(combo->lineEdit());
        if (a && a->text(QAccessible::Name).trimmed().isEmpty())
            out.push_back("the edit field of the combo box " + QString::number(AfxGetWidgetCtrlID(combo)));
    }
    return out;
}

struct PackedResources : ::testing::Test {
    CAfxRecorder rec;
    HINSTANCE lib = nullptr;
    HINSTANCE previous = nullptr;
    void SetUp() override
    {
        lib = LoadLibrary("vltlom.dll");
        ASSERT_NE(lib, nullptr) << "error " << GetLastError();
        previous = AfxGetResourceHandle();
        AfxSetResourceHandle(lib);
    }
    void TearDown() override
    {
        EXPECT_EQ(AfxTestPendingModalScripts(), 0);
        AfxTestDropModalScripts();
        if (lib) {
            AfxSetResourceHandle(previous);
            FreeLibrary(lib);
        }
    }
};

TEST_F(PackedResources, EveryDialogOpensWithAllItsControls)
{
    int dialogs = 0;
    for (const TemplateInfo &t : AllTemplates()) {
        if (t.page)
            continue;
        ++dialogs;
        bool ran = false;
        AfxTestExpectModal(t.id, [&](CModalDriver &d) {
            ran = true;
            for (int id : t.controls)
                EXPECT_NE(d.FindItem(id), nullptr) << "template " << t.id << " lacks control " << id;
            for (const QString &b : UnnamedControls(d.Window()))
                ADD_FAILURE() << "template " << t.id << ": without a name: " << b.toStdString();
            d.Key(VK_ESCAPE);
        });
        CDialog dlg(t.id);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "template " << t.id;
        EXPECT_TRUE(ran) << "template " << t.id;
    }
    EXPECT_GE(dialogs, 20);
}

TEST_F(PackedResources, EveryPageOpensInASheetWithAllItsControls)
{
    int pages = 0;
    for (const TemplateInfo &t : AllTemplates()) {
        if (!t.page)
            continue;
        ++pages;
        bool ran = false;
        AfxTestExpectModalOf(std::type_index(typeid(CPropertySheet)), [&](CModalDriver &d, CWnd &) {
            ran = true;
            for (int id : t.controls)
                EXPECT_NE(d.FindItem(id), nullptr) << "page " << t.id << " lacks control " << id;
            for (const QString &b : UnnamedControls(d.Window()))
                ADD_FAILURE() << "page " << t.id << ": without a name: " << b.toStdString();
            d.Key(VK_ESCAPE);
        });
        CPropertySheet sheet("Page");
        CPropertyPage page(t.id);
        sheet.AddPage(&page);
        EXPECT_EQ(sheet.DoModal(), IDCANCEL) << "page " << t.id;
        EXPECT_TRUE(ran) << "page " << t.id;
        EXPECT_EQ(page.GetTitle().GetString(), t.caption.toStdString()) << "page " << t.id;
    }
    EXPECT_GE(pages, 20);
}

// An automatic radio button clears the other automatic buttons of its group, which runs from
// the nearest control with the group style at or before it to the control before the next:
// a button alone in its group is no choice, and a label between two buttons (a static takes
// the group style) splits them into two. The templates as the program reads them, with each
// statement's own styles.
TEST_F(PackedResources, NoAutomaticRadioButtonStandsAloneInItsGroup)
{
    int choices = 0;
    for (const TemplateInfo &t : AllTemplates()) {
        AfxDlgTemplate tpl;
        CString error;
        ASSERT_TRUE(AfxLoadDialogTemplate(t.id, tpl, error)) << error.GetString();
        std::vector<std::vector<int>> groups;   // the automatic radio buttons of each group
        for (const AfxDlgItemTemplate &item : tpl.items) {
            if (groups.empty() || (item.style & WS_GROUP))
                groups.emplace_back();
            if (item.className.CompareNoCase("Button") == 0 && (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                groups.back().push_back(item.id);
        }
        for (const std::vector<int> &radios : groups) {
            if (radios.size() == 1)
                ADD_FAILURE() << "template " << t.id << ": the automatic radio button " << radios[0]
                              << " stands alone in its group";
            choices += radios.size() > 1;
        }
    }
    EXPECT_GE(choices, 15) << "the walk saw the templates' choices";
}

// The fields of a table (a row label, column headings, no label of their own) are read by
// their row's and their column's names; a field its own label names keeps that name.
TEST_F(PackedResources, FieldsOfATableAreNamedByTheirRowAndColumn)
{
    const std::vector<std::pair<UINT, std::vector<std::pair<int, QString>>>> pages = {
        {2185, {{2186, "Monday Start (hh:mm)"}, {2207, "Monday Hours"}, {2214, "Monday Minutes"},
                {2188, "Wednesday Start (hh:mm)"}, {2209, "Wednesday Hours"}, {2216, "Wednesday Minutes"},
                {2213, "Sunday Hours"}, {2220, "Sunday Minutes"}}},
        {2160, {{2170, "Maximum concurrent requests:"}, {2173, "Migration Hours"}, {2174, "Migration Minutes"},
                {2176, "Purge Hours"}, {2177, "Purge Minutes"}, {2179, "Backup Hours"}, {2180, "Backup Minutes"}}},
    };
    for (const auto &[id, names] : pages) {
        AfxTestExpectModalOf(std::type_index(typeid(CPropertySheet)), [&](CModalDriver &d, CWnd &) {
            for (const auto &[ctl, name] : names) {
                CWnd *c = d.FindItem(ctl);
                ASSERT_NE(c, nullptr) << "page " << id << " control " << ctl;
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c->GetWidget());
                ASSERT_NE(a, nullptr);
                EXPECT_EQ(a->text(QAccessible::Name), name) << "page " << id << " control " << ctl;
            }
            d.Key(VK_ESCAPE);
        });
        CPropertySheet sheet("Page");
        CPropertyPage page(id);
        sheet.AddPage(&page);
        EXPECT_EQ(sheet.DoModal(), IDCANCEL) << "page " << id;
    }
}

} // namespace
