// The include order: every #include of the layers' sources and headers names a file of its
// own unit or of a unit at a lower level (the units, their levels and their include
// directories come from the build: see the include check in the top-level CMakeLists.txt).
// An include is resolved as the compiler resolves it, so that a folder is told apart by its
// path and not by the text of the include. The second half runs the same check over small
// trees of its own, each with one include that is or is not allowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Unit {
    int level = 0;
    std::string path;                 // a folder or a file, relative to the source folder
    std::vector<fs::path> includeDirs; // in the compiler's order
};

// "a/b/c" lies in "a/b" and in "a/b/c", not in "a/bc".
bool Within(const std::string &rel, const std::string &unitPath)
{
    return rel == unitPath || (rel.size() > unitPath.size() && rel.compare(0, unitPath.size(), unitPath) == 0 &&
                               rel[unitPath.size()] == '/');
}

bool IsSource(const fs::path &p)
{
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".inl";
}

class IncludeOrder {
public:
    IncludeOrder(const fs::path &root, std::vector<Unit> units)
        : m_root(fs::weakly_canonical(root)), m_units(std::move(units))
    {
    }

    const std::vector<Unit> &Units() const { return m_units; }

    // The unit that holds a file (relative to the source folder): the one with the longest path.
    const Unit *UnitOf(const std::string &rel) const
    {
        const Unit *best = nullptr;
        for (const Unit &u : m_units)
            if (Within(rel, u.path) && (!best || u.path.size() > best->path.size()))
                best = &u;
        return best;
    }

    // The files of a unit, relative to the source folder, in a stable order.
    std::vector<std::string> FilesOf(const Unit &unit) const
    {
        std::vector<std::string> out;
        const fs::path top = m_root / unit.path;
        auto take = [&](const fs::path &p) {
            const std::string rel = p.lexically_relative(m_root).generic_string();
            if (IsSource(p) && UnitOf(rel) == &unit)
                out.push_back(rel);
        };
        if (fs::is_regular_file(top))
            take(top);
        else if (fs::is_directory(top))
            for (const auto &e : fs::recursive_directory_iterator(top))
                if (e.is_regular_file())
                    take(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every include of the unit's files that reads a file of a unit above it, of another unit
    // at its level, or of no unit at all, as "file:line: ...". `inTree` counts the includes
    // that named a file in the source folder.
    std::vector<std::string> Check(const Unit &unit, int &inTree) const
    {
        static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
        std::vector<std::string> faults;
        for (const std::string &rel : FilesOf(unit)) {
            std::ifstream in(m_root / rel);
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, include))
                    continue;
                const std::optional<fs::path> read = Resolve(m_root / rel, m[1] == "\"", m[2], unit);
                if (!read)
                    continue; // outside the source folder (the standard library, Qt, SQLite...)
                const fs::path target = read->lexically_relative(m_root);
                if (target.empty() || *target.begin() == "..")
                    continue;
                ++inTree;
                const std::string targetRel = target.generic_string();
                const Unit *to = UnitOf(targetRel);
                std::ostringstream fault;
                fault << rel << ":" << n << ": " << m[0] << " reads " << targetRel;
                if (!to)
                    fault << ", which belongs to no layer";
                else if (to == &unit || to->level < unit.level)
                    continue;
                else if (to->level == unit.level)
                    fault << " (" << to->path << "), beside " << unit.path << " at level " << unit.level
                          << ": neither may include the other";
                else
                    fault << " (" << to->path << ", level " << to->level << "), above " << unit.path << " (level "
                          << unit.level << ")";
                faults.push_back(fault.str());
            }
        }
        return faults;
    }

private:
    // The file the compiler reads for an include: a quoted name first beside the including
    // file, then (quoted or not) in the include directories in their order.
    std::optional<fs::path> Resolve(const fs::path &from, bool quoted, const std::string &name,
                                    const Unit &unit) const
    {
        std::vector<fs::path> dirs;
        if (quoted)
            dirs.push_back(from.parent_path());
        dirs.insert(dirs.end(), unit.includeDirs.begin(), unit.includeDirs.end());
        for (const fs::path &d : dirs) {
            std::error_code ec;
            const fs::path p = d / name;
            if (fs::is_regular_file(p, ec))
                return fs::weakly_canonical(p, ec);
        }
        return std::nullopt;
    }

    fs::path m_root;
    std::vector<Unit> m_units;
};

std::vector<std::string> Split(const std::string &s, char sep)
{
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep))
        out.push_back(part);
    return out;
}

// The build's units: "level <tab> path <tab> include directory <tab> ..." a line.
std::vector<Unit> BuildUnits()
{
    std::vector<Unit> units;
    std::ifstream in(VLT_INCLUDE_UNITS_FILE);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Split(line, '\t');
        if (f.size() < 2)
            continue;
        Unit u;
        u.level = std::atoi(f[0].c_str());
        u.path = f[1];
        for (size_t i = 2; i < f.size(); ++i)
            if (!f[i].empty())
                u.includeDirs.emplace_back(f[i]);
        units.push_back(std::move(u));
    }
    return units;
}

const IncludeOrder &Tree()
{
    static const IncludeOrder tree(VLT_SOURCE_DIR, BuildUnits());
    return tree;
}

std::vector<std::string> UnitPaths()
{
    std::vector<std::string> out;
    for (const Unit &u : Tree().Units())
        out.push_back(u.path);
    return out;
}

std::string TestName(const std::string &path)
{
    std::string name = path;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

TEST(IncludeOrderUnits, TheBuildNamesEveryLayer)
{
    std::vector<std::string> paths = UnitPaths();
    for (const char *expected : {"platform/afx", "platform/clientlibs", "access", "model", "access/SASession.cpp",
                                 "ui", "storage", "library", "indexclasses", "app"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), expected), paths.end()) << expected;
}

class IncludeOrderTree : public ::testing::TestWithParam<std::string> {};

TEST_P(IncludeOrderTree, EveryIncludeReadsItsOwnUnitOrOneBelow)
{
    const Unit *unit = nullptr;
    for (const Unit &u : Tree().Units())
        if (u.path == GetParam())
            unit = &u;
    ASSERT_NE(unit, nullptr);
    ASSERT_FALSE(Tree().FilesOf(*unit).empty()) << unit->path << " holds no source";
    int inTree = 0;
    for (const std::string &fault : Tree().Check(*unit, inTree))
        ADD_FAILURE() << fault;
    // A unit whose includes all missed the source folder was checked against nothing.
    EXPECT_GT(inTree, 0) << unit->path << ": no include was found in the source folder";
}

INSTANTIATE_TEST_SUITE_P(Layers, IncludeOrderTree, ::testing::ValuesIn(UnitPaths()),
                         [](const auto &info) { return TestName(info.param); });

// The check over a small tree laid out as the system's, with the system's units and include
// directories, and one probe file that includes one file.
struct Probe {
    const char *file;    // the including file
    const char *include; // the include line
    bool allowed;
};

std::ostream &operator<<(std::ostream &os, const Probe &p)
{
    return os << p.file << ": " << p.include;
}

class IncludeOrderProbe : public ::testing::TestWithParam<Probe> {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "vlt_include_order_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        m_root = templ;
        for (const char *header :
             {"platform/afx/afxwin.h", "platform/clientlibs/qv3api.h", "platform/clientlibs/objserver/storage_kinds.h",
              "access/SAApiContext.h", "access/SASession.h", "model/SAObject.h", "ui/SADialog.h", "storage/SAVolume.h",
              "library/SAUser.h", "indexclasses/SAIndexClass.h", "app/SAFrame.h", "tests/support/fixture.h"})
            Write(header, "// a header\n");
    }

    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    void Write(const std::string &rel, const std::string &text)
    {
        fs::create_directories((m_root / rel).parent_path());
        std::ofstream(m_root / rel) << text;
    }

    std::vector<Unit> Units() const
    {
        const std::vector<fs::path> system = {m_root, m_root / "platform/afx", m_root / "platform/clientlibs"};
        return {{0, "platform/afx", {m_root / "platform/afx"}},
                {0, "platform/clientlibs", {m_root / "platform/clientlibs"}},
                {1, "access", system},
                {2, "model", system},
                {3, "access/SASession.cpp", system},
                {4, "ui", system},
                {5, "storage", system},
                {6, "library", system},
                {7, "indexclasses", system},
                {8, "app", system}};
    }

    fs::path m_root;
};

TEST_P(IncludeOrderProbe, IsAllowedOrNamedWithFileAndLine)
{
    const Probe &p = GetParam();
    Write(p.file, std::string("// the probe\n") + p.include + "\n");
    const IncludeOrder tree(m_root, Units());
    const Unit *unit = tree.UnitOf(p.file);
    ASSERT_NE(unit, nullptr);
    int inTree = 0;
    const std::vector<std::string> faults = tree.Check(*unit, inTree);
    EXPECT_EQ(inTree, 1) << "the probe's include was not found";
    if (p.allowed) {
        EXPECT_TRUE(faults.empty()) << faults.front();
    } else {
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].rfind(std::string(p.file) + ":2: " + p.include, 0), 0u) << faults[0];
    }
}

const Probe kProbes[] = {
    // The layers, from the bottom up.
    {"model/SAProbe.h", "#include \"storage/SAVolume.h\"", false},
    {"model/SAProbe.cpp", "#include <storage/SAVolume.h>", false},
    {"model/SAProbe.cpp", "  #  include \"ui/SADialog.h\"", false},
    {"model/SAProbe.cpp", "#include \"access/SAApiContext.h\"", true},
    {"ui/SAProbe.cpp", "#include \"model/SAObject.h\"", true},
    {"ui/SAProbe.cpp", "#include \"library/SAUser.h\"", false},
    {"app/SAProbe.cpp", "#include \"indexclasses/SAIndexClass.h\"", true},
    {"indexclasses/SAProbe.cpp", "#include \"app/SAFrame.h\"", false},
    {"access/SAProbe.h", "#include \"access/SASession.h\"", true},
    {"platform/afx/afxprobe.h", "#include \"../../access/SAApiContext.h\"", false},
    // The kind folders: index classes over library over storage; a subfolder is its folder's.
    {"indexclasses/SAProbe.cpp", "#include \"library/SAUser.h\"", true},
    {"indexclasses/SAProbe.cpp", "#include \"storage/SAVolume.h\"", true},
    {"library/SAProbe.cpp", "#include \"storage/SAVolume.h\"", true},
    {"library/SAProbe.cpp", "#include \"indexclasses/SAIndexClass.h\"", false},
    {"storage/SAProbe.cpp", "#include \"library/SAUser.h\"", false},
    {"storage/volume/SAProbe.cpp", "#include \"indexclasses/SAIndexClass.h\"", false},
    // The session is the one file of access/ above the model.
    {"access/SAProbe.cpp", "#include \"model/SAObject.h\"", false},
    {"access/SASession.cpp", "#include \"model/SAObject.h\"", true},
    {"access/SASession.cpp", "#include \"ui/SADialog.h\"", false},
    // The object servers' own folder is the client libraries', not the system's.
    {"platform/clientlibs/srv_probe.cpp", "#include \"objserver/storage_kinds.h\"", true},
    {"model/SAProbe.cpp", "#include \"objserver/storage_kinds.h\"", true},
    {"platform/clientlibs/srv_probe.cpp", "#include \"../../storage/SAVolume.h\"", false},
    // The framework and the client libraries do not include each other; tests are no layer.
    {"platform/clientlibs/srv_probe.cpp", "#include \"../afx/afxwin.h\"", false},
    {"library/SAProbe.cpp", "#include \"tests/support/fixture.h\"", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, IncludeOrderProbe, ::testing::ValuesIn(kProbes),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

} // namespace
