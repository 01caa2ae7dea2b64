#pragma once

// A write past the process's file-size limit (`ulimit -f`) fails with "File too large" and is
// reported like any other failed write, where by default the kernel would end the process with
// SIGXFSZ in the middle of a save. Called first thing in main, and by the test programs, whose
// suites run the program's code in the process the program sets up.
void failWritesOverFileSizeLimit();
