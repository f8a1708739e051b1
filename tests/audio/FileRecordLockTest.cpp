/*
 * Tests FileRecordLock::IsHeld, which reports whether some other open file description holds a
 * flock on the lock file, whether that is in this process or another. LockHolder forks a child
 * that takes the lock and reports over a pipe, so a test checks only after the lock is really
 * held. Killing that child shows that a crashed holder frees the lock. DefaultPath is checked
 * against XDG_RUNTIME_DIR, which is restored afterwards.
 */
#include "audio/linux/FileRecordLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace omni {
namespace {

// Another process holding the lock until it is killed, as a crash would end it.
class LockHolder {
public:
    // The child writes 1 only if both open and flock succeed, then sleeps in pause until it is
    // killed.
    explicit LockHolder(const std::filesystem::path& path) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
            const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 1 : 0;
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char ok = 0;
        // This read blocks until the child has written, so the constructor returns only after the
        // lock is taken or has failed.
        EXPECT_EQ(::read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 1) << "the holder could not lock " << path;
        ::close(ready[0]);
    }
    ~LockHolder() { Crash(); }
    void Crash() {
        // pid_ is -1 if the holder was already crashed or fork failed, so the destructor's call
        // after an explicit Crash does nothing.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

class FileRecordLockTest : public testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path path = dir / "Omnivar512AudioRecord.lock";
    FileRecordLock lock{path};
};

// Probing a missing file must neither report a holder nor create the file.
TEST_F(FileRecordLockTest, NoFileMeansNoHolderAndTheProbeCreatesNone) {
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FileRecordLockTest, AnotherOpenFileDescriptionHoldsItUntilItUnlocks) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(lock.IsHeld());  // a file alone is no holder
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_TRUE(lock.IsHeld());
    // A second true shows that probing does not take the lock away from the holder or leave it
    // unreadable.
    EXPECT_TRUE(lock.IsHeld());  // probing does not take it over
    ASSERT_EQ(::flock(fd, LOCK_UN), 0);
    EXPECT_FALSE(lock.IsHeld());
    ::close(fd);
}

TEST_F(FileRecordLockTest, AnotherProcessHoldsItAndACrashReleasesIt) {
    LockHolder holder(path);
    EXPECT_TRUE(lock.IsHeld());
    holder.Crash();
    EXPECT_FALSE(lock.IsHeld());
}

// Opening a FIFO for reading normally blocks until a writer appears; the probe must return false
// instead of waiting.
TEST_F(FileRecordLockTest, AFifoInItsPlaceDoesNotStallTheProbe) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(lock.IsHeld());
}

TEST(FileRecordLockPath, LivesInTheUsersRuntimeFolder) {
    test::TempDir runtime;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    EXPECT_EQ(FileRecordLock::DefaultPath("Omnivar512"),
              runtime.Path() / "Omnivar512AudioRecord.lock");
    if (old) {
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
}

}  // namespace
}  // namespace omni
