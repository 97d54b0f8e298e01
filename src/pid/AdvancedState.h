// What the description cache and the advanced function row keep for the whole run, and the
// window's description cache object that holds it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/KeyValueList.h"
#include "base/Uid.h"
#include "piddefs/PidDefinitions.h"
#include "window/DescriptionStep.h"

namespace lumivex {

// AdvancedPidList's room: further described parameters are left out with a log line.
inline constexpr std::size_t kAdvancedPidListSize = 50;

struct AdvancedState {
    // The PID of each item of ComboBox1, in item order.
    std::vector<std::uint16_t> AdvancedPidList;
    // Per entry of AdvancedPidList: the PARAMETER_DESCRIPTION data the responder gave, when its
    // entry follows the responder rather than the PID's file (asked because there was no file, or
    // the file describes another maker's parameter); empty: the file describes the entry.
    std::vector<std::vector<std::uint8_t>> OwnDescriptions;
    // Per entry of AdvancedPidList: the parameter definition the row reads and writes it by (a
    // standard parameter, or a maker's parameter that neither a file nor the responder describes);
    // null: its description.
    std::vector<const PidDef*> Defined;
    // The parameter definitions (OLA's, see piddefs/PidDefinitions.h) the list takes standard
    // parameters from; none: the list holds described parameters only.
    std::shared_ptr<const PidDefinitions> Definitions;
    // The scratch list (ValueListEditor2): the last description file read or description received.
    KeyValueList Scratch;
    // The number of value fields of the parameter selected in ComboBox1.
    std::uint8_t AdvancedFieldCount = 0;
    // True once the selected parameter's fields show values (read, or MIN of a write-only one);
    // a SET needs them, so a failed GET never sends fields that were not filled.
    bool AdvancedFieldsFilled = false;
    // The responder and parameter the filled fields belong to, and whether the user typed into
    // them since: a SET sends only values read for that parameter of that responder or typed.
    Uid AdvancedFilledUid = 0;
    std::uint16_t AdvancedFilledPid = 0;
    bool AdvancedFieldsTyped = false;
    // The fields the user typed into since they were filled, one bit each (bit k: the k-th field);
    // a SET to all sub-devices sends only fields typed, as the others show a pattern.
    std::uint8_t AdvancedTypedFields = 0;
    // A defined parameter's fields hold the values its GET answered (false: they start empty, as
    // for a parameter without a GET or one whose GET was refused, and only typed values go out).
    bool AdvancedFieldsAnswered = false;
    // What each maker's responders answered to PARAMETER_DESCRIPTION in this run, by
    // manufacturer id << 16 | PID (empty: no usable answer), so that a file is checked once per
    // maker and PID.
    std::map<std::uint32_t, std::vector<std::uint8_t>> MakerDescriptions;
};

// The window's description cache: the state above, and the description step of
// GetSupportedParameters.
class DescriptionCache : public DescriptionStep {
    Q_OBJECT
  public:
    using DescriptionStep::DescriptionStep;
    void describeSupported(Form& f, Uid uid) override;

    AdvancedState state;
};

// The window's advanced state; the cache object is made on first use.
AdvancedState& Advanced(Form& f);

} // namespace lumivex
