#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/routines.h"
#include "platform/cpu.h"
#include "platform/dos.h"

#include <gtest/gtest.h>

namespace {

constexpr pc::Nanoseconds TICK = 54'925'402; // the first tick: 65,536 / 1,193,182 s

// Burns virtual time in port reads, as a busy-wait does.
void spin_until(pc::Machine& machine, pc::Nanoseconds t) {
    while (machine.now() < t) {
        platform::port_in(0x80);
    }
}

class Interrupts : public ::testing::Test {
  protected:
    pc::Machine machine;
    pc::MachineScope scope{machine};
    std::vector<pc::Nanoseconds> handler_runs;
    void SetUp() override {
        machine.routines().install(
            {0x0010, 0x2000}, [this] { handler_runs.push_back(machine.now()); }, "test handler");
        platform::dos_set_vector(platform::INT_TIMER_TICK, {0x0010, 0x2000});
        platform::enable_interrupts();
    }
};

TEST_F(Interrupts, TickRunsTheVector1ChRoutineOncePerPeriod) {
    spin_until(machine, 3 * TICK + 10'000);
    ASSERT_EQ(handler_runs.size(), 3u);
    // Each runs at the first platform call after it falls due: within one I/O cycle
    // plus the BIOS timer service's cost.
    for (int k = 0; k < 3; ++k) {
        const pc::Nanoseconds due = machine.tick_time(k + 1);
        EXPECT_GE(handler_runs[k], due);
        EXPECT_LE(handler_runs[k], due + machine.costs().io_cycle + machine.costs().service_call);
    }
    EXPECT_EQ(machine.memory().read16(0x46C), 3); // the BIOS tick count
}

TEST_F(Interrupts, TickWaitsWhileInterruptsAreOffAndOnlyOneIsKept) {
    platform::disable_interrupts();
    spin_until(machine, 2 * TICK + 1'000'000); // two ticks fall due
    EXPECT_TRUE(handler_runs.empty());
    const pc::Nanoseconds enabled_at = machine.now();
    platform::enable_interrupts();
    ASSERT_EQ(handler_runs.size(), 1u) << "the interrupt controller holds one request, not a count";
    EXPECT_LE(handler_runs[0], enabled_at + machine.costs().service_call);
    spin_until(machine, 3 * TICK + 10'000);
    EXPECT_EQ(handler_runs.size(), 2u);
}

TEST_F(Interrupts, HandlerRunsWithInterruptsOffAndBiosDataSegment) {
    bool flag_inside = true;
    std::uint16_t ds_inside = 0;
    machine.routines().install(
        {0x0020, 0x2000},
        [&] {
            flag_inside = machine.interrupt_flag();
            ds_inside = platform::data_segment();
        },
        "probe");
    platform::dos_set_vector(platform::INT_TIMER_TICK, {0x0020, 0x2000});
    platform::set_data_segment(0x3456);
    spin_until(machine, TICK + 10'000);
    EXPECT_FALSE(flag_inside);
    EXPECT_EQ(ds_inside, 0x0040);
    EXPECT_EQ(platform::data_segment(), 0x3456); // the interrupted program's DS is back
    EXPECT_TRUE(machine.interrupt_flag());
}

TEST_F(Interrupts, TickIsNeverEnteredTwice) {
    int depth = 0;
    int deepest = 0;
    machine.routines().install(
        {0x0030, 0x2000},
        [&] {
            ++depth;
            deepest = std::max(deepest, depth);
            spin_until(machine, machine.now() + 2 * TICK); // a handler that overruns two periods
            --depth;
        },
        "slow handler");
    platform::dos_set_vector(platform::INT_TIMER_TICK, {0x0030, 0x2000});
    spin_until(machine, 4 * TICK);
    EXPECT_EQ(deepest, 1);
}

TEST_F(Interrupts, VectorGetAndSet) {
    pc::Machine fresh;
    pc::MachineScope inner(fresh);
    EXPECT_EQ(platform::dos_get_vector(0x1C), pc::BIOS_DUMMY_IRET);
    platform::dos_set_vector(0x1C, {0x1234, 0x5678});
    EXPECT_EQ(platform::dos_get_vector(0x1C), (platform::FarAddress{0x1234, 0x5678}));
    EXPECT_EQ(fresh.memory().read16(0x70), 0x1234); // stored in the vector table at 0000:0070
    EXPECT_EQ(fresh.memory().read16(0x72), 0x5678);
    EXPECT_EQ(platform::dos_get_vector(0x1B), pc::BIOS_DUMMY_IRET);
}

TEST_F(Interrupts, FarCallIntoNothingStopsTheMachine) {
    try {
        platform::far_call({0x0001, 0x9000});
        FAIL() << "no fault";
    } catch (const pc::MachineFault& fault) {
        EXPECT_NE(std::string(fault.what()).find("9000:0001"), std::string::npos) << fault.what();
    }
    platform::dos_set_vector(platform::INT_TIMER_TICK, {0x0002, 0x9000});
    EXPECT_THROW(spin_until(machine, TICK + 10'000), pc::MachineFault);
}

TEST_F(Interrupts, CodeAddressesAreStableAndCallable) {
    static int calls = 0;
    const platform::Routine r = [] { ++calls; };
    const platform::FarAddress a = platform::code_address(r);
    EXPECT_EQ(platform::code_address(r), a);
    platform::far_call(a);
    EXPECT_EQ(calls, 1);
}

} // namespace

namespace {

TEST(PortListeners, SeeEveryAccessWithItsTimeAndValue) {
    pc::Machine machine;
    pc::MachineScope scope(machine);
    std::vector<std::tuple<pc::Nanoseconds, std::uint16_t, std::uint8_t>> reads, writes;
    machine.add_port_read_listener(
        [&](pc::Nanoseconds t, std::uint16_t p, std::uint8_t v) { reads.emplace_back(t, p, v); });
    machine.add_port_write_listener(
        [&](pc::Nanoseconds t, std::uint16_t p, std::uint8_t v) { writes.emplace_back(t, p, v); });
    platform::port_out(0x3C8, 0x05);
    platform::port_in(0x3DA);
    platform::port_in(0x1234);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0],
              std::make_tuple(pc::Nanoseconds{0}, std::uint16_t{0x3C8}, std::uint8_t{0x05}));
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(std::get<0>(reads[0]), 1'000);
    EXPECT_EQ(std::get<1>(reads[1]), 0x1234);
    EXPECT_EQ(std::get<2>(reads[1]), 0xFF); // nothing answers there
}

} // namespace

namespace {

TEST(Halt, SleepsUntilTheNextTickOrKey) {
    pc::Machine machine;
    pc::MachineScope scope(machine);
    platform::enable_interrupts();
    platform::halt();
    EXPECT_EQ(machine.ticks_delivered(), 1);
    EXPECT_GE(machine.now(), machine.tick_time(1));
    EXPECT_LE(machine.now(), machine.tick_time(1) + machine.costs().service_call);
    machine.schedule_key(machine.tick_time(1) + 1'000'000, pc::KEY_SPACE);
    platform::halt();
    EXPECT_EQ(machine.ticks_delivered(), 1) << "the key woke it first";
    EXPECT_EQ(machine.keyboard().count(), 1);
    platform::disable_interrupts();
    EXPECT_THROW(platform::halt(), pc::MachineFault);
}

} // namespace
