#include "probe/value_lists.h"

#include <iterator>

float MinTemp = -2.0f;
float MaxTemp = 50.0f;
float MaxSR = 25.0f;

// Each list holds exactly the entries its highest index allows (plus "USER" for the
// velocity ranges), so a checked index never reads past a table.
static_assert(std::size(VRListM) == VRMaxIVal + 2 && std::size(VRListE) == VRMaxIVal + 2);
static_assert(std::size(SYList) == SYMaxIVal + 1 && std::size(TMList) == TMMaxIVal + 1);
static_assert(std::size(ADList) == ADMaxIVal + 1 && std::size(RMList) == RMMaxIVal + 1);
static_assert(std::size(CMPList) == CMPMaxIVal + 1 && std::size(TSList) == TSMaxIVal + 1);
static_assert(std::size(DFList) == DFMaxIVal + 1);
static_assert(std::size(VSListM) == VSMaxIVal + 1 && std::size(VSListE) == VSMaxIVal + 1);
static_assert(std::size(TRListX) == TRMaxIVal + 1 && std::size(TRListE) == TRMaxIVal + 1);
static_assert(std::size(AdChannelList) == MaxAdChan + 1 && std::size(ProbeListAll) == 8);
static_assert(std::size(ProbeStatusList) == 4 && std::size(MEUnits) == NMEUnits);
