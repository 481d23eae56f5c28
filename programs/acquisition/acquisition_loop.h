// FDQ's acquisition loop: polled, one pass at a time. A pass that finds the displayed
// probe's card with data ready reads one ensemble of every ready probe (and the analog
// inputs when they are on), records it while recording and not in a burst pause, sends
// it on the serial port with option o, and updates the means, the numbers (at most once
// a second) and the traces. Every pass, data or not, hands a waiting key to the hot
// keys. A pass that finds neither data nor a key waits kIdleWaitMs of machine time before
// the next, so that an idle loop does not keep the host's processor busy (on the real
// clock each wait ends in a short spin of the time model, so fewer, longer waits cost
// less); the cards' rings hold 256 ensembles, and at the highest rate an ensemble comes
// every 10 ms, so a sample waits at most half its period to be read.
#pragma once

constexpr unsigned kIdleWaitMs = 5;

// One pass. Returns 0, or 1 when the sample could not be stored (the error text holds
// the writer's message and "Disk Error Writing Data to JEX data file"): the run then
// takes the error exit.
int AcquisitionPass();

// Passes until Stop is set; 1 at the first pass that fails.
int RunAcquisitionLoop();
