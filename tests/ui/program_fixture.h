// The whole program on the headless desktop: a fresh layer, the program's
// resources and start state, a scripted user, and WinMain to run it all.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/support/temp_dir.h"
#include "ui/appstate.h"
#include "ui/main.h"
#include "win16/headless/scripted_desktop.h"
#include "win16/kernel_faults.h"
#include "win16/presentation.h"
#include "win16/resources.h"

using win16::headless::KeyModifiers;
using win16::headless::ScriptedDesktop;

class ProgramTest : public ::testing::Test {
protected:
    static constexpr HINSTANCE kInstance = 1;

    void SetUp() override {
        ASSERT_TRUE(win16::LoadProgramResources());
        ResetAppState();
        desktop.OnFailure([](const std::string& why) { ADD_FAILURE() << "desktop: " << why; });
    }

    void TearDown() override {
        win16::SetAllocationFailure({});
        win16::SetWriteFailure({});
        EXPECT_EQ(win16::OpenFileCount(), 0) << "every file is closed";
        EXPECT_EQ(win16::LiveGlobalBlockCount(), 0) << "every block is released";
    }

    // Runs the program until its message loop ends; the script must be used up.
    int Run() {
        int code = WinMain(kInstance, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        EXPECT_TRUE(desktop.ScriptFinished()) << desktop.StepsLeft() << " script steps left";
        return code;
    }

    // The string table's text of `id`, as a message box shows it.
    static std::string String(UINT id) {
        const std::string* text = win16::FindString(static_cast<WORD>(id));
        return text != nullptr ? *text : std::string();
    }

    // The texts of the message boxes shown so far.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : desktop.MessageBoxes()) texts.push_back(box.request.text);
        return texts;
    }

    static bool DialogOpen(const char* caption) {
        for (HWND window : win16::TopLevelWindows()) {
            if (ScriptedDesktop::Text(window) == caption && ScriptedDesktop::View(window).kind ==
                                                                 win16::WindowKind::kDialog) {
                return true;
            }
        }
        return false;
    }

    ScriptedDesktop desktop;
    TempDir dir;
};
