// The window's answers to the conversion engine: its questions and failures shown
// in the program's message boxes, its progress in the progress dialog.
#pragma once

#include "jobs/engine.h"
#include "jobs/make_screen.h"
#include "win16/win16.h"

// Runs `request` with the message boxes owned by `mainWindow`, behind the progress
// dialog that the caller has begun.
JobResult RunWindowJob(HWND mainWindow, const JobRequest* request);
// The same for making a screen of a picture.
JobResult RunWindowMakeJob(HWND mainWindow, const MakeRequest* request);
