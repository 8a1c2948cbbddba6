#pragma once

class QApplication;

// The till's start-up and shut-down around the event loop. Returns the exit code.
int runCorvane(QApplication& app);
