#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace omni {
namespace {

int RunProgram(const QString& screenshot) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("OMNIVAR512_SCREENSHOT", screenshot);
    program.setProcessEnvironment(env);
    program.start(OMNI_PROGRAM, {});
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return -1;
    }
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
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
