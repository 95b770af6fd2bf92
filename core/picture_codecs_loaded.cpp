// The readers from the module along the program's own library path, loaded on
// first use.
#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

#include "core/picture_codecs.h"

namespace {

// The folders the loader searches for the program's own libraries, in its order:
// LD_LIBRARY_PATH, the program's RUNPATH (its $ORIGIN expanded), the system's.
// Asked of the loader rather than left to dlopen, which takes the RUNPATH of its
// caller: under the sanitizers that caller is their runtime, not the program.
std::vector<std::string> ProgramLibraryPath() {
    std::vector<std::string> folders;
    void* program = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (program == nullptr) return folders;
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<std::max_align_t> space(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* info = reinterpret_cast<Dl_serinfo*>(space.data());
        *info = size;
        if (dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            for (unsigned i = 0; i < info->dls_cnt; ++i) folders.emplace_back(info->dls_serpath[i].dls_name);
        }
    }
    dlclose(program);
    return folders;
}

}  // namespace

const PictureCodecs* LoadPictureCodecs(const char* name, std::string* reason) {
    std::string failure = std::string(name) + " is not on the program's library path";
    void* module = nullptr;
    for (const std::string& folder : ProgramLibraryPath()) {
        std::string path = folder + "/" + name;
        if (access(path.c_str(), F_OK) != 0) continue;
        module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr) break;
        failure = dlerror();
    }
    const PictureCodecs* (*entry)() = nullptr;
    if (module != nullptr) {
        entry = reinterpret_cast<const PictureCodecs* (*)()>(dlsym(module, PICTURE_CODECS_ENTRY));
        if (entry == nullptr) {
            failure = std::string(name) + " has no readers";
            dlclose(module);
        }
    }
    if (entry == nullptr) {
        if (reason != nullptr) *reason = "the PNG and JPEG readers cannot be loaded (" + failure + ")";
        return nullptr;
    }
    // Kept loaded for the rest of the process: the table points into it.
    return entry();
}

const PictureCodecs* ThePictureCodecs(std::string* reason) {
    struct Loaded {
        const PictureCodecs* codecs;
        std::string failure;
    };
    static const Loaded loaded = [] {
        Loaded result{nullptr, {}};
        result.codecs = LoadPictureCodecs(PIXADOR_PICTURE_MODULE, &result.failure);
        return result;
    }();
    if (loaded.codecs == nullptr && reason != nullptr) *reason = loaded.failure;
    return loaded.codecs;
}
