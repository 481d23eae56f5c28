// The fixed value lists whose indices the setup records hold, their highest selectable
// indices, the acquisition screen's status texts and the limits of the setup dialogs.
// Texts are the screen's own, blanks included.
#pragma once

inline constexpr const char* VRListM[] = {"3", "10", "30", "100", "250", "USER"};  // cm/s
inline constexpr const char* VRListE[] = {"0.1", "0.3", "1", "3", "8", "USER"};    // ft/s
inline constexpr int VRMaxIVal = 4;  // "USER" (5) is only shown, under option c

inline constexpr const char* SYList[] = {"DISABLED", "START ON SYNC", "SAMPLE ON SYNC"};
inline constexpr int SYMaxIVal = 2;
inline constexpr const char* TMList[] = {"USER", "MEASURED"};
inline constexpr int TMMaxIVal = 1;
inline constexpr const char* ADList[] = {"DISABLED", " ENABLED"};
inline constexpr int ADMaxIVal = 1;
inline constexpr const char* RMList[] = {"CONTINOUS", "    BURST"};
inline constexpr int RMMaxIVal = 1;
inline constexpr const char* CMPList[] = {"BEAM", " XYZ", " ENU"};
inline constexpr int CMPMaxIVal = 2;

inline constexpr const char* TSList[] = {"10", "30", "100", "300", "1000", "3000", "10000"};  // s
inline constexpr int TSMaxIVal = 6;
inline constexpr const char* DFList[] = {"   1", "   3", "  10", "  30", "  60",
                                         " 180", " 300", " 600", "1200"};  // s
inline constexpr int DFMaxIVal = 8;
inline constexpr const char* VSListM[] = {"2", "5", "10", "20", "50", "100", "200", "300"};  // cm/s
inline constexpr const char* VSListE[] = {"0.1", "0.2", "0.5", "1", "2", "3", "6", "10"};  // ft/s
inline constexpr int VSMaxIVal = 7;
inline constexpr const char* TRListX[] = {"Vx/Vy/Vz", "Vx", "Vy", "Vz"};
inline constexpr const char* TRListE[] = {"East/North/Up", "East", "North", "Up"};
inline constexpr int TRMaxIVal = 3;
inline constexpr const char* AdChannelList[] = {"0", "1", "2", "3", "4", "5", "6", "7", "-"};
inline constexpr int MaxAdChan = 8;  // "-": no channel shown

inline constexpr const char* ProbeListAll[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
inline constexpr const char* NoYesList[] = {"NO", "YES"};
inline constexpr const char* ProbeStatusList[] = {"       Ready ", "  ***FAIL*** ", "  ***FAIL*** ",
                                                  " Not Present "};

// Unit words, [pair][units]: units 0 metric, 1 English. 0xF8 is the degree sign of
// code page 437.
inline constexpr int NMEUnits = 5;
inline constexpr const char* MEUnits[NMEUnits][2] = {
    {"Metric", "English"}, {"(cm/s)", "(ft/s)"}, {" (m/s)", "(ft/s)"}, {"(cm)", "(in)"},
    {"(\xF8" "C)", "(\xF8" "F)"}};

// Status texts of the acquisition screen, 16 characters each.
inline constexpr const char* WaitForSyncMsg = "Waiting for Sync";
inline constexpr const char* RunningMsg = "         Running";
inline constexpr const char* RecordMsg = "       RECORDING";
inline constexpr const char* NoRecordMsg = "   NOT RECORDING";

// Limits of the setup dialogs. The menu moves the temperature limits to 28.0 and 122.0
// while English units are shown; option h raises MaxSR to 100.0.
extern float MinTemp;  // -2.0
extern float MaxTemp;  // 50.0
inline constexpr float MinSal = 0.0f;
inline constexpr float MaxSal = 60.0f;
inline constexpr float MinSR = 0.1f;
extern float MaxSR;  // 25.0
