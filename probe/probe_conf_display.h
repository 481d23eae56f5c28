// The probe adjustment display: after the setup menu the acquisition program measures,
// pass after pass, every ready probe's noise levels and reference DACs, its boundary
// distance and its usable lags, and shows per probe the distance to the boundary from
// the probe tip and from the sampling volume and the largest velocity the adjusted lags
// measure, until the user starts the acquisition (F10) or goes back to the menu (Esc).
//
// Layout (pixels of the 640 x 480 screen; name boxes fitted to their texts):
//   CnfItTitle    "JEX Probe Adjustment for Boundaries"          180, 30
//   CnfItDistHdr  "Distance to Boundary from (cm)"                90, 75
//   CnfItProbeHdr "Probe" 10, CnfItDistPHdr "   Probe Tip   " 80,
//   CnfItDistVHdr "Sampling Volume" 220, CnfItVRHdr "Max Velocity (cm/s)" 380, at row 100
//   per present probe (status not 3), the k-th in slot order at row 130 + 25 k:
//     CnfItProbe 10 (value 5, the slot "%3d"), CnfItDistP 80 (15), CnfItDistV 220 (15),
//     CnfItVR 380 (19)
//   CnfItStart    "Press [F10] Key to Start Data Acquisition"    150, 380 (highlighted)
//   CnfItExit     "Press [ESC] Key to Return to Main Menu"       165, 420
// With English units the headers read "(in)" and "(ft/s)".
#pragma once

#include "probe/probe_tables.h"
#include "ui/graphics/items.h"

extern ItemType CnfItTitle, CnfItStart, CnfItExit, CnfItDistHdr, CnfItProbeHdr, CnfItDistPHdr,
    CnfItDistVHdr, CnfItVRHdr;
extern ItemType CnfItProbe[kProbeSlots], CnfItDistP[kProbeSlots], CnfItDistV[kProbeSlots],
    CnfItVR[kProbeSlots];

// Makes the items (in the menu system opened by the caller), the slot numbers of the
// present probes, and the headers' unit words for UserSetup.UN.
void MakeProbeConfDisplay();
// Clears the screen, draws TankViewWindow, the title, the key hints, the headers and
// every present probe's items, and shows CnfItStart highlighted.
void ShowProbeConfDisp();
// Writes and redraws each present probe's values: the distances JexCtl[p].BoundaryRange
// and VolumeBoundaryRange[p] in display units ("%10.2f"; "NOT DETECTED" when not above
// 0, and for a probe whose card failed its test, which was not measured), and the
// largest velocity Ua[0] x 2 x 0.75 in display units, at most the setup's range
// ("%10.2f"; "USER" under option c).
void UpDateProbeConfDisplay();

// Runs the display: a pass is SetJexParameters_1, the noise levels, the desired lags,
// the boundaries and lag adjustment, SetJexParameters_2 and the values shown. With
// option g one pass, then 1. Otherwise, after each pass, every waiting key is read;
// Esc or F10 (the last of them read) ends the display after that pass, other keys are
// dropped. 1 start the acquisition (F10), 2 back to the setup menu (Esc), -1 when a
// measurement failed (its entries are in JexErrMsg). The menu system is closed on every
// way out.
int RunProbeConfDisplay();
