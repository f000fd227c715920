#pragma once
// The MFC-style framework the program's code is written against: strings and geometry, the
// window and message-table classes, the application object, dialogs and common dialogs, on top
// of the Win32-style menu and window functions.

#include "platform/afx/app.h"
#include "platform/afx/common_dialogs.h"
#include "platform/afx/dialog.h"
#include "platform/afx/geometry.h"
#include "platform/afx/msgmap.h"
#include "platform/afx/cstring.h"
#include "platform/afx/wnd.h"
#include "platform/bitmaps.h"
#include "platform/icons.h"
#include "platform/images.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/win_types.h"
#include "platform/window.h"
#include "platform/window_menu.h"
