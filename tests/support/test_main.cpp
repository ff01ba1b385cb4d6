// One main for every test binary: a QApplication on the offscreen platform, so screen tests
// need no display, under the C locale unless a test asks for another, and GoogleTest on top.
#include <QApplication>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    // Set before QApplication, which adopts the environment's locale.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C", 0);
    // A set TZ keeps the C library from re-reading the zone file on every local-time conversion.
    setenv("TZ", ":/etc/localtime", 0);
    setenv("QUIRA_SOURCE_DIR", QUIRA_SOURCE_DIR_DEFAULT, 0);
    setenv("QUIRA_BINARY_DIR", QUIRA_BINARY_DIR_DEFAULT, 0);
    QApplication app(argc, argv);
    std::setlocale(LC_ALL, std::getenv("LC_ALL"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
