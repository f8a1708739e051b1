/*
 * Runs the real program to its end in a temporary world, with OMNIVAR512_SCREENSHOT set, and
 * checks that it writes an 800 x 572 picture and exits 0, or exits 1 when the picture's folder
 * does not exist.
 */
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tests/ui/ProgramRunner.h"

namespace omni {
namespace {

// The program's world folder is deleted when this returns; the picture is written into the
// caller's own folder.
int RunProgram(const QString& screenshot) {
    test::TempDir world;
    test::ProgramRunner runner(world);
    runner.Set("OMNIVAR512_SCREENSHOT", screenshot);
    return runner.RunToEnd(OMNI_PROGRAM, {}, 60000);
}

TEST(Program, SavesAPictureOfItsMainWindowWhenAskedAndEnds) {
    test::TempDir dir;
    const QString file = QString::fromStdString((dir / "main.png").string());
    ASSERT_EQ(RunProgram(file), 0);
    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(800, 572));
}

TEST(Program, SaysSoWhenThePictureCannotBeWritten) {
    test::TempDir dir;
    EXPECT_EQ(RunProgram(QString::fromStdString((dir / "no/such/folder/x.png").string())), 1);
}

}  // namespace
}  // namespace omni
