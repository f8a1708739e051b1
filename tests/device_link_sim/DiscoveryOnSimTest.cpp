/*
 * Tests DiscoveryThread against the simulated backend: products are plugged or unplugged on the
 * cable or the receiver, scans run one at a time through RunPass, and the manual message loop then
 * delivers posted messages to a callback that records each message kind with its wParam slot. The
 * checks cover which slots of DeviceRecordList get bound to which paths, the order of arrival and
 * loss messages, the single first-scan message, how many devices were opened as probes, and how
 * quickly a loss is reported on the running thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "device_link/DiscoveryThread.h"
#include "platform/ManualMessageLoop.h"
#include "platform/MessageRegistry.h"
#include "sim/SimAppearanceRef.h"
#include "sim/SimBackend.h"
#include "tests/device_link_sim/CountingBackend.h"

namespace omni {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using Message = std::pair<uint32_t, uintptr_t>;
using Slots = std::vector<uintptr_t>;

constexpr SimAppearanceRef kKeyboardCable{SimProductKind::Keyboard, SimTransport::Cable};
constexpr SimAppearanceRef kKeyboardReceiver{SimProductKind::Keyboard, SimTransport::Receiver};
constexpr SimAppearanceRef kMouseCable{SimProductKind::Mouse, SimTransport::Cable};
constexpr SimAppearanceRef kMouseReceiver{SimProductKind::Mouse, SimTransport::Receiver};
constexpr SimAppearanceRef kPad{SimProductKind::MousePad, SimTransport::Cable};
constexpr SimAppearanceRef kHeadset{SimProductKind::Headset, SimTransport::Cable};

// The path a slot holds when bound to this appearance: its control or its
// notification collection, as the slot's row says.
std::string PathFor(SimBackend& sim, size_t slot, SimAppearanceRef a) {
    const SimProduct& product = sim.Product(a.product);
    // The slot's row in SupportedInterfaces decides which path to expect: the control path for
    // control-link rows and the notification path for all others.
    return SupportedInterfaces()[slot].LinkKind == kControlLink
               ? product.ControlPath(a.transport)
               : product.NotificationPath(a.transport);
}

struct DiscoveryOnSim : testing::Test {
    SimBackend sim;
    test::CountingBackend backend{sim};
    DeviceRecordList slots;
    ManualClock clock;
    ManualMessageLoop loop{clock};
    MessageRegistry registry;
    // Registered before discovery is built, since discovery is handed this message id when it is
    // constructed.
    const uint32_t firstScan = registry.Register("Omnivar512");
    std::vector<Message> messages;  // on the loop thread only
    DiscoveryThread discovery{backend, slots, loop,
                              [this](uint32_t message, uintptr_t wParam, intptr_t) {
                                  messages.emplace_back(message, wParam);
                              },
                              firstScan};
    // Passed to every RunPass and never signalled in these tests.
    Event stop{Event::Kind::ManualReset};

    void Plug(SimAppearanceRef a) { sim.Product(a.product).Plug(a.transport); }
    void Unplug(SimAppearanceRef a) { sim.Product(a.product).Unplug(a.transport); }

    // The loop is pumped right after the scan, so messages posted by that scan show up in Arrivals
    // and Losses at once.
    void Pass() {
        ASSERT_TRUE(discovery.RunPass(stop));
        loop.RunPending();
    }
    // Keeps the wParam slots of one message kind, in the order they were delivered.
    Slots Sent(uint32_t kind) const {
        Slots sent;
        for (const auto& [message, wParam] : messages) {
            if (message == kind) sent.push_back(wParam);
        }
        return sent;
    }
    Slots Arrivals() const { return Sent(WM_DEVICE_ARRIVED); }
    Slots Losses() const { return Sent(WM_DEVICE_LOST); }
};

TEST_F(DiscoveryOnSim, EachAppearanceIsBoundToItsOwnSlots) {
    struct Binding {
        size_t slot;
        SimAppearanceRef appearance;
        int pass;  // the scan that binds it
    };
    const struct {
        const char* name;
        std::vector<SimAppearanceRef> plugged;
        std::vector<Binding> bindings;  // in arrival order: the order the paths are listed in
    } cases[] = {
        {"keyboard cable: the twin slots follow on the next scan with the same paths",
         {kKeyboardCable},
         {{1, kKeyboardCable, 1},
          {0, kKeyboardCable, 1},
          {3, kKeyboardCable, 2},
          {2, kKeyboardCable, 2}}},
        {"keyboard receiver alone takes the cable's slots first",
         {kKeyboardReceiver},
         {{1, kKeyboardReceiver, 1},
          {0, kKeyboardReceiver, 1},
          {3, kKeyboardReceiver, 2},
          {2, kKeyboardReceiver, 2}}},
        {"keyboard cable and receiver fill all four in one scan",
         {kKeyboardCable, kKeyboardReceiver},
         {{1, kKeyboardCable, 1},
          {0, kKeyboardCable, 1},
          {3, kKeyboardReceiver, 1},
          {2, kKeyboardReceiver, 1}}},
        {"mouse cable and receiver have product IDs of their own",
         {kMouseCable, kMouseReceiver},
         {{5, kMouseCable, 1},
          {4, kMouseCable, 1},
          {7, kMouseReceiver, 1},
          {6, kMouseReceiver, 1}}},
        {"mouse pad", {kPad}, {{9, kPad, 1}, {8, kPad, 1}}},
        {"headset: one collection, no \"&col\" in its path", {kHeadset}, {{10, kHeadset, 1}}},
        {"every product on its cable",
         {kKeyboardCable, kMouseCable, kPad, kHeadset},
         {{1, kKeyboardCable, 1},
          {0, kKeyboardCable, 1},
          {5, kMouseCable, 1},
          {4, kMouseCable, 1},
          {9, kPad, 1},
          {8, kPad, 1},
          {10, kHeadset, 1},
          {3, kKeyboardCable, 2},
          {2, kKeyboardCable, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own backend, slots and scanner, so no binding carries over from the
        // case before; only the loop is shared.
        SimBackend fresh;
        DeviceRecordList freshSlots;
        std::vector<Message> sent;
        DiscoveryThread scanner(
            fresh, freshSlots, loop,
            [&](uint32_t message, uintptr_t wParam, intptr_t) {
                if (message == WM_DEVICE_ARRIVED) sent.emplace_back(message, wParam);
            },
            firstScan);
        for (SimAppearanceRef a : c.plugged)
            fresh.Product(a.product).Plug(a.transport);

        // After scan p the expected list is every binding whose pass is at most p, in listed
        // order; for the keyboard cable that is {1,0} after scan 1 and {1,0,3,2} after scans 2 and
        // 3, so a third scan must add nothing.
        for (int pass = 1; pass <= 3; ++pass) {
            ASSERT_TRUE(scanner.RunPass(stop));
            loop.RunPending();
            std::vector<Message> expected;
            for (const Binding& b : c.bindings) {
                if (b.pass <= pass) expected.emplace_back(WM_DEVICE_ARRIVED, b.slot);
            }
            EXPECT_EQ(sent, expected) << "after scan " << pass;
        }
        // Any slot that no binding names must stay unbound.
        std::vector<bool> bound(freshSlots.size(), false);
        for (const Binding& b : c.bindings) {
            EXPECT_EQ(freshSlots.PathOf(b.slot), PathFor(fresh, b.slot, b.appearance))
                << "slot " << b.slot;
            bound[b.slot] = true;
        }
        for (size_t i = 0; i < freshSlots.size(); ++i)
            EXPECT_EQ(freshSlots.IsBound(i), bound[i]) << "slot " << i;
        for (SimProductKind kind : {SimProductKind::Keyboard, SimProductKind::Mouse,
                                    SimProductKind::MousePad, SimProductKind::Headset}) {
            EXPECT_EQ(fresh.Product(kind).OpenHandleCount(), 0u);  // every probe was closed
        }
    }
}

TEST_F(DiscoveryOnSim, TwinSlotsAreLostTogetherInOnePass) {
    Plug(kKeyboardCable);
    Pass();
    Pass();
    ASSERT_EQ(Arrivals(), (Slots{1, 0, 3, 2}));
    // Twin slots hold the same paths as the slots bound first, which is why a single unplug frees
    // all four.
    ASSERT_EQ(slots.PathOf(2), slots.PathOf(0));

    Unplug(kKeyboardCable);
    Pass();
    // All four losses come in one pass and in slot order, not in the order the slots were bound.
    EXPECT_EQ(Losses(), (Slots{0, 1, 2, 3}));  // in slot order
    for (size_t i : {0, 1, 2, 3}) {
        EXPECT_TRUE(slots.IsFree(i)) << i;
        EXPECT_EQ(slots.PathOf(i), "") << i;
    }
    Pass();
    Pass();
    // Two more scans with nothing plugged must not report any slot a second time.
    EXPECT_EQ(Losses().size(), 4u);  // one loss per slot, never repeated
    EXPECT_EQ(Arrivals().size(), 4u);
}

TEST_F(DiscoveryOnSim, MouseCableAndReceiverComeAndGoIndependently) {
    Plug(kMouseCable);
    Plug(kMouseReceiver);
    Pass();
    // Cable slots 5 and 4 and receiver slots 7 and 6 all bind in the first scan.
    ASSERT_EQ(Arrivals(), (Slots{5, 4, 7, 6}));

    Unplug(kMouseReceiver);
    Pass();
    EXPECT_EQ(Losses(), (Slots{6, 7}));
    EXPECT_EQ(slots.PathOf(4), PathFor(sim, 4, kMouseCable));
    EXPECT_EQ(slots.PathOf(5), PathFor(sim, 5, kMouseCable));

    Plug(kMouseReceiver);
    Pass();
    // Plugging the receiver back in rebinds only its own two slots; the cable slots stay as they
    // were.
    EXPECT_EQ(Arrivals(), (Slots{5, 4, 7, 6, 7, 6}));
    EXPECT_EQ(slots.PathOf(6), PathFor(sim, 6, kMouseReceiver));

    Unplug(kMouseCable);
    Pass();
    EXPECT_EQ(Losses(), (Slots{6, 7, 4, 5}));
    // Losing the cable frees slots 4 and 5 while the receiver keeps 6 and 7.
    EXPECT_TRUE(slots.IsBound(6));
    EXPECT_TRUE(slots.IsBound(7));
}

TEST_F(DiscoveryOnSim, FirstScanMessageFollowsTheFirstScanOnce) {
    const auto arrived = [](uintptr_t slot) { return Message{WM_DEVICE_ARRIVED, slot}; };
    const struct {
        const char* name;
        std::vector<SimAppearanceRef> plugged;
        std::vector<Message> messages;  // after three scans
        // The counts cover all three scans.
        int opens;                      // probes: the path text rules the others out
    } cases[] = {
        {"nothing supported, fifty unrelated devices", {}, {{firstScan, 0}}, 0},
        {"a keyboard: after the first scan's arrivals",
         {kKeyboardCable},
         {arrived(1), arrived(0), {firstScan, 0}, arrived(3), arrived(2)},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimBackend fresh;
        // Fifty unrelated devices are listed, yet with nothing supported plugged in none of them
        // is opened.
        fresh.SetForeignDeviceCount(50);
        test::CountingBackend counting(fresh);
        DeviceRecordList freshSlots;
        std::vector<Message> sent;
        DiscoveryThread scanner(
            counting, freshSlots, loop,
            [&](uint32_t message, uintptr_t wParam, intptr_t) {
                sent.emplace_back(message, wParam);
            },
            firstScan);
        for (SimAppearanceRef a : c.plugged)
            fresh.Product(a.product).Plug(a.transport);
        for (int pass = 0; pass < 3; ++pass) {
            ASSERT_TRUE(scanner.RunPass(stop));
            loop.RunPending();
        }
        EXPECT_EQ(sent, c.messages);
        EXPECT_EQ(counting.Opens(), c.opens);
    }
}

TEST_F(DiscoveryOnSim, UnplugOnTheRunningThreadIsReportedOncePerSlotWithinAboutOnePass) {
    std::vector<SteadyClock::time_point> lossTimes;
    DiscoveryThread threaded(
        backend, slots, loop,
        [&](uint32_t message, uintptr_t wParam, intptr_t) {
            messages.emplace_back(message, wParam);
            if (message == WM_DEVICE_LOST) lossTimes.push_back(SteadyClock::now());
        },
        firstScan);
    Plug(kKeyboardCable);
    Plug(kMouseCable);
    threaded.Start();
    // Six arrivals means the keyboard's four slots plus the mouse cable's two.
    ASSERT_TRUE(loop.RunUntil([&] { return Arrivals().size() == 6; }, 5000));
    // Let it settle into its rhythm, so the unplug falls between two passes.
    loop.RunUntil([] { return false; }, 250);

    const auto unplugged = SteadyClock::now();
    Unplug(kKeyboardCable);
    ASSERT_TRUE(loop.RunUntil([&] { return Losses().size() == 4; }, 5000));
    // Measured from the unplug to the delivery of the last loss message on this thread.
    const auto latency = lossTimes.back() - unplugged;
    RecordProperty(
        "loss_latency_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(latency).count()));
    // A pass comes every 100 ms; the bound only leaves room for a loaded machine.
    EXPECT_LT(latency, 500ms);

    // Several more passes: no loss is repeated, the mouse stays.
    loop.RunUntil([] { return false; }, 350);
    // After several more passes the losses are still exactly the keyboard's four slots, each once.
    EXPECT_EQ(Losses(), (Slots{0, 1, 2, 3}));
    EXPECT_TRUE(slots.IsBound(4));
    // Stop must report that the thread exited within its 1000 limit.
    EXPECT_EQ(threaded.Stop(1000), WorkerThread::StopResult::Exited);
}

}  // namespace
}  // namespace omni
