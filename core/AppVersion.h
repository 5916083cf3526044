#pragma once
// The application's version string ("1.2.3"), as the build names it.

const char* ApplicationVersion();
