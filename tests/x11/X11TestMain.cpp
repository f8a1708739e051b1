#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/XvfbServer.h"

// One virtual X server and one application on it (xcb) for the whole
// program; listing the tests needs neither.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    omni::test::XvfbServer server;
    if (!server.Start()) {
        std::fprintf(stderr, "no X server for the tests: %s\n", server.Error().c_str());
        return 1;
    }
    qputenv("DISPLAY", server.Display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
