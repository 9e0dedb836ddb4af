// A fixture with the main window as start-up builds it, over an empty
// library in a data folder of the test's own: shown, active, its queue
// empty. Dispatch lets the main loop's dispatcher take what was queued.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "app/Dispatcher.h"
#include "tests/support/RealWindow.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"
#include "ui/MainWindow.h"
#include "ui/WindowState.h"

class BuiltWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.Dialogs = &dialogs;
        state.SetStartValues();
        window = OpenRealWindow(state);
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        state.Queue.Clear();
    }

    // How many events there were.
    int Dispatch()
    {
        int events = 0;
        while (auto event = state.Queue.Take()) {
            DispatchEvent(state, *event);
            ++events;
        }
        return events;
    }

    ScopedDataHome dataHome;
    RecordingDialogs dialogs;
    WindowState state;
    std::unique_ptr<MainWindow> window;
};
