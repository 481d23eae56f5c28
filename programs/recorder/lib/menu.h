// LOGFETCH's deployment menu: the recorder's capacity and free space over the list of
// its deployments; the keys move through the list and mark entries (deployment_list.h),
// F3 retrieves the marked ones, Del formats the recorder, F8 opens a terminal on the
// instrument, Esc leaves.
#pragma once

#include <cstdint>

#include "programs/recorder/lib/deployment_list.h"
#include "programs/recorder/lib/transfer_codec.h"
#include "ui/text/text_window.h"

extern RecFileDescType DeploymentDesc[kMaxDeployments];
extern int Ndeployments;          // the last listing's result
extern FilePickListType DepList;  // over DeploymentDesc; marks kept for the whole run
extern TextWindowType DepTw;      // the list window
// The instrument's family from its version: the extension of retrieved files.
extern std::int16_t SysType;

// The menu from start to Esc.
void CommandLoop();
// Draws the list and runs the keys; -1 on Esc.
int DeploymentMenu();
void DrawDeploymentPickList();
// Re-colours inner row `iline` (0-based) of the window: the active or the text colours.
void ActivateLine(TextWindowType* tw, int iline);
void DeActivateLine(TextWindowType* tw, int iline);
// The listing into DeploymentDesc; DepList then counts its entries.
void LoadRecorderContents();
// A help line in white on blue; '@' toggles to yellow and back and is not printed.
void PrintCommand(const char* cmd);
