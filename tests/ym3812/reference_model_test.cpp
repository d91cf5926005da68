// The engine against the plain step-by-step reference model, on the reference vectors (which
// shows that the reference model is right) and on random register streams (which reach the
// paths the vectors do not: silent operators of every waveform with and without feedback,
// connection changes while silent, writes in every register, and so on).
#include "random_stream.h"
#include "reference_dir.h"
#include "reference_model.h"
#include "ym3812/vector.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

namespace ym3812 {
namespace {

void expect_same(const std::vector<std::int16_t>& engine, const std::vector<std::int16_t>& model,
                 const std::string& what) {
    ASSERT_EQ(engine.size(), model.size()) << what;
    const auto mismatch = std::mismatch(engine.begin(), engine.end(), model.begin());
    if (mismatch.first != engine.end()) {
        FAIL() << what << ": first differing sample " << (mismatch.first - engine.begin())
               << ": reference model " << *mismatch.second << ", engine " << *mismatch.first;
    }
}

std::vector<std::int16_t> render_with_model(const std::vector<RegisterWrite>& writes,
                                            std::uint64_t length) {
    test::ReferenceModel model;
    for (const RegisterWrite& w : writes) {
        model.write(w.boundary, w.reg, w.value);
    }
    return model.render(length);
}

class ModelOnVector : public ::testing::TestWithParam<const char*> {};

TEST_P(ModelOnVector, ReferenceModelMatchesExpectedEngineOutput) {
    const VectorParse parsed =
        load_vector(test::reference_dir() / "vectors" / (std::string(GetParam()) + ".txt"));
    ASSERT_TRUE(parsed.vector) << parsed.error;
    const Timeline timeline = vector_timeline(*parsed.vector);
    expect_same(render_timeline(timeline),
                render_with_model(timeline.writes, timeline.sample_count), GetParam());
}

// Short vectors that between them use every field (the engine itself is checked against the
// expected files elsewhere).
INSTANTIATE_TEST_SUITE_P(Short, ModelOnVector,
                         ::testing::Values("waveforms_select_toggle", "feedback_0_to_7",
                                           "nine_channels_full_level", "retrigger_mid_envelope",
                                           "additive_connection", "note_select_bit"));

class ModelOnRandomStream : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ModelOnRandomStream, EngineMatchesReferenceModel) {
    const test::RandomStream stream = test::make_random_stream(GetParam(), 60000);
    Timeline timeline;
    timeline.writes = stream.writes;
    timeline.sample_count = stream.length;
    expect_same(render_timeline(timeline), render_with_model(stream.writes, stream.length),
                "seed " + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ModelOnRandomStream, ::testing::Range(1u, 13u));

class ModelOnSparseStream : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ModelOnSparseStream, EngineMatchesReferenceModel) {
    const test::RandomStream stream = test::make_random_stream(GetParam(), 150000, true);
    Timeline timeline;
    timeline.writes = stream.writes;
    timeline.sample_count = stream.length;
    expect_same(render_timeline(timeline), render_with_model(stream.writes, stream.length),
                "sparse seed " + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ModelOnSparseStream, ::testing::Range(100u, 112u));

// Scenarios for the engine's shortcuts that random streams reach only rarely, each compared with
// the reference model.
struct Scenario {
    const char* name;
    std::vector<RegisterWrite> writes;
    std::uint64_t length;
};

void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

class ModelOnScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(ModelOnScenario, EngineMatchesReferenceModel) {
    Timeline timeline;
    timeline.writes = GetParam().writes;
    timeline.sample_count = GetParam().length;
    expect_same(render_timeline(timeline), render_with_model(GetParam().writes, GetParam().length),
                GetParam().name);
}

// The same register settings on all nine channels, each at its own pitch, so that whatever
// depends on where a phase happens to be is met on some channel.
std::vector<RegisterWrite>
on_every_channel(const std::vector<std::tuple<std::uint64_t, int, int>>& mod_car_channel_writes) {
    std::vector<RegisterWrite> out;
    for (const auto& [boundary, reg, value] : mod_car_channel_writes) {
        for (int c = 0; c < 9; ++c) {
            const int mod = (c / 3) * 8 + c % 3;
            int r = reg;
            if (reg >= 0x100) { // operator register of the carrier: 0x100 + base
                r = (reg - 0x100) + mod + 3;
            } else if (reg >= 0x20 && reg < 0xA0) {
                r = reg + mod;
            } else if (reg >= 0xE0) {
                r = reg + mod;
            } else if (reg >= 0xA0 && reg < 0xD0) {
                r = reg + c;
            }
            int v = value;
            if (reg == 0xA0) {
                v = (value + 37 * c) & 0xFF;
            }
            out.push_back(RegisterWrite{boundary, std::uint8_t(r), std::uint8_t(v)});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const RegisterWrite& a, const RegisterWrite& b) {
        return a.boundary < b.boundary;
    });
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, ModelOnScenario,
    ::testing::Values(
        // The carrier dies away while its modulator sounds on without feedback (only the
        // modulator's last two outputs are kept); then feedback is switched on and the channel
        // keyed again at once: the feedback history must be the real one.
        Scenario{"HistoryKeptWhileCarrierSilent",
                 on_every_channel({{0, 0x20, 0x21},
                                   {0, 0x40, 0x10},
                                   {0, 0x60, 0xF0},
                                   {0, 0x80, 0x01},
                                   {0, 0x120, 0x01},
                                   {0, 0x140, 0x00},
                                   {0, 0x160, 0xF0},
                                   {0, 0x180, 0x0F},
                                   {0, 0xC0, 0x00},
                                   {0, 0xA0, 0x51},
                                   {0, 0xB0, 0x2D},
                                   {2990, 0xB0, 0x0D},
                                   {2998, 0xC0, 0x0E},
                                   {3000, 0xB0, 0x2D}}),
                 6000},
        // A silent sine modulator whose last outputs were -1 gets a waveform without a negative
        // half while it is silent, and the channel is keyed with feedback.
        Scenario{"SilentModulatorChangesWaveform",
                 on_every_channel({{0, 0x01, 0x20},
                                   {0, 0x20, 0x01},
                                   {0, 0x40, 0x00},
                                   {0, 0x60, 0xF0},
                                   {0, 0x80, 0x0F},
                                   {0, 0x120, 0x01},
                                   {0, 0x140, 0x00},
                                   {0, 0x160, 0xF0},
                                   {0, 0x180, 0x0F},
                                   {0, 0xC0, 0x0C},
                                   {0, 0xA0, 0x40},
                                   {0, 0xB0, 0x21},
                                   {400, 0xB0, 0x01},
                                   {3000, 0xE0, 0x01},
                                   {3500, 0xB0, 0x21}}),
                 6000}));

} // namespace
} // namespace ym3812
