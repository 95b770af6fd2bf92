// GetOpenFileName: the request the presentation sees, the default extension,
// the filter index, and a name that does not fit failing instead of being cut.
#include <cstring>

#include "layer_fixture.h"

namespace layer_test {
namespace {

// The program's filter string after its '|' separators became NULs.
const char kFilters[] =
    "Screen 7 file(*.S?7)\0*.S?7\0Screen 8 file(*.S?8)\0*.S?8\0Bitmapﾌｧｲﾙ(*.BMP)\0*.BMP\0すべてのﾌｧｲﾙ (*.*)\0*.*\0";

class OpenDialog : public LayerTest {
protected:
    OPENFILENAME Request(HWND owner, int filterIndex, const char* defExt, DWORD size = 256) {
        file.assign(size, '\x55');
        file[0] = '\0';
        OPENFILENAME ofn{};
        ofn.lStructSize = 72;  // what a Windows 3.1 program says
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = kFilters;
        ofn.nFilterIndex = static_cast<DWORD>(filterIndex);
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = size;
        ofn.Flags = OFN_HIDEREADONLY;
        ofn.lpstrDefExt = defExt;
        return ofn;
    }
    std::vector<char> file;
};

TEST_F(OpenDialog, RequestCarriesFiltersIndexAndDefaultExtension) {
    HWND main = MakeMainWindow();
    desktop.ChooseFile("/home/msx/GIRL.SC8");
    OPENFILENAME ofn = Request(main, 2, nullptr);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_STREQ(ofn.lpstrFile, "/home/msx/GIRL.SC8");
    EXPECT_EQ(ofn.nFilterIndex, 2u) << "the filter the user left";
    EXPECT_EQ(ofn.nFileOffset, 10u);
    EXPECT_EQ(ofn.nFileExtension, 15u);
    ASSERT_EQ(desktop.OpenDialogs().size(), 1u);
    const win16::OpenDialogRequest& request = desktop.OpenDialogs()[0].request;
    ASSERT_EQ(request.filters.size(), 4u);
    EXPECT_EQ(request.filters[1].description, "Screen 8 file(*.S?8)");
    EXPECT_EQ(request.filters[1].pattern, "*.S?8");
    EXPECT_EQ(request.filters[2].description, "Bitmapﾌｧｲﾙ(*.BMP)");
    EXPECT_EQ(request.filters[3].pattern, "*.*");
    EXPECT_EQ(request.filterIndex, 2);
    EXPECT_EQ(request.defaultExtension, "");
    EXPECT_EQ(request.owner, main);
    EXPECT_EQ(request.flags, DWORD{OFN_HIDEREADONLY});
}

// Each row: the name chosen, the default extension, what lpstrFile receives.
TEST_F(OpenDialog, DefaultExtension) {
    struct Case {
        const char* chosen;
        const char* defExt;
        const char* result;
    };
    const Case cases[] = {
        {"A:/WORK/NEW", "BMP", "A:/WORK/NEW.BMP"},
        {"A:/WORK/NEW.PIC", "BMP", "A:/WORK/NEW.PIC"},
        {"A:/V1.0/NEW", "BMP", "A:/V1.0/NEW.BMP"},  // the dot of a folder is not an extension
        {"A:/WORK/NEW", nullptr, "A:/WORK/NEW"},
        {"A:\\WORK\\絵", "BMP", "A:\\WORK\\絵.BMP"},
    };
    HWND main = MakeMainWindow();
    for (const Case& c : cases) {
        desktop.ChooseFile(c.chosen, 3);
        OPENFILENAME ofn = Request(main, 3, c.defExt);
        ASSERT_TRUE(GetOpenFileName(&ofn)) << c.chosen;
        EXPECT_STREQ(ofn.lpstrFile, c.result);
        EXPECT_EQ(ofn.nFilterIndex, 3u);
    }
}

TEST_F(OpenDialog, NameThatDoesNotFitIsNeverCut) {
    HWND main = MakeMainWindow();
    std::string longName = "/" + std::string(251, 'x') + ".SC";  // 255 bytes: fits 256 exactly
    desktop.ChooseFile(longName);
    OPENFILENAME ofn = Request(main, 1, nullptr);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(ofn.lpstrFile), longName);

    desktop.ChooseFile(longName + "8");  // one byte more
    ofn = Request(main, 1, nullptr);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_STREQ(ofn.lpstrFile, "");
    EXPECT_EQ(CommDlgExtendedError(), DWORD{FNERR_BUFFERTOOSMALL});

    desktop.ChooseFile("/" + std::string(252, 'y'));  // fits, but not with ".BMP" added
    ofn = Request(main, 3, "BMP");
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_STREQ(ofn.lpstrFile, "");
}

TEST_F(OpenDialog, CancelLeavesTheBufferAndOwnerIsDisabledMeanwhile) {
    HWND main = MakeMainWindow();
    desktop.CancelOpenDialog();
    OPENFILENAME ofn = Request(main, 1, nullptr);
    std::strcpy(ofn.lpstrFile, "before");
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_STREQ(ofn.lpstrFile, "before");
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(desktop.OpenDialogs()[0].request.initialName, "before");
    EXPECT_TRUE(IsWindowEnabled(main));

    OPENFILENAME bad = Request(main, 1, nullptr);
    bad.lStructSize = 10;
    EXPECT_FALSE(GetOpenFileName(&bad));
    EXPECT_EQ(CommDlgExtendedError(), DWORD{CDERR_STRUCTSIZE});
    EXPECT_EQ(desktop.OpenDialogs().size(), 1u) << "a bad request never reaches the presentation";
}

TEST_F(OpenDialog, UnexpectedDialogFailsTheScript) {
    std::vector<std::string> failures;
    desktop.OnFailure([&failures](const std::string& why) { failures.push_back(why); });
    HWND main = MakeMainWindow();
    OPENFILENAME ofn = Request(main, 1, nullptr);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(failures.size(), 1u);
}

}  // namespace
}  // namespace layer_test
