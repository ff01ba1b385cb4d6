// One main for every test binary: a QApplication on the offscreen platform, so screen tests
// need no display, under the C locale unless a test asks for another, and GoogleTest on top.
// A binary that asked for a display (RequestDisplay) runs Qt on a private Xvfb server instead.
#include "tests/support/TestEnv.h"
#include "tests/support/XvfbServer.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace quira::test {
namespace {
bool g_displayRequested = false;
bool g_displayAvailable = false;
QString g_displayProblem;
} // namespace

bool RequestDisplay()
{
    g_displayRequested = true;
    return true;
}

bool DisplayAvailable()
{
    return g_displayAvailable;
}

QString DisplayProblem()
{
    return g_displayProblem;
}

} // namespace quira::test

int main(int argc, char** argv)
{
    // Set before QApplication, which adopts the environment's locale.
    setenv("LC_ALL", "C", 0);
    // A set TZ keeps the C library from re-reading the zone file on every local-time conversion.
    setenv("TZ", ":/etc/localtime", 0);
    setenv("QUIRA_SOURCE_DIR", QUIRA_SOURCE_DIR_DEFAULT, 0);
    setenv("QUIRA_BINARY_DIR", QUIRA_BINARY_DIR_DEFAULT, 0);

    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    // Each test process gets a temporary folder of its own: the module writes fixed names there
    // ("Dup.txt", a boleto's PDF named by the pinned clock), which tests running in parallel would
    // otherwise overwrite under each other.
    std::string privateTmp;
    if (!listing) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quira-test-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data())) {
            privateTmp = name.data();
            setenv("TMPDIR", privateTmp.c_str(), 1);
        }
    }
    quira::test::XvfbServer xvfb;
    if (quira::test::g_displayRequested && !listing) {
        if (xvfb.start()) {
            setenv("DISPLAY", xvfb.display().toLocal8Bit().constData(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            quira::test::g_displayAvailable = true;
        } else {
            quira::test::g_displayProblem = xvfb.problem();
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int result = 0;
    {
        QApplication app(argc, argv);
        std::setlocale(LC_ALL, std::getenv("LC_ALL"));
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!privateTmp.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(privateTmp, ignored);
    }
    return result;
}
