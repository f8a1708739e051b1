/*
 * Checks the product descriptor list against every other place that describes the same products:
 * discovery's interface table, the factory profiles, skin layouts and config files on disk, the
 * simulator's device paths and the device factory. Each test walks Products() and traces the
 * product's name so a failure names its product. RowsOf picks the interface rows of one device
 * type and link, and SimOf picks the simulated product for a kind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "devices/DeviceFactory.h"
#include "devices/ProductDescriptor.h"
#include "devices/capabilities/AudioBands.h"
#include "devices/capabilities/CustomColourPages.h"
#include "devices/capabilities/DeviceParameters.h"
#include "devices/capabilities/DpiStages.h"
#include "devices/capabilities/HeadsetAudio.h"
#include "devices/capabilities/KeyAssignments.h"
#include "devices/capabilities/MacroDownload.h"
#include "devices/capabilities/ShootingDownload.h"
#include "profiles/DataFolders.h"
#include "sim/SimBackend.h"
#include "tests/devices/DeviceWorld.h"

namespace omni {
namespace {

namespace fs = std::filesystem;

// The interface rows of one device type and link.
std::vector<size_t> RowsOf(uint16_t type, uint16_t link) {
    // A plain scan that keeps table order and returns an empty list when no row matches.
    std::vector<size_t> rows;
    const auto& table = SupportedInterfaces();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].DeviceType == type && table[i].LinkKind == link) rows.push_back(i);
    }
    return rows;
}

SimProduct& SimOf(SimBackend& sim, ProductKind kind) {
    // The switch covers the four kinds; the trailing return gives a result for any value outside
    // them.
    switch (kind) {
        case ProductKind::Keyboard: return sim.Keyboard();
        case ProductKind::Mouse: return sim.Mouse();
        case ProductKind::MousePad: return sim.MousePad();
        case ProductKind::Headset: return sim.Headset();
    }
    return sim.Keyboard();
}

TEST(ProductDescriptor, EveryProductIsNamedOnceAndFoundByEachOfItsNumbers) {
    std::set<int> kinds, productIndices;
    std::set<std::string> folders;
    for (size_t i = 0; i < Products().size(); ++i) {
        const ProductDescriptor& p = Products()[i];
        SCOPED_TRACE(p.name);
        // A descriptor's option must equal its index, and its kind, product index and data folder
        // must not repeat across products.
        EXPECT_EQ(static_cast<size_t>(p.option), i) << "listed in tab order";
        EXPECT_TRUE(kinds.insert(static_cast<int>(p.kind)).second);
        EXPECT_TRUE(productIndices.insert(p.productIndex).second);
        EXPECT_TRUE(folders.insert(p.dataFolderName).second);
        EXPECT_EQ(&ProductOf(p.kind), &p);
        // Lookup by the cable type finds the same descriptor, and a cable type is never treated as
        // a receiver type.
        EXPECT_EQ(ProductOfType(p.cableType), &p);
        EXPECT_FALSE(IsReceiverType(p.cableType));
        if (p.HasReceiver()) {
            EXPECT_EQ(ProductOfType(p.receiverType), &p);
            EXPECT_TRUE(IsReceiverType(p.receiverType));
        }
        EXPECT_NE(p.makeProfileData, nullptr);
    }
    // Types 0 and 4 are expected to match no product.
    EXPECT_EQ(ProductOfType(0), nullptr);
    EXPECT_EQ(ProductOfType(4), nullptr);
}

// Discovery's interface table and the descriptors describe the same products:
// each transport has its control and notification interface with the
// product's ids, and a product's two control interfaces are each other's twin.
TEST(ProductDescriptor, AgreesWithTheInterfaceTable) {
    const auto& table = SupportedInterfaces();
    // Counts each matched row; it must reach the table size, so no row is left without a product.
    size_t described = 0;
    for (const ProductDescriptor& p : Products()) {
        SCOPED_TRACE(p.name);
        struct Side {
            uint16_t type, productId;
        };
        std::vector<Side> sides = {{p.cableType, p.cableProductId}};
        if (p.HasReceiver()) sides.push_back({p.receiverType, p.receiverProductId});
        for (const Side& side : sides) {
            const auto control = RowsOf(side.type, kControlLink);
            // Each type must have exactly one control row, carrying the product's vendor id and
            // that side's product id.
            ASSERT_EQ(control.size(), 1u) << "type " << side.type;
            EXPECT_EQ(table[control[0]].VendorId, p.vendorId);
            EXPECT_EQ(table[control[0]].ProductId, side.productId);
            described += 1;
            // The headset has its control interface only.
            for (size_t row : RowsOf(side.type, kNotificationLink)) {
                EXPECT_EQ(table[row].VendorId, p.vendorId);
                EXPECT_EQ(table[row].ProductId, side.productId);
                described += 1;
            }
        }
        // The cable's and receiver's control rows must name each other as twins.
        if (p.HasReceiver()) {
            const size_t cable = RowsOf(p.cableType, kControlLink)[0];
            const size_t receiver = RowsOf(p.receiverType, kControlLink)[0];
            EXPECT_TRUE(table[cable].HasTwin && table[receiver].HasTwin);
            EXPECT_EQ(table[cable].TwinIndex, receiver);
            EXPECT_EQ(table[receiver].TwinIndex, cable);
        }
    }
    EXPECT_EQ(described, table.size()) << "every interface belongs to a product";
}

TEST(ProductDescriptor, AgreesWithTheFactoryDataTheSkinAndTheSimulator) {
    test::TempDir dir;
    DataFolders folders(OMNI_SOURCE_DATA_DIR, dir / "data", dir / "tmp");
    const fs::path skin = fs::path(OMNI_SOURCE_DATA_DIR).parent_path() / "skin";
    SimBackend sim;
    for (const ProductDescriptor& p : Products()) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(fs::is_regular_file(folders.GetFactoryProfilePath(p.dataFolderName)));
        std::string layout = p.panelLayout;
        // Layout paths are stored with backslashes; they are turned into forward slashes before
        // the file check.
        std::replace(layout.begin(), layout.end(), '\\', '/');
        EXPECT_TRUE(fs::is_regular_file(skin / layout)) << layout;
        EXPECT_TRUE(fs::is_regular_file(fs::path(OMNI_SOURCE_DATA_DIR) / "DefaultData" /
                                        (std::string(p.configBaseName) + ".config")));

        SimProduct& simulated = SimOf(sim, p.kind);
        // The simulator's cable control path must parse to the descriptor's vendor and cable
        // product ids.
        const std::string cable = simulated.ControlPath(SimTransport::Cable);
        EXPECT_EQ(ParseVendorId(cable), p.vendorId);
        EXPECT_EQ(ParseProductId(cable), p.cableProductId);
        if (p.HasReceiver()) {
            EXPECT_EQ(ParseProductId(simulated.ControlPath(SimTransport::Receiver)),
                      p.receiverProductId);
        }
    }
}

TEST(ProductDescriptor, TheFactoryMakesEachProductAsDescribed) {
    test::DeviceWorld world;
    for (const ProductDescriptor& p : Products()) {
        SCOPED_TRACE(p.name);
        // The factory is asked by option number, and the device must point at this very
        // descriptor, report its cable type and use its data folder.
        auto device = MakeDevice(p.option, world.context);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(&device->Product(), &p);
        EXPECT_EQ(device->Identity().DeviceType, p.cableType);
        EXPECT_EQ(device->DataFolderName(), p.dataFolderName);
        // A device answers for exactly the capabilities its descriptor lists.
        const auto answers = [&](auto* module, Capability c) {
            EXPECT_EQ(module != nullptr, p.Has(c)) << static_cast<uint32_t>(c);
        };
        answers(device->Capability<KeyAssignments>(), Capability::KeyAssignments);
        answers(device->Capability<MacroDownload>(), Capability::MacroDownload);
        answers(device->Capability<DeviceParameters>(), Capability::DeviceOptions);
        answers(device->Capability<CustomColourPages>(), Capability::CustomColourPages);
        answers(device->Capability<AudioBands>(), Capability::MusicLighting);
        answers(device->Capability<DpiStages>(), Capability::DpiStages);
        answers(device->Capability<ShootingDownload>(), Capability::ShootingDownload);
        answers(device->Capability<HeadsetAudio>(), Capability::HeadsetAudio);
    }
    // Option 4 is expected to make no device.
    EXPECT_EQ(MakeDevice(4, world.context), nullptr);
}

}  // namespace
}  // namespace omni
