#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ipc/IpcMessage.h"
#include "platform/ipc/LocalMessageServer.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

IpcMessage Msg(const std::string& name, uint64_t w, int64_t l) {
    IpcMessage m;
    m.name = name;
    m.wParam = w;
    m.lParam = l;
    return m;
}

TEST(IpcCodec, MessagesSurviveTheWireEvenWhenSplitAnywhere) {
    IpcMessage data;
    data.kind = IpcMessage::Kind::CopyData;
    data.dataKind = 5;
    data.data = {0, 1, '\n', 0xFF, 'M', 'S', 'G'};
    IpcMessage hello;
    hello.kind = IpcMessage::Kind::Hello;
    hello.name = "WorkTool";
    const std::vector<IpcMessage> sent = {Msg("Game_Start", 0, 5), data, hello,
                                          Msg("{4695579F-999A-41d4-9FAF-EFFCE93EBF17}", 1, 0)};
    std::string wire;
    for (const auto& m : sent)
        wire += EncodeIpcMessage(m);
    for (size_t chunk : {size_t{1}, size_t{3}, size_t{7}, wire.size()}) {
        IpcDecoder decoder;
        std::vector<IpcMessage> got;
        for (size_t i = 0; i < wire.size(); i += chunk) {
            decoder.Feed(std::string_view(wire).substr(i, chunk));
            while (auto m = decoder.Next())
                got.push_back(*m);
        }
        EXPECT_FALSE(decoder.Failed());
        EXPECT_EQ(got, sent) << "chunk " << chunk;
    }
}

TEST(IpcCodec, BadInputFailsTheConnection) {
    const std::string cases[] = {
        "HELLO\n",
        "MSG Game_Start zero 5\n",
        "MSG Game_Start 0\n",
        "FOO bar\n",
        "COPYDATA 1 999999999\n",
        std::string(IpcDecoder::kMaxLine + 10, 'x'),
        "MSG Game_Start 0 5 extra\n",
        "MSG Game_Start 99999999999999999999999 5\n",
    };
    for (const std::string& bad : cases) {
        IpcDecoder decoder;
        decoder.Feed(bad);
        EXPECT_FALSE(decoder.Next()) << bad;
        EXPECT_TRUE(decoder.Failed()) << bad;
    }
}

struct ServerFixture : ::testing::Test {
    test::TempDir dir;
    std::filesystem::path path = dir / "omni.sock";
    LocalMessageServer server;
    std::mutex mutex;
    std::vector<IpcMessage> received;

    void SetUp() override {
        ASSERT_TRUE(server.Listen(path, [this](int, const IpcMessage& m) {
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(m);
        }));
    }
    bool WaitFor(size_t count) {
        for (int i = 0; i < 200; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (received.size() >= count) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(ServerFixture, DeliversMessagesAndBroadcastsToEveryPeer) {
    LocalMessageClient a, b;
    ASSERT_TRUE(a.Connect(path));
    ASSERT_TRUE(b.Connect(path));
    ASSERT_TRUE(a.Send(Msg("Game_Start", 0, 5)));
    ASSERT_TRUE(WaitFor(1));
    EXPECT_EQ(received[0], Msg("Game_Start", 0, 5));
    while (server.PeerCount() < 2)
        std::this_thread::yield();
    server.Broadcast(Msg("{4695579F-999A-41d4-9FAF-EFFCE93EBF18}", 1, 1));
    for (LocalMessageClient* c : {&a, &b}) {
        auto m = c->Receive(1000);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->name, "{4695579F-999A-41d4-9FAF-EFFCE93EBF18}");
    }
}

TEST_F(ServerFixture, ASilentPeerAndAGarbledPeerBlockNobody) {
    LocalMessageClient silent, garbled, good;
    ASSERT_TRUE(silent.Connect(path));
    ASSERT_TRUE(garbled.Connect(path));
    ASSERT_TRUE(good.Connect(path));
    IpcMessage huge;
    huge.kind = IpcMessage::Kind::CopyData;
    huge.data.assign(IpcDecoder::kMaxPayload + 1, 7);
    garbled.Send(huge);
    ASSERT_TRUE(good.Send(Msg("Game_End", 1, 2)));
    ASSERT_TRUE(WaitFor(1));
    EXPECT_EQ(received.back(), Msg("Game_End", 1, 2));
    EXPECT_FALSE(garbled.Receive(200)) << "the garbled peer is cut off";
}

TEST_F(ServerFixture, ASecondInstanceCannotListenButTakesOverAStaleSocket) {
    LocalMessageServer second;
    EXPECT_FALSE(second.Listen(path, [](int, const IpcMessage&) {}));
    server.Stop();
    test::WriteFileBytes(path, "");  // left behind by a crash
    EXPECT_TRUE(second.Listen(path, [](int, const IpcMessage&) {}));
}

TEST_F(ServerFixture, RepliesReachTheNamedPeer) {
    LocalMessageClient tool;
    ASSERT_TRUE(tool.Connect(path));
    IpcMessage hello;
    hello.kind = IpcMessage::Kind::Hello;
    hello.name = "WorkTool";
    tool.Send(hello);
    ASSERT_TRUE(WaitFor(1));
    auto peer = server.PeerNamed("WorkTool");
    ASSERT_TRUE(peer);
    IpcMessage report;
    report.kind = IpcMessage::Kind::CopyData;
    report.dataKind = 5;
    report.data.assign(1024, 0);
    server.Send(*peer, report);
    auto got = tool.Receive(1000);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data.size(), 1024u);
}

}  // namespace
}  // namespace omni
