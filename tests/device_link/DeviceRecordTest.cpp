/*
 * Checks the device table helpers: identity comparison, reading hexadecimal fields out of device
 * paths, and a DeviceRecordList whose slots start as copies of the supported table and can be
 * bound to a path and freed.
 */
#include "device_link/DeviceRecord.h"

#include <gtest/gtest.h>

namespace omni {
namespace {

TEST(DeviceRecord, IdentityIgnoresBindingTwinsAndPath) {
    const auto& table = SupportedInterfaces();
    // The copy changes only binding, twin and path fields, so its identity must still match row 0.
    DeviceRecord bound = table[0];
    bound.Bound = 1;
    bound.Path = "/dev/hidraw3#vid_320f&pid_505e&mi_01&col04";
    bound.HasTwin = 0;
    bound.TwinIndex = 7;
    EXPECT_TRUE(SameIdentity(table[0], bound));
    // Rows 0 and 2 share every match value and differ only in device type.
    EXPECT_FALSE(SameIdentity(table[0], table[2]));
    // Comparing every pair requires all rows to differ in identity, so a duplicated row would fail
    // its off-diagonal check.
    for (size_t i = 0; i < table.size(); ++i) {
        for (size_t j = 0; j < table.size(); ++j) {
            EXPECT_EQ(SameIdentity(table[i], table[j]), i == j) << i << " " << j;
        }
    }
}

TEST(DeviceRecord, PathFieldsAreReadAsHexadecimalAfterTheirKeys) {
    const struct {
        const char* path;
        uint16_t vendor, product, interface, collection;
    } cases[] = {
        {"\\\\?\\hid#vid_320f&pid_505e&mi_01&col04#7&1a2b3c&0&0003#{4d1e55b2-f16f-11cf}", 0x320F,
         0x505E, 1, 4},
        {"/dev/hidraw3#vid_320f&pid_505e&mi_01&col04", 0x320F, 0x505E, 1, 4},
        {"\\\\?\\HID#VID_0C76&PID_1630&MI_03#8&2f", 0x0C76, 0x1630, 3, 0},  // no "&col"
        {"/dev/hidraw0#vid_046d&pid_c52b", 0x046D, 0xC52B, 0, 0},           // no "&mi_"
        {"/dev/hidraw1#vid_&pid_zz&mi_ 2&col0x1f", 0, 0, 2, 0x1F},          // no digits; blanks; 0x
        {"vid_12345678", 0x5678, 0, 0, 0},                                  // truncated to 16 bits
        {"", 0, 0, 0, 0},
    };
    // Each path is read for all four fields; a key that is absent yields 0, and SCOPED_TRACE names
    // the failing path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ParseVendorId(c.path), c.vendor);
        EXPECT_EQ(ParseProductId(c.path), c.product);
        EXPECT_EQ(ParseInterfaceNumber(c.path), c.interface);
        EXPECT_EQ(ParseCollectionNumber(c.path), c.collection);
    }
}

TEST(DeviceRecordList, StartsAsTheFreeTableAndBindsAndFreesSlots) {
    DeviceRecordList slots;
    // The list holds one slot per supported row, in the same order.
    ASSERT_EQ(slots.size(), SupportedInterfaces().size());
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_TRUE(slots.IsFree(i));
        EXPECT_TRUE(SameIdentity(slots.Get(i), SupportedInterfaces()[i]));
    }
    // Binding slot 4 stores the path and sets Bound to 1; Free clears both, leaving PathOf empty.
    slots.Bind(4, "/dev/hidraw2#vid_320f&pid_221c&mi_01&col04");
    EXPECT_TRUE(slots.IsBound(4));
    EXPECT_FALSE(slots.IsFree(4));
    EXPECT_EQ(slots.Get(4).Bound, 1);
    EXPECT_EQ(slots.PathOf(4), "/dev/hidraw2#vid_320f&pid_221c&mi_01&col04");
    slots.Free(4);
    EXPECT_TRUE(slots.IsFree(4));
    EXPECT_EQ(slots.PathOf(4), "");
    EXPECT_FALSE(slots.IsBound(99));  // out of range reads as nothing
}

}  // namespace
}  // namespace omni
