/*
 * Runs one program instance from fonts to teardown. A connect to the per-user socket detects an
 * instance that is already running and hands the start to it. Otherwise devices come from a
 * simulated session or hidraw. MainServices is filled with pointers to locals of RunApplication
 * before CMainWnd is built, so those locals must outlive logic. For that reason logic.OnDestroy
 * and server.Stop run before the locals unwind. RestartScaledIfNeeded runs before this and may
 * replace the process with a scaled copy of itself.
 */
#include "shell/ui/Application.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "audio/linux/FileRecordLock.h"
#include "audio/linux/PulsePlaybackCapture.h"
#include "audio_sdk/AudioLibraryPath.h"
#include "devices/DeviceFactory.h"
#include "platform/DebugOutput.h"
#include "platform/MessageRegistry.h"
#include "platform/ipc/LocalMessageServer.h"
#include "platform/linux/HidrawBackend.h"
#include "profiles/DataFolders.h"
#include "shell/AppMessages.h"
#include "shell/CMainWnd.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/QtMessageLoop.h"
#include "shell/ui/SleepWatcher.h"
#include "shell/ui/UiStartup.h"
#include "shell/ui/WindowMessage.h"
#include "platform/Translator.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/dialogs/InterfaceLanguage.h"
#include "shell/ui/dialogs/MsgWndHost.h"
#include "shell/ui/dialogs/PanelLayouts.h"
#include "profiles/SettingsFile.h"
#include "sim/SimSession.h"

namespace omni {
namespace {

// Loaded from the program's "Font" resource folder, in this order.
constexpr const char* kFontFiles[] = {
    "Simplified_Chinese.ttf",
    "Vorlenta-Regular.otf",
    "NotoSansThai-Regular.ttf",
    "NotoSansCJKtc-Regular.otf",
};

// The private fonts beside the program; a missing file is skipped.
class PrivateFonts {
public:
    PrivateFonts() {
        const QDir folder(ProgramResourceFolder(QStringLiteral("Font")));
        for (const char* file : kFontFiles) {
            const QString path = folder.absoluteFilePath(QString::fromUtf8(file));
            if (!QFileInfo::exists(path)) continue;
            // addApplicationFont returns -1 on failure. Only real ids are kept, so the destructor
            // removes just the fonts that were added.
            const int id = QFontDatabase::addApplicationFont(path);
            if (id >= 0) ids_.push_back(id);
        }
    }
    ~PrivateFonts() {
        // Fonts are removed in the reverse order they were added.
        for (auto it = ids_.rbegin(); it != ids_.rend(); ++it) {
            QFontDatabase::removeApplicationFont(*it);
        }
    }

private:
    std::vector<int> ids_;
};

// Where the program's devices come from.
struct DeviceSource {
    std::optional<SimSession> simulated;
    std::unique_ptr<HidrawBackend> hidraw;

    // OpenDeviceSource fills hidraw only when no simulated session started, so exactly one of the
    // two pointers is usable.
    HidBackend& Backend() {
        if (simulated) return *simulated->backend;
        return *hidraw;
    }
};

DeviceSource OpenDeviceSource() {
    DeviceSource source;
    // A simulated session named by the environment takes precedence over the machine's hidraw
    // devices.
    source.simulated = StartSimSessionFromEnvironment();
    if (!source.simulated) source.hidraw = std::make_unique<HidrawBackend>();
    return source;
}

// Hands the start over to the instance already running; true when one answered.
bool HandOverToRunningInstance(const std::filesystem::path& socket) {
    LocalMessageClient client;
    // A successful connect is the test: a listening socket means an instance is already running.
    if (!client.Connect(socket)) return false;
    client.Send({IpcMessage::Kind::Message, kMsgInstance, 0, 1, 0, {}});
    return true;
}

}  // namespace

bool RestartScaledIfNeeded(int /*argc*/, char** argv) {
    // Either variable set means Qt is already scaled or this is the restarted process, which
    // prevents a restart loop.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ||
        qEnvironmentVariableIsSet("OMNIVAR512_SCALED")) {
        return false;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    // The size is measured in physical pixels. A 1280x800 screen at ratio 2 measures 2560x1600,
    // which passes both bounds and restarts. A width of exactly 1500 does not.
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    if (size.width() <= 1500 || size.height() <= 960) return false;
    qputenv("QT_SCALE_FACTOR", "1.5");
    qputenv("OMNIVAR512_SCALED", "1");
    ::execv("/proc/self/exe", argv);
    return false;  // could not restart: run unscaled
}

int RunApplication(QApplication& app) {
    PrivateFonts fonts;
    MessageRegistry registry;
    DebugOutput::Writef("软件标示：%d", static_cast<int>(registry.Register(kMsgInstance)));

    const std::filesystem::path socket = DefaultSocketPath(kProductId);
    // This check comes before the skin or devices are touched, so a second start leaves without
    // opening hardware.
    if (HandOverToRunningInstance(socket)) return 0;

    LoadSkin(SkinFolderBesideProgram());
    RegisterPanelLayouts();
    RegisterStartupMessages(registry);

    QtMessageLoop& loop = QtMessageLoop::Default();
    DeviceSource devices = OpenDeviceSource();
    const DataFolders folders =
        DataFolders::FromEnvironment(QCoreApplication::applicationDirPath().toStdString());

    InterfaceLanguage language(folders.GetDefaultDataFolder() / "Language.config",
                               SettingsFile::FromEnvironment());
    MainWindow window;
    window.SetLanguage(&language);
    window.SetDataFolders(&folders);
    // If the window cannot be created, the program still ends with code 0.
    if (!window.Create(nullptr, kProductId, 0, 0, 800, 572)) return 0;
    MsgWndHost messageBoxes(&window);

    MainServices services;
    services.device.backend = &devices.Backend();
    services.device.clock = &SystemClock::Instance();
    services.device.loop = &loop;
    services.device.folders = &folders;
    services.device.msgBox = &messageBoxes;
    services.device.deviceWork = DeviceWorker::Mode::Thread;
    services.device.capture = window.Capture();
    // The simulated headset goes with the simulated audio library.
    services.device.audioLibrary = audio::AudioLibraryPath(
        QCoreApplication::applicationDirPath().toStdString(),
        devices.simulated ? audio::AudioLibraryKind::kSimulated : audio::AudioLibraryKind::kReal,
        std::getenv(audio::kAudioLibraryVariable));
    // translator is a local that services points to, so it must stay alive as long as logic.
    const FunctionTranslator translator(
        [](const std::string& key) { return CResourceManager::GetInstance().GetText(key); });
    services.device.translator = &translator;
    services.registry = &registry;
    services.builder = &window.Builder();
    LocalMessageServer server;
    services.ipc = &server;
    services.factory = MakeDevice;
    // Music capture records the real sound server, simulated devices or not.
    services.makeMusicCapture = [] {
        return std::make_unique<MusicCapture>(
            std::make_unique<PulsePlaybackCapture>(),
            std::make_unique<FileRecordLock>(FileRecordLock::DefaultPath(kProductId)));
    };
    CMainWnd logic(services, window, window.GetRoot());

    // A second instance racing this one may have taken the socket first.
    const bool listening = server.Listen(socket, [&logic, &loop](int peer, const IpcMessage& m) {
        // Messages are posted to the loop rather than handled in the server callback, so CMainWnd
        // sees them on the loop's thread. peer and m are copied because the posted call runs after
        // the callback returns.
        loop.Post([&logic, peer, m] { logic.OnIpcMessage(peer, m); });
    });
    // If listening fails and no instance answers either, the program runs on without receiving
    // messages from other processes.
    if (!listening && HandOverToRunningInstance(socket)) return 0;

    window.AttachLogic(logic);
    SleepWatcher sleep([&logic](bool sleeping) {
        if (sleeping) {
            logic.OnSuspend();
        } else {
            logic.OnResume();
        }
    });

    window.CenterWindow();
    window.ShowWindow(true);
    ScheduleScreenshotIfAsked(window.GetWidget());
    // This blocks until the application quits; every object above stays alive throughout.
    const int code = app.exec();

    // Teardown in reverse: workers and devices, the peers, the window.
    logic.OnDestroy();
    // The server's callback refers to logic and loop. Both are still alive here, and the server
    // stops before they unwind.
    server.Stop();
    return code;
}

}  // namespace omni
