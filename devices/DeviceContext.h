#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "devices/DeviceWorker.h"
#include "devices/ILightControlUI.h"

namespace omni {

class Clock;
class DataFolders;
class HidBackend;
class InputCapture;
class MessageLoop;
class MsgBoxHost;
class Translator;
class UiBuilder;
class UiControl;

// What a device object needs from the program around it.
//
// Contract: every pointer outlives the devices. `sendToMainWindow` delivers a
// private message to the main window and must be called on the loop thread
// (workers post a task that calls it). `makeLightPage` makes the lighting
// page over a panel's "LightControlItem"; without it devices have none.
struct DeviceContext {
    HidBackend* backend = nullptr;
    Clock* clock = nullptr;
    MessageLoop* loop = nullptr;
    const DataFolders* folders = nullptr;
    MsgBoxHost* msgBox = nullptr;
    // Language keys to text; without one, keys are shown as they are.
    const Translator* translator = nullptr;
    std::function<intptr_t(uint32_t message, uintptr_t wParam, intptr_t lParam)> sendToMainWindow;
    std::function<std::unique_ptr<ILightControlUI>(UiControl& item)> makeLightPage;
    // How devices run their command sequences: the program on a worker thread
    // per device; tests on the virtual clock inline, unless they say otherwise.
    DeviceWorker::Mode deviceWork = DeviceWorker::Mode::Inline;
    // Takes keys and mouse buttons for recording and key capture; without
    // one, recording is unavailable.
    InputCapture* capture = nullptr;
    // The headset's audio library file (audio_sdk/AudioLibraryPath); empty:
    // no library, so the headset's audio controls show unavailable.
    std::filesystem::path audioLibrary;
};

}  // namespace omni
