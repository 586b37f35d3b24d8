#pragma once

// What the program's start makes known before its main frame: the owner-drawn controls' window
// classes (dialogs place them by class name) and the frames of the modes the main frame shows.
void RegisterProgramWindowClasses();
void InstallProgramModeFrames();
