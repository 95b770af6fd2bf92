// What pixador-convert tells the user on stderr: one line per failure, naming the
// file and the reason in plain English.
#pragma once

#include <cstdio>
#include <string>

#include "win16/wintypes.h"

// "pixador-convert: FILE: reason\n" on `messages`; `format` as printf.
void TellAboutFile(FILE* messages, LPCSTR file, const char* format, ...) __attribute__((format(printf, 3, 4)));

// 54272 → "54,272", as people read byte counts.
std::string FormatCount(long count);
