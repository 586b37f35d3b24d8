// Program options that the views read and their dialogs change. The options object lives in the
// application above the views, so the application binds each one at start-up; unbound, each is
// a value of its own (the built-in default).
#pragma once

// Aspect-ratio guides are drawn solid rather than dotted.
bool& SolidARLinesOption();
// Makes SolidARLinesOption refer to option; null goes back to the own value.
void BindSolidARLinesOption(bool* option);
