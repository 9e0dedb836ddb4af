// Test main for every test program: the application as the program starts
// it (offscreen in ./dev test), on the same event loop, so that widget tests
// can build real windows.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/WindowSystem.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const auto app = StartWindowSystem(argc, argv);
    return RUN_ALL_TESTS();
}
