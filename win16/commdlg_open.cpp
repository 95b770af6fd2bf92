// GetOpenFileName: reads the OPENFILENAME, lets the presentation run the dialog,
// and writes the answer back without ever cutting a name.
#include <algorithm>
#include <cstring>

#include "win16/commdlg.h"
#include "win16/user_state.h"

namespace win16::detail {
namespace {

DWORD g_lastError = 0;

// "desc\0pattern\0desc\0pattern\0\0" into pairs.
std::vector<FileFilter> ParseFilters(LPCSTR list) {
    std::vector<FileFilter> filters;
    if (list == nullptr) return filters;
    const char* p = list;
    while (*p != '\0') {
        FileFilter filter;
        filter.description = p;
        p += filter.description.size() + 1;
        filter.pattern = p;
        p += filter.pattern.size() + 1;
        filters.push_back(std::move(filter));
        if (filters.back().pattern.empty()) break;
    }
    return filters;
}

size_t LastComponent(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace
}  // namespace win16::detail

using namespace win16::detail;

BOOL GetOpenFileName(LPOPENFILENAME ofn) {
    g_lastError = 0;
    // 72 is the structure's size in a 16-bit program; a program written for
    // Windows 3.1 may well say so.
    if (ofn == nullptr || (ofn->lStructSize != sizeof(OPENFILENAME) && ofn->lStructSize != 72)) {
        g_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0 || (ofn->hwndOwner != 0 && !IsWindow(ofn->hwndOwner))) {
        g_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    win16::OpenDialogRequest request;
    request.owner = ofn->hwndOwner;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    request.filters = ParseFilters(ofn->lpstrFilter);
    int count = static_cast<int>(request.filters.size());
    request.filterIndex = count == 0 ? 0 : std::clamp(static_cast<int>(ofn->nFilterIndex), 1, count);
    request.initialName = std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    request.initialFolder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    request.flags = ofn->Flags;

    win16::OpenDialogAnswer answer;
    {
        ModalScope modal(ofn->hwndOwner);
        answer = Present().RunOpenDialog(request);
    }
    if (!answer.chosen || answer.name.empty()) return FALSE;

    std::string name = answer.name;
    size_t component = LastComponent(name);
    // A name typed without an extension gets the default one; a trailing dot
    // means "no extension" and stays as typed.
    if (!request.defaultExtension.empty() && name.find('.', component) == std::string::npos) {
        name += "." + request.defaultExtension;
    }
    if (name.size() + 1 > ofn->nMaxFile) {
        ofn->lpstrFile[0] = '\0';
        g_lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, name.c_str(), name.size() + 1);
    if (count > 0) ofn->nFilterIndex = static_cast<DWORD>(std::clamp(answer.filterIndex, 1, count));
    size_t dot = name.find_last_of('.');
    ofn->nFileOffset = static_cast<UINT>(component);
    ofn->nFileExtension = static_cast<UINT>(dot == std::string::npos || dot < component ? name.size() : dot + 1);
    if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
        std::string title = name.substr(component);
        if (title.size() + 1 <= ofn->nMaxFileTitle) {
            std::memcpy(ofn->lpstrFileTitle, title.c_str(), title.size() + 1);
        } else {
            ofn->lpstrFileTitle[0] = '\0';
        }
    }
    return TRUE;
}

DWORD CommDlgExtendedError() { return g_lastError; }
