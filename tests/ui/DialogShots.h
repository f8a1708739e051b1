#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace omni::test {

// Saves a picture of a window for a person to look at, when
// OMNIVAR512_TEST_SHOTS names a folder; does nothing otherwise.
inline void SaveShotIfAsked(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("OMNIVAR512_TEST_SHOTS");
    if (folder.isEmpty() || !window) return;
    QDir().mkpath(folder);
    for (int pass = 0; pass < 5; ++pass)  // pending layout passes first
        QCoreApplication::processEvents();
    window->grab().save(QDir(folder).filePath(name + ".png"), "PNG");
}

}  // namespace omni::test
