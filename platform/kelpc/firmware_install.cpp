/*
 * Builds one water model per card and shares it between the card's probe signal and its DSP
 * program, so both draw on the same water. SharedSignal is a thin forwarder: the card takes its
 * signal as a unique_ptr, while the model has to be held by two owners.
 */
#include "platform/kelpc/firmware_install.h"

#include <memory>

#include "platform/kelpc/card_rack.h"

namespace pc::kelpc {

namespace {

// The card owns its probe signal; the program needs the same model for its bulk path.
class SharedSignal final : public ProbeSignal {
 public:
  explicit SharedSignal(std::shared_ptr<acoustic::ProbeModel> model) : model_(std::move(model)) {}
  AcsSample Sample(const Strobe& strobe, const DspContext& card) override { return model_->Sample(strobe, card); }

 private:
  std::shared_ptr<acoustic::ProbeModel> model_;
};

}  // namespace

void InstallKelDsp(KelPcCard& card, const acoustic::WaterSettings& water) {
  auto model = std::make_shared<acoustic::ProbeModel>(water, card.settings().probe, card.settings().seed);
  card.ConnectProbe(std::make_unique<SharedSignal>(model));
  card.InstallFirmware(std::make_unique<KelDspFirmware>(model, water.sync_rate));
}

KelDspFirmware* FindKelDsp(Machine& machine, int slot) {
  KelPcCard* card = FindKelPcCard(machine, slot);
  // Another program on the card, such as IdleFirmware, also gives nullptr.
  return card == nullptr ? nullptr : dynamic_cast<KelDspFirmware*>(&card->firmware());
}

}  // namespace pc::kelpc
