// Checks of the dialog templates, menus, toolbar, accelerators, icons and help topics.
#include "resource_source_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <set>

using namespace vltres;

namespace {

// ------------------------------------------------------------------ dialog templates

std::vector<std::string> FilesIn(const std::string &dir, const QString &pattern)
{
    // Returns full paths of the regular files matching the pattern, in name order, so every test
    // walks the files in the same order; a missing or empty directory gives an empty vector.
    std::vector<std::string> out;
    QDir d(QString::fromStdString(dir));
    for (const auto &f : d.entryList({pattern}, QDir::Files, QDir::Name))
        out.push_back(d.filePath(f).toStdString());
    return out;
}

// Strips spaces and tabs only, from both ends; "  BEGIN\t" becomes "BEGIN", and a line of blanks
// becomes empty.
std::string Trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// Splits the operands of a template statement at commas outside quotes.
std::vector<std::string> SplitOperands(const std::string &s)
{
    // The quote flag flips on every quote, so a quote inside a text would end the quoted part
    // early; ReadTemplate rejects such texts for that reason. Example: `"&OK", 1, 10, 20` gives
    // `"&OK"`, `1`, `10`, `20`. The last piece is always pushed, so even empty input yields one
    // empty operand and ops[0] always exists.
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : s) {
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted) {
            out.push_back(Trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(Trim(cur));
    return out;
}

// text and cls keep their surrounding quotes, which is why later checks compare cls with
// "\"msctls_updown32\"" and strip the first and last character of text; styles holds the raw style
// operand, searched by substring.
struct Control {
    std::string kind, text, cls;
    long id = 0;
    int x = 0, y = 0, w = 0, h = 0;
    std::string styles;
};

// errors collects messages prefixed with path and line; parsing goes on after most errors, so one
// file can report several.
struct Template {
    long id = 0;
    int w = 0, h = 0;
    std::string style, caption;
    std::vector<Control> controls;
    std::vector<std::string> errors;
};

// Only these five names are known; anything else goes to std::stol, which throws on text that does
// not start with a number and is caught in ReadTemplate. IDC_STATIC maps to -1, which the
// uniqueness test skips.
long SymbolicId(const std::string &s)
{
    static const std::map<std::string, long> names = {
        {"IDOK", 1}, {"IDCANCEL", 2}, {"IDC_STATIC", -1}, {"IDYES", 6}, {"IDNO", 7}};
    auto it = names.find(s);
    if (it != names.end())
        return it->second;
    return std::stol(s);
}

// Reads one template line by line: the first non-blank, non-comment line must be the DIALOGEX
// header, statements at depth 0 give style and caption, and each line inside BEGIN/END is one
// control. The number in the header must equal the file's base name, e.g. 4900 in 4900.rc. A
// missing header returns at once with a single error.
Template ReadTemplate(const std::string &path)
{
    Template t;
    std::string base = QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
    auto lines = ReadLines(path);
    int depth = 0;
    bool header = false, sawBegin = false, sawEnd = false;
    static const std::set<std::string> textKinds = {"LTEXT", "RTEXT", "CTEXT", "GROUPBOX", "PUSHBUTTON",
                                                    "DEFPUSHBUTTON", "CHECKBOX", "AUTOCHECKBOX",
                                                    "RADIOBUTTON", "AUTORADIOBUTTON"};
    static const std::set<std::string> idKinds = {"EDITTEXT", "COMBOBOX", "LISTBOX"};
    int lineNo = 0;
    for (const auto &raw : lines) {
        ++lineNo;
        std::string where = path + ":" + std::to_string(lineNo) + ": ";
        std::string line = Trim(raw);
        // Only whole-line comments are skipped; a "//" after a statement stays part of it.
        if (line.empty() || line.rfind("//", 0) == 0)
            continue;
        if (!header) {
            // x and y may be negative and are matched but not stored; width and height must be
            // unsigned numbers.
            QRegularExpression re(QStringLiteral("^(\\d+)\\s+DIALOGEX\\s+(-?\\d+)\\s*,\\s*(-?\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)$"));
            auto m = re.match(QString::fromStdString(line));
            if (!m.hasMatch()) {
                t.errors.push_back(where + "expected '<id> DIALOGEX x, y, w, h'");
                return t;
            }
            t.id = m.captured(1).toLong();
            t.w = m.captured(4).toInt();
            t.h = m.captured(5).toInt();
            // Comparing the decimal text means "04900.rc" fails, since std::to_string(4900) is
            // "4900".
            if (std::to_string(t.id) != base)
                t.errors.push_back(where + "template number differs from the file name");
            header = true;
            continue;
        }
        if (line == "BEGIN") {
            ++depth;
            sawBegin = true;
            continue;
        }
        if (line == "END") {
            // A negative depth is reported here and stays negative, so the final BEGIN/END check
            // reports the file as well.
            if (--depth < 0)
                t.errors.push_back(where + "END without BEGIN");
            sawEnd = true;
            continue;
        }
        // Between the header and the first BEGIN only STYLE, CAPTION, FONT and EXSTYLE are
        // accepted; FONT and EXSTYLE are read past without being stored. Once any END has been
        // seen, a statement at depth 0 is an error.
        if (depth == 0) {
            if (sawEnd) {
                t.errors.push_back(where + "text after the final END");
                continue;
            }
            if (line.rfind("STYLE ", 0) == 0)
                t.style = line.substr(6);
            else if (line.rfind("CAPTION ", 0) == 0)
                t.caption = line.substr(8);
            else if (line.rfind("FONT ", 0) != 0 && line.rfind("EXSTYLE ", 0) != 0)
                t.errors.push_back(where + "unknown statement");
            continue;
        }
        // The control keyword is the text up to the first space or tab; the rest is split into
        // operands.
        size_t sp = line.find_first_of(" \t");
        if (sp == std::string::npos) {
            t.errors.push_back(where + "control without operands");
            continue;
        }
        Control c;
        c.kind = line.substr(0, sp);
        auto ops = SplitOperands(Trim(line.substr(sp)));
        try {
            // Text controls and CONTROL need operand 0 to be one quoted string: at least two
            // characters, quotes at both ends, and no quote between them. Example: `"A""B"` fails
            // because the first quote after position 0 is at index 2, not at the end (5).
            if ((textKinds.count(c.kind) || c.kind == "CONTROL") &&
                (ops[0].size() < 2 || ops[0].front() != '"' || ops[0].back() != '"' ||
                 ops[0].find('"', 1) != ops[0].size() - 1)) {
                t.errors.push_back(where + "the text must be one quoted string without quotes inside");
                continue;
            }
            // Text controls take text, id, x, y, w, h and an optional seventh operand as styles;
            // further operands are ignored.
            if (textKinds.count(c.kind) && ops.size() >= 6) {
                c.text = ops[0];
                c.id = SymbolicId(ops[1]);
                c.x = std::stoi(ops[2]), c.y = std::stoi(ops[3]), c.w = std::stoi(ops[4]), c.h = std::stoi(ops[5]);
                if (ops.size() > 6)
                    c.styles = ops[6];
            } else if (idKinds.count(c.kind) && ops.size() >= 5) {
                c.id = SymbolicId(ops[0]);
                c.x = std::stoi(ops[1]), c.y = std::stoi(ops[2]), c.w = std::stoi(ops[3]), c.h = std::stoi(ops[4]);
                if (ops.size() > 5)
                    c.styles = ops[5];
            } else if (c.kind == "ICON" && ops.size() >= 6) {
                c.text = ops[0];
                c.id = SymbolicId(ops[1]);
                c.x = std::stoi(ops[2]), c.y = std::stoi(ops[3]), c.w = std::stoi(ops[4]), c.h = std::stoi(ops[5]);
            } else if (c.kind == "CONTROL" && ops.size() >= 8) {
                c.text = ops[0];
                c.id = SymbolicId(ops[1]);
                c.cls = ops[2];
                c.styles = ops[3];
                c.x = std::stoi(ops[4]), c.y = std::stoi(ops[5]), c.w = std::stoi(ops[6]), c.h = std::stoi(ops[7]);
            } else {
                t.errors.push_back(where + "unknown control or wrong operand count: " + c.kind);
                continue;
            }
        } catch (const std::exception &) {
            t.errors.push_back(where + "operand is not a number");
            continue;
        }
        t.controls.push_back(c);
    }
    if (!header)
        t.errors.push_back(path + ": no DIALOGEX header");
    // Requires at least one BEGIN and one END and a final depth of zero.
    if (!sawBegin || !sawEnd || depth != 0)
        t.errors.push_back(path + ": BEGIN and END do not match");
    return t;
}

std::vector<std::string> DialogFiles() { return FilesIn(kRoot + "/vltlom/dialogs", "*.rc"); }

TEST(DialogTemplates, EveryFileHasHeaderAndMatchingBlock)
{
    auto files = DialogFiles();
    ASSERT_FALSE(files.empty());
    for (const auto &f : files) {
        Template t = ReadTemplate(f);
        EXPECT_TRUE(t.errors.empty()) << Join(t.errors);
        EXPECT_FALSE(t.style.empty()) << f << ": no STYLE";
        EXPECT_FALSE(t.caption.empty()) << f << ": no CAPTION";
    }
}

// Each id except -1 may occur once per template. Up-down controls with UDS_AUTOBUDDY skip the
// bounds checks. A combo box's template height includes its drop-down list, so 12 stands for the
// closed box. Example: width 200, control x=150, w=60 gives 210 > 200 and fails.
TEST(DialogTemplates, ControlsHaveUniqueIdsAndStayInside)
{
    for (const auto &f : DialogFiles()) {
        Template t = ReadTemplate(f);
        std::set<long> ids;
        for (const auto &c : t.controls) {
            if (c.id != -1) {
                EXPECT_TRUE(ids.insert(c.id).second) << f << ": control " << c.id << " twice";
            }
            bool buddy = c.cls == "\"msctls_updown32\"" && c.styles.find("UDS_AUTOBUDDY") != std::string::npos;
            if (buddy)
                continue;
            EXPECT_GE(c.x, 0) << f << ": control " << c.id;
            EXPECT_GE(c.y, 0) << f << ": control " << c.id;
            EXPECT_LE(c.x + c.w, t.w) << f << ": control " << c.id << " beyond the right edge";
            int h = c.kind == "COMBOBOX" ? 12 : c.h;
            EXPECT_LE(c.y + h, t.h) << f << ": control " << c.id << " beyond the bottom edge";
        }
    }
}

// Group boxes surround other controls and up-downs sit against their buddies, so neither takes
// part. The comparisons are strict, so controls that only touch do not overlap: a at x=10, w=20
// and b at x=30 give 30 < 30, false.
TEST(DialogTemplates, ControlsDoNotOverlap)
{
    for (const auto &f : DialogFiles()) {
        Template t = ReadTemplate(f);
        std::vector<const Control *> placed;
        for (const auto &c : t.controls) {
            if (c.kind == "GROUPBOX" || c.cls == "\"msctls_updown32\"")
                continue;
            placed.push_back(&c);
        }
        for (size_t i = 0; i < placed.size(); ++i) {
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const Control &a = *placed[i], &b = *placed[j];
                int ah = a.kind == "COMBOBOX" ? 12 : a.h, bh = b.kind == "COMBOBOX" ? 12 : b.h;
                bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + bh && b.y < a.y + ah;
                EXPECT_FALSE(overlap) << f << ": controls " << a.id << " and " << b.id << " overlap";
            }
        }
    }
}

// Texts fit their controls: an average character of the dialog font is 4 dialog units wide;
// check boxes and radio buttons need 12 more for their box; a static of several lines wraps.
TEST(DialogTemplates, TextsFitTheirControls)
{
    static const std::set<std::string> boxed = {"CHECKBOX", "AUTOCHECKBOX", "RADIOBUTTON", "AUTORADIOBUTTON"};
    for (const auto &f : DialogFiles()) {
        Template t = ReadTemplate(f);
        for (const auto &c : t.controls) {
            // Edit, combo and list controls have an empty text and are skipped by the size check,
            // as are icons and CONTROL entries.
            if (c.text.size() < 2 || c.kind == "ICON" || c.kind == "CONTROL")
                continue;
            std::string text = c.text.substr(1, c.text.size() - 2);
            int chars = 0;
            for (char ch : text)
                chars += ch != '&';
            // Static texts get one line per 8 units of height, at least one; every other kind gets
            // one line.
            int lines = (c.kind == "LTEXT" || c.kind == "CTEXT" || c.kind == "RTEXT") ? std::max(1, c.h / 8) : 1;
            // find("PUSHBUTTON") matches DEFPUSHBUTTON too, so both lose 4 units. Example:
            // "&Cancel" counts 6 characters, 24 units, against a push button 50 wide: room 46, so
            // it fits. An LTEXT 100 wide and 16 high has room 200.
            int room = (c.w - (boxed.count(c.kind) ? 12 : 0) - (c.kind.find("PUSHBUTTON") != std::string::npos ? 4 : 0)) * lines;
            EXPECT_LE(chars * 4, room) << f << ": the text of control " << c.id << " (" << text << ") does not fit";
        }
    }
}

TEST(DialogTemplates, DialogsOfTheMainWindowCarryTheirControls)
{
    // template -> control IDs the program addresses
    const std::map<long, std::vector<long>> needed = {
        {30000, {30001, 30002, 30003, 30004, 30005, 30006, 30007, 30008, 30009, 30010, 30011, 30012, 1}},
        {4900, {4901, 4902, 4903, 4907, 4908, 4909, 4910, 4911, 1, 2}},
        {4925, {4926, 4927, 4928, 4929}},
        {180, {181, 1}},
        {1700, {1701, 1702, 1703, 1}},
        {1725, {1726, 1}},
        {4950, {4951, 1, 2}},
    };
    // A missing template file stops the whole test through ASSERT_TRUE.
    for (const auto &[id, controls] : needed) {
        std::string path = kRoot + "/vltlom/dialogs/" + std::to_string(id) + ".rc";
        ASSERT_TRUE(FileExists(path)) << path;
        Template t = ReadTemplate(path);
        std::set<long> have;
        for (const auto &c : t.controls)
            have.insert(c.id);
        for (long c : controls)
            EXPECT_TRUE(have.count(c)) << "template " << id << " lacks control " << c;
    }
    // Passwords never show in clear.
    Template logon = ReadTemplate(kRoot + "/vltlom/dialogs/4900.rc");
    Template confirm = ReadTemplate(kRoot + "/vltlom/dialogs/4925.rc");
    // Only the raw style text is searched; a listed id absent from the template is reported by the
    // loop above, not here.
    for (const Template *t : {&logon, &confirm}) {
        for (const auto &c : t->controls) {
            if (c.id == 4903 || c.id == 4926 || c.id == 4927) {
                EXPECT_NE(c.styles.find("ES_PASSWORD"), std::string::npos) << "control " << c.id;
            }
        }
    }
}

// ------------------------------------------------------------------ menus, toolbar, accelerators

std::vector<long> CommandsIn(const std::string &path, const QRegularExpression &re)
{
    // Collects the first capture of each matching line as a number, in file order, keeping
    // duplicates.
    std::vector<long> out;
    for (const auto &line : ReadLines(path)) {
        auto m = re.match(QString::fromStdString(line));
        if (m.hasMatch())
            out.push_back(m.captured(1).toLong());
    }
    return out;
}

TEST(Menus, EveryCommandHasAStringAndNoNewDocumentCommand)
{
    Table t = ReadTable(kRoot + "/vltlom/strings.txt");
    // Matches MENUITEM lines with a quoted text and a command number; MENUITEM SEPARATOR and POPUP
    // lines do not match.
    QRegularExpression item(QStringLiteral("^\\s*MENUITEM\\s+\".*\"\\s*,\\s*(\\d+)"));
    for (const char *menu : {"128", "189"}) {
        std::string path = kRoot + "/vltlom/menus/" + menu + ".rc";
        ASSERT_TRUE(FileExists(path)) << path;
        auto cmds = CommandsIn(path, item);
        EXPECT_FALSE(cmds.empty()) << path;
        for (long c : cmds) {
            EXPECT_NE(c, 57600) << path << " offers the new-document command";
            EXPECT_TRUE(t.texts.count(static_cast<unsigned>(c))) << path << ": command " << c << " has no prompt";
        }
        // The depth must never drop below zero on the way and must end at zero, so an END before
        // its BEGIN fails even when the counts balance.
        int depth = 0;
        for (const auto &line : ReadLines(path)) {
            std::string l = Trim(line);
            if (l == "BEGIN")
                ++depth;
            else if (l == "END")
                --depth;
            EXPECT_GE(depth, 0) << path;
        }
        EXPECT_EQ(depth, 0) << path;
    }
}

TEST(Menus, MainMenuOffersEveryMainWindowCommand)
{
    // Only MENUITEM lines of menu 128 count; the command numbers below must all appear among them.
    QRegularExpression item(QStringLiteral("^\\s*MENUITEM\\s+\".*\"\\s*,\\s*(\\d+)"));
    auto cmds = CommandsIn(kRoot + "/vltlom/menus/128.rc", item);
    std::set<long> have(cmds.begin(), cmds.end());
    for (long c : {32772, 32773, 32775, 32778, 32780, 32781, 32782, 32783, 32784, 32785, 32790, 32792,
                   32793, 32794, 32795, 32796, 32797, 32799, 32800, 32801, 32802, 32803, 32804, 32805,
                   32806, 32807, 32808, 32809, 32811, 32812, 32813, 32814, 32815, 57601, 57634, 57664,
                   57665, 59392})
        EXPECT_TRUE(have.count(c)) << "main menu lacks command " << c;
}

TEST(Menus, ToolbarButtonsHaveIconsAndTips)
{
    Table t = ReadTable(kRoot + "/vltlom/strings.txt");
    std::string path = kRoot + "/vltlom/toolbars/181.rc";
    ASSERT_TRUE(FileExists(path));
    // Only "BUTTON <number>" lines are read; each button needs a string in the table and an SVG
    // named after its number.
    auto buttons = CommandsIn(path, QRegularExpression(QStringLiteral("^\\s*BUTTON\\s+(\\d+)")));
    EXPECT_GE(buttons.size(), 5u);
    for (long b : buttons) {
        EXPECT_NE(b, 57600);
        EXPECT_TRUE(t.texts.count(static_cast<unsigned>(b))) << "button " << b << " has no tool tip";
        EXPECT_TRUE(FileExists(kRoot + "/vltlom/icons/" + std::to_string(b) + ".svg")) << "button " << b << " has no image";
    }
}

TEST(Menus, AcceleratorsNameKnownCommands)
{
    Table t = ReadTable(kRoot + "/vltlom/strings.txt");
    std::string path = kRoot + "/vltlom/accelerators/128.rc";
    ASSERT_TRUE(FileExists(path));
    // An entry is a quoted key or a VK_ name, then the command number and a further comma.
    QRegularExpression entry(QStringLiteral("^\\s*(?:\"[^\"]+\"|VK_\\w+)\\s*,\\s*(\\d+)\\s*,"));
    auto cmds = CommandsIn(path, entry);
    EXPECT_FALSE(cmds.empty());
    for (long c : cmds) {
        EXPECT_NE(c, 57600);
        EXPECT_TRUE(t.texts.count(static_cast<unsigned>(c))) << "accelerator command " << c;
    }
}

// ------------------------------------------------------------------ icons

TEST(Icons, EveryIconIsDrawableSvgWithoutExternalParts)
{
    auto files = FilesIn(kRoot + "/vltlom/icons", "*.svg");
    ASSERT_FALSE(files.empty());
    for (const auto &f : files) {
        QFile file(QString::fromStdString(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f;
        QByteArray data = file.readAll();
        QXmlStreamReader xml(data);
        // Only the first start element is checked for being svg; later ones are checked for filter
        // and image.
        bool root = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (!root) {
                    EXPECT_EQ(xml.name().toString(), QStringLiteral("svg")) << f;
                }
                root = true;
                EXPECT_NE(xml.name().toString(), QStringLiteral("filter")) << f;
                EXPECT_NE(xml.name().toString(), QStringLiteral("image")) << f;
                for (const auto &a : xml.attributes()) {
                    QString v = a.value().toString();
                    // QXmlStreamAttribute::name() is the local name, so xlink:href is caught too;
                    // only references starting with '#' are accepted.
                    if (a.name() == QStringLiteral("href")) {
                        EXPECT_TRUE(v.startsWith('#')) << f << ": external reference";
                    }
                }
            }
        }
        EXPECT_FALSE(xml.hasError()) << f << ": " << xml.errorString().toStdString();
        // The renderer draws onto a transparent image at 16 and 32 pixels; more than a tenth of
        // the pixels must be non-transparent. With integer division that is at least 26 of 256 and
        // 103 of 1024.
        QSvgRenderer r(data);
        ASSERT_TRUE(r.isValid()) << f;
        for (int size : {16, 32}) {
            QImage img(size, size, QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter p(&img);
            r.render(&p);
            // Painting is ended before the pixels are read, so the drawing is complete.
            p.end();
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    opaque += qAlpha(img.pixel(x, y)) > 0;
            EXPECT_GT(opaque, size * size / 10) << f << " draws almost nothing at " << size << " px";
        }
    }
}

// ------------------------------------------------------------------ help topics

struct Topics {
    // titles maps topic number to title; links keeps every link target in file order, checked
    // later against titles.
    std::map<long, std::string> titles;
    std::vector<long> links;
    std::vector<std::string> errors;
};

// Reads "@@ <number> <title>" headers and "-> <number> <text>" links. current stays -1 until the
// first header, and body counts the non-blank lines of the current topic, links included.
Topics ReadTopics()
{
    Topics t;
    std::string path = kRoot + "/help/topics.txt";
    auto lines = ReadLines(path);
    if (lines.empty())
        t.errors.push_back(path + ": missing or empty");
    QRegularExpression head(QStringLiteral("^@@ (\\d+) (\\S.*)$"));
    QRegularExpression link(QStringLiteral("^-> (\\d+) (\\S.*)$"));
    long current = -1;
    int lineNo = 0, body = 0;
    for (const auto &line : lines) {
        ++lineNo;
        QString q = QString::fromStdString(line);
        // A line starting "@@" that does not match is reported and skipped, so the lines after it
        // still count for the previous topic.
        if (line.rfind("@@", 0) == 0) {
            auto m = head.match(q);
            if (!m.hasMatch()) {
                t.errors.push_back(path + ":" + std::to_string(lineNo) + ": bad topic header");
                continue;
            }
            // The empty-topic check runs when the next header arrives; the last topic is checked
            // after the loop.
            if (current != -1 && body == 0)
                t.errors.push_back("topic " + std::to_string(current) + " has no text");
            current = m.captured(1).toLong();
            body = 0;
            // On a duplicate number the first title is kept and the second is only reported.
            if (!t.titles.emplace(current, m.captured(2).toStdString()).second)
                t.errors.push_back("topic " + std::to_string(current) + " appears twice");
            continue;
        }
        if (current == -1 && !Trim(line).empty()) {
            t.errors.push_back(path + ":" + std::to_string(lineNo) + ": text before the first topic");
            continue;
        }
        if (!Trim(line).empty())
            ++body;
        // A link line also counts as body text; "->" without a following number and space is a bad
        // link.
        if (line.rfind("->", 0) == 0) {
            auto m = link.match(q);
            if (!m.hasMatch())
                t.errors.push_back(path + ":" + std::to_string(lineNo) + ": bad link");
            else
                t.links.push_back(m.captured(1).toLong());
        }
    }
    if (current != -1 && body == 0)
        t.errors.push_back("topic " + std::to_string(current) + " has no text");
    return t;
}

TEST(HelpTopics, WellFormedAndLinksResolve)
{
    Topics t = ReadTopics();
    EXPECT_TRUE(t.errors.empty()) << Join(t.errors);
    for (long l : t.links)
        EXPECT_TRUE(t.titles.count(l)) << "link to missing topic " << l;
}

TEST(HelpTopics, EveryHelpContextHasATopic)
{
    Topics t = ReadTopics();
    // Fixed context numbers plus every template's number, so each dialog needs a topic of its own
    // number.
    std::vector<long> contexts = {0, 8, 2149, 7543, 6509, 8299, 6200};
    for (const auto &f : DialogFiles())
        contexts.push_back(ReadTemplate(f).id);
    for (long c : contexts)
        EXPECT_TRUE(t.titles.count(c)) << "help context " << c << " has no topic";
}

TEST(HelpTopics, ContentsLinkToEveryTopic)
{
    Topics t = ReadTopics();
    // links of the contents page only
    std::set<long> fromContents;
    bool inContents = false;
    for (const auto &line : ReadLines(kRoot + "/help/topics.txt")) {
        // Each "@@" line resets the flag, so only links between the "@@ 0 " header and the next
        // header count.
        if (line.rfind("@@", 0) == 0)
            inContents = line.rfind("@@ 0 ", 0) == 0;
        else if (inContents && line.rfind("-> ", 0) == 0)
            fromContents.insert(std::stol(line.substr(3)));
    }
    // Every topic but the contents page itself must be linked from topic 0.
    for (const auto &[id, title] : t.titles) {
        if (id != 0) {
            EXPECT_TRUE(fromContents.count(id)) << "contents do not link to topic " << id << " " << title;
        }
    }
}

} // namespace

// The framework's own readers accept the menus, toolbar and accelerators.
#include "afxmenu.h"

namespace {

// Returns an empty array when the file cannot be opened, leaving the failure to the parser's
// result.
QByteArray ReadAll(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

TEST(Menus, FrameworkReadersAcceptTheScripts)
{
    for (const char *menu : {"128", "189"}) {
        std::shared_ptr<AfxMenuNode> root;
        CString error;
        EXPECT_TRUE(AfxParseMenu(ReadAll(kRoot + "/vltlom/menus/" + menu + ".rc"), root, error))
            << menu << ": " << error.GetString();
    }
    AfxAccelTable accel;
    CString error;
    EXPECT_TRUE(AfxParseAccelerators(ReadAll(kRoot + "/vltlom/accelerators/128.rc"), accel, error)) << error.GetString();
    // The accelerator table must hold exactly four entries.
    EXPECT_EQ(accel.entries.size(), 4u);
    AfxToolbarResource bar;
    EXPECT_TRUE(AfxParseToolbar(ReadAll(kRoot + "/vltlom/toolbars/181.rc"), bar, error)) << error.GetString();
    // Index 4 is where the frame puts its combo box; 3 and 5 are the gaps around it.
    ASSERT_GT(bar.buttons.size(), 5u);
    EXPECT_EQ(bar.buttons[3], 0u);
    EXPECT_NE(bar.buttons[4], 0u);
    EXPECT_EQ(bar.buttons[5], 0u);
}

TEST(Menus, FileMenuLendsItsNewSubMenuAtPositionOne)
{
    std::shared_ptr<AfxMenuNode> root;
    CString error;
    // The parse only has to succeed; the position check below reads the text.
    ASSERT_TRUE(AfxParseMenu(ReadAll(kRoot + "/vltlom/menus/128.rc"), root, error));
    // Checked on the text: the File popup's second entry is a POPUP.
    auto lines = ReadLines(kRoot + "/vltlom/menus/128.rc");
    // Depth 1 is inside the menu bar and depth 2 inside its first popup; deeper lines are ignored,
    // and the END that returns to depth 1 ends the walk.
    int depth = 0, entries = 0;
    std::string second;
    for (const auto &l : lines) {
        std::string t = Trim(l);
        if (t == "BEGIN") {
            ++depth;
            continue;
        }
        if (t == "END") {
            --depth;
            if (depth == 1)
                break; // end of the File popup
            continue;
        }
        // Example: a first popup holding MENUITEM "&Open", then POPUP "&New" makes second the
        // POPUP line.
        if (depth == 2 && (t.rfind("MENUITEM", 0) == 0 || t.rfind("POPUP", 0) == 0)) {
            if (++entries == 2)
                second = t;
        }
    }
    EXPECT_EQ(second.rfind("POPUP", 0), 0u) << second;
}

} // namespace

namespace {

TEST(Icons, EveryIconTheProgramLoadsIsPresent)
{
    // kinds, the tree's three images, and the application icon
    const int icons[] = {128, 130, 133, 134, 135, 137, 138, 142, 143, 144, 145, 147, 148, 155, 157,
                         158, 160, 162, 163, 178, 179, 180, 184, 185, 191, 192, 193};
    for (int n : icons)
        EXPECT_TRUE(FileExists(kRoot + "/vltlom/icons/" + std::to_string(n) + ".svg")) << "icon " << n;
}

TEST(Icons, KindsLookDifferent)
{
    // No two icons are the same drawing.
    std::map<QByteArray, std::string> seen;
    for (const auto &f : FilesIn(kRoot + "/vltlom/icons", "*.svg")) {
        QByteArray body = ReadAll(f);
        // Bytes from the first "</title>" on are compared, so two icons differing only in title
        // count as the same drawing.
        body = body.mid(body.indexOf("</title>")); // the title names the kind
        auto [it, fresh] = seen.emplace(body, f);
        EXPECT_TRUE(fresh) << f << " draws the same as " << it->second;
    }
}

} // namespace


namespace {

// Texts the program puts into statics at run time fit them as well.
TEST(DialogTemplates, StringsShownInStaticsFit)
{
    // Lines are "<number><tab><text>"; blank lines, '#' lines and lines without a tab are skipped,
    // and a later line with the same number replaces an earlier one.
    std::map<unsigned, std::string> strings;
    for (const auto &line : ReadLines(kRoot + "/vltlom/strings.txt")) {
        size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        strings[std::stoul(line.substr(0, tab))] = line.substr(tab + 1);
    }
    struct Shown {
        long dialog, control;
        std::vector<unsigned> ids;
    };
    std::vector<Shown> shown = {{6510, 6527, {33367, 33368, 33372}},
                                {6510, 6532, {33369, 33370, 33374}},
                                {6510, 6533, {33371, 33373}},
                                {7525, 7540, {33032}},
                                {6800, 6812, {33032}}};
    // Controls 30001..30012 of template 30000 show strings 33105..33116 in order; i=11 gives
    // control 30012 and string 33116.
    for (unsigned i = 0; i < 12; ++i)
        shown.push_back({30000, 30001 + static_cast<long>(i), {33105 + i}});
    for (const auto &s : shown) {
        Template t = ReadTemplate(kRoot + "/vltlom/dialogs/" + std::to_string(s.dialog) + ".rc");
        // If the id occurs more than once, the last control with it is used.
        const Control *c = nullptr;
        for (const auto &ctl : t.controls)
            if (ctl.id == s.control)
                c = &ctl;
        ASSERT_NE(c, nullptr) << s.dialog << "/" << s.control;
        for (unsigned id : s.ids) {
            ASSERT_TRUE(strings.count(id)) << id;
            int chars = 0;
            for (char ch : strings[id])
                chars += ch != '&';
            // Unlike TextsFitTheirControls, every kind gets one line per 8 units of height and no
            // box margin. Example: w=100, h=8 gives room 100, at most 25 characters.
            EXPECT_LE(chars * 4, c->w * std::max(1, c->h / 8))
                << "string " << id << " does not fit control " << s.control << " of " << s.dialog;
        }
    }
}

} // namespace

// The framework's dialog reader accepts every template and sees the same controls.
#include "afxdlg.h"

namespace {

TEST(DialogTemplates, FrameworkReaderAcceptsEveryTemplate)
{
    // Controls are compared by index, so both readers must produce them in the same order; only
    // id, x and width are compared per control.
    for (const auto &f : DialogFiles()) {
        AfxDlgTemplate dlg;
        CString error;
        ASSERT_TRUE(AfxParseDialogTemplate(ReadAll(f), dlg, error)) << f << ": " << error.GetString();
        Template mine = ReadTemplate(f);
        EXPECT_EQ(static_cast<long>(dlg.id), mine.id) << f;
        EXPECT_EQ(dlg.cx, mine.w) << f;
        EXPECT_EQ(dlg.cy, mine.h) << f;
        ASSERT_EQ(dlg.items.size(), mine.controls.size()) << f;
        for (size_t i = 0; i < dlg.items.size(); ++i) {
            EXPECT_EQ(dlg.items[i].id, static_cast<int>(mine.controls[i].id)) << f << " control " << i;
            EXPECT_EQ(dlg.items[i].x, mine.controls[i].x) << f << " control " << i;
            EXPECT_EQ(dlg.items[i].cx, mine.controls[i].w) << f << " control " << i;
        }
        // Pages are child windows, dialogs pop-ups.
        bool page = mine.style.find("WS_CHILD") != std::string::npos;
        EXPECT_EQ((dlg.style & WS_CHILD) != 0, page) << f;
        EXPECT_EQ((dlg.style & WS_POPUP) != 0, !page) << f;
    }
}

TEST(DialogTemplates, PasswordEditsHideWhatIsTyped)
{
    // Template 1251 is checked only here, through the framework's style bits rather than the raw
    // style text.
    const std::map<long, std::vector<int>> passwords = {{4900, {4903}}, {4925, {4926, 4927}}, {1251, {1253}}};
    for (const auto &[dialog, ids] : passwords) {
        AfxDlgTemplate dlg;
        CString error;
        ASSERT_TRUE(AfxParseDialogTemplate(ReadAll(kRoot + "/vltlom/dialogs/" + std::to_string(dialog) + ".rc"), dlg, error));
        for (int id : ids) {
            bool found = false;
            for (const auto &item : dlg.items) {
                if (item.id == id) {
                    found = true;
                    EXPECT_TRUE(item.style & ES_PASSWORD) << dialog << "/" << id;
                }
            }
            EXPECT_TRUE(found) << dialog << "/" << id;
        }
    }
}

} // namespace

namespace {

// Returns the lowercased character after the first '&', or 0 when there is none or '&' is last.
// Example: "&Help" gives 'h'; "Save && &Exit" gives '&', since the first '&' is followed by
// another.
char Mnemonic(const std::string &text)
{
    size_t amp = text.find('&');
    if (amp == std::string::npos || amp + 1 >= text.size())
        return 0;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[amp + 1])));
}

// Texts with a mnemonic that the program puts into a template's labels at run time, by the
// states in which they show together (the key-field page's limit labels per data type: the
// length; minimum and maximum; digits and decimals).
struct RunTimeLabels {
    // dialog is a template's base name; each inner vector lists string numbers shown together in
    // one state.
    std::string dialog;
    std::vector<std::vector<unsigned>> states;
};
const RunTimeLabels kRunTimeLabels[] = {
    {"6510", {{33369}, {33370, 33371}, {33374, 33373}}},
};

// Alt+letter reaches one control only: no letter twice in a dialog, and none on a page that
// the sheet's own Help button ("&Help") uses; a page of a sheet is one window with the sheet's
// buttons (the pages not shown take no keys). Labels set at run time count with the texts
// shown beside them.
TEST(DialogTemplates, MnemonicsAreUniquePerWindow)
{
    Table strings = ReadTable(kRoot + "/vltlom/strings.txt");
    for (const auto &f : DialogFiles()) {
        Template t = ReadTemplate(f);
        std::map<char, std::string> seen;
        // A page shares its window with the sheet's Help button, so 'h' is taken before its own
        // controls are read.
        if (t.style.find("WS_CHILD") != std::string::npos)
            seen['h'] = "the sheet's Help button";
        for (const auto &c : t.controls) {
            char m = Mnemonic(c.text);
            if (!m)
                continue;
            auto [it, fresh] = seen.emplace(m, c.text);
            EXPECT_TRUE(fresh) << f << ": '" << m << "' in " << c.text << " and " << it->second;
        }
        const std::string base = QFileInfo(QString::fromStdString(f)).completeBaseName().toStdString();
        for (const RunTimeLabels &labels : kRunTimeLabels) {
            if (labels.dialog != base)
                continue;
            for (const auto &state : labels.states) {
                // Each state starts from a copy of the template's letters, so states are checked
                // against the static labels but not against each other.
                std::map<char, std::string> shown = seen;
                for (unsigned id : state) {
                    ASSERT_TRUE(strings.texts.count(id)) << id;
                    const std::string &text = strings.texts[id];
                    char m = Mnemonic(text);
                    // A string without a mnemonic is reported, then still recorded under 0.
                    EXPECT_NE(m, 0) << "string " << id << " labels an edit: it has a mnemonic";
                    auto [it, fresh] = shown.emplace(m, text);
                    EXPECT_TRUE(fresh) << f << ": '" << m << "' in string " << id << " " << text << " and "
                                       << it->second;
                }
            }
        }
    }
}

// The same within each popup of the menus.
TEST(Menus, MnemonicsAreUniquePerPopup)
{
    for (const char *menu : {"128", "189"}) {
        // A stack of letter sets: BEGIN opens a set and END closes it, and each entry goes into
        // the innermost. A POPUP line's own letter lands in the enclosing set, since its BEGIN
        // comes after it.
        std::vector<std::map<char, std::string>> levels(1);
        QRegularExpression entry(QStringLiteral("^\\s*(?:MENUITEM|POPUP)\\s+\"([^\"]*)\""));
        for (const auto &line : ReadLines(kRoot + "/vltlom/menus/" + menu + ".rc")) {
            std::string t = Trim(line);
            if (t == "BEGIN") {
                levels.emplace_back();
                continue;
            }
            if (t == "END") {
                levels.pop_back();
                continue;
            }
            auto m = entry.match(QString::fromStdString(line));
            if (!m.hasMatch())
                continue;
            std::string text = m.captured(1).toStdString();
            char c = Mnemonic(text);
            // The empty check guards against more END than BEGIN lines, which would leave no set
            // to use.
            if (!c || levels.empty())
                continue;
            auto [it, fresh] = levels.back().emplace(c, text);
            EXPECT_TRUE(fresh) << "menu " << menu << ": '" << c << "' in " << text << " and " << it->second;
        }
    }
}

} // namespace
