/*
 * Checks the command line, opens the optional output file, tests the card and only then starts
 * graphics and the measuring loop. Each pass of the loop reads fresh profiles, acts on at most one
 * key, updates the readouts and curves and, if asked, appends the profiles to the file.
 * PrbdiagState carries the peak window, zoom and probe kind from the key handling to the screen
 * and the level search. The loop reports how it ended, and RunPrbdiag does the closing, the final
 * messages and the exit status.
 */
#include "programs/diagnostic/prbdiag/prbdiag.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "drivers/card/kelpc.h"
#include "platform/console.h"
#include "platform/graphics/graphics.h"
#include "platform/io.h"
#include "platform/keyboard.h"
#include "platform/std_input.h"
#include "programs/diagnostic/prbdiag/echo_profile.h"
#include "programs/diagnostic/prbdiag/probe_kinds.h"
#include "programs/diagnostic/prbdiag/profile_file.h"
#include "programs/diagnostic/prbdiag/profile_levels.h"
#include "programs/diagnostic/prbdiag/profile_screen.h"
#include "ui/graphics/plot_frame.h"
#include "ui/graphics/screen.h"
#include "util/keywait.h"

namespace {

constexpr const char* kProgram1[] = {
    "\n                          Program: PRBDIAG (ver 4.1)",
    "\n\n  This program continuously displays profiles of backscatter signal  ",
    "\n  strength from each of the receive beams of an JEX probe. This is ",
    "\n  useful for checking the signal level, the presence of boundaries,",
    "\n  and the integrity/functioning of the probe",
};

constexpr const char* kUsage1[] = {
    "\n\nUsage:    PRBDIAG <Probe>",
    "\n          PRBDIAG <Probe> <Output File>",
    "\n\nwhere:  <Probe>        Number of probe to be checked (0-7)",
    "\n        <Output File>  Name of output ascii file (including extension)",
    "\n\nNotes: The signal strength is plotted as a function of time after an",
    "\n       acoustic pulse is transmitted. Each unit of signal strength  ",
    "\n       corresponds to approximately 0.5 dB, and each unit of time to ",
    "\n       0.8 us (or about 0.6 mm distance from transmit transducer. ",
    "\n\n       If an output file is specified, profiles will be written to  ",
    "\n       the file in tabular form with one line per time step. Each line",
    "\n       contains the time and the signal strengths for beams 1, 2 and 3",
    "\n\n  Example:  PRBDIAG  2  amp2.dat",
};

constexpr unsigned kPausePollMs = 10;

// The key commands of the loop, by the key's character.
struct DiagKeyEntry {
  int key;
  DiagKey action;
};
// The letters mapped to kProbeKind must match the keys in kDiagProbeKind: HandleKey uses the
// result of ProbeTypeOfKey as an index, and an unmatched letter would give -1.
constexpr DiagKeyEntry kDiagKeys[] = {
    {' ', DiagKey::kPause},     {'s', DiagKey::kProbeKind}, {'S', DiagKey::kProbeKind},
    {'l', DiagKey::kProbeKind}, {'L', DiagKey::kProbeKind}, {'o', DiagKey::kProbeKind},
    {'O', DiagKey::kProbeKind}, {'z', DiagKey::kZoom},      {'Z', DiagKey::kZoom},
    {27, DiagKey::kExit},
};

// The error end of the start: the hint lines, a wait for Enter, status 1.
int ErrorEnd() {
  pc::StdPrintf("\n\n Type PRBDIAG, then press ENTER, to get information on how");
  pc::StdPrintf("\n to use this program");
  pc::gotoxy(50, 24);
  WaitForUserToProceed();
  return 1;
}

// Waits, without taking it, for the key that ends the pause.
void Pause() {
  // The key that ends the pause stays queued for the next pass: a Z pressed here resumes the
  // display, and one pass later toggles the zoom.
  ShowPaused();
  while (!pc::KeyWaiting()) pc::delay(kPausePollMs);
  ClearPaused();
}

// Acts on one key; true for Esc.
bool HandleKey(PrbdiagState& st, int c) {
  switch (DiagKeyOf(c)) {
    case DiagKey::kPause:
      Pause();
      return false;
    case DiagKey::kProbeKind: {
      const int t = ProbeTypeOfKey(c);
      // Choosing the kind already shown skips the full redraw.
      if (t == st.ProbeType) return false;
      st.ProbeType = static_cast<std::int16_t>(t);
      // The peak window moves with the kind, for example from samples 20 to 44 for the 5-cm probe
      // to 50 to 79 for the 10-cm probe. It steers both the peak search and the zoomed time axis.
      st.xpeak1 = kDiagProbeKind[t].XPeak1;
      st.xpeak2 = kDiagProbeKind[t].XPeak2;
      ShowScreen(st);
      return false;
    }
    case DiagKey::kZoom:
      // Zoom changes only the range of the time axis, which takes effect when ShowScreen builds
      // the frame again.
      st.Zoom = st.Zoom ? 0 : 1;
      ShowScreen(st);
      return false;
    case DiagKey::kExit:
      return true;
    case DiagKey::kNone:
      return false;
  }
  return false;
}

// How the loop ended.
enum class LoopEnd { kEsc, kRunFailed, kWriteFailed };

LoopEnd ProfileLoop(PrbdiagState& st, int slot, ProfileFile& file) {
  std::int16_t profiles[kProfileWords] = {};
  for (bool esc = false; !esc;) {
    // A failed run ends the loop before anything of this pass is drawn or written, so the file
    // holds only passes from successful runs.
    if (ReadEchoProf(slot, profiles) != 0) {
      // After this, the Close in RunPrbdiag finds nothing open and returns true.
      file.Close();
      pc::StdPrintf("%s", JexErrMsg);
      pc::gotoxy(50, 24);
      return LoopEnd::kRunFailed;
    }
    // Handled between reading and drawing, so a new probe kind or zoom already applies to the
    // profiles just read. Esc only sets the flag: this pass is still shown and written before the
    // loop ends.
    if (pc::KeyWaiting()) esc = HandleKey(st, pc::ReadKey() & 0xFF);
    ClearPlotFrame(&st.AmpFr);
    ShowLevels(FindProfileLevels(profiles, st.nsamp, st.xpeak1, st.xpeak2));
    DrawProfiles(st, profiles);
    if (st.OutData && !file.AppendPass(FormatProfilePass(st.x, profiles, st.nsamp)))
      return LoopEnd::kWriteFailed;
  }
  return LoopEnd::kEsc;
}

}  // namespace

// Searches kDiagKeys by exact character, which is why both cases of a letter have their own
// entries.
DiagKey DiagKeyOf(int c) {
  for (const auto& [key, action] : kDiagKeys)
    if (key == c) return action;
  return DiagKey::kNone;
}

int RunPrbdiag(int argc, char** argv) {
  PrbdiagState st;
  pc::clrscr();
  if (argc < 2) {
    for (const char* line : kProgram1) pc::StdPrintf("%s", line);
    for (const char* line : kUsage1) pc::StdPrintf("%s", line);
    WaitForUserToProceed();
    return 0;
  }

  int slot = -1;
  // The slot is checked before any card call, since it later indexes CurrentCardMode as well.
  if (std::sscanf(argv[1], "%d", &slot) != 1 || slot < 0 || slot >= kKelPcCards) {
    pc::StdPrintf("\n\n*** ERROR: Invalid probe number: %s ***", argv[1]);
    return ErrorEnd();
  }
  ProfileFile file;
  // The file is created before the card is tested, so an existing file of that name is already
  // emptied if the test then fails.
  if (argc > 2) {
    // A name longer than Fdata holds is refused before anything is created.
    if (!file.Create(argv[2])) {
      pc::StdPrintf("\n\n*** ERROR: Cannot create output data file: %s ***", argv[2]);
      return ErrorEnd();
    }
    std::snprintf(st.Fdata, sizeof st.Fdata, "%s", argv[2]);
    // Set before ShowScreen, which shows the file name only when this is 1; the loop also writes
    // passes only then.
    st.OutData = 1;
  }

  InitKelPc();
  ResetKelPc(slot);
  // Tested while the screen is still in text mode, so the error entries can be read there.
  if (TestKelPc(slot) != 0) {
    pc::StdPrintf("\n\n***** PROBLEM WITH KELPC CARD *****\n\n");
    pc::StdPrintf("%s", JexErrMsg);
    pc::StdFlush();
    pc::ReadStandardInputChar();
    // An output file created above is closed by the destructor of `file`.
    return 1;
  }

  CurrentCardMode[slot] = 0;  // the card runs as master
  Initialize_Graphics();
  ShowScreen(st);
  // Fills the time axis once, from 0 to 597 for 200 samples; both the curves and the file lines
  // use it. nsamp must not exceed the 300 entries of x.
  for (int i = 0; i < st.nsamp; ++i) st.x[i] = static_cast<std::int16_t>(kSampleCycles * i);

  const LoopEnd end = ProfileLoop(st, slot, file);

  // Every way out of the loop: the file, then graphics, then what the terminal must show.
  const bool closed = file.Close();
  pc::closegraph();
  switch (end) {
    case LoopEnd::kRunFailed:
      // Written on the graphics screen too, which is gone now: again on the terminal.
      pc::StdPrintf("%s\n", JexErrMsg);
      return 1;
    case LoopEnd::kWriteFailed:
      pc::StdPrintf("\n\n*** ERROR: Cannot write output data file: %s ***\n", st.Fdata);
      return 1;
    case LoopEnd::kEsc:
      // An error reported only by the close still gives status 1, although every pass was accepted
      // when it was written.
      if (!closed && st.OutData) {
        pc::StdPrintf("\n\n*** ERROR: Cannot write output data file: %s ***\n", st.Fdata);
        return 1;
      }
      return 0;
  }
  return 0;
}
