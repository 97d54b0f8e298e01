// The two searches side by side: with fast exchanges the binary tree search, with the fixed waits
// the halving. On every population, misbehaving responders included, both must find the same
// responders, leave out the same UIDs and end the same way; the tree search must cost no more
// probes than a plain E1.20 tree search.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "rdm/Discovery.h"
#include "support/RigFixture.h"

namespace lumivex::test::discovery_tree {
namespace {

using Populate = std::function<void(sim::SimLine&)>;

struct Outcome {
    SearchEnd end = SearchEnd::Finished;
    std::vector<Uid> found;            // sorted
    std::vector<std::string> leftOut;  // the lines naming a UID left out, sorted
    std::vector<std::uint64_t> probed; // progress positions, in order
    std::uint64_t branches = 0;
    std::string last;
};

Outcome search(sim::DeviceKind kind, ExchangeMode mode, const Populate& populate,
               std::size_t capacity = 200) {
    RigFixture rig(kind);
    populate(rig.device.line);
    rig.rdm.SetExchangeTiming({mode});
    rig.open();
    Outcome out;
    SearchState state;
    SearchHooks hooks;
    hooks.take = [&out, capacity](Uid uid) {
        if (out.found.size() >= capacity) return false;
        out.found.push_back(uid);
        return true;
    };
    hooks.progress = [&out](Uid position) { out.probed.push_back(position); };
    out.end = RunDiscoverySearch(rig.rdm, state, hooks);
    std::sort(out.found.begin(), out.found.end());
    for (const std::string& line : rig.log.lines) {
        if (line.find("left out of the search") != std::string::npos) out.leftOut.push_back(line);
    }
    std::sort(out.leftOut.begin(), out.leftOut.end());
    out.branches = rig.rdm.counters.branches;
    out.last = rig.log.lines.empty() ? std::string() : rig.log.lines.back();
    return out;
}

Populate uids(std::vector<Uid> list) {
    return [list](sim::SimLine& line) {
        for (Uid uid : list)
            line.add(uid);
    };
}

// `list`, the first of them with `flag` set.
Populate withOdd(std::vector<Uid> list, bool sim::SimResponder::*flag) {
    return [list, flag](sim::SimLine& line) {
        line.add(list.front()).*flag = true;
        for (std::size_t i = 1; i < list.size(); ++i)
            line.add(list[i]);
    };
}

Populate randomUids(unsigned seed, int count) {
    return [seed, count](sim::SimLine& line) {
        std::mt19937_64 random(seed);
        for (int i = 0; i < count; ++i)
            line.add(random() % kDiscoveryTop + 1);
    };
}

// A maker's run of serial numbers: many collisions, and answers that OR into phantoms.
Populate clustered(unsigned seed, std::uint32_t spread) {
    return [seed, spread](sim::SimLine& line) {
        std::mt19937_64 random(seed);
        const Uid base = makeUid(0x7FF0, std::uint32_t(random() & 0xFFFF0000u));
        std::vector<Uid> added;
        const std::size_t n = 2 + random() % 30;
        while (added.size() < n) {
            const Uid uid = base + random() % spread;
            if (std::find(added.begin(), added.end(), uid) != added.end()) continue;
            added.push_back(uid);
            line.add(uid);
        }
    };
}

struct Population {
    std::string name;
    Populate populate;
    std::size_t capacity = 200;
};

void PrintTo(const Population& p, std::ostream* os) {
    *os << p.name;
}

const Uid kA = makeUid(0x7FF0, 0x12345678);
const std::vector<Uid> kOthers = {makeUid(0x0001, 5), makeUid(0x7FF0, 0x00000100),
                                  makeUid(0x7FF0, 0x00000300), makeUid(0xA000, 7)};

std::vector<Population> populations() {
    std::vector<Population> out = {
        {"empty", uids({})},
        {"one", uids({makeUid(0x7FF0, 1)})},
        {"neighbours", uids({kA - 1, kA})},
        {"phantom 7B03", uids({makeUid(0x7FF0, 0x7B01), makeUid(0x7FF0, 0x7B02)})},
        {"into muted B03", uids({makeUid(0x7FF0, 0xB01), makeUid(0x7FF0, 0xB02), makeUid(0x7FF0, 0xB03)})},
        {"phantom at the halving's middle",
         uids({makeUid(0x7FFF, 0xFFFFFFFD), makeUid(0x7FFF, 0xFFFFFFFE), makeUid(0x8000, 0x00000001)})},
        {"phantom at the top", uids({makeUid(0xFFFF, 0xFFFFFFF1), makeUid(0xFFFF, 0xFFFFFFF2)})},
        {"powers of two",
         uids({makeUid(0x4C55, 0x10), makeUid(0x4C55, 0x20), makeUid(0x4C55, 0x40), makeUid(0x4C55, 0x08)})},
        {"collide into a broadcast UID", uids({makeUid(0x7FF0, 0x317E8E9B), makeUid(0x7FF0, 0xCE87FF67)})},
        {"broadcast UID",
         [](sim::SimLine& l) {
             l.add(manufacturerBroadcast(0x7FF0));
             for (Uid uid : {makeUid(0x0001, 5), makeUid(0x7FF0, 0x100), makeUid(0x7FF1, 0x100)})
                 l.add(uid);
         }},
        {"uid zero", uids({0, kA})},
        {"full list", uids({makeUid(0x7FF0, 1000), makeUid(0x7FF0, 2000), makeUid(0x7FF0, 3000)}), 2},
        {"ignores every other mute",
         withOdd({makeUid(0x7FF0, 0x5000), kA}, &sim::SimResponder::ignoresEveryOtherMute)},
        {"silent", withOdd({makeUid(0x7FF0, 0x5000), kA}, &sim::SimResponder::silent)},
    };
    struct Odd {
        const char* name;
        bool sim::SimResponder::*flag;
    };
    for (const Odd& odd : {Odd{"deaf", &sim::SimResponder::neverAcknowledgesMute},
                           Odd{"stubborn", &sim::SimResponder::answersWhenMuted},
                           Odd{"garbled", &sim::SimResponder::badDiscoveryChecksum}}) {
        for (Uid at : {makeUid(0xFFFF, 0xFFFFFFFE), makeUid(0xFFFF, 0x00000001), makeUid(0x7FF0, 0x00000200),
                       makeUid(0x0000, 0x00000001)}) {
            std::vector<Uid> line = {at};
            line.insert(line.end(), kOthers.begin(), kOthers.end());
            out.push_back({std::string(odd.name) + " " + uidText(at), withOdd(line, odd.flag)});
        }
    }
    for (unsigned seed : {1u, 2u, 3u})
        out.push_back({"random 40 #" + std::to_string(seed), randomUids(seed, 40)});
    for (unsigned seed : {4u, 5u, 6u, 7u}) {
        out.push_back({"clustered in 64 #" + std::to_string(seed), clustered(seed, 64)});
        out.push_back({"clustered in 512 #" + std::to_string(seed), clustered(seed, 512)});
    }
    return out;
}

class BothSearches : public ::testing::TestWithParam<Population> {};

TEST_P(BothSearches, TreeSearchFindsWhatTheHalvingFinds) {
    const Population& p = GetParam();
    for (auto kind : {sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine}) {
        SCOPED_TRACE(kind == sim::DeviceKind::ProWidget ? "Pro" : "Tapline");
        const Outcome halving = search(kind, ExchangeMode::FixedWaits, p.populate, p.capacity);
        const Outcome tree = search(kind, ExchangeMode::Fast, p.populate, p.capacity);
        EXPECT_EQ(tree.end, halving.end);
        EXPECT_EQ(tree.found, halving.found);
        EXPECT_EQ(tree.leftOut, halving.leftOut);
        EXPECT_EQ(tree.last, halving.last);
        EXPECT_LT(tree.branches, 400u);
        // The bar rises through each pass; a pass starts again from the top (with nothing left
        // out, the full range is the only segment).
        if (tree.leftOut.empty()) {
            for (std::size_t i = 1; i < tree.probed.size(); ++i) {
                if (tree.probed[i] < tree.probed[i - 1]) {
                    EXPECT_EQ(tree.probed[i], 0u) << i;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Populations, BothSearches, ::testing::ValuesIn(populations()), [](const auto& i) {
    std::string name = i.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

// A plain E1.20 binary tree search, the upper half first: the probes it needs on a line.
std::uint64_t treeProbes(Rdm& rdm, Uid lower, Uid upper) {
    std::uint64_t probes = 0;
    for (;;) {
        ++probes;
        const DiscoveryOutcome r = rdm.DiscUniqueBranch(lower, upper);
        if (r.result == DiscoveryNoResponse) return probes;
        if (r.result == DiscoveryValid && rdm.DiscMute(r.uid) == TransactAck) continue;
        if (lower == upper) return probes;
        const Uid mid = lower + (upper - lower) / 2;
        return probes + treeProbes(rdm, mid + 1, upper) + treeProbes(rdm, lower, mid);
    }
}

// With fast exchanges the search probes as E1.20's tree search does, plus the one full-range
// probe that confirms the line is quiet; the halving needs about a third more.
TEST(FastSearch, ProbesNoMoreThanTheTreeSearch) {
    for (auto kind : {sim::DeviceKind::ProWidget, sim::DeviceKind::BareLine}) {
        for (int count : {1, 2, 10, 60}) {
            SCOPED_TRACE(std::to_string(count) + (kind == sim::DeviceKind::ProWidget ? " Pro" : " Tapline"));
            const Populate populate = randomUids(unsigned(100 + count), count);
            const Outcome fast = search(kind, ExchangeMode::Fast, populate);
            EXPECT_EQ(fast.found.size(), std::size_t(count));
            RigFixture reference(kind);
            populate(reference.device.line);
            reference.open();
            const std::uint64_t floor = treeProbes(reference.rdm, 0, kDiscoveryTop);
            EXPECT_LE(fast.branches, floor + 1);
        }
    }
}

} // namespace
} // namespace lumivex::test::discovery_tree
