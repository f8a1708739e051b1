/*
 * Performs reads, writes and output reports on an open hidraw fd, with time-outs and an abort
 * Event. Each Read or Write registers an EventWake, so setting the abort event writes to that
 * direction's eventfd. WaitFor polls the device fd together with that eventfd and reports
 * time-out, abort or failure, leaving the read or write itself to the caller. Reads pass through a
 * HidrawReportFilter so that only reports of this device's collection reach the caller.
 */
#include "platform/linux/HidrawDevice.h"

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace omni {

namespace {

// The largest report hidraw hands over.
constexpr size_t kMaxReportBytes = 16384;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Wakes a poll() through an eventfd while it is registered with an event.
class EventWake final : public Event::Listener {
public:
    // Registered for the object's lifetime, so OnSet writes to fd only while a Read or Write is
    // waiting.
    EventWake(Event& event, int fd) : event_(event), fd_(fd) { event_.AddListener(this); }
    ~EventWake() { event_.RemoveListener(this); }
    EventWake(const EventWake&) = delete;
    EventWake& operator=(const EventWake&) = delete;

    void OnSet() override {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(fd_, &one, sizeof one);
    }

private:
    Event& event_;
    int fd_;
};

void Drain(int fd) {
    uint64_t count;
    // Reads until the non-blocking eventfd is empty.
    while (::read(fd, &count, sizeof count) > 0) {
    }
}

}  // namespace

HidrawDevice::HidrawDevice(int fd, HidAttributes attributes, std::vector<uint8_t> descriptor,
                           HidrawReportFilter filter)
    : fd_(fd),
      readWake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      writeWake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      attributes_(attributes),
      descriptor_(std::move(descriptor)),
      filter_(std::move(filter)),
      raw_(kMaxReportBytes) {
    // An eventfd that fails to open stays -1 and makes Read or Write fail. The fd is made
    // non-blocking here, whatever flags it was opened with, because reads and writes retry on
    // EAGAIN after poll.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
}

HidrawDevice::~HidrawDevice() {
    if (readWake_ >= 0) ::close(readWake_);
    if (writeWake_ >= 0) ::close(writeWake_);
    if (fd_ >= 0) ::close(fd_);
}

std::optional<HidIoStatus> HidrawDevice::WaitFor(short events, int wakeFd, Event& abort,
                                                 int timeoutMs, long long deadlineMs) {
    for (;;) {
        int wait = -1;
        // A negative time-out waits without limit. Otherwise the wait is what is left until the
        // deadline, at least 0, so a time-out of 0 polls once and returns TimedOut when nothing is
        // ready.
        if (timeoutMs >= 0) {
            const long long left = deadlineMs - NowMs();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd fds[2] = {{fd_, events, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return HidIoStatus::Failed;
        }
        if (ready == 0) return HidIoStatus::TimedOut;
        // The wake fd is checked first, so an abort wins over a ready device; a wake without a
        // pending abort is only drained, and the loop goes on.
        if (fds[1].revents & POLLIN) {
            Drain(wakeFd);
            if (abort.TryConsume()) return HidIoStatus::Aborted;
        }
        if (fds[0].revents & events) return std::nullopt;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return HidIoStatus::Failed;
    }
}

HidIoStatus HidrawDevice::Read(uint8_t* buffer, size_t length, int timeoutMs, Event& abort,
                               size_t* transferred) {
    if (transferred) *transferred = 0;
    if (fd_ < 0 || readWake_ < 0) return HidIoStatus::Failed;
    EventWake wake(abort, readWake_);
    // Checked after the listener is registered, so an abort set between this check and poll still
    // writes the eventfd.
    if (abort.TryConsume()) return HidIoStatus::Aborted;
    const long long deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        if (auto ended = WaitFor(POLLIN, readWake_, abort, timeoutMs, deadline)) return *ended;
        // raw_ holds kMaxReportBytes, so a whole report fits in one read.
        const ssize_t n = ::read(fd_, raw_.data(), raw_.size());
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return HidIoStatus::Failed;  // the node went away
        const size_t delivered =
            filter_.Deliver(raw_.data(), static_cast<size_t>(n), buffer, length);
        // The deadline is not reset, so skipped reports do not lengthen the wait.
        if (delivered == 0) continue;  // another collection's report
        if (transferred) *transferred = delivered;
        return HidIoStatus::Ok;
    }
}

HidIoStatus HidrawDevice::Write(const uint8_t* report, size_t length, int timeoutMs, Event& abort,
                                size_t* transferred) {
    if (transferred) *transferred = 0;
    if (fd_ < 0 || writeWake_ < 0) return HidIoStatus::Failed;
    EventWake wake(abort, writeWake_);
    if (abort.TryConsume()) return HidIoStatus::Aborted;
    const long long deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        if (auto ended = WaitFor(POLLOUT, writeWake_, abort, timeoutMs, deadline)) return *ended;
        const ssize_t n = ::write(fd_, report, length);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n < 0) return HidIoStatus::Failed;
        if (transferred) *transferred = static_cast<size_t>(n);
        return HidIoStatus::Ok;
    }
}

bool HidrawDevice::SetOutputReport(const uint8_t* report, size_t length) {
    if (fd_ < 0 || length == 0 || length > kMaxReportBytes) return false;
#ifdef HIDIOCSOUTPUT
    std::vector<uint8_t> copy(report, report + length);
    // The ioctl gets a copy because it takes a writable buffer; ENOTTY or EINVAL falls back to
    // write, and any other error fails.
    if (::ioctl(fd_, HIDIOCSOUTPUT(length), copy.data()) >= 0) return true;
    if (errno != ENOTTY && errno != EINVAL) return false;
#endif
    // Kernels without the control-pipe request take the report as a write.
    const ssize_t n = ::write(fd_, report, length);
    // The write must take the whole report.
    return n == static_cast<ssize_t>(length);
}

}  // namespace omni
