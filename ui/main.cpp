// WinMain, the main window's class and MAINWNDPROC, which hands each message on.
#include "ui/main.h"

#include "core/modes.h"

#include "jobs/make_screen.h"
#include "res/resource.h"
#include "ui/about.h"
#include "ui/appstate.h"
#include "ui/cmdline.h"
#include "ui/convdlg.h"
#include "ui/convert.h"
#include "ui/display.h"
#include "ui/make.h"
#include "ui/makedlg.h"
#include "ui/view.h"

namespace {

// Runs a modal dialog of the resources with its procedure; returns its result.
int RunDialog(HWND owner, LPCSTR templateName, DLGPROC procedure) {
    DLGPROC instanceProc = MakeProcInstance(procedure, appState.instance);
    int result = DialogBox(appState.instance, templateName, owner, instanceProc);
    FreeProcInstance(instanceProc);
    return result;
}

int RunMakeDialog(HWND owner) { return RunDialog(owner, "MakeBox", MAKEBOX); }

// A file dropped or named at the start: a name that tells a screen's mode is
// viewed, as such a name always was, whatever the file holds; else a picture (PNG,
// JPEG or BMP, by its content) goes to Make MSX screen, named after it, which asks
// for the mode; anything else is viewed (and refused).
void OpenChosenFile(HWND window) {
    if (ModeFromName(appState.chosenFile, NAMES_OF_VIEW) >= 0 || !IsPictureFile(appState.chosenFile)) {
        ViewRequest(window);
        return;
    }
    NamePictureToMake(appState.chosenFile);
    if (RunMakeDialog(window) > 0) MakeScreenRequest(window);
}

void OnCommand(HWND window, WPARAM command) {
    switch (command) {
        case IDM_CONVERT:
            if (RunDialog(window, "OpenBox", OPENBOX) > 0) ConvertScreenFiles(window);
            break;
        case IDM_VIEW:
            if (ChooseFileName(window, FILTER_ANY_SCREEN)) ViewRequest(window);
            break;
        case IDM_MAKESCREEN:
            // The names start empty every time; the mode and dithering stay.
            appState.pictureFile[0] = appState.madeScreenFile[0] = '\0';
            if (RunMakeDialog(window) > 0) MakeScreenRequest(window);
            break;
        case IDM_EXIT:
            DestroyWindow(window);
            break;
        case IDM_FITWINDOW:
            FitWindow();
            break;
        case IDM_HELPINDEX:
            WinHelp(window, HELP_FILE_NAME, HELP_INDEX, 0);
            break;
        case IDM_ABOUT:
            RunDialog(window, "AboutBox", ABOUT);
            break;
        default:
            ViewCommand(window, command);  // zoom and pixel shape
            break;
    }
}

// Only the first of the dropped names is opened: viewed, or a picture made into a screen.
void OnDropFiles(HWND window, HDROP drop) {
    UINT length = DragQueryFile(drop, 0, appState.chosenFile, sizeof appState.chosenFile);
    DragFinish(drop);
    if (length > 0) OpenChosenFile(window);
}

void OnDestroy(void) {
    if (appState.viewPalette != 0) DeleteObject(appState.viewPalette);
    appState.viewPalette = 0;
    if (appState.viewImage != 0) GlobalFree(appState.viewImage);
    appState.viewImage = 0;
    appState.imageReady = FALSE;
    PostQuitMessage(0);
}

LRESULT OnPaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!appState.imageReady) return DefWindowProc(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    PaintImage(dc);
    EndPaint(window, &paint);
    return 0;
}

}  // namespace

BOOL RegisterMainClass(HINSTANCE instance) {
    WNDCLASS windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MAINWNDPROC;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, "PIXADOR");
    windowClass.hCursor = LoadCursor(0, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszMenuName = MAIN_MENU_NAME;
    windowClass.lpszClassName = MAIN_CLASS_NAME;
    return RegisterClass(&windowClass) != 0;
}

BOOL CreateMainWindow(HINSTANCE instance, int showCommand) {
    appState.instance = instance;
    // The client area holds a picture of the mode the program starts in (512 × 424).
    int width, height;
    WindowSizeForImage(SC7, &width, &height);
    appState.mainWindow = CreateWindow(MAIN_CLASS_NAME, AppCaption(), WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL,
                                       CW_USEDEFAULT, CW_USEDEFAULT, width, height, 0, 0, instance, nullptr);
    if (appState.mainWindow == 0) return FALSE;
    DragAcceptFiles(appState.mainWindow, TRUE);
    ShowWindow(appState.mainWindow, showCommand);
    UpdateWindow(appState.mainWindow);
    return TRUE;
}

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand) {
    if (previousInstance == 0 && !RegisterMainClass(instance)) return 0;
    if (!CreateMainWindow(instance, showCommand)) return 0;
    // A file named on the command line ("Open with" from a file manager) is
    // opened as the first of dropped files is; further names are ignored.
    if (FirstCommandLineName(commandLine, appState.chosenFile, sizeof appState.chosenFile) > 0) {
        OpenChosenFile(appState.mainWindow);
    }
    MSG message;
    while (GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return message.wParam;
}

LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: ResetScroll(window, FALSE); return 0;
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_SIZE: OnSize(window, LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_PAINT: return OnPaint(window, message, wParam, lParam);
        case WM_KEYDOWN: KeyToView(window, wParam); return 0;
        case WM_COMMAND: OnCommand(window, wParam); return 0;
        case WM_HSCROLL: ScrollImage(window, wParam, LOWORD(lParam), SB_HORZ); return 0;
        case WM_VSCROLL: ScrollImage(window, wParam, LOWORD(lParam), SB_VERT); return 0;
        case WM_DROPFILES: OnDropFiles(window, (HDROP)wParam); return 0;
        case WM_QUERYNEWPALETTE: InvalidateRect(window, nullptr, TRUE); return 0;
        case WM_PALETTECHANGED:
            if ((HWND)wParam != window) InvalidateRect(window, nullptr, TRUE);
            return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
