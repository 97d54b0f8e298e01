// Every parameter codec against arbitrary bytes: the first byte picks the codec, the rest is the
// parameter data. A parse never reads past the data (the sanitizers watch), and whatever it
// decodes survives encode and a second parse unchanged.
#include <cstdlib>

#include "rdm/codec/Dimmer.h"
#include "rdm/codec/Identity.h"
#include "rdm/codec/Lock.h"
#include "rdm/codec/Relays.h"
#include "rdm/codec/Sensors.h"
#include "rdm/codec/Setup.h"
#include "rdm/codec/Slots.h"
#include "rdm/codec/Special.h"
#include "rdm/codec/Status.h"

namespace {

using namespace lumivex::codec;

template <class T>
void roundTrip(ByteSpan data) {
    const ParseResult<T> first = T::parse(data);
    if (first.outcome == ParseOutcome::TooShort) {
        if (!(first.value == T{})) std::abort(); // nothing may be decoded from a short input
        if (data.size() >= T::kMinSize) std::abort();
        return;
    }
    const Bytes bytes = encode(first.value);
    const ParseResult<T> second = T::parse(bytes);
    if (!second.decoded() || !(second.value == first.value)) std::abort();
    if (encode(second.value) != bytes) std::abort();
}

using Parse = void (*)(ByteSpan);
constexpr Parse kCodecs[] = {
    roundTrip<DeviceInfo>,
    roundTrip<PidList>,
    roundTrip<Text>,
    roundTrip<LanguageList>,
    roundTrip<Language>,
    roundTrip<ByteValue>,
    roundTrip<Word>,
    roundTrip<CurrentOfCount>,
    roundTrip<PersonalityDescription>,
    roundTrip<DmxStartAddress>,
    roundTrip<StatusMessage>,
    roundTrip<StatusMessages>,
    roundTrip<CommsStatus>,
    roundTrip<Counter>,
    roundTrip<SensorDefinition>,
    roundTrip<SensorValue>,
    roundTrip<LockState>,
    roundTrip<LockStateSet>,
    roundTrip<LockStateDescription>,
    roundTrip<LockPinSet>,
    roundTrip<DimmerInfo>,
    roundTrip<MinimumLevel>,
    roundTrip<SettingDescription>,
    roundTrip<FrequencyDescription>,
    roundTrip<UserCurve>,
    roundTrip<RelayTable>,
    roundTrip<RelaySet>,
    roundTrip<DiagnosticRequest>,
    roundTrip<DiagnosticBlock>,
    roundTrip<SlotInfo>,
    roundTrip<SlotDescription>,
    roundTrip<DefaultSlotValues>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    constexpr std::size_t count = sizeof kCodecs / sizeof kCodecs[0];
    kCodecs[data[0] % count](ByteSpan(data + 1, size - 1));
    return 0;
}
