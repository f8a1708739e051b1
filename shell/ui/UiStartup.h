#pragma once

#include <QString>

class QWidget;

namespace omni {

// A resource folder of the program ("skin", "Font"): beside the executable,
// or for an installed program in <prefix>/share/omnivar512/. Ends with "/".
QString ProgramResourceFolder(const QString& name);

// The skin folder beside the program ("<program folder>/skin/").
QString SkinFolderBesideProgram();

// Makes the framework ready for a skin folder: resource list ("res.xml"),
// style sheet ("style.qss", where "@skin/" stands for the folder), the
// default font face and the custom controls. False (with the debug line of
// the resource list) when "res.xml" cannot be read; the rest still happens.
bool LoadSkin(const QString& skinFolder);

// When OMNIVAR512_SCREENSHOT names a file, saves a grab of the window there
// about a second from now and ends the program (exit code 1 and a debug
// line when the file cannot be written).
void ScheduleScreenshotIfAsked(QWidget* window);

}  // namespace omni
