// The program's compiled resources: a standard 32-bit .res image (as binutils'
// windres writes it), parsed once into the tables below. Names compare without
// regard to case, as resource names do on Windows; texts arrive as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "win16/wintypes.h"

namespace win16 {

// A resource is named either by a number or by a string.
struct ResourceName {
    bool isNumber = false;
    WORD number = 0;
    std::string text;  // UTF-8, as written in the script
};

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    int id = -1;                         // -1 for the script's (WORD)-1
    // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR" or "COMBOBOX" for the
    // predefined classes (given by number in the .res), else the class name.
    std::string className;
    ResourceName text;  // a control's text, or an icon's resource name
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    ResourceName menu;                   // empty text and not a number: none
    ResourceName windowClass;            // likewise
    std::string caption;
    bool hasFont = false;                // DS_SETFONT
    WORD pointSize = 0;
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

struct MenuItemTemplate {
    // As in the template (MF_POPUP, MF_GRAYED, ...), without MF_END, which only
    // shapes the template; a separator (no id, no text) gets MF_SEPARATOR.
    WORD flags = 0;
    WORD id = 0;     // command id; 0 for popups and separators
    std::string text;
    std::vector<MenuItemTemplate> children;  // the items of a popup
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items;  // the menu bar's popups
};

// One image of an icon, decoded to 32-bit pixels, top row first, 0xAARRGGBB, with
// alpha 0 where the icon's mask makes it transparent.
struct IconImage {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::vector<DWORD> pixels;
};

struct VersionInfo {
    DWORD fileVersionMS = 0, fileVersionLS = 0;
    DWORD productVersionMS = 0, productVersionLS = 0;
    DWORD fileFlagsMask = 0, fileFlags = 0, fileOS = 0;
    DWORD fileType = 0, fileSubtype = 0;
    std::string stringTableKey;  // e.g. "041103A4"
    std::vector<std::pair<std::string, std::string>> strings;  // in the block's order
    std::vector<std::pair<WORD, WORD>> translations;            // language, code page
};

// Parses a .res image and makes it the program's resources. Returns false, with
// the resources left empty, when the image is not a well-formed .res.
bool LoadResourceImage(const void* bytes, size_t size);

// The program's own compiled resources, built into the program. Defined in the
// library pixador_resources (generated from res/pixador.rc), not in win16.
bool LoadProgramResources();

// The path of the document shown for a help file the program names, e.g.
// "PIXADOR.HLP" -> ".../help/pixador.html" (beside the running program, else
// where an installed program keeps it, else in the build folder); empty when
// there is none. Also in pixador_resources.
std::string FindHelpDocument(std::string_view helpFile);

// Lookups into the loaded resources; nullptr when there is no such resource. The
// pointers stay valid until the next LoadResourceImage.
const std::string* FindString(WORD id);
const DialogTemplate* FindDialog(const ResourceName& name);
const MenuTemplate* FindMenu(const ResourceName& name);
const IconImage* FindIcon(const ResourceName& name);  // the group's largest image
const VersionInfo* FindVersion();

// Makes a ResourceName from the LPCSTR the API is given: MAKEINTRESOURCE numbers
// (pointer values below 0x10000), "#123" for number 123, or a string.
ResourceName ResourceNameFromApi(LPCSTR name);

}  // namespace win16
