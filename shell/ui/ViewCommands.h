// The View menu's switches of the rulers, scroll bars, status bar and document bar, the zoom
// presets, full screen (ViewCommands.cpp), and the Window and Help menus' commands
// (WindowCommands.cpp): arranging, minimising and activating the document windows, help, tips
// and the web site.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "shell/CommandManager.h"

class TDoc;
class TMainForm;

// The View commands of this file; false when command is not one of them. doc may be nullptr.
bool RunMoreViewCommand(TCommandId command, TDoc* doc, TCommandManager& manager);
// Enters or leaves full screen: the main window covers its screen without a frame, the
// document windows keep their places and side by side comes back when it was on.
void ToggleFullScreen(TMainForm& form, TCommandManager& manager);

// Command 8110: white space is hidden or shown again; every open document is laid out anew
// and scrolled so that the last page in view stays where it stood.
void HideWhiteSpaceKeepingPages();
// The last page in view (-1 none) and its top in the view.
std::int32_t LastVisiblePage(const TDoc& doc, std::int32_t viewHeight, std::int32_t& screenTop);

// The places of count windows tiled in area: with horizontal one above the other (in up to
// three rows per column), else side by side (up to three columns per row); the last row or
// column takes what is left of the area.
std::vector<TRect> TileRects(const TRect& area, int count, bool horizontal);

// The Window commands 90000-90162 and the Help commands; false for another command.
bool RunWindowCommand(TCommandId command, TCommandManager& manager);
bool RunHelpCommand(TCommandId command, TCommandManager& manager);
// Whether the Window or Help command has a body here.
bool HasWindowOrHelpCommandBody(TCommandId command);
// The window-list dialog over the visible document windows but excluded: the chosen document,
// nullptr when cancelled.
TDoc* ChooseDocumentWindow(TMainForm& form, const char* caption, TDoc* excluded, std::int32_t helpContext);
// Every document window that is not minimised is minimised and marked; the undo gives each
// marked window whose state still differs its remembered state back, and drops every mark.
void MinimizeAllWindows(TMainForm& form);
void UndoMinimizeAll(TMainForm& form);
