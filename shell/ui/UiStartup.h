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

// What a person would look at, asked by the environment, for screenshots and
// benchmarks:
// - OMNIVAR512_SHOW_PANEL names a device tab by its user data ("keyboard",
//   "mouse", "MousePad", "HD"): once that tab is there (within 10 s), its
//   button is clicked as a user would; "hidden" waits for the keyboard's tab,
//   clicks the close button and then unmaps the window as a notification
//   area would (without a window manager, minimising leaves it on screen).
// - OMNIVAR512_CLICK lists control names (comma-separated): after the panel
//   shows, the visible button of each name is clicked in turn, so a page or
//   a state can be shown ("mouse_keyset_option,macro_record_btn").
// - OMNIVAR512_SCREENSHOT names a file: a grab of the window is saved there
//   about a second after the panel was shown (or after start) and the program
//   ends (exit code 1 and a debug line when the file cannot be written).
void ScheduleScreenshotIfAsked(QWidget* window);

}  // namespace omni
