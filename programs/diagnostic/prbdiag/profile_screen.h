// PRBDIAG's screen: the amplitude plot frame, the text lines at the top (probe kind,
// output file, the readouts of noise and peak levels), the three profiles and the key
// legend. Text lines go through the console onto the graphics screen's text cells.
//
// Layout (640 x 480): text rows 1 to 5 at the top; the plot "Amp" from (60, 430)
// bottom-left, ScrMaxX - 120 wide and 330 high, time across (RAM cycles, 0 to 750 or
// the peak window when zoomed), amplitude up (AmpLo to AmpHi); the distance legend
// centred at row 450 and the key legend at row 470.
#pragma once

#include <cstdint>

#include "programs/diagnostic/prbdiag/prbdiag_state.h"
#include "programs/diagnostic/prbdiag/profile_levels.h"

// Fills st.AmpFr with the time range lo to hi and the amplitude range AmpLo to AmpHi,
// and draws it.
void InitPlotFrames(PrbdiagState& st, std::int16_t lo, std::int16_t hi);
// The probe kind's name at the remembered text position.
void ShowProbeType(const PrbdiagState& st);
// The whole screen: cleared, the plot frame, probe kind and output file, the readout
// labels and the legends.
void ShowScreen(PrbdiagState& st);
// The readouts of one pass, from text row 3.
void ShowLevels(const ProfileLevels& levels);
// Clears the plot and draws the three profiles against st.x (beams 1, 2, 3 in colours
// 15, 14 and 2).
void DrawProfiles(const PrbdiagState& st, const std::int16_t* profiles);
// The pause notice in yellow at columns 56 of rows 3 and 4, and its removal (the text
// colour is white again afterwards).
void ShowPaused();
void ClearPaused();
