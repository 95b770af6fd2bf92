// Decoders of the resource types the program uses: string blocks, menus, dialog
// templates, icon images and the version block, from their .res layouts.
#include <algorithm>

#include "win16/resources_reader.h"

namespace win16::res {

namespace {

// Menu item flags that shape the template; the others pass through to the layer.
constexpr WORD kMenuPopup = 0x0010;
constexpr WORD kMenuEnd = 0x0080;
constexpr WORD kMenuSeparator = 0x0800;
constexpr int kMaxMenuDepth = 8;  // far beyond any real menu; bounds the recursion

constexpr DWORD kDialogSetFont = 0x0040;  // DS_SETFONT: a point size and face name follow the caption

// One popup's items, up to and including the one flagged MF_END.
bool DecodeMenuItems(Reader& data, std::vector<MenuItemTemplate>& items, int depth) {
    if (depth > kMaxMenuDepth) return false;
    for (;;) {
        MenuItemTemplate item;
        WORD flags;
        if (!data.Word(flags)) return false;
        // MENUITEMTEMPLATE: flags, then an id unless the item is a popup, then the text.
        if (!(flags & kMenuPopup) && !data.Word(item.id)) return false;
        if (!data.String(item.text)) return false;
        item.flags = flags & ~kMenuEnd;
        // The script's MENUITEM SEPARATOR is written as an item with no id and no text.
        if (!(flags & kMenuPopup) && item.id == 0 && item.text.empty()) item.flags |= kMenuSeparator;
        if ((flags & kMenuPopup) && !DecodeMenuItems(data, item.children, depth + 1)) return false;
        items.push_back(std::move(item));
        if (flags & kMenuEnd) return true;
    }
}

// The predefined control classes a template names by number.
bool PredefinedClassName(WORD ordinal, std::string& name) {
    static constexpr const char* kNames[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    if (ordinal < 0x80 || ordinal > 0x85) return false;
    name = kNames[ordinal - 0x80];
    return true;
}

// A class given by name may still be a predefined one; class names ignore case.
std::string NormalizedClassName(const std::string& name) {
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    for (WORD ordinal = 0x80; ordinal <= 0x85; ++ordinal) {
        std::string predefined;
        PredefinedClassName(ordinal, predefined);
        if (upper == predefined) return predefined;
    }
    return name;
}

bool DecodeClass(Reader& data, std::string& className) {
    ResourceName name;
    if (!data.NameOrOrdinal(name)) return false;
    if (name.isNumber) return PredefinedClassName(name.number, className);
    className = NormalizedClassName(name.text);
    return true;
}

// DLGITEMTEMPLATE (extended: DLGITEMTEMPLATEEX), each starting on a DWORD boundary.
bool DecodeDialogItem(Reader& data, bool extended, DialogItemTemplate& item) {
    if (!data.AlignDword()) return false;
    if (extended) {
        DWORD helpId, id;
        if (!data.Dword(helpId) || !data.Dword(item.exStyle) || !data.Dword(item.style)) return false;
        if (!data.Short(item.x) || !data.Short(item.y) || !data.Short(item.cx) || !data.Short(item.cy)) return false;
        if (!data.Dword(id)) return false;
        item.id = id == 0xFFFFFFFF || id == 0xFFFF ? -1 : static_cast<int>(id & 0xFFFF);
    } else {
        WORD id;
        if (!data.Dword(item.style) || !data.Dword(item.exStyle)) return false;
        if (!data.Short(item.x) || !data.Short(item.y) || !data.Short(item.cx) || !data.Short(item.cy)) return false;
        if (!data.Word(id)) return false;
        item.id = id == 0xFFFF ? -1 : id;
    }
    WORD extraBytes;
    if (!DecodeClass(data, item.className) || !data.NameOrOrdinal(item.text)) return false;
    // Creation data for the control, which none of the predefined classes uses.
    return data.Word(extraBytes) && data.Skip(extraBytes);
}

}  // namespace

// A block holds 16 counted UTF-16 strings: ids (blockId - 1) * 16 to that + 15.
bool DecodeStringBlock(Reader data, WORD blockId, std::vector<std::pair<WORD, std::string>>& strings) {
    if (blockId == 0 || blockId > 4096) return false;
    for (WORD index = 0; index < 16; ++index) {
        WORD length;
        std::string text;
        if (!data.Word(length) || !data.CountedString(length, text)) return false;
        // A length of 0 marks an id the script does not define.
        if (length != 0) strings.emplace_back(static_cast<WORD>((blockId - 1) * 16 + index), std::move(text));
    }
    return true;
}

// MENUITEMTEMPLATEHEADER (version 0, offset to the items), then the menu bar's items.
bool DecodeMenu(Reader data, MenuTemplate& menu) {
    WORD version, offset;
    if (!data.Word(version) || !data.Word(offset) || version != 0) return false;
    if (!data.Skip(offset)) return false;
    // An empty MENU block leaves nothing after the header.
    return data.AtEnd() || DecodeMenuItems(data, menu.items, 0);
}

// DLGTEMPLATE, or DLGTEMPLATEEX when it starts with version 1 and signature 0xFFFF.
bool DecodeDialog(Reader data, DialogTemplate& dialog) {
    WORD first, second, count;
    if (!data.Word(first) || !data.Word(second)) return false;
    bool extended = first == 1 && second == 0xFFFF;
    if (extended) {
        DWORD helpId;
        if (!data.Dword(helpId) || !data.Dword(dialog.exStyle) || !data.Dword(dialog.style)) return false;
    } else {
        dialog.style = static_cast<DWORD>(first) | static_cast<DWORD>(second) << 16;
        if (!data.Dword(dialog.exStyle)) return false;
    }
    if (!data.Word(count)) return false;
    if (!data.Short(dialog.x) || !data.Short(dialog.y) || !data.Short(dialog.cx) || !data.Short(dialog.cy)) return false;
    if (!data.NameOrOrdinal(dialog.menu) || !data.NameOrOrdinal(dialog.windowClass)) return false;
    if (!data.String(dialog.caption)) return false;
    if (dialog.style & kDialogSetFont) {
        dialog.hasFont = true;
        if (!data.Word(dialog.pointSize)) return false;
        if (extended) {
            WORD weight;
            BYTE italic, charset;
            if (!data.Word(weight) || !data.Byte(italic) || !data.Byte(charset)) return false;
        }
        if (!data.String(dialog.faceName)) return false;
    }
    // Each item takes at least 18 bytes, so a count the data cannot hold is
    // refused before anything is reserved for it.
    if (count > data.Remaining() / 18) return false;
    dialog.items.resize(count);
    for (DialogItemTemplate& item : dialog.items) {
        if (!DecodeDialogItem(data, extended, item)) return false;
    }
    return true;
}

// An icon image is a DIB whose height counts two bitmaps: the colour (XOR)
// bitmap, then the 1-bit AND mask (1 = transparent), both bottom row first, rows
// padded to 4 bytes. PNG images are recognised and set `unsupported`.
bool DecodeIconImage(Reader data, IconImage& icon, bool& unsupported) {
    unsupported = false;
    BYTE signature[4] = {};
    Reader peek = data;
    if (peek.Byte(signature[0]) && peek.Byte(signature[1]) && peek.Byte(signature[2]) && peek.Byte(signature[3]) &&
        signature[0] == 0x89 && signature[1] == 'P' && signature[2] == 'N' && signature[3] == 'G') {
        unsupported = true;
        return true;
    }
    // BITMAPINFOHEADER; the resolution fields mean nothing for an icon.
    DWORD headerSize, widthField, heightField, compression, imageSize, resolution, colourCount, important;
    WORD planes, bitCount;
    if (!data.Dword(headerSize) || headerSize < 40) return false;
    if (!data.Dword(widthField) || !data.Dword(heightField)) return false;
    if (!data.Word(planes) || !data.Word(bitCount) || !data.Dword(compression) || !data.Dword(imageSize)) return false;
    if (!data.Dword(resolution) || !data.Dword(resolution)) return false;
    if (!data.Dword(colourCount) || !data.Dword(important)) return false;
    if (!data.Seek(headerSize)) return false;
    // Sizes are bounded before any arithmetic: icons are at most 256 pixels a
    // side, and a negative (top-down) height is not allowed for icons.
    if (widthField < 1 || widthField > 256 || heightField < 2 || heightField > 512 || heightField % 2 != 0) return false;
    if (planes != 1 || compression != 0) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return false;
    int width = static_cast<int>(widthField);
    int height = static_cast<int>(heightField / 2);

    DWORD tableSize = 0;
    if (bitCount <= 8) {
        tableSize = colourCount != 0 ? colourCount : 1u << bitCount;
        if (tableSize > (1u << bitCount)) return false;
    }
    std::vector<DWORD> table(tableSize);
    for (DWORD& colour : table) {
        BYTE blue, green, red, reserved;
        if (!data.Byte(blue) || !data.Byte(green) || !data.Byte(red) || !data.Byte(reserved)) return false;
        colour = 0xFF000000u | static_cast<DWORD>(red) << 16 | static_cast<DWORD>(green) << 8 | blue;
    }

    size_t colourStride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
    Reader colourBits, maskBits;
    if (!data.Block(colourStride * height, colourBits) || !data.Block(maskStride * height, maskBits)) return false;

    icon.width = width;
    icon.height = height;
    icon.bitCount = bitCount;
    icon.pixels.assign(static_cast<size_t>(width) * height, 0);
    bool anyAlpha = false;
    for (int row = 0; row < height; ++row) {
        // Stored bottom row first; IconImage is top row first.
        size_t colourRow = static_cast<size_t>(height - 1 - row) * colourStride;
        size_t maskRow = static_cast<size_t>(height - 1 - row) * maskStride;
        for (int column = 0; column < width; ++column) {
            DWORD pixel;
            BYTE b0 = 0, b1 = 0, b2 = 0, b3 = 0;
            if (bitCount <= 8) {
                size_t bit = static_cast<size_t>(column) * bitCount;
                colourBits.Seek(colourRow + bit / 8);
                colourBits.Byte(b0);
                // Pixels are packed from the high bits of each byte down.
                DWORD index = (b0 >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                if (index >= tableSize) return false;
                pixel = table[index];
            } else {
                colourBits.Seek(colourRow + static_cast<size_t>(column) * (bitCount / 8));
                colourBits.Byte(b0);
                colourBits.Byte(b1);
                colourBits.Byte(b2);
                if (bitCount == 32) colourBits.Byte(b3);
                pixel = static_cast<DWORD>(bitCount == 32 ? b3 : 0xFF) << 24 | static_cast<DWORD>(b2) << 16 |
                        static_cast<DWORD>(b1) << 8 | b0;
                if (bitCount == 32 && b3 != 0) anyAlpha = true;
            }
            BYTE mask = 0;
            maskBits.Seek(maskRow + column / 8);
            maskBits.Byte(mask);
            bool transparent = (mask >> (7 - column % 8)) & 1;
            if (transparent && bitCount != 32) pixel &= 0x00FFFFFF;
            if (bitCount == 32 && !anyAlpha) pixel = (pixel & 0x00FFFFFF) | (transparent ? 0 : 0xFF000000u);
            icon.pixels[static_cast<size_t>(row) * width + column] = pixel;
        }
    }
    return true;
}

namespace {

// One node of the version tree: wLength, wValueLength, wType (1 = text), a key,
// the value and the children, each part starting on a DWORD boundary.
struct VersionNode {
    std::string key;
    Reader value;     // the value's bytes
    bool isText = false;
    Reader children;  // the rest of the node
};

// Moves to the next node of a parent: past the padding after the previous one.
// False when only padding (or nothing) is left.
bool MoreVersionNodes(Reader& parent) {
    if (!parent.AlignDword()) parent.Seek(parent.Size());
    return !parent.AtEnd();
}

bool NextVersionNode(Reader& parent, VersionNode& node) {
    if (!parent.AlignDword()) return false;
    size_t start = parent.Position();
    WORD length, valueLength, type;
    if (!parent.Word(length) || !parent.Word(valueLength) || !parent.Word(type)) return false;
    parent.Seek(start);
    Reader whole;
    if (length < 6 || !parent.Block(length, whole)) return false;
    whole.Skip(6);
    if (!whole.String(node.key) || !whole.AlignDword()) return false;
    node.isText = type == 1;
    // A text value's length counts UTF-16 units; writers disagree on whether the
    // NUL is counted, so the value is taken up to its NUL within the node.
    size_t valueBytes = node.isText ? std::min<size_t>(static_cast<size_t>(valueLength) * 2, whole.Remaining())
                                    : valueLength;
    if (!whole.Block(valueBytes, node.value)) return false;
    // Children start on a DWORD boundary; a value that ends the node may lack the padding.
    if (!whole.AlignDword()) whole.Seek(whole.Size());
    return whole.Block(whole.Remaining(), node.children);
}

}  // namespace

// VS_VERSIONINFO: VS_FIXEDFILEINFO as the root's value, then StringFileInfo
// (string tables keyed by language and code page) and VarFileInfo (Translation).
bool DecodeVersion(Reader data, VersionInfo& version) {
    VersionNode root;
    if (!NextVersionNode(data, root) || root.key != "VS_VERSION_INFO") return false;
    Reader fixed = root.value;
    DWORD signature, structVersion, dateMS, dateLS;
    if (!fixed.Dword(signature) || signature != 0xFEEF04BD) return false;
    if (!fixed.Dword(structVersion) || !fixed.Dword(version.fileVersionMS) || !fixed.Dword(version.fileVersionLS) ||
        !fixed.Dword(version.productVersionMS) || !fixed.Dword(version.productVersionLS) ||
        !fixed.Dword(version.fileFlagsMask) || !fixed.Dword(version.fileFlags) || !fixed.Dword(version.fileOS) ||
        !fixed.Dword(version.fileType) || !fixed.Dword(version.fileSubtype) || !fixed.Dword(dateMS) ||
        !fixed.Dword(dateLS)) {
        return false;
    }
    Reader children = root.children;
    while (MoreVersionNodes(children)) {
        VersionNode info;
        if (!NextVersionNode(children, info)) return false;
        Reader tables = info.children;
        while (MoreVersionNodes(tables)) {
            VersionNode table;
            if (!NextVersionNode(tables, table)) return false;
            if (info.key == "StringFileInfo") {
                // The program's block has one table; a second one is read for validity only.
                bool first = version.stringTableKey.empty();
                if (first) version.stringTableKey = table.key;
                Reader strings = table.children;
                while (MoreVersionNodes(strings)) {
                    VersionNode entry;
                    if (!NextVersionNode(strings, entry)) return false;
                    std::string text;
                    Reader value = entry.value;
                    value.StringToEnd(text);
                    if (first) version.strings.emplace_back(entry.key, std::move(text));
                }
            } else if (info.key == "VarFileInfo" && table.key == "Translation") {
                Reader value = table.value;
                while (value.Remaining() >= 4) {
                    WORD language, codePage;
                    value.Word(language);
                    value.Word(codePage);
                    version.translations.emplace_back(language, codePage);
                }
            }
        }
    }
    return true;
}

}  // namespace win16::res
