// Loading the parameter definitions through libola's PID store, copied into plain structs.
#include <ola/messaging/Descriptor.h>
#include <ola/rdm/PidStore.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "piddefs/PidDefinitions.h"
#include "piddefs/PidFileScan.h"

namespace lumivex {

namespace {

template <class T>
bool CopyInteger(const ola::messaging::FieldDescriptor* d, PidFieldKind kind, PidField& out) {
    const auto* f = dynamic_cast<const ola::messaging::IntegerFieldDescriptor<T>*>(d);
    if (!f) return false;
    out.kind = kind;
    out.multiplier = f->Multiplier();
    out.littleEndian = f->IsLittleEndian();
    for (const auto& [lo, hi] : f->Intervals())
        out.ranges.emplace_back(std::int64_t(lo), std::int64_t(hi));
    for (const auto& [label, value] : f->Labels())
        out.labels.emplace_back(label, std::int64_t(value));
    // Labels in value order, as a user reads them.
    std::stable_sort(out.labels.begin(), out.labels.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    return true;
}

PidField CopyField(const ola::messaging::FieldDescriptor* d) {
    using namespace ola::messaging;
    PidField out;
    out.name = d->Name();
    if (CopyInteger<std::uint8_t>(d, PidFieldKind::UInt8, out) ||
        CopyInteger<std::uint16_t>(d, PidFieldKind::UInt16, out) ||
        CopyInteger<std::uint32_t>(d, PidFieldKind::UInt32, out) ||
        CopyInteger<std::int8_t>(d, PidFieldKind::Int8, out) ||
        CopyInteger<std::int16_t>(d, PidFieldKind::Int16, out) ||
        CopyInteger<std::int32_t>(d, PidFieldKind::Int32, out))
        return out;
    if (dynamic_cast<const BoolFieldDescriptor*>(d)) {
        out.kind = PidFieldKind::Bool;
    } else if (const auto* s = dynamic_cast<const StringFieldDescriptor*>(d)) {
        out.kind = PidFieldKind::String;
        out.minSize = s->MinSize();
        out.maxSize = s->MaxSize();
    } else if (dynamic_cast<const UIDFieldDescriptor*>(d)) {
        out.kind = PidFieldKind::Uid;
    } else if (dynamic_cast<const IPV4FieldDescriptor*>(d)) {
        out.kind = PidFieldKind::Ipv4;
    } else if (dynamic_cast<const MACFieldDescriptor*>(d)) {
        out.kind = PidFieldKind::Mac;
    } else if (const auto* g = dynamic_cast<const FieldDescriptorGroup*>(d)) {
        out.kind = PidFieldKind::Group;
        out.minBlocks = g->MinBlocks();
        out.maxBlocks = g->MaxBlocks() == FieldDescriptorGroup::UNLIMITED_BLOCKS ? -1 : g->MaxBlocks();
        for (unsigned i = 0; i < g->FieldCount(); ++i)
            out.fields.push_back(CopyField(g->GetField(i)));
    }
    return out;
}

std::optional<PidLayout> CopyLayout(const ola::messaging::Descriptor* d) {
    if (!d) return std::nullopt;
    PidLayout layout;
    for (unsigned i = 0; i < d->FieldCount(); ++i)
        layout.fields.push_back(CopyField(d->GetField(i)));
    return layout;
}

PidSubDevices SubDevicesOf(const ola::rdm::PidDescriptor& d, bool set) {
    const auto valid = [&](std::uint16_t sub) { return set ? d.IsSetValid(sub) : d.IsGetValid(sub); };
    if (!valid(0)) return PidSubDevices::SpecificOnly;
    if (!valid(1)) return PidSubDevices::RootOnly;
    return valid(0xFFFF) ? PidSubDevices::Any : PidSubDevices::NonBroadcast;
}

PidDef CopyPid(const ola::rdm::PidDescriptor& d, std::uint16_t manufacturer) {
    PidDef def;
    def.name = d.Name();
    def.pid = d.Value();
    def.manufacturer = manufacturer;
    def.getRequest = CopyLayout(d.GetRequest());
    def.getResponse = CopyLayout(d.GetResponse());
    def.setRequest = CopyLayout(d.SetRequest());
    def.setResponse = CopyLayout(d.SetResponse());
    def.getSubDevices = SubDevicesOf(d, false);
    def.setSubDevices = SubDevicesOf(d, true);
    return def;
}

// The manufacturer IDs the files name ("manufacturer_id: 161"): the store has no list of them.
std::set<std::uint16_t> ManufacturerIds(const std::vector<std::filesystem::path>& files) {
    std::set<std::uint16_t> ids;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        ids.merge(ManufacturerIdsInText(text.str()));
    }
    return ids;
}

// The definition files of `directory`: its *.proto entries that are regular files (or links to
// one). Anything else under such a name (a pipe, a device, a folder) goes to `others`.
std::vector<std::filesystem::path> DefinitionFiles(const std::string& directory,
                                                   std::vector<std::filesystem::path>& others) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".proto") continue;
        std::error_code typeError;
        if (it->is_regular_file(typeError) && !typeError)
            files.push_back(it->path());
        else
            others.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::sort(others.begin(), others.end());
    return files;
}

// A private folder of links to the regular definition files, for OLA's loader, which reads every
// *.proto entry of the folder it is given; removed with the object.
class RegularFilesFolder {
  public:
    explicit RegularFilesFolder(const std::vector<std::filesystem::path>& files) {
        std::string name = (std::filesystem::temp_directory_path() / "lumivex-pids-XXXXXX").string();
        if (!::mkdtemp(name.data())) return;
        folder_ = name;
        for (const auto& file : files) {
            std::error_code ec;
            std::filesystem::create_symlink(std::filesystem::absolute(file, ec), folder_ / file.filename(),
                                            ec);
            if (ec) {
                remove();
                return;
            }
        }
    }
    ~RegularFilesFolder() { remove(); }
    RegularFilesFolder(const RegularFilesFolder&) = delete;
    RegularFilesFolder& operator=(const RegularFilesFolder&) = delete;
    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return folder_; }

  private:
    void remove() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
        folder_.clear();
    }
    std::filesystem::path folder_;
};

} // namespace

std::string PidDefinitions::DefaultDirectory() {
    return ola::rdm::RootPidStore::DataLocation();
}

bool PidDefinitions::Available() {
    return true;
}

std::shared_ptr<const PidDefinitions> PidDefinitions::Load(const std::string& directory, std::string& error,
                                                           std::vector<std::string>* passedOver) {
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) {
        error = "No RDM parameter definitions: " + directory + " is not a directory";
        return nullptr;
    }
    std::vector<std::filesystem::path> others;
    const std::vector<std::filesystem::path> files = DefinitionFiles(directory, others);
    for (const auto& other : others)
        if (passedOver) passedOver->push_back(other.string() + " is not a regular file: passed over");
    // Something else among the files: the loader gets a folder of the regular ones alone.
    std::optional<RegularFilesFolder> regular;
    std::string from = directory;
    if (!others.empty()) {
        regular.emplace(files);
        if (regular->path().empty()) {
            error = "No RDM parameter definitions: the files of " + directory +
                    " could not be set apart from what is not a regular file there";
            return nullptr;
        }
        from = regular->path().string();
    }
    std::unique_ptr<const ola::rdm::RootPidStore> root(ola::rdm::RootPidStore::LoadFromDirectory(from));
    if (!root || !root->EstaStore()) {
        error = "No RDM parameter definitions: the files in " + directory + " could not be read";
        return nullptr;
    }
    std::vector<const ola::rdm::PidDescriptor*> pids;
    root->EstaStore()->AllPids(&pids);
    std::vector<PidDef> standard;
    for (const ola::rdm::PidDescriptor* d : pids)
        standard.push_back(CopyPid(*d, 0));
    std::vector<PidDef> manufacturer;
    for (const std::uint16_t id : ManufacturerIds(files)) {
        const ola::rdm::PidStore* store = root->ManufacturerStore(id);
        if (!store) continue;
        pids.clear();
        store->AllPids(&pids);
        for (const ola::rdm::PidDescriptor* d : pids)
            manufacturer.push_back(CopyPid(*d, id));
    }
    return std::make_shared<const PidDefinitions>(std::move(standard), std::move(manufacturer));
}

} // namespace lumivex
