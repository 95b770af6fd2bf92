// The module, looked for from the folder the program is in: where the package
// installs it, then where the build tree keeps it. Loaded on first use.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "core/picture_module.h"

namespace {

// The folder of the running program (not of a link to it), with its final "/".
std::string ProgramFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return {};
    std::string folder(path, static_cast<size_t>(length));
    return folder.substr(0, folder.rfind('/') + 1);
}

}  // namespace

const PictureModule* LoadPictureModule(const char* path, std::string* reason) {
    std::string failure;
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) failure = dlerror();
    const PictureModule* (*entry)() = nullptr;
    if (module != nullptr) {
        entry = reinterpret_cast<const PictureModule* (*)()>(dlsym(module, PICTURE_MODULE_ENTRY));
        if (entry == nullptr) {
            failure = std::string(path) + " is no PIXADOR picture module";
            dlclose(module);
        }
    }
    if (entry == nullptr) {
        if (reason != nullptr) *reason = "PIXADOR's picture module cannot be loaded (" + failure + ")";
        return nullptr;
    }
    // Kept loaded for the rest of the process: the table points into it.
    return entry();
}

const PictureModule* ThePictureModule(std::string* reason) {
    struct Loaded {
        const PictureModule* module;
        std::string failure;
    };
    static const Loaded loaded = [] {
        const std::string folder = ProgramFolder();
        // Never a name relative to the current folder, whatever is in it.
        if (folder.empty()) {
            return Loaded{nullptr, "PIXADOR's picture module cannot be loaded (the program's own folder is unknown: "
                                   "/proc/self/exe cannot be read)"};
        }
        const std::string installed = folder + PIXADOR_MODULE_FROM_PROGRAMS "/" PIXADOR_PICTURE_MODULE;
        const std::string built = folder + "modules/" PIXADOR_PICTURE_MODULE;
        // The package's, unless only the build tree's is there; a failure names the package's.
        std::string path = installed;
        if (access(installed.c_str(), F_OK) != 0 && access(built.c_str(), F_OK) == 0) path = built;
        Loaded result{nullptr, {}};
        result.module = LoadPictureModule(path.c_str(), &result.failure);
        return result;
    }();
    if (loaded.module == nullptr && reason != nullptr) *reason = loaded.failure;
    return loaded.module;
}
