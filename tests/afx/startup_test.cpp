// Runs the built program from a temporary copy of its folder, with message boxes written to
// a log (VLT_TEST_MESSAGEBOX_LOG) instead of shown.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

#ifdef VLT_PROGRAM

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFileInfo program(QStringLiteral(VLT_PROGRAM));
        ASSERT_TRUE(program.exists()) << VLT_PROGRAM;
        exe = dir.filePath(program.fileName());
        ASSERT_TRUE(QFile::copy(program.absoluteFilePath(), exe));
        // The shared libraries the program links, which also lie beside it.
        QDir built(program.absolutePath());
        for (const QString &lib : built.entryList({QStringLiteral("*.so"), QStringLiteral("*.so.*")}, QDir::Files))
            QFile::copy(built.filePath(lib), dir.filePath(lib));
    }

    void copyBuilt(const char *name)
    {
        QFileInfo program(QStringLiteral(VLT_PROGRAM));
        ASSERT_TRUE(QFile::copy(program.absolutePath() + "/" + name, dir.filePath(name))) << name;
    }
    void writeDamaged(const char *name)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a resource file at all");
    }

    // Runs the program; returns its exit code, or -1000 if it was still running after
    // waitMs (it is then stopped).
    int run(int waitMs = 20000, const char *platform = "offscreen")
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VLT_TEST_MESSAGEBOX_LOG"), dir.filePath("boxes.log"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        env.insert(QStringLiteral("VLT_DATA_DIR"), dir.filePath("data"));  // not the tester's own servers
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QDir::tempPath()); // not the program's folder
        p.start(exe, {});
        EXPECT_TRUE(p.waitForStarted());
        if (!p.waitForFinished(waitMs)) {
            p.kill();
            p.waitForFinished();
            return -1000;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
        return p.exitCode();
    }

    QString boxes()
    {
        QFile f(dir.filePath("boxes.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString exe;
};

TEST_F(Startup, MissingMessageLibraryShowsTheBuiltInTextAndExitsWith126)
{
    copyBuilt("vltlom.dll"); // present, but the message library is tried first
    EXPECT_EQ(run(), 126);
    EXPECT_EQ(boxes(), "16\tCannot load resource file.\\nLoadLibrary error 126\n");
}

TEST_F(Startup, MissingResourceLibraryExitsWith126)
{
    copyBuilt("vltmsg.dll");
    EXPECT_EQ(run(), 126);
    EXPECT_EQ(boxes(), "16\tCannot load resource file.\\nLoadLibrary error 126\n");
}

TEST_F(Startup, DamagedLibraryExitsWith193)
{
    writeDamaged("vltmsg.dll");
    EXPECT_EQ(run(), 193);
    EXPECT_EQ(boxes(), "16\tCannot load resource file.\\nLoadLibrary error 193\n");
}

// Without a display, on either platform that has none (the tests' "offscreen" too), the
// program runs as anywhere: the splash ends on its own timer and the logon dialog then waits
// for the user.
class StartupOn : public Startup, public ::testing::WithParamInterface<const char *> {};

TEST_P(StartupOn, BothLibrariesPresentTheProgramKeepsRunning)
{
    copyBuilt("vltmsg.dll");
    copyBuilt("vltlom.dll");
    EXPECT_EQ(run(1500, GetParam()), -1000) << "the program should be running its main window";
    EXPECT_EQ(boxes(), "");
}

INSTANTIATE_TEST_SUITE_P(Platforms, StartupOn, ::testing::Values("minimal", "offscreen"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace

#endif
