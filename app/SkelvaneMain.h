// The program: runs the application and reports what escapes it.
#pragma once

// Creates, runs and destroys the application; a standard exception that escapes is written
// to standard output as two lines. Always answers 0.
int SkelvaneMain();
