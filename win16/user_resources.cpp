// Resources as USER hands them out: strings (LoadString), icons and cursors, and
// the lookup that tests may replace.
#include <map>

#include "win16/user_resources.h"
#include "win16/user_state.h"

namespace win16 {
namespace {

class LoadedResources final : public ResourceLookup {
public:
    const std::string* String(WORD id) override { return FindString(id); }
    const DialogTemplate* Dialog(const ResourceName& name) override { return FindDialog(name); }
    const MenuTemplate* Menu(const ResourceName& name) override { return FindMenu(name); }
    const IconImage* Icon(const ResourceName& name) override { return FindIcon(name); }
};

ResourceLookup* g_lookup = nullptr;

// The system's application icon: a plain framed square, enough to show.
const IconImage& ApplicationIcon() {
    static const IconImage icon = [] {
        IconImage image;
        image.width = image.height = 32;
        image.bitCount = 4;
        image.pixels.assign(32 * 32, 0xFFFFFFFFu);
        for (int i = 0; i < 32; ++i) {
            image.pixels[i] = image.pixels[31 * 32 + i] = 0xFF000000u;
            image.pixels[i * 32] = image.pixels[i * 32 + 31] = 0xFF000000u;
        }
        return image;
    }();
    return icon;
}

// Icons are copied: the resources they came from may be loaded again (or be a
// test's, gone with the test) while a class or a dialog still shows the icon.
struct IconTable {
    std::map<HICON, IconImage> images;
    std::map<std::string, HICON> byName;
};

IconTable& Icons() {
    static IconTable table;
    return table;
}

std::string NameKey(const ResourceName& name) {
    return name.isNumber ? "#" + std::to_string(name.number) : detail::UpperAscii(name.text);
}

}  // namespace

void SetResourceLookup(ResourceLookup* lookup) {
    g_lookup = lookup;
    detail::ResetIcons();  // they came from the old lookup
}

namespace detail {

void ResetIcons() {
    for (auto& [handle, image] : Icons().images) FreeHandle(handle);
    Icons().images.clear();
    Icons().byName.clear();
}

}  // namespace detail

ResourceLookup& Resources() {
    static LoadedResources loaded;
    return g_lookup != nullptr ? *g_lookup : loaded;
}

const IconImage* GetIconImage(HICON icon) {
    if (!detail::HandleIs(icon, detail::HandleKind::kIcon)) return nullptr;
    auto found = Icons().images.find(icon);
    return found == Icons().images.end() ? nullptr : &found->second;
}

}  // namespace win16

using namespace win16;
using namespace win16::detail;

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
    const std::string* text = Resources().String(id);
    if (text == nullptr) {
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return 0;
    }
    return CopyTextOut(*text, buffer, size);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr) return 0;
    ResourceName resourceName = ResourceNameFromApi(name);
    const IconImage* image = nullptr;
    std::string key;
    if (instance == 0) {
        // The system's icons; all of them look alike here.
        if (!resourceName.isNumber || resourceName.number < 32512 || resourceName.number > 32516) return 0;
        image = &ApplicationIcon();
        key = "system" + NameKey(resourceName);
    } else {
        image = Resources().Icon(resourceName);
        key = NameKey(resourceName);
    }
    if (image == nullptr) return 0;
    IconTable& table = Icons();
    if (auto found = table.byName.find(key); found != table.byName.end()) return found->second;
    HICON icon = NewHandle(HandleKind::kIcon);
    if (icon == 0) return 0;
    table.images[icon] = *image;
    table.byName[key] = icon;
    return icon;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    static HCURSOR arrow = 0;
    // Only the system's cursors; the program has none of its own.
    if (instance != 0 || name == nullptr) return 0;
    ResourceName resourceName = ResourceNameFromApi(name);
    if (!resourceName.isNumber || resourceName.number < 32512 || resourceName.number > 32515) return 0;
    if (!HandleIs(arrow, HandleKind::kCursor)) arrow = NewHandle(HandleKind::kCursor);
    return arrow;
}

BOOL DestroyIcon(HICON icon) {
    // Icons from resources are shared and live as long as the resources.
    return GetIconImage(icon) != nullptr ? TRUE : FALSE;
}
