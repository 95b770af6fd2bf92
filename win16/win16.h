// What the program includes: the Windows 3.1 functions, types and values it is
// written against, as this layer provides them.
#pragma once

#include "win16/wintypes.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "win16/dialog.h"
#include "win16/gdi.h"
#include "win16/commdlg.h"
#include "win16/shell.h"
#include "win16/help.h"
