// The set-up of FDQ's operating cycle and of each run: cards, probes, setups and the
// screen at the start of a cycle; the per-run variables, the ping timing and the
// acquisition screen at the start of a run.
#pragma once

// The start of an operating cycle: the error text emptied, the cards reset, the
// per-probe tables cleared, the processing parameters, the user and display setups and
// the probe definitions loaded (with option f the recording-file definition, which
// turns recording on), the probes tested, the first ready probe's card made the master,
// graphics opened, the pop-up windows, the colours and the main window set up. Returns
// 0; or 1 after the failing step's text and "Initializing System" in the error text.
// Ends the program itself when graphics cannot start.
int InitJexDas();

// The per-run variables: ping timing (SetTiming), counters, scaling, the probe list of
// the display probe choice, the display filter, the running means and the data file's
// version text and slot status. Returns 0; 1 when the ping timing cannot be set (no
// ready probe, a ping too long), with its text in the error text.
int InitDataAcquisitionVars();

// InitDataAcquisitionVars, then the acquisition screen made, filled and drawn with both
// charts. Returns InitDataAcquisitionVars's result (nothing is drawn on 1).
int InitDataAcquisition();
