/*
 * Parses a text scenario of timed simulator events into SimEvents and applies one event to a
 * SimBackend. Each line loses its # comment, is split into words and is read by ParseLine through
 * a Words cursor, which throws BadLine on missing, extra or malformed words. Parse logs such a
 * line, skips it and keeps the rest. The events are then stably sorted by time, and ApplySimEvent
 * maps each kind onto SimProduct calls without doing any timing itself.
 */
#include "sim/SimScenario.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/DebugOutput.h"
#include "sim/SimBackend.h"

namespace omni {
namespace {

// Thrown to abandon a single line; its reason goes into the log message.
struct BadLine {
    std::string reason;
};

// Decimal, or hexadecimal after "0x".
template <typename T>
T Number(const std::string& word, const char* what, int base = 10, uint64_t max = UINT64_MAX) {
    // A 0x prefix switches to base 16 whatever base was passed; otherwise the given base applies,
    // so "ff" parses only with base 16 but "0xff" parses with any base. "0x1F" gives 31; "0x"
    // alone is not stripped and fails on the x.
    std::string_view digits = word;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Rejects empty input, a sign or other junk, trailing characters, values beyond 64 bits and
    // values over max.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value > max) {
        throw BadLine{std::string("bad ") + what + " \"" + word + "\""};
    }
    return static_cast<T>(value);
}

// Cursor over one line's words; Take and End turn shortfalls and leftovers into BadLine messages
// that name what was expected.
class Words {
public:
    explicit Words(std::vector<std::string> words) : words_(std::move(words)) {}
    bool Empty() const { return next_ >= words_.size(); }
    size_t Left() const { return words_.size() - next_; }
    // Precondition: not Empty.
    const std::string& Peek() const { return words_[next_]; }
    std::string Take(const char* what) {
        if (Empty()) throw BadLine{std::string("missing ") + what};
        return words_[next_++];
    }
    void End() {
        if (!Empty()) throw BadLine{"unexpected \"" + words_[next_] + "\""};
    }

private:
    std::vector<std::string> words_;
    size_t next_ = 0;
};

SimProductKind Product(Words& words) {
    const std::string word = words.Take("device");
    if (auto kind = ParseSimProduct(word)) return *kind;
    throw BadLine{"unknown device \"" + word + "\""};
}

// Syntax: device, fault kind, optional arguments, then on or off as the last word.
void ParseFault(Words& words, SimEvent& event) {
    event.product = Product(words);
    const std::string kind = words.Take("fault");
    // The switch is the last word; what lies between belongs to the fault.
    std::vector<std::string> args;
    // Everything but the final word is gathered first, so the switch is found whatever the
    // argument count.
    while (words.Left() > 1)
        args.push_back(words.Take("argument"));
    const std::string onOff = words.Take("on or off");
    if (onOff != "on" && onOff != "off") throw BadLine{"expected on or off, not \"" + onOff + "\""};
    const bool on = onOff == "on";

    // "all" ignores any arguments before the switch.
    if (kind == "all") {
        if (on) throw BadLine{"\"all\" only turns faults off"};
        event.kind = SimEvent::Kind::FaultsOff;
        return;
    }
    Words rest(args);
    SimFault& fault = event.fault;
    if (kind == "noanswer") {
        fault = SimFault::NoAnswer();
    } else if (kind == "status") {
        fault = SimFault::Status(kSimStatusFF);
        if (on) {
            // The status is hexadecimal, so "fe" is accepted; only 0xFF and 0xFE pass.
            fault.status = Number<uint8_t>(rest.Take("status"), "status", 16, 0xFF);
            if (fault.status != kSimStatusFF && fault.status != kSimStatusFE) {
                throw BadLine{"status must be ff or fe"};
            }
        }
    } else if (kind == "echo") {
        fault = SimFault::WrongEcho();
        // The echo byte is optional and hexadecimal; a "packet" word next means it was left out.
        if (on && !rest.Empty() && rest.Peek() != "packet") {
            fault.echo = Number<uint8_t>(rest.Take("echo"), "command", 16, 0xFF);
        }
    } else if (kind == "slow") {
        fault = SimFault::Slow(0);
        // Delay in decimal milliseconds, at most 600000.
        if (on) fault.delayMs = Number<int>(rest.Take("delay"), "delay", 10, 600000);
    } else if (kind == "short") {
        fault = SimFault::Short();
        if (on && !rest.Empty() && rest.Peek() != "packet") {
            // Decimal length up to kSimPacketSize; 0 parses here and is raised to 1 when the fault
            // fires.
            fault.answerLength = Number<size_t>(rest.Take("length"), "length", 10, kSimPacketSize);
        }
    } else {
        throw BadLine{"unknown fault \"" + kind + "\""};
    }
    // Turning a fault off needs only its kind; words between the kind and the switch are not
    // checked.
    if (!on) {
        event.kind = SimEvent::Kind::FaultOff;
        return;
    }
    // "packet N" limits the fault to the Nth command packet after it is set.
    if (!rest.Empty() && rest.Peek() == "packet") {
        rest.Take("packet");
        fault.onlyPacket = Number<uint32_t>(rest.Take("packet number"), "packet number");
    }
    // Anything left over, such as a second number, rejects the line.
    rest.End();
    event.kind = SimEvent::Kind::FaultOn;
}

SimEvent ParseLine(Words& words) {
    SimEvent event;
    // The time is decimal, or hexadecimal with 0x.
    event.atMs = Number<uint64_t>(words.Take("time"), "time");
    const std::string verb = words.Take("event");
    if (verb == "plug" || verb == "unplug") {
        event.kind = verb == "plug" ? SimEvent::Kind::Plug : SimEvent::Kind::Unplug;
        const std::string word = words.Take("device");
        // One word may name several appearances, as ParseSimAppearances decides.
        auto refs = ParseSimAppearances(word);
        if (!refs) throw BadLine{"unknown device \"" + word + "\""};
        event.appearances = std::move(*refs);
    } else if (verb == "link") {
        event.kind = SimEvent::Kind::Link;
        event.product = Product(words);
        const std::string state = words.Take("up or down");
        if (state != "up" && state != "down") throw BadLine{"expected up or down"};
        event.linkUp = state == "up";
    } else if (verb == "press" || verb == "release") {
        event.kind = SimEvent::Kind::Notify;
        event.product = Product(words);
        if (event.product != SimProductKind::Keyboard) throw BadLine{"only the keyboard has keys"};
        // The key is decimal up to 255 and fills the low byte: pressing key 30 gives 0x051E,
        // releasing it 0x061E.
        const auto key = Number<uint16_t>(words.Take("key"), "key", 10, 0xFF);
        event.code = static_cast<uint16_t>((verb == "press" ? 0x0500 : 0x0600) | key);
    } else if (verb == "notify") {
        event.kind = SimEvent::Kind::Notify;
        event.product = Product(words);
        // The code is hexadecimal, so "401" means 0x0401.
        event.code = Number<uint16_t>(words.Take("code"), "code", 16, 0xFFFF);
    } else if (verb == "battery") {
        event.kind = SimEvent::Kind::Battery;
        event.product = Product(words);
        // Percent is decimal 0 to 100; the charging state is optional and stays unset when absent.
        event.percent = Number<uint8_t>(words.Take("percent"), "percent", 10, 100);
        if (!words.Empty()) {
            const std::string state = words.Take("charging state");
            if (state == "charged") {
                event.charging = SimCharging::Charged;
            } else if (state == "charging") {
                event.charging = SimCharging::Charging;
            } else if (state == "discharging") {
                // "discharging" maps to OnBattery.
                event.charging = SimCharging::OnBattery;
            } else {
                throw BadLine{"unknown charging state \"" + state + "\""};
            }
        }
    } else if (verb == "fault") {
        ParseFault(words, event);
    } else if (verb == "access") {
        // Who may open the device's nodes, as a udev rule would decide.
        event.kind = SimEvent::Kind::Access;
        event.product = Product(words);
        const std::string who = words.Take("full, readonly or none");
        if (who == "full") {
            event.access = SimAccess::Full;
        } else if (who == "readonly") {
            event.access = SimAccess::ReadOnly;
        } else if (who == "none") {
            event.access = SimAccess::None;
        } else {
            throw BadLine{"expected full, readonly or none"};
        }
    } else if (verb == "write") {
        // The device changes its own memory, as a key combination on it would.
        event.kind = SimEvent::Kind::Write;
        event.product = Product(words);
        const std::string region = words.Take("region");
        // Macro and shooting images cannot be written from a script.
        static const std::pair<const char*, SimRegion> kRegions[] = {
            {"info", SimRegion::Info},
            {"keytable", SimRegion::KeyTable},
            {"keyledmap", SimRegion::KeyLedMap},
            {"parameters", SimRegion::Parameters},
            {"colourpages", SimRegion::ColourPages},
            {"status", SimRegion::Status},
        };
        const auto* found = std::find_if(std::begin(kRegions), std::end(kRegions),
                                         [&](const auto& r) { return region == r.first; });
        if (found == std::end(kRegions)) throw BadLine{"unknown region \"" + region + "\""};
        event.region = found->second;
        // The offset is decimal up to 0xFFFF and the bytes are hexadecimal; WriteMemory later
        // drops any byte that falls past the region's end.
        event.offset = Number<size_t>(words.Take("offset"), "offset", 10, 0xFFFF);
        while (!words.Empty()) {
            event.bytes.push_back(Number<uint8_t>(words.Take("byte"), "byte", 16, 0xFF));
        }
        if (event.bytes.empty()) throw BadLine{"expected bytes to write"};
    } else {
        throw BadLine{"unknown event \"" + verb + "\""};
    }
    words.End();
    return event;
}

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    // Text from the first # on is dropped before SimNormalWord and the whitespace split.
    std::istringstream in{SimNormalWord(line.substr(0, line.find('#')))};
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

}  // namespace

SimScenario SimScenario::Parse(std::string_view text, std::string_view name) {
    SimScenario scenario;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        // A final line without a newline ends at the text's size through the min with npos;
        // lineNumber also counts blank lines, so messages match the file.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        Words words(SplitWords(line));
        if (words.Empty()) continue;
        try {
            // A failing line adds nothing to the scenario, and the lines after it still parse.
            SimEvent event = ParseLine(words);
            event.line = lineNumber;
            scenario.events.push_back(std::move(event));
        } catch (const BadLine& bad) {
            DebugOutput::Writef("sim script %.*s line %d: %s; line skipped",
                                static_cast<int>(name.size()), name.data(), lineNumber,
                                bad.reason.c_str());
        }
    }
    // Stable, so events at the same time keep their file order.
    std::stable_sort(scenario.events.begin(), scenario.events.end(),
                     [](const SimEvent& a, const SimEvent& b) { return a.atMs < b.atMs; });
    return scenario;
}

std::optional<SimScenario> SimScenario::Load(const std::string& path) {
    // A file that cannot be opened gives nullopt, while bad lines inside a readable file still
    // give a scenario.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text, path);
}

void ApplySimEvent(SimBackend& backend, const SimEvent& event) {
    // Looked up for every kind; Plug and Unplug then use the product named in each appearance
    // reference instead.
    SimProduct& product = backend.Product(event.product);
    switch (event.kind) {
        case SimEvent::Kind::Plug:
            for (const auto& ref : event.appearances) {
                backend.Product(ref.product).Plug(ref.transport);
            }
            break;
        case SimEvent::Kind::Unplug:
            for (const auto& ref : event.appearances) {
                backend.Product(ref.product).Unplug(ref.transport);
            }
            break;
        case SimEvent::Kind::Link:
            product.SetLinkUp(event.linkUp);
            break;
        case SimEvent::Kind::Notify:
            // Goes to the active appearance, and a failed send is ignored.
            product.Notify(event.code);
            break;
        case SimEvent::Kind::Battery:
            product.SetBattery(event.percent);
            // The charging state changes only when the line named one.
            if (event.charging) product.SetCharging(*event.charging);
            break;
        case SimEvent::Kind::FaultOn:
            product.SetFault(event.fault);
            break;
        case SimEvent::Kind::FaultOff:
            product.ClearFault(event.fault.kind);
            break;
        case SimEvent::Kind::FaultsOff:
            product.ClearFaults();
            break;
        case SimEvent::Kind::Write:
            // WriteMemory clamps to the region, unlike a command packet, which rejects a range
            // that does not fit.
            product.WriteMemory(event.region, event.offset, event.bytes);
            break;
        case SimEvent::Kind::Access:
            product.SetAccess(event.access);
            break;
    }
}

}  // namespace omni
