// The FT232R's serial sides.
#include "support/ft232r/Scenarios.h"

#include "sim/Fixtures.h"

namespace lumivex::test::ft232r {

std::unique_ptr<Ft232rModel> proWidget() {
    auto model = std::make_unique<Ft232rModel>(sim::DeviceKind::ProWidget);
    model->device().line.add(sim::makeDimmerPack(kLineResponder));
    return model;
}

std::unique_ptr<Ft232rModel> bareChip() {
    auto model = std::make_unique<Ft232rModel>(sim::DeviceKind::BareLine);
    model->device().line.add(sim::makeDimmerPack(kLineResponder));
    return model;
}

} // namespace lumivex::test::ft232r
